// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the game draws at run time fits its place in its real font, in
// every language: measured with the fit-line routine the drawing uses, so a
// text that would be cut or run past its box fails here, named with its
// language. The words drawn into pictures are checked when they are drawn
// (zorvex-art fails the build on a caption that overflows).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "display/DirectText.h"
#include "game/HelpPages.h"
#include "game/History.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "game/UMain.h"
#include "platform/Files.h"
#include "screens/KeyTable.h"
#include "screens/UWindowedMode.h"

namespace {

namespace fs = std::filesystem;

enum class Align { Left, Centre, Right };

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
    const int x0 = p.align == Align::Centre ? p.x - width / 2 : p.align == Align::Right ? p.x - width : p.x;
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

// A place inside a dialog, in the dialog's own coordinates: the anchor x and
// the room the text has there.
Place InBox(const char* dialog, int font, int x, Align align, int boxLeft, int boxRight) {
  const int left = InDialog(dialog, font, 0, Align::Left).left - 8;
  return {font, left + x, align, left + boxLeft, left + boxRight};
}

struct Check {
  std::string what;
  Place place;
  std::string text;
};

// The new dialogs' texts and the plaque's lines where they are drawn, in the
// current language.
std::vector<Check> NewScreensTexts() {
  std::vector<Check> out;
  auto add = [&](std::string what, const Place& place, std::string text) {
    out.push_back({std::move(what), place, std::move(text)});
  };
  // How to play: the title and the lines right of the small board, the page
  // line across the bottom, "Next:" left of the next tiles (from x 84) and
  // the score right of them (they end at x 186).
  for (const game::HelpPage& page : game::HelpPages()) {
    add("a help page's title", InBox("Help", 3, 300, Align::Left, 300, 632), _(page.title));
    for (const char* line : page.lines)
      if (line) add("a help page's line", InBox("Help", 2, 300, Align::Left, 300, 632), _(line));
  }
  add("the help's next label", InBox("Help", 1, 28, Align::Left, 28, 84), _("Next:"));
  int32_t bestShown = 0;  // the highest score a page's moves reach
  for (const game::HelpPage& page : game::HelpPages())
    for (const game::HelpFrame& frame : game::HelpFrames(page)) bestShown = std::max(bestShown, frame.record.Score);
  add("the help's score", InBox("Help", 1, 268, Align::Right, 186, 268), core::WithNumber(_("Score: %d"), bestShown));
  add("the help's page line", InBox("Help", 1, 320, Align::Centre, 8, 632),
      core::WithNumber(core::WithText(_("Page %s of %d   (Left, Right)"), "5"), 5));
  // The keys overlay: two columns; keys, then their action 156 pixels on.
  const struct {
    int left, right;
    std::vector<screens::KeyGroup> groups;
  } columns[] = {{24, 396, {screens::KeyGroup::kGame, screens::KeyGroup::kBoard, screens::KeyGroup::kReplay}},
                 {404, 772, {screens::KeyGroup::kWindow, screens::KeyGroup::kDialogs, screens::KeyGroup::kGamepad}}};
  const std::vector<screens::KeyLine> keys = screens::KeyLines(&core::Translate);
  for (const auto& column : columns)
    for (const screens::KeyGroup g : column.groups) {
      add("a group of keys", InBox("Shortcuts", 2, column.left, Align::Left, column.left, column.right),
          _(screens::GroupTitle(g)));
      for (const screens::KeyLine& line : keys) {
        if (line.group != g) continue;
        add("a key", InBox("Shortcuts", 1, column.left, Align::Left, column.left, column.left + 150), line.keys);
        add("a key's action", InBox("Shortcuts", 1, column.left + 156, Align::Left, column.left + 156, column.right),
            line.action);
      }
    }
  // The statistics: each label left of its widest value (right-aligned at 250).
  const std::pair<std::string, std::string> figures[] = {
      {_("Games played"), "99999"},     {_("Best score"), "99999"},
      {_("Mean score"), "99999.9"},     {_("Median score"), "99999.9"},
      {_("Tiles collected"), "999999"}, {_("Longest game"), core::WithNumber(NP_("%d move", "%d moves", 998), 998)},
      {_("Hiscore entries"), "10"},     {_("Today's best"), _("not played")},
      {_("Days played"), "9999"},       {_("Streak"), core::WithNumber(NP_("%d day", "%d days", 998), 998)},
  };
  for (const auto& [label, value] : figures) {
    display::SelectFont(102);
    const int valueLeft = 250 - display::SmoothTextWidth(value) - 6;
    add("a statistic", InBox("Stats", 2, 24, Align::Left, 24, valueLeft), label);
    add("a statistic's value", InBox("Stats", 2, 250, Align::Right, 24, 250), value);
  }
  add("a statistics heading", InBox("Stats", 2, 24, Align::Left, 24, 250), _("Daily board"));
  add("a statistics heading", InBox("Stats", 2, 272, Align::Left, 272, 676), _("Last 50 scores and the best so far"));
  add("a statistics heading", InBox("Stats", 2, 272, Align::Left, 272, 560), _("All scores"));
  for (const char* heading : {"Best games", "Recent games"})
    add("a list heading", InBox("Stats", 2, 24, Align::Left, 24, 330), _(heading));
  add("a list heading", InBox("Stats", 2, 430, Align::Right, 340, 430), _("Score"));
  add("a list heading", InBox("Stats", 2, 520, Align::Right, 440, 520), _("Moves"));
  add("a game's marks", InBox("Stats", 2, 544, Align::Left, 544, 680), std::string(_("A")) + " " + _("D"));
  add("the empty list", InBox("Stats", 2, 32, Align::Left, 32, 680),
      _("No games yet: every game you play is kept here."));
  add("the statistics' problem", InBox("Stats", 2, 172, Align::Left, 172, 680), _(game::kNoHistoryProblem));
  add("the statistics' problem", InBox("Stats", 2, 172, Align::Left, 172, 680), _(game::kReadOnlyProblem));
  // The plaque under the board (its frame runs from x 183 to 619): its
  // reminders, the daily board and a replay's line.
  const Place plaque{1, 401, Align::Centre, 185, 618};
  add("the plaque", plaque, _(game::kHelpReminder));
  add("the plaque", plaque, _(game::kPadHint));
  add("the plaque", plaque, game::DailyBoardLine(20261231));
  const std::string replay = core::WithText(_("Replay %s"), "ABCD-EFGH") + "   998/998   " +
                             core::WithNumber(NP_("moves %d", "moves %d", 998), 998) + "   4x   ";
  add("the plaque", plaque, replay + _("end: Esc"));
  add("the plaque", plaque, replay + _("paused"));
  // Paused, a replay's line is the step and the review of the next move.
  add("the plaque", plaque, std::string("998/998   ") + _("paused, reviewing"));
  add("the plaque", plaque, "998/998   " + core::WithText(_("next %s: the engine's choice"), "6,6"));
  add("the plaque", plaque,
      "998/998   " + core::WithTexts(_("next %s costs %s points: engine %s"), {"6,6", "99999", "6,6"}));
  add("the plaque", plaque,
      "998/998   " + core::WithText(_("costliest: %s (C)"), "998, 998, 998") + "   " + _("end: Esc"));
  return out;
}

TEST_F(TextsFit, TheNewScreensTextsInEnglishAndRussian) {
  for (const char* language : {"en", "ru"}) {
    std::string failure;
    ASSERT_TRUE(core::UseLanguage(language, &failure)) << failure;
    for (const Check& c : NewScreensTexts()) {
      const std::string overflow = Overflow(c.place, c.text);
      EXPECT_TRUE(overflow.empty()) << language << ": " << c.what << " \"" << core::ToUtf8(c.text) << "\" " << overflow;
    }
  }
}

TEST_F(TextsFit, EveryRunTimeTextInEnglishAndRussian) {
  const std::vector<Drawn> drawn = {
      {"a message title", InDialog("Message", 3, 390, Align::Centre),
       [] {
         return Each({"NEW GAME", "LAST GAME", "NOT SAVED", "GAME OVER", "ATTENTION!", game::kDamagedReplayTitle,
                      game::kHistoryTitle, game::kExportedTitle, "PLAY THIS BOARD"});
       }},
      {"a message line", InDialog("Message", 2, 401, Align::Centre),
       [] {
         std::vector<std::string> lines =
             Each({"Start a new game?", "The current game will be lost.", "Do you want to load", "your last game?",
                   "Your game could not be saved.", "Leave anyway and lose it?", "Do you really want to",
                   "clear the hiscores?", game::kDamagedReplayLine, "This game cannot be read", "from the history.",
                   "This game began from a saved game;", "its board has no code.",
                   "The replay could not be saved:", "Saved in your folder as", game::kHistorySetAside,
                   game::kHistoryCannotRecord, game::kHistoryReadOnly});
         // The history's notices are two lines, parted where the text has its line end.
         lines.push_back(core::WithNumber(_(game::kPartReplayNotice), 99999));
         std::vector<std::string> split;
         for (const std::string& line : lines) {
           const size_t cut = line.find('\n');
           split.push_back(line.substr(0, cut));
           if (cut != std::string::npos && cut + 1 < line.size()) split.push_back(line.substr(cut + 1));
         }
         lines = std::move(split);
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
