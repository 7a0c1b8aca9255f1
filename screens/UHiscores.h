// SPDX-License-Identifier: GPL-3.0-or-later
// The score table, its file and the hiscores dialog.
//
// HiscoreTable holds ten entries, best first; "Inf\scores.inf" holds them as
// its first 400 bytes, 40 per entry: the name's length (0 .. 32), 32 name
// bytes (code page 1251; bytes after the name are not meaningful), 3
// reserved bytes, the score as signed 32-bit little-endian. Entries are kept
// byte for byte as read, so saving loses nothing of an entry. Without the
// file the table is the default one; a file shorter than 400 bytes or one
// that cannot be read gives the default table and a log line, and stays as it
// is until the table is next saved. Saving writes the 400 bytes over the
// start of the file (any bytes after them stay) by replacing the file whole;
// a failed save is logged and told to the player, and the old file stays. A name length above 32 in
// the file is read as 32.
//
// The dialog (modes\Hiscores): ten rows with the rank HiscorePlace in red;
// button 1 closes, button 2 asks "clear the hiscores?" and on yes restores
// the default table. Escape on that question answers no. Enter and Escape close.
// Each entry's proof (screens/HiscoreProofs) is loaded and saved with the
// table; an entry whose proof does not reach its score shows "not verified"
// in place of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screens/UWindowedMode.h"

namespace screens {

inline constexpr const char* kScoresFile = "Inf\\scores.inf";
inline constexpr int kHiscoreEntries = 10;
inline constexpr int kMaxNameLength = 32;
inline constexpr size_t kHiscoreEntryBytes = 40;
inline constexpr size_t kHiscoreTableBytes = kHiscoreEntryBytes * kHiscoreEntries;

// One entry, laid out as in the file.
struct HiscoreEntry {
  std::array<uint8_t, kHiscoreEntryBytes> bytes{};

  [[nodiscard]] std::string Name() const;  // at most 32 characters
  [[nodiscard]] int32_t Score() const;
  void SetName(std::string_view name);  // cut to 32 characters
  void SetScore(int32_t score);
  bool operator==(const HiscoreEntry&) const = default;
};
using HiscoreTable = std::array<HiscoreEntry, kHiscoreEntries>;

// The table and the rank of the last entry made (0 = none).
[[nodiscard]] HiscoreTable& Hiscores();
[[nodiscard]] int32_t& HiscorePlace();

// Kavrel 2000, Tomsa 1500, ... Funwick 50.
[[nodiscard]] HiscoreTable DefaultHiscores();

// The rank a score enters at (1 .. 10), or 0 when it does not beat entry 10.
[[nodiscard]] int32_t PlaceForScore(const HiscoreTable& table, int32_t score);
// Moves entries place .. 9 down one (entry 10 drops out) and puts the name and score at place.
void InsertHiscore(HiscoreTable& table, int32_t place, std::string_view name, int32_t score);

// Reads Inf\scores.inf into Hiscores() (defaults when missing or short). A
// table whose names or scores break the format is kept as read and logged once.
void LoadHiscores();
// What in a table breaks the format ("a name longer than 32 bytes", "a
// negative score", "scores out of order", joined by commas); empty when nothing does.
[[nodiscard]] std::string DescribeDamage(const HiscoreTable& table);
// Writes Hiscores() over the first 400 bytes of Inf\scores.inf; false on
// failure, which is logged and, while a screen is up, told in a message box
// (TellSaveFailed); the old file stays.
bool SaveHiscores();

class tHiScoresMode : public tWindowedMode {
 public:
  tHiScoresMode();

  void Command(int n) override;
  // Enter closes, as Escape and the Close button do.
  void KeyPress(int key, int character) override;
  void ComposeScene() override;
  void Load() override;

  // The rows as drawn: rank right-aligned at X + 125, name from X + 140,
  // score right-aligned at X + 330, at y = Y + 82 + 18 r. Each is cut to its
  // row's band (y - 1 .. y + 17) and to the table (X + 92 .. X + 346); a name
  // stops 8 pixels short of its score, so a damaged file never draws outside.
  [[nodiscard]] std::vector<DialogText> Texts() const;
};

// Module set-up: creates the hiscores mode and loads the table.
void CreateHiscoresMode();
[[nodiscard]] tHiScoresMode& HiscoresMode();

// Back to the start state: the default table, no place, no mode object.
void ResetHiscores();

}  // namespace screens
