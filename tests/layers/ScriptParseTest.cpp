// SPDX-License-Identifier: GPL-3.0-or-later
// The text side of the language: lines, the implicit BLT, tokens, keys,
// variables, numbers, colours and the parameter part of SRC.
#include <gtest/gtest.h>

#include "layers/LayerScript.h"

namespace {

using namespace layers;

std::vector<std::string> Tokens(std::string_view raw) {
  const std::string line = PrepareLine(raw);
  std::string_view rest = line;
  std::string_view token;
  std::vector<std::string> out;
  while (TakeToken(rest, token)) out.emplace_back(token);
  return out;
}

TEST(ScriptParseTest, RunsOfLineBreaksMakeOneBreakAndTheLastLineCounts) {
  const auto lines = SplitScriptLines("\r\nA=1\r\n\r\n\n  \rB\tC\n\nlast");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "A=1");
  EXPECT_EQ(lines[1], "  ");
  EXPECT_EQ(lines[2], "B\tC");
  EXPECT_EQ(lines[3], "last");
  EXPECT_TRUE(SplitScriptLines("").empty());
  EXPECT_TRUE(SplitScriptLines("\r\n\r\n").empty());
}

// Lines as an editor counts them, for the script's line limit: blank lines
// count, a CR LF pair is one break, a last line without a break counts.
TEST(ScriptParseTest, TextLinesCountAsAnEditorShowsThem) {
  struct Case {
    const char* text;
    size_t lines;
  };
  for (const Case& c : {Case{"", 0}, Case{"a", 1}, Case{"a\n", 1}, Case{"a\r\n", 1}, Case{"\n", 1}, Case{"\r\r", 2},
                        Case{"\n\r", 2}, Case{"a\r\nb", 2}, Case{"a\n\nb\r", 3}, Case{"\r\n\r\n\r\n", 3}}) {
    EXPECT_EQ(CountTextLines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
  }
}

TEST(ScriptParseTest, ImplicitBltAndTrailingBlank) {
  EXPECT_EQ(PrepareLine("SRC=a.jpg"), "SRC=a.jpg BLT ");
  EXPECT_EQ(PrepareLine("SRC=a.jpg BLT"), "SRC=a.jpg BLT ");
  EXPECT_EQ(PrepareLine("TEXT=subtle"), "TEXT=subtle BLT ");
  EXPECT_EQ(PrepareLine("TEXT=bLtz"), "TEXT=bLtz ");  // the letters anywhere suppress it
  EXPECT_EQ(PrepareLine(" "), "  BLT ");
  EXPECT_EQ(Tokens("X=1  Y=2"), (std::vector<std::string>{"X=1", "", "Y=2", "BLT"}));
  EXPECT_EQ(Tokens("A\tB"), (std::vector<std::string>{"A\tB", "BLT"}));
  EXPECT_TRUE(IsCommentLine("#x"));
  EXPECT_TRUE(IsCommentLine(";x"));
  EXPECT_FALSE(IsCommentLine(" #x"));
}

TEST(ScriptParseTest, KeysAreUpperCasedAndXYAreX1Y1) {
  EXPECT_EQ(SplitKeyValue("x=5").key, "X1");
  EXPECT_EQ(SplitKeyValue("Y=5").key, "Y1");
  const KeyValue kv = SplitKeyValue("src=Child(1=a=b)");
  EXPECT_EQ(kv.key, "SRC");
  EXPECT_EQ(kv.value, "Child(1=a=b)");
  EXPECT_EQ(UpperAscii("abz\xe0"), "ABZ\xe0");  // only a to z
}

TEST(ScriptParseTest, VariablesAreReplacedUntilNoneIsLeft) {
  LayerVarTable v;
  v[0] = "5";
  v[1] = "$VAR1$VAR1";
  EXPECT_EQ(SubstituteVars("tile$VAR1.lay", v), "tile5.lay");
  EXPECT_EQ(SubstituteVars("$VAR2", v), "55");
  EXPECT_EQ(SubstituteVars("$var1", v), "$var1");
  EXPECT_EQ(SubstituteVars("$VAR3x", v), "x");
  EXPECT_THROW((void)SubstituteVars("$VARx", v), ScriptError);
  EXPECT_THROW((void)SubstituteVars("a$VAR", v), ScriptError);
  EXPECT_THROW((void)SubstituteVars("$VAR0", v), ScriptError);
  v[2] = "$VAR3";
  EXPECT_THROW((void)SubstituteVars("$VAR3", v), ScriptError);  // refers to itself
}

TEST(ScriptParseTest, Numbers) {
  const std::pair<const char*, int32_t> good[] = {{"0", 0},
                                                  {"+17", 17},
                                                  {"-17", -17},
                                                  {"$ff", 255},
                                                  {"x10", 16},
                                                  {"X10", 16},
                                                  {"0x1F", 31},
                                                  {"0X1f", 31},
                                                  {"2147483647", 2147483647},
                                                  {"-2147483648", INT32_MIN},
                                                  {"$FFFFFFFF", -1},
                                                  {"007", 7}};
  for (const auto& [text, value] : good) EXPECT_EQ(ParseNumber(text), value) << text;
  for (const char* bad :
       {"", "-", "+", "1.5", "12a", " 1", "2147483648", "-2147483649", "$", "$100000000", "-$10", "0x", "ten"})
    EXPECT_THROW((void)ParseNumber(bad), ScriptError) << bad;
}

TEST(ScriptParseTest, Colours) {
  EXPECT_EQ(ParseColor("FF8000H"), 0xFF8000u);
  EXPECT_EQ(ParseColor("ff8000h"), 0xFF8000u);
  EXPECT_EQ(ParseColor("12345678ABH"), 0x345678ABu);  // the last eight digits count
  EXPECT_EQ(ParseColor("FFHxyz"), 0xFFu);
  EXPECT_EQ(ParseColor("255"), 255u);
  EXPECT_EQ(ParseColor("$FF00"), 0xFF00u);
  EXPECT_THROW((void)ParseColor("GGH"), ScriptError);
  EXPECT_THROW((void)ParseColor("red"), ScriptError);
}

TEST(ScriptParseTest, SrcParameters) {
  using Sets = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(ParseSrcParams("button.lay(1=Play/2=3)"), (Sets{{1, "Play"}, {2, "3"}}));
  EXPECT_EQ(ParseSrcParams("child(1=a)"), (Sets{{1, "a"}}));
  EXPECT_EQ(ParseSrcParams("plain.lay"), Sets{});
  EXPECT_EQ(ParseSrcParams("x(1)"), (Sets{{1, ""}}));
  EXPECT_EQ(ParseSrcParams("x(0=a/a=b/9:c)"), (Sets{{9, "c"}}));  // not 1..9: ignored
  EXPECT_EQ(ParseSrcParams("x("), Sets{});
  // Cut to 39 characters, no '/' appended: reading stops when no '/' is left,
  // so a cut group after the last '/' is not read at all.
  const std::string cut = "1=" + std::string(30, 'a') + "/2=bbbbb";
  EXPECT_EQ(cut.size(), 40u);
  EXPECT_EQ(ParseSrcParams("x(" + cut + ")"), (Sets{{1, std::string(30, 'a')}}));
  // Only a first group without any '/' is read, and it empties its variable.
  EXPECT_EQ(ParseSrcParams("x(3=" + std::string(40, 'c') + ")"), (Sets{{3, ""}}));
  // Exactly 38 characters: the '/' appended closes the last group as usual.
  const std::string fits = "1=" + std::string(30, 'a') + "/2=bbb";
  EXPECT_EQ(fits.size(), 38u);
  EXPECT_EQ(ParseSrcParams("x(" + fits + ")"), (Sets{{1, std::string(30, 'a')}, {2, "bbb"}}));
}

}  // namespace
