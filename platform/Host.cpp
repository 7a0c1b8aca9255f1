// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Host.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The host lives behind one unique_ptr and is headless from program start, so CurrentHost has a
// host before any window exists.
struct HostState {
  std::unique_ptr<Host> host = std::make_unique<HeadlessHost>();
};
HostState g_host;

// Unicode code points of the bytes 0x80..0xFF of code page 1251 (0 = unassigned).
constexpr uint16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Code points below 0x80 map to themselves, which also keeps the 0 entries that mark unassigned
// bytes from matching any character. Others are found by a linear search of the 128 high bytes,
// giving -1 when none matches.
int CodePointToCp1251(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kCp1251High[i] == cp) return 0x80 + i;
  return -1;
}

}  // namespace

// The pointer is never null, because SetHost replaces a null host with a fresh headless one. A
// reference held across SetHost refers to the old host, which is destroyed when replaced.
Host& CurrentHost() { return *g_host.host; }

void SetHost(std::unique_ptr<Host> host) { g_host.host = host ? std::move(host) : std::make_unique<HeadlessHost>(); }

// With remove false the message stays at the front, so the next call returns it again.
bool HeadlessHost::PeekMessage(WindowMessage& out, bool remove) {
  if (pending.empty()) return false;
  out = pending.front();
  if (remove) pending.pop_front();
  return true;
}

// Rows are copied packed at width pixels each, dropping the source's pitch padding, so lastFrame
// reads as a plain width x height array.
void HeadlessHost::PresentFrame(const uint16_t* pixels, int pitchBytes, int width, int height) {
  ++framesPresented;
  lastFrame.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(lastFrame.data() + static_cast<size_t>(y) * width,
                reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitchBytes,
                static_cast<size_t>(width) * 2);
}

void HeadlessHost::ShowMessageBox(std::string_view title, std::string_view text) {
  messageBoxes.emplace_back(std::string(title) + ": " + std::string(text));
  // %.*s with an explicit length prints the views, which need not end in a null.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
}

bool HeadlessHost::OpenUrl(std::string_view url) {
  // The flag lets a test act as a desktop where this service fails, and a failed call records
  // nothing.
  if (!urlsOpen) return false;
  openedUrls.emplace_back(url);
  return true;
}

bool HeadlessHost::SetClipboardText(std::string_view text) {
  if (!clipboardWorks) return false;
  clipboard = text;
  return true;
}

// Order matters: Alt+Enter, F11 and Alt+F4 are taken before the Ctrl check, so Ctrl+Alt+Enter
// still toggles. Example: Ctrl+C with no Alt or Super gives CtrlKey, while Ctrl+AltGr+Q is Dropped
// because ctrl is set.
KeyRoute RouteKey(uint32_t virtualKey, const KeyModifiers& mods) {
  const bool alt = mods.leftAlt || mods.rightAlt;
  if (virtualKey == kVkF11 || (alt && virtualKey == kVkReturn)) return KeyRoute::ToggleFullscreen;
  if (alt && virtualKey == kVkF4) return KeyRoute::CloseWindow;
  // Only Ctrl alone: AltGr+Ctrl types on some layouts, and Super is the desktop's.
  if (mods.ctrl && !mods.leftAlt && !mods.rightAlt && !mods.super && virtualKey != kVkControl) return KeyRoute::CtrlKey;
  // kVkMenu is the Alt key itself. Right Alt held alone is not listed, so keys pressed with AltGr
  // reach the game.
  if (virtualKey == kVkF10 || virtualKey == kVkMenu || mods.leftAlt || mods.ctrl || mods.super)
    return KeyRoute::Dropped;
  return KeyRoute::Game;
}

// Right Alt is left out so that characters typed with AltGr still arrive.
bool TextReachesGame(const KeyModifiers& mods) { return !(mods.leftAlt || mods.ctrl || mods.super); }

std::string Utf8ToCp1251(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    // The lead byte's high bits give the length: 110xxxxx means two bytes, 1110xxxx three and
    // 11110xxx four. Continuation bytes and 0xF8 and above give 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // stray or cut byte: skip it
      ++i;
      continue;
    }
    // 0x7F >> len keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. Example: D0 96 gives
    // 0x10, then (0x10 << 6) | 0x16 = 0x416.
    cp = len == 1 ? c : (c & (0x7F >> len));
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // On a bad continuation byte only the lead byte is skipped, so the next byte is read again as
    // a possible start.
    i += ok ? len : 1;
    if (!ok) continue;
    int byte = CodePointToCp1251(cp);
    // Characters with no code page byte are dropped.
    if (byte >= 0) out.push_back(static_cast<char>(byte));
  }
  return out;
}

}  // namespace platform
