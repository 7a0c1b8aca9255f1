// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LayerCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/PrMessages.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "layers/LayerScript.h"
#include "layers/LayerVars.h"
#include "layers/PictureCache.h"

namespace layers {
namespace {

// This line is logged before the program closes on a failed conversion.
constexpr const char* kUnhandled = "Unhandled exception, program aborted! See error.rep file. ";

// Keeps the mask the canvas's size when the canvas gets its size late.
void SyncMask(TLayer& t) {
  // A mask is resized only when it exists. Resize keeps the overlapping part and fills the rest
  // with 255.
  if (t.AlphaMask && (t.AlphaMask->Width() != t.CanvasWidth || t.AlphaMask->Height() != t.CanvasHeight))
    t.AlphaMask->Resize(t.CanvasWidth, t.CanvasHeight);
}

// Outside 0 .. kMaxPictureSide the script line fails with a ScriptError.
int32_t ParseSide(const std::string& value) {
  const int32_t n = ParseNumber(value);
  if (n < 0 || n > display::kMaxPictureSide) throw ScriptError("size " + value + " out of range");
  return n;
}

// Restores the variables a parameter part changed, also when the load fails.
struct VarsGuard {
  // The destructor restores the variables even when LoadPictureAsBitmap throws.
  bool active = false;
  LayerVarTable saved;
  ~VarsGuard() {
    if (active) RestoreLayerVars(saved);
  }
};

// The log line is written first; DxClose then gets the detail and must not return.
[[noreturn]] void ConversionFailed(const std::string& detail) {
  core::WriteLog(kUnhandled);
  core::DxClose("Error during surface preparing (conversion).\n\r" + detail + "\n\rSurface is not created!");
}

}  // namespace

AlphaMaskImage::AlphaMaskImage(int width, int height, uint8_t fill) : width_(width), height_(height) {
  // The memory is accounted before the bytes are allocated. The destructor gives back
  // bytes_.size().
  display::TakePictureMemory(static_cast<size_t>(width) * height, "alpha mask");
  bytes_.assign(static_cast<size_t>(width) * height, fill);
}

AlphaMaskImage::~AlphaMaskImage() { display::GivePictureMemory(bytes_.size()); }

AlphaMaskImage::AlphaMaskImage(const AlphaMaskImage& other) : width_(other.width_), height_(other.height_) {
  display::TakePictureMemory(other.bytes_.size(), "alpha mask");
  bytes_ = other.bytes_;
}

AlphaMaskImage& AlphaMaskImage::operator=(const AlphaMaskImage& other) {
  if (this == &other) return *this;
  // Only the difference between the two sizes is taken or given back.
  if (other.bytes_.size() > bytes_.size())
    display::TakePictureMemory(other.bytes_.size() - bytes_.size(), "alpha mask");
  else
    display::GivePictureMemory(bytes_.size() - other.bytes_.size());
  bytes_ = other.bytes_;
  width_ = other.width_;
  height_ = other.height_;
  return *this;
}

void AlphaMaskImage::Resize(int width, int height) {
  const size_t wanted = static_cast<size_t>(width) * height;
  // Only the difference is accounted. The overlap is copied row by row and new bytes are 255: from
  // 4 x 2 to 2 x 3, rows 0 and 1 keep their first two bytes and row 2 is all 255.
  if (wanted > bytes_.size())
    display::TakePictureMemory(wanted - bytes_.size(), "alpha mask");
  else
    display::GivePictureMemory(bytes_.size() - wanted);
  std::vector<uint8_t> next(wanted, 255);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH && keepW > 0; ++y)
    std::memcpy(next.data() + static_cast<size_t>(y) * width, Row(y), static_cast<size_t>(keepW));
  bytes_ = std::move(next);
  width_ = width;
  height_ = height;
}

void AlphaMaskImage::Fill(uint8_t value) { std::fill(bytes_.begin(), bytes_.end(), value); }

void TLayer::ResetLineFields() {
  // Only the per-line settings are reset from a default TLayer. The canvas, source layer, mask and
  // sizes stay for the next line.
  const TLayer defaults;
  X1 = defaults.X1;
  Y1 = defaults.Y1;
  X2 = defaults.X2;
  Y2 = defaults.Y2;
  SX1 = defaults.SX1;
  SY1 = defaults.SY1;
  SX2 = defaults.SX2;
  SY2 = defaults.SY2;
  REPX = defaults.REPX;
  REPY = defaults.REPY;
  SCALEX = defaults.SCALEX;
  SCALEY = defaults.SCALEY;
  Placement = defaults.Placement;
  Sampling = defaults.Sampling;
  BlendMode = defaults.BlendMode;
  Transparency = defaults.Transparency;
  Blitted = false;
  ToAlpha = false;
  Text.clear();
  TextColor1 = defaults.TextColor1;
  TextColor2 = defaults.TextColor2;
  TextColor3 = defaults.TextColor3;
  Font = defaults.Font;
  Align = defaults.Align;
  Spacing = defaults.Spacing;
  Kerning = false;
  Params = defaults.Params;
}

void EnsureCanvas(TLayer& t, int width, int height) {
  // The first call fixes the canvas size; later calls leave it untouched.
  if (t.Canvas) return;
  t.Canvas = std::make_unique<WorkingBitmap>(width, height);
  t.CanvasWidth = width;
  t.CanvasHeight = height;
  SyncMask(t);
}

AlphaMaskImage& EnsureAlphaMask(TLayer& t) {
  // A new mask is fully opaque (255) and has the canvas's size.
  if (!t.AlphaMask) t.AlphaMask = std::make_unique<AlphaMaskImage>(t.CanvasWidth, t.CanvasHeight, 255);
  return *t.AlphaMask;
}

void CmdSrcBackground(ScriptRun& run) {
  TLayer& t = run.layer;
  const display::Surface bg = display::BackgroundSurface();
  // Without a background, FinishScript leaves the canvas as it is and returns an empty surface.
  if (!bg) {
    run.NoBackground = true;
    return;
  }
  const int w = bg.Width(), h = bg.Height();
  EnsureCanvas(t, w, h);
  // Negative source corners default to the background's edges.
  if (t.SX1 < 0) t.SX1 = 0;
  if (t.SY1 < 0) t.SY1 = 0;
  if (t.SX2 < 0) t.SX2 = w - 1;
  if (t.SY2 < 0) t.SY2 = h - 1;
  t.LayerWidth = w;
  t.LayerHeight = h;
  display::ReleaseWorkingBitmap(t.SourceLayer);
  t.SourceLayer = std::make_unique<WorkingBitmap>(w, h);
  WorkingBitmap whole(w, h);
  platform::SurfaceToBitmap32(bg, whole.Pixels(), display::Layout());
  const int x1 = t.SX1, x2 = std::min(t.SX2, w - 1), y1 = t.SY1, y2 = std::min(t.SY2, h - 1);
  // Only the rows and columns of the source rectangle are copied from the whole background.
  for (int y = y1; y <= y2 && x1 <= x2; ++y)
    std::memcpy(t.SourceLayer->Row(y) + x1, whole.Row(y) + x1, static_cast<size_t>(x2 - x1 + 1) * 4);
}

void CmdSrc(ScriptRun& run, const std::string& value) {
  TLayer& t = run.layer;
  display::ReleaseWorkingBitmap(t.SourceLayer);
  VarsGuard guard;
  // A '(' in the value marks a parameter part. Its variables hold only while the picture loads,
  // and the guard restores them when the function ends.
  if (value.find('(') != std::string::npos) {
    guard.saved = LayerVars();
    guard.active = true;
    for (const auto& [n, text] : ParseSrcParams(value)) SetLayerVar(n, text);
  }
  t.SourceLayer = LoadPictureAsBitmap(value);
  const int w = t.SourceLayer->Width(), h = t.SourceLayer->Height();
  // Negative corners default to the loaded picture's edges. The canvas takes the picture's size
  // only if no canvas exists yet.
  if (t.SX1 < 0) t.SX1 = 0;
  if (t.SY1 < 0) t.SY1 = 0;
  if (t.SX2 < 0) t.SX2 = w - 1;
  if (t.SY2 < 0) t.SY2 = h - 1;
  EnsureCanvas(t, w, h);
}

void CmdWidth(ScriptRun& run, const std::string& value) {
  TLayer& t = run.layer;
  const int32_t n = ParseSide(value);
  // A missing canvas is created as 0 x 0. Its width is set only while it is still 0, but the
  // source layer is resized on every WIDTH.
  EnsureCanvas(t, 0, 0);
  t.LayerWidth = n;
  if (t.CanvasWidth == 0) {
    t.CanvasWidth = n;
    t.Canvas->Resize(n, t.CanvasHeight);
    SyncMask(t);
  }
  if (!t.SourceLayer) t.SourceLayer = std::make_unique<WorkingBitmap>(0, 0);
  t.SourceLayer->Resize(n, t.SourceLayer->Height());
}

void CmdHeight(ScriptRun& run, const std::string& value) {
  TLayer& t = run.layer;
  const int32_t n = ParseSide(value);
  // HEIGHT follows the same rules as WIDTH, for the other side.
  EnsureCanvas(t, 0, 0);
  t.LayerHeight = n;
  if (t.CanvasHeight == 0) {
    t.CanvasHeight = n;
    t.Canvas->Resize(t.CanvasWidth, n);
    SyncMask(t);
  }
  if (!t.SourceLayer) t.SourceLayer = std::make_unique<WorkingBitmap>(0, 0);
  t.SourceLayer->Resize(t.SourceLayer->Width(), n);
}

void CmdFill(ScriptRun& run, const std::string& value) {
  TLayer& t = run.layer;
  const uint32_t c = ParseColor(value);
  const display::GammaCurve& g = display::GammaTable();
  // Each channel of the colour passes through the gamma table, and the fourth byte ends as 0.
  const uint32_t fill = (uint32_t{g[(c >> 16) & 0xFF]} << 16) | (uint32_t{g[(c >> 8) & 0xFF]} << 8) | g[c & 0xFF];
  EnsureCanvas(t, t.CanvasWidth, t.CanvasHeight);
  // Corners of -1 default to the layer's size. The fill is clipped to both LayerWidth/LayerHeight
  // and the source's actual size.
  if (t.SX2 == -1) t.SX2 = t.LayerWidth - 1;
  if (t.SY2 == -1) t.SY2 = t.LayerHeight - 1;
  if (!t.SourceLayer) return;
  const int x1 = std::max(t.SX1, 0), y1 = std::max(t.SY1, 0);
  const int x2 = std::min({t.SX2, t.LayerWidth - 1, t.SourceLayer->Width() - 1});
  const int y2 = std::min({t.SY2, t.LayerHeight - 1, t.SourceLayer->Height() - 1});
  for (int y = y1; y <= y2 && x1 <= x2; ++y)
    std::fill(t.SourceLayer->Row(y) + x1, t.SourceLayer->Row(y) + x2 + 1, fill);
}

display::Surface FinishScript(ScriptRun& run) {
  TLayer& t = run.layer;
  core::PumpMessages();
  display::Surface result;
  // The source and mask are released before the result surface is created, and the canvas is
  // released after its pixels are converted.
  if (!run.NoBackground) {
    display::ReleaseWorkingBitmap(t.SourceLayer);
    t.AlphaMask.reset();
    if (!t.Canvas) ConversionFailed("Background is damaged!");
    result = display::CreateSystemSurface(t.CanvasWidth, t.CanvasHeight);
    if (!result)
      ConversionFailed("Background is (" + std::to_string(t.CanvasWidth) + "," + std::to_string(t.CanvasHeight) + ")");
    platform::Bitmap32ToSurface(t.Canvas->Pixels(), result, display::Layout());
    display::ReleaseWorkingBitmap(t.Canvas);
  }
  core::PumpMessages();
  // Stopwatch 1 is read in tenths and rounded for the log.
  const double tenths = core::ReadStopwatch(1);
  core::WriteLog("LoadSurface takes: " + std::to_string(static_cast<long long>(std::nearbyint(tenths))));
  return result;
}

}  // namespace layers
