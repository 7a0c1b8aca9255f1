// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ReplayFile.h"

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "basics/Ascii.h"
#include "core/Language.h"
#include "game/BoardCode.h"

namespace game {
namespace {

// Digits indexed by a nibble's value. WriteReplay writes lowercase, and HexValue also accepts
// uppercase, so a hand-edited start record still reads back.
constexpr char kHex[] = "0123456789abcdef";

// Shows outside text in an error message. It keeps at most 40 characters, puts '?' for any byte
// outside printable ASCII, and adds "..." when the text is cut. A 50-character token shows its
// first 40 characters and then "...", all inside quotes.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (const char c : text.substr(0, kShown)) {
    const auto u = static_cast<unsigned char>(c);
    out += u >= 0x20 && u < 0x7f ? c : '?';
  }
  if (text.size() > kShown) out += "...";
  return out + "\"";
}

// Gives 0 to 15 for a hex digit in either case, and -1 for anything else. ParseStartRecord refuses
// on -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Key for the played map: the whole record's bytes, then the cell. x*8+y differs for every x and y
// in 1..6; for example, (3,4) gives 28. PlayReplay confirms a hit with the move and SameRecord
// before reusing it, so two entries with the same hash are harmless.
uint64_t HashStep(const GameRecord& before, int x, int y) {
  // FNV-1a over the record and the cell.
  uint64_t h = 0xcbf29ce484222325ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&before);
  for (std::size_t i = 0; i < sizeof before; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return (h ^ static_cast<uint64_t>(x * 8 + y)) * 0x100000001b3ull;
}

// Byte-wise equality. It confirms a hash hit in PlayReplay, and WriteReplay uses it to decide
// whether the board code still describes the start.
bool SameRecord(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A refusal inside the parser, caught where ReadReplay returns: a bad
// replay is the reader's answer, never the program's end.
struct Refused {
  core::ReadError error;
};

// Unwinds from any depth of parsing to ReadReplay. line counts from 1, as ParseReplay counts it.
[[noreturn]] void FailAt(std::string_view file, uint64_t line, std::string reason) {
  throw Refused{core::ReadError::AtLine(std::string(file), line, std::move(reason))};
}

// Parses the moves line; one token "x,y" (1 .. 6) or "u" each.
std::vector<ReplayMove> ParseMoves(std::string_view text, std::string_view file, uint64_t line) {
  std::vector<ReplayMove> moves;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Tokens are runs of non-blanks, so any number of spaces or tabs may part the moves.
    if (text[pos] == ' ' || text[pos] == '\t') {
      ++pos;
      continue;
    }
    std::size_t end = text.find_first_of(" \t", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(pos, end - pos);
    pos = end;
    // The cap is checked before the token is looked at. A line of exactly kReplayMaxMoves moves
    // passes, and any token after that is refused.
    if (moves.size() == kReplayMaxMoves)
      FailAt(file, line, core::WithNumber(_("more than %d moves"), static_cast<int64_t>(kReplayMaxMoves)));
    const std::string where =
        core::WithText(core::WithNumber(_("move %d %s"), static_cast<int64_t>(moves.size() + 1)), Quoted(token));
    if (token == "u") {
      moves.push_back({0, 0, true});
    } else if (token.size() == 3 && token[1] == ',' && token[0] >= '1' && token[0] <= '6' && token[2] >= '1' &&
               token[2] <= '6') {
      // "3,4" becomes x = 3, y = 4. An undo stores 0,0, so operator== finds any two undo steps
      // equal.
      moves.push_back({token[0] - '0', token[2] - '0', false});
    } else {
      FailAt(file, line, core::WithText(_("%s: a move is \"x,y\" with x and y 1 to 6, or \"u\""), where));
    }
  }
  return moves;
}

// Decodes two hex digits per record byte, high digit first. It then gives the bytes to
// ReadSavedGame, the same check a saved game gets, so a start record must load as a game.
GameRecord ParseStartRecord(std::string_view hex, std::string_view file, uint64_t line) {
  // The length check comes first, so the loop below never reads past the end of hex.
  if (hex.size() != 2 * kGameRecordSize) {
    FailAt(file, line,
           core::WithTexts(_("a start record is %s hex digits, this one %s"),
                           {std::to_string(2 * kGameRecordSize), std::to_string(hex.size())}));
  }
  std::array<uint8_t, kGameRecordSize> bytes{};
  for (std::size_t i = 0; i < kGameRecordSize; ++i) {
    const int hi = HexValue(hex[2 * i]);
    const int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) FailAt(file, line, _("the start record holds a character that is not a hex digit"));
    // For example, "a3" gives 10*16+3 = 163.
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  const core::ReadResult<GameRecord> read = ReadSavedGame(bytes, "start");
  if (!read)
    FailAt(file, line, core::WithText(_("the start record is not a playable game: %s"), read.error().Describe()));
  return *read;
}

}  // namespace

// The start comes from a new game generated from the seed. moves stay empty and score stays 0.
Replay ReplayFromSeed(uint32_t seed) {
  Replay replay;
  replay.seed = seed;
  Game g;
  core::RandomGenerator random;
  NewGameFromSeed(g, seed, random);
  replay.start = g.Record;
  return replay;
}

// Keeps the record after every step, so the viewer can step back without playing again. states and
// active always grow together.
ReplayOutcome PlayReplay(const Replay& replay, int64_t placementDrawLimit) {
  ReplayOutcome out;
  Game g;
  g.PlacementDrawLimit = placementDrawLimit;
  g.Record = replay.start;
  // The undo record starts as the start itself, so a "u" before any move goes back to the start.
  g.UndoRecord = replay.start;
  g.GameActive = true;
  // The generator is seeded from the start record's own RandomState, so the game's draws follow
  // from the start record alone.
  core::RandomGenerator random(replay.start.RandomState);
  out.states.reserve(replay.moves.size() + 1);
  out.active.reserve(replay.moves.size() + 1);
  // states[0] is pushed before the loadability check. A start that fails the check still leaves
  // one state, with faultStep 0 and sound false, and ParseReplay then reports it at the score
  // line.
  out.states.push_back(g.Record);
  out.active.push_back(true);
  std::string why;
  if (!IsLoadableRecord(replay.start, &why)) {
    out.fault = core::WithText(_("the start is not a playable game: %s"), why);
    return out;
  }
  // A move played again from the same record (after its undo) gives the same
  // state: each distinct (record, cell) is played once.
  std::unordered_multimap<uint64_t, std::size_t> played;
  for (std::size_t i = 0; i < replay.moves.size(); ++i) {
    const ReplayMove& m = replay.moves[i];
    // Named only when it fails: checking thousands of stored games formats no text.
    const auto stepName = [&] { return core::WithNumber(_("move %d"), static_cast<int64_t>(i + 1)); };
    // Records the message and the step, counting from 1. Each caller returns right after, so
    // states holds only the steps that were played.
    const auto fail = [&](const std::string& reason) {
      out.fault = reason;
      out.faultStep = i + 1;
    };
    if (m.undo) {
      // Undo returning false is reported as an ended game with nothing to undo.
      if (!Undo(g)) {
        fail(core::WithText(_("%s (u): the game had ended, there is nothing to undo"), stepName()));
        return out;
      }
    } else {
      const auto cellName = [&] { return stepName() + " (" + std::to_string(m.x) + "," + std::to_string(m.y) + ")"; };
      if (!IsInnerCell(m.x, m.y)) {
        fail(core::WithText(_("%s: column and row must be 1 to 6"), cellName()));
        return out;
      }
      if (!g.GameActive) {
        fail(core::WithText(_("%s: the game had ended"), cellName()));
        return out;
      }
      if (CellAt(g.Record, m.x, m.y) == 0) {
        fail(core::WithText(_("%s: the cell is empty"), cellName()));
        return out;
      }
      const uint64_t key = HashStep(g.Record, m.x, m.y);
      bool reused = false;
      // Walks every entry with this hash. s is a step that was earlier played from a record with
      // the same hash.
      for (auto [it, end] = played.equal_range(key); it != end; ++it) {
        const std::size_t s = it->second;  // states[s] came from states[s - 1] by moves[s - 1]
        // For "3,4 u 3,4", step 3 finds s = 1. If moves[0] equals this move and the undo brought
        // back states[0], then states[1] is copied instead of calling MakeMove again.
        if (replay.moves[s - 1] == m && SameRecord(out.states[s - 1], g.Record)) {
          // Sets the undo record to the position the move was played from, so a following "u"
          // returns there.
          g.UndoRecord = g.Record;
          g.Record = out.states[s];
          g.GameActive = out.active[s];
          reused = true;
          break;
        }
      }
      if (!reused) {
        (void)MakeMove(g, m.x, m.y, random);
        // Stores i + 1, the index in states of the record this move produces.
        played.emplace(key, i + 1);
      }
    }
    out.states.push_back(g.Record);
    out.active.push_back(g.GameActive);
  }
  // Reached only when every step was played, so sound depends on the score alone.
  out.sound = out.states.back().Score == replay.score;
  if (!out.sound) {
    out.fault = core::WithTexts(_("the moves reach score %s, not the stored %s"),
                                {std::to_string(out.states.back().Score), std::to_string(replay.score)});
  }
  return out;
}

namespace {

Replay ParseReplay(std::string_view text, std::string_view fileName, int64_t placementDrawLimit) {
  // The size is checked before any scanning, so a large file is refused in one step.
  if (text.size() > kReplayMaxBytes) {
    throw Refused{core::ReadError::InFile(
        std::string(fileName), "over " + std::to_string(kReplayMaxBytes >> 20) + " MiB, too large for a replay")};
  }
  Replay replay;
  uint64_t boardLine = 0, startLine = 0, scoreLine = 0, movesLine = 0;
  uint64_t line = 0;
  std::size_t pos = 0;
  // The line == 0 condition runs the body once even for empty text. Empty text is then refused at
  // the header, not for missing items.
  while (pos < text.size() || line == 0) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = basics::TrimBlanks(text.substr(pos, end - pos));
    // On the last line, end equals text.size(), so pos passes the end and the loop stops.
    pos = end + 1;
    ++line;
    if (line == 1) {
      if (raw != kReplayHeader) {
        FailAt(fileName, line, core::WithText(_("not a replay: the first line should be \"%s\""), kReplayHeader));
      }
      continue;
    }
    if (raw.empty() || raw.front() == '#') continue;
    const std::size_t space = raw.find_first_of(" \t");
    const std::string_view key = raw.substr(0, space);
    // value is empty when the key stands alone; for example, a bare "moves" gives zero moves.
    const std::string_view value =
        space == std::string_view::npos ? std::string_view() : basics::TrimBlanks(raw.substr(space));
    // seen points at the key's line-number slot. Zero means the key is not yet seen, because lines
    // count from 1.
    uint64_t* seen = key == "board"   ? &boardLine
                     : key == "start" ? &startLine
                     : key == "score" ? &scoreLine
                     : key == "moves" ? &movesLine
                                      : nullptr;
    if (!seen)
      FailAt(fileName, line,
             core::WithText(_("%s is not an item of a replay (board, start, score, moves)"), Quoted(key)));
    if (*seen)
      FailAt(fileName, line,
             core::WithNumber(core::WithText(_("%s comes twice (first on line %d)"), Quoted(key)),
                              static_cast<int64_t>(*seen)));
    *seen = line;
    if (key == "board") {
      const core::ReadResult<uint32_t> seed = SeedFromBoardCode(value);
      if (!seed) FailAt(fileName, line, Quoted(value) + ": " + seed.error().reason);
      replay.seed = *seed;
    } else if (key == "start") {
      replay.start = ParseStartRecord(value, fileName, line);
    } else if (key == "score") {
      int32_t score = 0;
      const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), score);
      // p must reach the end, so "12x" is refused. from_chars also refuses a leading '+' and any
      // value outside int32_t.
      if (value.empty() || ec != std::errc() || p != value.data() + value.size()) {
        FailAt(fileName, line, core::WithText(_("the score must be a whole number, not %s"), Quoted(value)));
      }
      replay.score = score;
    } else {
      replay.moves = ParseMoves(value, fileName, line);
    }
  }
  // When both are given, the error points at the start line.
  if (boardLine && startLine) FailAt(fileName, startLine, _("a replay has a board code or a start record, not both"));
  const auto missing = [&](const char* item) {
    throw Refused{
        core::ReadError::InFile(std::string(fileName), core::WithText(_("the replay has no \"%s\" line"), item))};
  };
  // With neither a board code nor a start record, the error names "board".
  if (!boardLine && !startLine) missing("board");
  if (!scoreLine) missing("score");
  if (!movesLine) missing("moves");
  // A board code's start is regenerated from its seed, so the start record stays zero only when no
  // record was given.
  if (replay.seed) replay.start = ReplayFromSeed(*replay.seed).start;

  const ReplayOutcome outcome = PlayReplay(replay, placementDrawLimit);
  // A step that cannot be played is reported at the moves line. A wrong final score is reported at
  // the score line, as is a start that fails the check.
  if (outcome.faultStep != 0) FailAt(fileName, movesLine, outcome.fault);
  if (!outcome.sound) FailAt(fileName, scoreLine, outcome.fault);
  return replay;
}

}  // namespace

// Only Refused is caught here. Any other exception passes through to the caller.
core::ReadResult<Replay> ReadReplay(std::string_view text, std::string_view fileName, int64_t placementDrawLimit) {
  try {
    return ParseReplay(text, fileName, placementDrawLimit);
  } catch (const Refused& refused) {
    return refused.error;
  }
}

std::string MovesText(const std::vector<ReplayMove>& moves) {
  std::string text;
  // Each move takes at most three characters plus a separating space.
  text.reserve(moves.size() * 4);
  for (const ReplayMove& m : moves) {
    if (!text.empty()) text += ' ';
    if (m.undo) {
      text += 'u';
    } else {
      // One digit per coordinate; this holds for moves in 1..6.
      text += static_cast<char>('0' + m.x);
      text += ',';
      text += static_cast<char>('0' + m.y);
    }
  }
  return text;
}

// The file's own words stay English: any language reads the file back.
std::string WriteReplay(const Replay& replay) {
  std::string text = std::string(kReplayHeader) + "\n";
  // The code stands for the start only when its board is the start.
  if (replay.seed && SameRecord(ReplayFromSeed(*replay.seed).start, replay.start)) {
    // not translated: a file item
    text += "board " + BoardCodeFromSeed(*replay.seed) + "\n";
  } else {
    // not translated: a file item
    text += "start ";
    // Two lowercase digits per byte, high nibble first, in the same order ParseStartRecord reads.
    // For example, byte 163 becomes "a3".
    for (const uint8_t b : RecordBytes(replay.start)) {
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
    text += '\n';
  }
  // not translated: a file item
  text += "score " + std::to_string(replay.score) + "\n";
  // not translated: a file item
  text += "moves " + MovesText(replay.moves) + "\n";
  return text;
}

}  // namespace game
