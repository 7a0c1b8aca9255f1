// SPDX-License-Identifier: GPL-3.0-or-later
// The game log "Log.txt", the failure report "Error.rep" and the single exit routine.
//
// Every end of the program goes through DxClose. In the game it ends the
// process; tests and tools install an exit handler that throws ProgramExit
// instead, so a fatal failure can be observed without losing the process.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace core {

// Deletes and recreates Log.txt with its header line and switches logging on.
void CreateLog();

// Appends one line (cut to 255 characters) to Log.txt when logging is on.
void WriteLog(std::string_view text);

// Logs "DxClose launched", writes Error.rep when message is not empty, runs
// the exit hooks (sound, then display shutdown) and ends the program with
// ExitStatus(message, exitCode).
[[noreturn]] void DxClose(std::string_view message, int exitCode = 0);

// The process's exit status: a failure (a message for Error.rep) never ends
// with 0, so whoever started the game sees it failed; a quiet end (the
// player left, the window closed) gives 0. A non-zero exitCode is kept (a
// start that fails before the game can run chooses its own).
[[nodiscard]] int ExitStatus(std::string_view message, int exitCode = 0);
// The status of a failure that gives no other.
inline constexpr int kFailureExit = 1;

// Ends the program at once, without log line, report or cleanup, with
// kFailureExit (a damaged archive entry ends the game this way after
// printing its two lines).
[[noreturn]] void EndProgramAbruptly();

// Cleanup run by DxClose, newest first (modules register at set-up).
void RegisterExitHook(std::function<void()> hook);

// Thrown by the test/tool exit handler: the program would have ended here.
struct ProgramExit : std::exception {
  explicit ProgramExit(std::string msg, int exitStatus = 0) : message(std::move(msg)), status(exitStatus) {}
  [[nodiscard]] const char* what() const noexcept override { return message.c_str(); }
  std::string message;  // what DxClose wrote to Error.rep ("" for a quiet end)
  int status;           // the exit status the process would have ended with
};

// How DxClose finally ends: by default the process exits (see ExitStatus).
// ThrowOnExit makes DxClose throw ProgramExit (tests and tools).
enum class ExitMode { EndProcess, ThrowOnExit };
void SetExitMode(ExitMode mode);

// Back to the start state: logging off, hooks cleared.
void ResetLog();

}  // namespace core
