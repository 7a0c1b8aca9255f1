// SPDX-License-Identifier: GPL-3.0-or-later
// Each filter kernel on an 800 x 600 buffer (32-bit where the kernel has a
// 32-bit form), a memcpy of the same 32-bit buffer as the yardstick, and the
// box blurs at several radii to show their cost does not grow with it.
//
//   build/bin/filters_bench
//   bench/filters/compare.sh    (our box blur beside Pillow's, SoftBlur beside memcpy)
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/filters.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr display::FilterRect kAll{0, 0, kW - 1, kH - 1};

// A picture-like 32-bit buffer: soft gradients with sharp edges.
std::vector<uint32_t> Picture() {
  std::vector<uint32_t> p(size_t{kW} * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      p[size_t(y) * kW + x] = static_cast<uint32_t>(((x / 3) & 255) << 16 | ((y / 2) & 255) << 8 | ((x ^ y) & 255)) |
                              ((x / 50 + y / 50) % 2 ? 0x404040u : 0);
  return p;
}

// A mask: a few opaque rounded shapes on 0.
std::vector<uint8_t> Mask() {
  std::vector<uint8_t> m(size_t{kW} * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int cx = x % 100 - 50, cy = y % 100 - 50;
      m[size_t(y) * kW + x] = cx * cx + cy * cy < 900 ? 255 : 0;
    }
  return m;
}

struct Buffers {
  std::vector<uint32_t> picture = Picture();
  std::vector<uint8_t> mask = Mask();
  display::Image32 Image() { return {reinterpret_cast<uint8_t*>(picture.data()), kW, kH, kW * 4}; }
  display::Image8 Bytes() { return {mask.data(), kW, kH, kW}; }
};

void SetBytes(benchmark::State& state, size_t perIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

void BM_Memcpy32(benchmark::State& state) {
  Buffers b;
  std::vector<uint32_t> to(b.picture.size());
  for (auto _ : state) {
    std::memcpy(to.data(), b.picture.data(), b.picture.size() * 4);
    benchmark::ClobberMemory();
  }
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_Memcpy32);

void BM_SoftBlur32(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::SoftBlur(b.Image(), kAll);
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_SoftBlur32);

void BM_NeighbourAverage32(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::NeighbourAverage(b.Image(), kAll);
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_NeighbourAverage32);

void BM_SoftBlur8(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::SoftBlur(b.Bytes(), kAll);
  SetBytes(state, b.mask.size());
}
BENCHMARK(BM_SoftBlur8);

void BM_NeighbourAverage8(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::NeighbourAverage(b.Bytes(), kAll);
  SetBytes(state, b.mask.size());
}
BENCHMARK(BM_NeighbourAverage8);

void BM_BoxBlurH32(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::BoxBlurH(b.Image(), kAll, static_cast<int>(state.range(0)));
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_BoxBlurH32)->Arg(1)->Arg(4)->Arg(32)->Arg(300);

void BM_BoxBlurV32(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::BoxBlurV(b.Image(), kAll, static_cast<int>(state.range(0)));
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_BoxBlurV32)->Arg(1)->Arg(4)->Arg(32)->Arg(300);

// The pair a BLUR(DRAFT)=4 runs, the one compared with Pillow's BoxBlur(4).
void BM_BoxBlurHV32(benchmark::State& state) {
  Buffers b;
  const int r = static_cast<int>(state.range(0));
  for (auto _ : state) {
    display::BoxBlurH(b.Image(), kAll, r);
    display::BoxBlurV(b.Image(), kAll, r);
  }
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_BoxBlurHV32)->Arg(4);

void BM_BoxBlurH8(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::BoxBlurH(b.Bytes(), kAll, 4);
  SetBytes(state, b.mask.size());
}
BENCHMARK(BM_BoxBlurH8);

void BM_BoxBlurV8(benchmark::State& state) {
  Buffers b;
  for (auto _ : state) display::BoxBlurV(b.Bytes(), kAll, 4);
  SetBytes(state, b.mask.size());
}
BENCHMARK(BM_BoxBlurV8);

void BM_MaxFilter8(benchmark::State& state) {
  Buffers b;
  const std::vector<uint8_t> original = b.mask;
  const int r = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    b.mask = original;  // a filtered mask would soon be all 255
    state.ResumeTiming();
    display::MaxFilter(b.Bytes(), kAll, r, r);
  }
  SetBytes(state, b.mask.size());
}
BENCHMARK(BM_MaxFilter8)->Arg(1)->Arg(4)->Arg(32);

void BM_CopyByteRect(benchmark::State& state) {
  Buffers b;
  std::vector<uint8_t> to(b.mask.size());
  for (auto _ : state) {
    display::CopyByteRect(b.Bytes(), 0, 0, display::Image8{to.data(), kW, kH, kW}, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  SetBytes(state, b.mask.size());
}
BENCHMARK(BM_CopyByteRect);

// The emboss of ALL EMBOSS=2,2,3 RUNEMBOSS=100,50 on an 800 x 600 canvas.
void BM_ReliefShade32(benchmark::State& state) {
  Buffers b;
  const std::vector<uint32_t> original = b.picture;
  const display::MaskView mask{b.mask.data(), kW, kH, kW, 1};
  const display::Relief relief{static_cast<int>(state.range(0)), 3, 2, 2, 100, 50};
  for (auto _ : state) {
    state.PauseTiming();
    b.picture = original;
    state.ResumeTiming();
    display::ReliefShade(b.Image(), mask, 4, 4, kW - 8, kH - 8, relief);
  }
  SetBytes(state, b.picture.size() * 4);
}
BENCHMARK(BM_ReliefShade32)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
