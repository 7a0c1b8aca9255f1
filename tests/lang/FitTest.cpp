// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the game draws at run time fits its place in its real font, in
// every language: measured with the fit-line routine the drawing uses, so a
// text that would be cut or run past its box fails here, named with its
// language. The words drawn into pictures are checked when they are drawn
// (zorvex-art fails the build on a caption that overflows).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "display/DirectText.h"
#include "game/UMain.h"
#include "platform/Files.h"
#include "screens/UWindowedMode.h"

namespace {

namespace fs = std::filesystem;

enum class Align { Left, Centre };

// A place a text is drawn: its smooth font (1..3), the anchor x and the box
// it must stay inside (left inclusive, right exclusive).
struct Place {
  int font;
  int x;
  Align align;
  int left, right;
};

struct Drawn {
  const char* what;
  Place place;
  std::function<std::vector<std::string>()> texts;  // in the current language
};

// The dialog's box on the screen, a margin inside its frame.
Place InDialog(const char* dialog, int font, int x, Align align, bool xFromDialogCentre = false) {
  const std::string file = std::string("Modes/") + dialog + "/size.inf";
  const auto bytes = platform::ReadWholeFile(file, 4096);
  EXPECT_TRUE(bytes) << file;
  const screens::DialogSize size = screens::ReadSizeFile(
      bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : "", file);
  const int left = screens::DialogPosition(size.Width, size.Height).x;
  constexpr int kMargin = 8;
  return {font, xFromDialogCentre ? left + size.Width / 2 : x, align, left + kMargin, left + size.Width - kMargin};
}

std::vector<std::string> Each(std::initializer_list<const char*> ids) {
  std::vector<std::string> out;
  for (const char* id : ids) out.emplace_back(core::Translate(id));
  return out;
}

std::vector<std::string> ScoreLines() {
  std::vector<std::string> out;
  for (const int n : {1, 2, 5, 11, 21, 99999})
    out.push_back(core::WithNumber(NP_("You have got %d scores", "You have got %d scores", n), n));
  return out;
}

class TextsFit : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(ZORVEX_GAME_DIR);
    core::ResetLanguage();
    display::ResetText();
    for (const char* file : display::kSmoothFontFiles) ASSERT_GT(display::LoadSmoothFont(file), 0) << file;
  }
  void TearDown() override {
    core::ResetLanguage();
    display::ResetText();
    fs::current_path(old_);
  }

  // Draws nothing: measures as DrawSmoothTextOnSurface places the text, then
  // lets the fit-line routine say how much of it the box takes.
  static std::string Overflow(const Place& p, const std::string& text) {
    display::SelectFont(100 + p.font);
    display::SetKerning(false);
    const int width = display::SmoothTextWidth(text);
    const int x0 = p.align == Align::Centre ? p.x - width / 2 : p.x;
    if (x0 < p.left) return "starts " + std::to_string(p.left - x0) + " pixels left of its box";
    const display::ScopedClip clip(p.left, 0, p.right, 600, 0);
    std::string cut = text;
    const int taken = display::FitLine(x0, cut, display::FontKind::Smooth);
    if (taken < static_cast<int>(text.size()))
      return "is cut after " + std::to_string(taken) + " of " + std::to_string(text.size()) + " characters";
    if (x0 + width > p.right) return "runs " + std::to_string(x0 + width - p.right) + " pixels past its box";
    return {};
  }

  fs::path old_;
};

TEST_F(TextsFit, EveryRunTimeTextInEnglishAndRussian) {
  const std::vector<Drawn> drawn = {
      {"a message title", InDialog("Message", 3, 390, Align::Centre),
       [] {
         return Each({"NEW GAME", "LAST GAME", "NOT SAVED", "GAME OVER", "ATTENTION!"});
       }},
      {"a message line", InDialog("Message", 2, 401, Align::Centre),
       [] {
         std::vector<std::string> lines =
             Each({"Start a new game?", "The current game will be lost.", "Do you want to load", "your last game?",
                   "Your game could not be saved.", "Leave anyway and lose it?", "Do you really want to",
                   "clear the hiscores?"});
         for (const char* what : {"hiscores", "options"})
           lines.push_back(core::WithText(_("Your %s could not be saved"), _(what)));
         for (const std::string& s : ScoreLines()) lines.push_back(s);
         return lines;
       }},
      {"the name entry", InDialog("NewName", 2, 411, Align::Centre),
       [] {
         std::vector<std::string> lines = ScoreLines();
         for (int place = 1; place <= 10; ++place) lines.push_back(core::WithNumber(_("and gain %d place!"), place));
         return lines;
       }},
      {"the about box's version", InDialog("About", 3, 0, Align::Centre, true),
       [] { return std::vector<std::string>{core::WithText(_("Version %s"), "10.20.30")}; }},
      {"the about box", InDialog("About", 2, 0, Align::Centre, true),
       [] {
         return Each({"A casual puzzle game of arrow tiles.", "Free software under the GNU General Public",
                      "License, version 3 or later; no warranty.", "Sources: the Brimov Zorvex repository;",
                      "its README says how to build them."});
       }},
      {"the options",
       {2, 0, Align::Left, 0, 0},
       [] {
         return Each({"Sound volume:", "Language:"});
       }},
      {"a language's name",
       {2, 0, Align::Centre, 0, 0},
       [] {
         std::vector<std::string> names;
         for (const std::string& code : core::InstalledLanguages()) names.push_back(core::LanguageName(code));
         return names;
       }},
      {"a counter's label",
       {2, 612, Align::Left, 604, 792},
       [] {
         return Each({"Zorvex collected:", "Scores:"});
       }},
      {"the game-over line",
       {1, 401, Align::Centre, 198, 605},
       [] { return std::vector<std::string>{_(game::kGameOverHint)}; }},
      {"the demo label", {2, 401, Align::Centre, 209, 593}, [] { return Each({"Demo"}); }},
  };
  // The options' labels start 110 pixels into the dialog; a language's name
  // is centred on the plate between the arrows (x 150 to 314 of the dialog).
  Place options = InDialog("Options", 2, 0, Align::Left);
  const int optionsLeft = options.left - 8;
  options.x = optionsLeft + 110;
  const Place languageName{2, optionsLeft + 232, Align::Centre, optionsLeft + 150, optionsLeft + 314};

  for (const char* language : {"en", "ru"}) {
    std::string failure;
    ASSERT_TRUE(core::UseLanguage(language, &failure)) << failure;
    for (const Drawn& d : drawn) {
      const std::string what = d.what;
      const Place& place = what == "the options" ? options : what == "a language's name" ? languageName : d.place;
      for (const std::string& text : d.texts()) {
        const std::string overflow = Overflow(place, text);
        EXPECT_TRUE(overflow.empty()) << language << ": " << d.what << " \"" << core::ToUtf8(text) << "\" " << overflow;
      }
    }
  }
}

TEST_F(TextsFit, TheMeasureCatchesAnOverflow) {
  const Place narrow{2, 100, Align::Left, 100, 140};
  EXPECT_EQ(Overflow(narrow, "OK"), "");
  EXPECT_NE(Overflow(narrow, "A text far wider than forty pixels"), "");
  const Place centred{2, 120, Align::Centre, 100, 140};
  EXPECT_NE(Overflow(centred, "Centred and too wide"), "");
}

}  // namespace
