// SPDX-License-Identifier: GPL-3.0-or-later
// LzwDecode speed on 2 MB of picture-like and 2 MB of text-like data (output
// bytes per second). compare.sh times `compress -d` on the same raw data;
// `resources_bench --dump-inputs=DIR` writes that data as image.raw and text.raw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/data5.h"
#include "resources/data5pack.h"
#include "tests/resources/Samples.h"

namespace {

// 2 << 20 is 2,097,152 bytes, 2 MiB.
constexpr size_t kInputSize = 2 << 20;

// Both inputs are built on the first call from fixed seeds, so the benchmarks and Dump all see the
// same data; 0 selects the picture-like one, any other value the text-like one.
const std::vector<uint8_t>& Input(int which) {
  static const std::vector<uint8_t> picture = resources_test::PictureLike(kInputSize, 1);
  static const std::vector<uint8_t> text = resources_test::TextLike(kInputSize, 2);
  return which == 0 ? picture : text;
}

void BM_LzwDecode(benchmark::State& state) {
  const std::vector<uint8_t>& data = Input(static_cast<int>(state.range(0)));
  // Encoded once before the loop, so only decoding is timed.
  const std::vector<uint8_t> stream = resources::LzwEncode(data);
  std::vector<uint8_t> out(data.size() + 4);
  for (auto _ : state) {
    resources::DecodeResult r = resources::LzwDecode(stream, out);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(out.data());
    // A count other than the input's size ends the run with an error instead of reporting a speed.
    if (r.written != data.size()) state.SkipWithError("decode mismatch");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  // Encoded size over raw size; below 1 means the data shrank.
  state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(data.size());
  state.SetLabel(state.range(0) == 0 ? "picture-like 2 MiB" : "text-like 2 MiB");
}
BENCHMARK(BM_LzwDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LzwEncode(benchmark::State& state) {
  const std::vector<uint8_t>& data = Input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(resources::LzwEncode(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  state.SetLabel(state.range(0) == 0 ? "picture-like 2 MiB" : "text-like 2 MiB");
}
BENCHMARK(BM_LzwEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Returns false if a file cannot be opened, is written short or fails to close; fclose runs even
// after a short write.
bool Dump(const std::string& folder) {
  const char* names[] = {"image.raw", "text.raw"};
  for (int i = 0; i < 2; ++i) {
    const std::string path = folder + "/" + names[i];
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(Input(i).data(), 1, Input(i).size(), f) == Input(i).size();
    if (std::fclose(f) != 0 || !ok) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char kDump[] = "--dump-inputs=";
  for (int i = 1; i < argc; ++i) {
    // Handled before benchmark::Initialize, whose unrecognized-argument check would reject it;
    // sizeof kDump - 1 is 14, the prefix without its terminating null, so "--dump-inputs=out"
    // dumps into "out" and no benchmark runs.
    if (std::strncmp(argv[i], kDump, sizeof kDump - 1) == 0) return Dump(argv[i] + sizeof kDump - 1) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
