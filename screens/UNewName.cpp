// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UNewName.h"

#include <memory>

#include "basics/Ascii.h"
#include "core/Language.h"
#include "core/Ulog.h"
#include "platform/Files.h"
#include "screens/DialogInks.h"
#include "screens/UHiscores.h"
#include "sound/USound.h"

namespace screens {
namespace {

constexpr int kSoundClick = sound::kSoundNameCommand;
constexpr int kButtonOk = 1;

// Held here until ResetNewNameMode drops it; NewNameMode creates it on first use when
// CreateNewNameMode has not run.
std::unique_ptr<tnewnamemode> g_newName;

// Keeps the name for the next start; a name that cannot be kept is only
// logged (the table has it already; only the offer next time is lost).
void KeepName(std::string_view typed) {
  // The name is checked by the same rules as when it is read back, so only a name that OfferedName
  // will accept next time is written; a name with a control byte or over 20 letters after trimming
  // is not kept.
  const std::string name = ParseLastName(typed);
  if (name.empty()) return;  // a cleared field keeps the name before it
  // The read side trims the text before checking it for control bytes, so this line ending does
  // not reach the offered name.
  const std::string line = name + "\r\n";
  if (!platform::ReplaceFile(kLastNameFile, line.data(), line.size()))
    core::WriteLog(std::string(kLastNameFile) + ": cannot be written (" + platform::LastWriteFailure() + ")");
}

}  // namespace

std::string ParseLastName(std::string_view text) {
  // The whole text is counted, surrounding blanks included: 64 bytes pass, 65 make it damaged.
  if (text.size() > kMaxNameFileBytes) return {};
  const std::string_view name = basics::TrimmedView(text);
  // An empty result is what every caller takes for damaged, so an empty name cannot be told apart
  // from a damaged one.
  if (name.empty() || name.size() > static_cast<size_t>(kNameMaxLength)) return {};
  for (const char c : name)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) return {};
  return std::string(name);
}

std::string OfferedName() {
  const std::string fallback = _("Lines master");
  if (!platform::FileExists(kLastNameFile)) return fallback;
  const auto bytes = platform::ReadWholeFile(kLastNameFile, kMaxNameFileBytes);
  // An unreadable file gives no bytes, and so an empty name that takes the logged fallback below.
  const std::string name =
      bytes ? ParseLastName(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())) : "";
  if (!name.empty()) return name;
  core::WriteLog(std::string(kLastNameFile) + ": unreadable, too large or damaged, the default name is offered");
  return fallback;
}

tnewnamemode::tnewnamemode() { Name = "NewName"; }

void tnewnamemode::Load() {
  Name = "NewName";
  // A second Load (a dialog rebuilt over its background) keeps the name typed.
  const std::string typed = Loaded ? Field(1).Text : OfferedName();
  tWindowedMode::Load();
  FieldCount = 1;
  // The only field is active at once, so keys go to it without a click.
  ActiveField = 1;
  tinputfield& f = Field(1);
  // Enter sends command 0, which Command below only answers with the click sound; only button 1
  // closes.
  f.EnterCommand = true;
  // Field rectangles are in screen coordinates, so the dialog's X and Y are added here.
  f.X = X + kNameFieldLeft;
  f.Y = Y + 119;
  f.Width = kNameFieldWidth;
  f.Height = 28;
  f.TextX = 5;
  f.TextY = 2;
  f.FontName = "Arial";  // not a number: palette font 1
  f.Text = typed;
  f.MaxLength = kNameMaxLength;
  f.Framed = false;
}

std::vector<DialogText> tnewnamemode::Texts() const {
  // The x of 411 is a fixed screen column, not relative to X; NP_ picks the plural form by Score.
  return {{2, 411, Y + 69, core::WithNumber(NP_("You have got %d scores", "You have got %d scores", Score), Score),
           kNewNameInk.Hex(), kNewNameShadow.Hex(), TextAlign::Centre},
          {2, 411, Y + 89, core::WithNumber(_("and gain %d place!"), HiscorePlace()), kNewNameInk.Hex(),
           kNewNameShadow.Hex(), TextAlign::Centre}};
}

void tnewnamemode::ComposeScene() {
  tWindowedMode::ComposeScene();
  DrawDialogTexts(Texts());
}

void tnewnamemode::Command(int n) {
  // The click comes before the button test, so every command sounds, Enter's command 0 included.
  sound::PlaySound(kSoundClick);
  if (n != kButtonOk) return;
  // The name is kept before the dialog closes; a write failure is only logged and the dialog still
  // closes.
  KeepName(TypedName());
  CloseMode();
}

void CreateNewNameMode() { g_newName = std::make_unique<tnewnamemode>(); }

void ResetNewNameMode() { g_newName.reset(); }

tnewnamemode& NewNameMode() {
  if (!g_newName) CreateNewNameMode();
  return *g_newName;
}

}  // namespace screens
