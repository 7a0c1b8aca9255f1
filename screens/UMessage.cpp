// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UMessage.h"

#include <algorithm>
#include <memory>

#include "core/Language.h"
#include "core/PrMessages.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace screens {
namespace {

using platform::kVkEscape;
constexpr int kButtonAcknowledge = 1, kButtonYes = 2, kButtonNo = 3;

std::unique_ptr<tMesMode> g_message;

}  // namespace

tMesMode::tMesMode() { Name = "Message"; }

void tMesMode::Load() {
  Name = "Message";
  tWindowedMode::Load();
  MessageKind = kMessageAcknowledge;
}

void tMesMode::Activate() {
  if (!Loaded) Load();
  const bool one = MessageKind != kMessageYesNo;
  for (int n = kButtonAcknowledge; n <= std::min(ButtonCount, kButtonNo); ++n)
    Button(n).Visible = (n == kButtonAcknowledge) == one;
  tWindowedMode::Activate();
}

std::vector<DialogText> tMesMode::Texts() const {
  std::vector<DialogText> texts;
  texts.push_back({3, 390, Y + 20, MessageTitle, 0xFFE000, 0x202050, TextAlign::Centre});
  std::vector<const std::string*> lines;
  for (const std::string& line : MessageLines)
    if (!line.empty() && lines.size() < 2) lines.push_back(&line);
  const int firstY = lines.size() == 1 ? 260 : 250;
  for (size_t i = 0; i < lines.size(); ++i)
    texts.push_back({2, 401, firstY + 27 * static_cast<int>(i), *lines[i], 0x004000, 0x80E0C0, TextAlign::Centre});
  return texts;
}

void tMesMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  DrawDialogTexts(Texts());
}

void tMesMode::KeyPress(int key, int character) {
  if (ChooseButtonByKey(key)) return;
  if (key == kVkEscape) {
    Command(0);
    return;
  }
  tWindowedMode::KeyPress(key, character);
}

void tMesMode::Command(int n) {
  MessageKind = kMessageAcknowledge;
  for (std::string& line : MessageLines) line.clear();
  MessageResult = n == 0 ? EscapeAnswer : n <= kButtonYes;  // acknowledge or yes
  EscapeAnswer = true;
  CloseMode();
}

void CreateMessageMode() { g_message = std::make_unique<tMesMode>(); }

void ResetMessageMode() { g_message.reset(); }

tMesMode& MessageMode() {
  if (!g_message) CreateMessageMode();
  return *g_message;
}

void ShowMessage(const std::string& title, const std::string& line1, const std::string& line2) {
  tMesMode& m = MessageMode();
  m.MessageKind = kMessageAcknowledge;
  m.MessageTitle = title;
  m.MessageLines = {line1, line2, {}};
  ShowModal(m);
}

void TellSaveFailed(const std::string& what, const std::string& fileName) {
  if (!core::Pump().DisplayReady || !CurrentMode()) return;
  const std::string& reason = platform::LastWriteFailure();
  const size_t slash = fileName.find_last_of("\\/");
  const std::string leaf = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // TRANSLATORS: %s is "hiscores", "options" or the like, each translated on its own.
  const char* format = _("Your %s could not be saved");
  ShowMessage(_("NOT SAVED"), core::WithText(format, what),
              leaf + ": " + (reason.empty() ? std::string(_("not written")) : reason));
}

bool AskQuestion(const std::string& title, const std::string& line1, const std::string& line2, bool escapeAnswer) {
  tMesMode& m = MessageMode();
  m.MessageKind = kMessageYesNo;
  m.MessageTitle = title;
  m.MessageLines = {line1, line2, {}};
  m.EscapeAnswer = escapeAnswer;
  ShowModal(m);
  return m.MessageResult;
}

}  // namespace screens
