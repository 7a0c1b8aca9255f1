// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfiles/MyServis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace controlfiles {
namespace {

// One case: the separator, the input and the tokens expected back.
struct SplitCase {
  std::string separator;
  std::string text;
  StringArr tokens;
};

class SplitQuotedTest : public ::testing::TestWithParam<SplitCase> {};

// Every case uses '"' as the quote character.
TEST_P(SplitQuotedTest, GivesTheTokens) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitQuoted(c.separator, c.text, '"'), c.tokens) << "text: [" << c.text << "]";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitQuotedTest,
    ::testing::Values(
        SplitCase{" ", "a  b \"c d\" e", {"a", "b", "c d", "e"}},
        SplitCase{" ", "\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}},
        SplitCase{" ", "\"", {"\""}},
        SplitCase{" ", "a b \"c d", {"a", "b"}},  // unterminated: dropped from its quote on
        SplitCase{" ", "", {}},
        SplitCase{" ", "   ", {}},
        SplitCase{" ", "  a  ", {"a"}},
        SplitCase{" ", "\"\"", {""}},
        SplitCase{" ", "\"a\"b c", {"a", "b", "c"}},  // quoted token followed directly by more text
        SplitCase{" ", "a\tb", {"a\tb"}},               // tabs do not separate
        SplitCase{" ", "\"\"\"\"", {"\""}},
        SplitCase{", ", "1, 2, 3", {"1", " 2", " 3"}},  // only the comma goes with an unquoted token
        SplitCase{", ", "\"a, b\", \"c, d\"", {"a, b", "c, d"}},
        SplitCase{", ", "x, , y", {"x", " ", " y"}},
        SplitCase{", ", ", , a", {"a"}},
        SplitCase{"", "a b", {"a b"}}));
// clang-format on

TEST(SplitQuoted, UnterminatedQuoteWritesAWarning) {
  // The reset runs before and after so that no warnings file set here leaks into other tests. The
  // process id keeps concurrent runs from sharing the file.
  ResetServis();
  std::string file = ::testing::TempDir() + "warn" + std::to_string(::getpid()) + ".txt";
  std::filesystem::remove(file);
  SetWarningsFile(file);
  EXPECT_EQ(SplitQuoted(" ", "a \"b \"\"c", '"'), (StringArr{"a"}));
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The warning shows the unterminated part from its quote on, with the doubled quote read as one
  // ("b ""c" becomes "b "c"), and ends with CR LF.
  EXPECT_EQ(text.str(), "Warning! Unterminated string: \"b \"c\r\n");
  std::filesystem::remove(file);
  ResetServis();
}

// With a maximum of 2 only "a" and "b" are kept, and with 0 nothing is kept. Scanning still
// reaches the end, so the unterminated quote is found and the warnings file gets written.
TEST(SplitQuoted, KeepsAtMostMaxTokensButScansToTheEnd) {
  ResetServis();
  std::string file = ::testing::TempDir() + "warnmax" + std::to_string(::getpid()) + ".txt";
  std::filesystem::remove(file);
  SetWarningsFile(file);
  EXPECT_EQ(SplitQuoted(" ", "a b c d \"e", '"', 2), (StringArr{"a", "b"}));
  EXPECT_EQ(SplitQuoted(" ", "a b", '"', 0), StringArr{});
  EXPECT_TRUE(std::filesystem::exists(file));  // the unterminated quote was still found
  std::filesystem::remove(file);
  ResetServis();
}

// With no warnings file set, the unterminated token is simply dropped: nothing is returned and
// nothing is written.
TEST(SplitQuoted, NoWarningsFileWritesNothing) {
  ResetServis();
  EXPECT_TRUE(WarningsFile().empty());
  EXPECT_TRUE(SplitQuoted(" ", "\"open", '"').empty());
}

// Quoting depends only on whether the separator occurs. A quote without the separator stays bare;
// once quoted, inner quotes are doubled. The empty string is not quoted.
TEST(QuoteIfNeeded, QuotesOnlyWhenTheSeparatorOccurs) {
  EXPECT_EQ(QuoteIfNeeded("a b", " ", '"'), "\"a b\"");
  EXPECT_EQ(QuoteIfNeeded("a\"b", " ", '"'), "a\"b");
  EXPECT_EQ(QuoteIfNeeded("say \"x\"", " ", '"'), "\"say \"\"x\"\"\"");
  EXPECT_EQ(QuoteIfNeeded("", " ", '"'), "");
}

// Elements are quoted with QuoteIfNeeded and joined with the separator; a ", " separator quotes
// only elements that contain ", ".
TEST(JoinQuoted, JoinsAndQuotes) {
  EXPECT_EQ(JoinQuoted({}, " ", '"'), "");
  EXPECT_EQ(JoinQuoted({"a b"}, " ", '"'), "\"a b\"");
  EXPECT_EQ(JoinQuoted({"a\"b"}, " ", '"'), "a\"b");
  EXPECT_EQ(JoinQuoted({"x", "y z", "w"}, ", ", '"'), "x, y z, w");
  EXPECT_EQ(JoinQuoted({"x, y", "z"}, ", ", '"'), "\"x, y\", z");
}

// Elements with spaces come back from their quoting, and "q\"uote" passes through bare, so
// splitting the joined text returns the same four elements.
TEST(JoinQuoted, SplitRestoresTheElements) {
  StringArr elements{"plain", "with space", "q\"uote", "both \" here"};
  EXPECT_EQ(SplitQuoted(" ", JoinQuoted(elements, " ", '"'), '"'), elements);
}

// Bytes up to 32, NUL included (the 12-byte string ends in one), are stripped from both ends. 0xA0
// stays, so bytes are compared as unsigned values.
TEST(TrimBlanks, RemovesControlCharactersAndSpaces) {
  EXPECT_EQ(TrimBlanks(std::string("\t\r\n \x01 a b \x1f\0", 12)), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");  // bytes above 32 stay
}

}  // namespace
}  // namespace controlfiles
