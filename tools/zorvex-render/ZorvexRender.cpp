// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-render: renders one picture name the way the game produces it.
//
//   zorvex-render [--dir GAMEDIR] [--var N=VALUE]... [--555] [--log] [--stats] NAME OUT
//
// NAME is resolved inside GAMEDIR (default: the current folder) exactly as the
// game resolves it: loose files first (extension probing included), then the
// archives. "inf\gamma.inf" of GAMEDIR applies. --var sets layer variable N
// (1..9) before the picture is asked for; --555 renders for a 5-5-5 display
// (default 5-6-5). The fonts of GAMEDIR ("Fonts\font16.fnt" ... and
// "fonts\rfont2.fnt" ...) are loaded as the game has them when its pictures
// are made; missing ones are skipped. --log writes "Log.txt" in GAMEDIR as
// the game does (which script ran, how long it took) and prints it on a
// failure. --stats prints how much of the work budget the picture used (all
// the scripts nested in it together), and how long it took, on standard
// output, also when the budget stops it: a modder sees how close a script
// comes. OUT gets the 16-bit result as PNG or BMP by its extension.
//
// Exit status: 0 written; 1 the game would have stopped (the message it would
// write to "Error.rep" goes to standard error) or the picture is empty;
// 2 bad arguments or OUT cannot be written. GAMEDIR is left as it was
// ("Error.rep" is put back as it was), except for "Log.txt" with --log.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PictureWriter.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "display/UColors.h"
#include "layers/LayerRun.h"
#include "layers/LayerVars.h"
#include "layers/LoadSurface.h"
#include "platform/Files.h"

namespace {

struct Options {
  std::string dir = ".";
  std::vector<std::pair<int, std::string>> vars;
  bool is555 = false;
  bool log = false;
  bool stats = false;
  std::string name;
  std::string out;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "zorvex-render: %s\nusage: zorvex-render [--dir GAMEDIR] [--var N=VALUE]... [--555] [--log] [--stats] "
               "NAME OUT\n",
               why);
  return 2;
}

std::optional<Options> ParseArgs(int argc, char** argv, const char*& why) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--dir" || a == "--var") && i + 1 >= argc) {
      why = "option without value";
      return std::nullopt;
    }
    if (a == "--dir") {
      o.dir = argv[++i];
    } else if (a == "--var") {
      const std::string v = argv[++i];
      if (v.size() < 2 || v[0] < '1' || v[0] > '9' || v[1] != '=') {
        why = "--var wants N=VALUE with N from 1 to 9";
        return std::nullopt;
      }
      o.vars.emplace_back(v[0] - '0', v.substr(2));
    } else if (a == "--555") {
      o.is555 = true;
    } else if (a == "--log") {
      o.log = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    why = "want NAME and OUT";
    return std::nullopt;
  }
  o.name = positional[0];
  o.out = positional[1];
  return o;
}

// The game's start-up as far as pictures need it.
void SetUpLikeTheGame(const Options& o) {
  core::SetExitMode(core::ExitMode::ThrowOnExit);
  if (o.log) core::CreateLog();
  core::InitStopwatches();
  display::BuildGammaTable();
  (void)display::DetectPixelFormat(o.is555 ? display::kFormat555 : display::kFormat565);
  // The fonts the game would have by now; a folder without them still renders
  // every picture that prints no text.
  for (const char* file : display::kPaletteFontFiles) display::LoadPaletteFont(file);
  for (const char* file : display::kSmoothFontFiles) (void)display::LoadSmoothFont(file);
  for (const auto& [n, value] : o.vars) layers::SetLayerVar(n, value);
}

// The work budget's use, and the time the request took.
void PrintStats(const std::string& name, std::chrono::steady_clock::duration took) {
  const int64_t done = layers::ScriptWorkDone(), limit = layers::ScriptWorkLimit();
  const double ms = std::chrono::duration<double, std::milli>(took).count();
  std::printf("%s: work %lld of %lld (%.3f%% of the budget), %.0f ms\n", name.c_str(), static_cast<long long>(done),
              static_cast<long long>(limit), 100.0 * static_cast<double>(done) / static_cast<double>(limit), ms);
}

}  // namespace

int main(int argc, char** argv) {
  const char* why = "";
  const std::optional<Options> options = ParseArgs(argc, argv, why);
  if (!options) return Usage(why);
  std::error_code ec;
  const std::string out = std::filesystem::absolute(options->out, ec).string();
  std::filesystem::current_path(options->dir, ec);
  if (ec) return Usage(("cannot enter " + options->dir).c_str());
  // The game's fatal end writes "Error.rep"; the folder gets its old one back.
  const std::optional<std::vector<uint8_t>> oldReport = platform::ReadWholeFile("Error.rep");
  SetUpLikeTheGame(*options);

  platform::Surface picture;
  const auto start = std::chrono::steady_clock::now();
  try {
    picture = layers::LoadSurface(options->name);
    if (options->stats) PrintStats(options->name, std::chrono::steady_clock::now() - start);
  } catch (const core::ProgramExit& e) {
    if (options->stats) PrintStats(options->name, std::chrono::steady_clock::now() - start);
    if (oldReport)
      (void)platform::WriteWholeFile("Error.rep", oldReport->data(), oldReport->size());
    else
      platform::RemoveFile("Error.rep");
    if (options->log) {
      const auto log = platform::ReadWholeFile("Log.txt");
      if (log) std::fwrite(log->data(), 1, log->size(), stderr);
    }
    std::fprintf(stderr, "%s\n", e.message.empty() ? "(the game would end without a report)" : e.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Internal error (%s)\n", e.what());
    return 1;
  }
  if (!picture) {
    std::fprintf(stderr, "%s: no picture (SRC=BACKGROUND without a background)\n", options->name.c_str());
    return 1;
  }
  std::string error;
  if (!render::WritePicture(picture, display::Layout(), out, error)) {
    std::fprintf(stderr, "zorvex-render: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
