// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Files.h"

namespace fuzz {
namespace {

std::filesystem::path g_scratch;

void RemoveScratch() {
  std::error_code ec;
  if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ec);
}

// Harnesses write their inputs to files on every run: a memory file system
// makes that several times cheaper than a disk. TMPDIR, when set, still wins.
std::filesystem::path ScratchParent() {
  std::error_code ec;
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

bool SetUp() {
  core::SetExitMode(core::ExitMode::ThrowOnExit);
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  std::string pattern = (ScratchParent() / "zorvex-fuzz.XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  g_scratch = pattern;
  std::filesystem::current_path(g_scratch);
  std::atexit(RemoveScratch);
  return true;
}

void WriteFile(std::string_view gamePath, const uint8_t* data, size_t size) {
  const std::string path = platform::ResolvePath(gamePath);
  // Plain calls: this runs several times per input, and a stdio stream costs
  // a buffer and a path object costs a list of its parts.
  if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
    std::error_code ec;
    std::filesystem::create_directories(path.substr(0, slash), ec);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void WriteFile(std::string_view gamePath, std::string_view text) {
  WriteFile(gamePath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<std::string_view> SplitParts(std::string_view data, std::string_view marker, size_t maxParts) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < maxParts) {
    const size_t at = data.find(marker);
    if (at == std::string_view::npos) break;
    parts.push_back(data.substr(0, at));
    data.remove_prefix(at + marker.size());
  }
  parts.push_back(data);
  return parts;
}

}  // namespace fuzz
