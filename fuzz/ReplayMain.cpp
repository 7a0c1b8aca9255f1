// SPDX-License-Identifier: GPL-3.0-or-later
// A small stand-in for libFuzzer's driver, linked into the harnesses when the
// tree is built with GCC's sanitizers instead of clang's fuzzer (the test
// build): every file of the given folders runs once, then random mutations of
// them run until the time or run limit. No coverage guidance; it proves that
// each harness builds, runs and survives its seeds, cheaply, in CI.
//
// Understands libFuzzer's flags -max_total_time=S, -runs=N, -max_len=N,
// -dict=FILE, -seed=N and -artifact_prefix=P; others are ignored. A crash
// writes the input to P "crash-replay" (sanitizer builds) before the report.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
  double seconds = 0;
  long long runs = -1;  // -1: no limit
  size_t maxLength = 4096;
  uint32_t seed = 1;
  std::string dictionary, artifactPrefix;
  std::vector<std::string> inputs;
};

Bytes g_current;  // the input being run, for the crash artifact
std::string g_artifact;

void WriteArtifact() {
  if (g_artifact.empty()) return;
  std::ofstream(g_artifact, std::ios::binary)
      .write(reinterpret_cast<const char*>(g_current.data()), static_cast<std::streamsize>(g_current.size()));
  std::fprintf(stderr, "Test unit written to %s\n", g_artifact.c_str());
}

bool Flag(std::string_view arg, std::string_view name, std::string_view& value) {
  if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=') return false;
  value = arg.substr(name.size() + 1);
  return true;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view v;
    if (Flag(arg, "-max_total_time", v))
      o.seconds = std::atof(std::string(v).c_str());
    else if (Flag(arg, "-runs", v))
      o.runs = std::atoll(std::string(v).c_str());
    else if (Flag(arg, "-max_len", v))
      o.maxLength = std::strtoull(std::string(v).c_str(), nullptr, 10);
    else if (Flag(arg, "-seed", v))
      o.seed = static_cast<uint32_t>(std::strtoul(std::string(v).c_str(), nullptr, 10));
    else if (Flag(arg, "-dict", v))
      o.dictionary = v;
    else if (Flag(arg, "-artifact_prefix", v))
      o.artifactPrefix = v;
    else if (!arg.starts_with("-"))
      o.inputs.emplace_back(arg);
  }
  if (o.maxLength == 0) o.maxLength = 4096;
  return o;
}

Bytes ReadFile(const std::filesystem::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() > limit) b.resize(limit);
  return b;
}

// Dictionary lines of the form name="text" (libFuzzer's), with \xNN and \\ escapes.
std::vector<Bytes> ReadDictionary(const std::string& path) {
  std::vector<Bytes> words;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t open = line.find('"'), close = line.rfind('"');
    if (line.starts_with("#") || open == std::string::npos || close <= open) continue;
    Bytes w;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close && line[i + 1] == 'x' && i + 3 < close) {
        w.push_back(static_cast<uint8_t>(std::strtoul(line.substr(i + 2, 2).c_str(), nullptr, 16)));
        i += 3;
      } else if (line[i] == '\\' && i + 1 < close) {
        w.push_back(static_cast<uint8_t>(line[++i]));
      } else {
        w.push_back(static_cast<uint8_t>(line[i]));
      }
    }
    if (!w.empty()) words.push_back(std::move(w));
  }
  return words;
}

class Mutator {
 public:
  Mutator(uint32_t seed, std::vector<Bytes> dictionary, size_t maxLength)
      : rng_(seed), dictionary_(std::move(dictionary)), maxLength_(maxLength) {}

  // A few random edits of one input, sometimes spliced with another.
  Bytes Mutate(const Bytes& input, const Bytes& other) {
    Bytes b = input;
    const int edits = 1 + Below(4);
    for (int i = 0; i < edits; ++i) Edit(b, other);
    if (b.size() > maxLength_) b.resize(maxLength_);
    return b;
  }

 private:
  int Below(size_t n) { return n == 0 ? 0 : static_cast<int>(rng_() % n); }

  void Edit(Bytes& b, const Bytes& other) {
    switch (Below(7)) {
      case 0:  // flip a bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1:  // an interesting byte
        if (!b.empty()) b[Below(b.size())] = kInteresting[Below(std::size(kInteresting))];
        break;
      case 2:  // insert random bytes
        b.insert(b.begin() + Below(b.size() + 1), static_cast<size_t>(1 + Below(8)), static_cast<uint8_t>(rng_()));
        break;
      case 3:  // erase a run
        if (!b.empty()) {
          const size_t at = Below(b.size()), n = std::min<size_t>(b.size() - at, 1 + Below(16));
          b.erase(b.begin() + at, b.begin() + at + n);
        }
        break;
      case 4:  // a dictionary word
        if (!dictionary_.empty()) {
          const Bytes& w = dictionary_[Below(dictionary_.size())];
          b.insert(b.begin() + Below(b.size() + 1), w.begin(), w.end());
        }
        break;
      case 5:  // splice a piece of another input
        if (!other.empty()) {
          const size_t at = Below(other.size()), n = std::min<size_t>(other.size() - at, 1 + Below(64));
          b.insert(b.begin() + Below(b.size() + 1), other.begin() + at, other.begin() + at + n);
        }
        break;
      default:  // cut the tail
        if (!b.empty()) b.resize(Below(b.size()));
        break;
    }
  }

  static constexpr uint8_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFE, 0x10, 0x20, 0x40, '\n', '"', '('};
  std::mt19937 rng_;
  std::vector<Bytes> dictionary_;
  size_t maxLength_;
};

void Run(const Bytes& input, long long& executed) {
  g_current = input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  ++executed;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  if (!o.artifactPrefix.empty()) g_artifact = o.artifactPrefix + "crash-replay";
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(WriteArtifact);
#endif
  std::vector<Bytes> corpus;
  for (const std::string& input : o.inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(input, ec))
        if (entry.is_regular_file()) corpus.push_back(ReadFile(entry.path(), o.maxLength));
    } else if (std::filesystem::is_regular_file(input, ec)) {
      corpus.push_back(ReadFile(input, o.maxLength));
    }
  }
  if (corpus.empty()) corpus.emplace_back();  // the empty input, at least

  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long long executed = 0;
  for (const Bytes& input : corpus) {
    if (o.runs >= 0 && executed >= o.runs) break;
    Run(input, executed);
  }
  Mutator mutator(o.seed, o.dictionary.empty() ? std::vector<Bytes>{} : ReadDictionary(o.dictionary), o.maxLength);
  std::mt19937 pick(o.seed);
  // Until the run count when one is given, else until the time; the time ends either.
  while (o.runs >= 0 ? executed < o.runs : elapsed() < o.seconds) {
    if (o.seconds > 0 && elapsed() >= o.seconds) break;
    Run(mutator.Mutate(corpus[pick() % corpus.size()], corpus[pick() % corpus.size()]), executed);
  }
  // On stderr, as libFuzzer does: the harnesses silence standard output.
  std::fprintf(stderr, "Done %lld runs in %.0f second(s)\nstat::number_of_executed_units: %lld\n", executed, elapsed(),
               executed);
  return 0;
}
