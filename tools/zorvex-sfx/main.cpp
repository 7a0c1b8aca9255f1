// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-sfx: synthesises the game's sound effects.
//
// Usage: zorvex-sfx --out DIR
//
// Writes DIR/move.wav, click.wav, new.wav, destr1.wav .. destr5.wav: 16-bit
// PCM, mono, 44.1 kHz (see Effects.h for what each sounds like). The same
// build always writes the same bytes. Exit status 0 on success, 1 with a
// message on standard error otherwise.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Effects.h"
#include "Synth.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// A canonical 44-byte-header RIFF WAVE file of mono 16-bit samples.
std::string WaveFile(const std::vector<int16_t>& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string out = "RIFF";
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, sfx::kRate);
  Put32(out, sfx::kRate * 2);  // bytes per second
  Put16(out, 2);               // bytes per frame
  Put16(out, 16);              // bits per sample
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : pcm) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: zorvex-sfx --out DIR\n");
    return 1;
  }
  const fs::path dir = argv[2];
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const sfx::Effect& effect : sfx::Effects()) {
    const std::string bytes = WaveFile(sfx::ToPcm(effect.make(effect.lengthMs)));
    const fs::path path = dir / effect.file;
    // Replaced whole: a failed write leaves the old file as it was.
    if (!platform::ReplaceFile(path.string(), bytes.data(), bytes.size())) {
      std::fprintf(stderr, "zorvex-sfx: cannot write %s: %s\n", path.string().c_str(),
                   platform::LastWriteFailure().c_str());
      return 1;
    }
  }
  return 0;
}
