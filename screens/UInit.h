// SPDX-License-Identifier: GPL-3.0-or-later
// The loading screen: the program's first mode.
//
// Its one activation (SwitchToMode at start-up) loads everything else: the
// smooth fonts, the sound, the pictures and buttons of every mode (the main
// game screen's Load generates the first game), the options; then it shows
// the loading picture with the entry transition, drops the input queued
// meanwhile, shows the cursor and switches to the main game screen. The
// loading picture is thus seen only while the first game fades in.
#pragma once

#include "screens/UModes.h"

namespace screens {

class tInitMode : public tmode {
 public:
  // mainMode is the screen the loading hands over to.
  explicit tInitMode(tmode& mainMode);

  // Loads everything, shows the loading picture, switches to the main screen.
  void Activate() override;
  void Load() override;

 private:
  tmode& main_;
  bool started_ = false;
};

// Module set-up: creates the init mode, which hands over to mainMode.
void CreateInitMode(tmode& mainMode);
// The init mode (CreateInitMode first).
[[nodiscard]] tInitMode& InitMode();
// Back to the start state: no init mode object.
void ResetInitMode();

}  // namespace screens
