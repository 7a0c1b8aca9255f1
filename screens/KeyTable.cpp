// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/KeyTable.h"

#include <algorithm>

namespace screens {

namespace {

// A null translator leaves the English text as it is, so callers with no catalogue pass nullptr.
const char* Said(KeyTranslator translate, const char* text) { return translate ? translate(text) : text; }

// A key's name: one character names itself in every language.
std::string KeyName(KeyTranslator translate, const char* keys) {
  // A name of exactly one character, such as "H" or "1", skips the translator. An empty name, or a
  // longer one such as "Ctrl+N" or "Arrow keys", goes through it.
  return keys[0] != '\0' && keys[1] == '\0' ? std::string(keys) : std::string(Said(translate, keys));
}

}  // namespace

// Each line keeps the place of its first row. The search runs over every earlier line, not just
// the last one, so rows of one action merge even when other rows lie between them.
std::vector<KeyLine> KeyLines(KeyTranslator translate) {
  std::vector<KeyLine> lines;
  for (const KeyBinding& b : kKeyTable) {
    const std::string keys = KeyName(translate, b.keys), action = Said(translate, b.action);
    bool joined = false;
    for (KeyLine& l : lines) {
      if (l.group == b.group && l.action == action) {
        // The four arrow rows all carry "Arrow keys", so this check keeps the line from reading
        // "Arrow keys, Arrow keys, ...". F2 and Ctrl+N differ and join as "F2, Ctrl+N".
        if (l.keys != keys) {  // the arrows share one name
          l.keys += ", ";
          l.keys += keys;
        }
        joined = true;
        break;
      }
    }
    if (!joined) lines.push_back({b.group, keys, action});
  }
  for (const PadBinding& p : kPadTable) {
    const std::string action = Said(translate, p.action);
    // A pad row merges only with the line just before it, so the four D-pad rows give one line.
    if (!lines.empty() && lines.back().group == KeyGroup::kGamepad && lines.back().action == action) continue;
    lines.push_back({KeyGroup::kGamepad, KeyName(translate, p.buttons), action});
  }
  return lines;
}

std::string KeyHelpText(KeyTranslator translate) {
  const std::vector<KeyLine> lines = KeyLines(translate);
  size_t width = 0;
  // One width covers every group, so all actions start in the same column. Since width is at least
  // each key list's length, the padding below is always two spaces or more: "Backspace, Ctrl+Z"
  // (17) at width 17 gets exactly two.
  for (const KeyLine& l : lines) width = std::max(width, l.keys.size());
  std::string text;
  // Groups are printed in this fixed order rather than in table order.
  for (const KeyGroup g : {KeyGroup::kGame, KeyGroup::kBoard, KeyGroup::kReplay, KeyGroup::kWindow, KeyGroup::kDialogs,
                           KeyGroup::kGamepad}) {
    text += Said(translate, GroupTitle(g));
    text += ":\n";
    for (const KeyLine& l : lines) {
      if (l.group != g) continue;
      text += "  " + l.keys + std::string(width + 2 - l.keys.size(), ' ') + l.action + "\n";
    }
  }
  return text;
}

std::vector<platform::PadKey> PadKeys() {
  std::vector<platform::PadKey> keys;
  for (const PadBinding& p : kPadTable)
    keys.push_back({p.button, p.key, p.character, static_cast<uint32_t>(p.command)});
  return keys;
}

}  // namespace screens
