// SPDX-License-Identifier: GPL-3.0-or-later
// LZW: the first two bytes give the room for the output (1 .. 65536 bytes),
// the rest is the stream.
#include <vector>

#include "FuzzSupport.h"
#include "resources/data5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t room = 1 + (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8);
  static std::vector<uint8_t> output(65536 + 16);
  const resources::DecodeResult r = resources::LzwDecode({data + 2, size - 2}, {output.data(), room});
  if (r.written > room) __builtin_trap();
  return 0;
}
