// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of getting a 16-bit 800x600 frame onto the window: the game's
// present path (only changed blocks, scaled crisply into the window's own
// surface) next to the plain way (upload the whole frame to a texture,
// SDL_RenderCopy it scaled, present), in the same run and on the same display.
//
// CPU time is the whole process's (a GPU-less renderer works in threads of
// its own); the X server's share is in neither. Needs a display: run under X (bench/platform/present.sh starts Xvfb) or
// with SDL_VIDEODRIVER=dummy. The plain yardstick is the one place outside
// platform/ that calls SDL itself; it is not part of the game.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace {

constexpr int kW = 800, kH = 600;

// Two looks of a busy screen, and the same screen with one 48x48 tile changed.
struct Frames {
  std::vector<uint16_t> a, b, tile;
  Frames() : a(kW * kH), b(kW * kH) {
    std::mt19937 rng(1);
    for (size_t i = 0; i < a.size(); ++i) {
      a[i] = static_cast<uint16_t>(rng());
      b[i] = static_cast<uint16_t>(~a[i]);
    }
    tile = a;
    for (int y = 218; y < 266; ++y)
      for (int x = 353; x < 401; ++x) tile[static_cast<size_t>(y * kW + x)] ^= 0x0821;
  }
};
const Frames& TheFrames() {
  static const Frames frames;
  return frames;
}

// The game's window, full screen (arg 1) or as a new window (arg 0).
std::unique_ptr<platform::Host> OpenHost(bool fullscreen) {
  std::string failure;
  auto host = platform::MakeSdlHost({fullscreen, nullptr, {}}, failure);
  if (!host || !host->OpenWindow(fullscreen ? "present bench (full screen)" : "present bench (window)")) {
    std::fprintf(stderr, "no window: %s\n", host ? host->FailureReason().c_str() : failure.c_str());
    return nullptr;
  }
  return host;
}

void Drain(platform::Host& host) {
  platform::WindowMessage m;
  while (host.PeekMessage(m, true)) {}
}

// Every frame differs everywhere from the one before (a screen change).
void BM_GamePresentWholeFrame(benchmark::State& state) {
  auto host = OpenHost(state.range(0) != 0);
  if (!host) return state.SkipWithError("no display");
  const Frames& f = TheFrames();
  Drain(*host);
  bool flip = false;
  for (auto _ : state) {
    host->PresentFrame((flip = !flip) ? f.a.data() : f.b.data(), kW * 2, kW, kH);
  }
}
BENCHMARK(BM_GamePresentWholeFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// One tile animates: frames differ in a 48x48 square.
void BM_GamePresentTile(benchmark::State& state) {
  auto host = OpenHost(state.range(0) != 0);
  if (!host) return state.SkipWithError("no display");
  const Frames& f = TheFrames();
  host->PresentFrame(f.a.data(), kW * 2, kW, kH);
  Drain(*host);
  bool flip = false;
  for (auto _ : state) host->PresentFrame((flip = !flip) ? f.tile.data() : f.a.data(), kW * 2, kW, kH);
}
BENCHMARK(BM_GamePresentTile)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Nothing changed: the comparison alone.
void BM_GamePresentUnchanged(benchmark::State& state) {
  auto host = OpenHost(state.range(0) != 0);
  if (!host) return state.SkipWithError("no display");
  const Frames& f = TheFrames();
  host->PresentFrame(f.a.data(), kW * 2, kW, kH);
  Drain(*host);
  for (auto _ : state) host->PresentFrame(f.a.data(), kW * 2, kW, kH);
}
BENCHMARK(BM_GamePresentUnchanged)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The yardstick: the whole frame uploaded to a streaming texture and copied
// scaled (linear) onto the window by the renderer SDL picks, then presented.
void BM_PlainRenderCopy(benchmark::State& state) {
  const bool fullscreen = state.range(0) != 0;
  SDL_DisplayMode desk{};
  if (SDL_GetDesktopDisplayMode(0, &desk) != 0) return state.SkipWithError("no display");
  SDL_Window* window =
      SDL_CreateWindow("present bench (plain)", 0, 0, fullscreen ? desk.w : kW, fullscreen ? desk.h : kH,
                       fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS : 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kW, kH) : nullptr;
  if (!texture) {
    if (window) SDL_DestroyWindow(window);
    return state.SkipWithError(SDL_GetError());
  }
  SDL_RenderSetLogicalSize(renderer, kW, kH);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(info.name);
  const Frames& f = TheFrames();
  SDL_PumpEvents();
  bool flip = false;
  for (auto _ : state) {
    SDL_UpdateTexture(texture, nullptr, (flip = !flip) ? f.tile.data() : f.a.data(), kW * 2);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_PlainRenderCopy)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
