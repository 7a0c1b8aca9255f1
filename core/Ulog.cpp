// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Ulog.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Files.h"

namespace core {
namespace {

constexpr std::string_view kLogFile = "Log.txt";
constexpr std::string_view kReportFile = "Error.rep";
constexpr size_t kMaxLine = 255;

struct LogState {
  bool loggingOn = false;
  bool closing = false;  // DxClose is running: a hook that fails must not re-enter it
  ExitMode exitMode = ExitMode::EndProcess;
  std::vector<std::function<void()>> exitHooks;
};
LogState g_log;

}  // namespace

void CreateLog() {
  platform::RemoveFile(kLogFile);
  platform::AppendToFile(kLogFile, "\tGame log:\r\n");
  g_log.loggingOn = true;
}

void WriteLog(std::string_view text) {
  if (!g_log.loggingOn) return;
  std::string line(text.substr(0, kMaxLine));
  line += "\r\n";
  // Open, append, close: the log stays complete even if the process dies next.
  platform::AppendToFile(kLogFile, line);
}

void DxClose(std::string_view message, int exitCode) {
  if (!g_log.closing) {
    g_log.closing = true;
    WriteLog("DxClose launched");
    if (!message.empty()) {
      std::string report(message);
      report += "\r\n";
      (void)platform::WriteWholeFile(kReportFile, report.data(), report.size());  // nothing to do if it fails
    }
    for (auto it = g_log.exitHooks.rbegin(); it != g_log.exitHooks.rend(); ++it) {
      try {
        (*it)();
      } catch (...) {
        // Shutdown goes on whatever one module does.
      }
    }
  }
  if (g_log.exitMode == ExitMode::ThrowOnExit) {
    g_log.closing = false;
    throw ProgramExit(std::string(message), ExitStatus(message, exitCode));
  }
  std::_Exit(ExitStatus(message, exitCode));
}

int ExitStatus(std::string_view message, int exitCode) {
  if (exitCode != 0) return exitCode;
  return message.empty() ? 0 : kFailureExit;
}

void EndProgramAbruptly() {
  if (g_log.exitMode == ExitMode::ThrowOnExit) throw ProgramExit("", kFailureExit);
  std::fflush(stdout);
  std::_Exit(kFailureExit);
}

void RegisterExitHook(std::function<void()> hook) { g_log.exitHooks.push_back(std::move(hook)); }

void SetExitMode(ExitMode mode) { g_log.exitMode = mode; }

void ResetLog() {
  g_log.loggingOn = false;
  g_log.closing = false;
  g_log.exitHooks.clear();
}

}  // namespace core
