// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/UMain.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "game/BoardCode.h"
#include "game/Coach.h"
#include "game/EndOfGame.h"
#include "game/FileNotices.h"
#include "game/MainAssist.h"
#include "game/MainNotices.h"
#include "game/MainScene.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "game/SavedGame.h"
#include "game/TakeOver.h"
#include "game/UHelp.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/UAbout.h"
#include "screens/UHiscores.h"
#include "screens/UMessage.h"
#include "screens/UOptions.h"
#include "screens/UShortcuts.h"
#include "sound/USound.h"

namespace game {

using screens::Surface;

namespace {

constexpr int kSoundNewGame = sound::kSoundStart;
constexpr int kSoundMove = sound::kSoundMove;
constexpr int kFrameIntervalMs = 25;  // idle and hover redraws at most this often

struct MainModule {
  MainState state;
  std::unique_ptr<tMainMode> mode;
};
MainModule g_main;

bool IsKind(int k) { return k >= 1 && k <= kKinds; }

int CellLeft(int x) { return kBoardLeft + kCellSize * x; }
int CellTop(int y) { return kBoardTop + kCellSize * y; }

using core::MsSince;

// The frame of the selected tile at time now: 8 frames every 400 ms, or frame 0.
int AnimationFrame(int32_t now) { return screens::Options().AnimationOption ? ((now / 50) % 8 + 8) % 8 : 0; }

// What the plaque says over its usual line at time now, or null: for a while
// after a gamepad first connects, how to play with it; until the player has
// opened the help, how to find it, in every other turn of kHelpReminderMs.
// The game-over line, the demo and the hint's words keep the plaque to themselves; a notice
// (game/MainNotices) goes over every line but the demo's.
const char* PlaqueLine(int32_t now) {
  const MainState& s = g_main.state;
  if (const char* notice = NoticeAt(now); notice && !s.demoShown) return notice;  // a command that could not act
  if (s.demoShown || !s.game.GameActive || s.assist.hint != CellPos{}) return nullptr;
  const auto sincePad = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(s.padHintStart));
  if (s.padHintShown && sincePad >= 0 && sincePad < kPadHintMs) return kPadHint;
  if (HelpSeen()) return nullptr;
  return (static_cast<uint32_t>(now) / kHelpReminderMs) % 2 == 1 ? kHelpReminder : nullptr;
}

// A game ended with the move just shown: saved as ended, then into the hiscores or "GAME OVER".
void GameEndedOnScreen(const Game& ended) {
  if (g_main.state.demoShown) return;  // the demo's copy ends without the end-of-game flow
  (void)SaveGameInProgress();          // an ended game is never offered again, even after a crash
  CoachGameEnded(ended);               // the engine's race runs beside the end-of-game flow
  RunEndOfGame(ended, RecordedKind() == GameKind::Practice);
}

// Back from a replay to the player's game, as Escape would take them.
void CloseReplay() {
  if (!g_main.state.replay) return;
  g_main.state.replay.reset();
  MainMode().Redraw(core::Scene::Recompose);
}

}  // namespace

// ---- tMainMode ------------------------------------------------------------------

tMainMode::tMainMode() { Name = "Main"; }

void tMainMode::Load() {
  Name = "Main";
  tmode::Load();
  LoadBoardPictures(TilePictures, TileFrames, RedFigure);
  StartNewGame();
}

void tMainMode::Activate() {
  tmode::Activate();
  MouseMove(screens::Modes().ModeMouseX, screens::Modes().ModeMouseY);
}

void tMainMode::ComposeScene() {
  tmode::ComposeScene();
  Surface& scene = display::SceneSurface();
  const MainState& s = g_main.state;
  const GameRecord& record = s.Shown().Record;
  DrawBoardTiles(record, TilePictures);
  DrawPreview(record, TilePictures);
  DrawCounters(record);
  if (!s.replay) DrawBoardCodeCaption(scene, BoardCodeCaption(RecordedSeed()));  // a replay names its own board
  // The plaque under the board: once a game has ended it says so and how to
  // start the next one, so clicks on the board that do nothing do not look broken.
  if (const std::string line = CoachLine(s.replay ? &*s.replay : nullptr, s.game, s.demoShown, s.assist.hint);
      !line.empty())
    DrawPlaqueLine(Image, scene, line);
  else if (!s.demoShown && !s.game.GameActive)
    DrawPlaqueLine(Image, scene, _(kGameOverHint));
  else if (!s.demoShown && RecordedKind() == GameKind::Daily)
    DrawPlaqueLine(Image, scene, DailyBoardLine(RecordedDailyDate()));
}

void tMainMode::DrawFrame() {
  tmode::DrawFrame();
  LastFrameTime = core::GetTimeMs();
  ShownLook = FrameLook{};
  DrawSelectedTile();
  const MainState& s = g_main.state;
  const int32_t now = core::GetTimeMs();
  DrawAssist(s.assist, s.Shown().Record, s.demoShown, display::BackBuffer(), now);
  ShownLook.assist = AssistLook(s.assist, s.demoShown, now);
  ShownLook.plaque = PlaqueLine(now);
  if (ShownLook.plaque) DrawPlaqueLine(Image, display::BackBuffer(), _(ShownLook.plaque));
}

void tMainMode::DrawSelectedTile() {
  const MainState& s = g_main.state;
  if (s.SelectedColumn == 0 || s.SelectedRow == 0) return;
  const GameRecord& record = s.Shown().Record;
  const int sx = s.SelectedColumn, sy = s.SelectedRow;
  const int kind = CellAt(record, sx, sy);
  if (!IsKind(kind)) return;
  Surface& back = display::BackBuffer();
  if (s.MoveProgress > 0) {
    const Direction dir = DirectionOf(kind);
    const int tx = sx + dir.dx, ty = sy + dir.dy;
    const int p = s.MoveProgress;
    const int target = CellAt(record, tx, ty);
    if (IsKind(target))
      back.BltFast(CellLeft(tx) + (sx - tx) * p / 2, CellTop(ty) + (sy - ty) * p / 2,
                   TilePictures[static_cast<size_t>(target - 1)], nullptr, platform::UseKey::No);
    back.BltFast(CellLeft(sx) + (tx - sx) * p / 2, CellTop(sy) + (ty - sy) * p / 2,
                 TilePictures[static_cast<size_t>(kind - 1)], nullptr, platform::UseKey::No);
    ShownLook.tileCell = -2;
    return;
  }
  ShownLook.tileCell = kBoardCells * sx + sy;
  ShownLook.tileFrame = (kind - 1) * 8 + AnimationFrame(core::GetTimeMs());
  back.BltFast(CellLeft(sx), CellTop(sy), TileFrames[static_cast<size_t>(ShownLook.tileFrame)], nullptr,
               platform::UseKey::Yes);
  DrawSelectionOutline(back, CellLeft(sx), CellTop(sy));  // seen on every tile colour, moving or still
}

void tMainMode::DrawButton(const Surface& picture, Surface& target, int n) {
  tmode::DrawButton(picture, target, n);
  // Idle buttons drawn inside DrawFrame are forgotten when it ends; what is
  // noted here last is the button drawn over the finished frame.
  if (n >= 1 && n <= screens::kMaxButtons && picture && Button(n).Visible) {
    ShownLook.button = n;
    ShownLook.buttonPicture = picture;
  }
}

tMainMode::FrameLook tMainMode::LookAt(int32_t now) const {
  FrameLook look;
  const MainState& s = g_main.state;
  const int kind = CellAt(s.Shown().Record, s.SelectedColumn, s.SelectedRow);
  if (s.SelectedColumn != 0 && s.SelectedRow != 0 && IsKind(kind)) {
    look.tileCell = s.MoveProgress > 0 ? -2 : kBoardCells * s.SelectedColumn + s.SelectedRow;
    if (s.MoveProgress == 0) look.tileFrame = (kind - 1) * 8 + AnimationFrame(now);
  }
  look.assist = AssistLook(s.assist, s.demoShown, now);
  look.plaque = PlaqueLine(now);
  if (HoveredButton >= 1 && HoveredButton <= screens::kMaxButtons) {
    const screens::tbutton& b = Button(HoveredButton);
    const Surface& picture = core::Pump().LeftButtonDown ? b.PressedImage : b.HoverImage;
    if (b.Visible && picture) {
      look.button = HoveredButton;
      look.buttonPicture = picture;
    }
  }
  return look;
}

AssistView tMainMode::View() const {
  const MainState& s = g_main.state;
  return AssistView{s.Shown(), {s.SelectedColumn, s.SelectedRow}, s.demoShown, s.MoveRunning};
}

void tMainMode::Carry(const AssistAction& action) {
  MainState& s = g_main.state;
  switch (action.kind) {
    case AssistAction::kPass:
    case AssistAction::kNone: break;
    case AssistAction::kHint:
      RecordAssist(Assist::Hint);
      Redraw(core::Scene::Recompose);  // the line under the board says why
      break;
    case AssistAction::kSelect:
      s.SelectedColumn = action.cell.column;
      s.SelectedRow = action.cell.row;
      Redraw(core::Scene::Reuse);
      break;
    case AssistAction::kMoveTile: {
      s.SelectedColumn = action.cell.column;
      s.SelectedRow = action.cell.row;
      MoveSelectedTile(core::Generator());
      const CellPos after = SelectionAfterKeyboardMove(s.assist, s.Shown(), action.cell);
      s.SelectedColumn = after.column;
      s.SelectedRow = after.row;
      Redraw(core::Scene::Reuse);
      break;
    }
    case AssistAction::kStartDemo:
      RecordAssist(Assist::Demo);
      s.demoCopy = s.game;
      s.demoShown = true;
      s.SelectedColumn = s.SelectedRow = 0;
      Redraw(core::Scene::Reuse);
      break;
    case AssistAction::kDemoMove:
      if (!s.demoShown) break;
      s.SelectedColumn = action.cell.column;
      s.SelectedRow = action.cell.row;
      MoveSelectedTile(s.assist.demoRandom);
      break;
    case AssistAction::kRestartDemo:
      if (!s.demoShown) break;
      s.demoCopy = s.game;
      Redraw(core::Scene::Recompose);
      break;
    case AssistAction::kStopDemo:
      if (!s.demoShown) break;
      s.demoShown = false;
      s.SelectedColumn = s.SelectedRow = 0;
      s.MoveProgress = 0;
      Redraw(core::Scene::Recompose);
      break;
  }
}

void tMainMode::Carry(const MainRequest& request) {
  if (const auto* board = std::get_if<StartBoardRequest>(&request))
    (void)StartBoard(board->seed, board->kind, board->date);
  else if (const auto* watch = std::get_if<WatchRequest>(&request))
    (void)WatchReplay(watch->replay);
  else if (const auto* message = std::get_if<MessageRequest>(&request))
    screens::ShowMessage(message->title, message->line1, message->line2);
}

void tMainMode::MouseMove(int x, int y) {
  MainState& s = g_main.state;
  const bool mouseMoved = x != s.assist.mouseX || y != s.assist.mouseY;
  tmode::MouseMove(x, y);
  const AssistAction action = AssistMouseMove(s.assist, View(), x, y, core::GetTimeMs());
  if (action.kind != AssistAction::kPass) return Carry(action);
  const Game& game = s.Shown();
  if (!screens::Modes().RedrawAllowed || !game.GameActive) return;
  CellPos cell = CellUnderMouse(x, y);
  if (cell.column != 0 && !IsKind(CellAt(game.Record, cell.column, cell.row))) cell = CellPos{};
  cell = SelectionForMouse(s.assist, {s.SelectedColumn, s.SelectedRow}, cell, mouseMoved);
  if (cell.column != s.SelectedColumn || cell.row != s.SelectedRow) {
    s.SelectedColumn = cell.column;
    s.SelectedRow = cell.row;
    Redraw(core::Scene::Reuse);
  } else if (s.SelectedColumn != 0 && MsSince(LastFrameTime) > kFrameIntervalMs) {
    Redraw(core::Scene::Reuse);
  }
}

void tMainMode::MouseDown(int button, int x, int y) {
  if (OfferSavedGame()) return;  // the question came first; the click was meant for the board before it
  if (g_main.state.replay) return tmode::MouseDown(button, x, y);  // a replay is only watched: buttons only
  const AssistAction action = AssistMouseDown(g_main.state.assist, View(), core::GetTimeMs());
  if (action.kind != AssistAction::kPass) return Carry(action);
  tmode::MouseDown(button, x, y);
  // A click moves the tile it is on, and only that one: a selection elsewhere
  // (the keyboard's, or one gone stale) never turns a click on a button or
  // beside the board into a move.
  MainState& s = g_main.state;
  const Game& game = s.Shown();
  const CellPos cell = CellUnderMouse(x, y);
  if (!game.GameActive || cell == CellPos{} || !IsKind(CellAt(game.Record, cell.column, cell.row))) return;
  const CellPos chosen = SelectionForMouse(s.assist, {s.SelectedColumn, s.SelectedRow}, cell, true);
  s.SelectedColumn = chosen.column;
  s.SelectedRow = chosen.row;
  MoveSelectedTile(core::Generator());
}

void tMainMode::KeyPress(int key, int character) {
  if (OfferSavedGame()) return;
  if (MainState& s = g_main.state;
      TakeOverKey(key, {s.replay, s.demoShown, s.demoCopy, s.game, s.savedGame, s.assist.lastInput}))
    return Redraw(core::Scene::Recompose);
  if (MainState& s = g_main.state; s.replay) {
    // New game and Undo are the player's own game's: they take the player back to it first.
    const screens::KeyBinding* own = screens::FindBinding(key, 0);
    if (own && (own->command == screens::KeyCommand::kNewGame || own->command == screens::KeyCommand::kUndo))
      return (void)RunKeyCommand(own->command);
    const ViewerResult r = ViewerKey(*s.replay, key, core::GetTimeMs());
    if (r == ViewerResult::kClosed) s.replay.reset();
    if (r != ViewerResult::kNothing) Redraw(core::Scene::Recompose);
    return;
  }
  const AssistAction action = AssistKeyPress(g_main.state.assist, View(), key, core::GetTimeMs());
  if (action.kind != AssistAction::kPass) return Carry(action);
  // The screen's keys come from the key table (the buttons' hot keys name the same ones).
  const screens::KeyBinding* bound = screens::FindBinding(key, 0);
  if (bound && RunKeyCommand(bound->command)) return;
  tmode::KeyPress(key, character);
}

void tMainMode::Shortcut(int command) {
  if (OfferSavedGame()) return;
  // As any key: a running demo stops and the alias is used up.
  const AssistAction action = AssistKeyPress(g_main.state.assist, View(), 0, core::GetTimeMs());
  if (action.kind != AssistAction::kPass) return Carry(action);
  (void)RunKeyCommand(static_cast<screens::KeyCommand>(command));
}

bool tMainMode::RunKeyCommand(screens::KeyCommand command) {
  using screens::KeyCommand;
  switch (command) {
    case KeyCommand::kNewGame: Command(kCommandNewGame); return true;
    case KeyCommand::kUndo: Command(kCommandUndo); return true;
    case KeyCommand::kLeave: Command(kCommandLeave); return true;
    case KeyCommand::kHiscores: Command(kCommandHiscores); return true;
    case KeyCommand::kOptions: Command(kCommandOptions); return true;
    case KeyCommand::kAbout: screens::ShowModal(screens::AboutMode()); return true;
    case KeyCommand::kShortcuts: screens::ShowModal(screens::ShortcutsMode()); return true;
    case KeyCommand::kHelp: screens::ShowModal(HelpMode()); return true;
    case KeyCommand::kStatistics: Carry(ShowStatistics()); return true;
    case KeyCommand::kDaily: Carry(DailyBoardRequest(HistoryToday())); return true;
    default: return false;  // the board's keys are keyboard play's (game/MainAssist)
  }
}

void tMainMode::MoveSelectedTile(core::RandomGenerator& random) {
  MainState& s = g_main.state;
  if (s.SelectedColumn == 0) return;
  Game& game = s.Shown();
  if (!CanMove(game, s.SelectedColumn, s.SelectedRow)) {  // the board changed under a stale selection
    s.SelectedColumn = s.SelectedRow = 0;
    return;
  }
  sound::PlaySound(kSoundMove);
  MoveShow steps({[this](core::Scene scene) { Redraw(scene); }, Image, RedFigure, TilePictures, s.MoveProgress,
                  s.SelectedColumn, s.SelectedRow, &GameEndedOnScreen});
  s.MoveRunning = true;
  const int x = s.SelectedColumn, y = s.SelectedRow;
  MakeMove(game, x, y, random, steps);
  s.MoveRunning = false;
  s.MoveProgress = 0;
  // Every finished move of the player's is on disk at once: a kill or a lost
  // display loses at most the move in flight.
  if (!s.demoShown) {
    (void)SaveGameInProgress();
    RecordMove(x, y, game);
  }
  MouseMove(screens::Modes().ModeMouseX, screens::Modes().ModeMouseY);
  Redraw(core::Scene::Recompose);
}

void tMainMode::Idle() {
  MainState& s = g_main.state;
  (void)OfferSavedGame();
  if (!s.padHintShown && platform::CurrentHost().PadConnected()) {
    s.padHintShown = true;
    s.padHintStart = core::GetTimeMs();
  }
  TellHistoryNotice();
  if (s.replay) {
    if (ViewerIdle(*s.replay, core::GetTimeMs()) != ViewerResult::kNothing) {
      Redraw(core::Scene::Recompose);
      if (s.replay->AtEnd() && !s.replay->playing)
        core::WriteLog("Replay at its end: score " + std::to_string(s.replay->shown.Record.Score));
    }
    if (CoachIdle(&*s.replay, s.game, false, {})) Redraw(core::Scene::Recompose);  // in turn: how to take over
    return tmode::Idle();
  }
  if (s.savedGame.offered) Carry(TakeStartRequest());
  // A redraw is due every time more than 25 ms have passed since the last
  // frame. Between frames only the selected tile's animation and the hovered
  // button's state can change what is shown; a due redraw that would present
  // the same picture is skipped, but its time is kept as if it had run.
  if (MsSince(LastFrameTime) > kFrameIntervalMs) {
    const int32_t now = core::GetTimeMs();
    if (LookAt(now) != ShownLook)
      Redraw(core::Scene::Reuse);
    else if (screens::Modes().RedrawAllowed)
      LastFrameTime = now;
  }
  Carry(AssistIdle(s.assist, View(), core::GetTimeMs()));
  if (CoachIdle(s.replay ? &*s.replay : nullptr, s.game, s.demoShown, s.assist.hint)) Redraw(core::Scene::Recompose);
  tmode::Idle();
}

bool tMainMode::OfferSavedGame() {
  MainState& s = g_main.state;
  // The question's own pump may tick the screen below it: that tick must not ask again.
  if (s.savedGame.offered || s.savedGame.offering) return false;
  RemoveStaleSaves();
  if (s.savedGame.stuck || !platform::FileExists(kSavedGameFile)) {
    s.savedGame.offered = true;
    return false;
  }
  s.savedGame.offering = true;
  const bool loaded = LoadSavedGame(&AskLastGame);
  s.savedGame.offering = false;
  if (loaded) {
    (void)SaveGameInProgress();  // written again whole (temporary file, then rename) over the same game
    RecordResumed(s.game.Record);
  }
  Redraw(core::Scene::Recompose);
  return true;
}

void tMainMode::Command(int n) {
  MainState& s = g_main.state;
  switch (n) {
    case kCommandNewGame:
      CloseReplay();  // back to the player's game, which the question is about
      if (!MayDropGame(s.game)) break;
      sound::PlaySound(kSoundNewGame);
      StartNewGame();
      (void)SaveGameInProgress();  // the game left behind is not offered at the next start
      Redraw(core::Scene::Recompose);
      break;
    case kCommandHiscores: screens::ShowModal(screens::HiscoresMode()); break;
    case kCommandOptions: screens::ShowModal(screens::OptionsMode()); break;
    case kCommandLeave:
      // A game that cannot be saved is lost only when the player says so.
      if (!SaveGameInProgress() && !screens::AskQuestion(_("NOT SAVED"), _("Your game could not be saved."),
                                                         _("Leave anyway and lose it?"), false))
        break;
      RecordLeave(s.game);
      screens::CloseMode();
      break;
    case kCommandPublisherPage:
    case kCommandOtherGamePage:
      if (!platform::CurrentHost().OpenUrl(ProjectPageUrl())) TellNoBrowser(ProjectPageUrl());
      break;
    case kCommandUndo:
      // Undo is never silent: while a replay is watched it only takes the
      // player back to the game (the move to undo was made before, unseen);
      // an undo that cannot act says why under the board.
      if (const char* why = s.replay ? kReplayClosedForUndo : UndoRefusal(s.game)) {
        CloseReplay();
        ShowNotice(why, core::GetTimeMs());
        Redraw(core::Scene::Reuse);
      } else if (Undo(s.game)) {
        (void)SaveGameInProgress();
        RecordUndo(s.game);
        Redraw(core::Scene::Recompose);
      }
      break;
    default: break;
  }
}

// ---- Module functions -----------------------------------------------------------

MainState& Main() { return g_main.state; }

const char* ProjectPageUrl() { return ZORVEX_PROJECT_PAGE; }

void CreateMainMode() {
  core::SeedRandomFromClock();
  g_main.mode = std::make_unique<tMainMode>();
  core::SeedRandomFromClock();
  BuildLightTable();
}

tMainMode& MainMode() {
  if (!g_main.mode) g_main.mode = std::make_unique<tMainMode>();
  return *g_main.mode;
}

CellPos CellUnderMouse(int x, int y) {
  // Cell (1, 1), the first inside the ring, starts one cell in from the board's corner.
  constexpr int kInnerLeft = kBoardLeft + kCellSize, kInnerTop = kBoardTop + kCellSize;
  if (x <= kInnerLeft || y <= kInnerTop) return {};
  const int column = (x - kInnerLeft) / kCellSize + 1, row = (y - kInnerTop) / kCellSize + 1;
  if (column > kLastInner || row > kLastInner) return {};
  return {column, row};
}

bool SaveGameInProgress() {
  const MainState& s = g_main.state;
  // The demo's copy is never saved; the player's game waits beside it, whole.
  return game::SaveGameInProgress(s.game, s.MoveRunning && !s.demoShown, s.savedGame);
}

bool LoadSavedGame(bool (*ask)()) { return game::LoadSavedGame(g_main.state.game, g_main.state.savedGame, ask); }

void StartNewGame(std::optional<uint32_t> seed, GameKind kind, int dailyDate) {
  Game& game = g_main.state.game;
  const uint32_t start = seed.value_or(core::Generator().State());
  NewGameFromSeed(game, start, core::Generator());
  RecordNewGame(game, start, kind, dailyDate);
}

bool StartBoard(uint32_t seed, GameKind kind, int dailyDate) {
  MainState& s = g_main.state;
  s.replay.reset();
  if (!MayDropGame(s.game)) return false;
  sound::PlaySound(kSoundNewGame);
  StartNewGame(seed, kind, dailyDate);
  core::WriteLog((kind == GameKind::Daily ? "Daily board " : "New game on board ") + BoardCodeFromSeed(seed));
  (void)SaveGameInProgress();
  MainMode().Redraw(core::Scene::Recompose);
  return true;
}

bool WatchReplay(const Replay& replay) {
  MainState& s = g_main.state;
  // A stored game that replays only in part says so before it is shown.
  if (const size_t cut = replay.notice.find('\n'); cut != std::string::npos)
    screens::ShowMessage(_(kDamagedReplayTitle), replay.notice.substr(0, cut), replay.notice.substr(cut + 1));
  core::ReadResult<ReplayViewer> opened = OpenReplayViewer(replay, core::GetTimeMs());
  if (!opened) {
    const std::string why = opened.error().Describe();
    core::WriteLog("Replay damaged: " + why);
    screens::ShowMessage(_(kDamagedReplayTitle), _(kDamagedReplayLine), why);
    return false;
  }
  ReplayViewer& viewer = *opened;
  if (s.demoShown) MainMode().Carry(AssistAction{AssistAction::kStopDemo, {}});
  core::WriteLog(viewer.title + ": " + std::to_string(viewer.Steps()) + " steps");
  s.replay = std::move(viewer);
  s.SelectedColumn = s.SelectedRow = 0;
  MainMode().Redraw(core::Scene::Recompose);
  return true;
}

void TellHistoryNotice() {
  if (TellFileNotices()) MainMode().Redraw(core::Scene::Recompose);  // and the files' notices
  const std::string notice = TakeHistoryNotice();
  if (notice.empty()) return;
  const size_t cut = notice.find('\n');
  screens::ShowMessage(_(kHistoryTitle), notice.substr(0, cut), cut == std::string::npos ? "" : notice.substr(cut + 1));
}

void ResetMain() {
  ResetRecorder();
  ResetNotices();
  ResetPlayRequests();
  g_main.state = MainState{};
  g_main.mode.reset();
  BuildLightTable();
}

}  // namespace game
