// SPDX-License-Identifier: GPL-3.0-or-later
// Small RIFF WAVE files built in memory for the sound tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A canonical 44-byte-header wave of 16-bit mono samples.
inline std::vector<uint8_t> Wave(const std::vector<int16_t>& samples, uint32_t rate = 22050) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  Put32(out, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, rate);
  Put32(out, rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

// A wave of any format: the format chunk's fields as given (plus `extra`
// after them, with its length), then `dataBytes` bytes of `fill`.
struct WaveFormat {
  uint16_t format = 1, channels = 1;
  uint32_t rate = 22050;
  uint16_t blockAlign = 2, bits = 16;
  std::vector<uint8_t> extra;
};
inline std::vector<uint8_t> WaveOf(const WaveFormat& f, size_t dataBytes, uint8_t fill = 0) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  const uint32_t fmtBytes = 16 + (f.extra.empty() ? 0 : 2 + static_cast<uint32_t>(f.extra.size()));
  Put32(out, static_cast<uint32_t>(4 + 8 + fmtBytes + 8 + dataBytes));
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, fmtBytes);
  Put16(out, f.format);
  Put16(out, f.channels);
  Put32(out, f.rate);
  Put32(out, f.rate * f.blockAlign);
  Put16(out, f.blockAlign);
  Put16(out, f.bits);
  if (!f.extra.empty()) {
    Put16(out, static_cast<uint32_t>(f.extra.size()));
    out.insert(out.end(), f.extra.begin(), f.extra.end());
  }
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, static_cast<uint32_t>(dataBytes));
  out.insert(out.end(), dataBytes, fill);
  return out;
}

// 8-bit mono PCM at 8000 Hz: each byte becomes 5.5 frames of 4 bytes on the device.
inline std::vector<uint8_t> LowWave(size_t dataBytes) { return WaveOf({1, 1, 8000, 1, 8, {}}, dataBytes, 128); }

// IMA ADPCM, mono, 8000 Hz, blocks of 256 bytes (505 samples): 1 MB of it is
// over four minutes of sound. Zero bytes decode to silence.
inline std::vector<uint8_t> ImaAdpcmWave(size_t dataBytes) {
  return WaveOf({0x11, 1, 8000, 256, 4, {0xF9, 0x01}}, dataBytes / 256 * 256);
}

// A sine tone of n samples at the given amplitude; `tag` varies the pitch so
// every slot's file differs.
inline std::vector<int16_t> Tone(size_t n, int amplitude, int tag = 0) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<int16_t>(amplitude * std::sin(0.05 * (tag + 1) * static_cast<double>(i)));
  return s;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace soundtest
