// SPDX-License-Identifier: GPL-3.0-or-later
// What is written reads back the same: the text writer's mended forms, every
// control file of the test data in both forms, and the hostile shapes of
// include trees and key names that must stay cheap.
#include <gtest/gtest.h>

#include <filesystem>

#include "ControlFilesFixture.h"

namespace controlfiles {
namespace {

class RoundTripTest : public ControlFilesTest {
 protected:
  // Loads text, writes it as text, and checks that the copy reads back the same.
  std::string WriteBack(const std::string& text) {
    Write("in.inf", text);
    int32_t slot = Load("in.inf");
    EXPECT_GE(slot, 1);
    if (slot < 1) return {};
    std::string written = FormatTextControlFile(ControlFileTable(slot)->Root()).value_or("(refused)");
    Write("out.inf", written);
    int32_t copy = Load("out.inf");
    std::string why;
    EXPECT_GE(copy, 1);
    if (copy >= 1) {
      EXPECT_TRUE(SameItems(ControlFileTable(slot)->Root(), ControlFileTable(copy)->Root(), &why)) << why;
    }
    ReleaseControlFile(copy);
    ReleaseControlFile(slot);
    return written;
  }
};

// Each line's plain layout would not read back; the written form does.
TEST_F(RoundTripTest, MendedFormsReadBack) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"\"\" 5", "\"\"      5"},                       // empty name: the line would lose its name
      {"\"a b\" 5", "\"a b\"   5"},                    // a space in the name
      {"\"#x\" 5", "\"#x\"    5"},                     // a comment character first
      {"\"\"\"a\" 5", "\"\"\"a\"   5"},                // a quote first
      {"N \"\"", "N       \"\""},                      // empty value: one token, dropped
      {"$EndOfSection \"\"", "$EndOfSection   \"\""},  // ... or even a section end
      {"N \"\"\"a\"", "N       \"\"\"a\""},            // a value that opens a quote
      {"N \"a\t\"", "N       \"a\t\""},                // a blank at the line's end
      {"$Section \"a b\"", "$Section \"a b\"\r\n$EndOfSection"},
      {"$Include \"my x.inf\"", "$Include \"my x.inf\""},
      {"R 0.000001", "R       1e-06"},  // five decimals would give 0.0
      {"R 3.14159265", "R       3.14159265"},
      {"R 1e999", "R       1e99999"},                              // infinite
      {"L (\"\", b)", "L       (\"\", \"b\")"},                    // a first empty element
      {"L (\"\")", "L       (\"\")"},                              // one empty element is not an empty array
      {"L (\"a, b\", \"c, d\")", "L       (\"a, b\", \"c, d\")"},  // ", " inside a padded element
      {"L (\"a,\")", "L       (\"a,\")"},                          // a comma at the end
      {"\x2D\x5F\x1F\x3E 1", "\"\x2D\x5F\x1F\x3E\"          1"},   // the file must not begin with the magic
  };
  for (const Case& c : cases) EXPECT_EQ(WriteBack(std::string(c.in) + "\r\n"), std::string(c.out) + "\r\n") << c.in;
}

// The reader unquotes an element's piece, then trims it and splits it at
// byte 1 with quotes again: elements that need it are quoted for both steps.
TEST_F(RoundTripTest, ArrayElementsAreQuotedForBothReadingSteps) {
  TSection root("\\");
  auto array = std::make_unique<TArrayValue>("L");
  const StringArr elements = {"", "\"", "\"a", "a\x01b", " lead", "trail\t", std::string("nul\0", 4), "a, b", "plain"};
  array->SetCount(static_cast<int32_t>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) array->SetElement(static_cast<int32_t>(i), elements[i]);
  root.Append(std::move(array));
  ASSERT_TRUE(TextFormHolds(root));
  Write("q.inf", FormatTextControlFile(root).value());
  int32_t slot = Load("q.inf");
  ASSERT_GE(slot, 1);
  std::string why;
  EXPECT_TRUE(SameItems(root, ControlFileTable(slot)->Root(), &why)) << why;
}

TEST_F(RoundTripTest, WhatAlreadyReadsBackKeepsItsBytes) {
  const std::string plain =
      "#  comment\r\n\r\nA       1\r\nB       -2.5\r\nC       ON\r\nD       \"two words\"\r\nQ       a\"b\r\n"
      "U       \"\r\nE       (x,      \"y z\",  w)      \r\n$Section S\r\n  F     16\r\n$EndOfSection\r\n";
  EXPECT_EQ(WriteBack(plain), plain);
}

// Every control file of the test data that loads reads back the same
// enciphered, and as text whenever the text writer writes it (it refuses
// exactly where FindTextFormGap names an item).
TEST_F(RoundTripTest, EveryTestDataFileReadsBackInBothForms) {
  int files = 0, text = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ZORVEX_TEST_DATA "/controlfiles")) {
    if (!entry.is_regular_file()) continue;
    ResetControlFiles();
    std::filesystem::copy_file(entry.path(), "f.inf", std::filesystem::copy_options::overwrite_existing);
    int32_t slot = Load("f.inf");
    if (slot < 1) continue;
    ++files;
    const TSection& root = ControlFileTable(slot)->Root();
    auto image = FormatEncipheredControlFile(root, 2, {7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(image);
    Write("e.enc", std::string(image->begin(), image->end()));
    const std::optional<std::string> written = FormatTextControlFile(root);
    EXPECT_EQ(written.has_value(), !FindTextFormGap(root)) << entry.path();
    std::string why;
    int32_t e = Load("e.enc");
    ASSERT_GE(e, 1) << entry.path();
    EXPECT_TRUE(SameItems(root, ControlFileTable(e)->Root(), &why)) << entry.path() << ": " << why;
    if (written) {
      Write("t.inf", *written);
      ++text;
      int32_t t = Load("t.inf");
      ASSERT_GE(t, 1) << entry.path();
      EXPECT_TRUE(SameItems(root, ControlFileTable(t)->Root(), &why)) << entry.path() << ": " << why;
    }
  }
  EXPECT_GT(files, 10);
  EXPECT_GT(text, 5);
}

// A file that includes one file many times merges its keys once; the answers
// are those of merging every time.
TEST_F(RoundTripTest, RepeatedIncludesMergeOnceAndAnswerAsBefore) {
  std::string b;
  for (int i = 0; i < 300; ++i) b += "K" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
  Write("B.inf", b);
  std::string a;
  for (int i = 0; i < 200; ++i) a += "$Include B.inf\r\nOwn 1\r\n";
  Write("A.inf", a);
  int32_t slot = Load("A.inf");
  ASSERT_GE(slot, 1);
  TControlFile& file = *ControlFileTable(slot);
  EXPECT_EQ(dynamic_cast<TIntValue*>(file.Lookup("B.INF:\\K299"))->Value(), 299);
  EXPECT_EQ(file.MergeKeys(*ControlFileTable(Load("B.inf"))), 0);  // already merged, nothing changed since
  // Two files of the same plain name: an own key between two includes of the
  // other is answered by the later include, as when every include merges.
  std::filesystem::create_directories("one");
  std::filesystem::create_directories("two");
  Write("two/C.inf", "K 9\r\n");
  Write("one/C.inf", "$Include two/C.inf\r\nK 1\r\n$Include two/C.inf\r\nL 2\r\n", true);
  slot = Load("one/C.inf");
  ASSERT_GE(slot, 1);
  EXPECT_EQ(dynamic_cast<TIntValue*>(ControlFileTable(slot)->Lookup("C.INF:\\K"))->Value(), 9);
}

// Keys that all sum to the same byte value share one bucket; they stay in
// their order there and are all found.
TEST(TStrHashHostile, AnagramKeysShareABucketAndAreFound) {
  TStrHash hash;
  std::vector<std::string> keys;
  std::string word = "ABCDEFGH";
  do keys.push_back(word);
  while (std::next_permutation(word.begin(), word.end()) && keys.size() < 5000);
  for (std::string& k : keys) hash.Add(&k, &k);
  EXPECT_EQ(hash.BucketSize(hash.Hash("ABCDEFGH")), 5000);
  for (std::string& k : keys) ASSERT_EQ(hash.Find(k), &k);
  std::string again = keys[1234];
  int other = 0;
  hash.Add(&again, &other);
  EXPECT_EQ(hash.Count(), 5000);
  EXPECT_EQ(hash.Find(keys[1234]), &other);
  EXPECT_EQ(hash.Find("HGFEDCBX"), nullptr);
  EXPECT_EQ(hash.Status(), TStrHash::kNotFound);
}

}  // namespace
}  // namespace controlfiles
