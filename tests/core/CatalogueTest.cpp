// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/Language.h"
#include "tests/support/TempDir.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Three forms. Form 0 is for numbers ending in 1 except those ending in 11. Form 1 is for numbers
// ending in 2 to 4 outside 12 to 14. Form 2 covers the rest. For example, 21 gives 21%10==1 and
// 21%100==21, so form 0, while 12 ends in 2 but has 12%100 between 10 and 19, so form 2.
constexpr const char* kRussianRule =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

// The header entry that Read parses: the charset must be CP1251, since a UTF-8 header is refused
// with "code page 1251", and the Plural-Forms line supplies the rule for FindPlural.
std::string RussianHeader() {
  return std::string("Content-Type: text/plain; charset=CP1251\nPlural-Forms: ") + kRussianRule + "\n";
}

// Writes v least significant byte first into the four bytes at `at`. The string must already reach
// that far, because indexing never grows it; 0x950412de lands as de 12 04 95.
void Put(std::string& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
}

// A .mo file laid out as msgfmt lays it out (little-endian, no hash table).
std::string MoFile(const Entries& entries) {
  // Layout: a 28-byte header, then the table of originals at 28 and the table of translations at
  // 28+8n, each holding n (length, offset) pairs of 8 bytes, then the texts. For n=2 the tables
  // start at 28 and 44, and the texts start at 60.
  const size_t n = entries.size(), originals = 28, translations = originals + 8 * n;
  // Zero-filling the header and both tables up front leaves the revision word at 4 and the words
  // at 20 and 24 at zero, and it lets texts be appended after the tables.
  std::string out(translations + 8 * n, '\0');
  Put(out, 0, 0x950412de);
  Put(out, 8, static_cast<uint32_t>(n));
  Put(out, 12, static_cast<uint32_t>(originals));
  Put(out, 16, static_cast<uint32_t>(translations));
  for (size_t i = 0; i < n; ++i) {
    // Each entry's original and then its translation are appended in turn. The offset is
    // out.size() before the append, and the trailing NUL is added but not counted in the length.
    for (const auto& [table, text] :
         {std::pair{originals, entries[i].first}, std::pair{translations, entries[i].second}}) {
      Put(out, table + 8 * i, static_cast<uint32_t>(text.size()));
      Put(out, table + 8 * i + 4, static_cast<uint32_t>(out.size()));
      out += text;
      out += '\0';
    }
  }
  return out;
}

// Hands the string's bytes to Catalogue::Read as a span of uint8_t over the same storage.
core::ReadResult<core::Catalogue> Read(const std::string& bytes) {
  return core::Catalogue::Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Joins the forms with NUL separators, the way a plural translation is stored in one text. The
// last NUL is dropped because MoFile adds each text's terminator itself.
std::string Plural(std::initializer_list<const char*> forms) {
  std::string s;
  for (const char* f : forms) s += std::string(f) + '\0';
  s.pop_back();
  return s;
}

TEST(PluralRule, RussianFormsForTheNumbersThatMatter) {
  const auto rule = core::PluralRule::Parse(kRussianRule);
  ASSERT_TRUE(rule) << rule.error().Describe();
  EXPECT_EQ(rule->Forms(), 3u);
  // 111 ends in 1 but also in 11, so it is not form 0; it ends in 1 rather than 2 to 4, so it
  // falls to form 2. 1000000 ends in 0, which also gives form 2.
  const std::pair<uint64_t, uint32_t> cases[] = {{0, 2},  {1, 0},  {2, 1},  {4, 1},  {5, 2},   {11, 2},  {12, 2},
                                                 {14, 2}, {21, 0}, {22, 1}, {25, 2}, {101, 0}, {111, 2}, {1000000, 2}};
  for (const auto& [n, form] : cases) EXPECT_EQ(rule->FormFor(n), form) << "n = " << n;
}

// Each expression is wrapped in "nplurals=3; plural=...;". A result outside 0..2 selects form 0,
// as the cases with "n" at 9 and with "n - 2" at 1 show; the latter wraps to the largest 64-bit
// value.
TEST(PluralRule, OperatorsPrecedenceAndEdges) {
  struct Case {
    const char* expression;
    uint64_t n;
    uint32_t form;
  } cases[] = {
      {"n != 1", 1, 0},
      {"n != 1", 7, 1},
      {"0", 5, 0},
      {"1 + 2 * 3 == 7", 0, 1},    // * before +
      {"(1 + 2) * 3 == 7", 0, 0},  // brackets
      {"10 - 3 - 2 == 5", 0, 1},   // left to right
      {"!n", 0, 1},                // not
      {"!(n > 2)", 3, 0},
      {"n <= 2 && n >= 2", 2, 1},
      {"n < 2 || n > 3", 3, 0},
      {"n ? 1 : 2", 0, 2},  // nested conditions, right to left
      {"n == 1 ? 0 : n == 2 ? 1 : 2", 2, 1},
      {"n / 0", 9, 0},  // division by zero gives 0
      {"n % 0", 9, 0},
      {"n", 9, 0},      // a form out of range is the first
      {"n - 2", 1, 0},  // unsigned wrap: out of range
  };
  // For "1 + 2 * 3 == 7", 2*3 is taken first, giving 7 and so 1. With the brackets the sum is 9,
  // giving 0.
  for (const Case& c : cases) {
    const auto rule = core::PluralRule::Parse(std::string("nplurals=3; plural=") + c.expression + ";");
    ASSERT_TRUE(rule) << c.expression << ": " << rule.error().Describe();
    EXPECT_EQ(rule->FormFor(c.n), c.form) << c.expression << " for n = " << c.n;
  }
}

TEST(PluralRule, RefusesWhatItCannotEvaluate) {
  // Forty nested brackets around a valid operand, so only the depth can make Parse refuse it.
  const std::string deep = "nplurals=2; plural=" + std::string(40, '(') + "n" + std::string(40, ')') + ";";
  // Builds n?n?...n?0:1:1...:1, forty correctly paired nested conditionals. It is refused for its
  // nesting, not its syntax.
  const std::string manyIfs = [] {
    std::string s = "nplurals=2; plural=";
    for (int i = 0; i < 40; ++i) s += "n?";
    s += "0";
    for (int i = 0; i < 40; ++i) s += ":1";
    return s + ";";
  }();
  const std::string cases[] = {
      "",
      "plural=n != 1;",         // no nplurals
      "nplurals=2;",            // no plural
      "nplurals=0; plural=0;",  // no form at all
      "nplurals=7; plural=0;",  // more than six
      "nplurals=x; plural=0;",
      "nplurals=2; plural=n !;",
      "nplurals=2; plural=(n;",
      "nplurals=2; plural=n ? 1;",
      "nplurals=2; plural=m;",
      "nplurals=2; plural=99999999999999999999999;",  // beyond 64 bits
      deep,
      manyIfs,
      "nplurals=2; plural=" + std::string(300, ' ') + "n;",  // too long
  };
  for (const std::string& c : cases) EXPECT_FALSE(core::PluralRule::Parse(c)) << c;
}

// An empty translation counts as missing and Find returns nullptr. The header, stored under the
// empty key, is never returned as a translation.
TEST(Catalogue, FindsTranslationsAndPluralForms) {
  const auto c =
      Read(MoFile({{"", RussianHeader()},
                   {"%d score", Plural({"%d \xEE\xF7\xEA\xEE", "%d \xEE\xF7\xEA\xE0", "%d \xEE\xF7\xEA\xEE\xE2"})},
                   {"Options", "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8"},
                   {"Untranslated", ""}}));
  ASSERT_TRUE(c) << c.error().Describe();
  EXPECT_STREQ(c->Find("Options"), "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8");
  EXPECT_EQ(c->Find("Untranslated"), nullptr);
  EXPECT_EQ(c->Find("Missing"), nullptr);
  EXPECT_EQ(c->Find(""), nullptr) << "the header is no text";
  // FindPlural chooses the form by the header's rule: 1 and 21 give form 0, 2 gives form 1, and 5
  // gives form 2.
  EXPECT_STREQ(c->FindPlural("%d score", 1), "%d \xEE\xF7\xEA\xEE");
  EXPECT_STREQ(c->FindPlural("%d score", 21), "%d \xEE\xF7\xEA\xEE");
  EXPECT_STREQ(c->FindPlural("%d score", 2), "%d \xEE\xF7\xEA\xE0");
  EXPECT_STREQ(c->FindPlural("%d score", 5), "%d \xEE\xF7\xEA\xEE\xE2");
}

// Reversing every 4-byte word of the 28-byte header and of both one-entry tables (16 bytes) gives
// the big-endian file. The text bytes are not swapped, so the reader must take the byte order from
// the first word.
TEST(Catalogue, ReadsBigEndianFiles) {
  std::string bytes = MoFile({{"Yes", "\xC4\xE0"}});
  for (size_t at = 0; at < 28 + 16; at += 4)
    std::swap(bytes[at], bytes[at + 3]), std::swap(bytes[at + 1], bytes[at + 2]);
  const auto c = Read(bytes);
  ASSERT_TRUE(c) << c.error().Describe();
  EXPECT_STREQ(c->Find("Yes"), "\xC4\xE0");
}

TEST(Catalogue, DamagedFilesAreClearErrors) {
  const std::string good = MoFile({{"A", "B"}});
  // Copies the good file and overwrites one 32-bit word, so each case differs from a readable file
  // in exactly one field.
  const auto damaged = [&](size_t at, uint32_t v) {
    std::string b = good;
    Put(b, at, v);
    return b;
  };
  struct Case {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"", "too short"},
      {good.substr(0, 20), "too short"},
      {damaged(0, 0x12345678), "not a compiled catalogue"},
      {damaged(4, 0x00020000), "revision"},
      {damaged(8, 0xFFFFFFFF), "entries"},
      {damaged(12, 0xFFFFFFF0), "past the end"},
      {damaged(16, static_cast<uint32_t>(good.size())), "past the end"},
      {damaged(28, 0xFFFFFFFF), "past the end"},  // the first text's length
      {damaged(32, 0xFFFFFFF0), "past the end"},  // its offset
      {MoFile({{"", "Content-Type: text/plain; charset=UTF-8\n"}}), "code page 1251"},
      {MoFile({{"", "Plural-Forms: nplurals=2; plural=(n;\n"}}), "plural rule"},
      {std::string(core::kMaxCatalogueBytes + 1, '\0'), "larger than"},
  };
  // Each case must fail, and its description must contain the expected reason, so the errors stay
  // specific to the field that failed.
  for (const Case& c : cases) {
    const auto r = Read(c.bytes);
    ASSERT_FALSE(r) << c.reason;
    EXPECT_NE(r.error().Describe().find(c.reason), std::string::npos) << r.error().Describe();
  }
}

// n entries whose translations all point at one text of `shared` bytes, as a
// hostile file may lay them out: each entry would copy the whole text.
std::string SharedTextMoFile(size_t n, size_t shared) {
  // The n ids are written after the two tables, followed by a single text of `shared` bytes. Every
  // translation entry then points at that same offset and length, so the file grows by `shared`
  // once while n copies would total n times `shared`.
  const size_t originals = 28, translations = originals + 8 * n, ids = translations + 8 * n;
  std::string out(ids, '\0');
  Put(out, 0, 0x950412de);
  Put(out, 8, static_cast<uint32_t>(n));
  Put(out, 12, static_cast<uint32_t>(originals));
  Put(out, 16, static_cast<uint32_t>(translations));
  for (size_t i = 0; i < n; ++i) {
    const std::string id = "id" + std::to_string(i);
    Put(out, originals + 8 * i, static_cast<uint32_t>(id.size()));
    Put(out, originals + 8 * i + 4, static_cast<uint32_t>(out.size()));
    out += id + '\0';
  }
  const size_t text = out.size();
  out += std::string(shared, 'a') + '\0';
  for (size_t i = 0; i < n; ++i) {
    Put(out, translations + 8 * i, static_cast<uint32_t>(shared));
    Put(out, translations + 8 * i + 4, static_cast<uint32_t>(text));
  }
  return out;
}

// A case is read only if its copies stay within KeptBytesLimit of the file's size. Three 1 MB
// copies fit within four times a file just over 1 MB; five do not.
TEST(Catalogue, WhatItKeepsIsBoundedByTheFilesSize) {
  struct Case {
    size_t entries, shared;
    bool read;
  } cases[] = {
      {400, 1 << 20, false},   // 400 MB of copies
      {20000, 100000, false},  // 2 GB of copies
      {20000, 8, true},        // shared but small: kept within the limit
      {3, 1 << 20, true},      // three copies of 1 MB: within four times the file
      {5, 1 << 20, false},     // five are not
  };
  for (const Case& c : cases) {
    const std::string file = SharedTextMoFile(c.entries, c.shared);
    const auto r = Read(file);
    ASSERT_EQ(static_cast<bool>(r), c.read) << c.entries << " x " << c.shared;
    if (r) {
      EXPECT_EQ(r->Size(), c.entries);
      EXPECT_LE(r->KeptBytes(), core::KeptBytesLimit(file.size()));
      // The last entry's translation equals the whole shared text, so every entry keeps a full
      // copy rather than a shortened one.
      EXPECT_EQ(std::string(r->Find("id" + std::to_string(c.entries - 1))), std::string(c.shared, 'a'));
    } else {
      EXPECT_NE(r.error().Describe().find("texts kept past"), std::string::npos) << r.error().Describe();
    }
  }
  // A catalogue of distinct texts, as msgfmt writes one, keeps less than its own size and a little per entry.
  Entries many;
  for (int i = 0; i < 5000; ++i) many.emplace_back("text " + std::to_string(i), "translation " + std::to_string(i));
  const std::string file = MoFile(many);
  const auto r = Read(file);
  ASSERT_TRUE(r);
  EXPECT_LE(r->KeptBytes(), file.size() + many.size() * core::kCatalogueEntryOverhead);
  // The fixed cap holds whatever the file's size.
  EXPECT_EQ(core::KeptBytesLimit(core::kMaxCatalogueBytes), core::kMaxCatalogueKeptBytes);
  // Below the fixed cap the limit grows linearly: 1000 file bytes allow 1000 times
  // kCatalogueKeptPerFileByte.
  EXPECT_EQ(core::KeptBytesLimit(1000), 1000 * core::kCatalogueKeptPerFileByte);
}

// ---- Choosing and using a language ------------------------------------------

core::EnvLookup Env(std::vector<std::pair<const char*, const char*>> vars) {
  // The lambda captures vars by value so it outlives the caller's list. An unknown name gives
  // nullptr, as an unset variable would.
  return [vars](const char* name) -> const char* {
    for (const auto& [k, v] : vars)
      if (std::strcmp(k, name) == 0) return v;
    return nullptr;
  };
}

// The command line beats the saved choice, which beats the environment. Among the variables,
// LC_ALL beats LC_MESSAGES, which beats LANG, and an empty value counts as unset. LANGUAGE is
// split on ':' with empty parts dropped, and the chosen locale variable follows it, so "ru:de::en"
// with LC_ALL=C gives ru, de, en, C.
TEST(Language, WantedInOrderOfPrecedence) {
  using V = std::vector<std::string>;
  struct Case {
    const char* commandLine;
    const char* saved;
    std::vector<std::pair<const char*, const char*>> env;
    V wanted;
  } cases[] = {
      {"", "", {}, {}},
      {"", "", {{"LANG", "ru_RU.UTF-8"}}, {"ru_RU.UTF-8"}},
      {"", "", {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr"}}, {"fr"}},
      {"", "", {{"LANG", "de"}, {"LC_MESSAGES", "fr"}, {"LC_ALL", "C"}}, {"C"}},
      {"", "", {{"LANG", ""}, {"LC_MESSAGES", "fr"}}, {"fr"}},  // empty counts as unset
      {"", "", {{"LANGUAGE", "ru:de::en"}, {"LC_ALL", "C"}}, {"ru", "de", "en", "C"}},
      {"", "xx", {{"LANGUAGE", "ru"}}, {"xx"}},
      {"en", "ru", {{"LANGUAGE", "ru"}}, {"en"}},
  };
  for (const Case& c : cases) EXPECT_EQ(core::WantedLanguages(c.commandLine, c.saved, Env(c.env)), c.wanted);
}

// The encoding and the @ suffix are dropped, then the country, giving the most specific name
// first. C and POSIX map to en. Names with path characters or "..", and the 17-letter name, give
// no variants at all.
TEST(Language, VariantsOfALocaleName) {
  using V = std::vector<std::string>;
  const std::pair<const char*, V> cases[] = {
      {"ru_RU.UTF-8", {"ru_RU", "ru"}},
      {"ru", {"ru"}},
      {"sr_RS@latin", {"sr_RS", "sr"}},
      {"C", {"en"}},
      {"POSIX", {"en"}},
      {"C.UTF-8", {"en"}},
      {"", {}},
      {"../x", {}},
      {"ru/..", {}},
      {"a\\b", {}},
      {"abcdefghijklmnopq", {}},
  };
  for (const auto& [wanted, variants] : cases) EXPECT_EQ(core::LanguageVariants(wanted), variants) << wanted;
}

// The chosen language is process-wide, so it is reset before and after each test. SetUp writes a
// valid ru catalogue and an unreadable de file under locale/<code>/LC_MESSAGES.
class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetLanguage();
    dir_.Write(
        "locale/ru/LC_MESSAGES/brimov-zorvex.mo",
        MoFile({{"", RussianHeader()},
                {"Options", "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8"},
                {"%d score", Plural({"%d \xEE\xF7\xEA\xEE", "%d \xEE\xF7\xEA\xE0", "%d \xEE\xF7\xEA\xEE\xE2"})}}));
    dir_.Write("locale/de/LC_MESSAGES/brimov-zorvex.mo", "damaged");
  }
  void TearDown() override { core::ResetLanguage(); }
  testsupport::TempDir dir_;
};

// fr has no file and is skipped silently; ru_RU.UTF-8 then reaches ru through its variants. The
// damaged de is reported once and passed over. C maps to en, xx is accepted with no file, and an
// empty list or a missing one alone ends in en with no failure.
TEST_F(LanguageFiles, FirstLanguageWithACatalogueWins) {
  struct Case {
    std::vector<std::string> wanted;
    const char* chosen;
    size_t failures;
  } cases[] = {
      {{}, "en", 0},           {{"fr", "ru_RU.UTF-8"}, "ru", 0},  // no French: the next one
      {{"de", "ru"}, "ru", 1},                                    // a damaged one is told and passed over
      {{"en", "ru"}, "en", 0},                                    // English asked for first
      {{"C"}, "en", 0},        {{"xx"}, "xx", 0},
      {{"fr"}, "en", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> failures;
    EXPECT_EQ(core::UseFirstAvailable(c.wanted, &failures), c.chosen);
    EXPECT_EQ(core::CurrentLanguage(), c.chosen);
    EXPECT_EQ(failures.size(), c.failures);
  }
  std::string failure;
  // The failure names the catalogue file, followed by ": " and the reason.
  EXPECT_FALSE(core::UseLanguage("de", &failure));
  EXPECT_NE(failure.find("brimov-zorvex.mo: "), std::string::npos) << failure;
  // A path-like code is refused before any file is looked up.
  EXPECT_FALSE(core::UseLanguage("../de", &failure));
}

// Both sizes keep more than the limit allows, so zz is refused, English texts are used, and the
// single failure names the file and the reason. The reset clears the choice before the rewritten
// file is tried.
TEST_F(LanguageFiles, ACatalogueOfOneSharedTextFallsBackToEnglishNamingItsFile) {
  for (const size_t entries : {size_t{400}, size_t{20000}}) {
    core::ResetLanguage();
    dir_.Write("locale/zz/LC_MESSAGES/brimov-zorvex.mo", SharedTextMoFile(entries, 100000));
    std::vector<std::string> failures;
    EXPECT_EQ(core::UseFirstAvailable({"zz"}, &failures), "en");
    EXPECT_STREQ(_("Options"), "Options");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(core::CataloguePath("zz")), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("texts kept past"), std::string::npos) << failures[0];
  }
}

TEST_F(LanguageFiles, TextsFallBackToEnglishAndStayValidAcrossSwitches) {
  ASSERT_TRUE(core::UseLanguage("ru"));
  // This pointer is checked again after two switches, so a catalogue's texts must stay in memory
  // once read.
  const char* options = _("Options");
  EXPECT_STREQ(options, "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8");
  EXPECT_STREQ(_("Cancel"), "Cancel");
  // The form for 22 is chosen by the Russian rule (form 1). A text missing from the catalogue uses
  // the English plural, so 5 gives "tiles".
  EXPECT_EQ(core::WithNumber(NP_("%d score", "%d scores", 22), 22), "22 \xEE\xF7\xEA\xE0");
  EXPECT_EQ(core::WithNumber(NP_("%d tile", "%d tiles", 5), 5), "5 tiles");
  ASSERT_TRUE(core::UseLanguage("en"));
  EXPECT_STREQ(_("Options"), "Options");
  EXPECT_EQ(core::WithNumber(NP_("%d score", "%d scores", 1), 1), "1 score");
  ASSERT_TRUE(core::UseLanguage("xx"));
  // xx gives pseudo text rather than English.
  EXPECT_STREQ(_("Options"), "[OOpt\xBF\xBFoons]");
  ASSERT_TRUE(core::UseLanguage("ru"));  // read once, kept: the earlier pointer still reads right
  EXPECT_STREQ(options, "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8");
  // en comes first, then the codes whose catalogue file exists, including the damaged de.
  EXPECT_EQ(core::InstalledLanguages(), (std::vector<std::string>{"en", "de", "ru"}));
}

// Only %d is replaced, each time it appears. A lone % and other specifiers are left as they are.
TEST(Language, NumbersFillOnlyTheirPlaceholder) {
  const std::pair<const char*, const char*> cases[] = {
      {"%d scores", "21 scores"}, {"no number", "no number"}, {"%d and %d", "21 and 21"},
      {"100%", "100%"},           {"%s %x %", "%s %x %"},
  };
  for (const auto& [text, filled] : cases) EXPECT_EQ(core::WithNumber(text, 21), filled);
}

// Plain %s places take the values in turn, and %N$s takes value N. A place with no value left
// stays as written, and other forms are untouched.
TEST(Language, TextsFillTheirPlacesInTurnOrByNumber) {
  struct Case {
    const char* text;
    const char* filled;
  };
  const Case cases[] = {
      {"%s cannot be used: %s.", "A cannot be used: B."},
      {"%2$s, then %1$s", "B, then A"},  // a language's own order
      {"%s %s %s", "A B %s"},            // more places than values stay
      {"%d%% %x %1$d", "%d%% %x %1$d"},  // not theirs
      {"%s", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::WithTexts(c.text, {"A", "B"}), c.filled) << c.text;
  // A value is put in as it is, never read as a place of its own.
  EXPECT_EQ(core::WithTexts("%s and %s", {"%s", "x"}), "%s and x");
}

// ASCII passes unchanged. Each code-page byte above it becomes two or three UTF-8 bytes, by the
// cases shown.
TEST(Language, CodePageTextInUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"Options", "Options"},
      {"\xC0\xFF", "\xD0\x90\xD1\x8F"},          // the first and last Cyrillic letters
      {"\xA8\xB8", "\xD0\x81\xD1\x91"},          // yo
      {"\xAB%s\xBB", "\xC2\xAB%s\xC2\xBB"},      // guillemets
      {"\x85\x88", "\xE2\x80\xA6\xE2\x82\xAC"},  // three bytes each
      {"\x98", "\xEF\xBF\xBD"},                  // the one byte without a character
  };
  for (const auto& [cp1251, utf8] : cases) EXPECT_EQ(core::ToUtf8(cp1251), utf8);
}

// The text is wrapped in brackets. Vowels are doubled, in some cases as code-page letters, while
// consonants, punctuation and %d stay. An empty text gives "[]".
TEST(Language, PseudoTextShowsItsOrigin) {
  EXPECT_EQ(core::PseudoText("Yes"), "[Y\xB8\xB8s]");
  EXPECT_EQ(core::PseudoText("GAME OVER, %d"), "[GAAM\xA8\xA8 OOV\xA8\xA8R, %d]");
  EXPECT_EQ(core::PseudoText(""), "[]");
}

// The language code goes to Inf/Language.inf, and Options.inf keeps its eight zero bytes.
TEST(Language, ThePlayersChoiceIsKeptApartFromTheOptions) {
  testsupport::TempDir dir;
  dir.Write("Inf/Options.inf", std::string(8, '\0'));
  // The code read, or nothing: what the start takes from the file.
  const auto stored = []() -> std::optional<std::string> {
    const core::ReadResult<std::string> read = core::LoadLanguageSetting();
    if (!read) {
      EXPECT_NE(read.error().Describe().find("Language.inf"), std::string::npos) << "the file is named";
    }
    return read ? std::optional<std::string>(*read) : std::nullopt;
  };
  EXPECT_EQ(stored(), std::nullopt);
  ASSERT_TRUE(core::SaveLanguageSetting("ru"));
  EXPECT_EQ(stored(), "ru");
  EXPECT_EQ(dir.Read("Inf/Options.inf"), std::string(8, '\0'));
  // Surrounding whitespace is trimmed. Path-like, empty and overlong codes are refused.
  const std::pair<std::string, std::optional<std::string>> cases[] = {{" xx \n", "xx"},
                                                                      {"en", "en"},
                                                                      {"ru/../x", std::nullopt},
                                                                      {"", std::nullopt},
                                                                      {std::string(40, 'r'), std::nullopt}};
  for (const auto& [text, code] : cases) {
    dir.Write("Inf/Language.inf", text);
    EXPECT_EQ(stored(), code) << text;
  }
}

}  // namespace
