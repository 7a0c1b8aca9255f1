// SPDX-License-Identifier: GPL-3.0-or-later
// A change of language in Options reaches every dialog at once, open or not:
// its own picture and its buttons (the words drawn into them) come from the
// language's folder, and its texts from the catalogue, without a restart.
// Each dialog is checked closed and open under the options: every text it
// draws is compared with the catalogue. The statistics show games, their
// codes and a game in play, so their words with counts are checked too. The
// Russian catalogue is the built one; the pictures are stand-ins whose
// colour says which folder they came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "game/UHelp.h"
#include "screens/UStats.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using screens::DialogText;

constexpr uint16_t kMainScene = 0x4208;  // the mode below the dialogs
// What a picture from "locale\ru\" adds to the colour of its English stand-in.
constexpr uint16_t kRussianTint = 0x0800;
constexpr std::string_view kRussianFolder = "locale\\ru\\";

uint16_t Corner(const platform::Surface& s) {
  if (!s) return 0;
  const platform::SurfaceLock lock(const_cast<platform::Surface&>(s));
  return s.Row(0)[0];
}

// The English stand-ins of the dialog fixture; from the Russian folder the same, tinted.
platform::Surface TintedPictures(std::string_view name) {
  if (name.rfind(kRussianFolder, 0) != 0) return dialogtest::DialogPicture(name);
  const platform::Surface english = dialogtest::DialogPicture(name.substr(kRussianFolder.size()));
  if (!english) return {};
  return screentest::Solid(english.Width(), english.Height(), static_cast<uint16_t>(Corner(english) + kRussianTint));
}

struct Dialog {
  const char* name;
  std::function<screens::tWindowedMode&()> mode;
  std::function<std::vector<DialogText>()> texts;
  bool keyNames = false;  // draws the names of keys, such as "A", which are no words to translate
};

const std::vector<Dialog>& Dialogs() {
  static const std::vector<Dialog> dialogs = {
      {"Message", []() -> screens::tWindowedMode& { return screens::MessageMode(); },
       [] { return screens::MessageMode().Texts(); }},
      {"Options", []() -> screens::tWindowedMode& { return screens::OptionsMode(); },
       [] { return screens::OptionsMode().Texts(); }},
      {"Hiscores", []() -> screens::tWindowedMode& { return screens::HiscoresMode(); },
       [] { return screens::HiscoresMode().Texts(); }},
      {"NewName", []() -> screens::tWindowedMode& { return screens::NewNameMode(); },
       [] { return screens::NewNameMode().Texts(); }},
      {"About", []() -> screens::tWindowedMode& { return screens::AboutMode(); },
       [] { return screens::AboutMode().Texts(); }},
      {"Shortcuts", []() -> screens::tWindowedMode& { return screens::ShortcutsMode(); },
       [] { return screens::ShortcutsMode().Texts(); }, true},
      {"Help", []() -> screens::tWindowedMode& { return game::HelpMode(); }, [] { return game::HelpMode().Texts(); }},
      {"Stats", []() -> screens::tWindowedMode& { return screens::StatsMode(); },
       [] { return screens::StatsMode().Texts(); }},
  };
  return dialogs;
}

// Statistics with something in every part: figures, rows with and without a
// code, the daily board, a game in play.
screens::StatsData SomeStatistics() {
  screens::StatsData d;
  d.gamesPlayed = 12;
  d.best = 940;
  d.longestGame = 88;
  d.histogram = {4, 6, 2};
  d.binWidth = 500;
  d.recent = {{31, "2026-12-17 10:00", "0K7M-3QPF", 20, 5, true, true, 15600},
              {30, "2026-12-16 09:00", "", 940, 80, false, false, std::nullopt}};
  d.bestGames = d.recent;
  d.streak = 5;
  d.inPlay = screens::StatsInPlay{12, 340};
  return d;
}

// The statistics' line for the game in play, in the language now in use.
std::string InPlayText(const std::vector<DialogText>& texts) {
  const std::string line = screens::InPlayLine({12, 340});
  for (const DialogText& t : texts)
    if (t.text == line) return t.text;
  return "(no line for the game in play)";
}

class LanguageSwitchTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &TintedPictures; }
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;
    dialogtest::WriteDialogFiles(dir_);
    // Russian as installed: its catalogue, and its own dialog pictures and button pictures.
    const std::filesystem::path mo = "locale/ru/LC_MESSAGES/brimov-zorvex.mo";
    std::filesystem::create_directories(dir_.Path() / mo.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ZORVEX_GAME_DIR) / mo, dir_.Path() / mo);
    for (const dialogtest::DialogFiles& f : dialogtest::kDialogs) {
      const std::string folder = std::string("locale/ru/modes/") + f.name + "/";
      dir_.Write(folder + "Image.bmp", "");
      for (int n = 1; n <= std::atoi(f.buttons); ++n) dir_.Write(folder + "but" + std::to_string(n) + ".bmp", "");
    }
    dialogtest::ResetDialogs();
    game::CreateHelpMode();
    screens::StatsMode().Show(SomeStatistics());
    screens::SwitchToMode(bottom_);
    core::SetDispatch(false);
  }
  static void Open(screens::tmode& m) { screentest::OpenWithoutPump(m); }
  // Options' arrow to the next language: English -> Russian.
  static void NextLanguage() {
    screens::OptionsMode().Command(7);
    ASSERT_EQ(core::CurrentLanguage(), "ru");
  }

  testsupport::TempDir dir_;
  screentest::BottomMode bottom_{kMainScene};
};

// The picture and every button picture of d come from the language's folder (tinted) or not.
void ExpectPictures(const Dialog& d, bool russian, const char* when) {
  const screens::tWindowedMode& m = d.mode();
  const int number = dialogtest::DialogNumber(d.name);
  const uint16_t tint = russian ? kRussianTint : 0;
  EXPECT_EQ(Corner(m.Image), dialogtest::kDialogColour + number + tint) << d.name << " " << when;
  for (int n = 1; n <= m.ButtonCount; ++n)
    EXPECT_EQ(Corner(m.Button(n).HoverImage), 0x0400 + 0x10 * number + n + tint)
        << d.name << " button " << n << " " << when;
}

// Each text drawn now is the catalogue's word for the one drawn in English
// at the same place; texts that are no catalogue entry (numbers, names,
// texts with a value put in) are only matched by place. Returns how many
// were looked up in the catalogue.
int ExpectCatalogueTexts(const Dialog& d, const std::vector<DialogText>& english) {
  const std::vector<DialogText> now = d.texts();
  EXPECT_EQ(now.size(), english.size()) << d.name;
  int looked = 0;
  for (size_t i = 0; i < std::min(now.size(), english.size()); ++i) {
    EXPECT_EQ(now[i].x, english[i].x) << d.name << " text " << i;
    EXPECT_EQ(now[i].y, english[i].y) << d.name << " text " << i;
    const std::string translated = core::Translate(english[i].text.c_str());
    if (translated == english[i].text || (d.keyNames && english[i].text.size() == 1)) continue;
    ++looked;
    EXPECT_EQ(now[i].text, translated) << d.name << " \"" << english[i].text << "\" is drawn in English still";
  }
  return looked;
}

TEST_F(LanguageSwitchTest, EveryDialogLoadedButClosedTakesTheNewLanguageAtOnce) {
  std::vector<std::vector<DialogText>> english;
  for (const Dialog& d : Dialogs()) {
    d.mode().Load();  // as the init mode loads them all before any is shown
    ExpectPictures(d, false, "in English");
    english.push_back(d.texts());
  }
  const std::string inPlayEnglish = InPlayText(screens::StatsMode().Texts());
  EXPECT_EQ(inPlayEnglish, "In play: 12 moves, 340");
  Open(screens::OptionsMode());
  NextLanguage();
  for (size_t i = 0; i < Dialogs().size(); ++i) {
    const Dialog& d = Dialogs()[i];
    ExpectPictures(d, true, "after the switch");
    const int looked = ExpectCatalogueTexts(d, english[i]);
    if (std::string_view(d.name) == "Stats" || std::string_view(d.name) == "Help") {
      EXPECT_GT(looked, 3) << d.name << " has words of the catalogue to show";
    }
  }
  // A text with a count put in is the catalogue's too, in its Russian plural.
  EXPECT_EQ(core::ToUtf8(InPlayText(screens::StatsMode().Texts())), "Идёт игра: 12 ходов, 340");
  screens::OptionsMode().Command(5);  // cancel: back to English, at once too
  EXPECT_EQ(core::CurrentLanguage(), "en");
  for (const Dialog& d : Dialogs()) ExpectPictures(d, false, "after cancelling");
}

TEST_F(LanguageSwitchTest, AnOpenDialogBelowTheOptionsShowsTheNewPictureInItsFrame) {
  for (const Dialog& d : Dialogs()) {
    if (std::string_view(d.name) == "Options") continue;
    screens::tWindowedMode& m = d.mode();
    m.Load();
    Open(m);
    const std::vector<DialogText> english = d.texts();
    const uint16_t beside = [&] {
      const platform::SurfaceLock lock(m.FrameSurface);
      return m.FrameSurface.Row(m.Y + 1)[m.X - 1];
    }();
    Open(screens::OptionsMode());
    NextLanguage();
    {
      const platform::SurfaceLock lock(m.FrameSurface);
      EXPECT_EQ(m.FrameSurface.Row(m.Y + 1)[m.X + 1],
                dialogtest::kDialogColour + dialogtest::DialogNumber(d.name) + kRussianTint)
          << d.name << ": its frame keeps the photograph and shows the Russian picture";
      EXPECT_EQ(m.FrameSurface.Row(m.Y + 1)[m.X - 1], beside) << d.name << ": the photograph beside it stays";
    }
    ExpectPictures(d, true, "open under the options");
    ExpectCatalogueTexts(d, english);
    if (std::string_view(d.name) == "Stats") {
      EXPECT_EQ(core::ToUtf8(InPlayText(d.texts())), "Идёт игра: 12 ходов, 340") << "the open statistics";
    }
    screens::OptionsMode().Command(5);
    ASSERT_EQ(screens::CurrentMode(), &m) << d.name;
    ExpectPictures(d, false, "after cancelling");
    screens::CloseMode();
    ASSERT_EQ(screens::CurrentMode(), &bottom_) << d.name;
  }
}

}  // namespace
