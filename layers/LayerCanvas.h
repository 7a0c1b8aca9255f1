// SPDX-License-Identifier: GPL-3.0-or-later
// LayerCanvas: the state of one layer-script run (TLayer) and the commands
// that create or resize its images: SRC (a picture, or BACKGROUND), WIDTH,
// HEIGHT and FILL, and the end of a run that turns the canvas into a surface.
//
// A run owns three images: the canvas (32-bit, fixed in size once its width
// and height are not 0), the source layer (32-bit, replaced by SRC and PRINT,
// resized by WIDTH and HEIGHT) and the alpha mask (8-bit, one opacity per
// canvas pixel). The mask always has the canvas's size: when the canvas gets
// its size late, the mask grows with it (new area opaque).
//
// Limits: every width and height is 0 .. kMaxPictureSide; a larger or
// negative WIDTH or HEIGHT fails its line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/DxImages.h"

namespace layers {

using display::WorkingBitmap;
using display::WorkingBitmapRef;

// One opacity byte (255 = opaque) per canvas pixel.
class AlphaMaskImage {
 public:
  // A mask of width x height, every byte fill; its bytes count against the
  // picture memory budget (display::TakePictureMemory).
  AlphaMaskImage(int width, int height, uint8_t fill);
  ~AlphaMaskImage();
  // Copies count against the budget as well.
  AlphaMaskImage(const AlphaMaskImage& other);
  AlphaMaskImage& operator=(const AlphaMaskImage& other);
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] uint8_t* Row(int y) { return bytes_.data() + static_cast<size_t>(y) * width_; }
  [[nodiscard]] const uint8_t* Row(int y) const { return bytes_.data() + static_cast<size_t>(y) * width_; }
  // New size; existing bytes stay at the top left, new area is opaque.
  void Resize(int width, int height);
  // Every byte set to value.
  void Fill(uint8_t value);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> bytes_;
};

// Placement, sampling, blend and transparency values.
enum Placement : uint8_t { kClip = 0, kScale = 1, kTile = 2 };
enum Sampling : uint8_t { kNearest = 0, kLinear = 1 };
enum BlendMode : uint8_t { kSrcCopy = 0, kAdd = 1, kSub = 2, kModulate = 3 };
enum Transparency : uint8_t { kTranspNone = 0, kTranspBlack = 1, kTranspAlpha = 2 };

inline constexpr int32_t kParamUnset = -999999;

// The interpreter state of one script run. The first block lives for the
// run; everything from X1 on returns to its default at every line.
struct TLayer {
  int32_t CanvasWidth = 0, CanvasHeight = 0;
  int32_t LayerWidth = 0, LayerHeight = 0;
  WorkingBitmapRef Canvas;
  std::unique_ptr<AlphaMaskImage> AlphaMask;
  WorkingBitmapRef SourceLayer;

  int32_t X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  int32_t SX1 = 0, SY1 = 0, SX2 = -1, SY2 = -1;
  int32_t REPX = 1, REPY = 1, SCALEX = 1, SCALEY = 1;
  uint8_t Placement = kScale;
  uint8_t Sampling = kNearest;
  uint8_t BlendMode = kSrcCopy;
  uint8_t Transparency = kTranspNone;
  bool Blitted = false;
  bool ToAlpha = false;
  std::string Text;
  uint32_t TextColor1 = 0xFFFFFF, TextColor2 = 0x101010, TextColor3 = 0;
  int32_t Font = 1;
  uint8_t Align = 0;
  int32_t Spacing = 1;
  bool Kerning = false;
  std::array<int32_t, 8> Params{kParamUnset, kParamUnset, kParamUnset, kParamUnset,
                                kParamUnset, kParamUnset, kParamUnset, kParamUnset};

  // Sets every per-line field (X1 on) to its default.
  void ResetLineFields();
};

// One script run: its TLayer and the flags that live beside it.
struct ScriptRun {
  TLayer layer;
  bool NoBackground = false;  // SRC=BACKGROUND found no background
  int EmbossKind = 0;         // carried from one RUNEMBOSS to the next
  std::string name;           // the picture being produced, for messages
  int lineNumber = 0;         // 1-based line of the script now running; 0 outside a script
};

// Creates the canvas of width x height if there is none yet.
void EnsureCanvas(TLayer& t, int width, int height);
// Creates an opaque alpha mask of the canvas's size if there is none yet.
AlphaMaskImage& EnsureAlphaMask(TLayer& t);

// SRC=BACKGROUND: a new source layer from the display's BackgroundSurface.
void CmdSrcBackground(ScriptRun& run);
// SRC=name or SRC=name(parameters): a new source layer from a cached picture.
void CmdSrc(ScriptRun& run, const std::string& value);
// WIDTH=n and HEIGHT=n: layer size, and the canvas size while it is 0.
void CmdWidth(ScriptRun& run, const std::string& value);
void CmdHeight(ScriptRun& run, const std::string& value);
// FILL=colour: fills the source rectangle within the declared layer size.
void CmdFill(ScriptRun& run, const std::string& value);

// The end of a run: the canvas as a new surface (empty when NoBackground),
// or the conversion failure.
[[nodiscard]] display::Surface FinishScript(ScriptRun& run);

}  // namespace layers
