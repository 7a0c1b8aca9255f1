// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the fuzz harnesses: a scratch folder to work in, file
// writes, and the game's deliberate ends taken as clean ends.
//
// Every harness runs in its own scratch folder (the current folder is moved
// there on first use, and the folder is removed at exit), so readers that
// take game paths ("mouse\mouse.inf", "inf\gamma.inf", scripts beside
// scripts) find what the harness wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ulog.h"

namespace fuzz {

// Once per process: fatal ends throw core::ProgramExit instead of ending the
// process, standard output goes nowhere (damaged archives print there), and
// the current folder becomes a fresh scratch folder (in /dev/shm when there
// is one and TMPDIR is not set). Returns true.
bool SetUp();

// Writes bytes to a game path below the scratch folder (folders created).
void WriteFile(std::string_view gamePath, const uint8_t* data, size_t size);
void WriteFile(std::string_view gamePath, std::string_view text);

// Splits data at every occurrence of marker into at most maxParts pieces.
[[nodiscard]] std::vector<std::string_view> SplitParts(std::string_view data, std::string_view marker, size_t maxParts);

// Runs fn; a deliberate end of the program (DxClose, a damaged archive entry)
// is a clean end of the input, anything else escapes to the fuzzer.
template <class Fn>
void CleanEnd(Fn&& fn) {
  try {
    fn();
  } catch (const core::ProgramExit&) {}
}

}  // namespace fuzz
