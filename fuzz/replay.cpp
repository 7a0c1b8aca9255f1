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
  const core::ReadResult<game::Replay> replay = game::ReadReplay(text, "fuzz.txt", kDrawLimit);
  if (!replay) {
    (void)replay.error().Describe();
    return 0;
  }
  const core::ReadResult<game::Replay> again = game::ReadReplay(game::WriteReplay(*replay), "again.txt", kDrawLimit);
  if (!again || again->moves != replay->moves || again->score != replay->score || again->seed != replay->seed)
    std::abort();
  return 0;
}
