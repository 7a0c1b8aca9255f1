// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/UHelp.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/Language.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "layers/LayerVars.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/DialogInks.h"
#include "screens/KeyTable.h"
#include "screens/ScreenPictures.h"
#include "screens/UShortcuts.h"

namespace game {
namespace {

// These numbers are the dialog's buttons; `Command` also treats 0 as a close.
constexpr int kButtonBack = 1, kButtonNext = 2, kButtonKeys = 3, kButtonClose = 4;

// The small board: cell (x, y) at (kSmallLeft + 30x, kSmallTop + 30y) from
// the dialog's corner, as the dialog's picture draws its cells.
constexpr int kSmallCell = kHelpTile, kSmallLeft = 28, kSmallTop = 92;
// Under it: the next tiles after "Next:", and the score.
constexpr int kNextLabelTop = 344, kNextLeft = kHelpNextLeft, kNextStep = kHelpNextStep, kNextTop = kHelpNextTop;
// The score is right-aligned at this x, on the same baseline as the "Next:" label.
constexpr int kScoreRight = 268;
// Beside it: the page's title and lines; under them, where the page is.
constexpr int kTextLeft = 300, kTitleTop = 96, kLinesTop = 136, kLineStep = 24, kPageNumberTop = 392;

constexpr uint32_t kInk = screens::kParchmentInk.Hex(), kInkShadow = screens::kParchmentShadow.Hex();
constexpr uint32_t kTitleInk = screens::kParchmentHeadInk.Hex(), kTitleShadow = screens::kParchmentHeadShadow.Hex();

// The dialog is created on first use. `seen` caches the file check so the disk is looked at only
// once until `ResetHelp`.
struct HelpState {
  std::unique_ptr<tHelpMode> mode;
  enum class Seen { kNotAsked, kNo, kYes } seen = Seen::kNotAsked;  // the file is looked at once a run
};
HelpState g_help;

}  // namespace

int32_t HelpStepMs(HelpFrame::Step step) {
  switch (step) {
    case HelpFrame::kStart: return 1400;
    case HelpFrame::kSwapped: return 900;
    case HelpFrame::kRemoved: return 1000;
    case HelpFrame::kPlaced: return 1400;
    case HelpFrame::kEnded: return 2000;
  }
  // Reached only for a step value outside the listed cases.
  return 1000;
}

// `Shown()` indexes `frames_` at `step_`, so the first page's frames are built here for a draw
// that comes before `Activate`.
tHelpMode::tHelpMode() {
  Name = "Help";
  frames_ = HelpFrames(HelpPages()[0]);
}

void tHelpMode::Load() {
  Name = "Help";
  tWindowedMode::Load();
  // Layer variable 1 is set to each kind before loading the same script, so `SmallTiles[k - 1]`
  // holds kind k's picture.
  for (int k = 1; k <= kKinds; ++k) {
    layers::SetLayerVar(1, std::to_string(k));
    SmallTiles[static_cast<size_t>(k - 1)] = screens::LoadScreenPicture("modes\\Help\\tile.lay");
  }
}

void tHelpMode::Activate() {
  page_ = 0;
  step_ = 0;
  frames_ = HelpFrames(HelpPages()[0]);
  stepStart_ = core::GetTimeMs();
  // The help is noted as seen before the base activation, so the reminder stops from this opening
  // on.
  NoteHelpSeen();
  tWindowedMode::Activate();
}

void tHelpMode::ShowPage(int page) {
  // The page is clamped to the pages there are: with 4 pages, `ShowPage(7)` shows index 3 and
  // `ShowPage(-1)` shows index 0.
  page_ = std::clamp(page, 0, static_cast<int>(HelpPages().size()) - 1);
  frames_ = HelpFrames(HelpPages()[static_cast<size_t>(page_)]);
  step_ = 0;
  stepStart_ = core::GetTimeMs();
  // A recompose is needed because the title, lines and page number are part of the composed scene.
  Redraw(core::Scene::Recompose);
}

std::vector<screens::DialogText> tHelpMode::Texts() const {
  using screens::DialogText;
  using screens::TextAlign;
  const HelpPage& page = HelpPages()[static_cast<size_t>(page_)];
  std::vector<DialogText> texts;
  texts.push_back({3, X + kTextLeft, Y + kTitleTop, _(page.title), kTitleInk, kTitleShadow, TextAlign::Left});
  // The lines stop at the first null entry, so a page may use fewer slots than `lines` holds.
  for (size_t i = 0; i < page.lines.size() && page.lines[i]; ++i)
    texts.push_back({2, X + kTextLeft, Y + kLinesTop + kLineStep * static_cast<int>(i), _(page.lines[i]), kInk,
                     kInkShadow, TextAlign::Left});
  texts.push_back({1, X + kSmallLeft, Y + kNextLabelTop, _("Next:"), kInk, kInkShadow, TextAlign::Left});
  // The page's own number fills the `%s` and the page count fills the `%d`: `page_` 1 of 4 pages
  // gives "Page 2 of 4".
  const std::string where =
      core::WithNumber(core::WithText(_("Page %s of %d   (Left, Right)"), std::to_string(page_ + 1)),
                       static_cast<int64_t>(HelpPages().size()));
  texts.push_back({1, X + Width / 2, Y + kPageNumberTop, where, kInk, kInkShadow, TextAlign::Centre});
  return texts;
}

void tHelpMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  // Only the texts are composed here; the small board changes every step and is drawn per frame in
  // `DrawFrame`.
  screens::DrawDialogTexts(Texts());
}

void tHelpMode::DrawFrame() {
  tWindowedMode::DrawFrame();
  screens::Surface& back = display::BackBuffer();
  const HelpFrame& f = Shown();
  const int left = X + kSmallLeft, top = Y + kSmallTop;
  auto tile = [&](int kind, int x, int y) {
    const screens::Surface& picture = SmallTiles[static_cast<size_t>(kind - 1)];
    if (picture) back.BltFast(x, y, picture, nullptr, platform::UseKey::No);
  };
  display::SetDrawColor(screens::kHelpMarkPen);
  for (int x = 0; x < kBoardCells; ++x)
    for (int y = 0; y < kBoardCells; ++y) {
      const int kind = CellAt(f.record, x, y);
      const int cx = left + kSmallCell * x, cy = top + kSmallCell * y;
      // A cell whose value is outside 1..`kKinds` is left empty.
      if (kind >= 1 && kind <= kKinds) tile(kind, cx, cy);
      if (f.marked[static_cast<size_t>(x)][static_cast<size_t>(y)]) {
        // Two nested outlines make a two-pixel border inside the cell.
        display::OutlineRect(back, cx, cy, kSmallCell, kSmallCell);
        display::OutlineRect(back, cx + 1, cy + 1, kSmallCell - 2, kSmallCell - 2);
      }
    }
  // At most three next tiles are drawn: `TilesToPlace` 5 draws 3, and a negative value draws none.
  for (int i = 0; i < std::clamp(f.record.TilesToPlace, 0, 3); ++i) {
    const int kind = f.record.NextTiles[static_cast<size_t>(i)];
    if (kind >= 1 && kind <= kKinds) tile(kind, X + kNextLeft + kNextStep * i, Y + kNextTop);
  }
  display::DrawSmoothTextOnSurface(back, X + kScoreRight, Y + kNextLabelTop, 1, kInk, kInkShadow,
                                   core::WithNumber(_("Score: %d"), f.record.Score), display::kAlignRight);
}

int32_t tHelpMode::MsUntilDue(int32_t now) {
  // The subtraction is done unsigned so that a wrap of the millisecond clock still gives the
  // elapsed time.
  const int32_t shown = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(stepStart_));
  // The due time is the sooner of the base's and the step's remaining time. For a `kSwapped` step
  // (900 ms) shown for 300 ms this is 600, and it goes negative once the step is overdue.
  return std::min(tWindowedMode::MsUntilDue(now), HelpStepMs(Shown().step) - shown);
}

void tHelpMode::Idle() {
  if (core::MsSince(stepStart_) >= HelpStepMs(Shown().step)) {
    // The step index wraps to 0 after the last frame, so the page's move plays again and again.
    step_ = (step_ + 1) % static_cast<int>(frames_.size());
    stepStart_ = core::GetTimeMs();
    // `Reuse` is enough because only the small board, drawn per frame, changes.
    Redraw(core::Scene::Reuse);
  }
  tWindowedMode::Idle();
}

void tHelpMode::KeyPress(int key, int character) {
  switch (key) {
    case platform::kVkLeft: return Command(kButtonBack);
    case platform::kVkRight: return Command(kButtonNext);
    case platform::kVkReturn: return Command(kButtonClose);
    default: break;
  }
  // The key bound to help in the key table closes the dialog, so the same key both opens and
  // closes it.
  if (key == screens::PlainKeyOf(screens::KeyCommand::kHelp)) return Command(kButtonClose);
  tWindowedMode::KeyPress(key, character);
}

void tHelpMode::Shortcut(int command) {
  if (command == static_cast<int>(screens::KeyCommand::kShortcuts)) return Command(kButtonKeys);
  tWindowedMode::Shortcut(command);
}

void tHelpMode::Command(int n) {
  switch (n) {
    case kButtonBack:
      // Back and Next stop at the first and last pages rather than wrapping around.
      if (page_ > 0) ShowPage(page_ - 1);
      break;
    case kButtonNext:
      if (page_ + 1 < static_cast<int>(HelpPages().size())) ShowPage(page_ + 1);
      break;
    case kButtonKeys: screens::ShowModal(screens::ShortcutsMode()); break;
    case kButtonClose:
    case 0: screens::CloseMode(); break;
    default: break;
  }
}

void CreateHelpMode() { g_help.mode = std::make_unique<tHelpMode>(); }

tHelpMode& HelpMode() {
  // The dialog is created on first use if `CreateHelpMode` has not run.
  if (!g_help.mode) CreateHelpMode();
  return *g_help.mode;
}

bool HelpSeen() {
  if (g_help.seen == HelpState::Seen::kNotAsked)
    g_help.seen = platform::FileExists(kHelpSeenFile) ? HelpState::Seen::kYes : HelpState::Seen::kNo;
  return g_help.seen == HelpState::Seen::kYes;
}

void NoteHelpSeen() {
  if (HelpSeen()) return;
  g_help.seen = HelpState::Seen::kYes;  // for this run, even when the file cannot be kept
  constexpr char kContent[] = "seen\r\n";
  // `sizeof` counts the terminating null, so the written length excludes it.
  if (!platform::ReplaceFile(kHelpSeenFile, kContent, sizeof kContent - 1))
    core::WriteLog(std::string(kHelpSeenFile) + " cannot be written");
}

// The dialog is destroyed and the cache cleared, so the next `HelpSeen` reads the file again.
void ResetHelp() { g_help = HelpState{}; }

}  // namespace game
