// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UInit.h"

#include <memory>
#include <string>

#include "core/PrMessages.h"
#include "core/ReadResult.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "screens/ScreenPictures.h"
#include "screens/UHiscores.h"
#include "screens/UMessage.h"
#include "screens/UNewName.h"
#include "screens/UOptions.h"
#include "sound/USound.h"

namespace screens {
namespace {

constexpr int kSoundLoaded = sound::kSoundStart;

std::unique_ptr<tInitMode> g_init;

// fonts\rfont2.fnt, rfont3.fnt and rfont4.fnt become smooth fonts 1, 2 and 3;
// the dialogs and the counters cannot do without them.
void LoadSmoothFonts() {
  for (const char* file : display::kSmoothFontFiles)
    if (display::LoadSmoothFont(file) == 0)
      throw core::ReadFailure(core::ReadError::InFile(file, "smooth font missing or damaged"));
}

}  // namespace

tInitMode::tInitMode(tmode& mainMode) : main_(mainMode) { Name = "Init"; }

void tInitMode::Load() {
  Name = "Init";
  tmode::Load();
}

void tInitMode::Activate() {
  if (started_) {  // only ever entered once; a second entry just hands over
    SwitchToMode(main_);
    return;
  }
  started_ = true;
  LoadSmoothFonts();
  sound::StartSound();
  Load();
  main_.Load();
  HiscoresMode().Load();
  NewNameMode().Load();
  MessageMode().Load();
  OptionsMode().Load();
  // How much of their budget the screens' pictures take, for whoever changes them.
  core::WriteLog("Screen pictures: " + std::to_string(ScreenPictureMemoryInUse()) + " of " +
                 std::to_string(kScreenPictureBudget) + " bytes");
  LoadOptions();
  ApplySoundLevel();
  sound::PlaySound(kSoundLoaded);
  tmode::Activate();
  core::DiscardQueue();
  display::ShowCursor();
  display::SetCursorShape(1);
  Modes().ModeMouseX = 400;
  Modes().ModeMouseY = 300;
  SwitchToMode(main_);
}

void CreateInitMode(tmode& mainMode) { g_init = std::make_unique<tInitMode>(mainMode); }

void ResetInitMode() { g_init.reset(); }

tInitMode& InitMode() {
  if (!g_init) {
    core::WriteLog("The init mode is asked for before module set-up created it");
    core::DxClose("Internal error");
  }
  return *g_init;
}

}  // namespace screens
