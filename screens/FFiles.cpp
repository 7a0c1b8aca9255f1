// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/FFiles.h"

#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace screens {

bool ReadBlock(std::string_view fileName, void* buffer, uint64_t offset, size_t count) {
  if (count > kMaxBlockBytes) return false;
  const auto bytes = platform::ReadFileRange(fileName, offset, count);
  // A file that ends before offset + count returns fewer bytes, and the size check turns that into
  // false before the buffer is touched.
  if (!bytes || bytes->size() != count) return false;
  if (count > 0) std::memcpy(buffer, bytes->data(), count);
  return true;
}

bool WriteBlock(std::string_view fileName, const void* buffer, uint64_t offset, size_t count) {
  // Capping offset first keeps at + count within 17 MiB, so the size_t arithmetic below cannot
  // wrap.
  if (count > kMaxBlockBytes || offset > kMaxKeptFileBytes) return false;
  std::vector<uint8_t> content;
  if (platform::FileExists(fileName)) {
    auto old = platform::ReadWholeFile(fileName, kMaxKeptFileBytes);
    if (!old) return false;  // unreadable or too large to keep: leave it alone
    content = std::move(*old);
  }
  const size_t at = static_cast<size_t>(offset);
  // The file only ever grows; bytes past the block keep their old values.
  if (content.size() < at + count) content.resize(at + count, 0);
  if (count > 0) std::memcpy(content.data() + at, buffer, count);
  return platform::ReplaceFile(fileName, content.data(), content.size());
}

}  // namespace screens
