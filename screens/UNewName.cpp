// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UNewName.h"

#include <memory>

#include "core/Language.h"
#include "screens/UHiscores.h"
#include "sound/USound.h"

namespace screens {
namespace {

constexpr int kSoundClick = sound::kSoundNameCommand;
constexpr int kButtonOk = 1;

std::unique_ptr<tnewnamemode> g_newName;

}  // namespace

tnewnamemode::tnewnamemode() { Name = "NewName"; }

void tnewnamemode::Load() {
  Name = "NewName";
  // A second Load (a dialog rebuilt over its background) keeps the name typed.
  const std::string typed = Loaded ? Field(1).Text : std::string(_("Lines master"));
  tWindowedMode::Load();
  FieldCount = 1;
  ActiveField = 1;
  tinputfield& f = Field(1);
  f.EnterCommand = true;
  f.X = X + kNameFieldLeft;
  f.Y = Y + 119;
  f.Width = kNameFieldWidth;
  f.Height = 28;
  f.TextX = 5;
  f.TextY = 2;
  f.FontName = "Arial";  // not a number: palette font 1
  f.Text = typed;
  f.MaxLength = 20;
  f.Framed = false;
}

std::vector<DialogText> tnewnamemode::Texts() const {
  return {{2, 411, Y + 69, core::WithNumber(NP_("You have got %d scores", "You have got %d scores", Score), Score),
           0x005000, 0x80C080, TextAlign::Centre},
          {2, 411, Y + 89, core::WithNumber(_("and gain %d place!"), HiscorePlace()), 0x005000, 0x80C080,
           TextAlign::Centre}};
}

void tnewnamemode::ComposeScene() {
  tWindowedMode::ComposeScene();
  DrawDialogTexts(Texts());
}

void tnewnamemode::Command(int n) {
  sound::PlaySound(kSoundClick);
  if (n == kButtonOk) CloseMode();
}

void CreateNewNameMode() { g_newName = std::make_unique<tnewnamemode>(); }

void ResetNewNameMode() { g_newName.reset(); }

tnewnamemode& NewNameMode() {
  if (!g_newName) CreateNewNameMode();
  return *g_newName;
}

}  // namespace screens
