// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the control-file readers, writers, lookup, cipher and tokenizer.
// Files are made in a scratch folder under /dev/shm (or /tmp) and removed at exit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controlfiles/ControlFiles.h"
#include "controlfiles/crypto.h"

namespace {

using namespace controlfiles;

// A text file of `sections` sections holding ten values of every kind each.
std::string MakeText(int sections) {
  // Each section holds ten values of five kinds, so MakeText(100) gives 5,000 value lines between
  // CRLF-ended section markers.
  std::string text = "# benchmark\r\n";
  for (int s = 0; s < sections; ++s) {
    text += "$Section Part" + std::to_string(s) + "\r\n";
    for (int v = 0; v < 10; ++v) {
      std::string n = std::to_string(v);
      // Integers grow to 9 * 1234567 = 11111103, still within int32.
      text += "Int" + n + " " + std::to_string(v * 1234567) + "\r\n";
      text += "Real" + n + " " + std::to_string(v) + ".25\r\n";
      text += "Flag" + n + " ON\r\n";
      text += "Text" + n + " \"some words " + n + "\"\r\n";
      text += "List" + n + " (alpha, beta, \"gamma delta\", 42, 3.5)\r\n";
    }
    text += "$EndOfSection\r\n";
  }
  return text;
}

class Scratch {
 public:
  Scratch() {
    std::error_code ec;
    // /dev/shm keeps disk speed out of the timings; ec keeps is_directory from throwing when
    // neither path can be checked.
    std::filesystem::path root = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    // The process id in the name keeps two runs at once apart.
    dir_ = root / ("ctl_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // Every later file name is relative, so it resolves inside this folder.
    std::filesystem::current_path(dir_);
    std::ofstream("bench.inf", std::ios::binary) << MakeText(100);
    int32_t slot = LoadControlFile("bench.inf");
    (void)WriteEncipheredControlFile(*ControlFileTable(slot), "bench.enc");
    // The slot is released so the benchmarks start with no file held.
    ReleaseControlFile(slot);
  }
  ~Scratch() {
    // Leaves the folder first, so the process does not sit in a directory being removed.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

Scratch& Files() {
  // A function-local static is made on first call and destroyed at normal exit, which removes the
  // files; the cipher and tokenizer benchmarks never make it.
  static Scratch scratch;  // made once, before the first benchmark that needs it
  return scratch;
}

void BM_LoadText(benchmark::State& state) {
  Files();
  // Each pass loads and releases, so the timing covers the whole read and the release.
  for (auto _ : state) {
    int32_t slot = LoadControlFile("bench.inf");
    benchmark::DoNotOptimize(slot);
    ReleaseControlFile(slot);
  }
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMicrosecond);

void BM_LoadEnciphered(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    int32_t slot = LoadControlFile("bench.enc");
    benchmark::DoNotOptimize(slot);
    ReleaseControlFile(slot);
  }
}
BENCHMARK(BM_LoadEnciphered)->Unit(benchmark::kMicrosecond);

void BM_FormatText(benchmark::State& state) {
  Files();
  // Loaded once outside the loop: only the formatting is timed.
  int32_t slot = LoadControlFile("bench.inf");
  for (auto _ : state) benchmark::DoNotOptimize(FormatTextControlFile(ControlFileTable(slot)->Root()));
  ReleaseControlFile(slot);
}
BENCHMARK(BM_FormatText)->Unit(benchmark::kMicrosecond);

void BM_FormatEnciphered(benchmark::State& state) {
  Files();
  int32_t slot = LoadControlFile("bench.inf");
  for (auto _ : state)
    benchmark::DoNotOptimize(FormatEncipheredControlFile(ControlFileTable(slot)->Root(), 2, {1, 2, 3, 4, 5, 6}));
  ReleaseControlFile(slot);
}
BENCHMARK(BM_FormatEnciphered)->Unit(benchmark::kMicrosecond);

void BM_Lookup(benchmark::State& state) {
  Files();
  int32_t slot = LoadControlFile("bench.inf");
  TControlFile& file = *ControlFileTable(slot);
  // The section and key are written in lower case against Part57 and Text3, so the lookup's case
  // folding is part of what is timed.
  for (auto _ : state) benchmark::DoNotOptimize(file.Lookup("bench.inf:\\part57\\text3"));
  ReleaseControlFile(slot);
}
BENCHMARK(BM_Lookup);

void BM_EncipherDecipher64K(benchmark::State& state) {
  // The buffer changes in place, so each pass starts from the last pass's output.
  std::vector<uint8_t> buffer(65536, 0x5A);
  KeyMatrix key = MakeKeyMatrix("12345678901234567890");
  KeyMatrix inverse = InvertKeyMatrix(key);
  for (auto _ : state) {
    EncipherWords(buffer.data(), buffer.size(), key);
    DecipherWords(buffer.data(), buffer.size(), inverse);
  }
  // Each byte passes through both enciphering and deciphering, hence the factor 2.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536 * 2);
}
BENCHMARK(BM_EncipherDecipher64K);

void BM_MakeAndInvertKey(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(InvertKeyMatrix(MakeKeyMatrix("21474836461073741823")));
}
BENCHMARK(BM_MakeAndInvertKey);

void BM_SplitQuoted(benchmark::State& state) {
  // Holds doubled blanks and a doubled quote inside a quoted token.
  const std::string line = "Name  \"quoted value with spaces\" and more tokens \"x\"\"y\" tail";
  for (auto _ : state) benchmark::DoNotOptimize(SplitQuoted(" ", line, '"'));
}
BENCHMARK(BM_SplitQuoted);

}  // namespace

BENCHMARK_MAIN();
