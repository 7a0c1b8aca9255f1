// SPDX-License-Identifier: GPL-3.0-or-later
// How to play: the pages' small boards against the rules, and the dialog on
// the main screen (pages, keys, the reminder on the plaque, the file that
// remembers the help was seen).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/HelpPages.h"
#include "game/UHelp.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "screens/KeyTable.h"
#include "screens/UShortcuts.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using game::CellAt;
using game::GameRecord;
using game::HelpFrame;

bool SameCells(const GameRecord& a, const GameRecord& b) { return a.Board == b.Board; }

int MarkedCount(const game::CellFlags& cells) {
  int n = 0;
  for (const auto& column : cells)
    for (const bool c : column) n += c ? 1 : 0;
  return n;
}

const HelpFrame* FrameOf(const std::vector<HelpFrame>& frames, HelpFrame::Step step) {
  for (const HelpFrame& f : frames)
    if (f.step == step) return &f;
  return nullptr;
}

// ---- The pages against the rules --------------------------------------------------------

TEST(HelpPagesTest, EachPageShowsWhatTheRulesDoWithItsMove) {
  for (const game::HelpPage& page : game::HelpPages()) {
    SCOPED_TRACE(page.title);
    const GameRecord start = game::HelpStart(page);
    std::string why;
    ASSERT_TRUE(game::IsLoadableRecord(start, &why)) << why;
    {  // a still position: nothing on it would resolve before the move
      game::Game still;
      still.Record = start;
      game::BoardObserver quiet;
      EXPECT_EQ(game::ResolveBoard(still, quiet), 0);
      EXPECT_TRUE(SameCells(still.Record, start));
    }
    const std::vector<HelpFrame> frames = game::HelpFrames(page);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].step, HelpFrame::kStart);
    EXPECT_TRUE(SameCells(frames[0].record, start));
    EXPECT_TRUE(frames[0].marked[page.move.column][page.move.row]) << "the tile to move is marked";

    // The swap, made by hand from the tile's arrow.
    const int kind = CellAt(start, page.move.column, page.move.row);
    const game::Direction d = game::DirectionOf(kind);
    GameRecord swapped = start;
    game::SetCell(swapped, page.move.column, page.move.row,
                  CellAt(start, page.move.column + d.dx, page.move.row + d.dy));
    game::SetCell(swapped, page.move.column + d.dx, page.move.row + d.dy, kind);
    EXPECT_EQ(frames[1].step, HelpFrame::kSwapped);
    EXPECT_TRUE(SameCells(frames[1].record, swapped));

    // The whole move as the game makes it, with its own generator: the last
    // state shown is the board the player would see.
    game::Game played;
    played.Record = start;
    played.GameActive = true;
    core::RandomGenerator random(12345);  // the arrivals come from the record's own state
    ASSERT_TRUE(game::MakeMove(played, page.move.column, page.move.row, random));
    EXPECT_TRUE(SameCells(frames.back().record, played.Record));
    EXPECT_EQ(frames.back().record.Score, played.Record.Score);
    EXPECT_EQ(frames.back().step == HelpFrame::kEnded, !played.GameActive);
  }
}

TEST(HelpPagesTest, EachPageTeachesItsRule) {
  struct Case {
    int removed;  // cells of the resolution after the swap; 0: none shown
    int32_t score;
    int placed;
    bool ends;
  };
  const Case cases[] = {
      {0, 0, 2, false},   // a tile and its arrow: a plain swap
      {3, 20, 2, false},  // three equal tiles meet: 20 points
      {1, 2, 2, false},   // pushed onto the ring: 2 points
      {0, 0, 2, false},   // two new tiles
      {0, 0, 1, true},    // room for one tile only: the end
  };
  ASSERT_EQ(std::size(cases), game::HelpPages().size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const game::HelpPage& page = game::HelpPages()[i];
    SCOPED_TRACE(page.title);
    const std::vector<HelpFrame> frames = game::HelpFrames(page);
    const HelpFrame* removed = FrameOf(frames, HelpFrame::kRemoved);
    EXPECT_EQ(removed ? MarkedCount(removed->marked) : 0, cases[i].removed);
    const HelpFrame* placed = FrameOf(frames, HelpFrame::kPlaced);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(MarkedCount(placed->marked), cases[i].placed);
    EXPECT_EQ(placed->record.Score, cases[i].score);
    EXPECT_EQ(FrameOf(frames, HelpFrame::kEnded) != nullptr, cases[i].ends);
  }
}

// ---- The dialog -----------------------------------------------------------------------------

constexpr uint16_t kSmallTile = 0x0A00;  // + kind: the stand-in of "modes\Help\tile.lay"

platform::Surface HelpPicture(std::string_view name) {
  if (name == "modes\\Help\\tile.lay")
    return screentest::Solid(30, 30, static_cast<uint16_t>(kSmallTile + std::atoi(layers::LayerVar(1).c_str())));
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

class HelpDialogTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &HelpPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    dialogtest::WriteDialogFiles(dir_);
    dir_.Write("modes/Main/buttons.inf", "1\r\n16 136 176 52 113 0\r\n");
    dialogtest::ResetDialogs();
    game::CreateHelpMode();
    core::Generator().SetState(777);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    game::Main().savedGame.offered = true;
  }
  void Key(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
  }
  // Opens the help with F1 and runs the dialog's own loop until it closes;
  // during that loop, `inside` runs once with the dialog on top.
  template <class Inside>
  void WithHelpOpen(Inside inside) {
    g_inside = [&] { inside(game::HelpMode()); };
    core::PumpHooks hooks = core::InstalledPumpHooks();
    hooks.endOfPass = &RunInside;
    core::SetPumpHooks(hooks);
    Key(platform::kVkF1);
    Drain();
    core::PumpMessages();
    hooks.endOfPass = &display::ShowOnWindow;
    core::SetPumpHooks(hooks);
  }
  static void RunInside() {
    display::ShowOnWindow();
    // Only once the dialog's own loop runs (not while it fades in).
    if (screens::CurrentMode() != &game::HelpMode() || !core::Pump().DispatchEnabled || !g_inside) return;
    auto inside = std::move(g_inside);
    g_inside = nullptr;
    inside();
  }
  static inline std::function<void()> g_inside;

  testsupport::TempDir dir_;
};

TEST_F(HelpDialogTest, F1OpensTheFirstPageAndEscapeReturnsToTheSameBoard) {
  const GameRecord before = game::Main().game.Record;
  bool opened = false;
  WithHelpOpen([&](game::tHelpMode& help) {
    opened = true;
    EXPECT_EQ(help.Page(), 0);
    Key(platform::kVkEscape, 27);
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode());
  EXPECT_EQ(std::memcmp(&game::Main().game.Record, &before, sizeof before), 0);
}

TEST_F(HelpDialogTest, PagesTurnByKeysAndButtonsAndStopAtBothEnds) {
  const int last = static_cast<int>(game::HelpPages().size()) - 1;
  struct Case {
    const char* what;
    int from;
    uint32_t vk;  // 0: click the button
    int button;
    int to;
  };
  const Case cases[] = {
      {"Right", 0, platform::kVkRight, 0, 1},
      {"Left", 2, platform::kVkLeft, 0, 1},
      {"Page Down", 1, platform::kVkNext, 0, 2},
      {"Page Up", 1, platform::kVkPrior, 0, 0},
      {"the Next button", 0, 0, 2, 1},
      {"the Back button", 3, 0, 1, 2},
      {"Left on the first page", 0, platform::kVkLeft, 0, 0},
      {"Right on the last page", last, platform::kVkRight, 0, last},
  };
  for (const Case& c : cases) {
    std::vector<int> pages;
    WithHelpOpen([&](game::tHelpMode& help) {
      help.ShowPage(c.from);
      if (c.vk != 0) {
        Key(c.vk);
      } else {
        const screens::tbutton& b = help.Button(c.button);
        SendMove(help.X + b.X + 5, help.Y + b.Y + 5);
        SendClick(help.X + b.X + 5, help.Y + b.Y + 5);
      }
      for (int i = 0; i < 50 && (core::QueuedCount() > 0 || !host_->pending.empty() || core::Pump().PendingKeyDown);
           ++i)
        core::PumpMessages();
      pages.push_back(help.Page());
      Key(platform::kVkEscape, 27);
    });
    EXPECT_EQ(pages, std::vector<int>{c.to}) << c.what;
  }
}

TEST_F(HelpDialogTest, TheSmallBoardShowsEachStepOfTheRulesInTurn) {
  std::vector<int> steps;
  WithHelpOpen([&](game::tHelpMode& help) {
    help.ShowPage(1);  // the match
    const std::vector<HelpFrame> frames = game::HelpFrames(game::HelpPages()[1]);
    screentest::FakeStep() = 50;
    for (int turn = 0; turn < 200 && steps.size() < frames.size() + 1; ++turn) {
      core::PumpMessages();
      if (!steps.empty() && steps.back() == help.Step()) continue;
      steps.push_back(help.Step());
      // What is drawn is the step's record: a small tile of its kind on every cell that holds one.
      const GameRecord& r = help.Shown().record;
      EXPECT_EQ(std::memcmp(&r, &frames[static_cast<size_t>(help.Step())].record, sizeof r), 0);
      for (int x = 0; x < game::kBoardCells; ++x)
        for (int y = 0; y < game::kBoardCells; ++y) {
          const int kind = CellAt(r, x, y);
          const uint16_t at = Primary(help.X + 28 + 30 * x + 15, help.Y + 92 + 30 * y + 15);
          if (kind != 0)
            EXPECT_EQ(at, kSmallTile + kind) << "step " << help.Step() << " cell " << x << "," << y;
          else
            EXPECT_NE(at & 0xFF00, kSmallTile) << "step " << help.Step() << " cell " << x << "," << y;
        }
    }
    screentest::FakeStep() = 2;
    Key(platform::kVkEscape, 27);
  });
  const int count = static_cast<int>(game::HelpFrames(game::HelpPages()[1]).size());
  std::vector<int> expected;
  for (int i = 0; i < count; ++i) expected.push_back(i);
  expected.push_back(0);  // and again from the start
  EXPECT_EQ(steps, expected);
}

TEST_F(HelpDialogTest, ThePlaqueRemindsOfF1UntilTheHelpWasOpenedOnceInAnyRun) {
  auto reminderAt = [](int32_t now) { return game::MainMode().LookAt(now).plaque == game::kHelpReminder; };
  const int32_t odd = static_cast<int32_t>(game::kHelpReminderMs) * 3 + 10, even = odd + game::kHelpReminderMs;
  EXPECT_TRUE(reminderAt(odd));
  EXPECT_FALSE(reminderAt(even)) << "in turn with the usual line";
  EXPECT_FALSE(dir_.Exists("inf/Help.inf"));
  WithHelpOpen([&](game::tHelpMode&) { Key(platform::kVkEscape, 27); });
  EXPECT_FALSE(reminderAt(odd));
  EXPECT_TRUE(dir_.Exists("inf/Help.inf"));
  game::ResetHelp();  // the next run reads the file
  EXPECT_FALSE(reminderAt(odd));
}

// Notes each time the overlay is on top at the end of a pass.
int g_overlayPasses = 0;
void NoteOverlay() {
  display::ShowOnWindow();
  if (screens::CurrentMode() == &screens::ShortcutsMode()) ++g_overlayPasses;
}

TEST_F(HelpDialogTest, TheKeysButtonAndCtrlF1OpenTheOverlayOverTheHelp) {
  for (const bool byButton : {true, false}) {
    g_overlayPasses = 0;
    bool backOnHelp = false;
    WithHelpOpen([&](game::tHelpMode& help) {
      core::PumpHooks hooks = core::InstalledPumpHooks();
      hooks.endOfPass = &NoteOverlay;
      core::SetPumpHooks(hooks);
      if (byButton) {
        const screens::tbutton& b = help.Button(3);
        SendMove(help.X + b.X + 5, help.Y + b.Y + 5);
        SendClick(help.X + b.X + 5, help.Y + b.Y + 5);
      } else {
        Send(platform::kWmShortcut, static_cast<uint32_t>(screens::KeyCommand::kShortcuts));
      }
      Key(platform::kVkEscape, 27);  // waits in the queue for the overlay, and closes it
      for (int i = 0; i < 100 && (core::QueuedCount() > 0 || !host_->pending.empty()); ++i) core::PumpMessages();
      backOnHelp = screens::CurrentMode() == &help;
      Key(platform::kVkEscape, 27);
    });
    const char* what = byButton ? "the Keys button" : "Ctrl+F1";
    EXPECT_GT(g_overlayPasses, 0) << what;
    EXPECT_TRUE(backOnHelp) << what << ": the overlay closes back onto the help";
    EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << what;
  }
}

}  // namespace
