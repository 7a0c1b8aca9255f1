// Screen: the background picture of the main screen and its buttons.
//
// The background holds everything static: the night sky with its faint
// engraving, the brass-framed board (a recessed moat ring around a raised
// playing plate, every cell drawn empty), the "Next" preview panel, the
// dark panel behind the counters, the title and the hint plaque. Buttons
// are cut from that same background and painted on, so their pictures need
// no colour key and their soft glows meet the background exactly.
#pragma once

#include "ArtPlan.h"
#include "Glyphs.h"
#include "Raster.h"

namespace art {

// The faces the screen uses.
struct ScreenFonts {
  const Font& label;   // button captions
  const Font& small;   // link captions, panel labels
  const Font& hint;    // the hint line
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
