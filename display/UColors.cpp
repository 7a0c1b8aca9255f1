// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/UColors.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <string>

#include "core/Ulog.h"
#include "platform/Files.h"

namespace display {
namespace {

// Entry j holds j, so every conversion passes components through unchanged until a curve is
// installed.
GammaCurve Identity() {
  GammaCurve c{};
  for (int j = 0; j < 256; ++j) c[j] = static_cast<uint8_t>(j);
  return c;
}

// Starts as the identity curve with 565; ResetColors assigns a fresh instance to return to these
// values.
struct ColorState {
  GammaCurve gamma = Identity();
  platform::PixelLayout layout = platform::PixelLayout::k565;
};
ColorState g_colors;

// Reads the first integer of the gamma file: optional blanks, optional sign, digits.
bool ParseFirstInteger(const std::vector<uint8_t>& text, int& value) {
  // Skips leading whitespace, takes an optional sign and then the digits; anything after the first
  // number is ignored. Example: " -7 x" gives -7. A value above 100000 fails, and BuildGammaTable
  // then logs it and uses 0.
  size_t i = 0;
  while (i < text.size() && std::isspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !std::isdigit(text[i])) return false;
  long v = 0;
  for (; i < text.size() && std::isdigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 100000) return false;  // far outside any meaningful curve
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// Example: Ch(15, 8) is 1 and Ch(-9, 8) is -1.
inline int Ch(int v, int divisor) { return v / divisor; }  // truncates toward zero

// Works on the channel bits directly: the 8-bit amount is divided by 8 for a 5-bit channel and by
// 4 for a 6-bit green. Example: DarkenPixel565(0xFFFF, 16) gives red 31 - 2 = 29, green 63 - 4 =
// 59 and blue 29.
uint16_t Darken(uint16_t p, int amount, int gShift, int gBits, int rShift) {
  auto lower = [](int c, int d) { return c > d ? c - d : 0; };
  int r = (p >> rShift) & 31, g = (p >> gShift) & ((1 << gBits) - 1), b = p & 31;
  r = lower(r, Ch(amount, 8));
  g = lower(g, Ch(amount, gBits == 6 ? 4 : 8));
  b = lower(b, Ch(amount, 8));
  return static_cast<uint16_t>((r << rShift) | (g << gShift) | b);
}

// An add clamped to 0..max. With max 31, 30 + 3 gives 31 and 3 - 5 gives 0; d = 0 returns c.
int AdjustChannel(int c, int d, int max) {
  if (d > 0) return c < max - d ? c + d : max;
  return c > -d ? c + d : 0;
}

uint16_t Adjust(uint16_t p, int dr, int dg, int db, int gBits, int rShift) {
  const int gMax = (1 << gBits) - 1;
  // The green shift is fixed at 5, because both layouts place green at bit 5.
  int r = (p >> rShift) & 31, g = (p >> 5) & gMax, b = p & 31;
  r = AdjustChannel(r, Ch(dr, 8), 31);
  g = AdjustChannel(g, Ch(dg, gBits == 6 ? 4 : 8), gMax);
  b = AdjustChannel(b, Ch(db, 8), 31);
  return static_cast<uint16_t>((r << rShift) | (g << 5) | b);
}

}  // namespace

const GammaCurve& GammaTable() { return g_colors.gamma; }

GammaCurve MakeGammaCurve(int g) {
  GammaCurve curve = Identity();
  // The exponent is g/20 + 1, so g = 0 gives 1 and g = 20 gives 2. Entries below 20 keep their
  // identity values. With g = 0, v is j + 0.0255, which rounds to j. Example for g = 20 and j =
  // 128: (128/255 + 0.0001)^2 * 255 ≈ 64.28, stored as 64.
  const long double exponent = static_cast<long double>(g) / 20.0L + 1.0L;
  // The caller's rounding mode is saved and restored, so only this loop rounds to nearest.
  const int oldRounding = std::fegetround();
  std::fesetround(FE_TONEAREST);  // ties to even
  for (int j = 20; j < 256; ++j) {
    long double v = std::exp(std::log(static_cast<long double>(j) / 255.0L + 0.0001L) * exponent) * 255.0L;
    long double r = std::nearbyint(v);
    // Settings far outside the usual range leave 0..255; keep the byte sane.
    curve[j] = static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : static_cast<int>(r)));
  }
  std::fesetround(oldRounding);
  return curve;
}

void BuildGammaTable() {
  int g = 0;
  // A missing file is silent and gives g = 0; a file that exists but cannot be read is logged.
  if (auto text = platform::ReadWholeFile("inf\\gamma.inf", 1 << 20)) {
    if (!ParseFirstInteger(*text, g)) {
      core::WriteLog("inf\\gamma.inf: no gamma value, using 0");
      g = 0;
    }
  } else if (platform::FileExists("inf\\gamma.inf")) {
    core::WriteLog("inf\\gamma.inf: cannot be read, using 0");
  }
  g_colors.gamma = MakeGammaCurve(g);
}

void SetGammaTable(const GammaCurve& curve) { g_colors.gamma = curve; }

int DetectPixelFormat(const PixelFormat& format) {
  // blueMask + 1 is green's lowest bit, and adding greenMask reaches red's lowest bit; their ratio
  // is the number of green levels. For 565, 0x20 and 0x800 give 64; for 555, 0x20 and 0x400 give
  // 32. Any value but 64 selects 555.
  const unsigned greenUnit = static_cast<unsigned>(format.blueMask) + 1;
  const unsigned redUnit = greenUnit + format.greenMask;
  const int levels = static_cast<int>(redUnit / greenUnit);
  g_colors.layout = levels == 64 ? platform::PixelLayout::k565 : platform::PixelLayout::k555;
  return levels;
}

platform::PixelLayout Layout() { return g_colors.layout; }
bool Is555() { return g_colors.layout == platform::PixelLayout::k555; }

uint16_t RgbToPixel555(const GammaCurve& G, int r, int g, int b) {
  // Each component goes through gamma first, and then only its top bits are kept; the & 255 keeps
  // every index inside the table.
  return static_cast<uint16_t>((G[b & 255] >> 3) + ((G[g & 255] >> 3) << 5) + ((G[r & 255] >> 3) << 10));
}
uint16_t RgbToPixel565(const GammaCurve& G, int r, int g, int b) {
  // Example with the identity curve: (255, 128, 0) gives red 31 << 11 = 0xF800, green 32 << 5 =
  // 0x400 and blue 0, so the pixel is 0xFC00.
  return static_cast<uint16_t>((G[b & 255] >> 3) + ((G[g & 255] >> 2) << 5) + ((G[r & 255] >> 3) << 11));
}
uint16_t RgbToPixel555(const GammaCurve& G, Rgb c) { return RgbToPixel555(G, c.r, c.g, c.b); }
uint16_t RgbToPixel565(const GammaCurve& G, Rgb c) { return RgbToPixel565(G, c.r, c.g, c.b); }
uint16_t DarkenPixel555(uint16_t p, int amount) { return Darken(p, amount, 5, 5, 10); }
uint16_t DarkenPixel565(uint16_t p, int amount) { return Darken(p, amount, 5, 6, 11); }
uint16_t AdjustPixel555(uint16_t p, int dr, int dg, int db) { return Adjust(p, dr, dg, db, 5, 10); }
uint16_t AdjustPixel565(uint16_t p, int dr, int dg, int db) { return Adjust(p, dr, dg, db, 6, 11); }

uint16_t RgbToPixel(int r, int g, int b) {
  return g_colors.layout == platform::PixelLayout::k565 ? RgbToPixel565(g_colors.gamma, r, g, b)
                                                        : RgbToPixel555(g_colors.gamma, r, g, b);
}
uint16_t RgbToPixel(Rgb c) { return RgbToPixel(c.r, c.g, c.b); }
uint16_t DarkenPixel(uint16_t p, int amount) {
  return g_colors.layout == platform::PixelLayout::k565 ? DarkenPixel565(p, amount) : DarkenPixel555(p, amount);
}
uint16_t AdjustPixel(uint16_t p, int dr, int dg, int db) {
  return g_colors.layout == platform::PixelLayout::k565 ? AdjustPixel565(p, dr, dg, db) : AdjustPixel555(p, dr, dg, db);
}

void ResetColors() { g_colors = ColorState{}; }

}  // namespace display
