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
