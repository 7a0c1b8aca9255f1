// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes a main-screen test saw: NoteMessage, hooked at the end of
// every pass of the pump, keeps the box's texts each time they change.
#pragma once

#include <vector>

#include "display/DxUse.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"

namespace gamescreentest {

inline std::vector<std::vector<screens::DialogText>> g_messages;

inline void NoteMessage() {
  display::ShowOnWindow();
  if (screens::CurrentMode() == &screens::MessageMode()) {
    const auto texts = screens::MessageMode().Texts();
    if (g_messages.empty() || g_messages.back() != texts) g_messages.push_back(texts);
  }
}

}  // namespace gamescreentest
