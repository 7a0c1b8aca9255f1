// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the game draws at run time fits its place in its real font, in
// every language, with the largest values it can show (six-digit scores,
// four-digit move counts, the widest dates and codes): measured with the
// fit-line routine the drawing uses, kMargin pixels clear of its box, so a
// text that would be cut, touch its frame or run into its neighbour fails
// here, named with its language. The statistics, how to play and the keys
// list are measured as the dialogs lay them out (their own Texts()). The
// words drawn into pictures are checked when they are drawn (zorvex-art
// fails the build on a caption that overflows).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Language.h"
#include "display/DirectText.h"
#include "game/EndOfGame.h"
#include "game/FileNotices.h"
#include "game/HelpPages.h"
#include "game/HintWords.h"
#include "game/History.h"
#include "game/MainNotices.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "game/TakeOver.h"
#include "game/UHelp.h"
#include "game/UMain.h"
#include "platform/Files.h"
#include "screens/KeyTable.h"
#include "screens/UModes.h"
#include "screens/UShortcuts.h"
#include "screens/UStats.h"
#include "screens/UWindowedMode.h"

namespace {

namespace fs = std::filesystem;

// The room every text keeps to its box and to the texts beside it: a text
// that touches its frame or its neighbour reads as one with it.
constexpr int kMargin = 3;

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
  for (const int n : {1, 2, 5, 11, 21, 99999, 999999})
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
    // An edge the text is anchored to is where it starts or ends; any other keeps the margin.
    const int left = p.align == Align::Left && p.x == p.left ? p.left : p.left + kMargin;
    const int right = p.align == Align::Right && p.x == p.right ? p.right : p.right - kMargin;
    if (x0 < left) return "starts " + std::to_string(left - x0) + " pixels too far left";
    const display::ScopedClip clip(p.left, 0, right, 600, 0);
    std::string cut = text;
    const int taken = display::FitLine(x0, cut, display::FontKind::Smooth);
    if (taken < static_cast<int>(text.size()))
      return "is cut after " + std::to_string(taken) + " of " + std::to_string(text.size()) + " characters";
    if (x0 + width > right) return "runs " + std::to_string(x0 + width - right) + " pixels too far right";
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
  // line across the bottom, "Next:" left of the next tiles and
  // the score right of them (they end at x 186).
  for (const game::HelpPage& page : game::HelpPages()) {
    add("a help page's title", InBox("Help", 3, 300, Align::Left, 300, 632), _(page.title));
    for (const char* line : page.lines)
      if (line) add("a help page's line", InBox("Help", 2, 300, Align::Left, 300, 632), _(line));
  }
  add("the help's next label", InBox("Help", 1, 28, Align::Left, 28, game::kHelpNextLeft), _("Next:"));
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
  // The plaque under the board (its frame runs from x 183 to 619): its
  // reminders, the daily board and a replay's line.
  const Place plaque{1, 401, Align::Centre, 185, 618};
  add("the plaque", plaque, _(game::kHelpReminder));
  add("the plaque", plaque, _(game::kPadHint));
  for (const int date : {20261231, 20880828, 20001111}) add("the plaque", plaque, game::DailyBoardLine(date));
  const std::string replay = core::WithText(_("Replay %s"), "ABCD-EFGH") + "  998/998  " +
                             core::WithNumber(NP_("moves %d", "moves %d", 998), 998) + "  4x  ";
  add("the plaque", plaque, replay + _("end: Esc"));
  add("the plaque", plaque, replay + _("paused"));
  for (const char* notice : {game::kNoMoveToUndo, game::kUndoOnlyOnce, game::kEndedNoUndo, game::kReplayClosedForUndo})
    add("a notice on the plaque", plaque, _(notice));
  // The board's code under the counters' panel (x 604 to 796).
  add("the board's code", {1, 700, Align::Centre, 606, 794}, game::BoardCodeCaption(0xFFFFFFFFu));
  add("the plaque", plaque, _("Paused: T plays on from this move, as practice"));
  // The coach's lines: the demo's, the engine's race, the hint's words with
  // every colour and the largest counts a move can reach: up to 5 cells where
  // the tile lands and 4 where the swapped one goes, or a tile moved onto the
  // ring matching its one inner neighbour; and every free-cell count.
  add("the plaque", plaque, _(game::kDemoTakeOverLine));
  add("the plaque", plaque, core::WithNumber(_("The engine scored %d on this board"), 99999));
  add("the plaque", plaque, core::WithNumber(_("The engine is playing this board: move %d"), 99999));
  for (int a = 1; a <= game::kKinds; ++a)
    for (int b = 1; b <= game::kKinds; ++b) {
      if (a == b) continue;
      for (const int n : {1, 2, 4}) {
        game::MoveEffect both;
        both.matched[static_cast<size_t>(a)] = n + 1;
        both.matched[static_cast<size_t>(b)] = n;
        both.score = 1;
        both.freeAfter = 34;
        add("the hint's words", plaque, core::WithText(_("Hint: %s"), game::HintWords(both)));
      }
      game::MoveEffect pushed;
      pushed.matched[static_cast<size_t>(a)] = 2;
      pushed.pushedOff = 1;
      pushed.score = 1;
      pushed.freeAfter = 35;
      add("the hint's words", plaque, core::WithText(_("Hint: %s"), game::HintWords(pushed)));
    }
  for (const int free : {1, 2, 5, 21, 22, 25, 36})
    for (const bool setsUp : {false, true}) {
      game::MoveEffect none;
      none.freeAfter = free;
      none.setsUp = setsUp;
      add("the hint's words", plaque, core::WithText(_("Hint: %s"), game::HintWords(none)));
    }
  // The statistics: the chosen game's race, under the list.
  add("the statistics' race line", InBox("Stats", 1, 672, Align::Right, 360, 672),
      core::WithNumber(_("The engine scored %d on this board"), 99999));
  // Paused, a replay's line is the step and the review of the next move.
  add("the plaque", plaque, std::string("998/998   ") + _("paused, reviewing"));
  add("the plaque", plaque, "998/998   " + core::WithText(_("next %s: the engine's choice"), "6,6"));
  add("the plaque", plaque,
      "998/998   " + core::WithTexts(_("next %s costs %s points: engine %s"), {"6,6", "99999", "6,6"}));
  add("the plaque", plaque,
      "998/998   " + core::WithText(_("costliest: %s (C)"), "998, 998, 998") + "   " + _("end: Esc"));
  return out;
}

// ---- Dialogs measured as they lay themselves out -------------------------------------

// A screen rectangle: left, top inclusive; right, bottom exclusive.
struct Box {
  int left, top, right, bottom;
};

// Where a drawn text lies: its font's height from y, as wide as the font
// makes it, cut to its clip rectangle when it has one.
Box Extent(const screens::DialogText& t) {
  display::SelectFont(100 + t.font);
  display::SetKerning(false);
  const int width = display::SmoothTextWidth(t.text);
  const int x0 = t.align == screens::TextAlign::Centre  ? t.x - width / 2
                 : t.align == screens::TextAlign::Right ? t.x - width
                                                        : t.x;
  Box b{x0, t.y, x0 + width, t.y + display::SmoothFontHeight()};
  if (t.clipRight > t.clipLeft) b.left = std::max(b.left, t.clipLeft), b.right = std::min(b.right, t.clipRight);
  return b;
}

bool SideBySide(const Box& a, const Box& b) { return a.top < b.bottom && b.top < a.bottom; }
// The room between two boxes on the same lines; negative when they overlap.
int Gap(const Box& a, const Box& b) { return std::max(a.left, b.left) - std::min(a.right, b.right); }

// Each text inside the dialog's frame (columns [frameLeft, frameRight)) and
// kMargin clear of every text and obstacle beside it: what is wrong, one line each.
std::vector<std::string> LayoutFaults(const std::vector<screens::DialogText>& texts, int frameLeft, int frameRight,
                                      const std::vector<std::pair<std::string, Box>>& obstacles = {}) {
  std::vector<std::string> faults;
  auto quoted = [](const std::string& text) { return "\"" + core::ToUtf8(text) + "\""; };
  for (size_t i = 0; i < texts.size(); ++i) {
    const Box a = Extent(texts[i]);
    if (a.left < frameLeft + kMargin || a.right > frameRight - kMargin)
      faults.push_back(quoted(texts[i].text) + " comes within " + std::to_string(kMargin) + " pixels of its frame");
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Box b = Extent(texts[j]);
      if (SideBySide(a, b) && Gap(a, b) < kMargin)
        faults.push_back(quoted(texts[i].text) + " and " + quoted(texts[j].text) + " are " + std::to_string(Gap(a, b)) +
                         " pixels apart");
    }
    for (const auto& [what, box] : obstacles)
      if (SideBySide(a, box) && Gap(a, box) < kMargin)
        faults.push_back(quoted(texts[i].text) + " is " + std::to_string(Gap(a, box)) + " pixels from " + what);
  }
  return faults;
}

// Puts a dialog where the game puts it, from its size.inf.
void PlaceDialog(screens::tWindowedMode& m) {
  const Place inner = InDialog(m.Name.c_str(), 2, 0, Align::Left);
  const std::string file = "Modes/" + m.Name + "/size.inf";
  const auto bytes = platform::ReadWholeFile(file, 4096);
  ASSERT_TRUE(bytes) << file;
  const screens::DialogSize size =
      screens::ReadSizeFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
  const screens::DialogCorner corner = screens::DialogPosition(size.Width, size.Height);
  m.X = corner.x, m.Y = corner.y, m.Width = size.Width, m.Height = size.Height;
  ASSERT_EQ(inner.left, m.X + 8);
}

// The widest things each column of the statistics can hold.
screens::StatsGame WidestGame(int64_t id) {
  return {id, "2088-08-28 08:48", "MWMW-WMWM", 999999, 9999, true, true, 99999};
}
screens::StatsData WidestStats() {
  screens::StatsData d;
  d.gamesPlayed = 99999;
  d.best = 999999;
  d.mean = d.median = 99999.9;
  d.tilesCollected = 9999999;
  d.longestGame = 9999;
  d.hiscoreEntries = 99999;
  d.histogram.assign(game::kStatsHistogramBins, 1);
  d.binWidth = 50000;
  for (int i = 0; i < screens::kStatsListRows; ++i) {
    d.recent.push_back(WidestGame(i + 1));
    d.bestGames.push_back(WidestGame(i + 100));
  }
  d.playedToday = true;
  d.todayBest = 999999;
  d.daysPlayed = 9999;
  d.streak = 9998;
  d.inPlay = screens::StatsInPlay{9998, 999999};
  return d;
}

class LaidOut : public TextsFit {
 protected:
  void SetUp() override {
    TextsFit::SetUp();
    redraw_ = std::exchange(screens::Modes().RedrawAllowed, false);  // measured, never drawn
  }
  void TearDown() override {
    screens::Modes().RedrawAllowed = redraw_;
    TextsFit::TearDown();
  }
  // Every fault of the texts, named with the language and the dialog's state.
  static void Expect(const std::string& what, const std::vector<screens::DialogText>& texts,
                     const screens::tWindowedMode& m, const std::vector<std::pair<std::string, Box>>& obstacles = {}) {
    for (const std::string& fault : LayoutFaults(texts, m.X + 8, m.X + m.Width - 8, obstacles))
      ADD_FAILURE() << core::CurrentLanguage() << ": " << what << ": " << fault;
  }
  bool redraw_ = true;
};

TEST_F(LaidOut, TheStatisticsWithTheirWidestValues) {
  for (const char* language : {"en", "ru"}) {
    std::string failure;
    ASSERT_TRUE(core::UseLanguage(language, &failure)) << failure;
    screens::tStatsMode stats;
    PlaceDialog(stats);
    stats.Show(WidestStats());
    Expect("the statistics", stats.Texts(), stats);
    stats.CopyChosenCode();
    ASSERT_FALSE(stats.CopyStatus().empty());
    Expect("the statistics after a copy", stats.Texts(), stats);
    stats.Command(1);  // the best games
    Expect("the best games", stats.Texts(), stats);
    screens::StatsData other = WidestStats();
    other.playedToday = false;
    other.recent.front().code.clear();
    stats.Show(other);
    stats.CopyChosenCode();  // a game without a code says so
    Expect("a game without a code", stats.Texts(), stats);
    for (const char* problem : {game::kNoHistoryProblem, game::kReadOnlyProblem}) {
      other.problem = _(problem);
      stats.Show(other);
      Expect("the statistics' problem", stats.Texts(), stats);
    }
    stats.Show({});
    Expect("no games yet", stats.Texts(), stats);
  }
}

TEST_F(LaidOut, HowToPlayAndTheKeysList) {
  for (const char* language : {"en", "ru"}) {
    std::string failure;
    ASSERT_TRUE(core::UseLanguage(language, &failure)) << failure;
    game::tHelpMode help;
    PlaceDialog(help);
    // What the dialog draws besides its texts: the small board, the next
    // tiles after "Next:" (30 pixels each, 36 apart) and the score after them.
    std::vector<std::pair<std::string, Box>> drawn = {
        {"the small board", {help.X + 28, help.Y + 92, help.X + 28 + 8 * 30, help.Y + 92 + 8 * 30}}};
    for (int i = 0; i < 3; ++i)
      drawn.push_back({"a next tile",
                       {help.X + game::kHelpNextLeft + game::kHelpNextStep * i, help.Y + game::kHelpNextTop,
                        help.X + game::kHelpNextLeft + game::kHelpNextStep * i + game::kHelpTile,
                        help.Y + game::kHelpNextTop + game::kHelpTile}});
    for (int page = 0; page < static_cast<int>(game::HelpPages().size()); ++page) {
      help.ShowPage(page);
      std::vector<screens::DialogText> texts = help.Texts();
      int32_t best = 0;
      for (const game::HelpFrame& frame : game::HelpFrames(game::HelpPages()[static_cast<size_t>(page)]))
        best = std::max(best, frame.record.Score);
      texts.push_back(
          {1, help.X + 268, help.Y + 344, core::WithNumber(_("Score: %d"), best), 0, 0, screens::TextAlign::Right});
      Expect("how to play, page " + std::to_string(page + 1), texts, help, drawn);
    }
    screens::tShortcutsMode keys;
    PlaceDialog(keys);
    Expect("the keys list", keys.Texts(), keys);
  }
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
                      game::kHistoryTitle, game::kExportedTitle, "PLAY THIS BOARD", game::kNoBrowserTitle,
                      game::kFilesMovedTitle});
       }},
      {"a message line", InDialog("Message", 2, 401, Align::Centre),
       [] {
         std::vector<std::string> lines = Each({"Start a new game?",
                                                "The current game will be lost.",
                                                "Do you want to load",
                                                "your last game?",
                                                "Your game could not be saved.",
                                                "Leave anyway and lose it?",
                                                "Do you really want to",
                                                "clear the hiscores?",
                                                game::kDamagedReplayLine,
                                                "This game cannot be read",
                                                "from the history.",
                                                "This game began from a saved game;",
                                                "its board has no code.",
                                                "The replay could not be saved:",
                                                "Saved in your folder as",
                                                game::kHistorySetAside,
                                                game::kHistoryCannotRecord,
                                                game::kHistoryReadOnly,
                                                game::kNoBrowserLine,
                                                game::kPracticeNotInHiscores,
                                                game::kWriteFailedAdvice,
                                                game::kFilesMovedLine});
         // The packaged game's page, parted as the box parts an address too long for one line.
         const Place box = InDialog("Message", 2, 401, Align::Centre);
         display::SelectFont(102);
         for (const std::string& line : game::NoBrowserLines(
                  "file:///usr/share/doc/brimov-zorvex/README.md",
                  [](std::string_view text) { return display::SmoothTextWidth(text); }, box.right - box.left - 2))
           lines.push_back(line);
         // A failed save names its folder: the usual one, as the box shows it.
         const std::string folder = "~/.local/share/brimov-zorvex/Inf";
         lines.push_back(game::WriteFailedLine(folder));
         EXPECT_EQ(lines.back(), folder) << "the usual folder is shown whole";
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
      {"the mark of failing saves", {1, 700, Align::Centre, 606, 794}, [] { return Each({game::kWriteMark}); }},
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

TEST_F(TextsFit, TheLayoutCheckCatchesTextsThatTouch) {
  const auto text = [](int x, int y, const char* s, screens::TextAlign align = screens::TextAlign::Left) {
    return screens::DialogText{2, x, y, s, 0, 0, align};
  };
  display::SelectFont(102);
  const int ok = display::SmoothTextWidth("OK");
  EXPECT_TRUE(LayoutFaults({text(100, 50, "OK"), text(100 + ok + kMargin, 50, "OK")}, 0, 400).empty());
  EXPECT_EQ(LayoutFaults({text(100, 50, "OK"), text(100 + ok + kMargin - 1, 50, "OK")}, 0, 400).size(), 1u)
      << "a label and its value closer than the margin";
  EXPECT_TRUE(LayoutFaults({text(100, 50, "OK"), text(100, 80, "OK")}, 0, 400).empty()) << "one above the other";
  EXPECT_EQ(LayoutFaults({text(400 - kMargin + 1, 50, "OK", screens::TextAlign::Right)}, 0, 400).size(), 1u)
      << "touching the frame";
  EXPECT_EQ(LayoutFaults({text(50, 50, "OK")}, 0, 400, {{"a tile", {50 + ok + 1, 40, 90, 70}}}).size(), 1u);
  screens::DialogText clipped = text(100, 50, "A long text cut short");
  clipped.clipLeft = 100, clipped.clipRight = 100 + ok, clipped.clipTop = 0, clipped.clipBottom = 600;
  EXPECT_TRUE(LayoutFaults({clipped, text(100 + ok + kMargin, 50, "OK")}, 0, 400).empty()) << "measured to its clip";
}

TEST_F(TextsFit, TheMeasureCatchesAnOverflow) {
  const Place narrow{2, 100, Align::Left, 100, 140};
  EXPECT_EQ(Overflow(narrow, "OK"), "") << "anchored to its box's edge";
  EXPECT_NE(Overflow({2, 101, Align::Left, 100, 140}, "OK"), "") << "within the margin of its box";
  display::SelectFont(102);
  EXPECT_NE(Overflow({2, 140 - display::SmoothTextWidth("OK") - kMargin + 1, Align::Left, 100, 140}, "OK"), "")
      << "within the margin of its box's right edge";
  EXPECT_NE(Overflow(narrow, "A text far wider than forty pixels"), "");
  const Place centred{2, 120, Align::Centre, 100, 140};
  EXPECT_NE(Overflow(centred, "Centred and too wide"), "");
}

}  // namespace
