// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "basics/Bytes.h"

namespace platform {
namespace {

constexpr int kSdlMaxVolume = MIX_MAX_VOLUME;  // 128
// The quietest effect volume sits this far below the loudest.
constexpr double kQuietestDb = -24.0;

class SilentMixer final : public Mixer {
 public:
  bool Init() override { return false; }
  bool Start() override { return false; }
  int LoadSample(std::span<const uint8_t>) override { return 0; }
  void PlaySample(int, int) override {}
  void SetEffectVolume(uint8_t) override {}
  void UnloadSample(int) override {}
  void StopAllSamples() override {}
  void StopMixer() override {}
  void Uninit() override {}
  std::string LastError() const override { return "no mixer installed"; }
};

std::atomic<OutputProbe> g_probe{nullptr};

// Runs on SDL's audio thread after each mix.
void PostMix(void*, Uint8* stream, int bytes) {
  if (OutputProbe probe = g_probe.load(std::memory_order_acquire))
    probe(reinterpret_cast<const int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
}

using basics::LoadLe16;
using basics::LoadLe32;

// What the chunks up to the sample data say.
struct WaveFacts {
  std::string problem;  // empty: a wave this mixer takes
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t dataBytes = 0;
};

// Walks the chunks up to the sample data: each must lie inside the file
// (SDL2_mixer allocates what a chunk declares), and the format chunk before
// the data must give channels and a rate that keep the conversion to the
// device format within bounds.
WaveFacts ReadWaveFacts(std::span<const uint8_t> bytes) {
  WaveFacts w;
  const auto fail = [&w](std::string why) {
    w.problem = std::move(why);
    return w;
  };
  if (bytes.size() > kMaxSampleBytes) return fail("larger than " + std::to_string(kMaxSampleBytes) + " bytes");
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");
  bool format = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t length = LoadLe32(&bytes[at + 4]);
    if (length > bytes.size() - at - 8) return fail("a chunk longer than the file");
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
      if (length < 16) return fail("a format chunk that is cut short");
      w.format = LoadLe16(&bytes[at + 8]);
      w.channels = LoadLe16(&bytes[at + 10]);
      w.rate = LoadLe32(&bytes[at + 12]);
      w.bits = LoadLe16(&bytes[at + 22]);
      if (w.channels < 1 || w.channels > kMaxSampleChannels) return fail("a channel count other than 1 or 2");
      if (w.rate < kMinSampleRate || w.rate > kMaxSampleRate) return fail("a sample rate outside 8000 .. 96000 Hz");
      format = true;
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      if (!format) return fail("sample data before the format chunk");
      w.dataBytes = length;
      return w;
    }
    at += 8 + size_t{length} + (length & 1);  // chunks are padded to even lengths
  }
  return fail(format ? "no sample data" : "no format chunk");
}

// The device-format bytes of a wave's data: its frames at their bits (PCM,
// float, A-law and mu-law at least 8 bits a sample; ADPCM and anything else
// at 4, the densest SDL decodes), resampled to the device's rate, 4 bytes a
// frame, with a little room for the resampler's rounding.
size_t DecodedBytes(const WaveFacts& w) {
  constexpr uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;
  const bool plain =
      w.format == kPcm || w.format == kFloat || w.format == kALaw || w.format == kMuLaw || w.format == kExtensible;
  const uint64_t bits = plain ? std::max<uint64_t>(w.bits, 8) : 4;
  const uint64_t perFrame = bits * w.channels;
  const uint64_t frames = (w.dataBytes * 8 + perFrame - 1) / perFrame;
  const uint64_t deviceFrames = (frames * kMixerRate + w.rate - 1) / w.rate + 64;
  return static_cast<size_t>(deviceFrames * 4);
}

std::string Megabytes(size_t bytes) {
  return std::to_string(bytes >> 20) + "." + std::to_string((bytes & ((1 << 20) - 1)) * 10 >> 20) + " MB";
}

class SdlMixer final : public Mixer {
 public:
  ~SdlMixer() override {
    StopMixer();
    Uninit();
  }

  bool Init() override {
    if (initialised_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail("no audio: ");
    initialised_ = true;
    return true;
  }

  bool Start() override {
    if (running_) return true;
    if (!initialised_) {
      error_ = "the audio system is not initialised";
      return false;
    }
    if (Mix_OpenAudio(kMixerRate, AUDIO_S16SYS, kMixerOutputChannels, kMixerBufferFrames) != 0)
      return Fail("the audio device cannot be opened: ");
    Mix_AllocateChannels(kMixerChannels);
    Mix_MasterVolume(masterVolume_);
    Mix_SetPostMix(&PostMix, nullptr);
    running_ = true;
    return true;
  }

  int LoadSample(std::span<const uint8_t> waveFile) override {
    if (!running_) {
      error_ = "the mixer is not running";
      return 0;
    }
    WaveFacts wave = ReadWaveFacts(waveFile);
    if (!wave.problem.empty()) {
      error_ = std::move(wave.problem);
      return 0;
    }
    if (!Fits(DecodedBytes(wave))) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(waveFile.data(), static_cast<int>(waveFile.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      Fail("");
      return 0;
    }
    // The reckoning is an upper bound; the decoded size itself is what counts.
    if (!Fits(chunk->alen)) {
      Mix_FreeChunk(chunk);
      return 0;
    }
    // An unloaded sample's handle is given out again, so the table never grows past what is loaded.
    auto slot = std::find(chunks_.begin(), chunks_.end(), nullptr);
    if (slot == chunks_.end()) slot = chunks_.insert(chunks_.end(), nullptr);
    *slot = chunk;
    loadedBytes_ += chunk->alen;
    return static_cast<int>(slot - chunks_.begin()) + 1;
  }

  void PlaySample(int handle, int level) override {
    Mix_Chunk* chunk = ChunkOf(handle);
    if (!running_ || !chunk) return;
    const int channel = FreeChannel();
    // The channel is silent now, so its volume is in place before its first mixed sample.
    Mix_Volume(channel, ChannelVolume(level));
    Mix_PlayChannel(channel, chunk, 0);
  }

  void SetEffectVolume(uint8_t volume) override {
    masterVolume_ = MasterVolume(volume);
    if (running_) Mix_MasterVolume(masterVolume_);
  }

  void UnloadSample(int handle) override {
    Mix_Chunk* chunk = ChunkOf(handle);
    if (!chunk) return;
    loadedBytes_ -= chunk->alen;
    Mix_FreeChunk(chunk);  // halts the channels playing it first
    chunks_[static_cast<size_t>(handle) - 1] = nullptr;
  }

  void StopAllSamples() override {
    if (running_) Mix_HaltChannel(-1);
  }

  void StopMixer() override {
    if (!running_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
      if (chunk) Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    chunks_.clear();
    loadedBytes_ = 0;
    Mix_CloseAudio();
    running_ = false;
  }

  void Uninit() override {
    if (running_) StopMixer();
    if (!initialised_) return;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
  }

  std::string LastError() const override { return error_; }

 private:
  bool Fail(const char* what) {
    error_ = std::string(what) + SDL_GetError();
    return false;
  }

  // Whether a sample of `bytes` decoded may join those loaded; else the reason in error_.
  bool Fits(size_t bytes) {
    if (bytes > kMaxDecodedSampleBytes) {
      error_ = "it would take " + Megabytes(bytes) + " decoded, more than the " + Megabytes(kMaxDecodedSampleBytes) +
               " a sample may take";
      return false;
    }
    if (bytes > kMaxDecodedTotalBytes - loadedBytes_) {
      error_ = "it would take " + Megabytes(bytes) + " decoded, more than the " +
               Megabytes(kMaxDecodedTotalBytes - loadedBytes_) + " the samples loaded leave of " +
               Megabytes(kMaxDecodedTotalBytes);
      return false;
    }
    return true;
  }

  Mix_Chunk* ChunkOf(int handle) const {
    if (handle <= 0 || static_cast<size_t>(handle) > chunks_.size()) return nullptr;
    return chunks_[static_cast<size_t>(handle) - 1];
  }

  // A channel that plays nothing; when all play, the one playing longest is stopped.
  static int FreeChannel() {
    for (int c = 0; c < kMixerChannels; ++c)
      if (!Mix_Playing(c)) return c;
    const int oldest = std::max(Mix_GroupOldest(-1), 0);
    Mix_HaltChannel(oldest);
    return oldest;
  }

  bool initialised_ = false;
  bool running_ = false;
  int masterVolume_ = kSdlMaxVolume;
  std::vector<Mix_Chunk*> chunks_;  // handle h is chunks_[h - 1]; nullptr once unloaded
  size_t loadedBytes_ = 0;          // the decoded bytes of the chunks loaded
  std::string error_;
};

struct MixerState {
  std::unique_ptr<Mixer> mixer = std::make_unique<SilentMixer>();
};
MixerState g_mixer;

}  // namespace

int ChannelVolume(int level) {
  const int l = std::clamp(level, 0, kMaxSampleLevel);
  return (l * kSdlMaxVolume + kMaxSampleLevel / 2) / kMaxSampleLevel;
}

int MasterVolume(uint8_t effectVolume) {
  if (effectVolume > kMaxEffectVolume) return 0;
  const double db = kQuietestDb * (1.0 - static_cast<double>(effectVolume) / kMaxEffectVolume);
  return static_cast<int>(std::lround(kSdlMaxVolume * std::pow(10.0, db / 20.0)));
}

Mixer& CurrentMixer() { return *g_mixer.mixer; }

void SetMixer(std::unique_ptr<Mixer> mixer) {
  g_mixer.mixer = mixer ? std::move(mixer) : std::make_unique<SilentMixer>();
}

std::optional<size_t> DecodedSampleBytes(std::span<const uint8_t> waveFile) {
  const WaveFacts wave = ReadWaveFacts(waveFile);
  if (!wave.problem.empty()) return std::nullopt;
  return DecodedBytes(wave);
}

std::unique_ptr<Mixer> MakeSdlMixer() { return std::make_unique<SdlMixer>(); }

std::unique_ptr<Mixer> MakeSilentMixer() { return std::make_unique<SilentMixer>(); }

void SetOutputProbe(OutputProbe probe) { g_probe.store(probe, std::memory_order_release); }

}  // namespace platform
