// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the main screen's drawing and of one transition pass, on the
// headless display (software surfaces, no window upload).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "display/DxUse.h"
#include "display/UEffects.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "platform/Host.h"
#include "screens/UModes.h"

namespace {

platform::Surface Solid(int w, int h, uint16_t value) {
  platform::Surface s = platform::Surface::Create(w, h);
  s.Fill(value);
  return s;
}

// Stand-ins of the game's pictures with the real sizes: background, tiles, keyed frames, buttons.
platform::Surface BenchPicture(std::string_view name) {
  const std::string n(name);
  if (n.find("Image") != std::string::npos) return Solid(800, 600, 0x0841);
  if (n.find("RedFigure") != std::string::npos) return Solid(48, 48, 0xF800);
  if (n.find(".lay") != std::string::npos) {
    platform::Surface s = Solid(48, 48, 0x2345);
    for (int y = 0; y < 48; y += 3) s.Row(y)[y] = 0;  // a few keyed pixels
    return s;
  }
  if (n.find("but") != std::string::npos) return Solid(176, 52, 0x3333);
  return Solid(48, 48, static_cast<uint16_t>(0x1000 + std::atoi(layers::LayerVar(1).c_str())));
}

// The main screen, current and drawn once, with a tile under the mouse.
void SetUpMainScreen() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  app::ResetModules();
  app::StandIns standIns;
  standIns.host = std::make_unique<platform::HeadlessHost>();
  standIns.pictures = &BenchPicture;
  app::WireHooks(std::move(standIns));
  display::DisplaySetupHeadless();
  display::BuildTransitionMaps();
  game::CreateMainMode();
  screens::SwitchToMode(game::MainMode());
  for (int x = 1; x <= 6; ++x)
    for (int y = 1; y <= 6; ++y)
      if (game::CellAt(game::Main().game.Record, x, y) != 0) {
        game::Main().SelectedColumn = x;
        game::Main().SelectedRow = y;
      }
}

void BM_IdleFrame(benchmark::State& state) {
  SetUpMainScreen();
  for (auto _ : state) game::MainMode().Redraw(core::Scene::Reuse);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  SetUpMainScreen();
  for (auto _ : state) game::MainMode().Redraw(core::Scene::Recompose);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// An idle tick that finds a redraw due but nothing changed on screen (no tile
// selected): it only compares the frame's look and keeps the redraw time.
void BM_IdleTickUnchanged(benchmark::State& state) {
  SetUpMainScreen();
  game::MainState& s = game::Main();
  const int column = s.SelectedColumn, row = s.SelectedRow;
  s.SelectedColumn = s.SelectedRow = 0;
  game::MainMode().Redraw(core::Scene::Reuse);
  for (auto _ : state) {
    game::MainMode().LastFrameTime -= 100;  // a redraw is due at every tick
    game::MainMode().Idle();
  }
  s.SelectedColumn = column;
  s.SelectedRow = row;
}
BENCHMARK(BM_IdleTickUnchanged)->Unit(benchmark::kMicrosecond);

// One pass early in a transition: the whole map is read, about a tenth of the pixels copied.
void BM_TransitionPass(benchmark::State& state) {
  SetUpMainScreen();
  for (auto _ : state) {
    state.PauseTiming();
    display::StartTransition(display::kTransitionNoise);
    state.ResumeTiming();
    display::TransitionPass(20);
  }
}
BENCHMARK(BM_TransitionPass)->Unit(benchmark::kMicrosecond);

// A pass late in a transition: nothing left to copy, the map is only read.
void BM_TransitionPassDone(benchmark::State& state) {
  SetUpMainScreen();
  display::StartTransition(display::kTransitionNoise);
  display::TransitionPass(254);
  for (auto _ : state) display::TransitionPass(254);
}
BENCHMARK(BM_TransitionPassDone)->Unit(benchmark::kMicrosecond);

// The yardstick of a pass: copying once each of the three buffers a pass
// touches (the working map and the two 800x600 16-bit surfaces).
void BM_MemcpyThreeBuffers(benchmark::State& state) {
  const size_t bytes = display::kTransitionPixels * (1 + 2 + 2);
  std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyThreeBuffers)->Unit(benchmark::kMicrosecond);

void BM_LightCell(benchmark::State& state) {
  SetUpMainScreen();
  for (auto _ : state) game::LightCell(3, 3, 72, 24);
}
BENCHMARK(BM_LightCell)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
