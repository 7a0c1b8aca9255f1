// SPDX-License-Identifier: GPL-3.0-or-later
// data5pack: builds resource archives that data5 reads.
//
// The game never writes an archive; this module serves the zorvex-dat tool
// and the tests. Its encoders produce exactly what the data5 decoders read
// back, inside the stream limits: LZW codes of 9 to 12 bits that widen only
// on code 256, a new dictionary at 12 bits before any code above 4099 would
// be defined, no string longer than 65 bytes; the wave code keeps its
// reconstruction in step with the decoder so errors do not accumulate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/data5.h"

namespace resources {

// An LZW stream of data (empty data gives an empty stream: the format has no
// way to say "no bytes", so such entries are stored).
[[nodiscard]] std::vector<uint8_t> LzwEncode(std::span<const uint8_t> data);

// The wave code of 16-bit little-endian samples at `bits` (4, 6 or 8). With
// riff set and data starting with 'R', the bytes up to and including the
// length after the first "data" are kept as they are; nullopt when there is
// no such "data" inside the data or bits is not 4, 6 or 8.
[[nodiscard]] std::optional<std::vector<uint8_t>> WaveEncode(std::span<const uint8_t> data, int bits, bool riff);

// One entry ready for the archive (stored bytes not yet scrambled).
struct PackedEntry {
  std::string name;  // at most 13 characters
  uint8_t type = kTypeBmp;
  uint8_t method = kMethodStored;
  std::vector<uint8_t> stored;
  uint32_t unpackedSize = 0;
  uint16_t unpackedChecksum = 0;
};

// Packs data with LZW when that makes it smaller, else stores it.
[[nodiscard]] PackedEntry PackData(std::string name, uint8_t type, std::span<const uint8_t> data);

// Packs a RIFF wave with the delta code of bits, header passed through;
// nullopt as WaveEncode.
[[nodiscard]] std::optional<PackedEntry> PackWave(std::string name, uint8_t type, std::span<const uint8_t> data,
                                                  int bits);

// The whole archive file. Entries keep their order; at most 128, names of at
// most 13 characters (checked by FindNameProblem, not here).
[[nodiscard]] std::vector<uint8_t> BuildArchive(std::span<const PackedEntry> entries, bool scramble,
                                                uint16_t key = kArchiveKey);

// Why a list of entry names cannot make a sound archive: more than 128, a
// name empty or longer than 13 characters, two names equal without regard to
// ASCII case, or a name that FindEntry would resolve to an earlier entry
// containing it. nullopt when the names are fine.
[[nodiscard]] std::optional<std::string> FindNameProblem(std::span<const std::string> names);

}  // namespace resources
