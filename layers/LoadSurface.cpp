// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LoadSurface.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/ReadResult.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "layers/LayerRun.h"
#include "layers/LayerScript.h"
#include "layers/LayerVars.h"
#include "layers/PictureCache.h"
#include "platform/Files.h"
#include "resources/data5.h"

namespace layers {
namespace {

using display::Surface;

// The pictures in production, innermost last, with the variables they started with.
struct LoaderModule {
  std::vector<std::pair<std::string, LayerVarTable>> producing;
  PictureLoader standIn = nullptr;
};
LoaderModule g_loader;

// Pops the picture in production when its load ends, however it ends.
struct ProducingGuard {
  ~ProducingGuard() {
    g_loader.producing.pop_back();
    if (g_loader.producing.empty()) EndScriptWork();
  }
};

// The picture cannot be made; the loader names the file when it logs the reason.
[[noreturn]] void Fail(const std::string& what) { throw core::ReadFailure(core::ReadError::InFile("", what)); }

// ---- Small text readers for link pictures and text panels -----------------

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a signed decimal number at pos, skipping blanks and line breaks before it.
int32_t ReadInt(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  const size_t start = pos;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return ParseNumber(text.substr(start, pos - start));
}

// The lines of a text file; each CR LF, LF or CR ends one (empty lines count).
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string ReadLooseFile(const std::string& name) {
  auto bytes = platform::ReadWholeFile(name, kMaxPictureFileBytes);
  if (!bytes) Fail("cannot be read");
  return std::string(bytes->begin(), bytes->end());
}

// A script is read no further than one byte past its limit: the run refuses it by its size.
std::string ReadLooseScript(const std::string& name) {
  auto bytes = platform::ReadFileRange(name, 0, kMaxScriptBytes + 1);
  if (!bytes) Fail("cannot read " + name);
  return std::string(bytes->begin(), bytes->end());
}

Surface NewPictureSurface(int32_t w, int32_t h) {
  if (w < 1 || h < 1 || w > display::kMaxPictureSide || h > display::kMaxPictureSide)
    Fail("picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  Surface s = display::CreateSystemSurface(w, h);
  if (!s) Fail("cannot create a surface");
  return s;
}

// ---- Link picture: rectangles of other pictures on a new surface ---------

bool Inside(int x, int y, int w, int h, const Surface& s) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && int64_t{x} + w <= s.Width() && int64_t{y} + h <= s.Height();
}

Surface BuildLinkPicture(const std::string& name) {
  const std::string text = ReadLooseFile(name);
  size_t pos = 0;
  const int32_t width = ReadInt(text, pos);
  const int32_t height = ReadInt(text, pos);
  Surface result = NewPictureSurface(width, height);
  for (;;) {
    size_t probe = pos;
    while (probe < text.size() && IsSpace(text[probe])) ++probe;
    if (probe == text.size()) break;  // no further record
    const int32_t x = ReadInt(text, pos), y = ReadInt(text, pos), sx = ReadInt(text, pos);
    const int32_t sy = ReadInt(text, pos), w = ReadInt(text, pos), h = ReadInt(text, pos);
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string piece = text.substr(pos, end - pos);
    pos = end;
    const Surface from = GetCachedPicture(piece);
    if (!from) Fail("no picture " + piece);
    // The copy happens only when the rectangle lies inside both surfaces.
    if (Inside(sx, sy, w, h, from) && Inside(x, y, w, h, result)) {
      const platform::Rect r{sx, sy, sx + w, sy + h};
      result.BltFast(x, y, from, &r, platform::UseKey::Yes);
    }
  }
  return result;
}

// ---- Text panel: a filled, framed panel with centred lines ---------------

// Blank lines of a panel named one by one in the log; the rest are counted.
constexpr size_t kLoggedPanelBlanks = 8;

struct PanelLine {
  int32_t x = 0, y = 0;
  std::string text;  // without the leading '!'
  int font = 2;      // 1 for a line that began with '!'
};

std::vector<int32_t> LineNumbers(std::string_view line, int count) {
  std::vector<int32_t> out;
  size_t pos = 0;
  for (int i = 0; i < count; ++i) out.push_back(ReadInt(line, pos));
  return out;
}

// The panel's lines, centred on their x, in palette font 1 or 2.
void DrawPanelText(Surface& s, const std::vector<PanelLine>& lines) {
  const display::ScopedClip clip(0, 0, 3000, 3000, 0);
  for (const PanelLine& l : lines) display::DrawPaletteTextOnSurface(s, l.x, l.y, l.font, l.text, true);
}

Surface BuildTextPanel(const std::string& name) {
  const std::string text = ReadLooseFile(name);
  const std::vector<std::string_view> lines = TextLines(text);
  if (lines.size() < 4) Fail("a text panel needs four lines, it has " + std::to_string(lines.size()));
  const std::vector<int32_t> size = LineNumbers(lines[0], 2);
  const std::vector<int32_t> panel = LineNumbers(lines[1], 3);
  const std::vector<int32_t> frame = LineNumbers(lines[2], 3);
  const std::vector<int32_t> ink = LineNumbers(lines[3], 3);
  std::vector<PanelLine> texts;
  size_t blanks = 0;
  for (size_t i = 4; i < lines.size();) {
    // A blank line where a position is due: skipped, and said (the first few), so no later line vanishes.
    if (lines[i].find_first_not_of(" \t") == std::string_view::npos) {
      if (++blanks <= kLoggedPanelBlanks)
        core::WriteLog("Text panel " + name + ", line " + std::to_string(i + 1) +
                       ": blank where a position was expected, skipped");
      ++i;
      continue;
    }
    const std::vector<int32_t> at = LineNumbers(lines[i], 2);
    const std::string_view line = i + 1 < lines.size() ? lines[i + 1] : std::string_view{};
    i += 2;
    if (line.empty()) continue;  // an empty text line is skipped with its position
    const bool title = line[0] == '!';
    texts.push_back({at[0], at[1], std::string(title ? line.substr(1) : line), title ? 1 : 2});
  }
  if (blanks > kLoggedPanelBlanks)
    core::WriteLog("Text panel " + name + ": " + std::to_string(blanks - kLoggedPanelBlanks) +
                   " more blank lines skipped");
  Surface s = NewPictureSurface(size[0], size[1]);
  display::SetDrawColor(display::RgbToPixel(panel[0] & 0xFF, panel[1] & 0xFF, panel[2] & 0xFF));
  // Glyph value 1 in the text colour, 2 (the outline) in the panel colour; 3 stays as it was.
  display::SetPaletteColor(1, display::DrawColor());
  display::ClearSurface(s);
  display::SetDrawColor(static_cast<uint32_t>(frame[0] & 0xFF) + 256u * static_cast<uint32_t>(frame[1] & 0xFF) +
                        65536u * static_cast<uint32_t>(frame[2] & 0xFF));
  display::OutlineRect(s, 0, 0, size[0], size[1]);
  display::SetPaletteColor(0, display::RgbToPixel(ink[0] & 0xFF, ink[1] & 0xFF, ink[2] & 0xFF));
  DrawPanelText(s, texts);
  return s;
}

// ---- Name resolution -----------------------------------------------------

bool HasExtension(std::string_view name) { return name.size() >= 4 && name[name.size() - 4] == '.'; }

[[noreturn]] void UnknownFormat() {
  core::WriteLog("Unknown image format");
  core::DxClose("Unknown image format");
}

// Any failure of fn (other than an end of the program) is the loading message.
template <class Fn>
Surface Guarded(const std::string& name, Fn&& fn) {
  try {
    return fn();
  } catch (const core::ProgramExit&) {
    throw;
  } catch (const core::ReadFailure& e) {
    // The reason goes to the log; the fatal message stays the one players know.
    core::WriteLog(e.error().InFileNamed(name).Describe());
    core::DxClose("An exception occured during loading of image: " + name);
  } catch (const std::exception& e) {
    core::WriteLog(core::ReadError::InFile(name, e.what()).Describe());
    core::DxClose("An exception occured during loading of image: " + name);
  } catch (...) {
    core::DxClose("An exception occured during loading of image: " + name);
  }
}

Surface Resolve(std::string name) {
  if (const size_t open = name.find('('); open != std::string::npos) name.resize(open);
  if (!HasExtension(name)) {
    for (const char* ext : {".lay", ".lnk", ".jpg", ".bmp", ".txt"})
      if (platform::FileExists(name + ext)) return Resolve(name + ext);
    return Resolve(name + ".dat");
  }
  std::string kind = UpperAscii(name.substr(name.size() - 3));
  if (kind == "LNK") return Guarded(name, [&] { return BuildLinkPicture(name); });
  if (kind == "TXT") return Guarded(name, [&] { return BuildTextPanel(name); });
  std::string bytes;
  if (platform::FileExists(name)) {
    Guarded(name, [&] {
      bytes = kind == "LAY" ? ReadLooseScript(name) : ReadLooseFile(name);
      return Surface{};
    });
  } else {
    resources::ArchiveResource r = resources::LoadFromArchive(name);
    bytes.assign(r.bytes.begin(), r.bytes.end());
    if (r.type == resources::kTypeLay) kind = "LAY";
    if (r.type == resources::kTypeJpg) kind = "JPG";
    if (r.type == resources::kTypeBmp) kind = "BMP";
  }
  if (kind == "LAY") return RunLayerScript(name, bytes);
  if (kind != "JPG" && kind != "BMP") UnknownFormat();
  const auto image = kind == "JPG" ? display::ImageKind::Jpeg : display::ImageKind::Bmp;
  return Guarded(name, [&] {
    return display::DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image);
  });
}

}  // namespace

Surface LoadSurface(std::string_view name) {
  std::vector<std::pair<std::string, LayerVarTable>>& producing = g_loader.producing;
  const std::string request(name);
  for (const auto& [other, vars] : producing) {
    if (other == request && vars == LayerVars()) {
      core::WriteLog("Picture loads itself: " + request);
      Fail("picture " + request + " loads itself");
    }
  }
  if (static_cast<int>(producing.size()) >= kMaxPictureNesting) {
    core::WriteLog("Pictures nested too deeply: " + request);
    Fail("pictures nested too deeply at " + request);
  }
  if (producing.empty()) StartScriptWork(request);  // nested pictures share the request's work budget
  producing.emplace_back(request, LayerVars());
  ProducingGuard guard;
  return Resolve(request);
}

Surface LoadPicture(std::string_view name) { return g_loader.standIn ? g_loader.standIn(name) : LoadSurface(name); }

void SetPictureLoader(PictureLoader loader) { g_loader.standIn = loader; }

void ResetLoader() {
  g_loader = LoaderModule{};
  ResetScriptWork();
}

}  // namespace layers
