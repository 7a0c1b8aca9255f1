// SPDX-License-Identifier: GPL-3.0-or-later
// Value objects: masked storage reads back what was written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controlfiles/ControlFiles.h"

namespace controlfiles {
namespace {

// The hash starts at kNameHashStart and adds each byte times its 1-based position: "AB" adds 1*65
// + 2*66. "\xFF" adds 255, so bytes count as unsigned.
TEST(NameHash, SumsPositionTimesByteFromTheStart) {
  EXPECT_EQ(NameHash(""), kNameHashStart);
  EXPECT_EQ(NameHash("AB"), kNameHashStart + 1 * 'A' + 2 * 'B');
  EXPECT_EQ(NameHash("\xFF"), kNameHashStart + 255);
}

// The names include an empty one, high bytes and 300 characters, and the values include the int32
// minimum, infinity and a tiny negative real. Each stored value must read back exactly whatever
// its name.
TEST(Values, ReadBackWhatWasWritten) {
  for (const std::string& name : StringArr{"", "Volume", "\xC0\xFF name", std::string(300, 'n')}) {
    TIntValue i(name, -123456789);
    EXPECT_EQ(i.Value(), -123456789);
    i.SetValue(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(i.Value(), std::numeric_limits<int32_t>::min());
    TBoolValue b(name, true);
    EXPECT_TRUE(b.Value());
    b.SetValue(false);
    EXPECT_FALSE(b.Value());
    TRealValue r(name, -2.5e-300);
    EXPECT_EQ(r.Value(), -2.5e-300);
    r.SetValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.Value(), std::numeric_limits<double>::infinity());
    // The length 6 is given so that the embedded NUL stays in the string.
    std::string bytes("a\0b\xFF c", 6);
    TStringValue s(name, bytes);
    EXPECT_EQ(s.Value(), bytes);
    s.SetValue("");
    EXPECT_EQ(s.Value(), "");
    EXPECT_EQ(s.Name(), name);
  }
}

// Both values are named "Same"; each must still hold its own text.
TEST(Values, SameNamesInDifferentSectionsKeepTheirOwnValues) {
  TSection a("A"), b("B");
  a.Append(std::make_unique<TStringValue>("Same", "first"));
  b.Append(std::make_unique<TStringValue>("Same", "second"));
  EXPECT_EQ(dynamic_cast<TStringValue*>(a.Item(0))->Value(), "first");
  EXPECT_EQ(dynamic_cast<TStringValue*>(b.Item(0))->Value(), "second");
}

// SetElement ignores indices outside the count (3 and -1). Shrinking keeps the leading elements,
// growing appends empty strings, Element past the end gives "", and a negative count becomes 0.
TEST(TArrayValue, CountKeepsLeadingElementsAndAddsEmptyOnes) {
  TArrayValue array("List");
  EXPECT_EQ(array.Count(), 0);
  array.SetCount(3);
  array.SetElement(0, "zero");
  array.SetElement(1, "one");
  array.SetElement(2, "two");
  array.SetElement(3, "ignored");
  array.SetElement(-1, "ignored");
  EXPECT_EQ(array.Elements(), (StringArr{"zero", "one", "two"}));
  array.SetCount(2);
  EXPECT_EQ(array.Elements(), (StringArr{"zero", "one"}));
  array.SetCount(4);
  EXPECT_EQ(array.Elements(), (StringArr{"zero", "one", "", ""}));
  EXPECT_EQ(array.Element(9), "");
  array.SetCount(-5);
  EXPECT_EQ(array.Count(), 0);
}

// A null item still counts toward Count; Item gives nullptr for it and for indices below 0 or at
// or beyond the count.
TEST(TSection, EmptySlotsAreSkippedAndOutOfRangeIsNothing) {
  TSection section("S");
  section.Append(nullptr);
  section.Append(std::make_unique<TCommentLine>());
  EXPECT_EQ(section.Count(), 2);
  EXPECT_EQ(section.Item(0), nullptr);
  EXPECT_NE(section.Item(1), nullptr);
  EXPECT_EQ(section.Item(2), nullptr);
  EXPECT_EQ(section.Item(-1), nullptr);
}

// A new file has no references and no keys, a root named "\\" and 256 buckets. Keys are uppercased
// when registered. 200 keys fill more than one page, and the first key's object pointer must
// survive that; Key past the count gives "".
TEST(TControlFile, StartsEmptyAndKeepsKeysInPages) {
  TControlFile file(kTextKind, "/nowhere/x.inf");
  EXPECT_EQ(file.RefCount(), 0);
  EXPECT_EQ(file.KeyCount(), 0);
  EXPECT_EQ(file.Root().Name(), "\\");
  EXPECT_EQ(file.Keys().BucketCount(), 256);
  TIntValue a("a", 1);
  for (int i = 0; i < 200; ++i) file.RegisterKey("x:\\k" + std::to_string(i), &a);
  EXPECT_EQ(file.KeyCount(), 200);
  EXPECT_EQ(file.Key(130), "X:\\K130");
  EXPECT_EQ(file.Lookup("x:\\k0"), &a);  // earlier pages did not move
  EXPECT_EQ(file.Key(200), "");
}

// A sign alone, an empty string, an exponent without digits, a trailing space and "inf" are
// rejected. "-." is accepted as -0.0 with no digits, and an exponent far below range gives 0.
TEST(ParseControlReal, GrammarEdges) {
  EXPECT_EQ(ParseControlReal("+"), std::nullopt);
  EXPECT_EQ(ParseControlReal(""), std::nullopt);
  EXPECT_EQ(ParseControlReal("e"), std::nullopt);
  EXPECT_EQ(ParseControlReal("1e+"), std::nullopt);
  EXPECT_EQ(ParseControlReal("1 "), std::nullopt);
  EXPECT_EQ(ParseControlReal("inf"), std::nullopt);
  EXPECT_EQ(ParseControlReal("-."), -0.0);
  EXPECT_EQ(ParseControlReal("0.1"), 0.1);
  EXPECT_EQ(ParseControlReal("1e-99999"), 0.0);
  // The syntax alone makes a real: a number beyond every range is infinite.
  EXPECT_EQ(ParseControlReal("1e99999"), HUGE_VAL);
  EXPECT_EQ(ParseControlReal("-9e999999999999999999"), -HUGE_VAL);
}

// Read in extended precision, then stored as a double: 1 + 2^-53 + 2^-66 first
// becomes the halfway value 1 + 2^-53, which then rounds to even, 1.
TEST(ParseControlReal, ExtendedPrecisionFirstThenDouble) {
  // The check only runs where long double has a 64-bit mantissa, which is where the two-step
  // rounding happens.
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    EXPECT_EQ(ParseControlReal("1.000000000000000111035854989671722847788259969092905521392822265625"), 1.0);
  }
}

}  // namespace
}  // namespace controlfiles
