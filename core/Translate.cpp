// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup itself, apart from choosing and reading catalogues: it needs no
// files, so the pure rules and the history can say their reasons in the
// player's language and still link without the platform.
#include <string>
#include <unordered_map>

#include "core/Catalogue.h"
#include "core/Language.h"

namespace core {
namespace {

struct TranslationState {
  std::string code = "en";
  const Catalogue* catalogue = nullptr;                 // nullptr: English or the pseudo-language
  std::unordered_map<std::string, std::string> pseudo;  // English -> pseudo, made on first use
};
TranslationState& State() {
  static TranslationState state;
  return state;
}

const char* Pseudo(const char* english) {
  auto& map = State().pseudo;
  auto it = map.find(english);
  if (it == map.end()) it = map.emplace(english, PseudoText(english)).first;
  return it->second.c_str();
}

}  // namespace

void SetTranslation(std::string_view code, const Catalogue* catalogue) {
  TranslationState& s = State();
  s.code = std::string(code);
  s.catalogue = catalogue;
}

void ResetTranslation() { State() = TranslationState{}; }

const std::string& CurrentLanguage() { return State().code; }

const char* Translate(const char* msgid) {
  const TranslationState& s = State();
  if (s.catalogue) {
    const char* found = s.catalogue->Find(msgid);
    return found ? found : msgid;
  }
  return s.code == kPseudoLanguage ? Pseudo(msgid) : msgid;
}

const char* TranslatePlural(const char* singular, const char* plural, uint64_t n) {
  const TranslationState& s = State();
  if (s.catalogue) {
    if (const char* found = s.catalogue->FindPlural(singular, n)) return found;
  }
  const char* english = n == 1 ? singular : plural;
  return s.code == kPseudoLanguage ? Pseudo(english) : english;
}

namespace {

std::string Filled(std::string_view text, char kind, std::string_view value) {
  std::string out;
  out.reserve(text.size() + value.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == kind) {
      out += value;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string WithNumber(std::string_view text, int64_t n) { return Filled(text, 'd', std::to_string(n)); }

std::string WithText(std::string_view text, std::string_view value) { return Filled(text, 's', value); }

std::string WithTexts(std::string_view text, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> v(values);
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t index = v.size();
    size_t end = i;
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      index = next++;
      end = i + 1;
    } else if (text[i] == '%' && i + 3 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
               text[i + 2] == '$' && text[i + 3] == 's') {
      index = static_cast<size_t>(text[i + 1] - '1');  // a translation may put them in its own order
      end = i + 3;
    }
    if (index < v.size()) {
      out += v[index];
      i = end;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace core
