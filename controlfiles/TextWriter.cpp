// SPDX-License-Identifier: GPL-3.0-or-later
// The text form: items to aligned lines, in a spelling that reads back.
#include <cmath>
#include <cstdio>

#include "basics/Bytes.h"
#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"

namespace controlfiles {

using namespace detail;
using basics::LoadLe32;

namespace {

struct TextWriter {
  std::string out;
  void Line(std::string_view text) {
    out += text;
    out += "\r\n";
  }
};

void PadTo(std::string& line, size_t length) {
  if (line.size() < length) line.append(length - line.size(), ' ');
}

// ---- Forms that read back ----
//
// The text writer lays items out as the file format has always done. Where
// that plain form would not read back as the same item, it writes the
// nearest form that does; everything that already reads back keeps its bytes.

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
    } else if (auto* value = ItemCast<TNamedValue>(item)) {
      WriteValueText(w, indent, *value);
    }
  }
}

}  // namespace

std::string FormatReal(double value) {
  if (value == 0) value = 0;  // no "-0.0"
  int size = std::snprintf(nullptr, 0, "%.5f", value);
  std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.5f", value);
  text.resize(static_cast<size_t>(size > 0 ? size : 0));
  for (int removed = 0; removed < 4 && !text.empty() && text.back() == '0'; ++removed) text.pop_back();
  return text;
}

std::optional<std::string> FormatTextControlFile(const TSection& root) {
  if (!TextFormHolds(root)) return std::nullopt;  // a spelling that reads back as something else changes data
  TextWriter w;
  WriteSectionText(w, root, "");
  return std::move(w.out);
}

SaveResult WriteTextControlFile(TControlFile& file, std::string_view targetPath) {
  return SaveTree(file, kTextKind, targetPath);
}

}  // namespace controlfiles
