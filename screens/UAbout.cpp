// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UAbout.h"

#include <memory>
#include <string>

#include "core/Language.h"
#include "core/Version.h"
#include "screens/DialogInks.h"

namespace screens {
namespace {

using platform::kVkReturn;
// The Close button's number; Command treats 0 as a close too.
constexpr int kButtonClose = 1;

// Made on first use by AboutMode or by CreateAboutMode; ResetAboutMode drops it, and the next use
// makes a fresh one.
std::unique_ptr<tAboutMode> g_about;

}  // namespace

tAboutMode::tAboutMode() { Name = "About"; }

void tAboutMode::Load() {
  // The name is set before tWindowedMode::Load runs, so the base load sees "About".
  Name = "About";
  tWindowedMode::Load();
}

std::vector<DialogText> tAboutMode::Texts() const {
  // Every line is centred on the dialog's middle. The y offsets are taken from Y, so the text
  // moves with the dialog.
  const int x = X + Width / 2;
  auto line = [&](int font, int y, std::string text, uint32_t colour, uint32_t shadow) {
    return DialogText{font, x, Y + y, std::move(text), colour, shadow, TextAlign::Centre};
  };
  return {
      line(3, 68, core::WithText(_("Version %s"), core::GameVersion()), kParchmentHeadInk.Hex(),
           kParchmentHeadShadow.Hex()),
      line(2, 102, _("A casual puzzle game of arrow tiles."), kParchmentInk.Hex(), kParchmentShadow.Hex()),
      line(2, 140, _("Free software under the GNU General Public"), kParchmentInk.Hex(), kParchmentShadow.Hex()),
      line(2, 160, _("License, version 3 or later; no warranty."), kParchmentInk.Hex(), kParchmentShadow.Hex()),
      line(2, 198, _("Sources: the Brimov Zorvex repository;"), kParchmentInk.Hex(), kParchmentShadow.Hex()),
      line(2, 218, _("its README says how to build them."), kParchmentInk.Hex(), kParchmentShadow.Hex()),
  };
}

void tAboutMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  DrawDialogTexts(Texts());
}

void tAboutMode::KeyPress(int key, int character) {
  // Button hot keys are tried first, so Escape reaches the Close button through its hot key before
  // the Enter and F3 checks.
  if (ChooseButtonByKey(key)) return;
  if (key == kVkReturn || key == kAboutKey) {
    Command(kButtonClose);
    return;
  }
  tWindowedMode::KeyPress(key, character);
}

void tAboutMode::Command(int n) {
  // Any other number is ignored.
  if (n == kButtonClose || n == 0) CloseMode();
}

void CreateAboutMode() { g_about = std::make_unique<tAboutMode>(); }
void ResetAboutMode() { g_about.reset(); }

tAboutMode& AboutMode() {
  if (!g_about) CreateAboutMode();
  return *g_about;
}

}  // namespace screens
