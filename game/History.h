// SPDX-License-Identifier: GPL-3.0-or-later
// The history of every game, in an SQLite database in the player folder
// ("history.sqlite", beside the saved game and the hiscores, which it never
// touches).
//
// For each game: its start record (and the seed of its board code when it
// has one), every move and undo in order, the score, tiles and moves after
// the last one, the start and end time, how it ended and whether the hint,
// the demo or undo were used. Each move is its own short transaction, so a
// crash or a kill loses at most the move in flight. A game left and resumed
// later continues its own row: ResumableGame finds the row whose last record
// is the saved game.
//
// The database carries its schema version in PRAGMA user_version and is
// brought forward from older versions when opened. A file that is not a
// database, is damaged, locked by someone else or from a newer version is
// set aside (renamed "history.sqlite.set-aside-N", never deleted) and a
// fresh history begins; Open says so once in *notice. A history that cannot
// be written (a read-only file or folder) is only read. A write that fails
// (a full disk) returns false and leaves Problem() set; play goes on. A game
// that lost a move records no later ones, so what is kept still replays.
//
// Limits: a game row keeps at most kReplayMaxMoves steps (later ones are
// not stored); the queries read the games table only, the steps only for
// LoadReplay.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Language.h"
#include "game/Board.h"
#include "game/ReplayFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace game {

// Practice: a game taken over from a replay or the demo at some move; it
// never enters the hiscores.
enum class GameKind : int { Normal = 0, Board = 1, Daily = 2, Practice = 3 };
// Playing: the row is open (the game goes on, or the program stopped without leaving).
enum class EndHow : int { Playing = 0, Finished = 1, Left = 2, Abandoned = 3 };
// Bit flags, kept per game.
enum class Assist : unsigned { Hint = 1, Demo = 2, Undo = 4 };

// One game as the lists show it.
struct GameInfo {
  int64_t id = 0;
  GameKind kind = GameKind::Normal;
  EndHow how = EndHow::Playing;
  int64_t startTime = 0;  // Unix seconds
  int64_t endTime = 0;    // 0 while open
  int dailyDate = 0;      // yyyymmdd for a daily game, else 0
  std::optional<uint32_t> seed;
  int32_t score = 0;
  int32_t moves = 0;     // MovesMade of the last record
  int32_t tiles = 0;     // TilesCollected of the last record
  int32_t steps = 0;     // moves and undos stored
  unsigned assists = 0;  // Assist bits
  int resumes = 0;       // times the game was left and taken up again
  // What the engine scored playing the same board from the same start; none
  // until its race ended (and never for a game without a seed).
  std::optional<int32_t> engineScore;
  // Its steps do not replay to its score (found by VerifyGames): the score
  // is not to be shown as one.
  bool unverified = false;
  [[nodiscard]] bool Assisted() const { return assists != 0; }
};

// Over every game that is over (finished, or abandoned for a new game) with
// at least one move. The game in play and games left to be taken up again
// are not counted: their scores are still growing (see GameInPlay).
struct HistorySummary {
  int64_t gamesPlayed = 0;
  int32_t best = 0;
  double mean = 0;
  double median = 0;
  int64_t tilesCollected = 0;  // all games together
  int32_t longestGame = 0;     // most moves in one game
  // Games whose score would have entered a ten-row table of the games before them.
  int64_t hiscoreEntries = 0;
};

struct ScorePoint {
  int64_t id = 0;
  int32_t score = 0;
  int32_t runningBest = 0;  // the best of this game and every game before it
};

struct ScoreHistogram {
  int32_t binWidth = 1;         // bin i holds scores binWidth*i .. binWidth*(i+1)-1
  std::vector<int64_t> counts;  // as many as asked for (all 0 without games)
};

struct DailyStats {
  std::optional<int32_t> todayBest;  // none before today's first move
  int daysPlayed = 0;                // dates with a daily game with a move
  int streak = 0;                    // days in a row up to today (or yesterday when today is not played yet)
};

// What Open made of the file, for the player's message.
enum class OpenOutcome {
  Fine,      // opened or created
  SetAside,  // unusable, set aside; a new one begins
  ReadOnly,  // the file or its folder cannot be written: read, never set aside
  Unusable,  // no history in this run
};

// A stored game that replays only in part: two lines of a message box, with
// the move it replays up to.
inline constexpr const char* kPartReplayNotice = N_("Part of this game was stored wrongly:\nit replays up to move %d.");
// What the statistics show over a read-only history (short: one line there).
inline constexpr const char* kReadOnlyProblem = N_("Read-only: your games are not recorded.");

class History {
 public:
  // The database file in a player folder.
  static constexpr const char* kFileName = "history.sqlite";

  // Opens or creates the history at path. A file that cannot be used is set
  // aside and a fresh one created; *notice (when given) then says so and why,
  // for the log. nullptr when no history can be kept at all; *notice says why.
  // A file or folder that cannot be written is not damage: the history is
  // opened to be read (nullptr when even that fails), records nothing and
  // keeps kReadOnlyProblem as its Problem. The whole file is checked for
  // damage only when the last run did not close it (a log left beside it):
  // that costs seconds for a big history.
  static std::unique_ptr<History> Open(const std::string& path, std::string* notice = nullptr,
                                       OpenOutcome* outcome = nullptr);
  // Opens a history that exists, for the tools: nothing is created or set
  // aside (an older one is still brought forward); nullptr with *why. Only
  // the header and schema are checked: damage elsewhere fails the query.
  static std::unique_ptr<History> OpenExisting(const std::string& path, std::string* why = nullptr);
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // ---- recording (each call one transaction; false on failure, see Problem) ----
  // A new game from its start record; seed is its board code's seed when known.
  // Returns the game's id, 0 on failure.
  int64_t BeginGame(const GameRecord& start, std::optional<uint32_t> seed, GameKind kind, int64_t unixTime,
                    int dailyDate = 0);
  bool RecordMove(int64_t id, int x, int y, const GameRecord& after);
  // An undo whose record is the game's last one changed nothing: not stored, true.
  bool RecordUndo(int64_t id, const GameRecord& after);
  bool MarkAssisted(int64_t id, Assist assist);
  // What the engine scored on the game's board (its race, run after the game).
  bool SetEngineScore(int64_t id, int32_t score);
  bool EndGame(int64_t id, EndHow how, const GameRecord& last, int64_t unixTime);
  // The open or left game whose last record is `saved` (the saved game being
  // resumed); the newest one when several match.
  [[nodiscard]] std::optional<int64_t> ResumableGame(const GameRecord& saved);
  // Takes a left game up again: open once more, one more resume.
  bool ResumeGame(int64_t id);
  // Games still open (a crash or a kill) other than `except` become Left.
  bool CloseOpenGames(int64_t unixTime, int64_t except = 0);

  // Many records in one transaction (the generator, imports); calls inside
  // join it instead of committing each.
  bool BeginBatch();
  bool EndBatch();

  // ---- queries ----
  [[nodiscard]] HistorySummary Summary();
  // The last n games counted by Summary, oldest first.
  [[nodiscard]] std::vector<ScorePoint> LastScores(int n = 50);
  // The scores of the games counted by Summary.
  [[nodiscard]] ScoreHistogram Histogram(int bins);
  // The game on the board (the newest open row with a move), kept apart
  // from the statistics; nullopt when there is none.
  [[nodiscard]] std::optional<GameInfo> GameInPlay();
  // The lists show every game with a move, the one in play too.
  [[nodiscard]] std::vector<GameInfo> RecentGames(int n);  // newest first
  [[nodiscard]] std::vector<GameInfo> BestGames(int n);    // highest score first
  [[nodiscard]] std::optional<GameInfo> FindGame(int64_t id);
  [[nodiscard]] DailyStats Daily(int todayYyyymmdd);
  // The stored game as a replay (score: the stored one); nullopt when the row
  // is gone or unreadable. Check it with PlayReplay before trusting it.
  // Older builds stored an undo that changed nothing right after a resume; a
  // resumed game whose steps do not replay to its last record is mended here
  // (such undos left out) when some choice of them gives exactly that record,
  // else cut after its last move that plays, with its reached score and a
  // notice (the row and its statistics keep the stored score).
  [[nodiscard]] std::optional<Replay> LoadReplay(int64_t id);
  // Every game, oldest first (exports).
  [[nodiscard]] std::vector<GameInfo> AllGames();

  // ---- proofs ----
  // Replays every game whose start, steps or score changed since it was last
  // checked, as LoadReplay gives it back, and keeps the verdict beside it
  // with a hash of what was checked; later calls read the steps and hash
  // them but replay only what changed. The lists then mark a game whose steps
  // do not reach its stored score (GameInfo::unverified). A history that
  // cannot be written keeps the verdicts for this run only. The number of
  // games replayed.
  int64_t VerifyGames();

  // The last failure, "" while all is well. Set by a failed write or query.
  [[nodiscard]] const std::string& Problem() const { return problem_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  // The schema this build writes.
  static constexpr int kSchemaVersion = 4;

 private:
  class Statement;
  History(sqlite3* db, std::string path);
  static std::unique_ptr<History> OpenReadOnly(const std::string& path);
  // A prepared statement for a constant SQL text, kept for the next call.
  Statement Prepare(const char* sql);
  bool Exec(const char* sql);
  bool Fail(const std::string& what);
  bool Begin();
  bool Commit();
  void Rollback();
  bool UpdateAfterStep(int64_t id, int x, int y, const GameRecord& after);
  bool RecordStep(int64_t id, int x, int y, const GameRecord& after);
  std::vector<GameInfo> Games(const char* sql, int64_t param);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string problem_;
  bool batch_ = false;
  bool readOnly_ = false;  // opened to be read: every recording call fails at once
  std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
  // Games that lost a step: their later steps are not recorded.
  std::vector<int64_t> broken_;
  // The verdicts of this run by game: the hash checked and whether it replays.
  struct Verdict {
    uint64_t hash = 0;
    bool sound = true;
  };
  std::unordered_map<int64_t, Verdict> verdicts_;
};

}  // namespace game
