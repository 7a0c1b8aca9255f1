// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/FileNotices.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/Ulog.h"
#include "display/DirectText.h"
#include "platform/Files.h"
#include "screens/UMessage.h"

namespace game {
namespace {

// Where the mark sits: centred under the counters' panel and the board's code, in the smallest font.
constexpr int kMarkCentre = 700;
constexpr int kMarkTop = 316;
constexpr int kMarkFont = 1;
constexpr uint32_t kMarkInk = 0xFF7060, kMarkShadow = 0x200000;
// A message line's room: the box's inner width, less a margin each side.
constexpr int kLineRoom = 370;

struct FileNoticesModule {
  std::string movedTo;        // the new folder, until told
  uint32_t toldEpisodes = 0;  // the runs of failed writes told so far
  bool markShown = false;     // the mark as the last tick saw it
};
FileNoticesModule g_notices;

int MessageLineWidth(std::string_view text) {
  display::SelectFont(display::kSmoothFontBase + 2);
  return display::SmoothTextWidth(text);
}

}  // namespace

void NoteFilesMoved(const std::string& folder) { g_notices.movedTo = folder; }

bool TellFileNotices() {
  FileNoticesModule& n = g_notices;
  if (!n.movedTo.empty()) {
    const std::string folder = std::exchange(n.movedTo, std::string());
    screens::ShowMessage(_(kFilesMovedTitle), _(kFilesMovedLine), FolderForLine(folder, kLineRoom, &MessageLineWidth));
  }
  const platform::PlayerWrites& writes = platform::PlayerWriteState();
  if (writes.failing && writes.episodes != n.toldEpisodes) {
    n.toldEpisodes = writes.episodes;
    core::WriteLog("Player's files cannot be written in " + writes.folder + ": told");
    screens::ShowMessage(_(kWriteFailedTitle), WriteFailedLine(writes.folder), _(kWriteFailedAdvice));
  }
  const bool changed = writes.failing != n.markShown;
  n.markShown = writes.failing;
  if (changed) core::WriteLog(writes.failing ? "Writes fail: marked" : "Writes work again");
  return changed;
}

std::string WriteFailedLine(const std::string& folder) { return FolderForLine(folder, kLineRoom, &MessageLineWidth); }

void DrawWriteMark(platform::Surface& scene) {
  if (!platform::PlayerWriteState().failing) return;
  display::DrawSmoothTextOnSurface(scene, kMarkCentre, kMarkTop, kMarkFont, kMarkInk, kMarkShadow, _(kWriteMark),
                                   display::kAlignCenter);
}

std::string FolderForLine(const std::string& folder, int width, int (*measure)(std::string_view)) {
  std::string shown = folder;
  const char* home = std::getenv("HOME");
  const std::string h = home ? home : "";
  if (h.size() > 1 && shown.compare(0, h.size(), h) == 0 && (shown.size() == h.size() || shown[h.size()] == '/'))
    shown = "~" + shown.substr(h.size());
  // The fonts draw code page 1251, the folder's name is UTF-8: a letter
  // beyond ASCII shows as "?" rather than as two wrong ones.
  std::string ascii;
  for (const char c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      ascii += c;
    else if ((b & 0xC0) != 0x80)
      ascii += '?';
  }
  shown = std::move(ascii);
  if (measure(shown) <= width) return shown;
  // Its start goes until "..." and the rest fit: the end names the folder.
  for (size_t from = 1; from < shown.size(); ++from) {
    const std::string cut = "..." + shown.substr(from);
    if (measure(cut) <= width) return cut;
  }
  return "...";
}

void ResetFileNotices() { g_notices = FileNoticesModule{}; }

}  // namespace game
