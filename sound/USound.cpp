// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/USound.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/Ulog.h"
#include "platform/Files.h"
#include "platform/Mixer.h"
#include "resources/data5.h"

namespace sound {
namespace {

struct SoundState {
  std::array<int, kSampleSlots> handles{};  // 0 until the slot's sample is loaded
  int soundLevel = 0;
};
SoundState g_sound;

// A sample's bytes, or why there are none.
struct SampleFile {
  std::vector<uint8_t> bytes;
  std::string problem;  // empty when bytes hold the file
};

// The entry name of a sample: no folder, no extension.
std::string_view EntryName(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
}

// Looks the sample up in one archive. Not found: false and no problem.
bool ReadFromArchive(const std::string& archiveName, std::string_view entry, SampleFile& out) {
  core::ReadResult<resources::ArchiveFile> archive = resources::ArchiveFile::Open(platform::ResolvePath(archiveName));
  if (!archive) return false;
  const int index = archive->Find(entry);
  if (index == 0) return false;
  if (archive->Entry(index).unpackedSize > platform::kMaxSampleBytes) {
    out.problem =
        "its entry in " + archiveName + " is larger than " + std::to_string(platform::kMaxSampleBytes) + " bytes";
    return true;
  }
  resources::EntryResult read = archive->Read(index, resources::kArchiveKey);
  if (read.status != resources::EntryStatus::Ok) {
    out.problem = "its entry in " + archiveName + " is damaged (" + resources::Describe(read.status) + ")";
    return true;
  }
  out.bytes = std::move(read.bytes);
  return true;
}

// The loose file, else the archive a picture of that name would come from, else game.dat.
SampleFile ReadSample(std::string_view path) {
  SampleFile sample;
  if (platform::FileExists(path)) {
    std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(path, platform::kMaxSampleBytes);
    if (bytes)
      sample.bytes = std::move(*bytes);
    else
      sample.problem = "cannot be read or is larger than " + std::to_string(platform::kMaxSampleBytes) + " bytes";
    return sample;
  }
  const std::string pictureArchive = resources::ArchiveNameFor(path);
  if (ReadFromArchive(pictureArchive, EntryName(path), sample)) return sample;
  if (pictureArchive != "game.dat" && ReadFromArchive("game.dat", EntryName(path), sample)) return sample;
  sample.problem = "not found";
  return sample;
}

void LoadSamples(platform::Mixer& mixer) {
  for (int slot = 0; slot < kSampleSlots; ++slot) {
    const std::string_view path = kSampleFiles[slot];
    SampleFile sample = ReadSample(path);
    if (sample.problem.empty()) {
      g_sound.handles[slot] = mixer.LoadSample(sample.bytes);
      if (g_sound.handles[slot] == 0) sample.problem = "cannot be played: " + mixer.LastError();
    }
    if (!sample.problem.empty()) core::WriteLog("Sound " + std::string(path) + " " + sample.problem);
  }
}

}  // namespace

std::optional<SoundEntry> SoundFor(int n) {
  for (const SoundNumber& s : kSoundTable)
    if (s.number == n) return s.plays;
  return std::nullopt;
}

void StartSound() {
  platform::ChangeToProgramFolder();  // the sample paths are relative to it
  StartSoundHere();
}

void StartSoundHere() {
  platform::Mixer& mixer = platform::CurrentMixer();
  if (!mixer.Init() || !mixer.Start()) {
    core::WriteLog("Sound is off: " + mixer.LastError());
    return;
  }
  LoadSamples(mixer);
}

void SetSoundLevel(int level) {
  g_sound.soundLevel = level;
  platform::CurrentMixer().SetEffectVolume(static_cast<uint8_t>((level - 1) * 16));
}

int SoundLevel() { return g_sound.soundLevel; }

void PlaySound(int n) {
  if (g_sound.soundLevel == 0) return;
  const std::optional<SoundEntry> entry = SoundFor(n);
  if (!entry) return;
  // Handle 0 (never loaded) still goes to the mixer, which plays nothing for it.
  platform::CurrentMixer().PlaySample(g_sound.handles[entry->slot], entry->level);
}

void StopSound() {
  platform::Mixer& mixer = platform::CurrentMixer();
  for (int& handle : g_sound.handles) {
    mixer.UnloadSample(handle);
    handle = 0;
  }
  mixer.StopAllSamples();
  mixer.StopMixer();
  mixer.Uninit();
}

void ResetSound() { g_sound = SoundState{}; }

}  // namespace sound
