// SPDX-License-Identifier: GPL-3.0-or-later
// The enciphered form: items to records, enciphered under a fresh header.
#include <cstring>

#include "controlfiles/ControlFiles.h"
#include "controlfiles/ControlFilesInternal.h"
#include "controlfiles/crypto.h"
#include "core/Random.h"
#include "core/Timing.h"

namespace controlfiles {

using namespace detail;

namespace {

// Builds the plain record body in memory, each multi-byte number low byte first; fits is cleared
// instead of stopping, so a single check at the end decides whether the image is used.
struct BodyWriter {
  std::vector<uint8_t> out;
  bool fits = true;  // every text within the 16-bit length field, every item of a known class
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
  // Each record opens with four bytes: the record's whole length including these four, the kind,
  // and a zero byte.
  void Header(size_t length, uint8_t kind) {
    U16(length);  // stored modulo 65536
    U8(kind);
    U8(0);
  }
};

void WriteSectionBody(BodyWriter& w, const TSection& section);

// Lengths count the header, the name's 2-byte length and the name, then the value: an int named
// "Speed" gives 4 + 2 + 5 + 4 = 15, which is name + 10.
void WriteValueRecord(BodyWriter& w, const TNamedValue& value) {
  size_t name = value.Name().size();
  if (auto* i = ItemCast<TIntValue>(&value)) {
    w.Header(name + 10, 1);
    w.String(value.Name());
    // The int goes out as its two's-complement bits, so -1 is written as four 0xFF bytes.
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
    // The real's 8 bytes are taken as a 64-bit pattern and written as its low word, then its high
    // word.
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
    // Every element adds its own 2-byte length plus its bytes to the name + 10 base.
    for (const std::string& e : elements) length += e.size() + 2;
    w.Header(length, 5);
    w.String(value.Name());
    w.U32(static_cast<uint32_t>(elements.size()));
    for (const std::string& e : elements) w.String(e);
  }
}

// Sections are tested before TNamedValue because a TSection is also a TNamedValue; the other order
// would send sections to WriteValueRecord, which matches none of its classes.
void WriteRecord(BodyWriter& w, TObject* item) {
  if (auto* comment = ItemCast<TCommentLine>(item)) {
    bool blank = comment->Blank() != 0;
    // A blank comment holds only its blank byte (4 + 1 = 5); any other comment adds its text with
    // a 2-byte length (4 + 1 + 2 + text).
    w.Header(blank ? 5 : 7 + comment->Text().size(), 0);
    w.U8(comment->Blank());
    if (!blank) w.String(comment->Text());
  } else if (auto* section = ItemCast<TSection>(item)) {
    // The section's length is only known after its nested records are written, so a zero length is
    // written first and then overwritten in place with the distance from start to the new end.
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
  } else if (auto* value = ItemCast<TNamedValue>(item)) {
    WriteValueRecord(w, *value);
  } else {
    w.fits = false;  // counted in its section but not written: the body would not match its count
  }
}

// The count goes before the records, so it has to be found in a first pass.
void WriteSectionBody(BodyWriter& w, const TSection& section) {
  // Empty slots are skipped, so the count is that of the records that follow.
  uint32_t present = 0;
  for (int32_t i = 0; i < section.Count(); ++i) present += section.Item(i) ? 1 : 0;
  w.U32(present);
  for (int32_t i = 0; i < section.Count(); ++i)
    if (TObject* item = section.Item(i)) WriteRecord(w, item);
}

// The header holds the magic number, r % 6 and the six n values. It stays plain: only the bytes
// after kHeaderBytes are enciphered, under a key built from the same r % 6 and n.
std::optional<std::vector<uint8_t>> EncipheredImage(const TSection& root, uint32_t r, const std::array<int32_t, 6>& n) {
  BodyWriter w;
  w.U32(kEncipheredMagic);
  w.U32(r % 6);
  for (int32_t v : n) w.U32(static_cast<uint32_t>(v));
  WriteSectionBody(w, root);
  // An over-long text or an unknown item leaves no image at all, and nothing is enciphered.
  if (!w.fits) return std::nullopt;
  EncipherWords(w.out.data() + kHeaderBytes, w.out.size() - kHeaderBytes, MakeKeyMatrix(Passphrase(r % 6, n)));
  return std::move(w.out);
}

// Empty when the text fits; for a 70000-byte string the result is "the string has 70000 bytes,
// over the 65535 of a length field".
std::string LengthGap(std::string_view what, std::string_view text) {
  if (text.size() <= 0xFFFF) return {};
  return std::string(what) + " has " + std::to_string(text.size()) + " bytes, over the 65535 of a length field";
}

}  // namespace

namespace detail {

// Seeds the generator from the clock and then draws r and all six n values, so every call gets a
// new header and key.
std::optional<std::vector<uint8_t>> FreshEncipheredImage(const TSection& root) {
  core::SeedRandomFromClock();
  uint32_t r = core::Random(6);
  std::array<int32_t, 6> n{};
  for (int32_t& v : n) v = static_cast<int32_t>(core::Random(2147483647u));
  return EncipheredImage(root, r, n);
}

// Returns the first reason the item would clear fits in the writer, or empty. A section is checked
// here only by its name, because it is a TNamedValue; its own items need their own calls.
std::string EncipheredGap(const TObject* item) {
  if (auto* comment = ItemCast<TCommentLine>(item))
    return comment->Blank() ? "" : LengthGap("the comment", comment->Text());
  if (auto* include = ItemCast<TIncludeCommand>(item)) return LengthGap("the file name", include->FileName());
  auto* named = ItemCast<TNamedValue>(item);
  if (!named) return kUnknownClass;
  if (std::string gap = LengthGap("the name", named->Name()); !gap.empty()) return gap;
  if (auto* string = ItemCast<TStringValue>(item)) return LengthGap("the string", string->Value());
  if (auto* array = ItemCast<TArrayValue>(item)) {
    const StringArr elements = array->Elements();
    for (size_t i = 0; i < elements.size(); ++i)
      if (std::string gap = LengthGap("element " + std::to_string(i + 1), elements[i]); !gap.empty()) return gap;
  }
  return {};
}

}  // namespace detail

// Unlike FreshEncipheredImage, the caller supplies r and n here and no random values are drawn.
std::optional<std::vector<uint8_t>> FormatEncipheredControlFile(const TSection& root, uint32_t r,
                                                                const std::array<int32_t, 6>& n) {
  return EncipheredImage(root, r, n);
}

SaveResult WriteEncipheredControlFile(TControlFile& file, std::string_view targetPath) {
  return SaveTree(file, kEncipheredKind, targetPath);
}

}  // namespace controlfiles
