// SPDX-License-Identifier: GPL-3.0-or-later
// The display: the fixed set of 800x600 surfaces every screen draws through,
// presenting a frame by flipping, the software mouse cursor drawn straight on
// the visible surface with a save-under, and restoring after a deactivation.
//
// Set-up runs once from start-up; the screens compose on `SceneSurface` and
// `BackBuffer` and call Present. The window procedure reports mouse moves.
// The display loads no picture itself: start-up hands it the cursor pictures.
#pragma once

#include <array>
#include <cstdint>

#include "display/Rgb.h"
#include "platform/Surface.h"

namespace display {

using platform::Rect;
using platform::Surface;

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
inline constexpr int kCursorSlots = 11;  // 0 hand, 1..9 pointers, 10 always empty
inline constexpr int kCursorCell = 48;   // only the top-left 48x48 of a cursor picture shows

struct Point {
  int32_t x = 0, y = 0;
};

// All of the display's state; one instance lives for the whole run.
struct DisplayState {
  Surface PrimarySurface;
  Surface BackBuffer;  // re-pointed to NewScreenSurface while a transition target is composed
  Surface SceneSurface;
  Surface OldScreenSurface;
  Surface NewScreenSurface;
  Surface BackgroundSurface;
  std::array<Surface, kCursorSlots> CursorImages;
  Surface CursorSurface;
  Surface CursorSaveUnder;
  std::array<Point, kCursorSlots> CursorHotspots;
  int32_t CursorIndex = 1;
  int32_t MouseX = 0, MouseY = 0;
  bool CursorShown = false;
  Rect CursorSourceRect;
  Rect CursorScreenRect;
  uint32_t DrawColor = 0xFFFFFF;
  bool Ready = false;  // display set-up has run (DisplayReady itself lives with the pump)
};

// The display's state: the display's own, and the tests'. The other folders
// use the named operations below.
[[nodiscard]] DisplayState& Dx();

// ---- Named operations ----------------------------------------------------------

// The surfaces a screen draws on: the scene (its picture without buttons),
// the back buffer (the next frame), the visible frame, and the incoming
// screen a transition ends on.
[[nodiscard]] Surface& SceneSurface();
[[nodiscard]] Surface& BackBuffer();
[[nodiscard]] Surface& PrimarySurface();
[[nodiscard]] Surface& NewScreenSurface();
// Keeps the visible frame as the outgoing screen of the next transition.
void KeepOutgoingScreen();
// What a dialog captured behind itself; empty when nothing is captured.
[[nodiscard]] const Surface& BackgroundSurface();
void SetBackgroundSurface(Surface captured);
[[nodiscard]] Point MousePosition();
// The software cursor is drawn from now on (start-up turns it on once).
void ShowCursor();
// The draw colour: the pen of OutlineRect and Line (stored as the pen's
// 24-bit value, red in the low byte), read by ClearSurface as a display pixel.
[[nodiscard]] uint32_t DrawColor();
void SetDrawColor(Rgb color);
// A display pixel for ClearSurface (a layer-script panel is cleared so).
void SetDrawPixel(uint16_t pixel);

// Frames go to another surface while this lives (a transition's incoming
// screen is composed so); the back buffer is put back at the end.
class ScopedBackBuffer {
 public:
  explicit ScopedBackBuffer(const Surface& target);
  ~ScopedBackBuffer();
  ScopedBackBuffer(const ScopedBackBuffer&) = delete;
  ScopedBackBuffer& operator=(const ScopedBackBuffer&) = delete;

 private:
  Surface saved_;
};

// A pen for one drawing; the previous one is put back at the end.
class ScopedDrawColor {
 public:
  explicit ScopedDrawColor(Rgb color);
  ~ScopedDrawColor();
  ScopedDrawColor(const ScopedDrawColor&) = delete;
  ScopedDrawColor& operator=(const ScopedDrawColor&) = delete;

 private:
  uint32_t saved_;
};

// The cursor pictures by cursor index: 0 the hand, 1..9 the pointers, 10
// empty; an empty slot is a shape that cannot be chosen.
using CursorPictures = std::array<Surface, kCursorSlots>;

// Display set-up: surfaces, pixel format, the cursor pictures (each keyed on
// black here) and hotspots. A failure shows the message box titled "Error"
// and ends the process.
void DisplaySetup(CursorPictures cursors = {});
// Same set-up on surfaces only, with no window (tests and tools).
void DisplaySetupHeadless(CursorPictures cursors = {});

// Flips the primary surface and draws the cursor on the newly visible frame.
void Present();
// The mouse moved to (x, y): the cursor follows on the visible surface.
void MouseMoved(int x, int y);
// Makes cursor picture index the current shape; an empty slot changes nothing.
void SetCursorShape(int index);
// Draws and erases the cursor on a surface (nothing unless CursorShown).
void DrawCursor(Surface& s);
void EraseCursor(Surface& s);
// Reads "mouse\mouse.inf" into the hotspots (missing: all (16, 16)). Each
// line is "index x y", three integers of at most nine digits separated by
// blanks; an index outside 0..10 is ignored. A damaged line is skipped with a
// log line (the first eight are named) and every good line still counts.
// Files above 1 MiB are not read (default hotspots, logged).
void LoadCursorHotspots();

// The mode framework's full redraw of the current mode; returns false when no
// mode with loaded pictures is current (the pump then redraws when idle).
void SetRedrawHook(bool (*redrawCurrentMode)());
// Sends the visible surface to the window if it changed since last time.
void ShowOnWindow();
// How many frames ShowOnWindow has sent (the main loop rests while it stays).
[[nodiscard]] uint64_t FramesShown();

// Brings the display back after a deactivation and redraws the current mode.
void Restore();

// New off-screen surfaces; empty on failure (not reported).
[[nodiscard]] Surface CreateSystemSurface(int width, int height);
[[nodiscard]] Surface CreateDriverSurface(int width, int height);

// Every pixel of s set to the low 16 bits of DrawColor.
void ClearSurface(Surface& s);
// 1-pixel outline and line in DrawColor taken as 24-bit RGB (red in the low byte).
void OutlineRect(Surface& s, int x, int y, int w, int h);
// The rectangle (x, y, w, h) filled with colour as a display pixel; like
// OutlineRect's, its right and bottom edges (x + w, y + h) stay out. Cut to s.
void FillRect(Surface& s, int x, int y, int w, int h, Rgb colour);
void Line(Surface& s, int x1, int y1, int x2, int y2);

// Releases everything in the documented order (the surface cache, which
// comes first, is its owner's to release).
void Shutdown();

// Back to the start state: a fresh state, no hooks.
void ResetDisplay();

}  // namespace display
