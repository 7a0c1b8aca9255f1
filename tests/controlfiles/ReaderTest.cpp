// SPDX-License-Identifier: GPL-3.0-or-later
// The text reader: typing, line kinds, arrays, sections, keys, includes and
// the table of loaded files.
#include <gtest/gtest.h>

#include <cmath>

#include "ControlFilesFixture.h"

namespace controlfiles {
namespace {

class TextReaderTest : public ControlFilesTest {
 protected:
  // Loads text as "t.inf" and returns its root section (the file stays loaded).
  TSection& LoadText(const std::string& text) {
    // Padded to 32 bytes with a trailing comment line when shorter.
    Write("t.inf", text, true);
    slot_ = Load("t.inf");
    EXPECT_GE(slot_, 1) << "error " << ControlFileError();
    // The root is only meaningful when the EXPECT above passed.
    return ControlFileTable(slot_)->Root();
  }
  // Looks the key up in the file last loaded by LoadText.
  TObject* Find(const std::string& key) { return ControlFileTable(slot_)->Lookup(key); }
  int32_t slot_ = 0;
};

// ---- Typing of a value token ----

enum class Kind { Int, Real, Bool, String };
// number holds the expected int, real or bool (0 or 1); text holds the expected string.
struct TypingCase {
  std::string token;
  Kind kind;
  double number;     // int, real and bool (0/1)
  std::string text;  // string values
};

class TypingTest : public TextReaderTest, public ::testing::WithParamInterface<TypingCase> {};

// Each token becomes the value of a one-line "V <token>" file, and the type of item 0 is checked.
TEST_P(TypingTest, SecondTokenDecidesTheType) {
  const TypingCase& c = GetParam();
  TSection& root = LoadText("V " + c.token + "\r\n");
  ASSERT_GE(root.Count(), 1);
  TObject* item = root.Item(0);
  switch (c.kind) {
    case Kind::Int:
      ASSERT_NE(dynamic_cast<TIntValue*>(item), nullptr) << c.token;
      EXPECT_EQ(dynamic_cast<TIntValue*>(item)->Value(), static_cast<int32_t>(c.number)) << c.token;
      break;
    case Kind::Real:
      ASSERT_NE(dynamic_cast<TRealValue*>(item), nullptr) << c.token;
      EXPECT_DOUBLE_EQ(dynamic_cast<TRealValue*>(item)->Value(), c.number) << c.token;
      break;
    case Kind::Bool:
      ASSERT_NE(dynamic_cast<TBoolValue*>(item), nullptr) << c.token;
      EXPECT_EQ(dynamic_cast<TBoolValue*>(item)->Value(), c.number != 0) << c.token;
      break;
    case Kind::String:
      ASSERT_NE(dynamic_cast<TStringValue*>(item), nullptr) << c.token;
      EXPECT_EQ(dynamic_cast<TStringValue*>(item)->Value(), c.text) << c.token;
      break;
  }
}

// Quotes do not stop typing ("\"123\"" is an int, "\"On\"" a bool). $, 0x, 0X, x and X mark hex,
// and $FFFFFFFF wraps to -1. Hex is limited by value, not by digit count: "$00000000FF" is 255,
// but "$100000000" is a string. 2147483648 does not fit an int, so it becomes a real; "1e", "ONE"
// and "0x1G" stay strings.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TypingTest,
    ::testing::Values(TypingCase{"5", Kind::Int, 5, ""}, TypingCase{"5.0", Kind::Real, 5, ""},
                      TypingCase{".5", Kind::Real, 0.5, ""}, TypingCase{"1e3", Kind::Real, 1000, ""},
                      TypingCase{"1e", Kind::String, 0, "1e"}, TypingCase{"\"123\"", Kind::Int, 123, ""},
                      TypingCase{"ON", Kind::Bool, 1, ""}, TypingCase{"off", Kind::Bool, 0, ""},
                      TypingCase{"\"On\"", Kind::Bool, 1, ""}, TypingCase{"$FFFFFFFF", Kind::Int, -1, ""},
                      TypingCase{"0x7fffffff", Kind::Int, 2147483647, ""}, TypingCase{"x10", Kind::Int, 16, ""},
                      TypingCase{"X1f", Kind::Int, 31, ""}, TypingCase{"0X10", Kind::Int, 16, ""},
                      TypingCase{"$00000000FF", Kind::Int, 255, ""}, TypingCase{"+5", Kind::Int, 5, ""},
                      TypingCase{"007", Kind::Int, 7, ""}, TypingCase{"-2147483648", Kind::Int, -2147483648.0, ""},
                      TypingCase{"2147483648", Kind::Real, 2147483648.0, ""},
                      TypingCase{"$100000000", Kind::String, 0, "$100000000"},
                      TypingCase{"-$5", Kind::String, 0, "-$5"}, TypingCase{"0x", Kind::String, 0, "0x"},
                      TypingCase{"$", Kind::String, 0, "$"}, TypingCase{"-", Kind::String, 0, "-"},
                      TypingCase{".", Kind::Real, 0, ""}, TypingCase{"5.", Kind::Real, 5, ""},
                      TypingCase{"-.5e1", Kind::Real, -5, ""}, TypingCase{"1E+2", Kind::Real, 100, ""},
                      TypingCase{"1e-2", Kind::Real, 0.01, ""}, TypingCase{"1.2.3", Kind::String, 0, "1.2.3"},
                      TypingCase{"0x1G", Kind::String, 0, "0x1G"}, TypingCase{"\"\"", Kind::String, 0, ""},
                      TypingCase{"\"a b\"", Kind::String, 0, "a b"}, TypingCase{"ONE", Kind::String, 0, "ONE"},
                      TypingCase{"a\"b", Kind::String, 0, "a\"b"}, TypingCase{"1e99999", Kind::Real, HUGE_VAL, ""},
                      TypingCase{"-1e99999", Kind::Real, -HUGE_VAL, ""}));

// ---- Line kinds ----

TEST_F(TextReaderTest, LineKinds) {
  // "lonely" (a single token), "Volume = 5" (three tokens) and the unterminated line (left with
  // one token once its quote is dropped) each make no item.
  TSection& root = LoadText(
      "\r\n"
      "   # hash comment  \r\n"
      "%percent\r\n"
      "; semi\r\n"
      "lonely\r\n"
      "Volume = 5\r\n"
      "$ENDOFSECTION x\r\n"
      "  Name   \"two words\"  \r\n"
      "Unterminated \"oops\r\n"
      "Kept value \"rest\r\n");
  // Seven items: the blank line, the three comments and three values.
  ASSERT_EQ(root.Count(), 7);
  auto* blank = dynamic_cast<TCommentLine*>(root.Item(0));
  ASSERT_NE(blank, nullptr);
  // Blank() is 1 only for the empty line, which sets it apart from the comments; comment text is
  // trimmed.
  EXPECT_EQ(blank->Blank(), 1);
  EXPECT_EQ(blank->Text(), "");
  const char* comments[] = {"# hash comment", "%percent", "; semi"};
  for (int i = 0; i < 3; ++i) {
    auto* c = dynamic_cast<TCommentLine*>(root.Item(1 + i));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Blank(), 0);
    EXPECT_EQ(c->Text(), comments[i]);
  }
  // "$ENDOFSECTION x" is a value of that name.
  auto* end = dynamic_cast<TStringValue*>(root.Item(4));
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->Name(), "$ENDOFSECTION");
  EXPECT_EQ(end->Value(), "x");
  auto* name = dynamic_cast<TStringValue*>(root.Item(5));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Value(), "two words");
  // The unterminated quote is dropped; the tokens before it still make a value.
  auto* kept = dynamic_cast<TStringValue*>(root.Item(6));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Name(), "Kept");
  EXPECT_EQ(kept->Value(), "value");
}

// Only CR LF ends a line, so a lone LF is ordinary text inside a token.
TEST_F(TextReaderTest, LoneLineFeedsStayInsideOneLine) {
  TSection& root = LoadText("Name first\nsecond\nthird is not a line of its own\r\n");
  EXPECT_EQ(root.Count(), 0);  // one line of many tokens: dropped
  // Two tokens: "Name", and everything after the first space, LFs included. With no final CR LF,
  // the end of the text ends the line; the file is long enough not to need padding.
  Write("lf.inf", "Name one\nTwo\n" + std::string(30, 'x'));
  int32_t slot = Load("lf.inf");
  ASSERT_GE(slot, 1);
  auto* value = dynamic_cast<TStringValue*>(ControlFileTable(slot)->Root().Item(0));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Value(), "one\nTwo\n" + std::string(30, 'x'));
}

// Ctrl-Z ends the text in the middle of B's line, after its value; C and the 40 spaces are never
// read.
TEST_F(TextReaderTest, CtrlZEndsTheText) {
  TSection& root = LoadText("A 1\r\nB 2\x1a\r\nC 3\r\n" + std::string(40, ' '));
  EXPECT_EQ(root.Count(), 2);
  EXPECT_NE(Find("T.INF:\\B"), nullptr);
  EXPECT_EQ(Find("T.INF:\\C"), nullptr);
}

// ---- Arrays ----

StringArr ArrayAt(TSection& root, int32_t index) {
  auto* array = dynamic_cast<TArrayValue*>(root.Item(index));
  EXPECT_NE(array, nullptr) << "item " << index;
  return array ? array->Elements() : StringArr{};
}

// An array runs from "(" to ")", even across lines; inside it, "#" and "$SECTION" are plain
// elements. Tokens after ")" are ignored. An empty middle element is kept, but the empty one after
// a trailing comma is not. A quoted name may hold a space, and a quoted value that looks like a
// list still makes an array.
TEST_F(TextReaderTest, ArrayLines) {
  TSection& root = LoadText(
      "Three (1, 2, 3)\r\n"
      "Empty ()\r\n"
      "Split (a,\r\n"
      "  b)\r\n"
      "Quoted (\"x, y\", \"z\")\r\n"
      "Blank (p, , q,)\r\n"
      "Rest (1, 2) ignored tokens\r\n"
      "Inner (# not a comment,\r\n"
      "$SECTION no\r\n"
      ")\r\n"
      "\"name two\" \"(ab, cd)\"\r\n");
  EXPECT_EQ(ArrayAt(root, 0), (StringArr{"1", "2", "3"}));
  EXPECT_EQ(ArrayAt(root, 1), StringArr{});
  EXPECT_EQ(ArrayAt(root, 2), (StringArr{"a", "b"}));
  EXPECT_EQ(ArrayAt(root, 3), (StringArr{"x, y", "z"}));
  EXPECT_EQ(ArrayAt(root, 4), (StringArr{"p", "", "q"}));
  EXPECT_EQ(ArrayAt(root, 5), (StringArr{"1", "2"}));
  EXPECT_EQ(ArrayAt(root, 6), (StringArr{"# not a comment", "$SECTION no"}));
  EXPECT_EQ(dynamic_cast<TArrayValue*>(root.Item(7))->Name(), "name two");
  EXPECT_EQ(ArrayAt(root, 7), (StringArr{"ab", "cd"}));
}

TEST_F(TextReaderTest, QuotedElementsAfterPaddingSplitAtTheirComma) {
  // What the writer makes of the elements "a, b" and "c, d".
  TSection& root = LoadText("X       (\"a, b\",  \"c, d\")\r\n");
  EXPECT_EQ(ArrayAt(root, 0), (StringArr{"a, b", "", "d\""}));
}

// The file ends without ")" or CR LF, and the end of the text closes the array. The blank and
// whitespace lines inside it add no elements, so the root holds this one array.
TEST_F(TextReaderTest, EndOfTextEndsAnOpenArray) {
  Write("open.inf", "Open (1, 2,\r\n3,\r\n\r\n" + std::string(30, ' ') + "\r\n4");
  int32_t slot = Load("open.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(ArrayAt(ControlFileTable(slot)->Root(), 0), (StringArr{"1", "2", "3", "4"}));
  EXPECT_EQ(ControlFileTable(slot)->Root().Count(), 1);
}

// ---- Sections and keys ----

TEST_F(TextReaderTest, SectionsNestAndRegisterKeyPaths) {
  // Section words are matched in any case. "$SECTION Open" is never closed and still loads.
  Write("Main.inf",
        "Top 1\r\n"
        "$Section Sound\r\n"
        "Volume 5\r\n"
        "$section Deep\r\n"
        "Level ON\r\n"
        "$endofsection\r\n"
        "After 2\r\n"
        "$EndOfSection\r\n"
        "$EndOfSection\r\n"
        "Again 3\r\n"
        "$SECTION Open\r\n"
        "Inside 4\r\n");
  int32_t slot = Load("Main.inf");
  ASSERT_GE(slot, 1);
  TControlFile& file = *ControlFileTable(slot);
  EXPECT_EQ(file.Kind(), kTextKind);
  TSection& root = file.Root();
  EXPECT_EQ(root.Name(), "\\");
  EXPECT_EQ(root.Parent(), nullptr);
  // Four items: Top, Sound, Again and Open. The extra $EndOfSection at root level adds none; Sound
  // holds Volume, Deep and After.
  ASSERT_EQ(root.Count(), 4);
  auto* sound = dynamic_cast<TSection*>(root.Item(1));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->Parent(), &root);
  EXPECT_EQ(sound->Count(), 3);
  // A key is the uppercased file name, ":\\" and the section path; lookups match it in any case.
  EXPECT_EQ(file.Lookup("MAIN.INF:\\"), &root);
  EXPECT_EQ(file.Lookup("main.inf:\\sound"), sound);
  EXPECT_EQ(file.Lookup("MAIN.INF:\\SOUND\\VOLUME"), sound->Item(0));
  EXPECT_NE(file.Lookup("MAIN.INF:\\SOUND\\DEEP\\LEVEL"), nullptr);
  EXPECT_NE(file.Lookup("MAIN.INF:\\SOUND\\AFTER"), nullptr);
  EXPECT_NE(file.Lookup("MAIN.INF:\\AGAIN"), nullptr);
  EXPECT_NE(file.Lookup("MAIN.INF:\\OPEN\\INSIDE"), nullptr);
  EXPECT_EQ(file.Lookup("MAIN.INF:\\VOLUME"), nullptr);
  // The failed lookup of VOLUME at root level leaves kNotFound as the status.
  EXPECT_EQ(file.Keys().Status(), TStrHash::kNotFound);
  // Keys are numbered in reading order, starting with the root.
  EXPECT_EQ(file.Key(0), "MAIN.INF:\\");
  EXPECT_EQ(file.Key(1), "MAIN.INF:\\TOP");
}

// The file is loaded through a backslash and a different case and still found at Inf/main.inf. Its
// key prefix is only "MAIN.INF", without the folder.
TEST_F(TextReaderTest, KeyPrefixIsThePlainFileNameAsGiven) {
  std::filesystem::create_directories("Inf");
  Write("Inf/main.inf", "$Section Sound\r\nVolume 5\r\n", true);
  int32_t slot = Load("inf\\MAIN.inf");
  ASSERT_GE(slot, 1);
  EXPECT_NE(ControlFileTable(slot)->Lookup("MAIN.INF:\\SOUND\\VOLUME"), nullptr);
  EXPECT_EQ(ControlFileTable(slot)->Lookup("INF\\MAIN.INF:\\SOUND\\VOLUME"), nullptr);
}

// Both duplicates stay in the tree: lookups answer with the later one, the earlier one keeps its
// value 1, and the writer writes both, with names padded to eight columns.
TEST_F(TextReaderTest, DuplicatesStayAndTheLaterOneAnswers) {
  TSection& root = LoadText("Twice 1\r\nTwice 2\r\n$Section S\r\nA 1\r\n$EndOfSection\r\n$Section S\r\nB 1\r\n");
  EXPECT_EQ(Find("T.INF:\\TWICE"), root.Item(1));
  EXPECT_EQ(Find("T.INF:\\S"), root.Item(3));
  EXPECT_NE(Find("T.INF:\\S\\A"), nullptr);
  EXPECT_EQ(dynamic_cast<TIntValue*>(root.Item(0))->Value(), 1);
  std::string text = FormatTextControlFile(root).value();
  EXPECT_EQ(text.substr(0, 32), "Twice   1\r\nTwice   2\r\n$Section S");  // both are written back
}

// The end of a section cuts the key prefix at its last backslash, so a
// section name holding one leaves part of it on the prefix.
TEST_F(TextReaderTest, SectionEndCutsThePrefixAtItsLastBackslash) {
  // The section is keyed as A\B. Its end cuts the prefix back to T.INF:\A, so V lands at
  // T.INF:\A\V.
  TSection& root = LoadText("$Section a\\b\r\nIn 1\r\n$EndOfSection\r\nV 2\r\n");
  EXPECT_EQ(Find("T.INF:\\A\\B"), root.Item(0));
  EXPECT_NE(Find("T.INF:\\A\\B\\IN"), nullptr);
  EXPECT_EQ(Find("T.INF:\\A\\V"), root.Item(1));
  EXPECT_EQ(Find("T.INF:\\V"), nullptr);
}

// Exactly kMaxSectionDepth nested sections load; one more fails with kErrorTooDeep and leaves
// nothing loaded.
TEST_F(TextReaderTest, NestingBeyondTheLimitFailsTheLoad) {
  std::string ok, deep;
  for (int i = 0; i < kMaxSectionDepth; ++i) ok += "$Section S\r\n";
  deep = ok + "$Section S\r\n";
  Write("ok.inf", ok);
  Write("deep.inf", deep);
  int32_t slot = Load("ok.inf");
  EXPECT_GE(slot, 1);
  ReleaseControlFile(slot);
  EXPECT_EQ(Load("deep.inf"), 0);
  EXPECT_EQ(ControlFileError(), kErrorTooDeep);
  EXPECT_EQ(OccupiedSlots(), 0);
}

// The loop runs from 0 to kMaxEntries inclusive, giving one element more than the limit.
TEST_F(TextReaderTest, ArraysBeyondTheEntryLimitFailTheLoad) {
  std::string line = "Huge (";
  for (int64_t i = 0; i <= kMaxEntries; ++i) line += "x, ";
  Write("huge.inf", line + ")\r\n");
  EXPECT_EQ(Load("huge.inf"), 0);
  EXPECT_EQ(ControlFileError(), kErrorTooLarge);
  EXPECT_EQ(OccupiedSlots(), 0);
}

TEST_F(TextReaderTest, AFailedLoadSaysWhereAndWhy) {
  std::string deep;
  for (int i = 0; i <= kMaxSectionDepth; ++i) deep += "$Section S\r\n";
  std::string huge = "A 1\r\nHuge (";
  for (int64_t i = 0; i <= kMaxEntries; ++i) huge += "x, ";
  Write("deep.inf", deep);
  Write("huge.inf", huge + ")\r\n");
  Write("self.inf", "A 1\r\n$Include self.inf\r\n", true);
  const struct {
    const char* file;
    std::string says;
  } cases[] = {
      {"deep.inf", "deep.inf: line " + std::to_string(kMaxSectionDepth + 1) + ": sections nested deeper than " +
                       std::to_string(kMaxSectionDepth)},
      {"huge.inf", "huge.inf: line 2: beyond the reader's limits"},
      {"self.inf", "self.inf: line 2: it includes itself"},
      {"gone.inf", "gone.inf: missing or unreadable"},
  };
  for (const auto& c : cases) {
    const core::ReadResult<int32_t> slot = OpenControlFile(c.file);
    ASSERT_FALSE(slot) << c.file;
    const std::string said = slot.error().Describe();
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // A failed open must also leave the table empty.
    EXPECT_EQ(OccupiedSlots(), 0) << c.file;
  }
  Write("fine.inf", "A 1\r\n");
  const core::ReadResult<int32_t> fine = OpenControlFile("fine.inf");
  ASSERT_TRUE(fine);
  EXPECT_GE(*fine, 1);
}

// ---- Loading, sharing and releasing ----

TEST_F(TextReaderTest, ShortTextFilesLoadMissingFilesDoNot) {
  // Only the enciphered form needs 32 bytes (its header); any text file is a text file.
  Write("short.inf", "A 1\r\n");
  Write("empty.inf", "");
  Write("magic.inf", "\x2D\x5F\x1F\x3E 1\r\n");  // the magic, but too short to be enciphered
  int32_t slot = Load("short.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(ControlFileError(), kErrorNone);
  EXPECT_EQ(dynamic_cast<TIntValue*>(ControlFileTable(slot)->Lookup("SHORT.INF:\\A"))->Value(), 1);
  slot = Load("empty.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(ControlFileTable(slot)->Root().Count(), 0);
  slot = Load("magic.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(ControlFileTable(slot)->Kind(), kTextKind);
  EXPECT_EQ(ControlFileTable(slot)->Root().Count(), 1);
  // Read directly as enciphered, the short file fails with kErrorCannotRead.
  EXPECT_EQ(ReadEncipheredControlFile("short.inf"), 0);
  EXPECT_EQ(ControlFileError(), kErrorCannotRead);
  EXPECT_EQ(Load("missing.inf"), 0);
  EXPECT_EQ(ControlFileError(), kErrorCannotRead);
  // short, empty and magic stay loaded; the failures add nothing.
  EXPECT_EQ(OccupiedSlots(), 3);
}

// The table starts empty, so the first load takes slot 1. The release that brings the count to 0
// frees the slot, and releases of an empty slot, of 0 and of 33 are ignored.
TEST_F(TextReaderTest, SameFileIsSharedAndCounted) {
  Write("a.inf", "A 1\r\n", true);
  int32_t slot = Load("a.inf");
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(Load("./A.INF"), slot);  // same expanded path, any case
  EXPECT_EQ(ControlFileTable(slot)->RefCount(), 2);
  ReleaseControlFile(slot);
  ASSERT_NE(ControlFileTable(slot), nullptr);
  EXPECT_EQ(ControlFileTable(slot)->RefCount(), 1);
  ReleaseControlFile(slot);
  EXPECT_EQ(ControlFileTable(slot), nullptr);
  ReleaseControlFile(slot);  // empty: ignored
  ReleaseControlFile(0);
  ReleaseControlFile(33);
}

// Path() is the expanded absolute path. Backslashes, upper case, ".", doubled slashes, ".." and
// the absolute form all reach the same slot and each add a reference.
TEST_F(TextReaderTest, EverySpellingOfOneFileSharesItsSlot) {
  std::filesystem::create_directories("sub/deeper");
  Write("sub/a.inf", "A 1\r\n");
  const int32_t slot = Load("sub/a.inf");
  ASSERT_EQ(slot, 1);
  const std::string path = ControlFileTable(slot)->Path();
  EXPECT_EQ(path, (std::filesystem::current_path() / "sub" / "a.inf").string());
  const std::string spellings[] = {"SUB\\A.INF",
                                   "./sub/./a.inf",
                                   "sub//a.inf",
                                   "sub/deeper/../a.inf",
                                   "sub/deeper/../../sub/A.inf",
                                   path,
                                   path.substr(0, path.size() - 5) + "/./A.inf"};
  int32_t references = 1;
  for (const std::string& name : spellings) {
    EXPECT_EQ(Load(name), slot) << name;
    EXPECT_EQ(ControlFileTable(slot)->RefCount(), ++references) << name;
  }
  EXPECT_EQ(OccupiedSlots(), 1);
}

// Once every slot is taken, a new file gets -1 (not 0) and kErrorTableFull, while a file already
// loaded is still shared.
TEST_F(TextReaderTest, AFullTableRefusesAndChangesNothing) {
  for (int i = 1; i <= kTableSlots; ++i) {
    Write("f" + std::to_string(i) + ".inf", "A 1\r\n", true);
    ASSERT_EQ(Load("f" + std::to_string(i) + ".inf"), i);
  }
  Write("extra.inf", "A 1\r\n", true);
  EXPECT_EQ(Load("extra.inf"), -1);
  EXPECT_EQ(ControlFileError(), kErrorTableFull);
  EXPECT_EQ(Load("f7.inf"), 7);  // sharing still works
}

// ---- Includes ----

TEST_F(TextReaderTest, IncludesMergeKeysAndHoldAReference) {
  Write("Colors.inf", "Red $FF0000\r\n$Section Dark\r\nGrey 8\r\n", true);
  Write("Main.inf", "$Section Sound\r\nVolume 5\r\n$EndOfSection\r\n$Include Colors.inf\r\n", true);
  int32_t colors = Load("Colors.inf");
  int32_t main = Load("Main.inf");
  ASSERT_GE(main, 1);
  // Two references: the direct load and Main's include.
  EXPECT_EQ(ControlFileTable(colors)->RefCount(), 2);
  TControlFile& file = *ControlFileTable(main);
  auto* include = dynamic_cast<TIncludeCommand*>(file.Root().Item(1));
  ASSERT_NE(include, nullptr);
  EXPECT_EQ(include->FileName(), "Colors.inf");
  EXPECT_EQ(include->File(), ControlFileTable(colors));
  EXPECT_EQ(include->Slot(), colors);
  // Main's lookup also answers keys of the included file; $FF0000 is 16711680.
  auto* red = dynamic_cast<TIntValue*>(file.Lookup("COLORS.INF:\\RED"));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->Value(), 0xFF0000);
  EXPECT_NE(file.Lookup("COLORS.INF:\\DARK\\GREY"), nullptr);
  EXPECT_NE(file.Lookup("MAIN.INF:\\SOUND\\VOLUME"), nullptr);
  // The three keys are MAIN.INF:\, MAIN.INF:\SOUND and MAIN.INF:\SOUND\VOLUME.
  EXPECT_EQ(file.KeyCount(), 3);  // the merged keys are not its own
  ReleaseControlFile(colors);
  EXPECT_EQ(ControlFileTable(colors)->RefCount(), 1);
  ReleaseControlFile(main);
  EXPECT_EQ(OccupiedSlots(), 0);  // the include gave its reference back
}

// a includes b, which includes c, and all three get loaded. a sees b's keys but not c's, and
// releasing a releases the whole chain.
TEST_F(TextReaderTest, MergingReachesOneLevelOfIncludes) {
  Write("c.inf", "Deep 3\r\n", true);
  Write("b.inf", "Mid 2\r\n$Include c.inf\r\n", true);
  Write("a.inf", "Top 1\r\n$Include b.inf\r\n", true);
  int32_t a = Load("a.inf");
  ASSERT_GE(a, 1);
  TControlFile& file = *ControlFileTable(a);
  EXPECT_NE(file.Lookup("B.INF:\\MID"), nullptr);
  EXPECT_EQ(file.Lookup("C.INF:\\DEEP"), nullptr);  // only b.inf's own key list is merged
  EXPECT_EQ(OccupiedSlots(), 3);
  ReleaseControlFile(a);
  EXPECT_EQ(OccupiedSlots(), 0);
}

// A missing include does not fail the load; its item keeps a null file and slot 0.
TEST_F(TextReaderTest, AFailedIncludeStaysWithoutAFile) {
  Write("m.inf", "$Include nowhere.inf\r\nA 1\r\n", true);
  int32_t slot = Load("m.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(ControlFileError(), kErrorNone);  // cleared after the include line
  auto* include = dynamic_cast<TIncludeCommand*>(ControlFileTable(slot)->Root().Item(0));
  ASSERT_NE(include, nullptr);
  EXPECT_EQ(include->File(), nullptr);
  EXPECT_EQ(include->Slot(), 0);
}

// The self-include and the x, y, z loop are found from any entry file, and "X.INF" in z still
// names x.inf. Each failure leaves the table empty.
TEST_F(TextReaderTest, IncludeCyclesFailTheWholeLoad) {
  Write("self.inf", "A 1\r\n$Include self.inf\r\n", true);
  Write("x.inf", "A 1\r\n$Include y.inf\r\n", true);
  Write("y.inf", "B 1\r\n$Include z.inf\r\n", true);
  Write("z.inf", "C 1\r\n$Include X.INF\r\n", true);
  for (const char* name : {"self.inf", "x.inf", "y.inf"}) {
    EXPECT_EQ(Load(name), 0) << name;
    EXPECT_EQ(ControlFileError(), kErrorIncludeCycle) << name;
    EXPECT_EQ(OccupiedSlots(), 0) << name;
  }
  // Later loads are not affected.
  Write("fine.inf", "$Include z.inf\r\n", true);  // z -> x -> y -> z is still a cycle
  EXPECT_EQ(Load("fine.inf"), 0);
  Write("z.inf", "C 1\r\n", true);
  // With z no longer including anything, x, y and z load, filling three slots.
  EXPECT_GE(Load("x.inf"), 1);
  EXPECT_EQ(OccupiedSlots(), 3);
}

// d is loaded once and shared. Its three references come from b, from c and from the direct load;
// releasing the direct load and a frees all four files.
TEST_F(TextReaderTest, ADiamondSharesTheCommonFile) {
  Write("d.inf", "D 1\r\n", true);
  Write("b.inf", "$Include d.inf\r\n", true);
  Write("c.inf", "$Include d.inf\r\n", true);
  Write("a.inf", "$Include b.inf\r\n$Include c.inf\r\n", true);
  int32_t a = Load("a.inf");
  ASSERT_GE(a, 1);
  EXPECT_EQ(OccupiedSlots(), 4);
  int32_t d = Load("d.inf");
  EXPECT_EQ(ControlFileTable(d)->RefCount(), 3);
  ReleaseControlFile(d);
  ReleaseControlFile(a);
  EXPECT_EQ(OccupiedSlots(), 0);
}

}  // namespace
}  // namespace controlfiles
