// SPDX-License-Identifier: GPL-3.0-or-later
// The hiscores' proofs file: read as text, written again from what was read
// and read back the same; and loaded beside a table from the same input.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "screens/HiscoreProofs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = screens::ReadHiscoreProofs(text, "proofs.inf");
  if (read) {
    // The proofs as a table of their own: written out, they read back the same.
    screens::HiscoreTable table = screens::DefaultHiscores();
    screens::HiscoreProofCodes codes;
    for (const screens::HiscoreProof& p : *read) {
      table[static_cast<size_t>(p.rank - 1)].SetName(p.name);
      table[static_cast<size_t>(p.rank - 1)].SetScore(p.score);
      codes[static_cast<size_t>(p.rank - 1)] = p.code;
    }
    // Written in rank order, whatever order the file had.
    std::vector<screens::HiscoreProof> ranked = *read;
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
    const auto again = screens::ReadHiscoreProofs(screens::WriteHiscoreProofs(table, codes), "again.inf");
    if (!again || *again != ranked) std::abort();
    (void)screens::MatchHiscoreProofs(table, *again);
  } else {
    (void)read.error().Describe();
  }
  fuzz::CleanEnd([&] {
    fuzz::WriteFile("Inf/proofs.inf", data, size);
    screens::LoadHiscoreProofs(screens::DefaultHiscores());
  });
  return 0;
}
