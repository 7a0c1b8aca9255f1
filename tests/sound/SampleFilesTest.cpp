// SPDX-License-Identifier: GPL-3.0-or-later
// The sound effects zorvex-sfx wrote into the built game folder: playable
// 16-bit PCM waves of their designed lengths, below 0 dBFS, without DC
// offset or clicks at their edges, and removal sounds that grow in size and
// brightness from destr1 to destr5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kAudio = std::filesystem::path(ZORVEX_GAME_DIR) / "audio";

struct Sound {
  int rate = 0, channels = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Reads a canonical wave (fmt chunk then data chunk); fails the test otherwise.
Sound Read(const std::string& name) {
  std::ifstream in(kAudio / name, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), {});
  Sound s;
  EXPECT_GE(b.size(), 44u) << name;
  if (b.size() < 44) return s;
  EXPECT_EQ(b.substr(0, 4), "RIFF") << name;
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << name;
  EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << name;
  s.format = static_cast<int>(Le(b, 20, 2));
  s.channels = static_cast<int>(Le(b, 22, 2));
  s.rate = static_cast<int>(Le(b, 24, 4));
  s.bits = static_cast<int>(Le(b, 34, 2));
  EXPECT_EQ(b.substr(36, 4), "data") << name;
  const size_t dataBytes = Le(b, 40, 4);
  EXPECT_EQ(dataBytes, b.size() - 44) << name;
  s.samples.resize(std::min(dataBytes, b.size() - 44) / 2);
  std::memcpy(s.samples.data(), b.data() + 44, s.samples.size() * 2);
  return s;
}

double Rms(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return std::sqrt(sum / static_cast<double>(v.size()));
}

struct Design {
  const char* file;
  double lengthMs;
};
const Design kDesigns[] = {{"move.wav", 340},   {"click.wav", 70},   {"new.wav", 720},    {"destr1.wav", 220},
                           {"destr2.wav", 300}, {"destr3.wav", 380}, {"destr4.wav", 470}, {"destr5.wav", 560}};

TEST(SampleFilesTest, EachIsAShortCleanSixteenBitWaveOfItsDesignedLength) {
  for (const Design& d : kDesigns) {
    const Sound s = Read(d.file);
    EXPECT_EQ(s.format, 1) << d.file;  // PCM
    EXPECT_EQ(s.bits, 16) << d.file;
    EXPECT_EQ(s.channels, 1) << d.file;
    EXPECT_TRUE(s.rate == 44100 || s.rate == 22050) << d.file;
    if (s.samples.empty() || s.rate == 0) continue;
    EXPECT_NEAR(1000.0 * static_cast<double>(s.samples.size()) / s.rate, d.lengthMs, 0.1) << d.file;
    EXPECT_LT(d.lengthMs, 1000) << d.file;

    int peak = 0;
    double sum = 0;
    for (int16_t x : s.samples) {
      peak = std::max(peak, std::abs(int(x)));
      sum += x;
    }
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_LT(peakDb, -1.0) << d.file;   // headroom: nothing clips
    EXPECT_GT(peakDb, -12.0) << d.file;  // and nothing is nearly inaudible
    EXPECT_LT(std::abs(sum / static_cast<double>(s.samples.size())), 0.0001 * 32768) << d.file << " DC offset";
    // Soft edges: it starts and ends at rest, rises over more than the first
    // 8 samples (a step to a loud sample clicks) and has faded out in its last millisecond.
    EXPECT_LE(std::abs(int(s.samples.front())), 1) << d.file;
    EXPECT_LE(std::abs(int(s.samples.back())), 1) << d.file;
    for (size_t i = 0; i < 8; ++i) EXPECT_LT(std::abs(int(s.samples[i])), 0.05 * peak) << d.file << " sample " << i;
    const size_t lastMs = static_cast<size_t>(s.rate / 1000);
    for (size_t i = s.samples.size() - lastMs; i < s.samples.size(); ++i)
      EXPECT_LT(std::abs(int(s.samples[i])), 0.01 * peak) << d.file << " sample " << i;
  }
}

TEST(SampleFilesTest, RemovalSoundsGrowInSizeAndBrightness) {
  double lastEnergy = 0, lastBrightness = 0;
  for (int k = 1; k <= 5; ++k) {
    const std::string name = "destr" + std::to_string(k) + ".wav";
    const Sound s = Read(name);
    ASSERT_FALSE(s.samples.empty()) << name;
    std::vector<double> x(s.samples.begin(), s.samples.end()), dx(x.size() - 1);
    for (size_t i = 1; i < x.size(); ++i) dx[i - 1] = x[i] - x[i - 1];
    double energy = 0;
    for (double v : x) energy += v * v;
    // The first difference weighs each frequency by itself: its share of the
    // signal grows with the sound's brightness.
    const double brightness = Rms(dx) / Rms(x);
    EXPECT_GT(energy, lastEnergy * 1.1) << name;
    EXPECT_GT(brightness, lastBrightness * 1.05) << name;
    lastEnergy = energy;
    lastBrightness = brightness;
  }
}

}  // namespace
