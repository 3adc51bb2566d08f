// Variant conversions by VB's rules and array holding.
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include "platform/testing/expect_error.h"

namespace qz {
namespace {

// Halves round to even (16.5 gives 16, 17.5 gives 18, -2.5 gives -2), and True becomes -1. Strings
// are trimmed and read in decimal, &H hex or exponent form. An out-of-range result raises 6; empty
// or non-numeric text, Missing or an array raises 13; Nothing raises 91.
TEST(Variant, ToLongFollowsVbRules) {
  struct {
    Variant v;
    int32_t want;
  } cases[] = {
      {Variant(), 0},         {Variant(16.5), 16},        {Variant(17.5), 18},
      {Variant(-2.5), -2},    {Variant(true), -1},        {Variant(false), 0},
      {Variant(u" 07 "), 7},  {Variant(u"3.5"), 4},       {Variant(u"&H1F"), 31},
      {Variant(u"1e2"), 100}, {Variant(int16_t{-5}), -5}, {Variant(uint8_t{200}), 200},
      {Variant(2.5f), 2},     {Variant(Date{2.75}), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.toLong(), c.want) << c.v.varType();
  expectError(6, [] { return Variant(2147483647.5).toLong(); });
  expectError(13, [] { return Variant(u"").toLong(); });
  expectError(13, [] { return Variant(u"x").toLong(); });
  expectError(6, [] { return Variant(u"99999999999").toLong(); });
  expectError(13, [] { return Variant::missing().toLong(); });
  expectError(13, [] { return Variant(SafeArray<int32_t>(0, 1)).toLong(); });
  expectError(91, [] { return Variant::nothing().toLong(); });
  // 40000 fits a Long but not the 16-bit Integer, so toInteger raises 6.
  expectError(6, [] { return Variant(40000).toInteger(); });
}

// True becomes "True" and Empty an empty string. Text converts to Boolean from "true" or from a
// number such as "-1", and other words raise 13.
TEST(Variant, ToTextAndBool) {
  EXPECT_EQ(Variant(42).toText(), u"42");
  EXPECT_EQ(Variant(-2.5).toText(), u"-2.5");
  EXPECT_EQ(Variant(true).toText(), u"True");
  EXPECT_EQ(Variant().toText(), u"");
  EXPECT_TRUE(Variant(u"true").toBool());
  EXPECT_TRUE(Variant(u"-1").toBool());
  EXPECT_FALSE(Variant(0.0).toBool());
  expectError(13, [] { return Variant(u"yes").toBool(); });
}

// An array's type is 8192 plus its element's code: 3 for Long elements, as Variant(1) shows, and
// 12 for Variant elements.
TEST(Variant, TypesAndVarType) {
  EXPECT_EQ(Variant().varType(), 0);
  EXPECT_EQ(Variant(int16_t{1}).varType(), 2);
  EXPECT_EQ(Variant(1).varType(), 3);
  EXPECT_EQ(Variant(u"a").varType(), 8);
  EXPECT_EQ(Variant::nothing().varType(), 9);
  EXPECT_EQ(Variant::missing().varType(), 10);
  EXPECT_EQ(Variant(SafeArray<int32_t>()).varType(), 8192 + 3);
  EXPECT_EQ(Variant(SafeArray<Variant>(0, 0)).varType(), 8192 + 12);
}

// Copying a Variant copies the array it holds, so writing 9 through w leaves v's element at 7.
// arrayOf<T> gives nullptr when the element type is not T.
TEST(Variant, ArraysAreCopiedOnAssignment) {
  SafeArray<int32_t> a(1, 3);
  a(1) = 7;
  Variant v(a);
  Variant w = v;
  w.arrayOf<int32_t>()->operator()(1) = 9;
  EXPECT_EQ((*v.arrayOf<int32_t>())(1), 7);
  EXPECT_EQ(v.array()->lbound(), 1);
  EXPECT_EQ(v.array()->ubound(), 3);
  EXPECT_EQ(v.arrayOf<double>(), nullptr);
}

// One element that will not convert fails the whole conversion with 13. With it replaced, the
// result keeps lower bound 1 and 2.5 rounds to 2. An array never created stays uncreated, and a
// scalar raises 13.
TEST(Variant, ArrayElementConversion) {
  SafeArray<Text> texts = SafeArray<Text>::fromVector({u"1", u"2.5", u"x"}, 1);
  expectError(13, [&] { return convertArray<int32_t>(Variant(texts)); });
  texts(3) = u"3";
  SafeArray<int32_t> longs = convertArray<int32_t>(Variant(texts));
  EXPECT_EQ(longs.lbound(), 1);
  EXPECT_EQ(longs(2), 2);  // 2.5 rounds to even
  EXPECT_EQ(longs(3), 3);
  EXPECT_FALSE(convertArray<int32_t>(Variant(SafeArray<Text>())).created());
  expectError(13, [] { return convertArray<int32_t>(Variant(5)); });
}

}  // namespace
}  // namespace qz
