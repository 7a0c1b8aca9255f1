// SPDX-License-Identifier: GPL-3.0-or-later
// The language the game speaks, and the lookup every player-visible text
// goes through. Sources keep their English text, marked for extraction:
//
//   DrawText(_("Options"));                         // looked up at run time
//   constexpr const char* kTitle = N_("GAME OVER"); // marked only; _(kTitle) later
//   core::WithNumber(NP_("%d score", "%d scores", n), n);
//
// The choice, best first: --lang CODE, the player's own choice kept in
// "Inf\Language.inf" (one word, at most 32 bytes; Options.inf keeps its fixed
// layout), then the desktop's LANGUAGE (a colon list), LC_ALL, LC_MESSAGES
// and LANG. A code such as "ru_RU.UTF-8" is tried as "ru_RU", then "ru";
// "C", "POSIX" and "en" are English. The first language whose catalogue
// "locale\CODE\LC_MESSAGES\brimov-zorvex.mo" reads wins; English is the
// fallback for the rest and for every text a catalogue lacks. "xx" is the
// pseudo-language, made from the English texts: vowels doubled (e and i as
// the code page's look-alikes with dots, so they stand out), every text in
// brackets; untranslated or overflowing texts then show at once.
//
// Translate returns a pointer that stays valid for the whole run (loaded
// catalogues are kept until ResetLanguage). One thread, like the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReadResult.h"

#include "core/CodePage.h"

namespace core {

inline constexpr std::string_view kPseudoLanguage = "xx";
inline constexpr std::string_view kLanguageSettingFile = "Inf\\Language.inf";

// ---- Choosing ---------------------------------------------------------------
// How the environment is read (std::getenv in the game, a table in tests).
using EnvLookup = std::function<const char*(const char*)>;
// The languages asked for, best first, as given (not yet split into variants).
[[nodiscard]] std::vector<std::string> WantedLanguages(std::string_view commandLine, std::string_view saved,
                                                       const EnvLookup& env);
// "ru_RU.UTF-8@euro" -> {"ru_RU", "ru"}; "C" and "POSIX" -> {"en"}; a code
// that could leave the locale folder (anything but letters, digits and '_')
// -> nothing.
[[nodiscard]] std::vector<std::string> LanguageVariants(std::string_view wanted);
// The catalogue's game path for a code.
[[nodiscard]] std::string CataloguePath(std::string_view code);

// ---- Using ------------------------------------------------------------------
// Makes code the current language: "en" always works, "xx" is the
// pseudo-language, anything else needs its catalogue. On failure the current
// language stays and failure says why (a damaged catalogue names its byte).
bool UseLanguage(std::string_view code, std::string* failure = nullptr);
// Tries every variant of every wanted language in order; English when none
// has a catalogue. Returns the code now in use; failures of catalogues that
// exist but cannot be read are added to failures.
std::string UseFirstAvailable(const std::vector<std::string>& wanted, std::vector<std::string>* failures = nullptr);
// The code in use ("en" at start).
[[nodiscard]] const std::string& CurrentLanguage();
// The languages a player can choose: "en" and every code with a catalogue
// under "locale", in this order, at most 32.
[[nodiscard]] std::vector<std::string> InstalledLanguages();
// A language's own name, in its own words, as its catalogue gives it (the
// translation of "English"); the code itself when it has none.
[[nodiscard]] std::string LanguageName(std::string_view code);

[[nodiscard]] const char* Translate(const char* msgid);
[[nodiscard]] const char* TranslatePlural(const char* singular, const char* plural, uint64_t n);
// text with every "%d" replaced by n (the only placeholder our texts use;
// a catalogue's other '%' signs stay as they are).
[[nodiscard]] std::string WithNumber(std::string_view text, int64_t n);
// text with every "%s" replaced by value.
[[nodiscard]] std::string WithText(std::string_view text, std::string_view value);
// text with its "%s" replaced by values in turn; "%2$s" is the second value
// wherever it stands, so a language can order them its own way.
[[nodiscard]] std::string WithTexts(std::string_view text, std::initializer_list<std::string_view> values);

// ---- The player's choice ----------------------------------------------------
// The stored code, or why there is none: no choice stored (the file is
// missing, or over its few bytes), or not a code of a language this game
// could speak. Either way the desktop's language is taken.
[[nodiscard]] ReadResult<std::string> LoadLanguageSetting();
// Stores code; false when the file cannot be written.
bool SaveLanguageSetting(std::string_view code);

// English, no catalogue loaded.
void ResetLanguage();

// The lookup's language and catalogue (kept by the caller for the whole run;
// nullptr for English and the pseudo-language). UseLanguage calls it.
class Catalogue;
void SetTranslation(std::string_view code, const Catalogue* catalogue);
// English, and the pseudo-language's texts forgotten (ResetLanguage calls it).
void ResetTranslation();

}  // namespace core

// The extraction markers (xgettext -k_ -kN_ -kNP_:1,2).
#define _(text) ::core::Translate(text)
#define N_(text) text
#define NP_(singular, plural, n) ::core::TranslatePlural(singular, plural, n)
