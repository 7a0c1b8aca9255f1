// SPDX-License-Identifier: GPL-3.0-or-later
// A compiled gettext catalogue (.mo) read by the game itself, so a language
// works whatever locales the machine has generated (glibc's own lookup
// ignores LANGUAGE under the C locale).
//
//   core::ReadResult<core::Catalogue> c = core::Catalogue::Read(bytes);
//   if (c) text = c->Find("Options");          // nullptr: not translated
//   if (c) text = c->FindPlural("%d score", 21); // Russian: the "one" form
//
// Limits (anything beyond them is a ReadError naming the byte, never a crash):
// - at most kMaxCatalogueBytes bytes and kMaxCatalogueEntries entries; every
//   string's offset and length lie inside the file;
// - what the catalogue keeps stays within KeptBytesLimit(file size): at most
//   kCatalogueKeptPerFileByte times the file's size and never above
//   kMaxCatalogueKeptBytes. Each entry counts its texts (with their ends) and
//   kCatalogueEntryOverhead for its place in the index. Entries of a file
//   msgfmt wrote hold texts of their own, so a real catalogue stays well
//   within; a file whose entries all point at one large text would be copied
//   once per entry, and is refused at the entry that crosses the limit,
//   before it is copied;
// - both byte orders of the magic number; major revision 0 or 1; the hash
//   table is not used (entries are indexed on reading);
// - the texts must be single-byte in the fonts' code page: the header's
//   charset is CP1251 (or ASCII / absent); UTF-8 catalogues are converted at
//   build time and are refused here (the build tools, which draw with
//   TrueType fonts, ask for Charset::Any);
// - the plural rule (the header's Plural-Forms) holds at most
//   kMaxPluralRuleChars characters, nests at most kMaxPluralDepth deep and
//   names at most kMaxPluralForms forms; it is the C expression gettext uses
//   (n, decimal numbers, ! * / % + - < > <= >= == != && || ?: and brackets),
//   evaluated on unsigned 64-bit numbers; division by zero gives 0 and a
//   form number out of range picks the first form.
// Empty translations count as missing (the caller falls back to English).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ReadResult.h"

namespace core {

inline constexpr size_t kMaxCatalogueBytes = size_t{4} << 20;
inline constexpr uint32_t kMaxCatalogueEntries = 20000;
inline constexpr size_t kMaxCatalogueKeptBytes = size_t{16} << 20;
inline constexpr size_t kCatalogueKeptPerFileByte = 4;
inline constexpr size_t kCatalogueEntryOverhead = 64;
inline constexpr size_t kMaxPluralRuleChars = 256;
inline constexpr int kMaxPluralDepth = 32;
inline constexpr uint32_t kMaxPluralForms = 6;

// Which plural form a number takes: the expression of a Plural-Forms header.
class PluralRule {
 public:
  // English: two forms, the first for 1 only.
  PluralRule();
  // "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);" (the header line's value).
  [[nodiscard]] static ReadResult<PluralRule> Parse(std::string_view value);

  [[nodiscard]] uint32_t Forms() const { return forms_; }
  // The form for n, always below Forms().
  [[nodiscard]] uint32_t FormFor(uint64_t n) const;

  struct Node;  // the parsed expression, in PluralRule.cpp

 private:
  uint32_t forms_ = 2;
  std::shared_ptr<const std::vector<Node>> nodes_;  // root last; empty: English
};

// The most a catalogue read from a file of fileBytes bytes may keep (see above).
[[nodiscard]] constexpr size_t KeptBytesLimit(size_t fileBytes) {
  return fileBytes > kMaxCatalogueKeptBytes / kCatalogueKeptPerFileByte ? kMaxCatalogueKeptBytes
                                                                        : fileBytes * kCatalogueKeptPerFileByte;
}

class Catalogue {
 public:
  enum class Charset { Cp1251, Any };
  [[nodiscard]] static ReadResult<Catalogue> Read(std::span<const uint8_t> bytes, Charset charset = Charset::Cp1251);

  // The translation of msgid, or nullptr. The pointer lives as long as the catalogue.
  [[nodiscard]] const char* Find(std::string_view msgid) const;
  // The translation of a plural entry (looked up by its singular) for n, or nullptr.
  [[nodiscard]] const char* FindPlural(std::string_view singular, uint64_t n) const;
  [[nodiscard]] size_t Size() const { return entries_.size(); }
  [[nodiscard]] const PluralRule& Plural() const { return plural_; }
  // What the entries keep, counted as the limit above counts it.
  [[nodiscard]] size_t KeptBytes() const { return kept_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> entries_;
  PluralRule plural_;
  size_t kept_ = 0;
};

}  // namespace core
