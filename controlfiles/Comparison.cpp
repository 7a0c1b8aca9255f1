// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing item trees, and finding the items a stored form cannot hold.
#include <cmath>
#include <typeinfo>

#include "basics/Ascii.h"
#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"

namespace controlfiles {

using namespace detail;
using basics::EqualNoCase;
using basics::TrimmedView;

namespace detail {

// Two NaNs count as equal here, though == alone would make a NaN value differ from itself.
bool SameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace detail

namespace {

// Writes "where: what" only when the caller passed a buffer, and always returns false, so a
// mismatch can be reported and returned in one expression.
bool Differ(std::string* difference, const std::string& where, const std::string& what) {
  if (difference) *difference = where + ": " + what;
  return false;
}

// Item index of the section named section; the place is only spelled out for a difference.
bool SameItem(const TObject* a, const TObject* b, const std::string& section, size_t index, std::string* difference) {
  // The place is built only when a difference is written; for example, section "Colors" at index 2
  // gives "Colors[2]".
  auto place = [&] { return section + "[" + std::to_string(index) + "]"; };
  auto differ = [&](const std::string& what) { return Differ(difference, place(), what); };
  // The library's own classes are told apart by their tags; anything else by its class.
  const bool sameKind =
      a->ObjectType() == b->ObjectType() && (a->ObjectType() != TObject::Type::kOther || typeid(*a) == typeid(*b));
  if (!sameKind) return differ("items of different kinds");
  // Once sameKind holds, b is taken to be of a's class, so each cast of b below is used without a
  // null check.
  if (auto* ca = ItemCast<TCommentLine>(a)) {
    auto* cb = ItemCast<TCommentLine>(b);
    // Two blank comment lines match whatever their text; the text is compared only when neither
    // line is blank.
    bool blank = ca->Blank() != 0;
    if (blank != (cb->Blank() != 0) || (!blank && ca->Text() != cb->Text()))
      return differ("comment \"" + ca->Text() + "\" against \"" + cb->Text() + "\"");
    return true;
  }
  if (auto* ia = ItemCast<TIncludeCommand>(a)) {
    if (ia->FileName() != ItemCast<TIncludeCommand>(b)->FileName()) return differ("include of another file");
    return true;
  }
  // Any item that is neither a comment nor an include is treated as named, and a name mismatch is
  // reported before any value is looked at.
  auto* na = ItemCast<TNamedValue>(a);
  auto* nb = ItemCast<TNamedValue>(b);
  if (na->Name() != nb->Name()) return differ("name \"" + na->Name() + "\" against \"" + nb->Name() + "\"");
  // A subsection recurses through SameItems, which reports any difference under the subsection's
  // own name.
  if (auto* sa = ItemCast<TSection>(a)) return SameItems(*sa, *ItemCast<TSection>(b), difference);
  // same stays true for a named class that none of the five casts match, so such items compare by
  // name alone.
  bool same = true;
  if (auto* v = ItemCast<TIntValue>(a)) same = v->Value() == ItemCast<TIntValue>(b)->Value();
  if (auto* v = ItemCast<TBoolValue>(a)) same = v->Value() == ItemCast<TBoolValue>(b)->Value();
  if (auto* v = ItemCast<TRealValue>(a)) same = SameReal(v->Value(), ItemCast<TRealValue>(b)->Value());
  if (auto* v = ItemCast<TStringValue>(a)) same = v->Value() == ItemCast<TStringValue>(b)->Value();
  if (auto* v = ItemCast<TArrayValue>(a)) same = v->Elements() == ItemCast<TArrayValue>(b)->Elements();
  // A value mismatch names the key under its place, for example "Colors[2]\Red: another value".
  return same || Differ(difference, place() + "\\" + na->Name(), "another value");
}

// Counts the non-empty slots, and is used only for the count-mismatch message.
size_t PresentItems(const TSection& section) {
  size_t present = 0;
  for (int32_t i = 0; i < section.Count(); ++i) present += section.Item(i) ? 1 : 0;
  return present;
}

// Why the text form cannot carry a text as it is, or "" when it can.
std::string LineGap(std::string_view what, std::string_view text) {
  // CR is checked first, so a text holding both a CR and a Ctrl-Z reports the CR.
  if (text.find('\r') != std::string_view::npos) return std::string(what) + " holds a CR, which ends a line";
  if (text.find('\x1a') != std::string_view::npos) return std::string(what) + " holds a Ctrl-Z, which ends the text";
  return {};
}

bool BeginsWithParenthesis(std::string_view text) {
  std::string_view trimmed = TrimmedView(text);
  return !trimmed.empty() && trimmed[0] == '(';
}

std::string CommentGap(const TCommentLine& c) {
  if (c.Blank()) return {};
  const std::string& t = c.Text();
  // A non-blank comment must be non-empty, begin with #, % or ;, and not end in a blank byte to
  // read back unchanged.
  if (t.empty()) return "an empty comment reads back as a blank line";
  if (t[0] != '#' && t[0] != '%' && t[0] != ';')
    return "a comment not beginning with #, % or ; reads back as no comment";
  if (IsBlankByte(t.back())) return "a comment ending in a blank loses it";
  return LineGap("the comment", t);
}

std::string ArrayGap(const TArrayValue& array) {
  // The name is checked before the elements, and the first failing element is reported numbered
  // from 1.
  if (array.Name().find('(') != std::string::npos) return "an array whose name holds \"(\" reads back as another array";
  const StringArr elements = array.Elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    const std::string what = "element " + std::to_string(i + 1);
    if (elements[i].find(')') != std::string::npos) return what + " holds \")\", which ends the array";
    if (std::string gap = LineGap(what, elements[i]); !gap.empty()) return gap;
  }
  return {};
}

std::string StringGap(const TStringValue& string) {
  const std::string v = string.Value();
  if (std::string gap = LineGap("the string", v); !gap.empty()) return gap;
  if (BeginsWithParenthesis(v)) return "a string beginning with \"(\" reads back as an array";
  // The value is typed through TypedValue; a bool or any non-string result means the saved text
  // would read back as another kind.
  std::unique_ptr<TObject> back = TypedValue("", v);
  if (ItemCast<TBoolValue>(back.get())) return "the string \"" + v + "\" reads back as ON or OFF";
  if (!ItemCast<TStringValue>(back.get())) return "the string \"" + v + "\" reads back as a number";
  return {};
}

// Why the text form cannot hold the item itself (a section's items aside), or "" when it can.
std::string TextGap(const TObject* item) {
  // Comments and includes are tested first; an item that is not named falls to kUnknownClass.
  if (auto* c = ItemCast<TCommentLine>(item)) return CommentGap(*c);
  if (auto* inc = ItemCast<TIncludeCommand>(item)) {
    if (BeginsWithParenthesis(inc->FileName())) return "a file name beginning with \"(\" reads back as an array";
    return LineGap("the file name", inc->FileName());
  }
  auto* named = ItemCast<TNamedValue>(item);
  if (!named) return kUnknownClass;
  if (std::string gap = LineGap("the name", named->Name()); !gap.empty()) return gap;
  // A section checks only its own name here; FindFormGapIn visits its items.
  if (auto* section = ItemCast<TSection>(item)) {
    if (BeginsWithParenthesis(section->Name())) return "a section name beginning with \"(\" reads back as an array";
    return {};
  }
  if (auto* array = ItemCast<TArrayValue>(item)) return ArrayGap(*array);
  // EqualNoCase makes "$section" or "$Include" trip this as well.
  if (EqualNoCase(named->Name(), "$SECTION") || EqualNoCase(named->Name(), "$INCLUDE"))
    return "a value named " + named->Name() + " reads back as the directive";
  if (auto* real = ItemCast<TRealValue>(item); real && std::isnan(real->Value())) return "a NaN real has no spelling";
  if (auto* string = ItemCast<TStringValue>(item)) return StringGap(*string);
  return {};
}

// How a gap names its item: by key, or by place and kind where it has no name.
std::string ItemName(const TObject* item, int32_t index) {
  if (auto* named = ItemCast<TNamedValue>(item)) return "key \"" + named->Name() + "\"";
  // The index is a slot index from 0, shown from 1 and counting empty slots; slot 4 reads "item
  // 5".
  std::string place = "item " + std::to_string(index + 1);
  if (ItemCast<TCommentLine>(item)) return place + " (a comment)";
  if (auto* include = ItemCast<TIncludeCommand>(item)) return place + " ($Include " + include->FileName() + ")";
  return place;
}

// Depth-first: each item is tested before its subsection is entered, so the first gap in file
// order is returned.
std::optional<FormGap> FindFormGapIn(const TSection& section, const std::string& path,
                                     std::string (*gapOf)(const TObject*)) {
  for (int32_t i = 0; i < section.Count(); ++i) {
    const TObject* item = section.Item(i);
    if (!item) continue;
    if (std::string reason = gapOf(item); !reason.empty()) return FormGap{path, ItemName(item, i), reason};
    if (auto* sub = ItemCast<TSection>(item)) {
      // The root's "\\" is dropped before appending, giving "\\Sub" and then "\\Sub\\Deeper"
      // rather than a doubled separator.
      const std::string below = (path == "\\" ? std::string() : path) + "\\" + sub->Name();
      if (auto gap = FindFormGapIn(*sub, below, gapOf)) return gap;
    }
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

// gapOf picks which stored form is checked; the search always starts at the root path "\\".
std::optional<FormGap> FindFormGap(const TSection& section, std::string (*gapOf)(const TObject*)) {
  return FindFormGapIn(section, "\\", gapOf);
}

}  // namespace detail

bool SameItems(const TSection& a, const TSection& b, std::string* difference) {
  // where is empty only for a parentless section named "\\", so messages about the root begin with
  // ": ".
  const std::string where = a.Parent() || a.Name() != "\\" ? a.Name() : std::string();
  // Empty slots do not count: the items present are compared in order.
  auto next = [](const TSection& section, int32_t& at) -> const TObject* {
    // Skips empty slots and leaves at just past the item it returns.
    while (at < section.Count())
      if (const TObject* item = section.Item(at++)) return item;
    return nullptr;
  };
  int32_t atA = 0, atB = 0;
  // i counts present items, not slots, so the index in a message skips the empty slots.
  for (size_t i = 0;; ++i) {
    const TObject* x = next(a, atA);
    const TObject* y = next(b, atB);
    if (x && y) {
      if (!SameItem(x, y, where, i, difference)) return false;
      continue;
    }
    if (!x && !y) return true;
    // One tree ran out of items first; the message gives both counts, for example "3 items against
    // 4".
    return Differ(difference, where,
                  std::to_string(PresentItems(a)) + " items against " + std::to_string(PresentItems(b)));
  }
}

// For example "section \\Sub, key "Name": the name holds a CR, which ends a line".
std::string FormGap::Describe() const { return "section " + section + ", " + item + ": " + reason; }

std::optional<FormGap> FindTextFormGap(const TSection& section) { return FindFormGap(section, &TextGap); }

// True only when no item anywhere in the tree has a text-form gap.
bool TextFormHolds(const TSection& section) { return !FindTextFormGap(section); }

}  // namespace controlfiles
