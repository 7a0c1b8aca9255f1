// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/HiscoreProofs.h"

#include <charconv>
#include <map>

#include "basics/Ascii.h"
#include "core/Ulog.h"
#include "platform/Files.h"

namespace screens {
namespace {

// Lowercase digits are written; HexValue also reads uppercase.
constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kCodeDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZabcdefghjkmnpqrstvwxyz";

// Null until SetProofChecker is called; VerdictOf then answers kNone for every entry.
ProofChecker g_checker = nullptr;
HiscoreProofCodes g_codes;
// Codes already played in this run, and the score each proves.
std::map<std::string, std::optional<int32_t>, std::less<>> g_proved;

// Thrown by FailAt anywhere inside Parse and caught only in ReadHiscoreProofs, which turns it into
// the error of the result.
struct Refused {
  core::ReadError error;
};

[[noreturn]] void FailAt(std::string_view file, uint64_t line, std::string reason) {
  throw Refused{core::ReadError::AtLine(std::string(file), line, std::move(reason))};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == ' ' || line[pos] == '\t') {
      ++pos;
      continue;
    }
    // For the last word find_first_of gives npos, and min clamps that to the line's end. Runs of
    // blanks never give empty words.
    const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// not translated: the reasons go to the log only
constexpr const char *kFourWords = "a proof is four words: rank, score, name, code",
                     *kBadRank = "the rank must be 1 to 10", *kBadScore = "the score must be 0 to 2147483647",
                     *kBadName = "the name must be hex of at most 32 bytes", *kLongCode = "the code is too long",
                     *kBadCode = "the code holds a character that is no code digit",
                     *kNotProofs = "not a file of hiscore proofs", *kTooMany = "more than 10 proofs",
                     *kRankTwice = "a rank comes twice", *kTooLarge = "too large";

HiscoreProof ParseLine(std::string_view line, std::string_view file, uint64_t n) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() != 4) FailAt(file, n, kFourWords);
  HiscoreProof proof;
  const auto number = [&](std::string_view text, int64_t low, int64_t high, const char* why) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must use up the whole word, so "5x" or "+5" is refused. The range is checked in
    // int64 before the value is narrowed.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) FailAt(file, n, why);
    return value;
  };
  proof.rank = static_cast<int>(number(words[0], 1, kHiscoreEntries, kBadRank));
  proof.score = static_cast<int32_t>(number(words[1], 0, INT32_MAX, kBadScore));
  if (words[2] != "-") {
    // Every byte takes two digits, high nibble first. "-" stands for an empty name and gives "".
    if (words[2].size() % 2 != 0 || words[2].size() > 2 * kMaxNameLength) FailAt(file, n, kBadName);
    for (std::size_t i = 0; i < words[2].size(); i += 2) {
      const int hi = HexValue(words[2][i]), lo = HexValue(words[2][i + 1]);
      if (hi < 0 || lo < 0) FailAt(file, n, kBadName);
      proof.name += static_cast<char>(hi * 16 + lo);
    }
  }
  if (words[3].size() > kProofCodeMaxChars) FailAt(file, n, kLongCode);
  if (words[3].find_first_not_of(kCodeDigits) != std::string_view::npos) FailAt(file, n, kBadCode);
  proof.code = words[3];
  return proof;
}

std::vector<HiscoreProof> Parse(std::string_view text, std::string_view file) {
  if (text.size() > kProofsMaxBytes) throw Refused{core::ReadError::InFile(std::string(file), kTooLarge)};
  std::vector<HiscoreProof> proofs;
  std::array<bool, kHiscoreEntries + 1> ranks{};
  uint64_t n = 0;
  std::size_t pos = 0;
  // The n == 0 test makes empty text still reach the header check, so it is refused as not proofs.
  // A final newline adds no extra line, because pos then equals the size.
  while (pos < text.size() || n == 0) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = basics::TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    ++n;
    if (n == 1) {
      if (line != kProofsHeader) FailAt(file, n, kNotProofs);
      continue;
    }
    // Blank lines are skipped but still counted, so later errors report the file's real line
    // numbers.
    if (line.empty()) continue;
    // Refused on the eleventh proof line.
    if (proofs.size() == kHiscoreEntries) FailAt(file, n, kTooMany);
    proofs.push_back(ParseLine(line, file, n));
    // ranks has room for ranks 1 to 10; index 0 is never used.
    if (ranks[static_cast<std::size_t>(proofs.back().rank)]) FailAt(file, n, kRankTwice);
    ranks[static_cast<std::size_t>(proofs.back().rank)] = true;
  }
  return proofs;
}

}  // namespace

core::ReadResult<std::vector<HiscoreProof>> ReadHiscoreProofs(std::string_view text, std::string_view fileName) {
  try {
    return Parse(text, fileName);
  } catch (const Refused& refused) {
    return refused.error;
  }
}

std::string WriteHiscoreProofs(const HiscoreTable& table, const HiscoreProofCodes& codes) {
  std::string text = std::string(kProofsHeader) + "\n";
  for (std::size_t e = 0; e < table.size(); ++e) {
    if (codes[e].empty()) continue;
    const std::string name = table[e].Name();
    std::string hex;
    for (const char c : name) {
      hex += kHex[static_cast<unsigned char>(c) >> 4];
      hex += kHex[static_cast<unsigned char>(c) & 15];
    }
    // A negative score is written as 0, so the line reads back inside the parser's range of 0 to
    // INT32_MAX.
    text += std::to_string(e + 1) + " " + std::to_string(std::max(table[e].Score(), 0)) + " " +
            (hex.empty() ? "-" : hex) + " " + codes[e] + "\n";
  }
  return text;
}

HiscoreProofCodes MatchHiscoreProofs(const HiscoreTable& table, const std::vector<HiscoreProof>& proofs) {
  HiscoreProofCodes codes;
  std::vector<bool> used(proofs.size(), false);
  // First the entries as they were proved, wherever they are now.
  for (std::size_t e = 0; e < table.size(); ++e) {
    for (std::size_t p = 0; p < proofs.size(); ++p) {
      if (!used[p] && proofs[p].name == table[e].Name() && proofs[p].score == table[e].Score()) {
        used[p] = true;
        codes[e] = proofs[p].code;
        break;
      }
    }
  }
  // Then an entry whose score was changed in place: its rank and name still hold a proof.
  for (std::size_t e = 0; e < table.size(); ++e) {
    if (!codes[e].empty()) continue;
    for (std::size_t p = 0; p < proofs.size(); ++p) {
      if (!used[p] && proofs[p].rank == static_cast<int>(e + 1) && proofs[p].name == table[e].Name()) {
        used[p] = true;
        codes[e] = proofs[p].code;
        break;
      }
    }
  }
  return codes;
}

void SetProofChecker(ProofChecker checker) {
  // Cached results came from the previous checker, so they are dropped.
  g_checker = checker;
  g_proved.clear();
}

ProofVerdict VerdictOf(const HiscoreEntry& entry, const std::string& code) {
  if (code.empty() || !g_checker) return ProofVerdict::kNone;
  auto known = g_proved.find(code);
  // The checker runs at most once per code in a run. nullopt never equals a score, so a code that
  // proves nothing gives kNotVerified.
  if (known == g_proved.end()) known = g_proved.emplace(code, g_checker(code)).first;
  return known->second == entry.Score() ? ProofVerdict::kVerified : ProofVerdict::kNotVerified;
}

// Callers change the codes through this reference; Save writes whatever it holds.
HiscoreProofCodes& TableProofs() { return g_codes; }

void LoadHiscoreProofs(const HiscoreTable& table) {
  // Cleared first, so that every early return leaves no codes.
  g_codes = {};
  if (!platform::FileExists(kProofsFile)) return;
  const auto bytes = platform::ReadWholeFile(kProofsFile, kProofsMaxBytes);
  if (!bytes) {
    core::WriteLog(std::string(kProofsFile) + ": unreadable or too large, no entry has a proof");
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const core::ReadResult<std::vector<HiscoreProof>> proofs = ReadHiscoreProofs(text, kProofsFile);
  if (!proofs) {
    core::WriteLog(proofs.error().Describe() + "; no entry has a proof");
    return;
  }
  g_codes = MatchHiscoreProofs(table, *proofs);
}

bool SaveHiscoreProofs(const HiscoreTable& table) {
  const std::string text = WriteHiscoreProofs(table, g_codes);
  // The whole file is replaced; with no codes it holds only the header line.
  return platform::ReplaceFile(kProofsFile, text.data(), text.size());
}

void InsertHiscoreProof(HiscoreProofCodes& codes, int32_t place, std::string code) {
  if (place < 1 || place > kHiscoreEntries) return;
  // The codes from place on move down one rank, and the code at rank 10 is dropped. With place 3,
  // codes[9] takes codes[8], and so on down to codes[3] taking codes[2]. A place outside 1 to 10
  // changes nothing.
  for (int e = kHiscoreEntries; e > place; --e)
    codes[static_cast<size_t>(e - 1)] = std::move(codes[static_cast<size_t>(e - 2)]);
  codes[static_cast<size_t>(place - 1)] = std::move(code);
}

void ResetHiscoreProofs() {
  g_codes = {};
  g_proved.clear();  // the checker is a hook: wired once, it stays
}

}  // namespace screens
