// SPDX-License-Identifier: GPL-3.0-or-later
// The key table against the real main screen: every key the overlay lists
// does what it says, and no key it does not list does anything at all.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "game/UMain.h"
#include "screens/KeyTable.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using game::CellPos;
using game::GameRecord;
using screens::KeyCommand;

platform::Surface BindingPicture(std::string_view name) {
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

// The dialogs that opened while a key was handled; each is answered with
// Escape (no, cancel, close) as soon as it is seen.
std::vector<std::string> g_dialogsSeen;
platform::HeadlessHost* g_host = nullptr;
void AnswerDialogs() {
  display::ShowOnWindow();
  screens::tmode* m = screens::CurrentMode();
  if (!m || m == &game::MainMode()) return;
  if (!g_dialogsSeen.empty() && g_dialogsSeen.back() == m->Name) return;
  g_dialogsSeen.push_back(m->Name);
  g_host->pending.push_back({platform::kWmKeyDown, 0x1B, 1});
  g_host->pending.push_back({platform::kWmChar, 27, 1});
}

// What a key did on the main screen.
struct Effect {
  std::vector<std::string> dialogs;
  bool left = false;
  bool recordChanged = false;
  bool undone = false;
  bool selectionMoved = false;
  bool hinted = false;
  [[nodiscard]] bool Any() const { return !dialogs.empty() || left || recordChanged || selectionMoved || hinted; }
};

class KeyBindingTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &BindingPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    dialogtest::WriteDialogFiles(dir_);
    // The main screen's buttons with the game's own hot keys (assets/Modes/main/buttons.inf).
    dir_.Write("modes/Main/buttons.inf",
               "7\r\n16 136 176 52 113 0\r\n16 252 176 52 115 0\r\n16 310 176 52 116 0\r\n16 368 176 52 0 0\r\n"
               "16 502 176 36 0 0\r\n16 542 176 36 0 0\r\n16 194 176 52 8 0\r\n");
    dialogtest::ResetDialogs();
    core::Generator().SetState(12345);
    g_host = host_;
    core::PumpHooks hooks = core::InstalledPumpHooks();
    hooks.endOfPass = &AnswerDialogs;
    core::SetPumpHooks(hooks);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    // A game with one move, so that undo and the new-game question have something to act on.
    game::Game& g = game::Main().game;
    for (int x = 1; x <= 6 && g.Record.MovesMade == 0; ++x)
      for (int y = 1; y <= 6 && g.Record.MovesMade == 0; ++y)
        if (game::CanMove(g, x, y)) (void)game::MakeMove(g, x, y, core::Generator());
    ASSERT_EQ(g.Record.MovesMade, 1);
    played_ = g;
    selected_ = TileWithNeighbours();
    ASSERT_NE(selected_, CellPos{});
  }
  void TearDown() override {
    g_host = nullptr;
    ScreenFixture::TearDown();
  }

  // A tile with other tiles in its row and its column, so every arrow moves the selection.
  CellPos TileWithNeighbours() const {
    const GameRecord& r = played_.Record;
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y) {
        if (game::CellAt(r, x, y) == 0) continue;
        int inRow = 0, inColumn = 0;
        for (int k = 1; k <= 6; ++k) {
          inRow += k != x && game::CellAt(r, k, y) != 0;
          inColumn += k != y && game::CellAt(r, x, k) != 0;
        }
        if (inRow > 0 && inColumn > 0) return {x, y};
      }
    return {};
  }

  // Puts the played game back, with a keyboard selection and no hint.
  void Restore() {
    game::MainState& s = game::Main();
    s.game = played_;
    s.SelectedColumn = selected_.column;
    s.SelectedRow = selected_.row;
    s.assist.keyboardSelection = true;
    s.assist.hint = {};
    s.assist.lastInput = s.assist.lastIdle = core::GetTimeMs();  // no demo starts
    s.savedGame.offered = true;
    std::error_code ec;
    std::filesystem::remove("inf/game.inf", ec);  // the test runs in its folder
    if (screens::CurrentMode() != &game::MainMode()) {
      core::SetDispatch(false);
      screens::SwitchToMode(game::MainMode());
      core::SetDispatch(true);
    }
    g_dialogsSeen.clear();
  }

  // Presses vk with the modifiers as the desktop would deliver it, then looks at what changed.
  Effect Press(uint32_t vk, const platform::KeyModifiers& mods) {
    Restore();
    switch (platform::RouteKey(vk, mods)) {
      case platform::KeyRoute::Game:
        Send(platform::kWmKeyDown, vk, 1);
        if (const int ch = Typed(vk); ch >= 0) Send(platform::kWmChar, static_cast<uint32_t>(ch), 1);
        break;
      case platform::KeyRoute::CtrlKey: Send(platform::kWmCtrlKey, vk); break;  // the screens map the aliases
      default: return {};  // the desktop's (the routing test covers these)
    }
    Effect e;
    try {
      Drain();
      core::PumpMessages();  // a key without a character arrives at the next idle pass
      Drain();
    } catch (const core::ProgramExit&) {
      e.left = true;
    }
    const game::MainState& s = game::Main();
    e.dialogs = g_dialogsSeen;
    e.recordChanged = std::memcmp(&s.game.Record, &played_.Record, sizeof(GameRecord)) != 0;
    e.undone = std::memcmp(&s.game.Record, &played_.UndoRecord, sizeof(GameRecord)) == 0;
    e.selectionMoved = !e.recordChanged && CellPos{s.SelectedColumn, s.SelectedRow} != selected_;
    e.hinted = s.assist.hint != CellPos{};
    return e;
  }

  // The character a key types (plain letters and digits, and the control keys).
  static int Typed(uint32_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::tolower(static_cast<int>(vk));
    switch (vk) {
      case 0x08: return 8;
      case 0x09: return 9;
      case 0x0D: return 13;
      case 0x1B: return 27;
      case 0x20: return ' ';
      default: return -1;
    }
  }

  testsupport::TempDir dir_;
  game::Game played_;
  CellPos selected_;
};

// What a key bound to the command must do, and nothing else.
void ExpectEffectOf(KeyCommand command, const Effect& e, const std::string& what) {
  const std::vector<std::string> none;
  auto dialogOnly = [&](const char* name) {
    EXPECT_EQ(e.dialogs, std::vector<std::string>{name}) << what;
    EXPECT_FALSE(e.recordChanged || e.left || e.selectionMoved || e.hinted) << what;
  };
  switch (command) {
    case KeyCommand::kNewGame: return dialogOnly("Message");  // asks first; Escape keeps the game
    case KeyCommand::kAbout: return dialogOnly("About");
    case KeyCommand::kHiscores: return dialogOnly("Hiscores");
    case KeyCommand::kOptions: return dialogOnly("Options");
    case KeyCommand::kShortcuts: return dialogOnly("Shortcuts");
    case KeyCommand::kHelp: return dialogOnly("Help");
    case KeyCommand::kStatistics: return dialogOnly("Stats");
    case KeyCommand::kDaily: return dialogOnly("Message");  // a new board asks first, as a new game does
    case KeyCommand::kUndo: EXPECT_TRUE(e.undone) << what; break;
    case KeyCommand::kLeave: EXPECT_TRUE(e.left) << what; break;
    case KeyCommand::kHint: EXPECT_TRUE(e.hinted && !e.recordChanged) << what; break;
    case KeyCommand::kSelectLeft:
    case KeyCommand::kSelectRight:
    case KeyCommand::kSelectUp:
    case KeyCommand::kSelectDown: EXPECT_TRUE(e.selectionMoved) << what; break;
    case KeyCommand::kMoveSelected: EXPECT_TRUE(e.recordChanged && !e.undone) << what; break;
    default: ADD_FAILURE() << what << ": a command the main screen does not know";
  }
  EXPECT_EQ(e.dialogs, none) << what;
}

TEST_F(KeyBindingTest, EveryKeyInTheOverlayIsBoundAndEveryBoundKeyIsInTheOverlay) {
  const platform::KeyModifiers plain{}, ctrl{false, false, true, false};
  for (uint32_t vk = 1; vk <= 0xFE; ++vk) {
    for (const auto& [mods, bits] : {std::pair{plain, uint8_t{0}}, std::pair{ctrl, screens::kWithCtrl}}) {
      const platform::KeyRoute route = platform::RouteKey(vk, mods);
      if (route == platform::KeyRoute::ToggleFullscreen || route == platform::KeyRoute::CloseWindow) continue;
      const std::string what = "virtual key " + std::to_string(vk) + (bits ? " with Ctrl" : "");
      const screens::KeyBinding* row = screens::FindBinding(static_cast<int>(vk), bits);
      const Effect e = Press(vk, mods);
      if (!row) {
        EXPECT_FALSE(e.Any()) << what << " does something but is not in the table";
        continue;
      }
      ASSERT_NE(row->group, screens::KeyGroup::kWindow) << what << ": a window key reached the screen";
      ExpectEffectOf(row->command, e, std::string(row->keys) + " (" + what + ")");
    }
  }
}

// Escape on the board does nothing: one Escape too many after closing a
// dialog must not end the game. The game is left by Exit, Ctrl+Q or the window.
TEST_F(KeyBindingTest, EscapeOnTheBoardDoesNothingAndTheGameGoesOn) {
  constexpr uint32_t kEsc = 0x1B, kF4 = 0x73, kF5 = 0x74;
  struct Case {
    const char* what;
    std::vector<uint32_t> before;  // keys pressed first, each dialog closed with Escape
  };
  const Case cases[] = {
      {"Esc alone", {}},
      {"Esc twice", {kEsc}},
      {"Esc after the options were closed with Esc", {kF5}},
      {"Esc after the hiscores were closed with Esc", {kF4}},
  };
  const platform::KeyModifiers plain{};
  EXPECT_EQ(screens::FindBinding(kEsc, 0), nullptr) << "no row binds Escape on the board";
  for (const Case& c : cases) {
    for (const uint32_t key : c.before) (void)Press(key, plain);
    const Effect e = Press(kEsc, plain);
    EXPECT_FALSE(e.left) << c.what << ": the game ended";
    EXPECT_FALSE(e.Any()) << c.what;
    EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << c.what;
    EXPECT_FALSE(std::filesystem::exists("inf/game.inf")) << c.what << ": the game was saved as when leaving";
  }
  // Ctrl+Q still leaves, saving the game.
  EXPECT_TRUE(Press('Q', platform::KeyModifiers{false, false, true, false}).left);
  EXPECT_TRUE(std::filesystem::exists("inf/game.inf"));
}

}  // namespace
