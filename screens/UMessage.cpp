// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UMessage.h"

#include <algorithm>
#include <memory>

#include "core/Language.h"
#include "core/PrMessages.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/DialogInks.h"

namespace screens {
namespace {

using platform::kVkEscape;
constexpr int kButtonAcknowledge = 1, kButtonYes = 2, kButtonNo = 3;

// Layout of the box's texts, in screen pixels (the box itself comes from its size.inf).
constexpr int kTitleFont = 3;      // the large smooth font
constexpr int kTitleCentre = 390;  // centre line of the title
constexpr int kTitleDrop = 20;     // title's top below the box's top
constexpr int kLineFont = 2;       // the middle smooth font
constexpr int kLineCentre = 401;   // centre line of the message lines
constexpr int kMaxLines = 2;       // lines shown; empty ones are skipped
constexpr int kOneLineTop = 260;   // a single line sits lower, nearer the middle
constexpr int kTwoLinesTop = 250;  // top of the first of two lines
constexpr int kLineStep = 27;      // from one line's top to the next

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
  texts.push_back({kTitleFont, kTitleCentre, Y + kTitleDrop, MessageTitle, kMessageTitleInk.Hex(),
                   kMessageTitleShadow.Hex(), TextAlign::Centre});
  std::vector<const std::string*> lines;
  for (const std::string& line : MessageLines)
    if (!line.empty() && lines.size() < kMaxLines) lines.push_back(&line);
  const int firstY = lines.size() == 1 ? kOneLineTop : kTwoLinesTop;
  for (size_t i = 0; i < lines.size(); ++i)
    texts.push_back({kLineFont, kLineCentre, firstY + kLineStep * static_cast<int>(i), *lines[i], kMessageLineInk.Hex(),
                     kMessageLineShadow.Hex(), TextAlign::Centre});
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
