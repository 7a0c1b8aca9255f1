// SPDX-License-Identifier: GPL-3.0-or-later
// The proofs of the hiscores: beside "Inf\scores.inf" (whose layout stays as
// it is), "Inf\proofs.inf" keeps for each entry made by a game with a board
// code the game's challenge code (game/ChallengeCode: its seed, its moves and
// the score they reach). The hiscores dialog plays each proof through the
// rules (through the checker the game hands in) and shows "not verified" in
// place of a score its proof does not reach.
//
// The file is text, written whole at once (platform ReplaceFile) after the
// table is saved:
//
//   brimov-zorvex hiscore proofs 1
//   RANK SCORE NAME CODE
//
// one line per entry with a proof: its rank (1 .. 10) and score when
// written, its name in hex ("-" for an empty name), its challenge code.
//
// A proof belongs to an entry by name and score, wherever the entry has moved
// (an older build may have added entries above it); an entry without one
// whose rank and name are those of a proof left over is the proof's entry
// with its score changed, and is shown "not verified". Every other entry
// without a proof (the default table, entries of older builds) is shown as it
// always was.
//
// Limits: a file over kProofsMaxBytes or with more than 10 lines of proofs
// is refused, as is a bad first line, a rank outside 1 .. 10 or repeated, a
// score that is not a number 0 .. 2^31 - 1, a name that is not hex of at
// most 32 bytes, a code with a character that is no code digit or longer than
// kProofCodeMaxChars. A refused file gives no proofs and a log line; it stays
// until the table is next saved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReadResult.h"
#include "screens/UHiscores.h"

namespace screens {

inline constexpr const char* kProofsFile = "Inf\\proofs.inf";
inline constexpr std::size_t kProofsMaxBytes = std::size_t{2} << 20;
inline constexpr std::size_t kProofCodeMaxChars = 200000;
// The first line of the file (not translated: the file's own words).
inline constexpr std::string_view kProofsHeader = "brimov-zorvex hiscore proofs 1";

// One line of the file.
struct HiscoreProof {
  int rank = 0;
  int32_t score = 0;
  std::string name;  // code page 1251, as in the table
  std::string code;
  bool operator==(const HiscoreProof&) const = default;
};

// A code for each rank of the table; "" where the entry has none.
using HiscoreProofCodes = std::array<std::string, kHiscoreEntries>;

[[nodiscard]] core::ReadResult<std::vector<HiscoreProof>> ReadHiscoreProofs(std::string_view text,
                                                                            std::string_view fileName);
// The file's text for a table and its codes (entries without a code are left out).
[[nodiscard]] std::string WriteHiscoreProofs(const HiscoreTable& table, const HiscoreProofCodes& codes);
// Gives each entry of the table its proof, as the header says.
[[nodiscard]] HiscoreProofCodes MatchHiscoreProofs(const HiscoreTable& table, const std::vector<HiscoreProof>& proofs);

// The score a code proves, or nothing when it proves none (the game's rules).
using ProofChecker = std::optional<int32_t> (*)(std::string_view code);
void SetProofChecker(ProofChecker checker);

enum class ProofVerdict { kNone, kVerified, kNotVerified };
// An entry's verdict: kNone without a code or without a checker.
[[nodiscard]] ProofVerdict VerdictOf(const HiscoreEntry& entry, const std::string& code);

// ---- The proofs of Hiscores() ----
// Their codes, rank by rank beside the table.
[[nodiscard]] HiscoreProofCodes& TableProofs();
// Reads Inf\proofs.inf for the table just loaded (none when missing or refused, logged).
void LoadHiscoreProofs(const HiscoreTable& table);
// Writes the codes of the table (the file holds the header alone when there are none); false on failure.
[[nodiscard]] bool SaveHiscoreProofs(const HiscoreTable& table);
// Shifts the codes as InsertHiscore shifts the entries and puts code at place.
void InsertHiscoreProof(HiscoreProofCodes& codes, int32_t place, std::string code);
// No codes, nothing played (the checker stays as wired).
void ResetHiscoreProofs();

}  // namespace screens
