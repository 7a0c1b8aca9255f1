// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL2_mixer mixer on SDL's own test drivers: "dummy" (a device that
// plays into nothing) and "disk" (the mixed output written to a file), and
// with no usable driver at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Mixer.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/TempDir.h"

namespace {

using soundtest::ImaAdpcmWave;
using soundtest::LowWave;
using soundtest::Tone;
using soundtest::Wave;

// ---- The meaning of levels and volumes -------------------------------------

TEST(MixerVolumeTest, TableLevelsKeepTheirOrderAndRatios) {
  // These are the levels the sound table plays at. Each must map to a strictly louder channel
  // volume and stay within half a unit of level * 128 / 63, so 30 must land near 60.95, that is
  // 61.
  const int levels[] = {30, 35, 40, 50, 60, 63};
  for (size_t i = 1; i < std::size(levels); ++i)
    EXPECT_LT(platform::ChannelVolume(levels[i - 1]), platform::ChannelVolume(levels[i]));
  for (int level : levels) EXPECT_NEAR(platform::ChannelVolume(level), level * 128.0 / 63.0, 0.5) << level;
  // The ends of the 0..63 range map to 0 and 128, SDL_mixer's full channel volume. Levels outside
  // the range clamp to those ends: 200 gives 128 and -5 gives 0.
  EXPECT_EQ(platform::ChannelVolume(0), 0);
  EXPECT_EQ(platform::ChannelVolume(63), 128);
  EXPECT_EQ(platform::ChannelVolume(200), 128);
  EXPECT_EQ(platform::ChannelVolume(-5), 0);
}

// Effect volumes 0..96, in steps of 16, form a decibel ladder rather than a linear one. Six steps
// of about 4 dB span the gap between 8 and 128, since 20 * log10(128 / 8) is about 24.1.
TEST(MixerVolumeTest, EffectVolumesRiseFourDecibelsAStepFromQuietToFull) {
  EXPECT_EQ(platform::MasterVolume(96), 128);  // options volume 8: full
  EXPECT_EQ(platform::MasterVolume(0), 8);     // options volume 2: -24 dB, quiet but there
  for (int v = 16; v <= 96; v += 16) {
    // Each step compares the volume at v with the one 16 below it, for example 96 against 80. A
    // ratio near 1.585 is 4 dB, and 0.6 dB of slack covers rounding to whole volumes.
    const double step =
        20 * std::log10(double(platform::MasterVolume(uint8_t(v))) / platform::MasterVolume(uint8_t(v - 16)));
    EXPECT_NEAR(step, 4.0, 0.6) << v;
  }
  // Anything past 96 mutes. 240 is the value the silent sound level sends, and 97 checks that the
  // cut begins right above full.
  EXPECT_EQ(platform::MasterVolume(240), 0);  // the silent setting mutes
  EXPECT_EQ(platform::MasterVolume(97), 0);
}

// ---- The SDL2_mixer mixer ---------------------------------------------------

class SdlMixerTest : public ::testing::Test {
 protected:
  // Overwrites SDL_AUDIODRIVER for the whole process. Tests call it before Init, since SDL reads
  // the variable when its audio subsystem starts.
  void Use(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }
  // Resetting here destroys the mixer before the derived fixture's own members, such as
  // DiskMixerTest's temporary folder.
  void TearDown() override { mixer_.reset(); }
  std::unique_ptr<platform::Mixer> mixer_ = platform::MakeSdlMixer();
};

TEST_F(SdlMixerTest, WithoutAnAudioDriverNothingStartsAndNothingBreaks) {
  Use("no-such-driver");
  // With no driver SDL can use, Init fails and leaves a message, and Start fails after it.
  EXPECT_FALSE(mixer_->Init());
  EXPECT_FALSE(mixer_->LastError().empty());
  EXPECT_FALSE(mixer_->Start());
  // Handle 0 is the refusal value, and a mixer that never started hands out nothing else.
  EXPECT_EQ(mixer_->LoadSample(Wave(Tone(100, 1000))), 0);
  // The remaining calls must simply return on the uninitialised mixer: playing handle 0 and handle
  // 1, which was never handed out, unloading it, and the whole shutdown sequence.
  mixer_->SetEffectVolume(96);
  mixer_->PlaySample(0, 60);
  mixer_->PlaySample(1, 60);
  mixer_->UnloadSample(1);
  mixer_->StopAllSamples();
  mixer_->StopMixer();
  mixer_->Uninit();
}

TEST_F(SdlMixerTest, ADeviceThatCannotOpenLeavesTheMixerStopped) {
  // The disk driver itself initialises, but its output path lies in a folder that does not exist.
  // Opening the device at Start therefore fails, and the message says it cannot be opened.
  Use("disk");
  ::setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/zorvex/out.raw", 1);
  ASSERT_TRUE(mixer_->Init());
  EXPECT_FALSE(mixer_->Start());
  EXPECT_NE(mixer_->LastError().find("cannot be opened"), std::string::npos) << mixer_->LastError();
  // A mixer whose Start failed refuses samples with 0 and ignores plays.
  EXPECT_EQ(mixer_->LoadSample(Wave(Tone(100, 1000))), 0);
  mixer_->PlaySample(1, 60);
  mixer_->Uninit();
}

TEST_F(SdlMixerTest, OnTheDummyDriverSamplesLoadPlayAndUnload) {
  Use("dummy");
  ASSERT_TRUE(mixer_->Init());
  ASSERT_TRUE(mixer_->Start()) << mixer_->LastError();
  // Tone's first argument is the sample count. The second wave is written at the device rate of
  // 44100 Hz, the first at Wave's default rate.
  const int a = mixer_->LoadSample(Wave(Tone(22050, 6000)));
  const int b = mixer_->LoadSample(Wave(Tone(2205, 6000, 3), 44100));
  // Handles are positive and rise with each load.
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  // More sounds than channels: the oldest give way, every request returns.
  for (int i = 0; i < 3 * platform::kMixerChannels; ++i) mixer_->PlaySample(i % 2 ? a : b, 63);
  // Handle 0 and a handle never handed out, 99, must both be ignored.
  mixer_->PlaySample(0, 63);
  mixer_->PlaySample(99, 63);
  mixer_->UnloadSample(a);  // while it plays
  // A second unload of an already freed handle must do nothing, and a play of it is ignored.
  mixer_->UnloadSample(a);
  mixer_->PlaySample(a, 63);
  EXPECT_EQ(mixer_->LoadSample(Wave(Tone(100, 6000))), a);  // its handle is free again
  mixer_->StopAllSamples();
  mixer_->StopMixer();
  mixer_->PlaySample(b, 63);  // after the end
  mixer_->Uninit();
}

// The size is reckoned for the device's 16-bit stereo at 44.1 kHz, 4 bytes a frame, from the
// header alone. 1000 samples at 22050 Hz double to 2000 frames, which is 8000 bytes. 100000
// samples at 8000 Hz scale by 44100 / 8000 to 551250 frames. The upper bounds leave room for
// rounding.
TEST(MixerLimitTest, DecodedSizeIsReckonedBeforeDecoding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> wave;
    size_t atLeast, atMost;
  } cases[] = {
      {"16-bit mono 22050 Hz, 1000 samples", Wave(Tone(1000, 6000)), 2000 * 4, 2000 * 4 + 300},
      {"8-bit mono 8000 Hz, 100 KB", LowWave(100000), 551250 * 4, 551250 * 4 + 300},
      {"IMA ADPCM 8000 Hz, 1 MB", ImaAdpcmWave(1000000), size_t{40} << 20, size_t{47} << 20},
  };
  // For IMA ADPCM, about 4 bits a sample make 1 MB roughly 2 million samples. 2,000,000 * 5.5125 *
  // 4 is about 44.1 million bytes, inside the 40 to 47 MiB window.
  for (const Case& c : cases) {
    const std::optional<size_t> bytes = platform::DecodedSampleBytes(c.wave);
    // The ASSERT ends the test at a case with no estimate, before *bytes is read.
    ASSERT_TRUE(bytes) << c.what;
    EXPECT_GE(*bytes, c.atLeast) << c.what;
    EXPECT_LE(*bytes, c.atMost) << c.what;
  }
  // A four-byte RIFF tag with nothing after it gives no estimate at all.
  EXPECT_FALSE(platform::DecodedSampleBytes(std::vector<uint8_t>{'R', 'I', 'F', 'F'}));
}

TEST_F(SdlMixerTest, SamplesPastThePerSampleOrTotalLimitAreRefused) {
  Use("dummy");
  ASSERT_TRUE(mixer_->Init());
  ASSERT_TRUE(mixer_->Start()) << mixer_->LastError();
  // 165,000 bytes of 8-bit 8000 Hz: 3.5 MB decoded, five of them pass the 16 MB of all samples.
  const std::vector<uint8_t> big = LowWave(165000);
  // These two asserts tie the case table to the limits: one big wave stays under the per-sample
  // limit, while five of them pass the total.
  ASSERT_LT(*platform::DecodedSampleBytes(big), platform::kMaxDecodedSampleBytes);
  ASSERT_GT(5 * *platform::DecodedSampleBytes(big), platform::kMaxDecodedTotalBytes);
  struct Case {
    const char* what;
    std::vector<uint8_t> wave;
    bool loads;
    const char* reason;
  } cases[] = {
      {"a short tone", Wave(Tone(2205, 6000)), true, ""},
      {"1 MB of IMA ADPCM", ImaAdpcmWave(1000000), false, "a sample may take"},
      {"200 KB of 8-bit 8000 Hz", LowWave(200000), false, "a sample may take"},
      {"3.5 MB decoded, first", big, true, ""},
      {"3.5 MB decoded, second", big, true, ""},
      {"3.5 MB decoded, third", big, true, ""},
      {"3.5 MB decoded, fourth", big, true, ""},
      {"3.5 MB decoded, fifth", big, false, "the samples loaded leave"},
      {"a short tone still fits", Wave(Tone(2205, 6000)), true, ""},
  };
  // Accepted handles in load order. Index 1 is the first big sample, loaded after the short tone.
  std::vector<int> handles;
  for (const Case& c : cases) {
    const int handle = mixer_->LoadSample(c.wave);
    // Loaded means a positive handle, and every refusal must name its reason in LastError.
    EXPECT_EQ(handle > 0, c.loads) << c.what;
    if (handle > 0) handles.push_back(handle);
    if (!c.loads) {
      EXPECT_NE(mixer_->LastError().find(c.reason), std::string::npos) << c.what << ": " << mixer_->LastError();
    }
    // Every result is played, including handle 0 for refusals, so plays of both kinds must return.
    mixer_->PlaySample(handle, 63);
  }
  // Unloading gives the room back.
  mixer_->UnloadSample(handles[1]);
  // With one big sample gone, three remain. One more therefore fits, and the next, a fifth again,
  // is refused.
  EXPECT_GT(mixer_->LoadSample(big), 0) << mixer_->LastError();
  EXPECT_EQ(mixer_->LoadSample(big), 0);
  // A stopped and restarted mixer starts from nothing.
  mixer_->StopMixer();
  ASSERT_TRUE(mixer_->Start());
  // Four loads of 3.5 MB fit only because the total restarts at zero; before the stop, four big
  // samples were already held.
  for (int i = 0; i < 4; ++i) EXPECT_GT(mixer_->LoadSample(big), 0) << i << ": " << mixer_->LastError();
  mixer_->Uninit();
}

TEST_F(SdlMixerTest, BytesThatAreNoUsableWaveAreRefusedOrHarmless) {
  Use("dummy");
  ASSERT_TRUE(mixer_->Init());
  ASSERT_TRUE(mixer_->Start());
  const std::vector<uint8_t> good = Wave(Tone(1000, 6000));
  // The good wave with some bytes replaced from offset at.
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    // Copies the good wave and overwrites bytes from offset at, and at() throws past the end. The
    // canonical 44-byte header puts the fmt tag at 12, its size at 16, the encoding at 20,
    // channels at 22, the rate at 24, bits per sample at 34, the data tag at 36 and the data size
    // at 40.
    std::vector<uint8_t> w = good;
    for (uint8_t b : bytes) w.at(at++) = b;
    return w;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool refused;  // false: SDL may take it; it must play without harm
  };
  // Fields are little-endian. 0x1F3F is 7999 and 0x017701 is 96001, each one outside an end of the
  // accepted rates. A fmt size of 14 is shorter than the 16 bytes a PCM format chunk holds.
  const Case cases[] = {
      {"empty", {}, true},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, true},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), true},
      {"cut in the format chunk", std::vector<uint8_t>(good.begin(), good.begin() + 30), true},
      {"zero channels", with(22, {0, 0}), true},
      {"unknown encoding", with(20, {0x55, 0}), true},
      {"zero rate", with(24, {0, 0, 0, 0}), true},
      {"a rate below 8000 Hz", with(24, {0x3F, 0x1F, 0, 0}), true},
      {"a rate above 96000 Hz", with(24, {0x01, 0x77, 0x01, 0}), true},
      {"three channels", with(22, {3, 0}), true},
      {"no format chunk", with(12, {'j', 'u', 'n', 'k'}), true},
      {"no data chunk", with(36, {'j', 'u', 'n', 'k'}), true},
      {"a format chunk that is cut short", with(16, {14, 0, 0, 0}), true},
      {"a chunk running past the end", with(16, {0xF0, 0xFF, 0xFF, 0xFF}), true},
      {"data longer than the file", with(40, {0xFF, 0xFF, 0xFF, 0x7F}), true},
      {"cut in the data", std::vector<uint8_t>(good.begin(), good.begin() + 500), true},
      {"12-bit samples", with(34, {12, 0}), false},
  };
  for (const Case& c : cases) {
    const int handle = mixer_->LoadSample(c.bytes);
    // Refused cases must give handle 0 and a message. The others, such as 12-bit samples, may
    // load, and playing them below must do no harm.
    if (c.refused) {
      EXPECT_EQ(handle, 0) << c.what;
      EXPECT_FALSE(mixer_->LastError().empty()) << c.what;
    }
    mixer_->PlaySample(handle, 63);
  }
  // Chunks before the format chunk are skipped, odd lengths with their pad byte.
  std::vector<uint8_t> listed(good.begin(), good.begin() + 12);
  // Length 3 is odd, so a pad byte follows abc. A reader that skipped only three bytes would meet
  // the pad where the fmt tag starts.
  for (uint8_t b : std::initializer_list<uint8_t>{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0})
    listed.push_back(b);
  listed.insert(listed.end(), good.begin() + 12, good.end());
  EXPECT_GT(mixer_->LoadSample(listed), 0) << mixer_->LastError();
  // 0x1F40 is 8000 Hz, the lowest rate accepted and one above the refused 7999.
  EXPECT_GT(mixer_->LoadSample(with(24, {0x40, 0x1F, 0, 0})), 0) << "8000 Hz";
  std::vector<uint8_t> huge = good;
  // Zero padding to one byte past kMaxSampleBytes makes the input itself too large, which the
  // message states.
  huge.resize(platform::kMaxSampleBytes + 1);
  EXPECT_EQ(mixer_->LoadSample(huge), 0);
  EXPECT_NE(mixer_->LastError().find("larger than"), std::string::npos);
}

// The disk driver writes the mixed output, 44.1 kHz 16-bit stereo, in real time.
class DiskMixerTest : public SdlMixerTest {
 protected:
  // Points the disk driver's output at out.raw in this test's folder before Init and Start. A
  // failed ASSERT here skips the test body.
  void SetUp() override {
    Use("disk");
    ::setenv("SDL_DISKAUDIOFILE", (dir_.Path() / "out.raw").c_str(), 1);
    ASSERT_TRUE(mixer_->Init());
    ASSERT_TRUE(mixer_->Start()) << mixer_->LastError();
  }
  // Output frames written so far.
  [[nodiscard]] size_t Frames() const {
    std::error_code ec;
    // Each frame is two 16-bit channels, 4 bytes, so the file size over 4 counts frames.
    return static_cast<size_t>(std::filesystem::file_size(dir_.Path() / "out.raw", ec)) / 4;
  }
  // Waits until the output holds `frames` frames (at most 10 s), then returns
  // the largest absolute sample from frame `from` on.
  [[nodiscard]] int PeakOnceWritten(size_t from, size_t frames) const {
    // Waits up to 2000 times 5 ms, the 10 s limit. The read goes ahead whether or not the target
    // was reached.
    for (int i = 0; i < 2000 && Frames() < frames; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(dir_.Path() / "out.raw", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 4));
    int peak = 0;
    // Reads 16-bit values of both channels to the end of the file. The peak therefore covers
    // everything written since from, including output past the frame count waited for.
    int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), 2)) peak = std::max(peak, std::abs(int(s)));
    return peak;
  }
  testsupport::TempDir dir_;
};

TEST_F(DiskMixerTest, PlayedSamplesReachTheOutputScaledByLevelAndVolume) {
  const size_t length = 4410;  // 100 ms at the device rate, no resampling
  // At full level and volume the tone's amplitude of 16000 should reach the output as it is, so
  // every expected peak is 16000 scaled.
  const int tone = mixer_->LoadSample(Wave(Tone(length, 16000, 2), 44100));
  ASSERT_GT(tone, 0);
  struct Case {
    uint8_t volume;
    int level;
    double expectedPeak;
  };
  // Each expected peak is 16000 * ChannelVolume(level) / 128 * MasterVolume(volume) / 128. Level
  // 30 gives 61, so 16000 * 61 / 128 = 7625. Volume 48 gives 32, a peak of 4000, and volume 0
  // gives 8, a peak of 1000.
  const Case cases[] = {
      {96, 63, 16000},               // full
      {96, 30, 16000 * 61 / 128.0},  // destr1's level
      {48, 63, 16000 * 32 / 128.0},  // options volume 5: -12 dB
      {0, 63, 16000 * 8 / 128.0},    // options volume 2: -24 dB
      {240, 63, 0},                  // the silent setting
  };
  for (const Case& c : cases) {
    mixer_->SetEffectVolume(c.volume);
    // Counts the frames written before the play, so this case's peak skips earlier cases' sounds.
    const size_t from = Frames();
    mixer_->PlaySample(tone, c.level);
    // Four mixer buffers beyond the tone's length allow for output written some time after the
    // play request.
    const int peak = PeakOnceWritten(from, from + length + 4 * platform::kMixerBufferFrames);
    // The tolerance is 4% of the tone's amplitude plus 2, which is 642.
    EXPECT_NEAR(peak, c.expectedPeak, 0.04 * 16000 + 2) << int(c.volume) << " " << c.level;
  }
}

}  // namespace
