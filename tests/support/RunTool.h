// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a shell command line as a player or modder would (our tools from the
// build's bin folder), capturing its standard output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {

struct ToolRun {
  int status = -1;     // the exit status; -1 when it did not start or did not exit
  std::string output;  // what it printed on standard output (and whatever the command line redirects there)
};

// The path of one of our tools, e.g. ToolPath("zorvex-ctl").
inline std::string ToolPath(std::string_view tool) { return std::string(ZORVEX_BIN_DIR) + "/" + std::string(tool); }

inline ToolRun RunCommand(const std::string& commandLine) {
  ToolRun run;
  FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// A tool of ours with arguments (already quoted for the shell), its errors
// mixed into the output.
inline ToolRun RunTool(std::string_view tool, const std::string& args) {
  return RunCommand(ToolPath(tool) + " " + args + " 2>&1");
}

}  // namespace testing_support
