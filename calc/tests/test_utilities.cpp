// The array and text utilities: their results, the writes into their arguments, and
// their errors.
#include "calc/utilities.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "calc/numtext.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;

// lb sets the lower bound, letting tests build arrays in which element 0 or element 1 does not
// exist.
SafeArray<int32_t> longs(std::vector<int32_t> v, int32_t lb = 0) {
  return SafeArray<int32_t>::fromVector(std::move(v), lb);
}
SafeArray<uint8_t> bytes(std::vector<uint8_t> v, int32_t lb = 0) {
  return SafeArray<uint8_t>::fromVector(std::move(v), lb);
}

// GetSmall and GetLarge keep the running extreme in element 1 itself, comparing it with each
// element from 1 to the upper bound. The array is therefore changed, and element 0 never counts:
// in {9, 7, 2, 5} the smallest of elements 1 to 3 is 2, written over the 7.
TEST(Extremes, WriteTheResultIntoElementOne) {
  auto a = longs({9, 7, 2, 5});
  EXPECT_EQ(GetSmall(a), 2);
  EXPECT_EQ(a, longs({9, 2, 2, 5}));  // element 0 is not part of the search
  auto b = longs({9, 7, 2, 5});
  EXPECT_EQ(GetLarge(b), 7);
  EXPECT_EQ(b, longs({9, 7, 2, 5}));
  auto c = longs({0, 3, 8, -4});
  EXPECT_EQ(GetLarge(c), 8);
  EXPECT_EQ(c, longs({0, 8, 8, -4}));
}

// With upper bound 0 the loop never runs, yet the final read of element 1 still raises error 9.
// The same happens for a never-created array and for bounds that start at 2.
TEST(Extremes, ElementOneMustExist) {
  auto onlyZero = longs({4});
  expectError(9, [&] { return GetSmall(onlyZero); });
  expectError(9, [&] { return GetLarge(onlyZero); });
  SafeArray<int32_t> never;
  expectError(9, [&] { return GetSmall(never); });
  auto fromTwo = longs({1, 2}, 2);
  expectError(9, [&] { return GetLarge(fromTwo); });
}

TEST(Extremes, PositionOfTheSmallestFloat) {
  // Element 1 is replaced only by a strictly smaller value, so ties keep the earlier position.
  // Here 1.0 first appears at index 2, and the equal value at index 3 changes nothing.
  auto a = SafeArray<double>::fromVector({0.0, 3.5, 1.0, 1.0});
  EXPECT_EQ(GetSmall_1(a), 2);
  EXPECT_EQ(a, SafeArray<double>::fromVector({0.0, 1.0, 1.0, 1.0}));
  auto b = SafeArray<double>::fromVector({0.0, 1.0, 3.5, 1.0});
  EXPECT_EQ(GetSmall_1(b), 1);
  auto c = SafeArray<double>::fromVector({-8.0});  // upper bound 0: nothing is read
  EXPECT_EQ(GetSmall_1(c), 1);
  EXPECT_EQ(c, SafeArray<double>::fromVector({-8.0}));
}

// The exchange sort as written, to hold the fast sort against.
void exchangeSort(std::vector<int32_t>& a) {
  // Starts at index 1 because PaiXuNum also leaves element 0 out of the order.
  for (size_t i = 1; i < a.size(); ++i)
    for (size_t j = i + 1; j < a.size(); ++j)
      if (a[j] < a[i]) std::swap(a[i], a[j]);
}

TEST(Sort, AscendingFromElementOneAlwaysFalse) {
  // PaiXuNum sorts elements 1 to the upper bound ascending, keeps element 0 in place, and returns
  // false even after sorting.
  auto a = longs({0, 5, 3, 5, 1});
  EXPECT_FALSE(PaiXuNum(a));
  EXPECT_EQ(a, longs({0, 1, 3, 5, 5}));
  // With lower bound -1, the upper bound is 1, so PaiXuNum returns before reading anything.
  auto low = longs({9, 8, 7}, -1);  // elements below 1 stay where they are
  PaiXuNum(low);
  EXPECT_EQ(low, longs({9, 8, 7}, -1));

  std::mt19937 rng(7);
  // Lengths from 0 to 39 include empty and one-element arrays. Values from -10 to 10 give many
  // duplicates.
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> v(rng() % 40);
    for (auto& x : v) x = static_cast<int32_t>(rng() % 21) - 10;
    auto arr = longs(v);
    PaiXuNum(arr);
    exchangeSort(v);
    EXPECT_EQ(arr, longs(v));
  }
}

TEST(Sort, MissingElementOneFailsBeforeAnythingMoves) {
  auto fromTwo = longs({5, 3, 1}, 2);
  // PaiXuNum reads element 1 before sorting, so the missing element raises error 9 while the array
  // still holds 5 3 1.
  expectError(9, [&] { return PaiXuNum(fromTwo); });
  EXPECT_EQ(fromTwo, longs({5, 3, 1}, 2));
  auto oneOnly = longs({4, 1});  // upper bound 1: no pair, nothing read
  EXPECT_FALSE(PaiXuNum(oneOnly));
  SafeArray<int32_t> never;
  expectError(9, [&] { return PaiXuNum(never); });
}

TEST(Product, InPositionOrderChecked) {
  // The product covers elements 1 to 3, 10 times 10 times 9 giving 900; element 0 is left out. A
  // one-element array gives the empty product, 1.
  auto a = longs({99, 10, 10, 9});
  EXPECT_EQ(GetPaiLNum(a), 900);
  auto none = longs({7});
  EXPECT_EQ(GetPaiLNum(none), 1);
  auto big = longs({0, 65536, 65536, 0});  // overflows before the 0 is reached
  expectError(6, [&] { return GetPaiLNum(big); });
  // -65536 times 32768 is exactly INT32_MIN, which fits, so no error is raised.
  auto negative = longs({0, -65536, 32768});
  EXPECT_EQ(GetPaiLNum(negative), INT32_MIN);
}

SafeArray<Text> lines(std::vector<Text> v) {
  return SafeArray<Text>::fromVector(std::move(v), 0);
}

TEST(NumberLines, FillTheRecreatedTable) {
  auto in = lines({u"ignored", u" 01 02 03", u" 04 05 06", u" 7"});
  SafeArray<int32_t> table(0, 3);
  // GetNumber and GetNumber_1 both call parseLines, so each must produce the same grid.
  for (auto* parse : {&GetNumber, &GetNumber_1}) {
    ASSERT_TRUE(parse(in, table));
    ASSERT_EQ(table.dims(), 2);
    EXPECT_EQ(table.lbound(1), 0);
    EXPECT_EQ(table.ubound(1), 3);
    EXPECT_EQ(table.lbound(2), 0);
    EXPECT_EQ(table.ubound(2), 3);
    int32_t want[4][4] = {{0, 0, 0, 0}, {0, 1, 2, 3}, {0, 4, 5, 6}, {0, 7, 0, 0}};
    for (int32_t i = 0; i <= 3; ++i)
      for (int32_t j = 0; j <= 3; ++j) EXPECT_EQ(table(i, j), want[i][j]) << i << "," << j;
  }
}

TEST(NumberLines, Failures) {
  // The lines' upper bound is 0, so the parse returns false before any redim, leaving `kept`
  // unchanged.
  SafeArray<int32_t> kept = longs({42});
  auto none = lines({u" 1 2"});  // upper bound 0
  EXPECT_FALSE(GetNumber(none, kept));
  EXPECT_EQ(kept, longs({42}));

  struct {
    std::vector<Text> in;
    int error;
  } cases[] = {
      {{u"", u" 1 2", u" 1 2 3"}, 9},  // a later line wider than line 1
      {{u"", u" 1 x"}, 13},
      {{u"", u" 1  2"}, 13},  // the empty piece between two spaces
      {{u"", u" 1 2", u" 1 "}, 13},
      {{u"", u" 1 99999999999"}, 6},
      {{u"", u""}, 9},  // line 1 has no piece: the table cannot be dimensioned
  };
  for (auto& c : cases) {
    auto in = lines(c.in);
    SafeArray<int32_t> out;
    // Each case raises its error number during the parse.
    expectError(c.error, [&] { return GetNumber(in, out); });
  }
  auto rounded = lines({u"", u" 2.5 3.5 x7"});  // piece 0 is never converted
  SafeArray<int32_t> out;
  rounded(1) = u"x7 2.5 3.5";
  ASSERT_TRUE(GetNumber(rounded, out));
  // 2.5 becomes 2 and 3.5 becomes 4: halves round to even.
  EXPECT_EQ(out(1, 1), 2);
  EXPECT_EQ(out(1, 2), 4);
}

TEST(Exclusion, TrimsTheCallersTextAndMatchesPieces) {
  // isExcit trims only spaces from both ends of the caller's text, in place, then converts pieces
  // in order until one equals the number.
  Text list = u"  1 5 9 ";
  int32_t five = 5;
  EXPECT_TRUE(isExcit(list, five));
  EXPECT_EQ(list, u"1 5 9");

  // Text of spaces only is cleared and gives false. Because matching stops at the first equal
  // piece, bad pieces after a match are never converted.
  struct {
    Text in;
    int32_t number;
    bool want;
    Text after;
  } cases[] = {
      {u"", 0, false, u""},
      {u"    ", 0, false, u""},
      {u"1 5 9", 7, false, u"1 5 9"},
      {u"\t5", 5, true, u"\t5"},  // only spaces are trimmed; CLng skips the tab
      {u"2.5 3.5", 4, true, u"2.5 3.5"},
      {u"2.5", 3, false, u"2.5"},
      {u"5  x", 5, true, u"5  x"},  // matched before the bad pieces
      {u"&H10", 16, true, u"&H10"},
      {u"-3", -3, true, u"-3"},
  };
  for (auto& c : cases) {
    Text t = c.in;
    EXPECT_EQ(isExcit(t, c.number), c.want) << qz::toUtf8(c.in);
    EXPECT_EQ(t, c.after);
  }

  struct {
    Text in;
    int error;
  } failures[] = {{u"1  5", 13}, {u"1 x 5", 13}, {u"1 9999999999", 6}};
  // An empty or non-numeric piece reached before any match raises error 13, and a value too large
  // for 32 bits raises error 6.
  for (auto& f : failures) {
    Text t = f.in;
    expectError(f.error, [&] { return isExcit(t, five); });
  }
}

TEST(Utf8Bytes, DecodesSequenceBySequence) {
  struct {
    std::vector<uint8_t> in;
    Text want;
  } cases[] = {
      {{0xE6, 0x8F, 0x90, 0xE7, 0xA4, 0xBA}, u"提示"},
      {{0x41, 0xE4, 0xB8}, u"A?"},
      {{0x41, 0xF0, 0x41, 0x42}, u"A?"},  // cut off: "?" and nothing after it
      {{}, u""},
      {{0x80}, u"€"},
      {{0x81, 0x41, 0xBF}, u"?A?"},
      {{0x00, 0x7F}, Text(u"\0\x7F", 2)},
      {{0xC1, 0x81}, u"A"},             // overlong form: its value
      {{0xE4, 0xB8, 0x41}, u"\u4E01"},  // following bytes taken as they come
      {{0xC3, 0x41}, u"\u00C1"},        // low six bits of a non-continuation byte
      {{0xED, 0xA0, 0x80}, u"\xD800"},  // a lone surrogate unit
      {{0xEF, 0xBF, 0xBF}, u"\xFFFF"},
      {{0xF8, 0x80, 0x80, 0x81, 0xBF}, u"\x7F"},
      {{0xFC, 0x80, 0x80, 0x80, 0x80, 0x80, 0x5A}, Text(u"\0Z", 2)},
      {{0xFF, 0x80}, u"?"},
  };
  for (auto& c : cases) {
    auto a = bytes(c.in);
    EXPECT_EQ(TranToStr(a), c.want) << c.in.size();
  }
  // TranToStr checks created() before reading any bound, so a never-created array gives empty text
  // instead of an error.
  SafeArray<uint8_t> never;
  EXPECT_EQ(TranToStr(never), u"");
  // The upper bound is 1 and decoding starts at element 0, so element -1 is never read.
  auto negativeLb = bytes({0x99, 0x41, 0x42}, -1);  // bytes below 0 are not read
  EXPECT_EQ(TranToStr(negativeLb), u"AB");
}

TEST(Utf8Bytes, Failures) {
  // A decoded value above 65535 raises error 5. In the six-byte case, mask 0x01 followed by five
  // continuation bytes gives 64 to the fifth power, 1073741824.
  auto astral = bytes({0xF0, 0x9F, 0x98, 0x80});
  expectError(5, [&] { return TranToStr(astral); });
  auto sixBytes = bytes({0xFD, 0x80, 0x80, 0x80, 0x80, 0x80});
  expectError(5, [&] { return TranToStr(sixBytes); });
  auto fromOne = bytes({0x41, 0x42}, 1);
  // Decoding starts at element 0, which a lower bound of 1 lacks, so error 9 is raised.
  expectError(9, [&] { return TranToStr(fromOne); });
}

// TranToStr as its steps read, byte by byte through the checked accessor.
Text literalTranToStr(SafeArray<uint8_t>& myAr) {
  if (!myAr.created()) return Text();
  int32_t ub = myAr.ubound();
  if (ub == -1) return Text();
  // One slot per byte is enough, because each piece consumes at least one byte.
  std::vector<Text> pieces(static_cast<size_t>(ub) + 1);
  int64_t p = 0;
  size_t n = 0;
  while (p <= ub) {
    uint8_t b = myAr(static_cast<int32_t>(p));
    int len = (b & 0xFC) == 0xFC   ? 6
              : (b & 0xF8) == 0xF8 ? 5
              : (b & 0xF0) == 0xF0 ? 4
              : (b & 0xE0) == 0xE0 ? 3
              : (b & 0xC0) == 0xC0 ? 2
                                   : 1;
    // The sequence would run past the upper bound. One "?" is written, and every byte after it is
    // dropped.
    if (p + len - 1 > ub) {
      pieces[n] = u"?";
      break;
    }
    if (len == 1) {
      pieces[n] = b < 0x80 ? Text(1, b) : b == 0x80 ? u"€" : u"?";
    } else {
      // kMask is indexed by sequence length and keeps the lead byte's value bits.
      static constexpr uint8_t kMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
      int64_t v = b & kMask[len];
      for (int k = 1; k < len; ++k) v = v * 64 + (myAr(static_cast<int32_t>(p + k)) & 0x3F);
      if (v > 65535) qz::raise(qz::err::kInvalidCall);
      pieces[n] = Text(1, static_cast<char16_t>(v));
    }
    p += len;
    ++n;
  }
  Text out;
  for (const Text& piece : pieces) out += piece;
  return out;
}

// Random mixes of ASCII runs, Chinese text, stray and cut-off bytes: the fast decoder
// gives what the steps give, errors included.
TEST(Utf8Bytes, AgreesWithTheLiteralSteps) {
  std::mt19937 rng(7);
  const std::vector<std::vector<uint8_t>> parts = {
      {'0', '3', ' ', '0', '7', ' ', '1', '2', ' ', '1', '8', ' ', '2', '5'},
      {0xE5, 0x8F, 0x8C, 0xE8, 0x89, 0xB2, 0xE7, 0x90, 0x83},  // 双色球
      {0x80},
      {0xBF},
      {0xC3, 0x41},
      {0xE4, 0xB8},
      {0xF8, 0x80, 0x80, 0x81, 0xBF},
      {0xF0, 0x9F, 0x98, 0x80},
      {'\n'},
      {0x00}};
  // The parts include cut-off and too-large sequences, so errors and the early stop both occur
  // often.
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> in;
    for (int k = std::uniform_int_distribution<int>(0, 12)(rng); k > 0; --k) {
      const auto& part = parts[std::uniform_int_distribution<size_t>(0, parts.size() - 1)(rng)];
      in.insert(in.end(), part.begin(), part.end());
    }
    // The two arrays are built separately from `in`, so neither decoder reads what the other
    // wrote.
    auto a = bytes(in), b = bytes(in);
    int fastError = 0, literalError = 0;
    Text fast, literal;
    try {
      fast = TranToStr(a);
    } catch (const qz::Error& e) {
      fastError = e.number();
    }
    try {
      literal = literalTranToStr(b);
    } catch (const qz::Error& e) {
      literalError = e.number();
    }
    // When both decoders raise, both texts stay empty, so comparing the error numbers first is
    // what decides such rounds.
    ASSERT_EQ(fastError, literalError) << round;
    ASSERT_EQ(fast, literal) << round;
  }
}

TEST(CellToLong, AgreesWithTheVbConversion) {
  // Each text is checked against qz::textToLong directly, covering spaces, signs, exponents,
  // halves and hex.
  for (const char16_t* t : {u"0", u"007", u"123456789", u"1234567890", u"2147483647", u" 12", u"+5",
                            u"-5", u"1e3", u"4.5", u"5.5", u"&HFF"})
    EXPECT_EQ(cellToLong(t), qz::textToLong(t)) << qz::toUtf8(t);
  expectError(13, [] { return cellToLong(u""); });
  expectError(13, [] { return cellToLong(u"1a"); });
  expectError(6, [] { return cellToLong(u"2147483648"); });
}

}  // namespace
}  // namespace qzcalc
