// SPDX-License-Identifier: GPL-3.0-or-later
// Challenge codes: a code that reads is written again and must read back the same.
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "game/ChallengeCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // As for replay files: a low limit keeps slow placements fast.
  constexpr int64_t kDrawLimit = 4096;
  const core::ReadResult<game::Replay> read = game::ReadChallengeCode(text, kDrawLimit);
  if (!read) {
    (void)read.error().Describe();
    return 0;
  }
  const std::string code = game::ChallengeCodeOf(*read);
  const core::ReadResult<game::Replay> again = game::ReadChallengeCode(code, kDrawLimit);
  if (code.empty() || !again || again->moves != read->moves || again->score != read->score || again->seed != read->seed)
    std::abort();
  return 0;
}
