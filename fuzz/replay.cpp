// SPDX-License-Identifier: GPL-3.0-or-later
// Replay files: a file that reads is written again and must read back the same.
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "game/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Real placements may take millions of cell draws; a low limit keeps the
  // harness fast and reaches the limit's own way of placing as well.
  constexpr int64_t kDrawLimit = 4096;
  game::Replay replay;
  try {
    replay = game::ReadReplay(text, "fuzz.txt", kDrawLimit);
  } catch (const core::ReadFailure& failure) {
    (void)failure.error().Describe();
    return 0;
  }
  const game::Replay again = game::ReadReplay(game::WriteReplay(replay), "again.txt", kDrawLimit);
  if (again.moves != replay.moves || again.score != replay.score || again.seed != replay.seed) std::abort();
  return 0;
}
