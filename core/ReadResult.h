// SPDX-License-Identifier: GPL-3.0-or-later
// The one way readers of outside input report: a ReadResult holds either what
// was read or a ReadError, which names the file, where in it the reader
// stopped (a byte offset or a line, when it knows) and why. Describe() is the
// line that goes to the log or a tool's output:
//   inf\game.inf: byte 96: cell (3, 3) holds 9, not a tile kind 0 to 8
//   modes\main\buttons.inf: line 4: not an integer
// Where a failure ends the program, the reader throws ReadFailure with the
// same error instead, and the program's top logs Describe() once. A reader
// that is handed bytes, not a file (a decoder), leaves the file empty; whoever
// knows the name fills it in (InFileNamed) before the error is described.
// Every exception the program throws below its top is a ReadFailure or the
// program's exit (core::ProgramExit).
//
//   core::ReadResult<game::GameRecord> r = game::ReadSavedGame(bytes);
//   if (!r) core::WriteLog(r.error().Describe());
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace core {

struct ReadError {
  enum class Place { File, Byte, Line };
  std::string file;
  Place place = Place::File;
  uint64_t at = 0;  // the byte offset (from 0) or the line (from 1)
  std::string reason;

  [[nodiscard]] static ReadError InFile(std::string file, std::string reason);
  [[nodiscard]] static ReadError AtByte(std::string file, uint64_t offset, std::string reason);
  [[nodiscard]] static ReadError AtLine(std::string file, uint64_t line, std::string reason);
  // "file: byte N: reason", "file: line N: reason" or "file: reason"; without
  // a file the same without its "file: ".
  [[nodiscard]] std::string Describe() const;
  // The same error in file, unless it already names one.
  [[nodiscard]] ReadError InFileNamed(std::string_view name) const;
};

template <typename T>
class ReadResult {
 public:
  ReadResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  ReadResult(ReadError error) : v_(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] T& operator*() { return std::get<0>(v_); }
  [[nodiscard]] const T& operator*() const { return std::get<0>(v_); }
  [[nodiscard]] T* operator->() { return &std::get<0>(v_); }
  [[nodiscard]] const T* operator->() const { return &std::get<0>(v_); }
  [[nodiscard]] const ReadError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, ReadError> v_;
};

// A read whose failure ends the program: what() is the error's Describe().
class ReadFailure : public std::exception {
 public:
  explicit ReadFailure(ReadError error) : error_(std::move(error)), what_(error_.Describe()) {}
  [[nodiscard]] const ReadError& error() const { return error_; }
  [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

 private:
  ReadError error_;
  std::string what_;
};

}  // namespace core
