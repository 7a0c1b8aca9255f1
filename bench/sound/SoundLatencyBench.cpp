// SPDX-License-Identifier: GPL-3.0-or-later
// The time from PlaySound to the first mixed output sample of the sound.
//
// The game's sound module plays a click through the SDL2_mixer mixer; a probe
// on the mixer's output notes when the first non-silent sample leaves the
// mixer, counting its offset inside the buffer. The device then still has to
// play out what it already holds, about one buffer (device_buffer_ms), which
// the counter to_output_max_ms adds to the worst case.
//
// SDL's "disk" driver (into /dev/null) paces the mixer like a sound card of
// the mixer's buffer size; set SDL_AUDIODRIVER to measure a real device.
//
//   build/bin/bench_sound
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/Mixer.h"
#include "sound/USound.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_armed{false};
std::atomic<int64_t> g_heardNs{0};  // when the first non-silent sample leaves the mixer

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void Probe(const int16_t* samples, size_t count) {
  if (!g_armed.load(std::memory_order_acquire) || g_heardNs.load() != 0) return;
  const int64_t now = NowNs();
  for (size_t i = 0; i < count; ++i)
    if (samples[i] != 0) {
      const int64_t frame = static_cast<int64_t>(i / platform::kMixerOutputChannels);
      g_heardNs.store(now + frame * 1'000'000'000 / platform::kMixerRate);
      return;
    }
}

// A click that is loud from its first sample, so only the path is timed.
void WriteClick(const std::filesystem::path& file) {
  const uint32_t frames = 2205, dataBytes = frames * 2;
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
  auto put = [&w](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) w.push_back(static_cast<uint8_t>(c));
  put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
  for (char c : std::string("data")) w.push_back(static_cast<uint8_t>(c));
  put(dataBytes, 4);
  for (uint32_t i = 0; i < frames; ++i) put(static_cast<uint16_t>((i / 20) % 2 ? 12000 : -12000), 2);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
}

void BM_PlaySoundToMixedOutput(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "disk", 0);
  ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorvex-bench-sound";
  WriteClick(folder / "audio" / "click.wav");
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  platform::SetMixer(platform::MakeSdlMixer());
  sound::StartSoundHere();
  sound::SetSoundLevel(7);
  platform::SetOutputProbe(&Probe);
  double worstMs = 0;
  int round = 0;
  for (auto _ : state) {
    g_heardNs.store(0);
    g_armed.store(true);
    const int64_t start = NowNs();
    sound::PlaySound(3);
    while (g_heardNs.load() == 0 && NowNs() - start < 1'000'000'000)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    g_armed.store(false);
    const double ms = static_cast<double>(g_heardNs.load() - start) / 1e6;
    state.SetIterationTime(ms / 1000.0);
    worstMs = std::max(worstMs, ms);
    platform::CurrentMixer().StopAllSamples();
    // Start the next request at another point of the device's buffer cycle.
    std::this_thread::sleep_for(std::chrono::microseconds(15000 + 3700 * (++round % 7)));
  }
  const double bufferMs = 1000.0 * platform::kMixerBufferFrames / platform::kMixerRate;
  state.counters["max_ms"] = worstMs;
  state.counters["device_buffer_ms"] = bufferMs;
  state.counters["to_output_max_ms"] = worstMs + bufferMs;
  platform::SetOutputProbe(nullptr);
  sound::StopSound();
  platform::SetMixer(nullptr);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlaySoundToMixedOutput)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
