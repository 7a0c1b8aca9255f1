// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch folder per test: tests chdir into it (includes are found
// relative to the working folder) and leave with the table emptied.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "controlfiles/ControlFiles.h"
#include "controlfiles/MyServis.h"

namespace controlfiles {

class ControlFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = ScratchRoot() / ("ctl_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    ResetControlFiles();
  }
  void TearDown() override {
    ResetControlFiles();
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

  // Writes a file in the scratch folder; text files are padded to 32 bytes
  // with a trailing comment when pad is set (shorter files cannot be loaded).
  static void Write(const std::string& name, std::string content, bool pad = false) {
    if (pad && content.size() < 32) content += "\r\n;" + std::string(32, '-');
    std::ofstream(name, std::ios::binary) << content;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Loads with the error cleared first, as callers do.
  static int32_t Load(const std::string& name) {
    SetControlFileError(kErrorNone);
    return LoadControlFile(name);
  }
  static int OccupiedSlots() {
    int n = 0;
    for (int32_t s = 1; s <= kTableSlots; ++s) n += ControlFileTable(s) ? 1 : 0;
    return n;
  }

 private:
  // A memory file system when there is one: the fuzz tests create thousands of files.
  static std::filesystem::path ScratchRoot() {
    std::error_code ec;
    if (!std::getenv("TEST_TMPDIR") && std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return ::testing::TempDir();
  }

  std::filesystem::path home_;
  std::filesystem::path dir_;
};

}  // namespace controlfiles
