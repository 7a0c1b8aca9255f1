// Comparing item trees, and whether the text form can hold one.
#include <cmath>
#include <typeinfo>

#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"
#include "platform/Ascii.h"

namespace controlfiles {

using namespace detail;
using platform::EqualNoCase;
using platform::TrimmedView;

namespace detail {

bool SameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace detail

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

}  // namespace controlfiles
