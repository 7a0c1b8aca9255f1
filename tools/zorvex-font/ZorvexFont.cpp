// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-font: makes the game's bitmap fonts and measures text in them.
//
//   zorvex-font build palette|smooth FONT.ttf --size PX [--cell W] [--codepage 866|1251] OUT.fnt
//   zorvex-font width FONT.fnt [--kerning] [--spacing N] [--palette|--smooth] TEXT
//   zorvex-font fit FONT.fnt --x X --right R --mode 0|1|2 [--kerning] [--spacing N] [--palette|--smooth] TEXT
//   zorvex-font show FONT.fnt [--palette|--smooth] TEXT OUT.png
//
// `build` renders the 224 (palette) or 256 (smooth) codes with FreeType, in
// the order of code page 866 (palette: input fields convert to it) or 1251
// (smooth: drawn as the game's text stands); --codepage overrides that. `width` prints the text's width as the game
// measures it; `fit` fits the text from x against a right edge in a line-break mode and prints the number of characters
// taken and the text as cut. `show` draws the text and the font's whole character set into a PNG. TEXT is UTF-8; a
// character code page 1251 does not have is an error. The kind of a .fnt is
// told from its content unless --palette or --smooth says it.
//
// Exit status: 0 done; 1 the font or text is refused, or OUT cannot be
// written; 2 bad arguments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "FontBuilder.h"
#include "core/CodePage.h"
#include "display/DirectText.h"
#include "display/UColors.h"
#include "platform/Files.h"
#include "tools/zorvex-render/PictureWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvex-font build palette|smooth FONT.ttf --size PX [--cell W] [--codepage 866|1251] OUT.fnt\n"
    "       zorvex-font width FONT.fnt [--kerning] [--spacing N] [--palette|--smooth] TEXT\n"
    "       zorvex-font fit FONT.fnt --x X --right R --mode 0|1|2 [--kerning] [--spacing N] [--palette|--smooth] TEXT\n"
    "       zorvex-font show FONT.fnt [--palette|--smooth] TEXT OUT.png\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "zorvex-font: %s\n%s", why.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "zorvex-font: %s\n", why.c_str());
  return 1;
}

// Options with values, flags and the positional words of one command line.
struct Args {
  std::map<std::string, std::string> values;
  std::vector<std::string> flags, words;
  [[nodiscard]] bool Flag(const std::string& f) const {
    return std::find(flags.begin(), flags.end(), f) != flags.end();
  }
};

std::optional<Args> Parse(int argc, char** argv, std::string& why) {
  static const std::vector<std::string> kValued = {"--size", "--cell",  "--codepage", "--spacing",
                                                   "--x",    "--right", "--mode"};
  static const std::vector<std::string> kFlags = {"--kerning", "--palette", "--smooth"};
  Args a;
  for (int i = 2; i < argc; ++i) {
    const std::string s = argv[i];
    if (std::find(kValued.begin(), kValued.end(), s) != kValued.end()) {
      if (i + 1 >= argc) {
        why = s + " wants a value";
        return std::nullopt;
      }
      a.values[s] = argv[++i];
    } else if (std::find(kFlags.begin(), kFlags.end(), s) != kFlags.end()) {
      a.flags.push_back(s);
    } else if (s.size() > 2 && s.rfind("--", 0) == 0) {
      why = "unknown option " + s;
      return std::nullopt;
    } else {
      a.words.push_back(s);
    }
  }
  return a;
}

std::optional<int> Number(const Args& a, const std::string& key, int low, int high, std::string& why) {
  const auto it = a.values.find(key);
  if (it == a.values.end()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(it->second.c_str(), &end, 10);
  if (it->second.empty() || *end != 0 || v < low || v > high) {
    why = key + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return std::nullopt;
  }
  return static_cast<int>(v);
}

int Build(const Args& a) {
  if (a.words.size() != 3 || (a.words[0] != "palette" && a.words[0] != "smooth"))
    return Usage("build wants palette|smooth, FONT.ttf and OUT.fnt");
  std::string why;
  fonttool::BuildRequest r;
  r.fontFile = a.words[1];
  const auto size = Number(a, "--size", 4, 64, why);
  if (!size) return Usage(why.empty() ? "build wants --size PX" : why);
  r.pixelSize = *size;
  if (a.values.count("--cell")) {
    const auto cell = Number(a, "--cell", 2, 254, why);
    if (!cell) return Usage(why);
    r.cell = *cell;
  }
  if (a.values.count("--codepage")) {
    const auto page = Number(a, "--codepage", 866, 1251, why);
    if (!page || (*page != 866 && *page != 1251)) return Usage(why.empty() ? "--codepage is 866 or 1251" : why);
    r.codePage = *page;
  }
  std::string error;
  const std::vector<uint8_t> file =
      a.words[0] == "palette" ? fonttool::BuildPaletteFont(r, error) : fonttool::BuildSmoothFont(r, error);
  if (file.empty()) return Fail(error);
  if (!platform::ReplaceFile(a.words[2], file.data(), file.size()))
    return Fail("cannot write " + a.words[2] + ": " + platform::LastWriteFailure());
  return 0;
}

// Loads FONT.fnt as the current font of its kind; the kind in kind.
bool LoadFont(const Args& a, const std::string& path, display::FontKind& kind, std::string& why) {
  const auto bytes = platform::ReadWholeFile(path, display::kMaxSmoothFontBytes);
  if (!bytes) {
    why = "cannot read " + path;
    return false;
  }
  bool palette = a.Flag("--palette"), smooth = a.Flag("--smooth");
  if (palette && smooth) {
    why = "--palette and --smooth together";
    return false;
  }
  if (!palette && !smooth) {
    palette = display::LooksLikePaletteFont(*bytes);
    smooth = !palette && display::LooksLikeSmoothFont(*bytes);
  }
  if (palette && display::LoadPaletteFontData(*bytes)) {
    kind = display::FontKind::Palette;
    return true;
  }
  if (smooth && display::RegisterSmoothFont(*bytes) != 0) {
    kind = display::FontKind::Smooth;
    return true;
  }
  why = path + " is neither a palette font nor a smooth font";
  return false;
}

// The text state width and fit measure with: spacing, kerning, and a clip.
bool SetUpMetrics(const Args& a, std::string& why) {
  display::SetExtraSpacing(1);
  if (a.values.count("--spacing")) {
    const auto spacing = Number(a, "--spacing", 0, 255, why);
    if (!spacing) return false;
    display::SetExtraSpacing(static_cast<uint8_t>(*spacing));
  }
  display::SetKerning(a.Flag("--kerning"));
  return true;
}

std::optional<std::string> TextArg(const std::string& utf8, std::string& why) {
  uint32_t bad = 0;
  auto text = fonttool::Utf8ToCp1251(utf8, bad);
  if (!text) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", bad);
    why = std::string("the text has a character without a code page 1251 byte: ") + code;
  }
  return text;
}

int Width(const Args& a) {
  if (a.words.size() != 2) return Usage("width wants FONT.fnt and TEXT");
  std::string why;
  display::FontKind kind{};
  if (!LoadFont(a, a.words[0], kind, why)) return Fail(why);
  if (!SetUpMetrics(a, why)) return Usage(why);
  const auto text = TextArg(a.words[1], why);
  if (!text) return Fail(why);
  const int w = kind == display::FontKind::Palette ? display::PaletteTextWidth(*text) : display::SmoothTextWidth(*text);
  std::printf("%d\n", w);
  return 0;
}

int Fit(const Args& a) {
  if (a.words.size() != 2) return Usage("fit wants FONT.fnt and TEXT");
  std::string why;
  const auto x = Number(a, "--x", -100000, 100000, why);
  const auto right = Number(a, "--right", -100000, 100000, why);
  const auto mode = Number(a, "--mode", 0, 2, why);
  if (!x || !right || !mode) return Usage(why.empty() ? "fit wants --x, --right and --mode" : why);
  display::FontKind kind{};
  if (!LoadFont(a, a.words[0], kind, why)) return Fail(why);
  if (!SetUpMetrics(a, why)) return Usage(why);
  auto text = TextArg(a.words[1], why);
  if (!text) return Fail(why);
  display::PushClip(0, 0, *right, 3000, *mode);
  const int taken = display::FitLine(*x, *text, kind);
  std::printf("%d\n%s\n", taken, core::ToUtf8(*text).c_str());
  return 0;
}

int Show(const Args& a) {
  if (a.words.size() != 3) return Usage("show wants FONT.fnt, TEXT and OUT.png");
  std::string why;
  display::FontKind kind{};
  if (!LoadFont(a, a.words[0], kind, why)) return Fail(why);
  const auto text = TextArg(a.words[1], why);
  if (!text) return Fail(why);
  display::SetGammaTable(display::MakeGammaCurve(0));
  (void)display::DetectPixelFormat(display::kFormat565);
  const bool palette = kind == display::FontKind::Palette;
  const int lineHeight = (palette ? display::PaletteFontHeight() : display::SmoothFontHeight()) + 4;
  // The text, then the character set in rows of 32 codes.
  std::vector<std::string> lines = {*text};
  for (int c = 32; c < 256; c += 32) {
    std::string row;
    for (int k = c; k < c + 32; ++k) row += static_cast<char>(k);
    lines.push_back(row);
  }
  display::SetExtraSpacing(1);
  int width = 0;
  for (const std::string& l : lines)
    width = std::max(width, palette ? display::PaletteTextWidth(l) : display::SmoothTextWidth(l) + 1);
  platform::Surface s = platform::Surface::Create(std::clamp(width + 8, 8, 4096), lineHeight * int(lines.size()) + 8);
  if (!s) return Fail("the sample would be too large");
  s.Fill(display::RgbToPixel(0x30, 0x38, 0x58));
  display::SetPaletteColors({display::RgbToPixel(255, 255, 200), display::RgbToPixel(0x10, 0x10, 0x10), 0});
  for (size_t i = 0; i < lines.size(); ++i) {
    const int y = 4 + lineHeight * static_cast<int>(i);
    display::PushClip(0, 0, s.Width(), s.Height(), 0);
    if (palette)
      display::DrawPaletteTextOnSurface(s, 4, y, 1, lines[i], false);
    else
      display::DrawSmoothTextOnSurface(s, 4, y, 1, 0xFFE080, 0xFF0000, lines[i], display::kAlignLeft);
    display::PopClip();
  }
  std::string error;
  if (!render::WritePicture(s, display::Layout(), a.words[2], error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  std::string why;
  const std::optional<Args> args = Parse(argc, argv, why);
  if (!args) return Usage(why);
  if (command == "build") return Build(*args);
  if (command == "width") return Width(*args);
  if (command == "fit") return Fit(*args);
  if (command == "show") return Show(*args);
  return Usage("unknown command " + command);
}
