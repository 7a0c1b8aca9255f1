// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mockup.h"

#include <algorithm>
#include <string>

#include "Theme.h"

namespace art {

namespace {

// A frame as the frame scripts build it: flow blocks, MODULATE by the
// mask, ADD the lit tile (offset v in 0..14 along the flow).
Image AnimationFrame(const MockupParts& p, int kind, int v) {
  const Image& flow = p.flow[size_t(kind - 1)];
  Image out(kCell, kCell);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      int sx = x, sy = y;
      if (kind <= 2)
        sx = (x + v) % 16;
      else if (kind <= 4)
        sy = (y + v) % 16;
      else
        sx = (x + v) % 16, sy = (y + v) % 16;
      const Rgb s = flow.At(std::clamp(sx, 0, flow.Width() - 1), std::clamp(sy, 0, flow.Height() - 1));
      const Rgb m = p.mask[size_t(kind - 1)].At(x, y), t = p.lit[size_t(kind - 1)].At(x, y);
      out.Ref(x, y) = {std::min(255.f, t.r + s.r * m.r / 128.f), std::min(255.f, t.g + s.g * m.g / 128.f),
                       std::min(255.f, t.b + s.b * m.b / 128.f)};
    }
  return out;
}

// The game's outline rectangle: one-pixel lines, right and bottom inclusive.
void Outline(Image& img, int x, int y, int w, int h, Rgb c) {
  for (int i = 0; i < w; ++i) img.Ref(x + i, y) = c, img.Ref(x + i, y + h - 1) = c;
  for (int j = 0; j < h; ++j) img.Ref(x, y + j) = c, img.Ref(x + w - 1, y + j) = c;
}

// Gold text with a red shadow, as the game prints its counters.
void Counter(Image& img, const Font& font, const std::string& text, int x, int y, bool right) {
  Mask m(kScreenW, kScreenH);
  const int left = right ? x - font.TextWidth(text) : x;
  font.Draw(m, text, left, y + font.Ascent());
  img.Paint(m.Shifted(1, 1), {255, 0, 0});
  img.Paint(m, kGold);
}

}  // namespace

Image ComposeMockup(const MockupParts& p, const Font& font) {
  Image img = p.background;
  // A plausible mid-game board: 0 = empty.
  const int board[8][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 3, 5, 0, 8, 0}, {0, 0, 2, 0, 0, 4, 0, 0},
                           {0, 6, 0, 7, 0, 0, 1, 0}, {0, 0, 0, 0, 3, 0, 0, 0}, {0, 8, 4, 0, 0, 2, 6, 0},
                           {0, 0, 0, 5, 0, 7, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (board[y][x]) img.Paste(p.tiles[size_t(board[y][x] - 1)], kBoardX + kCell * x, kBoardY + kCell * y);
  const int next[3] = {2, 5, 7};
  for (int i = 0; i < 3; ++i) {
    img.Paste(p.tiles[size_t(next[i] - 1)], kPreviewX3 + 58 * i, kPreviewY);
    Outline(img, kPreviewX3 - 2 + 58 * i, kPreviewY - 2, 49, 49, {180, 180, 180});
  }
  img.Paste(AnimationFrame(p, 7, 6), kBoardX + kCell * 3, kBoardY + kCell * 3);
  img.Paste(p.hoverButton, p.hoverX, p.hoverY);
  Counter(img, font, "Zorvex collected:", kCounterLeft, kCounterTop, false);
  Counter(img, font, "42", kCounterRight, kCounterTop + 20, true);
  Counter(img, font, "Scores:", kCounterLeft, kCounterBottom - 20, false);
  Counter(img, font, "1280", kCounterRight, kCounterBottom, true);
  return img;
}

}  // namespace art
