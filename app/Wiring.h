// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the program is put together.
//
// The lower folders never call up the stack; they expose hooks (the pump's
// current mode and cursor, the display's redraw and picture loader, the
// clock, the host window, the exit cleanup) and WireHooks connects them all.
// The game, the tests and the benchmarks call the same function: a test
// passes a headless host, a fake clock or stand-in pictures, and everything
// it leaves empty gets the real module. ResetModules puts every module the
// game links back to its start state, in the order of module set-up, so a
// test starts from what the game starts from. (The control-file library is
// not linked into the game; its tests and zorvex-ctl reset it with
// controlfiles::ResetControlFiles.)
#pragma once

#include <cstdint>
#include <memory>

#include "core/Ulog.h"
#include "game/History.h"
#include "layers/LoadSurface.h"
#include "platform/Host.h"
#include "platform/Mixer.h"

namespace app {

// What a caller puts in place of the real thing; an empty member means the real one.
struct StandIns {
  std::unique_ptr<platform::Host> host;              // null: the host in place stays (the game opens its window first)
  std::unique_ptr<platform::Mixer> mixer;            // null: the mixer in place stays (silent unless the game set one)
  int32_t (*clock)() = nullptr;                      // null: the performance counter
  layers::PictureLoader pictures = nullptr;          // null: layers::LoadSurface
  int64_t (*historyClock)() = nullptr;               // null: the history's clock in place (the system's after a reset)
  int historyToday = 0;                              // yyyymmdd the history takes as today; 0: the date in place
  std::unique_ptr<game::History> history = nullptr;  // null: opened from the player's folder when asked for
  core::ExitMode exitMode = core::ExitMode::EndProcess;
  bool releaseAtExit = true;  // false: DxClose leaves the surfaces, so a test can look at the last frame
};

// Connects every hook of every module: once at start, or after ResetModules.
void WireHooks(StandIns standIns = {});

// Every module back to its start state, in set-up order; hooks unwired, the
// headless host, the silent mixer and the real clock in place. Reads and
// writes no file.
void ResetModules();

}  // namespace app
