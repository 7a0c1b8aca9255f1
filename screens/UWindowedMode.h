// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog frames: the base of the message box, options, hiscores and name entry.
//
// A tWindowedMode does not fill the screen with a picture of its own. When it
// opens over another mode it photographs the screen (without the cursor),
// darkens a drop shadow into the photograph, draws its dialog picture into it
// at its place and uses the result, FrameSurface, as its scene. When a dialog
// opened over it closes, it keeps that frame: the photograph is taken only
// when the dialog itself opens.
//
// The dialog's size and kind come from "modes\<Name>\size.inf": width and
// height, then optionally a number: none at all = an opaque picture with a
// drop shadow; 0 (or only blanks and line ends after the height) = black
// pixels of the picture show the photograph, with a drop shadow; any other
// number = the picture is rebuilt over the screen area behind it at every
// opening (its layer scripts see that area as BACKGROUND), without a shadow.
// The dialog sits centred, 30 pixels above the middle: a 400 x 300 dialog at
// (200, 120).
//
// Limits: size.inf is read up to kMaxSizeFileBytes; width 1 .. 800 and height
// 1 .. 600, anything else is a failure of loading (SizeFileError).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screens/UModes.h"

namespace screens {

inline constexpr size_t kMaxSizeFileBytes = 4096;
// How much the drop shadow darkens (DarkenPixel amount).
inline constexpr int kShadowDarkening = 56;

// What a size.inf says.
struct DialogSize {
  int32_t Width = 0, Height = 0;
  bool CaptureBackground = false;  // rebuilt over the screen behind it, no shadow
  bool TransparentImage = false;   // black pixels of the picture are see-through
};

// A size.inf that is missing, unreadable or out of range: the dialog cannot
// load and the program ends, so it is thrown (what() names the file).
struct SizeFileError : core::ReadFailure {
  using core::ReadFailure::ReadFailure;
};

// Parses a size.inf text; throws SizeFileError naming the file.
[[nodiscard]] DialogSize ReadSizeFile(std::string_view text, std::string_view fileName);

// The dialog's corner on the screen: ((800 - w) / 2, (600 - h) / 2 - 30), never negative.
struct DialogCorner {
  int32_t x = 0, y = 0;
};
[[nodiscard]] DialogCorner DialogPosition(int32_t width, int32_t height);

// Darkens the drop shadow of the area (x, y, w, h) into an 800 x 600 frame:
// columns x + w .. x + w + 7 of rows y + 5 .. y + h + 5, and columns
// x + 7 .. x + w - 1 of rows y + h .. y + h + 5; pixels off the surface are skipped.
void DarkenDropShadow(Surface& frame, int x, int y, int w, int h);

// One text a dialog writes on its scene with the smooth fonts.
enum class TextAlign { Left, Centre, Right };
struct DialogText {
  int font = 2;         // smooth font 1 .. 3
  int x = 0, y = 0;     // screen position; x is the left end, centre or right end
  std::string text;     // code page 1251
  uint32_t colour = 0;  // 0xRRGGBB
  uint32_t shadow = 0;  // 0xRRGGBB
  TextAlign align = TextAlign::Left;
  // Screen rectangle the text is cut to (left, top inclusive; right, bottom
  // exclusive); none when right <= left.
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  bool operator==(const DialogText&) const = default;
};
// Writes the texts onto SceneSurface, each inside its clip rectangle if it has one.
void DrawDialogTexts(const std::vector<DialogText>& texts);

// A dialog frame.
class tWindowedMode : public tmode {
 public:
  tWindowedMode();

  // Photographs the screen and builds the frame when opened over the mode below.
  void Activate() override;
  // FrameSurface whole into SceneSurface.
  void ComposeScene() override;
  // size.inf and the frame surface the first time, then the pictures and buttons.
  void Load() override;
  // The pictures in the new language; an open dialog's frame shows the new one at once.
  void ReloadWordedPictures() override;
  // A gamepad's B is Escape in every dialog (and nothing on the main screen).
  void Shortcut(int command) override;
  // The pointer's move ends a choice made with the keys.
  void MouseMove(int x, int y) override;
  // For dialogs whose arrow keys have no work of their own: the arrows (a
  // pad's D-pad) choose a button, lit as under the pointer, and Enter (a
  // pad's A) presses the chosen one. True when the key was used so.
  bool ChooseButtonByKey(int key);
  int KeyChosenButton = 0;  // 0: none

  Surface FrameSurface;  // 800 x 600: photograph, shadow and dialog picture
  bool DropShadow = false;
  bool CaptureBackground = false;
  bool TransparentImage = false;

 private:
  // The photograph, shadow and dialog picture of one opening.
  void BuildFrame();

  bool sizeRead_ = false;  // the first-time part of Load has run
};

}  // namespace screens
