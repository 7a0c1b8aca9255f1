// SPDX-License-Identifier: GPL-3.0-or-later
// Time per LoadSurface of a typical 48x48 tile script and of an 800x600
// background script, with their source pictures cached (the usual case, as
// scripts share them) and with an empty cache (the first load of a run).
//
//   build/bin/layers_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/display_images/ImageFixtures.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DxImages.h"
#include "display/UColors.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"

namespace {

// Writes the bytes in binary through a temporary stream that closes at the end of the statement;
// names are relative, so they land in the current folder that Folder sets.
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void WriteText(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

// A w x h 24-bit BMP with a soft pattern (channels from the coordinates).
std::vector<uint8_t> PatternBmp(int w, int h, int seed) {
  // Each pixel packs (x*5+seed)&255 in the low byte, (y*3+seed)&255 in the next and (x+y)&255 in
  // the third; for x=1, y=0, seed=1 that gives 6, 1 and 1.
  fixtures::BmpDesc s;
  s.width = w;
  s.height = h;
  std::vector<uint32_t> v;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      v.push_back(static_cast<uint32_t>((x * 5 + seed) & 255) | static_cast<uint32_t>((y * 3 + seed) & 255) << 8 |
                  static_cast<uint32_t>((x + y) & 255) << 16);
  s.data = fixtures::PackRows(w, h, 24, v);
  return fixtures::BuildBmp(s);
}

std::vector<uint8_t> NoiseJpeg(int w, int h) {
  std::vector<uint8_t> rgb;
  uint32_t state = 1;
  for (int i = 0; i < w * h; ++i) {
    // The state wraps modulo 2^32, and its top five bits (state >> 27) range 0 to 31, so n is 40
    // to 71, its half 20 to 35 and n+40 80 to 111, all within a byte.
    state = state * 134775813 + 1;
    const uint8_t n = static_cast<uint8_t>(40 + (state >> 27));
    rgb.insert(rgb.end(), {n, static_cast<uint8_t>(n / 2), static_cast<uint8_t>(n + 40)});
  }
  return fixtures::EncodeJpeg(w, h, rgb, 85);
}

// The game folder of the benchmark, made once in a temporary folder.
struct Folder {
  Folder() {
    char pattern[] = "/tmp/zorvex-bench-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; the new folder becomes the current path before any
    // file is written, so the scripts' SRC names and LoadSurface("tile.lay") resolve there.
    path = ::mkdtemp(pattern);
    std::filesystem::current_path(path);
    WriteFile("plate.bmp", PatternBmp(48, 48, 1));
    WriteFile("arrow.bmp", PatternBmp(32, 32, 2));
    WriteFile("gloss.bmp", PatternBmp(48, 24, 3));
    WriteFile("noise.jpg", NoiseJpeg(64, 64));
    WriteFile("board.bmp", PatternBmp(384, 384, 4));
    WriteFile("panel.bmp", PatternBmp(180, 260, 5));
    // Each picture a script names is written above this, so a load never misses a source file.
    WriteText("tile.lay",
              "WIDTH=48 HEIGHT=48 FILL=203060H\n"
              "SRC=plate.bmp TRANSPBLACK\n"
              "SRC=arrow.bmp X=8 Y=8 X2=39 Y2=39 LINEAR TRANSPBLACK\n"
              "SRC=gloss.bmp ADD\n"
              "SRC=arrow.bmp X=9 Y=9 MODULATE TRANSPBLACK\n");
    WriteText("bg.lay",
              "SRC=noise.jpg ALL TILE\n"
              "SRC=noise.jpg ALL TILE SCALEX=2 SCALEY=2 MODULATE\n"
              "SRC=board.bmp X=209 Y=50 SUB\n"
              "WIDTH=288 HEIGHT=288 FILL=404060H X=257 Y=98 ADD\n"
              "SRC=panel.bmp X=10 Y=150 X2=199 Y2=449 LINEAR\n"
              "SRC=panel.bmp X=600 Y=100 TRANSPBLACK\n");
  }
  ~Folder() {
    // Errors are put in ec and ignored, so removal never throws during static destruction at exit.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void SetUpOnce() {
  // Static, so the folder is made on the first call only and removed when the program exits.
  static Folder folder;
  core::SetExitMode(core::ExitMode::ThrowOnExit);
  core::InitStopwatches();
  display::ResetColors();
}

void Load(benchmark::State& state, const char* name, bool cold) {
  SetUpOnce();
  // Emptying before the loop keeps a benchmark from starting with pictures a previous one cached;
  // with cold false only the first iteration decodes the sources and the rest find them cached.
  layers::EmptySurfaceCache();
  for (auto _ : state) {
    // Cold runs empty the cache on every iteration, so each load decodes every source picture
    // again.
    if (cold) layers::EmptySurfaceCache();
    platform::Surface s = layers::LoadSurface(name);
    benchmark::DoNotOptimize(s);
  }
  // Emptied again so the next benchmark starts from an empty cache.
  layers::EmptySurfaceCache();
}

void BM_TileScript(benchmark::State& state) { Load(state, "tile.lay", false); }
void BM_TileScriptColdCache(benchmark::State& state) { Load(state, "tile.lay", true); }
void BM_BackgroundScript(benchmark::State& state) { Load(state, "bg.lay", false); }
void BM_BackgroundScriptColdCache(benchmark::State& state) { Load(state, "bg.lay", true); }

// The tile scripts are reported in microseconds and the 800x600 background in milliseconds.
BENCHMARK(BM_TileScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileScriptColdCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackgroundScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundScriptColdCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
