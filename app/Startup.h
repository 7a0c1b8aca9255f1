// The program's spine: module set-up, the entry sequence, StartUp and the main loop.
#pragma once

namespace app {

// Establishes every module's initial state, in the documented order.
void ModuleSetup();
// Fonts, display set-up with the cursor, and the switch to the first mode.
void StartUp();
// Entry sequence and main loop; returns only by ending the process.
int RunGame(int argc, const char* const* argv);

}  // namespace app
