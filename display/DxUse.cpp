// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DxUse.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/PrMessages.h"
#include "core/ReadResult.h"
#include "core/Ulog.h"
#include "display/UColors.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace display {
namespace {

// All of the module's changing state sits in one value, so ResetDisplay can return everything to
// the start, including the hook and the frame counters, by assigning a fresh instance.
struct DxModule {
  DisplayState state;
  uint64_t shownChange = ~uint64_t{0};  // the primary's change count last sent to the window
  uint64_t framesShown = 0;
  // Null until SetRedrawHook is called; while it is null, Restore reports that nothing was
  // redrawn.
  bool (*redrawCurrentMode)() = nullptr;
};
DxModule g_dx;

// The size limit handed to ReadWholeFile (1 MiB); a larger file counts as a failed read and leaves
// the default hotspots.
constexpr size_t kMaxHotspotFileBytes = 1 << 20;
constexpr int kLoggedHotspotLines = 8;

// A display that cannot be set up ends the start: the reason on standard
// error and in a message box, Error.rep, and a non-zero exit.
[[noreturn]] void SetupFailed(const char* text) {
  std::fprintf(stderr, "Brimov Zorvex: %s\n", text);
  platform::CurrentHost().ShowMessageBox("Error", text);
  core::DxClose(text, 1);
}

// Never returns an empty surface, because SetupFailed does not return; callers can use the result
// without checking it.
Surface MustCreate(int w, int h, const char* failure) {
  Surface s = Surface::Create(w, h);
  if (!s) SetupFailed(failure);
  return s;
}

void CreateScreenSurfaces() {
  DisplayState& d = g_dx.state;
  // DrawColor is zeroed first so that ClearSurface fills the new primary with pixel 0.
  d.PrimarySurface = MustCreate(kScreenWidth, kScreenHeight, "CreateSurface() failed");
  d.DrawColor = 0;
  ClearSurface(d.PrimarySurface);
  Surface back = MustCreate(kScreenWidth, kScreenHeight, "GetAttachedSurface() failed");
  // BackBuffer is read from the primary only after the attach, because before it there is nothing
  // to hand out.
  d.PrimarySurface.AttachBackBuffer(back);
  d.BackBuffer = d.PrimarySurface.BackBuffer();
  d.SceneSurface = CreateSystemSurface(kScreenWidth, kScreenHeight);
  d.OldScreenSurface = CreateSystemSurface(kScreenWidth, kScreenHeight);
  d.NewScreenSurface = CreateSystemSurface(kScreenWidth, kScreenHeight);
  // This back end always runs 565.
  DetectPixelFormat(kFormat565);
}

// Slots are moved in as given. An empty slot stays empty, and SetCursorShape then refuses it; a
// non-empty picture gets colour key 0 so its black pixels are not drawn.
void TakeCursorPictures(CursorPictures cursors) {
  DisplayState& d = g_dx.state;
  for (size_t n = 0; n < cursors.size(); ++n) {
    d.CursorImages[n] = std::move(cursors[n]);
    if (d.CursorImages[n]) d.CursorImages[n].SetColorKey(0, 0);
  }
}

// Both surfaces are 64x64, larger than the 48x48 cell that DrawCursor copies. The cursor surface
// is keyed on 0 so the cleared area around a shape stays out of the blit; the save-under is copied
// back as it is and needs no key.
void CreateCursorSurfaces() {
  DisplayState& d = g_dx.state;
  d.CursorSurface = CreateDriverSurface(64, 64);
  d.CursorSurface.SetColorKey(0, 0);
  d.CursorSaveUnder = CreateDriverSurface(64, 64);
}

// One line of mouse\mouse.inf: exactly three integers (at most nine digits
// each, optional sign) separated by blanks. False for anything else.
bool ParseHotspotLine(std::string_view line, long (&v)[3]) {
  // Example: " 3 -10 +12" gives {3, -10, 12}. "3 10" fails for lack of a third value, "3 10 12 4"
  // fails on the trailing text, and "3 1234567890 0" fails because the scan stops at the tenth
  // digit, which is not a blank.
  size_t pos = 0;
  auto blank = [&](size_t at) { return at < line.size() && (line[at] == ' ' || line[at] == '\t'); };
  for (long& value : v) {
    while (blank(pos)) ++pos;
    const size_t start = pos;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) ++pos;
    const size_t digits = pos;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos])) && pos - digits < 9) ++pos;
    // Fails when no digit follows the optional sign, or when the number runs straight into another
    // character, as in "12a".
    if (pos == digits || (pos < line.size() && !blank(pos))) return false;
    // There are at most nine digits, so the value always fits a long.
    value = std::strtol(std::string(line.substr(start, pos - start)).c_str(), nullptr, 10);
  }
  while (blank(pos)) ++pos;
  return pos == line.size();
}

}  // namespace

DisplayState& Dx() { return g_dx.state; }

Surface& SceneSurface() { return g_dx.state.SceneSurface; }
Surface& BackBuffer() { return g_dx.state.BackBuffer; }
Surface& PrimarySurface() { return g_dx.state.PrimarySurface; }
Surface& NewScreenSurface() { return g_dx.state.NewScreenSurface; }

void KeepOutgoingScreen() {
  DisplayState& d = g_dx.state;
  d.OldScreenSurface.BltFast(0, 0, d.PrimarySurface, nullptr, platform::UseKey::No);
}

const Surface& BackgroundSurface() { return g_dx.state.BackgroundSurface; }
void SetBackgroundSurface(Surface captured) { g_dx.state.BackgroundSurface = std::move(captured); }
Point MousePosition() { return {g_dx.state.MouseX, g_dx.state.MouseY}; }
void ShowCursor() { g_dx.state.CursorShown = true; }
uint32_t DrawColor() { return g_dx.state.DrawColor; }
void SetDrawColor(Rgb color) { g_dx.state.DrawColor = color.Pen(); }
void SetDrawPixel(uint16_t pixel) { g_dx.state.DrawColor = pixel; }

// The previous back buffer is held here; the destructor moves it back, so nested scopes unwind in
// reverse order.
ScopedBackBuffer::ScopedBackBuffer(const Surface& target) : saved_(g_dx.state.BackBuffer) {
  g_dx.state.BackBuffer = target;
}
ScopedBackBuffer::~ScopedBackBuffer() { g_dx.state.BackBuffer = std::move(saved_); }

ScopedDrawColor::ScopedDrawColor(Rgb color) : saved_(g_dx.state.DrawColor) { g_dx.state.DrawColor = color.Pen(); }
ScopedDrawColor::~ScopedDrawColor() { g_dx.state.DrawColor = saved_; }

void SetRedrawHook(bool (*redrawCurrentMode)()) { g_dx.redrawCurrentMode = redrawCurrentMode; }

constexpr const char* kHotspotFile = "mouse\\mouse.inf";

void LoadCursorHotspots() {
  DisplayState& d = g_dx.state;
  // Defaults come first, so a missing or unreadable file, or a skipped line, leaves (16, 16) in
  // every slot that no good line names.
  d.CursorHotspots.fill(Point{16, 16});
  auto text = platform::ReadWholeFile(kHotspotFile, kMaxHotspotFileBytes);
  // Only a file that exists but yields no text earns a log line; a missing file silently keeps the
  // defaults.
  if (!text) {
    if (platform::FileExists(kHotspotFile))
      core::WriteLog(core::ReadError::InFile(kHotspotFile, "cannot be read, default hotspots").Describe());
    return;
  }
  // A DOS end-of-file mark ends the text.
  std::string_view all(reinterpret_cast<const char*>(text->data()), text->size());
  // With no 0x1A byte, find returns npos and the whole text is kept.
  all = all.substr(0, all.find('\x1A'));
  int lineNumber = 0, damaged = 0;
  while (!all.empty()) {
    const size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    // A last line with no newline empties the rest, so the loop ends after this pass.
    all = end == std::string_view::npos ? std::string_view{} : all.substr(end + 1);
    // Counted before the blank-line check, so the line numbers in the log match the file's own
    // lines.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;  // blank lines say nothing
    long v[3];
    if (!ParseHotspotLine(line, v)) {
      // Every good line still counts; the log names the first few bad ones.
      if (++damaged <= kLoggedHotspotLines)
        core::WriteLog(
            core::ReadError::AtLine(kHotspotFile, static_cast<uint64_t>(lineNumber), "not 'index x y', skipped")
                .Describe());
      continue;
    }
    // An index outside the slots is dropped silently, and a slot named twice takes its later line.
    // Example: "3 10 12" sets slot 3's hotspot to (10, 12).
    if (v[0] >= 0 && v[0] < kCursorSlots)
      d.CursorHotspots[static_cast<size_t>(v[0])] = {static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2])};
  }
  // The first eight damaged lines were each named, so the total gets its own line only past eight.
  if (damaged > kLoggedHotspotLines)
    core::WriteLog(core::ReadError::InFile(kHotspotFile, std::to_string(damaged) + " damaged lines in all").Describe());
}

// The order matters: screen surfaces and the pixel format first, then the cursor pictures and
// hotspots, then the cursor surfaces. Ready is set last, because any failure ends the process
// inside these calls.
void DisplaySetup(CursorPictures cursors) {
  platform::Host& host = platform::CurrentHost();
  host.HideSystemCursor();
  CreateScreenSurfaces();
  TakeCursorPictures(std::move(cursors));
  LoadCursorHotspots();
  CreateCursorSurfaces();
  g_dx.state.Ready = true;
}

void DisplaySetupHeadless(CursorPictures cursors) { DisplaySetup(std::move(cursors)); }

uint64_t FramesShown() { return g_dx.framesShown; }

// shownChange starts as all ones, so the first call with a primary sends a frame unless the change
// count is exactly that value. framesShown counts only frames actually handed to the host.
void ShowOnWindow() {
  const Surface& p = g_dx.state.PrimarySurface;
  if (!p || p.ChangeCount() == g_dx.shownChange) return;
  g_dx.shownChange = p.ChangeCount();
  ++g_dx.framesShown;
  platform::CurrentHost().PresentFrame(p.Row(0), p.Pitch(), p.Width(), p.Height());
}

void Present() {
  DisplayState& d = g_dx.state;
  // Software surfaces are never lost or busy, so one flip always takes.
  d.PrimarySurface.Flip();
  // The cursor is drawn on the newly visible frame and the pixels under it are saved, so a later
  // EraseCursor restores exactly this frame.
  DrawCursor(d.PrimarySurface);
}

void DrawCursor(Surface& s) {
  DisplayState& d = g_dx.state;
  if (!d.CursorShown) return;
  // The hotspot is the point of the picture that sits on the mouse position, so the cell starts
  // hotspot.x pixels left of the mouse and hotspot.y pixels above it.
  const Point hot = d.CursorHotspots[static_cast<size_t>(d.CursorIndex)];
  Rect src{0, 0, kCursorCell, kCursorCell};
  Rect scr{d.MouseX - hot.x, d.MouseY - hot.y, d.MouseX - hot.x + kCursorCell, d.MouseY - hot.y + kCursorCell};
  // Each cut moves the matching source edge by the same amount, so both rectangles stay equal in
  // size. Example: mouse (5, 5) and hotspot (16, 16) give the screen rectangle (-11, -11)-(37,
  // 37), cut to (0, 0)-(37, 37) with source (11, 11)-(48, 48).
  if (scr.top < 0) {
    src.top += -scr.top;
    scr.top = 0;
  }
  if (scr.left < 0) {
    src.left += -scr.left;
    scr.left = 0;
  }
  if (scr.bottom > kScreenHeight) {
    src.bottom -= scr.bottom - kScreenHeight;
    scr.bottom = kScreenHeight;
  }
  if (scr.right > kScreenWidth) {
    src.right -= scr.right - kScreenWidth;
    scr.right = kScreenWidth;
  }
  // Stored even when nothing is drawn, so EraseCursor restores exactly this area, or skips it when
  // it is empty.
  d.CursorSourceRect = src;
  d.CursorScreenRect = scr;
  if (src.Width() <= 0 || src.Height() <= 0) return;
  // Screen pixels are saved at the source position inside the save-under, the same place
  // EraseCursor reads them from.
  d.CursorSaveUnder.Blt(src, s, scr, platform::UseKey::No);
  s.Blt(scr, d.CursorSurface, src, platform::UseKey::Yes);
}

void EraseCursor(Surface& s) {
  DisplayState& d = g_dx.state;
  if (!d.CursorShown) return;
  const Rect& src = d.CursorSourceRect;
  if (src.Width() <= 0 || src.Height() <= 0) return;
  // Uses the stored rectangles, not the current mouse position, so it undoes the last draw even
  // after MouseX and MouseY have changed.
  s.Blt(d.CursorScreenRect, d.CursorSaveUnder, src, platform::UseKey::No);
}

void MouseMoved(int x, int y) {
  DisplayState& d = g_dx.state;
  // Before the pump marks the display ready, or while there is no primary, only the position is
  // recorded; the next DrawCursor uses it.
  if (core::Pump().DisplayReady && d.PrimarySurface) {
    // Erasing must come before the position update, because EraseCursor restores the rectangles of
    // the previous draw.
    EraseCursor(d.PrimarySurface);
    d.MouseX = x;
    d.MouseY = y;
    DrawCursor(d.PrimarySurface);
  } else {
    d.MouseX = x;
    d.MouseY = y;
  }
}

void SetCursorShape(int index) {
  DisplayState& d = g_dx.state;
  // An index out of range or an empty slot leaves the current shape and the screen as they are.
  if (index < 0 || index >= kCursorSlots || !d.CursorImages[static_cast<size_t>(index)]) return;
  EraseCursor(d.PrimarySurface);
  // Clearing to pixel 0, the cursor surface's key, wipes the previous shape. The new picture is
  // then copied in with its key, so its black pixels also stay transparent.
  d.DrawColor = 0;
  ClearSurface(d.CursorSurface);
  d.CursorSurface.BltFast(0, 0, d.CursorImages[static_cast<size_t>(index)], nullptr, platform::UseKey::Yes);
  d.CursorIndex = index;
  DrawCursor(d.PrimarySurface);
}

void Restore() {
  const core::PumpState& pump = core::Pump();
  // Surfaces of this back end are never lost: restoring means redrawing.
  bool redrawn = false;
  // The hook runs only when it is set and the pump allows dispatch or the deactivation came early;
  // otherwise DisplayRestored gets false.
  if ((pump.DispatchEnabled || pump.DeactivatedEarly) && g_dx.redrawCurrentMode) redrawn = g_dx.redrawCurrentMode();
  core::DisplayRestored(redrawn);
}

Surface CreateSystemSurface(int width, int height) { return Surface::Create(width, height); }
Surface CreateDriverSurface(int width, int height) { return Surface::Create(width, height); }

// The low 16 bits of DrawColor are used as a display pixel as they stand, with no gamma or layout
// conversion.
void ClearSurface(Surface& s) { s.Fill(static_cast<uint16_t>(g_dx.state.DrawColor & 0xFFFF)); }

void OutlineRect(Surface& s, int x, int y, int w, int h) {
  // The pen is masked to its 24 bits and passed along with the current layout.
  s.OutlineRect(x, y, w, h, g_dx.state.DrawColor & 0xFFFFFF, Layout());
}

void FillRect(Surface& s, int x, int y, int w, int h, Rgb colour) {
  // Example: x = -10 and w = 30 on an 800-wide surface fill columns 0 to 19. A rectangle entirely
  // off the surface returns before any lock is taken.
  if (!s || w <= 0 || h <= 0) return;
  const int left = std::max(x, 0), right = std::min(x + w, s.Width());
  const int top = std::max(y, 0), bottom = std::min(y + h, s.Height());
  if (left >= right || top >= bottom) return;
  const uint16_t pixel = RgbToPixel(colour);
  // The lock is held for the whole row loop and released when it goes out of scope.
  const platform::SurfaceLock lock(s);
  for (int row = top; row < bottom; ++row) std::fill(s.Row(row) + left, s.Row(row) + right, pixel);
}

void Line(Surface& s, int x1, int y1, int x2, int y2) {
  s.Line(x1, y1, x2, y2, g_dx.state.DrawColor & 0xFFFFFF, Layout());
}

void Shutdown() {
  DisplayState& d = g_dx.state;
  for (Surface& c : d.CursorImages) c.Reset();
  d.NewScreenSurface.Reset();
  d.OldScreenSurface.Reset();
  d.CursorSaveUnder.Reset();
  d.CursorSurface.Reset();
  d.SceneSurface.Reset();
  d.BackBuffer.Reset();
  d.BackgroundSurface.Reset();
  // The primary goes last, after the back buffer taken from it. Ready turns false, but the mouse
  // position, the hotspots and the shown flag remain until ResetDisplay.
  d.PrimarySurface.Reset();
  d.Ready = false;
}

void ResetDisplay() { g_dx = DxModule{}; }

}  // namespace display
