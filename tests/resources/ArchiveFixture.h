// SPDX-License-Identifier: GPL-3.0-or-later
// Builds archives in a private temporary folder that is also the working
// folder, so game paths ("game.dat", "modes\main\graphics.dat") resolve there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Ulog.h"
#include "resources/data5.h"
#include "resources/data5pack.h"

namespace resources_test {

class ArchiveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetExitMode(core::ExitMode::ThrowOnExit);
    core::ResetLog();
    resources::ResetArchives();
    char pattern[] = "/tmp/zv-data5-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }

  void TearDown() override {
    resources::ResetArchives();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // Writes bytes to a path below the folder, creating folders on the way.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = folder_ / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::string HostPath(const std::string& relative) const { return (folder_ / relative).string(); }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

inline std::vector<uint8_t> AsBytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace resources_test
