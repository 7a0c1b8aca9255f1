// The writers, the enciphered reader and saving.
#include <gtest/gtest.h>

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
    return slot >= 1 ? FormatTextControlFile(ControlFileTable(slot)->Root()) : std::string();
  }
};

TEST_F(TextWriterTest, ValueLinesAlignToTheNextMultipleOfEight) {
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
  std::string text = Rewrite(name + " (a, b)\r\n" + std::string(40, ' ') + "\r\n");
  // C = 81: P = (64 - 81) div 4 truncates to -4 and is raised to 1.
  EXPECT_EQ(text, name + std::string(10, ' ') + "(a, \r\n" + std::string(81, ' ') + "b)\r\n\r\n");
}

TEST_F(TextWriterTest, StringsThatLookLikeOtherTypesChangeTypeOnTheWayBack) {
  Write("s.inf", "Plain x\r\nEmpty x\r\n\"Spaced name\" x\r\nParen x\r\n");
  int32_t slot = Load("s.inf");
  ASSERT_GE(slot, 1);
  TControlFile& file = *ControlFileTable(slot);
  dynamic_cast<TStringValue*>(file.Lookup("S.INF:\\PLAIN"))->SetValue("123");
  dynamic_cast<TStringValue*>(file.Lookup("S.INF:\\EMPTY"))->SetValue("");
  dynamic_cast<TStringValue*>(file.Lookup("S.INF:\\PAREN"))->SetValue("(1, 2)");
  ASSERT_TRUE(SaveControlFile(slot, kOwnKind));
  // The empty string and the spaced name are quoted so that they read back.
  EXPECT_EQ(Read("s.inf"), "Plain   123\r\nEmpty   \"\"\r\n\"Spaced name\"   x\r\nParen   \"(1, 2)\"\r\n");
  EXPECT_FALSE(TextFormHolds(file.Root()));  // "123" and "(1, 2)" have no text spelling as strings
  ReleaseControlFile(slot);
  slot = Load("s.inf");
  ASSERT_GE(slot, 1);
  TSection& root = ControlFileTable(slot)->Root();
  ASSERT_EQ(root.Count(), 4);
  EXPECT_NE(dynamic_cast<TIntValue*>(root.Item(0)), nullptr);
  EXPECT_EQ(dynamic_cast<TStringValue*>(root.Item(1))->Value(), "");
  EXPECT_EQ(dynamic_cast<TStringValue*>(root.Item(2))->Name(), "Spaced name");
  EXPECT_NE(dynamic_cast<TArrayValue*>(root.Item(3)), nullptr);
}

TEST_F(TextWriterTest, TextRoundTripKeepsItemsAndSettles) {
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
  Bytes file = {0x2D, 0x5F, 0x1F, 0x3E};
  auto put = [&file](uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(r);
  for (int32_t v : n) put(static_cast<uint32_t>(v));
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
  EXPECT_EQ(FormatTextControlFile(file.Root()), FormatTextControlFile(ControlFileTable(text)->Root()));
  EXPECT_EQ(ControlFileError(), kErrorCannotRead);  // the failed include's error stays
  auto* i = dynamic_cast<TIntValue*>(file.Lookup("SAMPLE.ENC:\\T\\I"));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Value(), -1);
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
  Write("rt.inf",
        "# round trip\r\n\r\nA 1\r\nB -2.75\r\nC OFF\r\nD \"x y\"\r\nE (1, \"2 3\", , 4)\r\n"
        "$Section S\r\n  F $10\r\n  $Section Deeper\r\n  G 1e-3\r\n$EndOfSection\r\n$EndOfSection\r\n"
        "$Include inc.inf\r\nH \xC0\xFF\r\n");
  int32_t slot = Load("rt.inf");
  ASSERT_GE(slot, 1);
  std::string text = FormatTextControlFile(ControlFileTable(slot)->Root());
  ASSERT_TRUE(WriteEncipheredControlFile(*ControlFileTable(slot), "rt.enc"));
  ReleaseControlFile(slot);
  int32_t enc = Load("rt.enc");
  ASSERT_GE(enc, 1);
  EXPECT_EQ(ControlFileTable(enc)->Kind(), kEncipheredKind);
  ASSERT_TRUE(WriteTextControlFile(*ControlFileTable(enc), "back.inf"));
  EXPECT_EQ(Read("back.inf"), text);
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
  while (platform::TimeOfDayMs() == start) {}
  ASSERT_TRUE(SaveControlFile(slot, kEncipheredKind));
  std::string second = Read("two.inf");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.substr(0, 4), "-_\x1f>");
  uint32_t r = static_cast<uint8_t>(first[4]) | static_cast<uint8_t>(first[5]) << 8 |
               static_cast<uint8_t>(first[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(first[7])) << 24;
  EXPECT_LE(r, 5u);
  std::string text = FormatTextControlFile(ControlFileTable(slot)->Root());
  ReleaseControlFile(slot);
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
  root.Append(nullptr);
  root.Append(std::make_unique<TIntValue>("A", 7));
  EXPECT_EQ(FormatTextControlFile(root), "A       7\r\n");
  auto image = FormatEncipheredControlFile(root, 0, kHeader);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(*image, Enciphered({1, 0, 0, 0, 11, 0, 1, 0, 1, 0, 'A', 7, 0, 0, 0}, 0, kHeader));
}

struct DamagedCase {
  const char* what;
  Bytes body;
  uint32_t r;
  int32_t error;
};

TEST_F(EncipheredTest, DamagedBodiesFailWithoutLeavingASlot) {
  Bytes deep;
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
    const core::ReadResult<int32_t> slot = OpenControlFile("bad.enc");
    ASSERT_FALSE(slot) << c.says;
    EXPECT_NE(slot.error().Describe().find(c.says), std::string::npos) << slot.error().Describe();
  }
}

TEST_F(EncipheredTest, NestingUpToTheLimitReads) {
  Bytes body;
  for (int i = 0; i < kMaxSectionDepth; ++i) body.insert(body.end(), {1, 0, 0, 0, 0, 0, 6, 0, 0, 0});
  body.insert(body.end(), {0, 0, 0, 0});
  WriteBytes("ok.enc", Enciphered(body, 1, kHeader));
  EXPECT_GE(Load("ok.enc"), 1);
}

TEST_F(EncipheredTest, AnIncludeCycleFailsTheLoad) {
  Bytes body = {1, 0, 0, 0, 11, 0, 7, 0, 5, 0, 'e', '.', 'e', 'n', 'c'};
  WriteBytes("e.enc", Enciphered(body, 2, kHeader));
  EXPECT_EQ(Load("e.enc"), 0);
  EXPECT_EQ(ControlFileError(), kErrorIncludeCycle);
  EXPECT_EQ(OccupiedSlots(), 0);
}

TEST_F(EncipheredTest, TextThatBeginsWithTheMagicIsReadAsEnciphered) {
  Write("magic.inf", "-_\x1f>" + std::string("A 1\r\nB 2\r\nC 3\r\nD 4\r\nE 5\r\nF 6\r\n"));
  EXPECT_EQ(Load("magic.inf"), 0);  // the rest is no valid enciphered file
  EXPECT_NE(ControlFileError(), kErrorCannotRead);
}

TEST_F(EncipheredTest, StringsBeyondTheLengthFieldAreNotWritten) {
  Write("big.inf", "Big x\r\n", true);
  int32_t slot = Load("big.inf");
  ASSERT_GE(slot, 1);
  dynamic_cast<TStringValue*>(ControlFileTable(slot)->Lookup("BIG.INF:\\BIG"))->SetValue(std::string(70000, 'z'));
  std::string before = Read("big.inf");
  EXPECT_FALSE(SaveControlFile(slot, kEncipheredKind));
  EXPECT_EQ(Read("big.inf"), before);
  EXPECT_TRUE(SaveControlFile(slot, kTextKind));
}

// ---- Saving ----

TEST_F(TextWriterTest, SaveByKindAndSlot) {
  Write("k.inf", "A 1\r\n", true);
  int32_t slot = Load("k.inf");
  ASSERT_GE(slot, 1);
  std::string before = Read("k.inf");
  EXPECT_FALSE(SaveControlFile(slot, 3));
  EXPECT_FALSE(SaveControlFile(slot + 1, kOwnKind));
  EXPECT_FALSE(SaveControlFile(0, kOwnKind));
  EXPECT_FALSE(SaveControlFile(33, kOwnKind));
  EXPECT_EQ(Read("k.inf"), before);
  EXPECT_TRUE(SaveControlFile(slot, kOwnKind));
  EXPECT_EQ(Read("k.inf"), "A       1\r\n\r\n;--------------------------------\r\n");
}

TEST_F(TextWriterTest, SavingAFileRewritesItsIncludesInTheirOwnKind) {
  Write("colors.src", "Red 1\r\nGreen 2\r\n", true);
  int32_t src = Load("colors.src");
  ASSERT_TRUE(WriteEncipheredControlFile(*ControlFileTable(src), "Colors.inf"));
  ReleaseControlFile(src);
  Write("Main.inf", "$Include Colors.inf\r\nVolume 5\r\n", true);
  int32_t slot = Load("Main.inf");
  ASSERT_GE(slot, 1);
  auto* red = dynamic_cast<TIntValue*>(ControlFileTable(slot)->Lookup("colors.inf:\\red"));
  ASSERT_NE(red, nullptr);
  red->SetValue(99);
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
