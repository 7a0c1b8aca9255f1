// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh temporary folder that becomes the working folder for one test.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// Makes a new folder the process's working folder for the object's lifetime; relative paths in the
// test and in tools it starts resolve inside it.
class TempDir {
 public:
  // mkdtemp replaces the XXXXXX with a unique name and creates the folder; path_ copies the
  // result, so the local pattern may go out of scope.
  TempDir() {
    char pattern[] = "/tmp/zorvex-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  // Uses the error_code overloads so the destructor never throws; it restores the old folder
  // before deleting this one, so the process is not left inside a removed folder.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // Not copyable, so only one object restores and deletes the folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  // Writes a file below the folder, creating its parent folders.
  void Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete once
    // Write returns; binary keeps "\r\n" as written.
    std::ofstream(p, std::ios::binary) << content;
  }

  [[nodiscard]] std::string Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    // A missing file gives an empty string, because the stream fails and the iterators meet at
    // once.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  [[nodiscard]] bool Exists(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

}  // namespace testsupport
