// SPDX-License-Identifier: GPL-3.0-or-later
// Screen: the background picture of the main screen and its buttons.
//
// The background holds everything static: the night sky with its faint
// engraving, the brass-framed board (a recessed moat ring around a raised
// playing plate, every cell drawn empty), the "Next" preview panel, the
// dark panel behind the counters, the title and the hint plaque. Buttons
// are cut from that same background and painted on, so their pictures need
// no colour key and their soft glows meet the background exactly.
#pragma once

#include <string>

#include "ArtPlan.h"
#include "Glyphs.h"
#include "Raster.h"
#include "Shapes.h"

namespace art {

// ---- Painting helpers shared by the screen and the dialogs ----------------

// A screen rectangle that a local field or mask covers.
struct Region {
  int x, y, w, h;
};
// Samples a screen-space shape over a region (local pixel (0, 0) = (r.x, r.y)).
[[nodiscard]] Field FieldIn(Region r, const Sdf& sdf);
// A brass shape (outer minus an optional hole) with bevelled edges.
void PaintBrass(Image& img, Region r, const Sdf& outer, const Sdf* hole, float bevel);
// A soft shadow of a shape, offset down-right.
void DropShadow(Image& img, Region r, const Sdf& shape, int dx, int dy, int blur, float strength);
// A recessed panel: a fill, an inner shadow and a thin brass rim.
void PaintRecess(Image& img, Region r, float radius, Rgb fill);
// Gold lettering centred on cx: dark outline, warm glow, gradient face, bright top edge.
void PaintGoldText(Image& img, const Font& font, const std::string& text, int cx, int baseline, int tracking,
                   float glow);
// Flat text with a one-pixel dark shadow, centred on cx.
void PaintLabel(Image& img, const Font& font, const std::string& text, int cx, int baseline, Rgb colour,
                int tracking = 0);

// The faces the screen uses.
struct ScreenFonts {
  const Font& label;  // button captions
  const Font& small;  // link captions, panel labels
  const Font& hint;   // the hint line
  const Font& titleSmall;
  const Font& titleLarge;
};

// The three pictures of one button.
struct ButtonPictures {
  Image idle, hover, pressed;
};

// The 800 x 600 background of the main screen (idle buttons included).
[[nodiscard]] Image MainBackground(const ArtPlan& plan, const ScreenFonts& fonts);
// Idle, hover and pressed pictures of button b over the background.
[[nodiscard]] ButtonPictures MakeButton(const Image& background, const ButtonArt& b, const ScreenFonts& fonts);

}  // namespace art
