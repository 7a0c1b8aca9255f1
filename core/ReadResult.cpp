// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ReadResult.h"

namespace core {

// A whole-file error sets at to 0, and Describe prints no position for Place::File, so that 0
// never shows.
ReadError ReadError::InFile(std::string file, std::string reason) {
  return {std::move(file), Place::File, 0, std::move(reason)};
}

ReadError ReadError::AtByte(std::string file, uint64_t offset, std::string reason) {
  return {std::move(file), Place::Byte, offset, std::move(reason)};
}

ReadError ReadError::AtLine(std::string file, uint64_t line, std::string reason) {
  return {std::move(file), Place::Line, line, std::move(reason)};
}

// An error with file "a.inf", place Byte, at 96 and reason "bad" reads "a.inf: byte 96: bad". With
// an empty file it reads "byte 96: bad".
std::string ReadError::Describe() const {
  std::string text = file.empty() ? std::string() : file + ": ";
  switch (place) {
    case Place::Byte: text += "byte " + std::to_string(at) + ": "; break;
    case Place::Line: text += "line " + std::to_string(at) + ": "; break;
    case Place::File: break;
  }
  return text + reason;
}

// This returns a copy, so the original error is unchanged. A name that is already set is kept, so
// the innermost reader that knew the file is the one reported.
ReadError ReadError::InFileNamed(std::string_view name) const {
  ReadError named = *this;
  if (named.file.empty()) named.file = std::string(name);
  return named;
}

}  // namespace core
