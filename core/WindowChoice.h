// SPDX-License-Identifier: GPL-3.0-or-later
// The player's choice between full screen and a window: the command line
// (--fullscreen, --windowed) overrides what was chosen last time, which is
// kept in the game's own small settings file "Inf\Window.inf" beside the
// others (Options.inf keeps its fixed 8-byte layout).
//
// Inf\Window.inf is one line, "fullscreen" or "windowed". Reading takes at
// most the first 64 bytes; leading blanks and anything after the word
// (line ends, trailing blanks) are allowed, letter case is not significant.
// Anything else counts as no choice stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// true = full screen, false = window, nothing = not a valid setting.
[[nodiscard]] std::optional<bool> ParseWindowSetting(std::string_view text);
// The stored choice, or nothing when there is none (or it cannot be read).
[[nodiscard]] std::optional<bool> LoadWindowSetting();
// Stores the choice; false when the file cannot be written.
bool SaveWindowSetting(bool fullscreen);

struct CommandLine {
  std::optional<bool> fullscreen;  // --fullscreen / --windowed, the last one wins
  bool help = false;               // --help or -h
  bool version = false;            // --version
  std::string language;            // --lang CODE (or --lang=CODE), the last one wins
  std::string wrong;               // that argument alone, for the translated message
  std::string board;               // --board CODE: a new game on that board
  bool daily = false;              // --daily: today's daily board
  std::string replayFile;          // --replay FILE: watch an exported replay
  std::string challenge;           // --challenge CODE: watch and check a game's challenge code
  std::string date;                // --date YYYY-MM-DD: the day the daily board and the history take as today
  std::string error;               // an argument the game does not know, or one missing its value (English)
};
[[nodiscard]] CommandLine ParseCommandLine(int argc, const char* const* argv);

// Full screen unless the command line or the stored setting says otherwise.
[[nodiscard]] bool StartFullscreen(const CommandLine& line, std::optional<bool> stored);

}  // namespace core
