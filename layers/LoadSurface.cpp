// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LoadSurface.h"

#include <algorithm>
#include <optional>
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
  std::optional<size_t> room;  // bytes the outermost picture may take (LoadPictureWithin)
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

std::string ReadLooseFile(const std::string& name) {
  auto bytes = platform::ReadWholeFile(name, kMaxPictureFileBytes);
  if (!bytes) Fail("cannot be read");
  return std::string(bytes->begin(), bytes->end());
}

// A link picture or text panel is read no further than one byte past its limit.
std::string ReadPictureText(const std::string& name) {
  auto bytes = platform::ReadFileRange(name, 0, kMaxPictureTextBytes + 1);
  if (!bytes) Fail("cannot be read");
  if (bytes->size() > kMaxPictureTextBytes)
    Fail("longer than the limit of " + std::to_string(kMaxPictureTextBytes) + " bytes");
  return std::string(bytes->begin(), bytes->end());
}

// Work of a link picture or panel, charged to the request in production;
// past the budget the failure names the line (and what is on it).
void ChargeAtLine(int64_t units, size_t line, const std::string& what) {
  try {
    ChargeScriptWork(units);
  } catch (const ScriptError&) {
    throw core::ReadFailure(core::ReadError::AtLine("", line, what + "work budget exceeded"));
  }
}

// A picture being built holds its bytes in the picture memory budget until
// it is handed on (the cache or the screen that keeps it takes them again).
class HeldPictureMemory {
 public:
  HeldPictureMemory(int32_t w, int32_t h, std::string_view what) {
    if (w < 1 || h < 1 || w > display::kMaxPictureSide || h > display::kMaxPictureSide) return;
    bytes_ = static_cast<size_t>(w) * static_cast<size_t>(h) * 2;
    display::TakePictureMemory(bytes_, what);
  }
  ~HeldPictureMemory() { display::GivePictureMemory(bytes_); }
  HeldPictureMemory(const HeldPictureMemory&) = delete;
  HeldPictureMemory& operator=(const HeldPictureMemory&) = delete;

 private:
  size_t bytes_ = 0;
};

// A script is read no further than one byte past its limit: the run refuses it by its size.
std::string ReadLooseScript(const std::string& name) {
  auto bytes = platform::ReadFileRange(name, 0, kMaxScriptBytes + 1);
  if (!bytes) Fail("cannot read " + name);
  return std::string(bytes->begin(), bytes->end());
}

Surface NewPictureSurface(int32_t w, int32_t h, const std::string& name) {
  if (w < 1 || h < 1 || w > display::kMaxPictureSide || h > display::kMaxPictureSide)
    Fail("picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  CheckResultRoom(w, h, name);
  Surface s = display::CreateSystemSurface(w, h);
  if (!s) Fail("cannot create a surface");
  return s;
}

// ---- Link picture: rectangles of other pictures on a new surface ---------

bool Inside(int x, int y, int w, int h, const Surface& s) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && int64_t{x} + w <= s.Width() && int64_t{y} + h <= s.Height();
}

// One record: the rectangle sx, sy, w, h of piece copied to x, y.
struct LinkRecord {
  int32_t x = 0, y = 0, sx = 0, sy = 0, w = 0, h = 0;
  std::string piece;
};

// Line (from 1) of the byte at pos.
size_t LineAt(std::string_view text, size_t pos, size_t& counted, size_t& line) {
  for (; counted < pos && counted < text.size(); ++counted)
    if (text[counted] == '\n' || (text[counted] == '\r' && (counted + 1 >= text.size() || text[counted + 1] != '\n')))
      ++line;
  return line;
}

Surface BuildLinkPicture(const std::string& name) {
  const std::string text = ReadPictureText(name);
  size_t pos = 0;
  const int32_t width = ReadInt(text, pos);
  const int32_t height = ReadInt(text, pos);
  // Every record is read and its copy charged before any piece is made, so a
  // file that asks for more than the budget is refused before it costs anything.
  std::vector<LinkRecord> records;
  size_t counted = 0, line = 1;
  for (;;) {
    size_t probe = pos;
    while (probe < text.size() && IsSpace(text[probe])) ++probe;
    if (probe == text.size()) break;  // no further record
    const size_t at = LineAt(text, probe, counted, line);
    const std::string record = "record " + std::to_string(records.size() + 1) + ": ";
    LinkRecord r;
    try {
      r.x = ReadInt(text, pos), r.y = ReadInt(text, pos), r.sx = ReadInt(text, pos);
      r.sy = ReadInt(text, pos), r.w = ReadInt(text, pos), r.h = ReadInt(text, pos);
    } catch (const ScriptError& e) {
      throw core::ReadFailure(core::ReadError::AtLine("", at, record + e.error().reason));
    }
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    r.piece = text.substr(pos, end - pos);
    pos = end;
    // Only a rectangle inside the new picture can copy: its pixels count.
    const bool fits =
        r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && int64_t{r.x} + r.w <= width && int64_t{r.y} + r.h <= height;
    const int64_t pixels = fits ? int64_t{r.w} * r.h : 0;
    ChargeAtLine(kWorkLinkRecord + pixels * kWorkLinkPixel, at, record);
    records.push_back(std::move(r));
  }
  const HeldPictureMemory held(width, height, "link picture " + name);
  Surface result = NewPictureSurface(width, height, name);
  ChargeScriptWork(int64_t{width} * height * kWorkPictureClear);
  for (const LinkRecord& r : records) {
    const Surface from = GetCachedPicture(r.piece);
    if (!from) Fail("no picture " + r.piece);
    // The copy happens only when the rectangle lies inside both surfaces.
    if (Inside(r.sx, r.sy, r.w, r.h, from) && Inside(r.x, r.y, r.w, r.h, result)) {
      const platform::Rect rect{r.sx, r.sy, r.sx + r.w, r.sy + r.h};
      result.BltFast(r.x, r.y, from, &rect, platform::UseKey::Yes);
    }
  }
  return result;
}

// ---- Text panel: a filled, framed panel with centred lines ---------------

// Blank lines of a panel named one by one in the log; the rest are counted.
constexpr size_t kLoggedPanelBlanks = 8;

// The first count numbers of a panel's line (from 1); a bad one names the line.
std::vector<int32_t> LineNumbers(std::string_view line, int count, size_t lineNumber) {
  std::vector<int32_t> out;
  size_t pos = 0;
  try {
    for (int i = 0; i < count; ++i) out.push_back(ReadInt(line, pos));
  } catch (const ScriptError& e) {
    throw core::ReadFailure(core::ReadError::AtLine("", lineNumber, e.error().reason));
  }
  return out;
}

// A panel line's red, green and blue; only the low byte of each counts.
display::Rgb ByteRgb(const std::vector<int32_t>& v) {
  return {static_cast<uint8_t>(v[0] & 0xFF), static_cast<uint8_t>(v[1] & 0xFF), static_cast<uint8_t>(v[2] & 0xFF)};
}

// The next line of a text file at pos; each CR LF, LF or CR ends one (empty lines count).
bool NextTextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(pos, end - pos);
  pos = end;
  if (pos < text.size() && text[pos] == '\r') ++pos;
  if (pos < text.size() && text[pos] == '\n') ++pos;
  return true;
}

// Lines are drawn as they are read, centred on their x, in palette font 1
// ('!' first) or 2; none is kept, so a long file costs no memory.
Surface BuildTextPanel(const std::string& name) {
  const std::string text = ReadPictureText(name);
  size_t pos = 0;
  std::string_view head[4];
  size_t lines = 0;
  while (lines < 4 && NextTextLine(text, pos, head[lines])) ++lines;
  if (lines < 4) Fail("a text panel needs four lines, it has " + std::to_string(lines));
  const std::vector<int32_t> size = LineNumbers(head[0], 2, 1);
  const std::vector<int32_t> panel = LineNumbers(head[1], 3, 2);
  const std::vector<int32_t> frame = LineNumbers(head[2], 3, 3);
  const std::vector<int32_t> ink = LineNumbers(head[3], 3, 4);
  const HeldPictureMemory held(size[0], size[1], "text panel " + name);
  Surface s = NewPictureSurface(size[0], size[1], name);
  ChargeScriptWork(int64_t{size[0]} * size[1] * kWorkPictureClear);
  display::SetDrawPixel(display::RgbToPixel(ByteRgb(panel)));
  // Glyph value 1 in the text colour, 2 (the outline) in the panel colour; 3 stays as it was.
  display::SetPaletteColor(1, display::DrawColor());
  display::ClearSurface(s);
  display::SetDrawColor(ByteRgb(frame));
  display::OutlineRect(s, 0, 0, size[0], size[1]);
  display::SetPaletteColor(0, display::RgbToPixel(ByteRgb(ink)));
  const display::ScopedClip clip(0, 0, 3000, 3000, 0);
  size_t blanks = 0;
  std::string_view at;
  while (NextTextLine(text, pos, at)) {
    const size_t atLine = ++lines;
    ChargeAtLine(kWorkPanelLine, atLine, "");
    // A blank line where a position is due: skipped, and said (the first few), so no later line vanishes.
    if (at.find_first_not_of(" \t") == std::string_view::npos) {
      if (++blanks <= kLoggedPanelBlanks)
        core::WriteLog("Text panel " + name + ", line " + std::to_string(atLine) +
                       ": blank where a position was expected, skipped");
      continue;
    }
    const std::vector<int32_t> xy = LineNumbers(at, 2, atLine);
    std::string_view line;
    if (NextTextLine(text, pos, line)) ++lines;
    if (line.empty()) continue;  // an empty text line is skipped with its position
    const bool title = line[0] == '!';
    if (title) line.remove_prefix(1);
    // Every glyph drawn counts, charged before it is drawn.
    ChargeAtLine(kWorkPanelLine + static_cast<int64_t>(line.size()) * kWorkPanelGlyph, lines, "");
    display::DrawPaletteTextOnSurface(s, xy[0], xy[1], title ? 1 : 2, line, true);
  }
  if (blanks > kLoggedPanelBlanks)
    core::WriteLog("Text panel " + name + ": " + std::to_string(blanks - kLoggedPanelBlanks) +
                   " more blank lines skipped");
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
  } catch (const display::PictureBudgetError& e) {
    if (PictureBudgetRefusesQuietly()) throw;  // a screen's picture: refused, the game goes on
    core::WriteLog(e.error().InFileNamed(name).Describe());
    core::DxClose("An exception occured during loading of image: " + name);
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
  Surface s = Resolve(request);
  if (s) CheckResultRoom(s.Width(), s.Height(), request);  // a decoded picture is only known once made
  return s;
}

Surface LoadPicture(std::string_view name) { return g_loader.standIn ? g_loader.standIn(name) : LoadSurface(name); }

void SetPictureLoader(PictureLoader loader) { g_loader.standIn = loader; }

Surface LoadPictureWithin(std::string_view name, size_t room) {
  struct RoomGuard {
    std::optional<size_t> saved = g_loader.room;
    ~RoomGuard() { g_loader.room = saved; }
  } guard;
  g_loader.room = room;
  try {
    Surface s = LoadPicture(name);
    // A stand-in loader is not asked about the room: its picture is measured here.
    if (s && static_cast<size_t>(s.Width()) * static_cast<size_t>(s.Height()) * 2 > room)
      throw display::PictureBudgetError("needs " + std::to_string(size_t{2} * s.Width() * s.Height()) + " bytes, " +
                                        std::to_string(room) + " left");
    return s;
  } catch (const display::PictureBudgetError&) {
    core::WriteLog("Picture memory budget exceeded: " + std::string(name) + " refused");
    return {};
  }
}

void CheckResultRoom(int width, int height, std::string_view file) {
  if (!g_loader.room || g_loader.producing.size() != 1) return;
  const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 2;
  if (bytes <= *g_loader.room) return;
  const std::string text = "Picture memory budget exceeded: " + std::string(file) + " needs " + std::to_string(bytes) +
                           " bytes, " + std::to_string(*g_loader.room) + " left for the screens' pictures";
  core::WriteLog(text);
  throw display::PictureBudgetError(text);
}

bool PictureBudgetRefusesQuietly() { return g_loader.room.has_value(); }

void ResetLoader() {
  g_loader = LoaderModule{};
  ResetScriptWork();
}

}  // namespace layers
