// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UHiscores.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/Language.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/DialogInks.h"
#include "screens/FFiles.h"
#include "screens/HiscoreProofs.h"
#include "screens/UMessage.h"

namespace screens {
namespace {

// An entry is 1 length byte, 32 name bytes and 3 reserved bytes (1 + 32 + 3 = 36), so the score
// fills bytes 36..39.
constexpr size_t kScoreOffset = 36;
enum HiscoresCommand { kClose = 1, kClear = 2 };

// The table in the dialog: rows kRowHeight apart, row r written at
// Y + kFirstRowTop + kRowHeight * r; the rank right-aligned at kRankRight, the
// name from kNameLeft, the score right-aligned at kScoreRight; the striped
// table spans kTableLeft .. kTableRight (the dialog picture's stripes).
constexpr int kFirstRowTop = 82, kRowHeight = 18;
// These x positions are offsets from the dialog's X.
constexpr int kRankRight = 125, kNameLeft = 140, kScoreRight = 330;
constexpr int kTableLeft = 92, kTableRight = 346, kColumnGap = 8;

// The width of a score as the table draws it (smooth font 2).
int ScoreWidth(const std::string& score) {
  // The font is selected so the width is measured in the font the row is drawn with. The selection
  // stays in effect afterwards.
  display::SelectFont(display::kSmoothFontBase + 2);
  return display::SmoothTextWidth(score);
}

// The table starts as the default one. place is the highlighted rank, 0 for none.
struct HiscoresModule {
  HiscoreTable table = DefaultHiscores();
  int32_t place = 0;
  std::unique_ptr<tHiScoresMode> mode;
};
HiscoresModule g_scores;

}  // namespace

// ---- Entries -------------------------------------------------------------------

std::string HiscoreEntry::Name() const {
  // A length byte above 32 reads as 32, so a damaged entry never reads past its name bytes; a
  // length of 200 gives 32 bytes.
  const size_t length = std::min<size_t>(bytes[0], kMaxNameLength);
  return std::string(reinterpret_cast<const char*>(bytes.data() + 1), length);
}

int32_t HiscoreEntry::Score() const {
  uint32_t v = 0;
  // The bytes are little-endian, with byte 36 the lowest. Bytes 0xD0 0x07 0 0 give 2000.
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[kScoreOffset + i]) << (8 * i);
  // A value with the top bit set reads as negative, which DescribeDamage reports.
  return static_cast<int32_t>(v);
}

void HiscoreEntry::SetName(std::string_view name) {
  const size_t length = std::min<size_t>(name.size(), kMaxNameLength);
  bytes[0] = static_cast<uint8_t>(length);
  // All 32 name bytes are cleared first, so a shorter new name leaves no tail of the old one. The
  // cut is by bytes, not characters.
  std::fill(bytes.begin() + 1, bytes.begin() + 1 + kMaxNameLength, 0);
  std::memcpy(bytes.data() + 1, name.data(), length);
}

void HiscoreEntry::SetScore(int32_t score) {
  const auto v = static_cast<uint32_t>(score);
  for (size_t i = 0; i < 4; ++i) bytes[kScoreOffset + i] = static_cast<uint8_t>(v >> (8 * i));
}

HiscoreTable& Hiscores() { return g_scores.table; }
int32_t& HiscorePlace() { return g_scores.place; }

HiscoreTable DefaultHiscores() {
  struct Row {
    const char* name;
    int32_t score;
  };
  // The made-up players' names: not translated, names stay as they are.
  static constexpr Row kRows[kHiscoreEntries] = {
      {"Kavrel", 2000}, {"Tomsa", 1500},  {"Brenquo", 1000}, {"Pell Wyr", 750}, {"Durvash", 500},
      {"Osko", 400},    {"Veltrim", 300}, {"Luzeni", 200},   {"Abrach", 100},   {"Funwick", 50}};
  HiscoreTable table;
  for (size_t e = 0; e < table.size(); ++e) {
    table[e].SetName(kRows[e].name);
    table[e].SetScore(kRows[e].score);
  }
  return table;
}

int32_t PlaceForScore(const HiscoreTable& table, int32_t score) {
  // A score equal to entry 10 does not beat it, so it gets no place.
  if (score <= table[kHiscoreEntries - 1].Score()) return 0;
  int32_t place = 1;
  // With the default table, 800 matches at e = 3 (1000 >= 800 > 750) and gets place 4. A score
  // tying an entry goes below it. A score above entry 1 matches nothing and keeps place 1.
  for (int e = 1; e <= kHiscoreEntries - 1; ++e)
    if (table[static_cast<size_t>(e - 1)].Score() >= score && table[static_cast<size_t>(e)].Score() < score)
      place = e + 1;
  return place;
}

void InsertHiscore(HiscoreTable& table, int32_t place, std::string_view name, int32_t score) {
  // Place 0, which PlaceForScore gives for no entry, does nothing.
  if (place < 1 || place > kHiscoreEntries) return;
  // The copy runs from the bottom up, so each entry moves before it is overwritten. For place 4,
  // entries 4..9 move to 5..10 and the old tenth is lost.
  for (int e = kHiscoreEntries; e > place; --e) table[static_cast<size_t>(e - 1)] = table[static_cast<size_t>(e - 2)];
  HiscoreEntry& entry = table[static_cast<size_t>(place - 1)];
  // Clearing the entry drops the reserved bytes copied down from the entry that was there.
  entry = HiscoreEntry{};
  entry.SetName(name);
  entry.SetScore(score);
}

// ---- The file --------------------------------------------------------------------

void LoadHiscores() {
  // Defaults and empty proofs are set first, so every early return leaves a consistent default
  // state.
  g_scores.table = DefaultHiscores();
  TableProofs() = {};
  if (!platform::FileExists(kScoresFile)) return;
  std::array<uint8_t, kHiscoreTableBytes> bytes{};
  if (!ReadBlock(kScoresFile, bytes.data(), 0, bytes.size())) {
    core::WriteLog(std::string(kScoresFile) + ": short or unreadable, the default table is used");
    return;
  }
  // Entries are copied byte for byte, reserved bytes included, so a later save writes back exactly
  // what was read.
  for (size_t e = 0; e < g_scores.table.size(); ++e)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(e * kHiscoreEntryBytes), kHiscoreEntryBytes,
                g_scores.table[e].bytes.begin());
  if (const std::string damage = DescribeDamage(g_scores.table); !damage.empty())
    core::WriteLog(std::string(kScoresFile) + ": damaged (" + damage + "), shown as it is");
  // Proofs are loaded only once a table has been read; on the early returns they stay empty.
  LoadHiscoreProofs(g_scores.table);
}

std::string DescribeDamage(const HiscoreTable& table) {
  // The flags accumulate over all entries, so each reason is named at most once.
  bool longName = false, negative = false, unordered = false;
  for (size_t e = 0; e < table.size(); ++e) {
    longName = longName || table[e].bytes[0] > kMaxNameLength;
    negative = negative || table[e].Score() < 0;
    // Only a rise over the entry above counts; equal scores are in order.
    unordered = unordered || (e > 0 && table[e].Score() > table[e - 1].Score());
  }
  std::string what;
  // The reasons go to the log: not translated.
  for (const auto& [found, text] :
       {std::pair{longName, "a name longer than 32 bytes"}, std::pair{negative, "a negative score"},
        std::pair{unordered, "scores out of order"}})
    if (found) what += (what.empty() ? "" : ", ") + std::string(text);
  return what;
}

bool SaveHiscores() {
  std::array<uint8_t, kHiscoreTableBytes> bytes{};
  for (size_t e = 0; e < g_scores.table.size(); ++e)
    std::copy(g_scores.table[e].bytes.begin(), g_scores.table[e].bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(e * kHiscoreEntryBytes));
  // The proofs are written only after the table is, so a failed table write leaves both old files.
  if (WriteBlock(kScoresFile, bytes.data(), 0, bytes.size())) {
    // The proofs follow the table they prove.
    if (SaveHiscoreProofs(g_scores.table)) return true;
    core::WriteLog(std::string(kProofsFile) + ": cannot be written (" + platform::LastWriteFailure() +
                   "), the old file is kept");
    TellSaveFailed(_("hiscore proofs"), kProofsFile);
    return false;
  }
  core::WriteLog(std::string(kScoresFile) + ": cannot be written (" + platform::LastWriteFailure() +
                 "), the old file is kept");
  TellSaveFailed(_("hiscores"), kScoresFile);
  return false;
}

// ---- tHiScoresMode ----------------------------------------------------------------

tHiScoresMode::tHiScoresMode() { Name = "Hiscores"; }

void tHiScoresMode::Load() {
  Name = "Hiscores";
  tWindowedMode::Load();
}

std::vector<DialogText> tHiScoresMode::Texts() const {
  std::vector<DialogText> texts;
  for (int r = 1; r <= kHiscoreEntries; ++r) {
    const HiscoreEntry& e = g_scores.table[static_cast<size_t>(r - 1)];
    // Ranks start at 1, so place 0 highlights no row.
    const uint32_t colour = r == g_scores.place ? kHiscorePlaceInk.Hex() : kHiscoreInk.Hex();
    // Row 1 sits at Y + 100 and row 10 at Y + 262.
    const int y = Y + kFirstRowTop + kRowHeight * r;
    // Each text stays inside its row's band and the table, whatever the file
    // held: a long name stops short of its score.
    const int top = y - 1, bottom = y - 1 + kRowHeight;
    // TRANSLATORS: in place of a hiscore whose game, played again, does not reach it.
    const std::string score = VerdictOf(e, TableProofs()[static_cast<size_t>(r - 1)]) == ProofVerdict::kNotVerified
                                  ? std::string(_("not verified"))
                                  : std::to_string(e.Score());
    // For a score 40 pixels wide, the name stops at X + 330 - 40 - 8 = X + 282. The cap keeps it
    // inside the table.
    const int nameRight = std::min(X + kScoreRight - ScoreWidth(score) - kColumnGap, X + kTableRight);
    texts.push_back({2, X + kRankRight, y, std::to_string(r), colour, kHiscoreShadow.Hex(), TextAlign::Right,
                     X + kTableLeft, top, X + kNameLeft, bottom});
    texts.push_back({2, X + kNameLeft, y, e.Name(), colour, kHiscoreShadow.Hex(), TextAlign::Left, X + kNameLeft, top,
                     std::max(nameRight, X + kNameLeft), bottom});
    // The score is clipped to the whole table width, so a wide "not verified" can run left over
    // the name column.
    texts.push_back({2, X + kScoreRight, y, score, colour, kHiscoreShadow.Hex(), TextAlign::Right, X + kTableLeft, top,
                     X + kTableRight, bottom});
  }
  return texts;
}

void tHiScoresMode::KeyPress(int key, int character) {
  if (ChooseButtonByKey(key)) return;
  if (key == platform::kVkReturn) {  // Enter closes, as Escape and the Close button do
    Command(kClose);
    return;
  }
  tWindowedMode::KeyPress(key, character);
}

void tHiScoresMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  DrawDialogTexts(Texts());
}

void tHiScoresMode::Command(int n) {
  if (n == kClose) {
    CloseMode();
  } else if (n == kClear) {
    // A dismissal (Escape) must not erase the table: it answers no here.
    if (AskQuestion(_("ATTENTION!"), _("Do you really want to"), _("clear the hiscores?"), false)) {
      g_scores.table = DefaultHiscores();
      TableProofs() = {};
      (void)SaveHiscores();
      // The highlighted rank no longer exists in the restored table.
      g_scores.place = 0;
      Redraw(core::Scene::Recompose);
    }
  }
}

void CreateHiscoresMode() {
  g_scores.mode = std::make_unique<tHiScoresMode>();
  // The file is read at set-up; HiscoresMode alone makes the mode without reading it.
  LoadHiscores();
}

tHiScoresMode& HiscoresMode() {
  if (!g_scores.mode) g_scores.mode = std::make_unique<tHiScoresMode>();
  return *g_scores.mode;
}

void ResetHiscores() {
  // Proofs are reset along with the table, so none are left over from the previous one.
  ResetHiscoreProofs();
  g_scores.table = DefaultHiscores();
  g_scores.place = 0;
  g_scores.mode.reset();
}

}  // namespace screens
