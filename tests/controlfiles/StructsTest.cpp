// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfiles/structs.h"

#include <gtest/gtest.h>

namespace controlfiles {
namespace {

// A table made with no bucket count has 256 buckets; a key that was never added, including the
// empty key, comes back as nullptr, and a miss sets the status to kNotFound.
TEST(TStrHash, FindOnAnEmptyTableIsNotFound) {
  TStrHash hash;
  EXPECT_EQ(hash.BucketCount(), 256);
  EXPECT_EQ(hash.Find("X"), nullptr);
  EXPECT_EQ(hash.Status(), TStrHash::kNotFound);
  EXPECT_EQ(hash.Find(""), nullptr);
}

// Adding an equal key a second time keeps one entry and swaps only its data pointer; the entry
// goes on pointing at the first key's string, so the lookups below follow whatever that string
// holds.
TEST(TStrHash, AddingAnExistingKeyReplacesItsData) {
  TStrHash hash;
  std::string first = "KEY";
  std::string second = "KEY";
  int a = 1, b = 2;
  hash.Add(&first, &a);
  hash.Add(&second, &b);
  EXPECT_EQ(hash.Count(), 1);
  EXPECT_EQ(hash.Find("KEY"), &b);
  EXPECT_EQ(hash.Status(), TStrHash::kFound);
  first = "YEK";  // the entry kept the first key's reference (and the bucket: same byte sum)
  EXPECT_EQ(hash.Find("KEY"), nullptr);
  EXPECT_EQ(hash.Find("YEK"), &b);
}

// The hash is the byte sum modulo the bucket count: 'A' + 'B' = 65 + 66 = 131, so "AB" and "BA"
// both land in bucket 131 yet each still finds its own data, and the empty key sums to bucket 0.
TEST(TStrHash, EqualByteSumsShareABucket) {
  TStrHash hash;
  std::string ab = "AB", ba = "BA", empty;
  int x = 1, y = 2, z = 3;
  hash.Add(&ab, &x);
  hash.Add(&ba, &y);
  hash.Add(&empty, &z);
  EXPECT_EQ(hash.Hash("AB"), ('A' + 'B') % 256);
  EXPECT_EQ(hash.BucketSize(hash.Hash("AB")), 2);
  EXPECT_EQ(hash.Find("AB"), &x);
  EXPECT_EQ(hash.Find("BA"), &y);
  EXPECT_EQ(hash.Hash(""), 0);
  EXPECT_EQ(hash.Find(""), &z);
  EXPECT_EQ(hash.Count(), 3);
}

// Bytes are summed as unsigned values: 0xFF + 0xFE = 509, and 509 % 7 = 5. Keys compare byte for
// byte, so "abc" does not find "ABC".
TEST(TStrHash, CaseAndHighBytesMatter) {
  TStrHash hash(7);
  std::string upper = "ABC", high = "\xFF\xFE";
  int x = 1, y = 2;
  hash.Add(&upper, &x);
  hash.Add(&high, &y);
  EXPECT_EQ(hash.Find("abc"), nullptr);
  EXPECT_EQ(hash.Find("\xFF\xFE"), &y);
  EXPECT_EQ(hash.Hash("\xFF\xFE"), static_cast<int32_t>((0xFF + 0xFE) % 7));
}

// With a single bucket, all 40 keys chain in that bucket, so each lookup has to walk past the
// entries added before it.
TEST(TStrHash, ABucketGrowsPastItsFirstEntries) {
  TStrHash hash(1);  // every key in one bucket
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) keys.push_back("K" + std::to_string(i));
  for (auto& k : keys) hash.Add(&k, &k);
  EXPECT_EQ(hash.Count(), 40);
  for (auto& k : keys) EXPECT_EQ(hash.Find(k), &k);
}

}  // namespace
}  // namespace controlfiles
