// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Language.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "basics/Ascii.h"
#include "core/Catalogue.h"
#include "platform/Files.h"

namespace core {
namespace {

// Limits on outside input: the settings file is read only up to 32 bytes, a code may have at most
// 16 characters, and the chooser lists at most 32 languages, English included.
constexpr size_t kMaxSettingBytes = 32;
constexpr size_t kMaxCodeChars = 16;
constexpr size_t kMaxInstalled = 32;

// A deque, because adding at its back leaves references to earlier elements valid, so a Catalogue
// pointer already handed to SetTranslation survives later loads.
struct LanguageState {
  // Every catalogue read this run, kept so earlier texts stay valid after a switch.
  std::deque<std::pair<std::string, Catalogue>> loaded;
};
LanguageState& State() {
  static LanguageState state;
  return state;
}

bool IsCodeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::vector<std::string> WantedLanguages(std::string_view commandLine, std::string_view saved, const EnvLookup& env) {
  // A command-line or saved choice stands alone: the environment is not consulted at all.
  if (!commandLine.empty()) return {std::string(commandLine)};
  if (!saved.empty()) return {std::string(saved)};
  std::vector<std::string> wanted;
  if (const char* list = env("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      // LANGUAGE is split at colons and empty items are skipped, so "fr::de:" yields "fr" and
      // "de".
      const size_t colon = rest.find(':');
      const std::string_view item = rest.substr(0, colon);
      if (!item.empty()) wanted.emplace_back(item);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // The first of these that is set decides, as for every other program.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env(name);
    if (value && value[0] != '\0') {
      wanted.emplace_back(value);
      break;
    }
  }
  return wanted;
}

std::vector<std::string> LanguageVariants(std::string_view wanted) {
  // The encoding and modifier are dropped first, so "de@euro" is checked as "de".
  wanted = wanted.substr(0, wanted.find_first_of(".@"));
  if (wanted == "C" || wanted == "POSIX") return {"en"};
  if (wanted.empty() || wanted.size() > kMaxCodeChars || !std::all_of(wanted.begin(), wanted.end(), IsCodeChar))
    return {};
  std::vector<std::string> variants{std::string(wanted)};
  // The part before the first '_' is added as a fallback; a leading '_' adds nothing, since under
  // must be past 0.
  if (const size_t under = wanted.find('_'); under != std::string_view::npos && under > 0)
    variants.emplace_back(wanted.substr(0, under));
  return variants;
}

std::string CataloguePath(std::string_view code) {
  return "locale\\" + std::string(code) + "\\LC_MESSAGES\\brimov-zorvex.mo";
}

namespace {

// The catalogue of code, read on first use and kept; nullptr with failure set when it cannot be.
const Catalogue* LoadedCatalogue(std::string_view code, std::string* failure) {
  LanguageState& s = State();
  for (const auto& [known, catalogue] : s.loaded)
    if (known == code) return &catalogue;
  // Only a code that LanguageVariants returns alone and unchanged is read, which keeps '.', '@',
  // slashes and other characters out of the path built next.
  if (LanguageVariants(code) != std::vector<std::string>{std::string(code)}) {
    if (failure) *failure = "'" + std::string(code) + "' is not a language code";
    return nullptr;
  }
  const std::string path = CataloguePath(code);
  const auto bytes = platform::ReadWholeFile(path, kMaxCatalogueBytes);
  if (!bytes) {
    if (failure) *failure = path + ": missing, unreadable or too large";
    return nullptr;
  }
  ReadResult<Catalogue> read = Catalogue::Read(*bytes);
  if (!read) {
    if (failure) *failure = read.error().InFileNamed(path).Describe();
    return nullptr;
  }
  s.loaded.emplace_back(std::string(code), std::move(*read));
  return &s.loaded.back().second;
}

}  // namespace

bool UseLanguage(std::string_view code, std::string* failure) {
  // English and the pseudo-language are built from the source texts and need no file.
  if (code == "en" || code == kPseudoLanguage) {
    SetTranslation(code, nullptr);
    return true;
  }
  const Catalogue* catalogue = LoadedCatalogue(code, failure);
  if (!catalogue) return false;
  SetTranslation(code, catalogue);
  return true;
}

std::string LanguageName(std::string_view code) {
  // TRANSLATORS: not "English" in your language: the name of your own language, as the options show it.
  constexpr const char* kOwnName = N_("English");
  // A code without a readable catalogue, or whose catalogue lacks this text, is named by the code
  // itself; asking for a name reads and keeps that language's catalogue.
  if (code == "en") return kOwnName;
  if (code == kPseudoLanguage) return PseudoText(kOwnName);
  const Catalogue* catalogue = LoadedCatalogue(code, nullptr);
  const char* name = catalogue ? catalogue->Find(kOwnName) : nullptr;
  return name ? name : std::string(code);
}

std::string UseFirstAvailable(const std::vector<std::string>& wanted, std::vector<std::string>* failures) {
  for (const std::string& w : wanted) {
    for (const std::string& code : LanguageVariants(w)) {
      // A variant with no file is skipped without a failure; only catalogues that exist and still
      // fail are reported, and the search goes on.
      if (code != "en" && code != kPseudoLanguage && !platform::FileExists(CataloguePath(code))) continue;
      std::string failure;
      if (UseLanguage(code, &failure)) return code;
      if (failures) failures->push_back(failure);
    }
  }
  UseLanguage("en");
  return "en";
}

std::vector<std::string> InstalledLanguages() {
  std::vector<std::string> codes;
  std::error_code ec;
  // The error_code form ends the loop quietly on a missing or unreadable folder, leaving just
  // "en".
  for (std::filesystem::directory_iterator it(platform::ResolvePath("locale"), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string code = it->path().filename().string();
    // "en" is skipped here because it is put first below; folder names that are not plain codes
    // are ignored.
    if (code == "en" || LanguageVariants(code) != std::vector<std::string>{code}) continue;
    if (platform::FileExists(CataloguePath(code))) codes.push_back(code);
    // Stops at 31 codes so that, with "en", the list has at most 32.
    if (codes.size() + 1 >= kMaxInstalled) break;
  }
  // Sorted before "en" is inserted, so English stays first and the rest are in order.
  std::sort(codes.begin(), codes.end());
  codes.insert(codes.begin(), "en");
  return codes;
}

ReadResult<std::string> LoadLanguageSetting() {
  const auto bytes = platform::ReadWholeFile(kLanguageSettingFile, kMaxSettingBytes);
  if (!bytes) return ReadError::InFile(std::string(kLanguageSettingFile), "no choice stored");
  const std::string_view text =
      basics::TrimBlanks(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // Accepted: "en", "xx", or a code LanguageVariants returns alone; anything else is an error, and
  // the caller falls back to the desktop's language.
  if (text == "en" || text == kPseudoLanguage || LanguageVariants(text) == std::vector<std::string>{std::string(text)})
    return std::string(text);
  return ReadError::InFile(std::string(kLanguageSettingFile), "not a language code");
}

bool SaveLanguageSetting(std::string_view code) {
  const std::string line = std::string(code) + "\r\n";
  return platform::ReplaceFile(kLanguageSettingFile, line.data(), line.size());
}

void ResetLanguage() {
  // The lookup is reset to English before the catalogues are destroyed, so it does not keep
  // pointing into one that is gone.
  ResetTranslation();
  State().loaded.clear();
}

}  // namespace core
