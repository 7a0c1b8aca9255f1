// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyTable.h"

#include <algorithm>

namespace platform {

// Merges kKeyTable rows of the same group and action into one line, their keys joined by ", " in
// table order. Gamepad lines from kPadTable follow.
std::vector<KeyLine> KeyLines() {
  std::vector<KeyLine> lines;
  for (const KeyBinding& b : kKeyTable) {
    bool joined = false;
    for (KeyLine& l : lines) {
      if (l.group == b.group && l.action == b.action) {
        if (l.keys != b.keys) {  // the arrows share one name
          l.keys += ", ";
          l.keys += b.keys;
        }
        joined = true;
        break;
      }
    }
    if (!joined) lines.push_back({b.group, b.keys, b.action});
  }
  for (const PadBinding& p : kPadTable) {
    // Only the last line is compared, so a pad action appears twice if another action comes
    // between its two buttons.
    if (!lines.empty() && lines.back().group == KeyGroup::kGamepad && lines.back().action == p.action) continue;
    lines.push_back({KeyGroup::kGamepad, p.buttons, p.action});
  }
  return lines;
}

std::string KeyHelpText() {
  const std::vector<KeyLine> lines = KeyLines();
  size_t width = 0;
  // The longest keys of any group, so every action starts in one column.
  for (const KeyLine& l : lines) width = std::max(width, l.keys.size());
  std::string text;
  // Groups print in this order, each title even when empty; a line of any other group is left out.
  for (const KeyGroup g : {KeyGroup::kGame, KeyGroup::kBoard, KeyGroup::kReplay, KeyGroup::kWindow, KeyGroup::kDialogs,
                           KeyGroup::kGamepad}) {
    text += GroupTitle(g);
    text += ":\n";
    for (const KeyLine& l : lines) {
      if (l.group != g) continue;
      // Pads the keys to width + 2: keys "F1" with width 5 get 5 spaces.
      text += "  " + l.keys + std::string(width + 2 - l.keys.size(), ' ') + l.action + "\n";
    }
  }
  return text;
}

}  // namespace platform
