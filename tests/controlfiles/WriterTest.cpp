// SPDX-License-Identifier: GPL-3.0-or-later
// The writers, the enciphered reader and saving.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ControlFilesFixture.h"
#include "controlfiles/crypto.h"
#include "platform/Clock.h"

namespace controlfiles {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- Text layout ----

struct RealCase {
  double value;
  std::string text;
};

TEST(FormatReal, FiveDecimalsWithoutMostTrailingZeros) {
  // A real is rounded to five decimals, then trailing zeros are cut but one digit is always kept
  // after the point. For example, 0.123456 rounds to 0.12346, 2 gives "2.0", 0.000001 rounds to
  // "0.0", -0.0 loses its sign, and 1e20 is written in full with no exponent.
  const RealCase cases[] = {{3.14159, "3.14159"},  {3.14, "3.14"},  {2, "2.0"},
                            {-0.5, "-0.5"},        {100, "100.0"},  {0.000001, "0.0"},
                            {0.123456, "0.12346"}, {-0.0, "0.0"},   {1e20, "100000000000000000000.0"},
                            {0.00001, "0.00001"},  {-12.5, "-12.5"}};
  for (const RealCase& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

class TextWriterTest : public ControlFilesTest {
 protected:
  // The text form of a file read from text (at least 32 bytes, so no padding is added).
  std::string Rewrite(const std::string& text) {
    Write("w.inf", text);
    int32_t slot = Load("w.inf");
    EXPECT_GE(slot, 1);
    // Gives the text form, "(refused)" when the text writer declines the tree, or an empty string
    // when the file did not load.
    return slot >= 1 ? FormatTextControlFile(ControlFileTable(slot)->Root()).value_or("(refused)") : std::string();
  }
};

TEST_F(TextWriterTest, ValueLinesAlignToTheNextMultipleOfEight) {
  // The value starts at the first multiple of eight that leaves at least three blanks after the
  // name. "Sizes" ends at 5 and its value goes to column 8; "Volume" ends at 6, which would leave
  // only two blanks, so its value goes to 16. The quoted "123" reads back as an integer and is
  // therefore written bare, while "off" comes back as the boolean OFF.
  EXPECT_EQ(Rewrite("Volume 5\r\n"
                    "Sizes -7\r\n"
                    "Gain 100.\r\n"
                    "Pi 3.14\r\n"
                    "Sound off\r\n"
                    "Empty \"\"\r\n"
                    "Quote a\"b\r\n"
                    "Spaced \"say \"\"hi\"\"\"\r\n"
                    "Number \"123\"\r\n"
                    "LongerName1 x\r\n"),
            "Volume          5\r\n"
            "Sizes   -7\r\n"
            "Gain    100.0\r\n"
            "Pi      3.14\r\n"
            "Sound   OFF\r\n"
            "Empty   \"\"\r\n"
            "Quote   a\"b\r\n"
            "Spaced          \"say \"\"hi\"\"\"\r\n"
            "Number          123\r\n"
            "LongerName1     x\r\n");
}

TEST_F(TextWriterTest, SectionsCommentsAndIncludes) {
  Write("inc.inf", "Inner 1\r\n", true);
  // Directive words in any letter case are written in one spelling. Comments and nested lines are
  // re-indented two blanks per section depth, and an include of a file that does not exist keeps
  // its line.
  EXPECT_EQ(Rewrite("# top\r\n"
                    "$SECTION Outer\r\n"
                    "      ; indented anyhow\r\n"
                    "\r\n"
                    "$section Inner\r\n"
                    "A 1\r\n"
                    "$endofsection\r\n"
                    "$include inc.inf\r\n"
                    "$ENDOFSECTION\r\n"
                    "$Include missing.inf\r\n"),
            "# top\r\n"
            "$Section Outer\r\n"
            "  ; indented anyhow\r\n"
            "\r\n"
            "  $Section Inner\r\n"
            "    A   1\r\n"
            "  $EndOfSection\r\n"
            "  $Include inc.inf\r\n"
            "$EndOfSection\r\n"
            "$Include missing.inf\r\n");
}

TEST_F(TextWriterTest, ArrayLayoutExamples) {
  // Elements are padded to a common cell width, and the last cell keeps its trailing padding.
  // Names wraps after four elements, and each continuation row starts under the first element. An
  // empty array is written as "()" with no padding.
  EXPECT_EQ(Rewrite("Sizes (1, 22, 333)\r\n"
                    "$Section S\r\n"
                    "Names (alpha, bravo, charlie, delta, echo, foxtrot, golf, hotel, india)\r\n"
                    "Four (a, b, c, d)\r\n"
                    "$EndOfSection\r\n"
                    "None ()\r\n"
                    "Spaced (\"a b\", c)\r\n"),
            "Sizes   (1,      22,     333)    \r\n"
            "$Section S\r\n"
            "  Names         (alpha,      bravo,      charlie,    delta, \r\n"
            "                 echo,       foxtrot,    golf,       hotel, \r\n"
            "                 india)      \r\n"
            "  Four          (a,    b,    c,    d)    \r\n"
            "$EndOfSection\r\n"
            "None    ()\r\n"
            "Spaced          (\"a b\",  c)      \r\n");
}

TEST_F(TextWriterTest, LongRowsWrapAndOneElementPerRowWhenTheColumnIsPastTheMargin) {
  std::string name(70, 'N');
  // A 70-byte name plus at least three blanks reaches column 80, so "(" sits there. The line of 40
  // blanks comes back as an empty line.
  std::string text = Rewrite(name + " (a, b)\r\n" + std::string(40, ' ') + "\r\n");
  // C = 81: P = (64 - 81) div 4 truncates to -4 and is raised to 1.
  EXPECT_EQ(text, name + std::string(10, ' ') + "(a, \r\n" + std::string(81, ' ') + "b)\r\n\r\n");
}

// ---- What the plain layout would lose ----

template <class T, class... Args>
std::unique_ptr<TObject> Make(Args... args) {
  // Returns the new item as a TObject so that the factories of different item kinds fit one
  // std::function type in the case table.
  return std::make_unique<T>(args...);
}

std::unique_ptr<TObject> Array(const char* name, const StringArr& elements) {
  // The count is set before any element is stored, so SetElement is given indices 0 to size - 1
  // only.
  auto array = std::make_unique<TArrayValue>(name);
  array->SetCount(static_cast<int32_t>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) array->SetElement(static_cast<int32_t>(i), elements[i]);
  return array;
}

std::unique_ptr<TObject> Comment(const char* text) {
  auto comment = std::make_unique<TCommentLine>();
  comment->SetText(text);
  return comment;
}

// Items that the plain layout writes as something that reads back different
// (before: what that did). Each is now written in a spelling that reads back
// the same, or refused with its place named (gap); never written otherwise.
struct LossCase {
  // Describes what the plain layout did with the item, and serves as the failure message for the
  // case.
  const char* before;
  // A factory rather than an item, because each run moves the item into a fresh root.
  std::function<std::unique_ptr<TObject>()> make;
  const char* written;  // the line written, when it has a spelling
  const char* gap;      // what the refusal says, when it has none
};

class LossTest : public ControlFilesTest {};

TEST_F(LossTest, EveryItemIsWrittenSoItReadsBackOrRefusedByName) {
  // Each case holds exactly one item in a root named "\\". A case with a gap must get no text and
  // that exact refusal; any other case must get its exact line and read back as the same items.
  const LossCase cases[] = {
      {"a name containing a space is written unquoted; that line reads back as more than two tokens and is dropped",
       [] { return Make<TIntValue>("a b", 5); }, "\"a b\"   5", nullptr},
      {"an empty string value is written as the name alone; that line reads back as one token and is dropped",
       [] { return Make<TStringValue>("N", ""); }, "N       \"\"", nullptr},
      {"a real 0.000001 is written as 0.0", [] { return Make<TRealValue>("R", 0.000001); }, "R       1e-06", nullptr},
      {"an array with the elements a, b and c, d reads back as a, b, then an empty element, then d followed by a "
       "double quote",
       [] {
         // Each element holding ", " is quoted, so the reader's split at the comma does not cut
         // it.
         return Array("L", {"a, b", "c, d"});
       },
       "L       (\"a, b\", \"c, d\")", nullptr},
      {"array elements holding quotes read back without them",
       [] {
         // A leading quote needs quoting for both reading steps. The inner step turns "q" into
         // """q""", and the outer step doubles that again, giving seven quotes on each side. x"y,
         // whose quote is not first, gets a single level.
         return Array("Q", {"\"q\"", "x\"y"});
       },
       R"x(Q       ("""""""q""""""", "x""y"))x", nullptr},
      {"a key named ( is written as it is", [] { return Make<TIntValue>("(", 1); }, "(       1", nullptr},
      {"a string value that reads as a number when unquoted (for instance the text 123) is written unquoted and "
       "reads back as an integer",
       [] { return Make<TStringValue>("N", "123"); }, nullptr,
       "section \\, key \"N\": the string \"123\" reads back as a number"},
      {"a string value that reads as ON/OFF when unquoted is written unquoted and reads back as a boolean",
       [] { return Make<TStringValue>("N", "off"); }, nullptr,
       "section \\, key \"N\": the string \"off\" reads back as ON or OFF"},
      {"a string value beginning with \"(\" is written unquoted and reads back as an array",
       [] { return Make<TStringValue>("N", "(1, 2)"); }, nullptr,
       "section \\, key \"N\": a string beginning with \"(\" reads back as an array"},
      {"an array named ( reads back as an array of another name", [] { return Array("(", {"x"}); }, nullptr,
       "section \\, key \"(\": an array whose name holds \"(\" reads back as another array"},
      {"an array element holding a parenthesis ends the array there",
       [] {
         // Elements in the refusal are counted from 1, so "(b)" is element 2.
         return Array("P", {"a", "(b)"});
       },
       nullptr, "section \\, key \"P\": element 2 holds \")\", which ends the array"},
      {"a section named (x reads back as an array", [] { return Make<TSection>("(x"); }, nullptr,
       "section \\, key \"(x\": a section name beginning with \"(\" reads back as an array"},
      {"a value named $Include reads back as an include", [] { return Make<TStringValue>("$Include", "x.inf"); },
       nullptr, "section \\, key \"$Include\": a value named $Include reads back as the directive"},
      {"a NaN real has no spelling", [] { return Make<TRealValue>("R", std::nan("")); }, nullptr,
       "section \\, key \"R\": a NaN real has no spelling"},
      {"a string holding a CR ends its line there", [] { return Make<TStringValue>("S", "a\rb"); }, nullptr,
       "section \\, key \"S\": the string holds a CR, which ends a line"},
      {"a comment without its comment character reads back as no comment", [] { return Comment("x"); }, nullptr,
       "section \\, item 1 (a comment): a comment not beginning with #, % or ; reads back as no comment"},
  };
  for (const LossCase& c : cases) {
    TSection root("\\");
    root.Append(c.make());
    const std::optional<std::string> text = FormatTextControlFile(root);
    const std::optional<FormGap> gap = FindTextFormGap(root);
    if (c.gap) {
      EXPECT_FALSE(text) << c.before;
      ASSERT_TRUE(gap) << c.before;
      EXPECT_EQ(gap->Describe(), c.gap) << c.before;
      continue;
    }
    // value_or lets the failure message describe the unexpected gap; when there is no gap it
    // prints an empty FormGap instead.
    EXPECT_FALSE(gap) << c.before << ": " << gap.value_or(FormGap{}).Describe();
    ASSERT_TRUE(text) << c.before;
    EXPECT_EQ(*text, std::string(c.written) + "\r\n") << c.before;
    Write("back.inf", *text);
    const int32_t slot = Load("back.inf");
    ASSERT_GE(slot, 1) << c.before;
    std::string why;
    EXPECT_TRUE(SameItems(root, ControlFileTable(slot)->Root(), &why)) << c.before << ": " << why;
    // The slot is freed before the next case loads back.inf again.
    ReleaseControlFile(slot);
  }
}

TEST_F(LossTest, AGapNamesTheSectionPathAndTheFirstItem) {
  // The section path joins names from the root "\\" with backslashes, blanks included. "Later"
  // ("ON") would fail too, but only the first failing item, "Level" ("0x10"), is reported; the
  // comment before it passes.
  TSection root("\\");
  root.Append(Make<TIntValue>("Fine", 1));
  auto outer = std::make_unique<TSection>("Outer");
  auto inner = std::make_unique<TSection>("In ner");
  inner->Append(Comment("# fine"));
  inner->Append(Make<TStringValue>("Level", "0x10"));
  inner->Append(Make<TStringValue>("Later", "ON"));
  outer->Append(std::move(inner));
  root.Append(std::move(outer));
  const std::optional<FormGap> gap = FindTextFormGap(root);
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->section, "\\Outer\\In ner");
  EXPECT_EQ(gap->item, "key \"Level\"");
  EXPECT_FALSE(TextFormHolds(root));
}

// A save checks every file it would write before it writes the first: an
// included text file that cannot hold its items stops the whole save.
TEST_F(LossTest, ASaveThatWouldChangeDataWritesNothing) {
  Write("inc.inf", "Level x\r\n", true);
  Write("main.inf", "$Include inc.inf\r\nName x\r\n", true);
  const std::string mainBefore = Read("main.inf"), incBefore = Read("inc.inf");
  const int32_t slot = Load("main.inf");
  ASSERT_GE(slot, 1);
  TControlFile& file = *ControlFileTable(slot);
  // "123" on the included file's key is the change that has no text spelling; the change to
  // main.inf on its own could be written.
  dynamic_cast<TStringValue*>(file.Lookup("INC.INF:\\LEVEL"))->SetValue("123");
  dynamic_cast<TStringValue*>(file.Lookup("MAIN.INF:\\NAME"))->SetValue("y");
  // Even an enciphered save of main.inf is refused, because the included text file is checked too.
  // The problem text starts with that file's name.
  for (uint8_t kind : {kOwnKind, kTextKind, kEncipheredKind}) {
    const SaveResult saved = SaveControlFile(slot, kind);
    EXPECT_EQ(saved.error, kErrorNoTextForm) << int{kind};
    EXPECT_NE(saved.problem.find("inc.inf: section \\, key \"Level\": the string \"123\" reads back as a number"),
              std::string::npos)
        << saved.problem;
    EXPECT_EQ(Read("main.inf"), mainBefore);
    EXPECT_EQ(Read("inc.inf"), incBefore);
  }
  // Writing to a new path runs the same check and creates nothing.
  EXPECT_FALSE(WriteTextControlFile(file, "copy.inf"));
  EXPECT_FALSE(std::filesystem::exists("copy.inf"));
  // "high" reads back as a string, so the save now succeeds. Each saved text file ends with an
  // empty line and a separator comment.
  dynamic_cast<TStringValue*>(file.Lookup("INC.INF:\\LEVEL"))->SetValue("high");
  EXPECT_TRUE(SaveControlFile(slot, kOwnKind));
  EXPECT_EQ(Read("inc.inf"), "Level   high\r\n\r\n;--------------------------------\r\n");
  EXPECT_EQ(Read("main.inf"), "$Include inc.inf\r\nName    y\r\n\r\n;--------------------------------\r\n");
}

TEST_F(LossTest, AFileThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
  Write("inc.inf", "A 1\r\n", true);
  // inc.inf is included three times, once of them inside section S, so a save would try to write
  // it three times.
  Write("main.inf", "$Include inc.inf\r\n$Section S\r\n$Include inc.inf\r\n$EndOfSection\r\n$Include inc.inf\r\n");
  const int32_t slot = Load("main.inf");
  ASSERT_GE(slot, 1);
  std::filesystem::remove("inc.inf");
  // A directory now sits where inc.inf was, so opening it for writing fails.
  std::filesystem::create_directory("inc.inf");  // unwritable now: each attempt would be a failure
  const SaveResult saved = SaveControlFile(slot, kOwnKind);
  EXPECT_EQ(saved.error, kErrorCannotWrite);
  EXPECT_NE(saved.problem.find("inc.inf: cannot be written"), std::string::npos) << saved.problem;
  // main.inf is still written even though inc.inf failed: the include inside S is now indented,
  // and the input did not have that indentation.
  EXPECT_NE(Read("main.inf").find("\r\n  $Include inc.inf\r\n"), std::string::npos);  // indented: written anew
}

TEST_F(TextWriterTest, TextRoundTripKeepsItemsAndSettles) {
  // S and T are never closed in the input, and the writer closes both. "0x10" becomes 16, "1e3"
  // becomes 1000.0, and the blanks before the comment are dropped. The second pass must give the
  // same bytes as the first.
  std::string once = Rewrite(
      "  #  comment\r\nA 1\r\nB -2.5\r\nC ON\r\nD \"two words\"\r\nE (x, \"y z\", w)\r\n"
      "$Section S\r\nF 0x10\r\n$Section T\r\nG 1e3\r\n");
  Write("again.inf", once);
  int32_t slot = Load("again.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(FormatTextControlFile(ControlFileTable(slot)->Root()), once);
  EXPECT_EQ(once,
            "#  comment\r\nA       1\r\nB       -2.5\r\nC       ON\r\nD       \"two words\"\r\n"
            "E       (x,      \"y z\",  w)      \r\n"
            "$Section S\r\n  F     16\r\n  $Section T\r\n    G   1000.0\r\n  $EndOfSection\r\n$EndOfSection\r\n");
}

// ---- Enciphered form ----

Bytes Enciphered(Bytes body, uint32_t r, const std::array<int32_t, 6>& n) {
  // The file is four magic bytes, the cipher number r, then the six header numbers, each as a
  // little-endian 32-bit word, followed by the body. The body is taken by value because it is
  // enciphered in place.
  Bytes file = {0x2D, 0x5F, 0x1F, 0x3E};
  auto put = [&file](uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(r);
  for (int32_t v : n) put(static_cast<uint32_t>(v));
  // Only r from 0 to 5 enciphers the body. The key phrase is the decimal n[r] followed by the
  // decimal n[(r + 1) % 6], so r = 3 with kHeader gives "4050". A larger r leaves the body plain,
  // which lets damaged headers be written.
  if (r <= 5) {
    std::string phrase = std::to_string(n[r]) + std::to_string(n[(r + 1) % 6]);
    EncipherWords(body.data(), body.size(), MakeKeyMatrix(phrase));
  }
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const std::array<int32_t, 6> kHeader = {10, 20, 30, 40, 50, 2147483646};

// The same items as kSampleBody, record for record, in text form; n.inf is never written, so its
// include does not load.
const char kSample[] =
    "\r\n#c\r\nA 5\r\nB ON\r\nR 0.5\r\nS xy\r\nL (a, bc)\r\n$Section T\r\nI -1\r\n$EndOfSection\r\n$Include n.inf\r\n";

// clang-format off
const Bytes kSampleBody = {
    9, 0, 0, 0,                                                  // count
    5, 0, 0, 0, 1,                                               // blank line
    9, 0, 0, 0, 0, 2, 0, '#', 'c',                               // comment
    11, 0, 1, 0, 1, 0, 'A', 5, 0, 0, 0,                          // int
    8, 0, 2, 0, 1, 0, 'B', 1,                                    // bool
    15, 0, 3, 0, 1, 0, 'R', 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,        // real 0.5
    11, 0, 4, 0, 1, 0, 'S', 2, 0, 'x', 'y',                      // string
    18, 0, 5, 0, 1, 0, 'L', 2, 0, 0, 0, 1, 0, 'a', 2, 0, 'b', 'c',  // array
    22, 0, 6, 0, 1, 0, 'T', 1, 0, 0, 0,                          // section and its body
    11, 0, 1, 0, 1, 0, 'I', 0xFF, 0xFF, 0xFF, 0xFF,              //
    11, 0, 7, 0, 5, 0, 'n', '.', 'i', 'n', 'f'};                 // include
// clang-format on

class EncipheredTest : public ControlFilesTest {};

TEST_F(EncipheredTest, RecordsFollowTheLayoutToTheByte) {
  Write("sample.inf", kSample);
  int32_t slot = Load("sample.inf");
  ASSERT_GE(slot, 1);
  // Writing the sample with cipher number 3 must match the hand-built body byte for byte once both
  // are enciphered.
  auto image = FormatEncipheredControlFile(ControlFileTable(slot)->Root(), 3, kHeader);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(*image, Enciphered(kSampleBody, 3, kHeader));
}

TEST_F(EncipheredTest, ReadsBackWhatTheWriterWrote) {
  Write("sample.inf", kSample);
  WriteBytes("sample.enc", Enciphered(kSampleBody, 5, kHeader));  // r = 5 wraps to n[0]
  int32_t text = Load("sample.inf");
  int32_t enc = Load("sample.enc");
  ASSERT_GE(enc, 1);
  TControlFile& file = *ControlFileTable(enc);
  EXPECT_EQ(file.Kind(), kEncipheredKind);
  // The enciphered file and the text file must give the same text form.
  EXPECT_EQ(FormatTextControlFile(file.Root()), FormatTextControlFile(ControlFileTable(text)->Root()));
  EXPECT_EQ(ControlFileError(), kErrorCannotRead);  // the failed include's error stays
  auto* i = dynamic_cast<TIntValue*>(file.Lookup("SAMPLE.ENC:\\T\\I"));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Value(), -1);
  // The root items are counted from 0: the blank line, the comment, A, B, R, S, L, then T at 7 and
  // the include at 8. The lookup returns that same section object, whose parent is the root.
  EXPECT_EQ(file.Lookup("SAMPLE.ENC:\\T"), file.Root().Item(7));
  EXPECT_EQ(dynamic_cast<TSection*>(file.Root().Item(7))->Parent(), &file.Root());
}

// The enciphered reader registers no key for the root section, and a
// section's key only after the keys of its body.
TEST_F(EncipheredTest, KeysFollowTheRecordOrderWithoutARootKey) {
  WriteBytes("sample.enc", Enciphered(kSampleBody, 0, kHeader));
  int32_t enc = Load("sample.enc");
  ASSERT_GE(enc, 1);
  TControlFile& file = *ControlFileTable(enc);
  EXPECT_EQ(file.Lookup("SAMPLE.ENC:\\"), nullptr);
  ASSERT_EQ(file.KeyCount(), 7);
  EXPECT_EQ(file.Key(0), "SAMPLE.ENC:\\A");
  EXPECT_EQ(file.Key(5), "SAMPLE.ENC:\\T\\I");
  EXPECT_EQ(file.Key(6), "SAMPLE.ENC:\\T");
}

// The reader trusts the record kinds and payloads only: wrong length fields,
// reserved bytes and bytes after the root body change nothing.
TEST_F(EncipheredTest, RecordLengthsReservedBytesAndTrailingBytesAreIgnored) {
  // The first record claims 999 bytes and the section record claims 0, and their reserved bytes
  // hold 77, 5 and 9. Each is still read by its kind's own payload, and the seven bytes after the
  // root's two items are ignored.
  const Bytes body = {2,    0,    0,    0,                                           // count
                      0xE7, 0x03, 1,    77,   1,    0,    'A', 7, 0, 0,   0,         // int, length 999
                      0,    0,    6,    5,    1,    0,    'S', 1, 0, 0,   0,         // section, length 0
                      1,    0,    4,    9,    1,    0,    'x', 3, 0, 'a', ' ', 'b',  // string inside it
                      0x99, 0x98, 0x97, 0x96, 0x95, 0x94, 0x93};                     // trailing bytes
  WriteBytes("odd.enc", Enciphered(body, 4, kHeader));
  int32_t slot = Load("odd.enc");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(FormatTextControlFile(ControlFileTable(slot)->Root()),
            "A       7\r\n$Section S\r\n  x     \"a b\"\r\n$EndOfSection\r\n");
}

TEST_F(EncipheredTest, TextToEncipheredToTextRoundTrips) {
  Write("inc.inf", "Shared 1\r\n", true);
  // The input covers a comment, a blank line, each value kind, an empty array element, nested
  // sections, an include and high bytes in a value.
  Write("rt.inf",
        "# round trip\r\n\r\nA 1\r\nB -2.75\r\nC OFF\r\nD \"x y\"\r\nE (1, \"2 3\", , 4)\r\n"
        "$Section S\r\n  F $10\r\n  $Section Deeper\r\n  G 1e-3\r\n$EndOfSection\r\n$EndOfSection\r\n"
        "$Include inc.inf\r\nH \xC0\xFF\r\n");
  int32_t slot = Load("rt.inf");
  ASSERT_GE(slot, 1);
  std::string text = FormatTextControlFile(ControlFileTable(slot)->Root()).value();
  // Writing the enciphered copy also rewrites inc.inf, as the last check shows.
  ASSERT_TRUE(WriteEncipheredControlFile(*ControlFileTable(slot), "rt.enc"));
  // The text slot is freed so that rt.enc is read from disk and not served from memory.
  ReleaseControlFile(slot);
  int32_t enc = Load("rt.enc");
  ASSERT_GE(enc, 1);
  EXPECT_EQ(ControlFileTable(enc)->Kind(), kEncipheredKind);
  ASSERT_TRUE(WriteTextControlFile(*ControlFileTable(enc), "back.inf"));
  EXPECT_EQ(Read("back.inf"), text);
  // inc.inf was text, so it is written back as text. "Shared" ends at 6, so its value goes to
  // column 16.
  EXPECT_EQ(Read("inc.inf"), "Shared          1\r\n\r\n;--------------------------------\r\n");  // rewritten as text
}

TEST_F(EncipheredTest, EverySaveHasAFreshHeader) {
  Write("two.inf", "A 1\r\n$Section S\r\nB (x, y)\r\n", true);
  int32_t slot = Load("two.inf");
  ASSERT_GE(slot, 1);
  ASSERT_TRUE(SaveControlFile(slot, kEncipheredKind));
  std::string first = Read("two.inf");
  // The header is drawn from the generator seeded with the time of day in ms.
  uint32_t start = platform::TimeOfDayMs();
  // Waits for the millisecond clock to move on, so the second save gets a different seed and so a
  // different header.
  while (platform::TimeOfDayMs() == start) {}
  ASSERT_TRUE(SaveControlFile(slot, kEncipheredKind));
  std::string second = Read("two.inf");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.substr(0, 4), "-_\x1f>");
  // r is read little-endian from bytes 4 to 7, just after the magic bytes.
  uint32_t r = static_cast<uint8_t>(first[4]) | static_cast<uint8_t>(first[5]) << 8 |
               static_cast<uint8_t>(first[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(first[7])) << 24;
  EXPECT_LE(r, 5u);
  std::string text = FormatTextControlFile(ControlFileTable(slot)->Root()).value();
  ReleaseControlFile(slot);
  // Both saved images, each under its own header, must read back to the same text.
  for (const std::string& bytes : {first, second}) {
    Write("copy.inf", bytes);
    int32_t copy = Load("copy.inf");
    ASSERT_GE(copy, 1);
    EXPECT_EQ(FormatTextControlFile(ControlFileTable(copy)->Root()), text);
    ReleaseControlFile(copy);
  }
}

TEST(Writers, EmptySlotsAreSkipped) {
  TSection root("\\");
  // A null slot in a section is skipped by both writers. The enciphered body's count is therefore
  // 1, not 2.
  root.Append(nullptr);
  root.Append(std::make_unique<TIntValue>("A", 7));
  EXPECT_EQ(FormatTextControlFile(root), "A       7\r\n");
  auto image = FormatEncipheredControlFile(root, 0, kHeader);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(*image, Enciphered({1, 0, 0, 0, 11, 0, 1, 0, 1, 0, 'A', 7, 0, 0, 0}, 0, kHeader));
}

struct DamagedCase {
  // Names the case in failure messages.
  const char* what;
  Bytes body;
  // The cipher number written into the header; values above 5 leave the body plain.
  uint32_t r;
  int32_t error;
};

TEST_F(EncipheredTest, DamagedBodiesFailWithoutLeavingASlot) {
  Bytes deep;
  // Each step is a section record (length 0, kind 6, no name) holding one item, which is the next
  // section. That gives kMaxSectionDepth + 1 levels, and the innermost one holds nothing.
  for (int i = 0; i <= kMaxSectionDepth; ++i) deep.insert(deep.end(), {1, 0, 0, 0, 0, 0, 6, 0, 0, 0});
  deep.insert(deep.end(), {0, 0, 0, 0});
  const DamagedCase cases[] = {
      {"no count", {}, 0, kErrorDamaged},
      {"count beyond data", {2, 0, 0, 0, 5, 0, 0, 0, 1}, 0, kErrorDamaged},
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, 0, kErrorDamaged},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 0, kErrorDamaged},
      {"r is 6", {0, 0, 0, 0}, 6, kErrorDamaged},
      {"r is huge", {0, 0, 0, 0}, 0xFFFFFFFF, kErrorDamaged},
      {"truncated record", {1, 0, 0, 0, 11, 0, 1, 0, 1, 0, 'A', 7}, 0, kErrorDamaged},
      {"string beyond data", {1, 0, 0, 0, 11, 0, 4, 0, 0xFF, 0xFF, 'A', 7, 0, 0, 0}, 0, kErrorDamaged},
      {"negative array count", {1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0, kErrorDamaged},
      {"array count beyond data", {1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 0, 0}, 0, kErrorDamaged},
      {"truncated comment", {1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 'a'}, 0, kErrorDamaged},
      {"section body beyond data", {1, 0, 0, 0, 0, 0, 6, 0, 0, 0, 3, 0, 0, 0}, 0, kErrorDamaged},
      {"unknown kind", {2, 0, 0, 0, 4, 0, 9, 0, 11, 0, 1, 0, 1, 0, 'A', 7, 0, 0, 0}, 0, kErrorDamaged},
      {"unknown kind in a section", {1, 0, 0, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0, 4, 0, 8, 0}, 0, kErrorDamaged},
      {"deep nesting", deep, 0, kErrorTooDeep},
  };
  for (const DamagedCase& c : cases) {
    Bytes file = Enciphered(c.body, c.r, kHeader);
    file.resize(std::max<size_t>(file.size(), 32));
    WriteBytes("bad.enc", file);
    EXPECT_EQ(Load("bad.enc"), 0) << c.what;
    EXPECT_EQ(ControlFileError(), c.error) << c.what;
    // A failed load must leave no slot taken, neither for the file itself nor for any part it had
    // read.
    EXPECT_EQ(OccupiedSlots(), 0) << c.what;
  }
}

// The read error names the byte where the reader stopped: the header's
// cipher number, or the first byte of the body it could not read.
TEST_F(EncipheredTest, AFailedLoadSaysWhichByte) {
  const struct {
    Bytes body;
    uint32_t r;
    const char* says;
  } cases[] = {
      {{0, 0, 0, 0}, 6, "bad.enc: byte 4: cipher number 6, not 0 to 5"},
      // count, record length, kind 1, reserved, name "A", then one byte of a 4-byte integer
      {{1, 0, 0, 0, 11, 0, 1, 0, 1, 0, 'A', 7}, 0, "bad.enc: byte 43: a damaged record"},
  };
  for (const auto& c : cases) {
    Bytes file = Enciphered(c.body, c.r, kHeader);
    file.resize(std::max<size_t>(file.size(), 32));
    WriteBytes("bad.enc", file);
    // OpenControlFile returns the error itself, so its description can be checked; the fixture's
    // Load shows only the slot.
    const core::ReadResult<int32_t> slot = OpenControlFile("bad.enc");
    ASSERT_FALSE(slot) << c.says;
    EXPECT_NE(slot.error().Describe().find(c.says), std::string::npos) << slot.error().Describe();
  }
}

TEST_F(EncipheredTest, NestingUpToTheLimitReads) {
  Bytes body;
  // Exactly kMaxSectionDepth nested sections still load, while one level more fails with
  // kErrorTooDeep above.
  for (int i = 0; i < kMaxSectionDepth; ++i) body.insert(body.end(), {1, 0, 0, 0, 0, 0, 6, 0, 0, 0});
  body.insert(body.end(), {0, 0, 0, 0});
  WriteBytes("ok.enc", Enciphered(body, 1, kHeader));
  EXPECT_GE(Load("ok.enc"), 1);
}

TEST_F(EncipheredTest, AnIncludeCycleFailsTheLoad) {
  // One include record naming "e.enc" makes the file include itself.
  Bytes body = {1, 0, 0, 0, 11, 0, 7, 0, 5, 0, 'e', '.', 'e', 'n', 'c'};
  WriteBytes("e.enc", Enciphered(body, 2, kHeader));
  EXPECT_EQ(Load("e.enc"), 0);
  EXPECT_EQ(ControlFileError(), kErrorIncludeCycle);
  EXPECT_EQ(OccupiedSlots(), 0);
}

TEST_F(EncipheredTest, TextThatBeginsWithTheMagicIsReadAsEnciphered) {
  // The magic bytes alone decide the form, so this text is parsed as an enciphered file and fails
  // as damaged data rather than as a file that cannot be read.
  Write("magic.inf", "-_\x1f>" + std::string("A 1\r\nB 2\r\nC 3\r\nD 4\r\nE 5\r\nF 6\r\n"));
  EXPECT_EQ(Load("magic.inf"), 0);  // the rest is no valid enciphered file
  EXPECT_NE(ControlFileError(), kErrorCannotRead);
}

TEST_F(EncipheredTest, StringsBeyondTheLengthFieldAreNotWritten) {
  Write("big.inf", "Big x\r\n", true);
  int32_t slot = Load("big.inf");
  ASSERT_GE(slot, 1);
  // 70000 bytes do not fit the 2-byte string length that the records use.
  dynamic_cast<TStringValue*>(ControlFileTable(slot)->Lookup("BIG.INF:\\BIG"))->SetValue(std::string(70000, 'z'));
  std::string before = Read("big.inf");
  const SaveResult saved = SaveControlFile(slot, kEncipheredKind);
  EXPECT_EQ(saved.error, kErrorTooLong);
  EXPECT_NE(saved.problem.find("section \\, key \"Big\": the string has 70000 bytes"), std::string::npos)
      << saved.problem;
  // The refused enciphered save leaves the file as it was, and a text save of the same tree still
  // succeeds.
  EXPECT_EQ(Read("big.inf"), before);
  EXPECT_TRUE(SaveControlFile(slot, kTextKind));
}

// ---- Saving ----

TEST_F(TextWriterTest, SaveByKindAndSlot) {
  Write("k.inf", "A 1\r\n", true);
  int32_t slot = Load("k.inf");
  ASSERT_GE(slot, 1);
  std::string before = Read("k.inf");
  // Kind 3 is not a kind and slot + 1 holds no file, and both give kErrorNotSaved. Slot 0 and slot
  // 33 are refused as well, and the file is left untouched.
  EXPECT_EQ(SaveControlFile(slot, 3).error, kErrorNotSaved);
  EXPECT_EQ(SaveControlFile(slot + 1, kOwnKind).error, kErrorNotSaved);
  EXPECT_FALSE(SaveControlFile(0, kOwnKind));
  EXPECT_FALSE(SaveControlFile(33, kOwnKind));
  EXPECT_EQ(Read("k.inf"), before);
  EXPECT_TRUE(SaveControlFile(slot, kOwnKind));
  // A file read from text saves as text in its own kind, followed by an empty line and a separator
  // comment.
  EXPECT_EQ(Read("k.inf"), "A       1\r\n\r\n;--------------------------------\r\n");
}

TEST_F(TextWriterTest, SavingAFileRewritesItsIncludesInTheirOwnKind) {
  Write("colors.src", "Red 1\r\nGreen 2\r\n", true);
  int32_t src = Load("colors.src");
  // Colors.inf holds the enciphered form despite its name; the reader tells the form by the magic
  // bytes.
  ASSERT_TRUE(WriteEncipheredControlFile(*ControlFileTable(src), "Colors.inf"));
  ReleaseControlFile(src);
  Write("Main.inf", "$Include Colors.inf\r\nVolume 5\r\n", true);
  int32_t slot = Load("Main.inf");
  ASSERT_GE(slot, 1);
  // The lookup takes the path in lower case.
  auto* red = dynamic_cast<TIntValue*>(ControlFileTable(slot)->Lookup("colors.inf:\\red"));
  ASSERT_NE(red, nullptr);
  red->SetValue(99);
  // Saving Main.inf in its own kind also rewrites Colors.inf, keeping it enciphered and carrying
  // the new value 99.
  ASSERT_TRUE(SaveControlFile(slot, kOwnKind));
  ReleaseControlFile(slot);
  EXPECT_EQ(OccupiedSlots(), 0);
  int32_t colors = Load("Colors.inf");
  ASSERT_GE(colors, 1);
  EXPECT_EQ(ControlFileTable(colors)->Kind(), kEncipheredKind);
  EXPECT_EQ(dynamic_cast<TIntValue*>(ControlFileTable(colors)->Lookup("COLORS.INF:\\RED"))->Value(), 99);
}

}  // namespace
}  // namespace controlfiles
