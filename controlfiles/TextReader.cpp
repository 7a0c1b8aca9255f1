// SPDX-License-Identifier: GPL-3.0-or-later
// The text form: lines to items.
#include <cstdlib>
#include <cstring>

#include "basics/Ascii.h"
#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"

namespace controlfiles {

using namespace detail;
using basics::EqualNoCase;
using basics::TrimmedView;

namespace {

// The text up to the first Ctrl-Z, line by line; a line ends at CR (an LF right after it belongs to the end).
class TextInput {
 public:
  // Bytes from the first 0x1A onward are never read.
  explicit TextInput(const std::vector<uint8_t>& data) : data_(data.data()) {
    const void* stop = data.empty() ? nullptr : std::memchr(data.data(), 0x1A, data.size());
    end_ = stop ? static_cast<size_t>(static_cast<const uint8_t*>(stop) - data_) : data.size();
  }
  [[nodiscard]] bool AtEnd() const { return pos_ >= end_; }
  // The number of the line NextLine returned last (from 1).
  [[nodiscard]] uint64_t Line() const { return line_; }
  // For "a\r\nb", "a" comes first and then "b". A lone LF does not end a line, so "a\nb" is one
  // line. A final CR ends its line and leaves AtEnd true.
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

// Parsing state shared by one text load. prefix is the key path of the current section, such as
// "NAME:\\Sub", and depth counts nested sections.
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

}  // namespace

namespace detail {

// Returns true while the array stays open, meaning no ')' has been seen. "1, 2," keeps 1 and 2 and
// asks for another line; "3)" adds 3 and ends it.
bool AddArrayElements(std::string work, TArrayValue& array, LoadBudget* budget, bool* overBudget) {
  size_t close = work.find(')');
  bool closed = close != std::string::npos;
  if (closed) work.resize(close);
  if (!work.empty() && work.back() == ',') work.pop_back();
  // No more pieces are kept than the budget allows, so a hostile line cannot balloon.
  size_t room = budget ? static_cast<size_t>(std::max<int64_t>(0, kMaxEntries - budget->entries)) : SIZE_MAX - 1;
  // One piece more than the room is kept, so an excess makes TakeEntries fail. The split skips
  // only the ',' of ", ", and the blank is trimmed from the next piece.
  StringArr pieces = SplitQuoted(", ", work, '"', room + 1);
  if (budget && !budget->TakeEntries(static_cast<int64_t>(pieces.size()))) {
    *overBudget = true;
    return false;
  }
  for (const std::string& piece : pieces) {
    // A split at byte 1 with at most one token only unquotes the piece: "\"a, b\"" becomes a, b.
    StringArr tokens = SplitQuoted("\x01", TrimmedView(piece), '"', 1);
    int32_t n = array.Count();
    array.SetCount(n + 1);
    array.SetElement(n, tokens.empty() ? std::string() : tokens.front());
  }
  return !closed;
}

// The order decides the type: ON or OFF in any case is a bool, "10" an int, "1.5" a real, and
// anything else a string.
std::unique_ptr<TObject> TypedValue(std::string name, std::string_view value) {
  const bool on = EqualNoCase(value, "ON");
  if (on || EqualNoCase(value, "OFF")) return std::make_unique<TBoolValue>(std::move(name), on);
  if (auto i = ParseControlInteger(value)) return std::make_unique<TIntValue>(std::move(name), *i);
  if (auto d = ParseControlReal(value)) return std::make_unique<TRealValue>(std::move(name), *d);
  return std::make_unique<TStringValue>(std::move(name), value);
}

}  // namespace detail

namespace {

// An array line and its continuation lines; the end of the text ends an open array.
std::unique_ptr<TObject> ReadArray(TextReader& r, const std::string& name, std::string_view line) {
  auto array = std::make_unique<TArrayValue>(name);
  bool overBudget = false;
  std::string work(line.substr(line.find('(') + 1));
  // Continuation lines are read until the ')' or the end of the text, and each one is trimmed
  // first.
  while (AddArrayElements(std::move(work), *array, &r.budget, &overBudget) && !r.input.AtEnd())
    work = TrimmedView(r.input.NextLine());
  if (overBudget) r.failure = kErrorTooLarge;
  return array;
}

// The key prefix loses its last "\\Name" part, undoing what FileTextItem appended on entry.
void EndSection(TextReader& r) {
  TSection* parent = r.current->Parent();
  if (!parent) return;  // "$EndOfSection" at the top level means nothing
  r.current = parent;
  size_t cut = r.prefix.rfind('\\');
  if (cut != std::string::npos) r.prefix.resize(cut);
  --r.depth;
}

// One line (or several for an array) to an item, or nullptr for a line that gives none.
std::unique_ptr<TObject> ParseControlLine(TextReader& r) {
  // A blank line becomes a blank comment item, so the writers can reproduce it.
  const std::string_view line = TrimmedView(r.input.NextLine());
  if (line.empty()) return CommentItem(1, {});
  if (line[0] == '#' || line[0] == '%' || line[0] == ';') return CommentItem(0, std::string(line));
  StringArr tokens = SplitQuoted(" ", line, '"', 3);  // a third token is all it takes to drop the line
  if (tokens.size() == 1 && EqualNoCase(tokens[0], "$ENDOFSECTION")) {
    EndSection(r);
    return nullptr;
  }
  // A single token other than $EndOfSection yields no item.
  if (tokens.size() < 2) return nullptr;
  const std::string_view second = TrimmedView(tokens[1]);
  // Arrays are tested before the three-token drop, because "Name (1, 2, 3)" splits into more
  // tokens.
  if (!second.empty() && second[0] == '(') return ReadArray(r, tokens[0], line);
  if (tokens.size() > 2) return nullptr;
  if (EqualNoCase(tokens[0], "$INCLUDE")) return std::make_unique<TIncludeCommand>(std::move(tokens[1]));
  if (EqualNoCase(tokens[0], "$SECTION")) return std::make_unique<TSection>(std::move(tokens[1]));
  return TypedValue(std::move(tokens[0]), tokens[1]);
}

// Files an item the parser produced; sets r.failure when the load must stop.
void FileTextItem(TextReader& r, std::unique_ptr<TObject> item) {
  // The item is appended before any check, so the section owns it even when the load then fails.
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
      // Entering a section makes it current and adds "\\Name" to the key prefix. The depth limit
      // is checked first, so an over-deep section stays an item but is never entered.
      section->SetParent(r.current);
      r.current = section;
      r.prefix.append(1, '\\').append(section->Name());
      ++r.depth;
    }
  }
}

}  // namespace

namespace detail {

// On success the slot number comes back with loading cleared. On the first failure the slot is
// discarded and the problem is reported with the current line number.
int32_t ReadTextData(std::string_view fileName, const std::string& path, const std::vector<uint8_t>& data) {
  int32_t slot = ClaimSlot(kTextKind, path);
  if (slot < 0) return slot;
  TextReader r(ControlFileTable(slot), data);
  r.current = &r.file->Root();
  r.prefix = PlainName(fileName) + ":";
  // The +1 pays for the "\\" of the root key registered next.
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

}  // namespace detail

// Decimal takes an optional sign and ranges from -2147483648 to 2147483647. Hex takes a '$', 'x'
// or '0x' prefix with no sign and up to FFFFFFFF, so "$FFFFFFFF" gives -1. "-" or "$" alone give
// nothing.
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
    // Checking after every digit keeps the 64-bit value from ever overflowing.
    if (value > limit) return std::nullopt;
  }
  if (hex) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

// The token is rebuilt as whole.fraction e exponent before strtold: ".5" becomes "0.5e0" and "3."
// becomes "3.0e0". Any other character, or an 'e' with no digits after it, rejects the token.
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

// No budget applies here, and the elements come back unmasked.
StringArr ParseArrayElements(std::string_view text) {
  TArrayValue array("");
  AddArrayElements(std::string(text), array, nullptr, nullptr);
  return array.Elements();
}

}  // namespace controlfiles
