// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Catalogue.h"

#include "basics/Bytes.h"

namespace core {
namespace {

// Both read as little-endian; the swapped value marks a big-endian file, so every later word is
// byte-swapped by Word.
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

// Reads four bytes at at with no bounds check; callers check the ranges first.
uint32_t Word(std::span<const uint8_t> b, size_t at, bool swapped) {
  const uint32_t le = basics::LoadLe32(&b[at]);
  return swapped ? __builtin_bswap32(le) : le;
}

// The header line "Key: value" of the catalogue's own entry, or empty.
std::string_view HeaderField(std::string_view header, std::string_view key) {
  // The first line that starts with key directly followed by ':' wins, e.g. "Content-Type:
  // text/plain; charset=CP1251" gives "text/plain; charset=CP1251" once the leading spaces are
  // dropped.
  for (size_t start = 0; start < header.size();) {
    size_t end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = header.substr(start, end - start);
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
      std::string_view value = line.substr(key.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return value;
    }
    start = end + 1;
  }
  return {};
}

// Only a is lowercased, so b must already be lowercase, as every name in the list below is.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != b[i]) return false;
  }
  return true;
}

// The fonts draw one byte per letter in code page 1251; nothing is converted here.
bool DrawableCharset(std::string_view contentType) {
  // A Content-Type without charset=, or an absent header, counts as drawable. The name ends at a
  // space, ';' or line end, so "charset=CP1251; x" gives "CP1251".
  const size_t at = contentType.find("charset=");
  if (at == std::string_view::npos) return true;
  std::string_view name = contentType.substr(at + 8);
  name = name.substr(0, name.find_first_of(" ;\r\n"));
  for (std::string_view ok : {"cp1251", "windows-1251", "ascii", "us-ascii", "charset"})
    if (SameLetters(name, ok)) return true;  // "CHARSET": the template's placeholder
  return false;
}

}  // namespace

ReadResult<Catalogue> Catalogue::Read(std::span<const uint8_t> bytes, Charset charset) {
  if (bytes.size() > kMaxCatalogueBytes)
    return ReadError::InFile("", "larger than " + std::to_string(kMaxCatalogueBytes) + " bytes");
  // 28 bytes are the seven header words of a .mo file.
  if (bytes.size() < 28) return ReadError::AtByte("", 0, "too short for a catalogue header");
  const uint32_t magic = Word(bytes, 0, false);
  if (magic != kMagic && magic != kMagicSwapped) return ReadError::AtByte("", 0, "not a compiled catalogue (.mo)");
  const bool swapped = magic == kMagicSwapped;
  if ((Word(bytes, 4, swapped) >> 16) > 1) return ReadError::AtByte("", 4, "an unknown major revision");
  const uint32_t count = Word(bytes, 8, swapped);
  // The offsets are held in 64 bits so that table + count * 8 cannot wrap; the check below then
  // places every 8-byte (length, offset) entry of both tables inside the file, which text relies
  // on.
  const uint64_t originals = Word(bytes, 12, swapped), translations = Word(bytes, 16, swapped);
  if (count > kMaxCatalogueEntries)
    return ReadError::AtByte("", 8, "more than " + std::to_string(kMaxCatalogueEntries) + " entries");
  for (const uint64_t table : {originals, translations})
    if (table + uint64_t{count} * 8 > bytes.size()) return ReadError::AtByte("", table, "a string table past the end");

  const auto text = [&](uint64_t entryAt, std::string_view& out) {
    const uint64_t length = Word(bytes, static_cast<size_t>(entryAt), swapped);
    const uint64_t at = Word(bytes, static_cast<size_t>(entryAt) + 4, swapped);
    // Summed in 64 bits, so a huge offset or length cannot wrap past the check; a text may end
    // exactly at the file's end.
    if (at + length > bytes.size()) return false;
    out = std::string_view(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(length));
    return true;
  };
  Catalogue catalogue;
  const size_t keptLimit = KeptBytesLimit(bytes.size());
  std::string_view header;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, translated;
    if (!text(originals + i * 8ull, id)) return ReadError::AtByte("", originals + i * 8ull, "a text past the end");
    if (!text(translations + i * 8ull, translated))
      return ReadError::AtByte("", translations + i * 8ull, "a text past the end");
    // The empty id is the header entry; it is not stored, and if it repeats, the last one is used.
    if (id.empty()) {
      header = translated;
      continue;
    }
    // A plural entry: "singular\0plural" and its forms "form0\0form1...".
    id = id.substr(0, id.find('\0'));
    if (translated.empty()) continue;  // untranslated
    // The forms kept are at most kMaxPluralForms + 1 pieces of the translation.
    size_t keeps = 0, pieces = 0;
    // Mirrors the copy loop below: each piece counts its length plus one for its end, up to 7
    // pieces. "a\0bb" counts 2 + 3 = 5, and with id "x" the total is 5 + 2 + 64 = 71. A trailing
    // NUL yields one more empty piece.
    for (size_t start = 0; start <= translated.size() && pieces <= kMaxPluralForms; ++pieces) {
      size_t end = translated.find('\0', start);
      if (end == std::string_view::npos) end = translated.size();
      keeps += end - start + 1;
      start = end + 1;
    }
    keeps += id.size() + 1 + kCatalogueEntryOverhead;
    // kept_ never exceeds keptLimit, so the subtraction cannot wrap; the entry is refused before
    // anything is copied.
    if (keeps > keptLimit - catalogue.kept_)
      return ReadError::AtByte("", translations + i * 8ull,
                               "texts kept past " + std::to_string(keptLimit) + " bytes (entries sharing one text?)");
    std::vector<std::string> forms;
    for (size_t start = 0; start <= translated.size();) {
      size_t end = translated.find('\0', start);
      if (end == std::string_view::npos) end = translated.size();
      forms.emplace_back(translated.substr(start, end - start));
      start = end + 1;
      if (forms.size() > kMaxPluralForms) break;
    }
    // A later entry with the same id replaces the earlier: what that kept stays counted.
    catalogue.kept_ += keeps;
    catalogue.entries_.insert_or_assign(std::string(id), std::move(forms));
  }
  // Checked only after every entry has been read, because the header entry may come anywhere in
  // the table.
  if (charset == Charset::Cp1251 && !DrawableCharset(HeaderField(header, "Content-Type")))
    return ReadError::InFile(
        "", "its texts are not in code page 1251 (" + std::string(HeaderField(header, "Content-Type")) + ")");
  const std::string_view plural = HeaderField(header, "Plural-Forms");
  // Without a Plural-Forms line, the default English rule stays.
  if (!plural.empty()) {
    ReadResult<PluralRule> rule = PluralRule::Parse(plural);
    if (!rule) return rule.error();
    catalogue.plural_ = *rule;
  }
  return catalogue;
}

const char* Catalogue::Find(std::string_view msgid) const {
  const auto it = entries_.find(msgid);
  // forms always holds at least one piece, since the copy loop runs once even for an empty text.
  // For a plural entry this returns the first form.
  if (it == entries_.end() || it->second[0].empty()) return nullptr;
  return it->second[0].c_str();
}

const char* Catalogue::FindPlural(std::string_view singular, uint64_t n) const {
  const auto it = entries_.find(singular);
  if (it == entries_.end()) return nullptr;
  const uint32_t form = plural_.FormFor(n);
  const std::vector<std::string>& forms = it->second;
  // The rule may name more forms than the entry holds, so a form past the end, like an empty one,
  // gives nullptr.
  if (form >= forms.size() || forms[form].empty()) return nullptr;
  return forms[form].c_str();
}

}  // namespace core
