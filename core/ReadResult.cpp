#include "core/ReadResult.h"

namespace core {

ReadError ReadError::InFile(std::string file, std::string reason) {
  return {std::move(file), Place::File, 0, std::move(reason)};
}

ReadError ReadError::AtByte(std::string file, uint64_t offset, std::string reason) {
  return {std::move(file), Place::Byte, offset, std::move(reason)};
}

ReadError ReadError::AtLine(std::string file, uint64_t line, std::string reason) {
  return {std::move(file), Place::Line, line, std::move(reason)};
}

std::string ReadError::Describe() const {
  switch (place) {
    case Place::Byte: return file + ": byte " + std::to_string(at) + ": " + reason;
    case Place::Line: return file + ": line " + std::to_string(at) + ": " + reason;
    case Place::File: break;
  }
  return file + ": " + reason;
}

}  // namespace core
