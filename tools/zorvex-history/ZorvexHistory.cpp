// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-history: the game history for players who want their own charts,
// and a generated history for benchmarks and screenshots.
//
//   zorvex-history --export csv|json FILE    every game, oldest first, on standard output
//   zorvex-history --replay ID FILE          one stored game as a replay file
//   zorvex-history --generate N [--seed S] [--start UNIX] FILE
//                                            adds N generated games (real ones, replayable)
//
// FILE is the history ("history.sqlite" in the player folder). The export and
// the replay only read it; a file that cannot be used is reported, never set
// aside (exit status 2).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "game/BoardCode.h"
#include "game/History.h"
#include "game/HistoryGenerator.h"

namespace {

// Every failure, whether a bad call or an unusable history, ends with this status; Usage and Fail
// both return it.
constexpr int kErrorExit = 2;

// Flushes standard output first, so whatever was already printed there comes out ahead of the
// message when both streams share a terminal.
int Fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "zorvex-history: %s\n", message.c_str());
  return kErrorExit;
}

// Prints the synopsis, then hands the message to Fail, so a wrong call exits with the same status
// as any other failure.
int Usage(const std::string& message) {
  std::fputs(
      "usage: zorvex-history --export csv|json FILE\n"
      "       zorvex-history --replay ID FILE\n"
      "       zorvex-history --generate N [--seed S] [--start UNIX] FILE\n",
      stderr);
  return Fail(message);
}

// Accepts the text only when from_chars consumes all of it and the value fits T: "12x" stops at
// 'x', "-1" is refused for uint32_t, "4294967296" overflows it, and an empty string is refused.
template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Any kind other than Board or Daily is printed as "normal".
const char* KindName(game::GameKind kind) {
  switch (kind) {
    case game::GameKind::Board: return "board";
    case game::GameKind::Daily: return "daily";
    default: return "normal";
  }
}

// Any end other than the three named is printed as "playing".
const char* HowName(game::EndHow how) {
  switch (how) {
    case game::EndHow::Finished: return "finished";
    case game::EndHow::Left: return "left";
    case game::EndHow::Abandoned: return "abandoned";
    default: return "playing";
  }
}

// Names the set bits in the fixed order hint, demo, undo, joined by '+': Hint and Undo give
// "hint+undo", no bits give an empty string, and any other bits are ignored.
std::string Assists(unsigned bits) {
  std::string text;
  for (const auto& [bit, name] : {std::pair{game::Assist::Hint, "hint"}, std::pair{game::Assist::Demo, "demo"},
                                  std::pair{game::Assist::Undo, "undo"}}) {
    if (bits & static_cast<unsigned>(bit)) text += text.empty() ? name : std::string("+") + name;
  }
  return text;
}

// An existing history: the tools never create one or set one aside.
std::unique_ptr<game::History> OpenExisting(const std::string& path, std::string& why) {
  return game::History::OpenExisting(path, &why);
}

// The format is checked before the file is opened, so a bad format is reported as a wrong call
// even when the path is also bad.
int Export(const std::string& format, const std::string& path) {
  if (format != "csv" && format != "json") return Usage("--export takes csv or json, not \"" + format + "\"");
  std::string why;
  auto history = OpenExisting(path, why);
  if (!history) return Fail(why);
  const std::vector<game::GameInfo> games = history->AllGames();
  // Checked after every game is read and before anything is printed, so a failed read ends with
  // the message alone and no partial CSV or JSON on standard output.
  if (!history->Problem().empty()) return Fail(history->Problem());
  const bool csv = format == "csv";
  if (csv) std::puts("id,kind,daily_date,board,start_time,end_time,ended,score,moves,tiles,steps,assists,resumes");
  if (!csv) std::puts("[");
  for (std::size_t i = 0; i < games.size(); ++i) {
    const game::GameInfo& g = games[i];
    // A game without a seed has no board code: an empty CSV field, and null in JSON.
    const std::string code = g.seed ? game::BoardCodeFromSeed(*g.seed) : "";
    if (csv) {
      std::printf("%lld,%s,%d,%s,%lld,%lld,%s,%d,%d,%d,%d,%s,%d\n", static_cast<long long>(g.id), KindName(g.kind),
                  g.dailyDate, code.c_str(), static_cast<long long>(g.startTime), static_cast<long long>(g.endTime),
                  HowName(g.how), g.score, g.moves, g.tiles, g.steps, Assists(g.assists).c_str(), g.resumes);
    } else {
      // Every object but the last gets a trailing comma; an empty history prints just "[" and "]".
      std::printf(
          "  {\"id\": %lld, \"kind\": \"%s\", \"daily_date\": %d, \"board\": %s, \"start_time\": %lld, "
          "\"end_time\": %lld, \"ended\": \"%s\", \"score\": %d, \"moves\": %d, \"tiles\": %d, \"steps\": %d, "
          "\"assists\": \"%s\", \"resumes\": %d}%s\n",
          static_cast<long long>(g.id), KindName(g.kind), g.dailyDate,
          code.empty() ? "null" : ("\"" + code + "\"").c_str(), static_cast<long long>(g.startTime),
          static_cast<long long>(g.endTime), HowName(g.how), g.score, g.moves, g.tiles, g.steps,
          Assists(g.assists).c_str(), g.resumes, i + 1 < games.size() ? "," : "");
    }
  }
  if (!csv) std::puts("]");
  return 0;
}

// The id is parsed before the file is opened. The stored game is played through PlayReplay and
// written only when it is sound, so a damaged game gives its reason and no replay.
int ReplayOf(std::string_view idText, const std::string& path) {
  const std::optional<int64_t> id = Number<int64_t>(idText);
  if (!id) return Usage("--replay needs a game id, not \"" + std::string(idText) + "\"");
  std::string why;
  auto history = OpenExisting(path, why);
  if (!history) return Fail(why);
  const std::optional<game::Replay> replay = history->LoadReplay(*id);
  if (!replay) return Fail("no game " + std::to_string(*id) + " in \"" + path + "\"");
  const game::ReplayOutcome outcome = game::PlayReplay(*replay);
  if (!outcome.sound) return Fail("game " + std::to_string(*id) + " is damaged: " + outcome.fault);
  if (!replay->notice.empty()) {
    std::string note = replay->notice;
    // The notice goes to standard error on one line, which keeps standard output to the replay
    // text alone.
    std::replace(note.begin(), note.end(), '\n', ' ');
    std::fprintf(stderr, "zorvex-history: game %lld: %s\n", static_cast<long long>(*id), note.c_str());
  }
  std::fputs(game::WriteReplay(*replay).c_str(), stdout);
  return 0;
}

// Unlike the export and the replay, this opens with History::Open. A notice that comes with a
// usable history is only printed as a warning, while a null history fails with it.
int Generate(int games, uint32_t seed, int64_t start, const std::string& path) {
  std::string notice;
  auto history = game::History::Open(path, &notice);
  if (!history) return Fail(notice);
  if (!notice.empty()) std::fprintf(stderr, "zorvex-history: %s\n", notice.c_str());
  if (!game::GenerateHistory(*history, games, seed, start)) return Fail(history->Problem());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--export") return Export(args[1], args[2]);
  if (args.size() == 3 && args[0] == "--replay") return ReplayOf(args[1], args[2]);
  // The words are --generate, N, any number of option pairs, then FILE, so their count is odd. For
  // "--generate 50 --seed 7 f", the loop takes the pair at 2 and 3, stops at 4, and FILE is the
  // last word.
  if (!args.empty() && args[0] == "--generate" && args.size() >= 3 && args.size() % 2 == 1) {
    const std::optional<int> games = Number<int>(args[1]);
    if (!games || *games < 1 || *games > 1000000) return Usage("--generate needs 1 to 1000000 games");
    // These values are used when --seed or --start is absent; an option given twice keeps its last
    // value.
    uint32_t seed = 1;
    int64_t start = 1766000000;
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
      if (args[i] == "--seed" && Number<uint32_t>(args[i + 1])) {
        seed = *Number<uint32_t>(args[i + 1]);
      } else if (args[i] == "--start" && Number<int64_t>(args[i + 1])) {
        start = *Number<int64_t>(args[i + 1]);
      } else {
        // An unknown name, or a value that does not parse for its option, ends the call here.
        return Usage("unknown or incomplete option \"" + args[i] + "\"");
      }
    }
    return Generate(*games, seed, start, args.back());
  }
  // Any other shape, including --export or --replay with the wrong number of words, lands here.
  return Usage(args.empty() ? "give --export, --replay or --generate" : "unknown or incomplete options");
}
