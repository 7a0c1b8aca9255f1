// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing one 40-character line: rfont2 (smooth) onto a 16-bit 565 surface,
// and font16 (palette) onto a 32-bit canvas, each with kerning off and on.
// The time of a run is one line; "per_glyph" is the time of one glyph.
//
//   build/bin/fonts_bench [--benchmark_filter=...]
//
// The fonts are read from the game folder the build makes (build/game/Fonts).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/DirectText.h"
#include "display/UColors.h"
#include "platform/Surface.h"

namespace {

const std::string kLine = "Zorvex collected: 1234567890, Scores: 42";  // 40 characters
constexpr int kGlyphs = 40;

void LoadFonts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const std::string dir = std::string(ZORVEX_GAME_DIR) + "/Fonts/";
  if (!display::LoadPaletteFont(dir + "font16.fnt") || display::LoadSmoothFont(dir + "rfont2.fnt") == 0) {
    std::fprintf(stderr, "fonts_bench: build the game's fonts first (target zorvex_assets)\n");
    std::exit(1);
  }
  display::ResetColors();  // identity gamma, 565
}

void PerGlyph(benchmark::State& state) {
  state.counters["per_glyph"] =
      benchmark::Counter(kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SmoothLineOn565(benchmark::State& state) {
  LoadFonts();
  platform::Surface s = platform::Surface::Create(800, 600);
  s.Fill(display::RgbToPixel(20, 20, 60));
  uint16_t* pixels = s.Lock();
  display::SelectFont(101);
  display::SetTextTarget(pixels, s.Width(), s.Height(), s.Pitch(), 2);
  display::SetSmoothColor(0xFFE080);
  display::SetKerning(state.range(0) != 0);
  display::SetExtraSpacing(1);
  int y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(display::DrawSmoothText(10, y, kLine));
    y = (y + 7) % 560;
  }
  s.Unlock();
  PerGlyph(state);
}
BENCHMARK(BM_SmoothLineOn565)->ArgName("kerning")->Arg(0)->Arg(1);

void BM_PaletteLineOn32(benchmark::State& state) {
  LoadFonts();
  std::vector<uint32_t> canvas(800 * 600, 0x141430);
  display::SelectFont(1);
  display::SetTextTarget(canvas.data(), 800, 600, 800 * 4, 4);
  display::SetPaletteColors({0xFFFFC8, 0x101010, 0});
  display::SetKerning(state.range(0) != 0);
  display::SetExtraSpacing(1);
  int y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(display::DrawPaletteText(10, y, kLine));
    y = (y + 7) % 560;
  }
  PerGlyph(state);
}
BENCHMARK(BM_PaletteLineOn32)->ArgName("kerning")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
