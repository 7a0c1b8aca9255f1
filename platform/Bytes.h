// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian reads of the game's file formats (archives, control files,
// fonts): the bytes as stored, whatever the machine's own order.
#pragma once

#include <cstdint>

namespace platform {

[[nodiscard]] constexpr uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

[[nodiscard]] constexpr uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace platform
