// SPDX-License-Identifier: GPL-3.0-or-later
// Byte blocks of the game's small fixed-layout files (the score table).
//
// ReadBlock takes exactly `count` bytes at `offset`; a file that is missing
// or ends early gives nothing, so a damaged file is never half read.
// WriteBlock changes only its block: every other byte of an existing file
// stays, a file that is too short grows (with zeros up to offset), and the
// change is made by replacing the whole file at once (platform ReplaceFile),
// so a crash or a full disk mid-write leaves the old file as it was.
//
// Limits: blocks of at most kMaxBlockBytes; WriteBlock keeps the rest of a
// file of at most kMaxKeptFileBytes and refuses to touch a larger one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace screens {

inline constexpr size_t kMaxBlockBytes = size_t{1} << 20;
inline constexpr size_t kMaxKeptFileBytes = size_t{16} << 20;

// Reads exactly count bytes at offset into buffer; false (buffer untouched)
// when the file is missing, unreadable or shorter than offset + count.
[[nodiscard]] bool ReadBlock(std::string_view fileName, void* buffer, uint64_t offset, size_t count);

// Writes count bytes at offset, keeping the rest of the file; false (the old
// file untouched) when it cannot be done.
[[nodiscard]] bool WriteBlock(std::string_view fileName, const void* buffer, uint64_t offset, size_t count);

}  // namespace screens
