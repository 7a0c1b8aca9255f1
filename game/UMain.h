// SPDX-License-Identifier: GPL-3.0-or-later
// The main game screen: the mode "Main" that shows the board and plays it.
//
// tMainMode draws the board of game/Board (tiles, the preview of the next
// tiles, the counters), selects the tile under the mouse and animates it,
// runs a move on a click (shown step by step by game/MoveShow), and turns
// its buttons into the game's commands (new game, leave, web pages, undo,
// the hiscores and options dialogs). No command is a silent no-op: an undo
// that cannot act says why under the board, New game and Undo during a
// replay go back to the player's game first, and a web page no browser can
// open is told with its address (game/MainNotices). After start-up
// it offers the saved game ("LAST GAME"); a finished game runs into the name
// entry and the hiscores, or the "GAME OVER" box, and stays on the screen.
// The rules themselves live in game/Board; this module owns the game shown
// (the player's `Game`, or the demo's copy beside it) and watches the rules
// through a BoardObserver to show each step. Keyboard play, the hint and the
// demo are decided in game/MainAssist, which hands back what to do.
//
// Screen geometry: board cell (x, y), x and y in 0 .. 7, has its top-left
// corner at (209 + 48x, 50 + 48y); the inner field spans (257, 98) to (544, 385).
//
// The game in progress is kept on disk after every finished move, undo and
// new game, on leaving and when the window is closed (game/SavedGame), and
// offered with "LAST GAME" at the first idle tick after start-up, before any
// move. The board scene (tiles, preview, counters, flashes and glow) is drawn
// by game/MainScene; the statistics dialog, the daily board and the command
// line hand the screen a MainRequest (game/PlayRequests), which it carries out
// as it carries out the assist's actions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/Language.h"
#include "game/Board.h"
#include "game/EndOfGame.h"
#include "game/History.h"
#include "game/MainAssist.h"
#include "game/MainGeometry.h"
#include "game/MainScene.h"
#include "game/MoveShow.h"
#include "game/PlayRequests.h"
#include "game/ReplayViewer.h"
#include "game/SavedGame.h"
#include "screens/KeyTable.h"
#include "screens/UModes.h"

namespace game {

// The project's own page, set in this one place and opened by commands 5 and
// 6 ("Our website", "More games"). Until the project has pages of its own,
// it is the README of the project's repository: the address the build sets
// (ZORVEX_PROJECT_PAGE), by default the README of the source tree built from.
[[nodiscard]] const char* ProjectPageUrl();

// The line under the board once the game has ended.
inline constexpr const char* kGameOverHint = N_("Game over: press F2 or New game to play again");
// A stored game whose moves do not replay to its score: the title and first line of the box.
inline constexpr const char* kDamagedReplayTitle = N_("DAMAGED REPLAY");
inline constexpr const char* kDamagedReplayLine = N_("This game does not replay:");
// The title of what the history has to tell.
inline constexpr const char* kHistoryTitle = N_("HISTORY");

// The plaque's reminder of the help, in turn with its usual line, until the help was opened once.
// (Arrays, not pointers: FrameLook compares the line by address, the same in every file;
// they are translated where drawn.)
inline constexpr char kHelpReminder[] = N_("F1: how to play");
inline constexpr uint32_t kHelpReminderMs = 4000;
// The plaque's line after a gamepad first connects in a run, for kPadHintMs.
inline constexpr char kPadHint[] = N_("Pad: A move, X hint, Y undo, Start options, Back help");
inline constexpr int32_t kPadHintMs = 10000;

// Commands of the main screen's buttons.
enum MainCommand {
  kCommandNewGame = 1,
  kCommandHiscores = 2,
  kCommandOptions = 3,
  kCommandLeave = 4,
  kCommandPublisherPage = 5,
  kCommandOtherGamePage = 6,
  kCommandUndo = 7,
};

// The main game screen.
class tMainMode : public screens::tmode {
 public:
  tMainMode();

  void MouseDown(int button, int x, int y) override;
  void MouseMove(int x, int y) override;
  // Keyboard play, the hint and the demo (game/MainAssist), then the hot keys.
  void KeyPress(int key, int character) override;
  // Ctrl+N and the other desktop aliases: the command of their key-table row.
  void Shortcut(int command) override;
  void Command(int n) override;
  void Idle() override;
  void Activate() override;
  void ComposeScene() override;
  void DrawFrame() override;
  void Load() override;
  // The base DrawButton; also notes the button drawn over the frame.
  void DrawButton(const screens::Surface& picture, screens::Surface& target, int n) override;

  // What a frame shows on top of the scene and the idle buttons: the selected
  // tile's picture and the button drawn hovered or pressed. Idle ticks compare
  // it to skip redraws that would present the very same picture.
  struct FrameLook {
    int32_t tileCell = -1;         // 8 * x + y of the drawn tile; -1 none, -2 a sliding move
    int32_t tileFrame = -1;        // its TileFrames index
    int32_t button = 0;            // button drawn over the frame; 0 = none
    int32_t assist = -1;           // the hint flash and demo label (AssistLook)
    const char* plaque = nullptr;  // the line over the plaque: kHelpReminder, kPadHint or none
    screens::Surface buttonPicture;
    bool operator==(const FrameLook&) const = default;
  };
  // The move of the selected tile of the game shown, as a click makes it (also Enter and the demo).
  void MoveSelectedTile(core::RandomGenerator& random);
  // Carries out what a hook of game/MainAssist asked for.
  void Carry(const AssistAction& action);
  // Carries out what the statistics, the daily board or the command line asked for.
  void Carry(const MainRequest& request);
  // The first look at "inf\game.inf" in this run: offers a saved game with
  // "LAST GAME". True when the question was shown (the input that led here is
  // then used up). Runs at the first idle tick, or before the first click or
  // key if they come sooner, so no move is ever made before the offer.
  bool OfferSavedGame();

  // The look a frame drawn at time now would have.
  [[nodiscard]] FrameLook LookAt(int32_t now) const;

  int32_t LastFrameTime = 0;    // GetTimeMs of the last DrawFrame (or of a redraw skipped as unchanged)
  FrameLook ShownLook;          // the look of the last frame drawn
  TilePictureSet TilePictures;  // index kind - 1
  TileFrameSet TileFrames;      // index (kind - 1) * 8 + frame
  screens::Surface RedFigure;

 private:
  // Carries out a key-table command of the main screen; false when it is none.
  bool RunKeyCommand(screens::KeyCommand command);
  // The selected tile over the frame: turning in place, or sliding in a move.
  void DrawSelectedTile();
  // What the assist hooks see of the screen.
  [[nodiscard]] AssistView View() const;
};

// The screen's state next to the game.
struct MainState {
  Game game;                                    // the player's game; only the player's moves change it
  Game demoCopy;                                // the demo's copy, shown instead while demoShown
  bool demoShown = false;                       // the demo plays on the screen
  AssistState assist;                           // keyboard play, hint and demo (game/MainAssist)
  int32_t SelectedColumn = 0, SelectedRow = 0;  // the tile under the mouse; 0, 0 = none
  int32_t MoveProgress = 0;                     // 0, or 1 .. 96 while a move slides
  bool MoveRunning = false;                     // a move is between its first and last step
  SavedGameFlags savedGame;                     // what this run knows of "inf\game.inf"
  bool padHintShown = false;                    // a gamepad has connected in this run: its hint began at padHintStart
  int32_t padHintStart = 0;
  std::optional<ReplayViewer> replay;  // a stored game watched again, shown instead of the player's

  // The game on the screen: a replay's step, the demo's copy while it plays, else the player's.
  [[nodiscard]] Game& Shown() { return replay ? replay->shown : demoShown ? demoCopy : game; }
  [[nodiscard]] const Game& Shown() const { return replay ? replay->shown : demoShown ? demoCopy : game; }
};
[[nodiscard]] MainState& Main();

// Module set-up: seeds the generator, creates the mode, seeds again, builds the light table.
void CreateMainMode();
// The one main game screen (created by CreateMainMode).
[[nodiscard]] tMainMode& MainMode();

// The inner cell under screen point (x, y), whatever it holds; (0, 0) when none.
[[nodiscard]] CellPos CellUnderMouse(int x, int y);
// The saved game (game/SavedGame) of the player's game and this run's flags:
// written when a game is on and a move was made (during a move, the state
// before it); otherwise deleted unless not yet offered. False when it cannot
// be written.
bool SaveGameInProgress();
// Reads the saved game into the player's game, asking with ask (if given);
// a resumed game stays on disk. Returns whether a game was loaded.
bool LoadSavedGame(bool (*ask)() = nullptr);

// A new game for the player on the board of seed (by default the
// generator's state, as an ordinary new game), recorded in the history.
void StartNewGame(std::optional<uint32_t> seed = std::nullopt, GameKind kind = GameKind::Normal, int dailyDate = 0);
// A new game on the board of seed, as the new-game command starts one (asking
// first when the game on the board has moves). False when the player said no.
bool StartBoard(uint32_t seed, GameKind kind, int dailyDate = 0);
// Shows a stored game on the board, read-only, until Escape; a damaged one
// is told in a message box instead. False when it was not opened.
bool WatchReplay(const Replay& replay);
// Shows what the history has to tell the player (once), in a message box.
void TellHistoryNotice();

// Back to the start state: a fresh state and light table, no mode object.
void ResetMain();

}  // namespace game
