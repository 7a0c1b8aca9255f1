// SPDX-License-Identifier: GPL-3.0-or-later
// ArtPlan: what the art of the main screen says, read from the asset
// sources.
//
// Two files feed it: the art description (tile enamel colours, button
// captions, the hint line) and the screen's buttons.inf, whose rectangles
// the button pictures must fill exactly. Both are our own sources, but a
// mistake in them gets a message naming the file and the line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Raster.h"

namespace art {

// One button of buttons.inf with its caption.
struct ButtonArt {
  int x = 0, y = 0, w = 0, h = 0;
  std::string caption;
};

// Everything the generator needs to know about the main screen.
struct ArtPlan {
  std::array<Rgb, 8> enamel{};     // tile colours by kind 1..8
  std::vector<ButtonArt> buttons;  // buttons 1..N in buttons.inf order
  std::string hint;                // the line under the board
  std::string plaqueHint;          // the line the plaque is sized for: the English one, in every language
};

// The rectangles of a buttons.inf (captions empty); throws std::runtime_error
// with "file:line: problem" on a bad line.
[[nodiscard]] std::vector<ButtonArt> ReadButtonRects(const std::string& path);

// Reads the art description and the buttons file; throws
// std::runtime_error with "file:line: problem" on a bad line.
[[nodiscard]] ArtPlan ReadArtPlan(const std::string& artPath, const std::string& buttonsPath);

}  // namespace art
