// SPDX-License-Identifier: GPL-3.0-or-later
// The sound mixer: short samples played at once, several at a time, each at
// its own level, all scaled by one effect volume.
//
// sound/USound drives it with the game's sound numbers; this layer only
// knows handles, levels and volumes. Two mixers exist: the one on SDL2_mixer
// (the only code of the program that includes it) and a silent one, which is
// in use until the game installs the real one and which tests replace with
// fakes. Everything is called from the game's one thread; SDL2_mixer mixes
// on its own audio thread.
//
// Levels and volumes (our meaning of the numbers the sound module passes):
//  - a sample's level 0 .. 63 becomes its channel volume
//    ChannelVolume(level) = round(level * 128 / 63), SDL2_mixer's 0 .. 128,
//    so the loudness ratios of the sound table are kept as they are;
//  - the effect volume 0 .. 96 sets SDL2_mixer's master volume on a decibel
//    scale: -24 dB at 0, +4 dB for every 16, 0 dB (128) at 96. Options
//    volume 8 is thus full loudness, 5 is -12 dB, 2 is a quiet -24 dB. Any
//    effect volume above 96 (the 240 of the silent setting) mutes;
//  - SDL2_mixer multiplies the two, so a change of the effect volume also
//    reaches sounds that are already playing.
//
// Device: 44.1 kHz, 16-bit stereo, 512 frames per buffer (11.6 ms), chosen
// so that a sample started by PlaySample is heard within about two buffers;
// 16 channels, and when all of them are busy the oldest sound gives way.
//
// Limits of LoadSample, checked before SDL2_mixer sees the bytes: a RIFF WAVE
// file of at most kMaxSampleBytes bytes whose chunks, up to the "data"
// chunk, each lie inside the file, with a "fmt " chunk before the data that
// gives 1 or 2 channels at 8000 .. 96000 Hz.
//
// Decoded samples: SDL2_mixer decodes a sample and converts it to the
// device's format (16-bit stereo at 44.1 kHz, 4 bytes a frame) once, when it
// is loaded; a play only points a channel at those bytes. Before anything is
// decoded, DecodedSampleBytes reckons from the format chunk and the data
// chunk's length what the sample will take (an upper bound: 4-bit ADPCM
// counts two samples a byte, the densest SDL decodes; a 1 MB file of it at
// 8000 Hz would take 44 MB). A sample above kMaxDecodedSampleBytes, or one
// that would bring the loaded samples above kMaxDecodedTotalBytes, is
// refused (handle 0, the reason in LastError) and costs nothing; the limits
// are checked again on the decoded size itself. Unloading gives its share
// back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Output format of the device.
inline constexpr int kMixerRate = 44100;
inline constexpr int kMixerOutputChannels = 2;
inline constexpr int kMixerBufferFrames = 512;
// Sounds that can play at the same time.
inline constexpr int kMixerChannels = 16;
// The largest wave file LoadSample accepts (about 12 s of 44.1 kHz 16-bit mono).
inline constexpr size_t kMaxSampleBytes = size_t{1} << 20;
// The most one decoded sample (about 23.8 s) and all loaded samples together may take.
inline constexpr size_t kMaxDecodedSampleBytes = size_t{4} << 20;
inline constexpr size_t kMaxDecodedTotalBytes = size_t{16} << 20;
// Channels and sample rates of the waves LoadSample accepts.
inline constexpr int kMaxSampleChannels = 2;
inline constexpr uint32_t kMinSampleRate = 8000;
inline constexpr uint32_t kMaxSampleRate = 96000;
// The highest sample level and the loudest effect volume.
inline constexpr int kMaxSampleLevel = 63;
inline constexpr int kMaxEffectVolume = 96;

// SDL2_mixer's channel volume (0 .. 128) for a sample level (clamped to 0 .. 63).
[[nodiscard]] int ChannelVolume(int level);
// SDL2_mixer's master volume (0 .. 128) for an effect volume; 0 above 96.
[[nodiscard]] int MasterVolume(uint8_t effectVolume);

// The bytes a wave file will take decoded in the device's format (an upper
// bound), or nothing when LoadSample would refuse the file before decoding.
[[nodiscard]] std::optional<size_t> DecodedSampleBytes(std::span<const uint8_t> waveFile);

class Mixer {
 public:
  virtual ~Mixer() = default;
  // Prepares the audio system; false when the machine has none (see LastError).
  [[nodiscard]] virtual bool Init() = 0;
  // Opens the audio device and starts mixing; false when the device is missing or busy.
  [[nodiscard]] virtual bool Start() = 0;
  // Decodes the bytes of a wave file into a sample: a handle above 0, or 0 when
  // the mixer is not running or the bytes are no usable wave (see LastError).
  [[nodiscard]] virtual int LoadSample(std::span<const uint8_t> waveFile) = 0;
  // Starts a sample at a level (0 .. 63) on a free channel; handle 0 or an
  // unknown handle plays nothing. Returns at once.
  virtual void PlaySample(int handle, int level) = 0;
  // Sets the effect volume of all sounds (see the scale above).
  virtual void SetEffectVolume(uint8_t volume) = 0;
  // Frees a sample (stopping it where it plays); 0 and unknown handles are
  // ignored. A later LoadSample may hand out the same handle again.
  virtual void UnloadSample(int handle) = 0;
  // Silences every channel.
  virtual void StopAllSamples() = 0;
  // Closes the audio device; samples still loaded are freed.
  virtual void StopMixer() = 0;
  // Releases the audio system.
  virtual void Uninit() = 0;
  // Why the last Init, Start or LoadSample failed.
  [[nodiscard]] virtual std::string LastError() const = 0;
};

// The mixer in use (silent until the game installs its own).
[[nodiscard]] Mixer& CurrentMixer();
// Installs a mixer; nullptr brings back the silent one.
void SetMixer(std::unique_ptr<Mixer> mixer);

// The mixer on SDL2_mixer. The audio driver is SDL's choice (SDL_AUDIODRIVER
// picks one: "dummy" for tests, "disk" to record the output to a file).
[[nodiscard]] std::unique_ptr<Mixer> MakeSdlMixer();

// A mixer that never starts and plays nothing.
[[nodiscard]] std::unique_ptr<Mixer> MakeSilentMixer();

// Measurement hook of the SDL2_mixer mixer (benchmarks): called on SDL's
// audio thread with every mixed buffer (interleaved 16-bit stereo, `count`
// samples) just before it goes to the device; nullptr removes it. The probe
// must not block and may touch only data made for that thread (atomics).
using OutputProbe = void (*)(const int16_t* samples, size_t count);
void SetOutputProbe(OutputProbe probe);

}  // namespace platform
