#include "controlfiles/ControlFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#include "controlfiles/crypto.h"
#include "core/Random.h"
#include "core/Timing.h"
#include "platform/Ascii.h"
#include "platform/Bytes.h"
#include "platform/Files.h"

namespace controlfiles {
namespace {

constexpr size_t kHeaderBytes = 32;

struct TableSlot {
  std::unique_ptr<TControlFile> file;
  bool loading = false;  // its reader is still running: including it again is a cycle
};

struct ControlFilesState {
  std::array<TableSlot, kTableSlots> slots;
  int32_t error = kErrorNone;
  int loadDepth = 0;        // nested loads in progress (includes)
  bool abortLoads = false;  // an include cycle was found: every load in progress fails
  core::ReadError problem;  // where and why the last failing reader stopped
};
ControlFilesState g_files;

void NoteProblem(core::ReadError problem) { g_files.problem = std::move(problem); }

// The words of a failure code, for the read error.
std::string Reason(int32_t error) {
  switch (error) {
    case kErrorCannotRead: return "missing or unreadable";
    case kErrorTableFull: return "all 32 slots are in use";
    case kErrorDamaged: return "a damaged record";
    case kErrorIncludeCycle: return "it includes itself, directly or through others";
    case kErrorTooDeep: return "sections nested deeper than " + std::to_string(kMaxSectionDepth);
    case kErrorTooLarge: return "beyond the reader's limits on bytes, entries, key bytes or merged keys";
    default: return "error " + std::to_string(error);
  }
}

// ---- Small helpers ----

using platform::EqualNoCase;
using platform::TrimmedView;
using platform::UpperAscii;

// The given name without its folder.
std::string PlainName(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// The absolute, lexically normal host path of a file name.
std::string ExpandPath(std::string_view name) {
  std::string resolved = platform::ResolvePath(name);
  // A resolved path has single separators and no "." steps: without ".."
  // steps it is normal once it is absolute. Files are opened often enough
  // (includes, reloads) for this to matter.
  if (!resolved.empty() && resolved.find("..") == std::string::npos) {
    if (resolved[0] == '/') return resolved;
    std::string folder = platform::WorkingFolder();
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      return folder + resolved;
    }
  }
  std::filesystem::path path(std::move(resolved));
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal().string();
}

using platform::LoadLe32;

std::string Passphrase(uint32_t r, const std::array<int32_t, 6>& n) {
  return std::to_string(n[r]) + std::to_string(n[(r + 1) % 6]);
}

TableSlot* SlotAt(int32_t slot) {
  if (slot < 1 || slot > kTableSlots) return nullptr;
  return &g_files.slots[static_cast<size_t>(slot - 1)];
}

// The first empty slot with a fresh file in it, or -1 (and error -6) when the table is full.
int32_t ClaimSlot(uint8_t kind, const std::string& path) {
  for (int32_t slot = 1; slot <= kTableSlots; ++slot) {
    TableSlot& s = *SlotAt(slot);
    if (s.file) continue;
    s.file = std::make_unique<TControlFile>(kind, path);
    s.loading = true;
    return slot;
  }
  g_files.error = kErrorTableFull;
  NoteProblem(core::ReadError::InFile(path, Reason(kErrorTableFull)));
  return -1;
}

// A failed load: empties the slot first, so that the includes released while
// the file is destroyed find a consistent table.
int32_t DiscardSlot(int32_t slot, int32_t error) {
  TableSlot& s = *SlotAt(slot);
  std::unique_ptr<TControlFile> file = std::move(s.file);
  s.loading = false;
  file.reset();
  g_files.error = error;
  return 0;
}

// What one file's reader may still allocate.
struct LoadBudget {
  int64_t entries = 0;
  int64_t keyBytes = 0;
  int64_t mergedKeys = 0;
  bool TakeEntries(int64_t n) { return (entries += n) <= kMaxEntries; }
  bool TakeKey(size_t bytes) { return (keyBytes += static_cast<int64_t>(bytes)) <= kMaxKeyBytes; }
  bool TakeMerged(int64_t n) { return (mergedKeys += n) <= kMaxMergedKeys; }
};

// ---- Text reader ----

// The text up to the first Ctrl-Z, line by line; a line ends at CR (an LF right after it belongs to the end).
class TextInput {
 public:
  explicit TextInput(const std::vector<uint8_t>& data) : data_(data.data()) {
    const void* stop = data.empty() ? nullptr : std::memchr(data.data(), 0x1A, data.size());
    end_ = stop ? static_cast<size_t>(static_cast<const uint8_t*>(stop) - data_) : data.size();
  }
  [[nodiscard]] bool AtEnd() const { return pos_ >= end_; }
  // The number of the line NextLine returned last (from 1).
  [[nodiscard]] uint64_t Line() const { return line_; }
  std::string_view NextLine() {
    ++line_;
    size_t start = pos_;
    const void* cr = std::memchr(data_ + pos_, '\r', end_ - pos_);
    size_t stop = cr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - data_) : end_;
    pos_ = stop;
    if (pos_ < end_) ++pos_;
    if (cr && pos_ < end_ && data_[pos_] == '\n') ++pos_;
    return {reinterpret_cast<const char*>(data_ + start), stop - start};
  }

 private:
  const uint8_t* data_;
  size_t end_ = 0;
  size_t pos_ = 0;
  uint64_t line_ = 0;
};

struct TextReader {
  TextReader(TControlFile* f, const std::vector<uint8_t>& data) : file(f), input(data) {}
  TControlFile* file;
  TextInput input;
  TSection* current = nullptr;
  std::string prefix;
  std::string key;  // the key path being registered
  int depth = 0;
  LoadBudget budget;
  int32_t failure = kErrorNone;
};

// Steps 2 to 4 of an array line on one working text; false when the array is closed.
bool AddArrayElements(std::string work, TArrayValue& array, LoadBudget* budget, bool* overBudget) {
  size_t close = work.find(')');
  bool closed = close != std::string::npos;
  if (closed) work.resize(close);
  if (!work.empty() && work.back() == ',') work.pop_back();
  // No more pieces are kept than the budget allows, so a hostile line cannot balloon.
  size_t room = budget ? static_cast<size_t>(std::max<int64_t>(0, kMaxEntries - budget->entries)) : SIZE_MAX - 1;
  StringArr pieces = SplitQuoted(", ", work, '"', room + 1);
  if (budget && !budget->TakeEntries(static_cast<int64_t>(pieces.size()))) {
    *overBudget = true;
    return false;
  }
  for (const std::string& piece : pieces) {
    StringArr tokens = SplitQuoted("\x01", TrimmedView(piece), '"', 1);
    int32_t n = array.Count();
    array.SetCount(n + 1);
    array.SetElement(n, tokens.empty() ? std::string() : tokens.front());
  }
  return !closed;
}

// An array line and its continuation lines; the end of the text ends an open array.
std::unique_ptr<TObject> ReadArray(TextReader& r, const std::string& name, std::string_view line) {
  auto array = std::make_unique<TArrayValue>(name);
  bool overBudget = false;
  std::string work(line.substr(line.find('(') + 1));
  while (AddArrayElements(std::move(work), *array, &r.budget, &overBudget) && !r.input.AtEnd())
    work = TrimmedView(r.input.NextLine());
  if (overBudget) r.failure = kErrorTooLarge;
  return array;
}

void EndSection(TextReader& r) {
  TSection* parent = r.current->Parent();
  if (!parent) return;  // "$EndOfSection" at the top level means nothing
  r.current = parent;
  size_t cut = r.prefix.rfind('\\');
  if (cut != std::string::npos) r.prefix.resize(cut);
  --r.depth;
}

std::unique_ptr<TObject> TypedValue(std::string name, std::string_view value) {
  const bool on = EqualNoCase(value, "ON");
  if (on || EqualNoCase(value, "OFF")) return std::make_unique<TBoolValue>(std::move(name), on);
  if (auto i = ParseControlInteger(value)) return std::make_unique<TIntValue>(std::move(name), *i);
  if (auto d = ParseControlReal(value)) return std::make_unique<TRealValue>(std::move(name), *d);
  return std::make_unique<TStringValue>(std::move(name), value);
}

std::unique_ptr<TObject> CommentItem(uint8_t blank, std::string text) {
  auto comment = std::make_unique<TCommentLine>();
  comment->SetBlank(blank);
  comment->SetText(std::move(text));
  return comment;
}

// One line (or several for an array) to an item, or nullptr for a line that gives none.
std::unique_ptr<TObject> ParseControlLine(TextReader& r) {
  const std::string_view line = TrimmedView(r.input.NextLine());
  if (line.empty()) return CommentItem(1, {});
  if (line[0] == '#' || line[0] == '%' || line[0] == ';') return CommentItem(0, std::string(line));
  StringArr tokens = SplitQuoted(" ", line, '"', 3);  // a third token is all it takes to drop the line
  if (tokens.size() == 1 && EqualNoCase(tokens[0], "$ENDOFSECTION")) {
    EndSection(r);
    return nullptr;
  }
  if (tokens.size() < 2) return nullptr;
  const std::string_view second = TrimmedView(tokens[1]);
  if (!second.empty() && second[0] == '(') return ReadArray(r, tokens[0], line);
  if (tokens.size() > 2) return nullptr;
  if (EqualNoCase(tokens[0], "$INCLUDE")) return std::make_unique<TIncludeCommand>(std::move(tokens[1]));
  if (EqualNoCase(tokens[0], "$SECTION")) return std::make_unique<TSection>(std::move(tokens[1]));
  return TypedValue(std::move(tokens[0]), tokens[1]);
}

// Registers a named item under the current prefix; false past the key budget.
// key is the reader's buffer for the key path.
bool RegisterNamed(TControlFile& file, LoadBudget& budget, const std::string& prefix, TNamedValue& item,
                   std::string& key) {
  if (!budget.TakeKey(prefix.size() + 1 + item.Name().size())) return false;
  key.assign(prefix).append(1, '\\').append(item.Name());
  file.RegisterKey(key, &item);
  return true;
}

// Files an item the parser produced; sets r.failure when the load must stop.
void FileTextItem(TextReader& r, std::unique_ptr<TObject> item) {
  TObject* raw = item.get();
  r.current->Append(std::move(item));
  if (!r.budget.TakeEntries(1)) {
    r.failure = kErrorTooLarge;
  } else if (auto* include = ItemCast<TIncludeCommand>(raw)) {
    if (g_files.abortLoads) {
      r.failure = kErrorIncludeCycle;
      return;
    }
    g_files.error = kErrorNone;  // a failed include does not fail the text load
    if (include->File() && !r.budget.TakeMerged(r.file->MergeKeys(*include->File()))) r.failure = kErrorTooLarge;
  } else if (auto* named = ItemCast<TNamedValue>(raw)) {
    if (!RegisterNamed(*r.file, r.budget, r.prefix, *named, r.key)) {
      r.failure = kErrorTooLarge;
    } else if (auto* section = ItemCast<TSection>(raw)) {
      if (r.depth >= kMaxSectionDepth) {
        r.failure = kErrorTooDeep;
        return;
      }
      section->SetParent(r.current);
      r.current = section;
      r.prefix.append(1, '\\').append(section->Name());
      ++r.depth;
    }
  }
}

int32_t ReadTextData(std::string_view fileName, const std::string& path, const std::vector<uint8_t>& data) {
  int32_t slot = ClaimSlot(kTextKind, path);
  if (slot < 0) return slot;
  TextReader r(ControlFileTable(slot), data);
  r.current = &r.file->Root();
  r.prefix = PlainName(fileName) + ":";
  if (!r.budget.TakeKey(r.prefix.size() + 1)) {
    NoteProblem(core::ReadError::InFile(path, Reason(kErrorTooLarge)));
    return DiscardSlot(slot, kErrorTooLarge);
  }
  r.file->RegisterKey(r.prefix + "\\", &r.file->Root());
  while (!r.input.AtEnd() && r.failure == kErrorNone) {
    std::unique_ptr<TObject> item = ParseControlLine(r);
    if (item) FileTextItem(r, std::move(item));
  }
  if (r.failure != kErrorNone) {
    NoteProblem(core::ReadError::AtLine(path, r.input.Line(), Reason(r.failure)));
    return DiscardSlot(slot, r.failure);
  }
  SlotAt(slot)->loading = false;
  return slot;
}

// ---- Enciphered reader ----

// Bounded little-endian reads over the deciphered body; a short read fails and stays failed.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  [[nodiscard]] size_t Remaining() const { return size_ - pos_; }
  [[nodiscard]] size_t Position() const { return pos_; }
  bool Bytes(void* out, size_t n) {
    if (n > Remaining()) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool I32(int32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = static_cast<int32_t>(LoadLe32(b));
    return true;
  }
  bool Real(double& v) {
    uint8_t b[8];
    if (!Bytes(b, 8)) return false;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    std::memcpy(&v, &bits, 8);
    return true;
  }
  bool String(std::string& s) {
    uint16_t length = 0;
    if (!U16(length) || length > Remaining()) return false;
    s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

struct BodyReader {
  BodyReader(TControlFile* f, const uint8_t* data, size_t size) : file(f), in(data, size) {}
  TControlFile* file;
  ByteReader in;
  std::string key;  // the key path being registered
  LoadBudget budget;
  int32_t failure = kErrorNone;
  bool Fail(int32_t error) {
    if (failure == kErrorNone) failure = error;
    return false;
  }
};

bool ReadSectionBody(TSection& section, const std::string& prefix, BodyReader& b, int depth);

bool ReadArrayRecord(std::unique_ptr<TObject>& item, const std::string& name, BodyReader& b) {
  int32_t count = 0;
  // Every element takes at least its 2-byte length, so a larger count cannot be true.
  if (!b.in.I32(count) || count < 0 || static_cast<size_t>(count) > b.in.Remaining() / 2) return b.Fail(kErrorDamaged);
  if (!b.budget.TakeEntries(count)) return b.Fail(kErrorTooLarge);
  auto array = std::make_unique<TArrayValue>(name);
  array->SetCount(count);
  std::string element;
  for (int32_t i = 0; i < count; ++i) {
    if (!b.in.String(element)) return b.Fail(kErrorDamaged);
    array->SetElement(i, element);
  }
  item = std::move(array);
  return true;
}

bool ReadValueRecord(uint8_t kind, std::unique_ptr<TObject>& item, BodyReader& b) {
  std::string name;
  if (!b.in.String(name)) return false;
  switch (kind) {
    case 1: {
      int32_t v = 0;
      if (!b.in.I32(v)) return false;
      item = std::make_unique<TIntValue>(name, v);
      return true;
    }
    case 2: {
      uint8_t v = 0;
      if (!b.in.U8(v)) return false;
      item = std::make_unique<TBoolValue>(name, v != 0);
      return true;
    }
    case 3: {
      double v = 0;
      if (!b.in.Real(v)) return false;
      item = std::make_unique<TRealValue>(name, v);
      return true;
    }
    case 4: {
      std::string v;
      if (!b.in.String(v)) return false;
      item = std::make_unique<TStringValue>(name, v);
      return true;
    }
    default: return ReadArrayRecord(item, name, b);
  }
}

bool ReadSectionRecord(std::unique_ptr<TObject>& item, TSection& parent, const std::string& prefix, BodyReader& b,
                       int depth) {
  std::string name;
  if (!b.in.String(name)) return b.Fail(kErrorDamaged);
  if (depth >= kMaxSectionDepth) return b.Fail(kErrorTooDeep);
  auto section = std::make_unique<TSection>(name);
  if (!ReadSectionBody(*section, prefix + "\\" + name, b, depth + 1)) return false;
  section->SetParent(&parent);
  item = std::move(section);
  return true;
}

// One record into item; false when the load must stop.
bool ReadRecord(std::unique_ptr<TObject>& item, TSection& section, const std::string& prefix, BodyReader& b,
                int depth) {
  uint16_t length = 0;
  uint8_t kind = 0;
  uint8_t reserved = 0;
  if (!b.in.U16(length) || !b.in.U8(kind) || !b.in.U8(reserved)) return b.Fail(kErrorDamaged);
  switch (kind) {
    case 0: {
      uint8_t blank = 0;
      std::string text;
      if (!b.in.U8(blank) || (blank == 0 && !b.in.String(text))) return b.Fail(kErrorDamaged);
      item = CommentItem(blank, std::move(text));
      return true;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return ReadValueRecord(kind, item, b) || b.Fail(kErrorDamaged);
    case 6: return ReadSectionRecord(item, section, prefix, b, depth);
    case 7: {
      std::string fileName;
      if (!b.in.String(fileName)) return b.Fail(kErrorDamaged);
      item = std::make_unique<TIncludeCommand>(fileName);
      return !g_files.abortLoads || b.Fail(kErrorIncludeCycle);
    }
    default:
      // Reading on after the header would take the record's payload for the next record.
      return b.Fail(kErrorDamaged);
  }
}

bool ReadSectionBody(TSection& section, const std::string& prefix, BodyReader& b, int depth) {
  int32_t count = 0;
  // Every record takes at least its 4-byte header.
  if (!b.in.I32(count) || count < 0 || static_cast<size_t>(count) > b.in.Remaining() / 4) return b.Fail(kErrorDamaged);
  if (!b.budget.TakeEntries(count)) return b.Fail(kErrorTooLarge);
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TObject> item;
    if (!ReadRecord(item, section, prefix, b, depth)) return false;
    TObject* raw = item.get();
    section.Append(std::move(item));
    if (auto* named = ItemCast<TNamedValue>(raw)) {
      if (!RegisterNamed(*b.file, b.budget, prefix, *named, b.key)) return b.Fail(kErrorTooLarge);
    } else if (auto* include = ItemCast<TIncludeCommand>(raw); include && include->File()) {
      if (!b.budget.TakeMerged(b.file->MergeKeys(*include->File()))) return b.Fail(kErrorTooLarge);
    }
  }
  return true;
}

int32_t ReadEncipheredData(std::string_view fileName, const std::string& path, std::vector<uint8_t> data) {
  int32_t slot = ClaimSlot(kEncipheredKind, path);
  if (slot < 0) return slot;
  uint32_t r = LoadLe32(&data[4]);
  if (r > 5) {
    NoteProblem(core::ReadError::AtByte(path, 4, "cipher number " + std::to_string(r) + ", not 0 to 5"));
    return DiscardSlot(slot, kErrorDamaged);
  }
  std::array<int32_t, 6> n{};
  for (size_t i = 0; i < 6; ++i) n[i] = static_cast<int32_t>(LoadLe32(&data[8 + 4 * i]));
  KeyMatrix inverse = InvertKeyMatrix(MakeKeyMatrix(Passphrase(r, n)));
  DecipherWords(data.data() + kHeaderBytes, data.size() - kHeaderBytes, inverse);

  BodyReader b(ControlFileTable(slot), data.data() + kHeaderBytes, data.size() - kHeaderBytes);
  // Unlike the text reader, no key is registered for the root section itself.
  std::string prefix = PlainName(fileName) + ":";
  if (!ReadSectionBody(b.file->Root(), prefix, b, 0)) {
    NoteProblem(core::ReadError::AtByte(path, kHeaderBytes + b.in.Position(), Reason(b.failure)));
    return DiscardSlot(slot, b.failure);
  }
  SlotAt(slot)->loading = false;
  return slot;
}

// The whole file for a reader, or nothing with ControlFileError set. A text
// file may be of any length; the enciphered form needs its 32-byte header.
std::optional<std::vector<uint8_t>> ReadInput(const std::string& path, size_t minimum) {
  bool tooLarge = false;
  auto data = platform::ReadHostFile(path, kMaxFileBytes, &tooLarge);
  if (tooLarge) {
    g_files.error = kErrorTooLarge;
    NoteProblem(core::ReadError::InFile(path, "over " + std::to_string(kMaxFileBytes) + " bytes"));
    return std::nullopt;
  }
  if (!data || data->size() < minimum) {
    g_files.error = kErrorCannotRead;
    NoteProblem(core::ReadError::InFile(path, data ? "shorter than the 32-byte header" : Reason(kErrorCannotRead)));
    return std::nullopt;
  }
  return data;
}

// Runs a reader with the bookkeeping of nested loads; a cycle found anywhere fails them all.
template <typename Reader>
int32_t RunReader(Reader reader) {
  ++g_files.loadDepth;
  int32_t slot = reader();
  --g_files.loadDepth;
  if (g_files.loadDepth == 0 && g_files.abortLoads) {
    g_files.abortLoads = false;
    g_files.error = kErrorIncludeCycle;
  }
  return slot;
}

// ---- Text writer ----

enum class Includes { Save, Skip };

struct TextWriter {
  std::string out;
  Includes includes = Includes::Skip;
  bool ok = true;
  void Line(std::string_view text) {
    out += text;
    out += "\r\n";
  }
};

bool SaveInOwnKind(TControlFile& file);

void PadTo(std::string& line, size_t length) {
  if (line.size() < length) line.append(length - line.size(), ' ');
}

// ---- Forms that read back ----
//
// The text writer lays items out as the file format has always done. Where
// that plain form would not read back as the same item, it writes the
// nearest form that does; everything that already reads back keeps its bytes.

bool IsBlankByte(char c) { return static_cast<uint8_t>(c) <= 32; }

// The token in double quotes, inner quotes doubled: reads back as itself.
std::string Quoted(std::string_view token) {
  std::string quoted = "\"";
  for (char c : token) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

// Whether a token written as it is reads back as itself: the first token of a
// line (followed by blanks), or the last one (at the line's end).
bool ReadsBackBare(std::string_view token, bool first) {
  if (token.empty() || token.find(' ') != std::string_view::npos) return false;
  if (token[0] == '"' && (first || token.size() > 1)) return false;  // would open a quoted token
  if (first) return !IsBlankByte(token[0]) && token[0] != '#' && token[0] != '%' && token[0] != ';';
  return !IsBlankByte(token.back());  // the line's end is trimmed
}

// A value's name: never quoted unless it must be. The file's very first name
// is quoted too when it begins with the enciphered form's magic number.
std::string NameToken(const std::string& name, bool fileStart) {
  bool magic =
      fileStart && name.size() >= 4 && LoadLe32(reinterpret_cast<const uint8_t*>(name.data())) == kEncipheredMagic;
  return ReadsBackBare(name, true) && !magic ? name : Quoted(name);
}

// The last token of a line: a string value, a section or include name.
std::string LastToken(const std::string& text) {
  if (text.find(' ') != std::string::npos) return QuoteIfNeeded(text, " ", '"');
  return ReadsBackBare(text, false) ? text : Quoted(text);
}

bool SameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A real that reads back: the 5-decimal form, else the shortest that does.
std::string RealToken(double value) {
  std::string text = FormatReal(value);
  if (auto back = ParseControlReal(text); back && SameReal(*back, value)) return text;
  if (std::isinf(value)) return value < 0 ? "-1e99999" : "1e99999";  // beyond any real: infinite
  for (int digits = 1; digits <= 17; ++digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    text = buffer;
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";  // not an integer
    if (auto back = ParseControlReal(text); back && SameReal(*back, value)) return text;
  }
  return text;  // NaN: the text form has no spelling for it
}

// The elements an array's written lines read back as.
StringArr ReadBackArray(const std::vector<std::string>& lines) {
  TArrayValue array("");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string work = TrimBlanks(lines[i]);
    if (i == 0) {
      size_t open = work.find('(');
      if (open == std::string::npos) return {};
      work.erase(0, open + 1);
    }
    if (!AddArrayElements(std::move(work), array, nullptr, nullptr)) break;
  }
  return array.Elements();
}

// An element the reader takes apart twice: its piece is unquoted, then
// trimmed and split at byte 1 with quotes once more. An element that would
// not survive the second step is quoted for it too.
std::string QuotedElement(const std::string& e) {
  bool inner = !e.empty() && (IsBlankByte(e.front()) || IsBlankByte(e.back()) || e.find('\x01') != std::string::npos ||
                              (e.front() == '"' && e.size() > 1));
  return Quoted(inner ? Quoted(e) : e);
}

// The array layout from the line so far (name and padding). With quoteAll,
// every element is quoted and follows ", " directly, so that elements with
// ", ", blanks at their ends, quotes or nothing in them read back.
std::vector<std::string> ArrayLines(std::string line, const StringArr& elements, bool quoteAll) {
  std::vector<std::string> lines;
  size_t width = 0;
  for (const std::string& e : elements) width = std::max(width, e.size());
  line += '(';
  const auto column = static_cast<int64_t>(line.size());
  int64_t perRow = (64 - column) / (static_cast<int64_t>(width) + 3);
  if (perRow < 1) perRow = 1;
  if (elements.empty()) line += ')';
  for (size_t i = 0; i < elements.size(); ++i) {
    bool last = i + 1 == elements.size();
    line += quoteAll ? QuotedElement(elements[i]) : QuoteIfNeeded(elements[i], " ", '"');
    line += last ? ")" : ", ";
    int64_t inRow = static_cast<int64_t>(i) % perRow;
    if (inRow == perRow - 1) {
      if (!last) {
        lines.push_back(line);
        line.assign(static_cast<size_t>(column), ' ');
      }
    } else if (!quoteAll) {
      PadTo(line, static_cast<size_t>((inRow + 1) * (static_cast<int64_t>(width) + 5) + column));
    }
  }
  lines.push_back(line);
  return lines;
}

void WriteValueText(TextWriter& w, const std::string& indent, const TNamedValue& value) {
  std::string line = indent + NameToken(value.Name(), w.out.empty()) + "   ";
  PadTo(line, (line.size() + 7) / 8 * 8);
  if (auto* i = ItemCast<TIntValue>(&value)) {
    line += std::to_string(i->Value());
  } else if (auto* d = ItemCast<TRealValue>(&value)) {
    line += RealToken(d->Value());
  } else if (auto* b = ItemCast<TBoolValue>(&value)) {
    line += b->Value() ? "ON" : "OFF";
  } else if (auto* s = ItemCast<TStringValue>(&value)) {
    line += LastToken(s->Value());
  } else if (auto* a = ItemCast<TArrayValue>(&value)) {
    StringArr elements = a->Elements();
    std::vector<std::string> lines = ArrayLines(line, elements, false);
    if (ReadBackArray(lines) != elements) lines = ArrayLines(line, elements, true);
    for (size_t k = 0; k + 1 < lines.size(); ++k) w.Line(lines[k]);
    line = lines.back();
  }
  w.Line(line);
}

void WriteSectionText(TextWriter& w, const TSection& section, const std::string& indent) {
  for (int32_t i = 0; i < section.Count(); ++i) {
    TObject* item = section.Item(i);
    if (auto* comment = ItemCast<TCommentLine>(item)) {
      w.Line(comment->Blank() ? std::string() : indent + comment->Text());
    } else if (auto* sub = ItemCast<TSection>(item)) {
      w.Line(indent + "$Section " + LastToken(sub->Name()));
      WriteSectionText(w, *sub, indent + "  ");
      w.Line(indent + "$EndOfSection");
    } else if (auto* include = ItemCast<TIncludeCommand>(item)) {
      w.Line(indent + "$Include " + LastToken(include->FileName()));
      if (w.includes == Includes::Save && include->File()) w.ok = SaveInOwnKind(*include->File()) && w.ok;
    } else if (auto* value = ItemCast<TNamedValue>(item)) {
      WriteValueText(w, indent, *value);
    }
  }
}

// ---- Enciphered writer ----

struct BodyWriter {
  std::vector<uint8_t> out;
  Includes includes = Includes::Skip;
  bool ok = true;    // every included file saved
  bool fits = true;  // every string within the 16-bit length field
  void U8(uint8_t v) { out.push_back(v); }
  void U16(size_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void String(std::string_view s) {
    if (s.size() > 0xFFFF) fits = false;
    U16(s.size());
    out.insert(out.end(), s.begin(), s.end());
  }
  void Header(size_t length, uint8_t kind) {
    U16(length);  // stored modulo 65536
    U8(kind);
    U8(0);
  }
};

void WriteSectionBody(BodyWriter& w, const TSection& section);

void WriteValueRecord(BodyWriter& w, const TNamedValue& value) {
  size_t name = value.Name().size();
  if (auto* i = ItemCast<TIntValue>(&value)) {
    w.Header(name + 10, 1);
    w.String(value.Name());
    w.U32(static_cast<uint32_t>(i->Value()));
  } else if (auto* b = ItemCast<TBoolValue>(&value)) {
    w.Header(name + 7, 2);
    w.String(value.Name());
    w.U8(b->Value() ? 1 : 0);
  } else if (auto* d = ItemCast<TRealValue>(&value)) {
    w.Header(name + 14, 3);
    w.String(value.Name());
    double v = d->Value();
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    w.U32(static_cast<uint32_t>(bits));
    w.U32(static_cast<uint32_t>(bits >> 32));
  } else if (auto* s = ItemCast<TStringValue>(&value)) {
    std::string text = s->Value();
    w.Header(name + text.size() + 8, 4);
    w.String(value.Name());
    w.String(text);
  } else if (auto* a = ItemCast<TArrayValue>(&value)) {
    StringArr elements = a->Elements();
    size_t length = name + 10;
    for (const std::string& e : elements) length += e.size() + 2;
    w.Header(length, 5);
    w.String(value.Name());
    w.U32(static_cast<uint32_t>(elements.size()));
    for (const std::string& e : elements) w.String(e);
  }
}

void WriteRecord(BodyWriter& w, TObject* item) {
  if (auto* comment = ItemCast<TCommentLine>(item)) {
    bool blank = comment->Blank() != 0;
    w.Header(blank ? 5 : 7 + comment->Text().size(), 0);
    w.U8(comment->Blank());
    if (!blank) w.String(comment->Text());
  } else if (auto* section = ItemCast<TSection>(item)) {
    size_t start = w.out.size();
    w.Header(0, 6);  // provisional: the length is known once the body is written
    w.String(section->Name());
    WriteSectionBody(w, *section);
    size_t length = w.out.size() - start;
    w.out[start] = static_cast<uint8_t>(length);
    w.out[start + 1] = static_cast<uint8_t>(length >> 8);
  } else if (auto* include = ItemCast<TIncludeCommand>(item)) {
    w.Header(include->FileName().size() + 6, 7);
    w.String(include->FileName());
    if (w.includes == Includes::Save && include->File()) w.ok = SaveInOwnKind(*include->File()) && w.ok;
  } else if (auto* value = ItemCast<TNamedValue>(item)) {
    WriteValueRecord(w, *value);
  }
}

void WriteSectionBody(BodyWriter& w, const TSection& section) {
  // Empty slots are skipped, so the count is that of the records that follow.
  uint32_t present = 0;
  for (int32_t i = 0; i < section.Count(); ++i) present += section.Item(i) ? 1 : 0;
  w.U32(present);
  for (int32_t i = 0; i < section.Count(); ++i)
    if (TObject* item = section.Item(i)) WriteRecord(w, item);
}

std::optional<std::vector<uint8_t>> EncipheredImage(const TSection& root, uint32_t r, const std::array<int32_t, 6>& n,
                                                    Includes includes, bool* includesOk) {
  BodyWriter w;
  w.includes = includes;
  w.U32(kEncipheredMagic);
  w.U32(r % 6);
  for (int32_t v : n) w.U32(static_cast<uint32_t>(v));
  WriteSectionBody(w, root);
  if (includesOk) *includesOk = w.ok;
  if (!w.fits) return std::nullopt;
  EncipherWords(w.out.data() + kHeaderBytes, w.out.size() - kHeaderBytes, MakeKeyMatrix(Passphrase(r % 6, n)));
  return std::move(w.out);
}

bool SaveInOwnKind(TControlFile& file) {
  return file.Kind() == kEncipheredKind ? WriteEncipheredControlFile(file) : WriteTextControlFile(file);
}

}  // namespace

// ---- Items ----

uint32_t NameHash(std::string_view name) {
  uint32_t hash = kNameHashStart;
  for (size_t i = 0; i < name.size(); ++i) hash += static_cast<uint32_t>(i + 1) * static_cast<uint8_t>(name[i]);
  return hash;
}

TIntValue::TIntValue(std::string name, int32_t value) : TNamedValue(Type::kInt, std::move(name)) { SetValue(value); }
int32_t TIntValue::Value() const { return static_cast<int32_t>(masked_ ^ kIntMask ^ NameHash(Name())); }
void TIntValue::SetValue(int32_t value) { masked_ = static_cast<uint32_t>(value) ^ kIntMask ^ NameHash(Name()); }

TBoolValue::TBoolValue(std::string name, bool value) : TNamedValue(Type::kBool, std::move(name)) { SetValue(value); }
bool TBoolValue::Value() const { return (masked_ ^ (NameHash(Name()) & 1u)) != 0; }
void TBoolValue::SetValue(bool value) { masked_ = static_cast<uint8_t>((value ? 1u : 0u) ^ (NameHash(Name()) & 1u)); }

TRealValue::TRealValue(std::string name, double value) : TNamedValue(Type::kReal, std::move(name)) { SetValue(value); }
double TRealValue::Value() const {
  std::array<uint8_t, 8> plain = masked_;
  MaskBytes(plain.data(), plain.size(), NameHash(Name()));
  double value = 0;
  std::memcpy(&value, plain.data(), plain.size());
  return value;
}
void TRealValue::SetValue(double value) {
  std::memcpy(masked_.data(), &value, masked_.size());
  MaskBytes(masked_.data(), masked_.size(), NameHash(Name()));
}

TStringValue::TStringValue(std::string name, std::string_view value) : TNamedValue(Type::kString, std::move(name)) {
  SetValue(value);
}
std::string TStringValue::Value() const {
  std::string plain = masked_;
  MaskBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), NameHash(Name()));
  return plain;
}
void TStringValue::SetValue(std::string_view value) {
  masked_.assign(value);
  MaskBytes(reinterpret_cast<uint8_t*>(masked_.data()), masked_.size(), NameHash(Name()));
}

void TArrayValue::SetCount(int32_t n) {
  count_ = n < 0 ? 0 : n;
  masked_.resize(static_cast<size_t>(count_));  // an empty string masks to itself
}
std::string TArrayValue::Element(int32_t index) const {
  if (index < 0 || index >= count_) return {};
  std::string plain = masked_[static_cast<size_t>(index)];
  MaskBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), NameHash(Name()));
  return plain;
}
void TArrayValue::SetElement(int32_t index, std::string_view value) {
  if (index < 0 || index >= count_) return;
  std::string& slot = masked_[static_cast<size_t>(index)];
  slot.assign(value);
  MaskBytes(reinterpret_cast<uint8_t*>(slot.data()), slot.size(), NameHash(Name()));
}
StringArr TArrayValue::Elements() const {
  StringArr elements;
  elements.reserve(static_cast<size_t>(count_));
  const uint32_t seed = NameHash(Name());  // once for all elements
  for (const std::string& masked : masked_) {
    std::string& plain = elements.emplace_back(masked);
    MaskBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), seed);
  }
  return elements;
}

TSection::TSection(std::string name) : TNamedValue(Type::kSection, std::move(name)) { items_.reserve(1); }
TSection::~TSection() {
  for (auto& item : items_) item.reset();  // in item order: includes give their files back in order
}
TObject* TSection::Item(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}
void TSection::Append(std::unique_ptr<TObject> item) { items_.push_back(std::move(item)); }

TIncludeCommand::TIncludeCommand(std::string fileName) : TObject(Type::kInclude), fileName_(std::move(fileName)) {
  int32_t slot = LoadControlFile(fileName_);
  if (slot >= 1) {
    file_ = ControlFileTable(slot);
    slot_ = slot;
  }
}
TIncludeCommand::~TIncludeCommand() {
  // Only give back what is still ours: the slot must still hold the same file.
  if (file_ && ControlFileTable(slot_) == file_) ReleaseControlFile(slot_);
}

// ---- The control file ----

TControlFile::TControlFile(uint8_t kind, std::string path)
    : kind_(kind), path_(std::move(path)), root_(std::make_unique<TSection>("\\")), keys_(256) {}

TControlFile::~TControlFile() {
  keyTexts_.clear();
  root_.reset();
}

void TControlFile::RegisterKey(std::string_view keyPath, TObject* item) {
  std::string& key = keyTexts_.emplace_back(keyPath);
  for (char& c : key) c = UpperAscii(c);
  ++keyCount_;
  keys_.Add(&key, item);
  if (keys_.LastAddChangedData()) ++prefixChanges_[key.substr(0, key.find(':'))];
}

int64_t TControlFile::MergeKeys(TControlFile& included) {
  if (included.keyCount_ == 0) return 0;
  // Every key of a file starts with its file name and ':'. Merging the same
  // file again changes nothing unless an entry of that name has since been
  // given another item (by this file's own keys or another file's merge).
  const std::string& first = included.Key(0);
  uint64_t& changes = prefixChanges_[first.substr(0, first.find(':'))];
  auto done = merged_.find(&included);
  if (done != merged_.end() && done->second == changes) return 0;
  for (int32_t n = 0; n < included.keyCount_; ++n) {
    const std::string& key = included.Key(n);
    keys_.Add(&key, included.keys_.Find(key));
    if (keys_.LastAddChangedData()) ++changes;
  }
  merged_[&included] = changes;
  return included.keyCount_;
}

TObject* TControlFile::Lookup(std::string_view keyPath) {
  return static_cast<TObject*>(keys_.Find(UpperAscii(keyPath)));
}

const std::string& TControlFile::Key(int32_t n) const {
  static const std::string kNone;
  if (n < 0 || n >= keyCount_) return kNone;
  return keyTexts_[static_cast<size_t>(n)];
}

// ---- Table, error, loading ----

int32_t ControlFileError() { return g_files.error; }

const core::ReadError& LastControlFileProblem() { return g_files.problem; }

core::ReadResult<int32_t> OpenControlFile(std::string_view fileName) {
  SetControlFileError(kErrorNone);
  g_files.problem = {};
  const int32_t slot = LoadControlFile(fileName);
  if (slot > 0) return slot;
  if (g_files.problem.reason.empty()) return core::ReadError::InFile(std::string(fileName), Reason(g_files.error));
  return g_files.problem;
}
void SetControlFileError(int32_t error) { g_files.error = error; }

TControlFile* ControlFileTable(int32_t slot) {
  TableSlot* s = SlotAt(slot);
  return s ? s->file.get() : nullptr;
}

int32_t LoadControlFile(std::string_view fileName) {
  std::string path = ExpandPath(fileName);
  for (int32_t slot = 1; slot <= kTableSlots; ++slot) {
    TableSlot& s = *SlotAt(slot);
    if (!s.file || !EqualNoCase(s.file->Path(), path)) continue;
    if (s.loading) {  // it is being read further up: the includes form a cycle
      g_files.error = kErrorIncludeCycle;
      NoteProblem(core::ReadError::InFile(path, Reason(kErrorIncludeCycle)));
      g_files.abortLoads = true;
      return 0;
    }
    s.file->SetRefCount(s.file->RefCount() + 1);
    return slot;
  }
  std::optional<std::vector<uint8_t>> data = ReadInput(path, 0);
  if (!data) return 0;
  bool enciphered = data->size() >= kHeaderBytes && LoadLe32(data->data()) == kEncipheredMagic;
  int32_t slot = RunReader([&] {
    return enciphered ? ReadEncipheredData(fileName, path, std::move(*data)) : ReadTextData(fileName, path, *data);
  });
  if (slot > 0) ControlFileTable(slot)->SetRefCount(1);
  return slot;
}

int32_t ReadTextControlFile(std::string_view fileName) {
  std::string path = ExpandPath(fileName);
  std::optional<std::vector<uint8_t>> data = ReadInput(path, 0);
  if (!data) return 0;
  return RunReader([&] { return ReadTextData(fileName, path, *data); });
}

int32_t ReadEncipheredControlFile(std::string_view fileName) {
  std::string path = ExpandPath(fileName);
  std::optional<std::vector<uint8_t>> data = ReadInput(path, kHeaderBytes);
  if (!data) return 0;
  return RunReader([&] { return ReadEncipheredData(fileName, path, std::move(*data)); });
}

std::optional<int32_t> ParseControlInteger(std::string_view token) {
  if (token.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  bool hex = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    i = 1;
  } else if (token[0] == '$' || token[0] == 'x' || token[0] == 'X') {
    hex = true;
    i = 1;
  } else if (token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    hex = true;
    i = 2;
  }
  if (i >= token.size()) return std::nullopt;
  uint64_t value = 0;
  const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
  for (; i < token.size(); ++i) {
    char c = token[i];
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  if (hex) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

std::optional<double> ParseControlReal(std::string_view token) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return token.substr(start, i - start);
  };
  std::string canonical;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) canonical += token[i++];
  if (i >= token.size()) return std::nullopt;  // at least one character after the sign
  std::string_view whole = digits();
  std::string_view fraction;
  std::string_view exponent = "0";
  std::string exponentSign;
  if (i < token.size() && token[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) exponentSign = token[i++];
    exponent = digits();
    if (exponent.empty()) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;
  // Missing parts read as 0: a lone point is the real 0.
  canonical += whole.empty() ? std::string_view("0") : whole;
  canonical += '.';
  canonical += fraction.empty() ? std::string_view("0") : fraction;
  canonical += 'e' + exponentSign;
  canonical += exponent;
  // The syntax alone decides: a number beyond the range becomes infinite, one below it 0.
  long double extended = std::strtold(canonical.c_str(), nullptr);
  return static_cast<double>(extended);
}

StringArr ParseArrayElements(std::string_view text) {
  TArrayValue array("");
  AddArrayElements(std::string(text), array, nullptr, nullptr);
  return array.Elements();
}

// ---- Writing ----

std::string FormatReal(double value) {
  if (value == 0) value = 0;  // no "-0.0"
  int size = std::snprintf(nullptr, 0, "%.5f", value);
  std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.5f", value);
  text.resize(static_cast<size_t>(size > 0 ? size : 0));
  for (int removed = 0; removed < 4 && !text.empty() && text.back() == '0'; ++removed) text.pop_back();
  return text;
}

std::string FormatTextControlFile(const TSection& root) {
  TextWriter w;
  WriteSectionText(w, root, "");
  return std::move(w.out);
}

std::optional<std::vector<uint8_t>> FormatEncipheredControlFile(const TSection& root, uint32_t r,
                                                                const std::array<int32_t, 6>& n) {
  return EncipheredImage(root, r, n, Includes::Skip, nullptr);
}

bool WriteTextControlFile(TControlFile& file, std::string_view targetPath) {
  TextWriter w;
  w.includes = Includes::Save;
  WriteSectionText(w, file.Root(), "");
  std::string_view path = targetPath.empty() ? std::string_view(file.Path()) : targetPath;
  return platform::WriteWholeFile(path, w.out.data(), w.out.size()) && w.ok;
}

bool WriteEncipheredControlFile(TControlFile& file, std::string_view targetPath) {
  core::SeedRandomFromClock();
  uint32_t r = core::Random(6);
  std::array<int32_t, 6> n{};
  for (int32_t& v : n) v = static_cast<int32_t>(core::Random(2147483647u));
  bool includesOk = true;
  auto image = EncipheredImage(file.Root(), r, n, Includes::Save, &includesOk);
  if (!image) return false;
  std::string_view path = targetPath.empty() ? std::string_view(file.Path()) : targetPath;
  return platform::WriteWholeFile(path, image->data(), image->size()) && includesOk;
}

bool SaveControlFile(int32_t slot, uint8_t kind) {
  TControlFile* file = ControlFileTable(slot);
  if (!file) return false;
  if (kind == kOwnKind) kind = file->Kind();
  if (kind == kTextKind) return WriteTextControlFile(*file);
  if (kind == kEncipheredKind) return WriteEncipheredControlFile(*file);
  return false;
}

void ReleaseControlFile(int32_t slot) {
  TableSlot* s = SlotAt(slot);
  if (!s || !s->file) return;
  s->file->SetRefCount(s->file->RefCount() - 1);
  if (s->file->RefCount() > 0) return;
  std::unique_ptr<TControlFile> file = std::move(s->file);  // empty the slot before the includes let go
  s->loading = false;
  file.reset();
}

// ---- Comparing ----

namespace {

bool Differ(std::string* difference, const std::string& where, const std::string& what) {
  if (difference) *difference = where + ": " + what;
  return false;
}

// Item index of the section named section; the place is only spelled out for a difference.
bool SameItem(const TObject* a, const TObject* b, const std::string& section, size_t index, std::string* difference) {
  auto place = [&] { return section + "[" + std::to_string(index) + "]"; };
  auto differ = [&](const std::string& what) { return Differ(difference, place(), what); };
  // The library's own classes are told apart by their tags; anything else by its class.
  const bool sameKind =
      a->ObjectType() == b->ObjectType() && (a->ObjectType() != TObject::Type::kOther || typeid(*a) == typeid(*b));
  if (!sameKind) return differ("items of different kinds");
  if (auto* ca = ItemCast<TCommentLine>(a)) {
    auto* cb = ItemCast<TCommentLine>(b);
    bool blank = ca->Blank() != 0;
    if (blank != (cb->Blank() != 0) || (!blank && ca->Text() != cb->Text()))
      return differ("comment \"" + ca->Text() + "\" against \"" + cb->Text() + "\"");
    return true;
  }
  if (auto* ia = ItemCast<TIncludeCommand>(a)) {
    if (ia->FileName() != ItemCast<TIncludeCommand>(b)->FileName()) return differ("include of another file");
    return true;
  }
  auto* na = ItemCast<TNamedValue>(a);
  auto* nb = ItemCast<TNamedValue>(b);
  if (na->Name() != nb->Name()) return differ("name \"" + na->Name() + "\" against \"" + nb->Name() + "\"");
  if (auto* sa = ItemCast<TSection>(a)) return SameItems(*sa, *ItemCast<TSection>(b), difference);
  bool same = true;
  if (auto* v = ItemCast<TIntValue>(a)) same = v->Value() == ItemCast<TIntValue>(b)->Value();
  if (auto* v = ItemCast<TBoolValue>(a)) same = v->Value() == ItemCast<TBoolValue>(b)->Value();
  if (auto* v = ItemCast<TRealValue>(a)) same = SameReal(v->Value(), ItemCast<TRealValue>(b)->Value());
  if (auto* v = ItemCast<TStringValue>(a)) same = v->Value() == ItemCast<TStringValue>(b)->Value();
  if (auto* v = ItemCast<TArrayValue>(a)) same = v->Elements() == ItemCast<TArrayValue>(b)->Elements();
  return same || Differ(difference, place() + "\\" + na->Name(), "another value");
}

size_t PresentItems(const TSection& section) {
  size_t present = 0;
  for (int32_t i = 0; i < section.Count(); ++i) present += section.Item(i) ? 1 : 0;
  return present;
}

bool TextCanHold(std::string_view text) {
  return text.find('\r') == std::string_view::npos && text.find('\x1a') == std::string_view::npos;
}

bool BeginsWithParenthesis(std::string_view text) {
  std::string_view trimmed = TrimmedView(text);
  return !trimmed.empty() && trimmed[0] == '(';
}

bool TextFormHoldsItem(const TObject* item) {
  if (auto* c = ItemCast<TCommentLine>(item)) {
    if (c->Blank()) return true;
    const std::string& t = c->Text();
    return !t.empty() && (t[0] == '#' || t[0] == '%' || t[0] == ';') && !IsBlankByte(t.back()) && TextCanHold(t);
  }
  if (auto* inc = ItemCast<TIncludeCommand>(item))
    return TextCanHold(inc->FileName()) && !BeginsWithParenthesis(inc->FileName());
  auto* named = ItemCast<TNamedValue>(item);
  if (!named || !TextCanHold(named->Name())) return !named;
  if (auto* sec = ItemCast<TSection>(item)) return !BeginsWithParenthesis(sec->Name()) && TextFormHolds(*sec);
  if (auto* arr = ItemCast<TArrayValue>(item)) {
    if (named->Name().find('(') != std::string::npos) return false;
    for (const std::string& e : arr->Elements())
      if (!TextCanHold(e) || e.find(')') != std::string::npos) return false;
    return true;
  }
  if (EqualNoCase(named->Name(), "$SECTION") || EqualNoCase(named->Name(), "$INCLUDE")) return false;
  if (auto* r = ItemCast<TRealValue>(item)) return !std::isnan(r->Value());
  if (auto* str = ItemCast<TStringValue>(item)) {
    std::string v = str->Value();
    return TextCanHold(v) && !BeginsWithParenthesis(v) && ItemCast<TStringValue>(TypedValue("", v).get());
  }
  return true;
}

}  // namespace

bool SameItems(const TSection& a, const TSection& b, std::string* difference) {
  const std::string where = a.Parent() || a.Name() != "\\" ? a.Name() : std::string();
  // Empty slots do not count: the items present are compared in order.
  auto next = [](const TSection& section, int32_t& at) -> const TObject* {
    while (at < section.Count())
      if (const TObject* item = section.Item(at++)) return item;
    return nullptr;
  };
  int32_t atA = 0, atB = 0;
  for (size_t i = 0;; ++i) {
    const TObject* x = next(a, atA);
    const TObject* y = next(b, atB);
    if (x && y) {
      if (!SameItem(x, y, where, i, difference)) return false;
      continue;
    }
    if (!x && !y) return true;
    return Differ(difference, where,
                  std::to_string(PresentItems(a)) + " items against " + std::to_string(PresentItems(b)));
  }
}

bool TextFormHolds(const TSection& section) {
  for (int32_t i = 0; i < section.Count(); ++i)
    if (const TObject* item = section.Item(i); item && !TextFormHoldsItem(item)) return false;
  return true;
}

void ResetControlFiles() {
  for (int32_t slot = 1; slot <= kTableSlots; ++slot) {
    std::unique_ptr<TControlFile> file = std::move(SlotAt(slot)->file);
    file.reset();
  }
  g_files = ControlFilesState{};
}

}  // namespace controlfiles
