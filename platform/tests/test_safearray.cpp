/*
 * Tests an array template with bounds per dimension, where storage varies the first index fastest.
 * The cases cover arrays never created, resizing with and without keeping contents, appending,
 * building from a vector, erasing and equality. An index, bound query or resize out of range
 * raises err::kSubscript, and an element count beyond a Long raises 6. The checks on bounds after
 * failed calls show the array left unchanged.
 */
#include "platform/automation/safearray.h"

#include <gtest/gtest.h>

#include "platform/automation/text.h"
#include "platform/testing/expect_error.h"

namespace qz {
namespace {

// A default array reports zero dimensions and zero size, but asking it for bounds or an element
// raises, unlike an empty array created with bounds 0, -1.
TEST(SafeArray, NeverCreatedHasNoBounds) {
  SafeArray<int32_t> a;
  EXPECT_FALSE(a.created());
  EXPECT_EQ(a.dims(), 0);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.extent(), 0);
  expectError(err::kSubscript, [&] { return a.ubound(); });
  expectError(err::kSubscript, [&] { return a.lbound(); });
  expectError(err::kSubscript, [&] { return a(0); });
}

// lbound and ubound without an argument mean dimension 1, so asking a one-dimensional array for
// dimension 0 or 2 raises. storage() runs from lbound up, so a(3) is its last element.
TEST(SafeArray, OneDimensionBounds) {
  SafeArray<int32_t> a(1, 3);
  EXPECT_TRUE(a.created());
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(a(i), 0);
  a(3) = 7;
  EXPECT_EQ(a.storage().back(), 7);
  // The extremes check that subtracting lbound cannot wrap an out-of-range index into range.
  for (int32_t i : {0, 4, -1, INT32_MIN, INT32_MAX})
    expectError(err::kSubscript, [&] { return a(i); });
  expectError(err::kSubscript, [&] { return a.ubound(2); });
  expectError(err::kSubscript, [&] { return a.lbound(0); });
  expectError(err::kSubscript, [&] { return a(1, 1); });
}

// The element count is ub - lb + 1, so -2..2 holds 5 and 0..-1 holds none, leaving every index out
// of range.
TEST(SafeArray, NegativeAndEmptyBounds) {
  SafeArray<int32_t> a(-2, 2);
  EXPECT_EQ(a.size(), 5u);
  a(-2) = 1;
  EXPECT_EQ(a.storage().front(), 1);

  SafeArray<int32_t> empty(0, -1);
  EXPECT_TRUE(empty.created());
  EXPECT_EQ(empty.ubound(), -1);
  expectError(err::kSubscript, [&] { return empty(0); });

  // An upper bound below lb - 1 is no array at all.
  expectError(err::kSubscript, [] { return SafeArray<int32_t>(0, -2); });
}

// Element (i, j) sits at (i - 1) + 2 * j; for example a(2, 1) = 21 lands at 1 + 2 = 3.
TEST(SafeArray, TwoDimensionsStoreTheFirstIndexFastest) {
  SafeArray<int32_t> a;
  a.redim(1, 2, 0, 3);
  EXPECT_EQ(a.dims(), 2);
  EXPECT_EQ(a.lbound(1), 1);
  EXPECT_EQ(a.ubound(1), 2);
  EXPECT_EQ(a.lbound(2), 0);
  EXPECT_EQ(a.ubound(2), 3);
  expectError(err::kSubscript, [&] { return a.ubound(3); });
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 0; j <= 3; ++j) a(i, j) = 10 * i + j;
  EXPECT_EQ(a.storage(), (std::vector<int32_t>{10, 20, 11, 21, 12, 22, 13, 23}));

  const struct { int32_t i, j; } outside[] = {{0, 0}, {3, 0}, {1, -1}, {1, 4}, {3, 4}};
  for (const auto& o : outside) {
    SCOPED_TRACE(testing::Message() << o.i << "," << o.j);
    expectError(err::kSubscript, [&] { return a(o.i, o.j); });
  }
  // A two-dimensional array indexed with one subscript raises.
  expectError(err::kSubscript, [&] { return a(1); });
}

// Without Preserve, every element returns to its default, which is the empty text for Text.
TEST(SafeArray, RedimResetsTheContents) {
  SafeArray<Text> a = SafeArray<Text>::fromVector({u"x", u"y"});
  a.redim(0, 1);
  EXPECT_EQ(a(0), u"");
  EXPECT_EQ(a(1), u"");
}

// redimPreserve(n) sets a new upper bound and keeps lbound 1. Growing adds zeros and shrinking
// drops the tail; n = 0 leaves no elements, while n = -1 falls below lbound - 1 and raises.
TEST(SafeArray, RedimPreserveKeepsOneDimension) {
  SafeArray<int32_t> a(1, 3);
  for (int32_t i = 1; i <= 3; ++i) a(i) = i * 11;
  a.redimPreserve(5);
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 5);
  EXPECT_EQ(a.storage(), (std::vector<int32_t>{11, 22, 33, 0, 0}));
  a.redimPreserve(2);
  EXPECT_EQ(a.storage(), (std::vector<int32_t>{11, 22}));
  a.redimPreserve(0);
  EXPECT_EQ(a.ubound(), 0);
  EXPECT_TRUE(a.empty());
  expectError(err::kSubscript, [&] { a.redimPreserve(-1); });
}

// The last index varies slowest, so extending the last dimension adds whole groups at the end and
// the old elements keep their places. Shrinking to ubound 0 keeps only j = 0.
TEST(SafeArray, RedimPreserveKeepsTwoDimensionsAlongTheLast) {
  SafeArray<int32_t> a;
  a.redim(1, 2, 0, 1);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 0; j <= 1; ++j) a(i, j) = 10 * i + j;
  a.redimPreserve(3);
  EXPECT_EQ(a.ubound(1), 2);
  EXPECT_EQ(a.ubound(2), 3);
  for (int32_t i = 1; i <= 2; ++i) {
    for (int32_t j = 0; j <= 3; ++j) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      EXPECT_EQ(a(i, j), j <= 1 ? 10 * i + j : 0);
    }
  }
  a.redimPreserve(0);
  EXPECT_EQ(a(1, 0), 10);
  EXPECT_EQ(a(2, 0), 20);
  expectError(err::kSubscript, [&] { return a(1, 1); });
}

// With two arguments, the lower bound given must equal the last dimension's current lower bound: 0
// against 1 raises, while 1 works.
TEST(SafeArray, RedimPreserveWithBounds) {
  SafeArray<int32_t> a(1, 2);
  a(2) = 5;
  expectError(err::kSubscript, [&] { a.redimPreserve(0, 4); });
  EXPECT_EQ(a.ubound(), 2);  // the failed call left the array alone
  a.redimPreserve(1, 4);
  EXPECT_EQ(a(2), 5);
  EXPECT_EQ(a.ubound(), 4);

  SafeArray<int32_t> b;
  b.redim(0, 1, 1, 2);
  expectError(err::kSubscript, [&] { b.redimPreserve(0, 3); });
  b.redimPreserve(1, 3);
  EXPECT_EQ(b.ubound(2), 3);
}

// On an array never created, it makes one dimension, with lbound 0 when only the upper bound is
// given.
TEST(SafeArray, RedimPreserveCreatesANeverCreatedArray) {
  SafeArray<int32_t> a;
  a.redimPreserve(2);
  EXPECT_EQ(a.lbound(), 0);
  EXPECT_EQ(a.ubound(), 2);
  SafeArray<int32_t> b;
  b.redimPreserve(5, 6);
  EXPECT_EQ(b.lbound(), 5);
  EXPECT_EQ(b.ubound(), 6);
}

// append grows the only dimension by one, starting at index 0 on an array never created. On a
// two-dimensional array it raises.
TEST(SafeArray, Append) {
  SafeArray<Text> a;
  a.append(u"x");
  a.append(u"y");
  EXPECT_EQ(a.lbound(), 0);
  EXPECT_EQ(a.ubound(), 1);
  EXPECT_EQ(a(1), u"y");

  SafeArray<int32_t> b(5, 5);
  b.append(9);
  EXPECT_EQ(b.ubound(), 6);
  EXPECT_EQ(b(6), 9);
  EXPECT_EQ(b(5), 0);

  SafeArray<int32_t> c;
  c.redim(0, 0, 0, 0);
  expectError(err::kSubscript, [&] { c.append(1); });
}

// The second argument of fromVector sets the lower bound. erase returns the array to never
// created.
TEST(SafeArray, FromVectorAndErase) {
  SafeArray<int32_t> a = SafeArray<int32_t>::fromVector({4, 5, 6}, -1);
  EXPECT_EQ(a.lbound(), -1);
  EXPECT_EQ(a.ubound(), 1);
  EXPECT_EQ(a(-1), 4);
  a.erase();
  EXPECT_FALSE(a.created());
  expectError(err::kSubscript, [&] { return a.ubound(); });
}

// Equality needs the same number of dimensions, the same bounds and the same elements. An array
// never created differs from a created empty one.
TEST(SafeArray, EqualityComparesBoundsAndContents) {
  auto a = SafeArray<int32_t>::fromVector({1, 2}, 0);
  EXPECT_EQ(a, (SafeArray<int32_t>::fromVector({1, 2}, 0)));
  EXPECT_NE(a, (SafeArray<int32_t>::fromVector({1, 2}, 1)));
  EXPECT_NE(a, (SafeArray<int32_t>::fromVector({1, 3}, 0)));
  SafeArray<int32_t> twoD;
  twoD.redim(0, 1, 0, 0);
  twoD(1, 0) = 2;
  twoD(0, 0) = 1;
  EXPECT_NE(a, twoD);  // same elements, other shape
  EXPECT_NE(SafeArray<int32_t>(), SafeArray<int32_t>(0, -1));
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// An element count beyond a Long is an overflow when the array is made -- before a lower
// bound of -2^31 could wrap into a four-billion-element array -- and nothing changes.
TEST(SafeArray, CountsBeyondALongOverflow) {
  // Each case holds more than INT32_MAX elements: INT32_MIN..-1 and 0..INT32_MAX hold 2^31 each,
  // and -1..INT32_MAX holds 2^31 + 1. The failed redim leaves ubound at 3.
  struct Case {
    int32_t lb, ub;
  } oneDim[] = {{INT32_MIN, INT32_MAX}, {INT32_MIN, -1}, {0, INT32_MAX}, {-1, INT32_MAX}};
  for (const Case& c : oneDim) {
    SafeArray<uint8_t> a(1, 3);
    expectError(6, [&] { a.redim(c.lb, c.ub); });
    EXPECT_EQ(a.ubound(1), 3) << c.lb << " " << c.ub;
  }
  SafeArray<uint8_t> low(-1, 0);
  // -1..INT32_MAX would be 2^31 + 1 elements.
  expectError(6, [&] { low.redimPreserve(INT32_MAX); });
  EXPECT_EQ(low.ubound(1), 0);
  SafeArray<uint8_t> two;
  // 65536 x 65536 is 2^32 elements, although each dimension alone fits.
  expectError(6, [&] { two.redim(0, 65535, 0, 65535); });
  // One element times 2^32 elements.
  expectError(6, [&] { two.redim(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX); });
  two.redim(0, 1, 0, 1);
  // 2 x (2^30 + 1) is 2^31 + 2 elements.
  expectError(6, [&] { two.redimPreserve(1 << 30); });
  EXPECT_EQ(two.ubound(2), 1);
  // The ends of a Long themselves are fine bounds.
  SafeArray<uint8_t> ends(INT32_MIN, INT32_MIN + 1);
  // Two elements at INT32_MIN and INT32_MIN + 1.
  EXPECT_EQ(ends.storage().size(), 2u);
  // A single element at INT32_MAX, whose count of 1 does not overflow.
  ends.redim(INT32_MAX, INT32_MAX);
  EXPECT_EQ(ends.lbound(1), INT32_MAX);
}

}  // namespace
}  // namespace qz
