// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainNotices.h"

#include <cstring>

#include "core/Ulog.h"
#include "display/DirectText.h"
#include "game/BoardCode.h"
#include "screens/UMessage.h"

namespace game {
namespace {

// Under the counters' panel (x 604 to 796, ending at y 288), clear of the
// gears drawn lower down; in the plaque's colours, the quieter of the screen.
constexpr int kCaptionCentre = 700, kCaptionTop = 296, kCaptionFont = 1;
constexpr uint32_t kCaptionInk = 0xC4BAEC, kCaptionShadow = 0x080418;

struct Notice {
  const char* text = nullptr;
  int32_t start = 0;
};
Notice g_notice;

}  // namespace

void ShowNotice(const char* text, int32_t now) { g_notice = {text, now}; }

const char* NoticeAt(int32_t now) {
  if (!g_notice.text) return nullptr;
  const auto since = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(g_notice.start));
  return since >= 0 && since < kNoticeMs ? g_notice.text : nullptr;
}

const char* UndoRefusal(const Game& game) {
  if (!game.GameActive) return kEndedNoUndo;
  if (std::memcmp(&game.Record, &game.UndoRecord, sizeof game.Record) != 0) return nullptr;
  return game.Record.MovesMade == 0 ? kNoMoveToUndo : kUndoOnlyOnce;
}

std::string BoardCodeCaption(std::optional<uint32_t> seed) {
  if (!seed) return {};
  return core::WithText(_("Board %s"), BoardCodeFromSeed(*seed));
}

void DrawBoardCodeCaption(platform::Surface& target, const std::string& caption) {
  if (caption.empty() || !target) return;
  display::DrawSmoothTextOnSurface(target, kCaptionCentre, kCaptionTop, kCaptionFont, kCaptionInk, kCaptionShadow,
                                   caption, display::kAlignCenter);
}

std::array<std::string, 2> NoBrowserLines(const std::string& url, const std::function<int(std::string_view)>& width,
                                          int room) {
  if (width(url) <= room) return {_(kNoBrowserLine), url};
  // The longest first part that fits, ending at a '/' when the rest then
  // fits too; else as many characters as fit.
  const std::string_view u(url);
  size_t cut = 0, slash = 0;
  for (size_t n = 1; n < u.size() && width(u.substr(0, n)) <= room; ++n) {
    cut = n;
    if (u[n - 1] == '/' && width(u.substr(n)) <= room) slash = n;
  }
  if (slash > 0) cut = slash;
  if (cut == 0) cut = 1;
  return {url.substr(0, cut), url.substr(cut)};
}

void TellNoBrowser(const std::string& url) {
  core::WriteLog("No web browser could open " + url);
  screens::tMesMode& box = screens::MessageMode();
  if (!box.Loaded) box.Load();
  constexpr int kLineFont = 102, kMargin = 18;  // the box's lines: smooth font 2, centred inside its frame
  display::SelectFont(kLineFont);
  const auto lines = NoBrowserLines(
      url, [](std::string_view text) { return display::SmoothTextWidth(text); }, box.Width - kMargin);
  screens::ShowMessage(_(kNoBrowserTitle), lines[0], lines[1]);
}

void ResetNotices() { g_notice = Notice{}; }

}  // namespace game
