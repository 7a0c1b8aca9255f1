// SPDX-License-Identifier: GPL-3.0-or-later
// Wave code: byte 0 picks the bits (4, 6, 8) and the RIFF pass-through,
// bytes 1 and 2 the output size (0 .. 65535), the rest is the input.
#include <vector>

#include "FuzzSupport.h"
#include "resources/data5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const int kBits[] = {4, 6, 8};
  const int bits = kBits[(data[0] & 0x7F) % 3];
  const bool riff = (data[0] & 0x80) != 0;
  const size_t outSize = static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8;
  static std::vector<uint8_t> output(65536);
  const resources::DecodeResult r =
      resources::WaveDecode({data + 3, size - 3}, {output.data(), outSize}, outSize, riff, bits);
  if (r.written > outSize) __builtin_trap();
  return 0;
}
