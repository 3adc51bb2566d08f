#include "platform/automation/strings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <vector>

#include "platform/testing/expect_error.h"

namespace qz {
namespace {

struct SplitCase {
  const char16_t* text;
  const char16_t* delimiter;
  std::vector<Text> pieces;
};

const std::vector<SplitCase>& splitCases() {
  static const std::vector<SplitCase> cases = {
      {u"a,b,c", u",", {u"a", u"b", u"c"}},
      {u"a,,b", u",", {u"a", u"", u"b"}},
      {u",a,", u",", {u"", u"a", u""}},
      {u",", u",", {u"", u""}},
      {u"abc", u",", {u"abc"}},
      {u"a b  c", u" ", {u"a", u"b", u"", u"c"}},
      {u"a--b--c", u"--", {u"a", u"b", u"c"}},
      {u"a---b", u"--", {u"a", u"-b"}},
      {u"----", u"--", {u"", u"", u""}},
      {u"aXbxc", u"x", {u"aXb", u"c"}},  // the delimiter matches exactly
      {u"abc", u"", {u"abc"}},
      {u"ab", u"abc", {u"ab"}},
      {u"\u00e9\u3042\u00e9", u"\u3042", {u"\u00e9", u"\u00e9"}},
  };
  return cases;
}

TEST(Split, PiecesNumberedFromZero) {
  for (const auto& c : splitCases()) {
    SCOPED_TRACE(toUtf8(c.text) + " | " + toUtf8(c.delimiter));
    SafeArray<Text> a = Split(c.text, c.delimiter);
    ASSERT_TRUE(a.created());
    EXPECT_EQ(a.dims(), 1);
    EXPECT_EQ(a.lbound(), 0);
    EXPECT_EQ(a.ubound(), static_cast<int32_t>(c.pieces.size()) - 1);
    EXPECT_EQ(a.storage(), c.pieces);
  }
}

TEST(Split, DefaultDelimiterIsASpace) {
  SafeArray<Text> a = Split(u"x y");
  ASSERT_EQ(a.ubound(), 1);
  EXPECT_EQ(a(0), u"x");
  EXPECT_EQ(a(1), u"y");
}

TEST(Split, EmptyTextGivesACreatedEmptyArray) {
  for (const char16_t* delimiter : {u",", u""}) {
    SafeArray<Text> a = Split(u"", delimiter);
    EXPECT_TRUE(a.created());
    EXPECT_EQ(a.lbound(), 0);
    EXPECT_EQ(a.ubound(), -1);
    expectError(err::kSubscript, [&] { return a(0); });
  }
}

TEST(Join, UndoesSplit) {
  for (const auto& c : splitCases()) {
    SCOPED_TRACE(toUtf8(c.text) + " | " + toUtf8(c.delimiter));
    EXPECT_EQ(Join(Split(c.text, c.delimiter), c.delimiter), c.text);
  }
}

TEST(Join, Arrays) {
  EXPECT_EQ(Join(SafeArray<Text>::fromVector({u"a", u"b"}, 5), u", "), u"a, b");
  EXPECT_EQ(Join(SafeArray<Text>::fromVector({u"a", u"b"})), u"a b");
  EXPECT_EQ(Join(SafeArray<Text>::fromVector({u"", u""}), u"-"), u"-");
  EXPECT_EQ(Join(SafeArray<Text>::fromVector({u"only"}), u"-"), u"only");
  EXPECT_EQ(Join(SafeArray<Text>(0, -1), u"-"), u"");
  EXPECT_EQ(Join(SafeArray<Text>(), u"-"), u"");
  SafeArray<Text> twoD;
  twoD.redim(0, 1, 0, 1);
  expectError(err::kInvalidCall, [&] { return Join(twoD, u","); });
}

TEST(Trim, RemovesSpacesOnly) {
  const struct {
    const char16_t* text;
    const char16_t *both, *left, *right;
  } cases[] = {
      {u"  a b  ", u"a b", u"a b  ", u"  a b"},
      {u"a", u"a", u"a", u"a"},
      {u"", u"", u"", u""},
      {u"   ", u"", u"", u""},
      {u"\ta\t", u"\ta\t", u"\ta\t", u"\ta\t"},
      {u" \t ", u"\t", u"\t ", u" \t"},
      {u"\u00a0a\u3000", u"\u00a0a\u3000", u"\u00a0a\u3000", u"\u00a0a\u3000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    EXPECT_EQ(Trim(c.text), c.both);
    EXPECT_EQ(TrimView(c.text), c.both);
    EXPECT_EQ(LTrim(c.text), c.left);
    EXPECT_EQ(RTrim(c.text), c.right);
  }
}

TEST(FoldCase, SimpleUpperCaseMapping) {
  const struct {
    char16_t in, out;
  } cases[] = {
      {u'a', u'A'},     {u'z', u'Z'},     {u'A', u'A'},     {u'0', u'0'},     {u'@', u'@'},
      {u'[', u'['},     {u'`', u'`'},     {u'{', u'{'},     {0x00E9, 0x00C9}, {0x00C9, 0x00C9},
      {0x00F7, 0x00F7}, {0x00D7, 0x00D7}, {0x00FF, 0x0178}, {0x00DF, 0x00DF}, {0x00B5, 0x039C},
      {0x0101, 0x0100}, {0x0100, 0x0100}, {0x0131, u'I'},   {0x0130, 0x0130}, {0x0138, 0x0138},
      {0x013A, 0x0139}, {0x0149, 0x0149}, {0x014B, 0x014A}, {0x017E, 0x017D}, {0x017F, u'S'},
      {0x0219, 0x0218}, {0x01C6, 0x01C4}, {0x01C5, 0x01C4}, {0x03B1, 0x0391}, {0x03C9, 0x03A9},
      {0x03C2, 0x03A3}, {0x03C3, 0x03A3}, {0x03AC, 0x0386}, {0x03CE, 0x038F}, {0x0390, 0x0390},
      {0x0430, 0x0410}, {0x044F, 0x042F}, {0x0451, 0x0401}, {0x045F, 0x040F}, {0x04E9, 0x04E8},
      {0x04CF, 0x04C0}, {0x0561, 0x0531}, {0x1EA1, 0x1EA0}, {0xFF41, 0xFF21}, {0x4E00, 0x4E00},
      {0x3042, 0x3042}, {0xD800, 0xD800}, {0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.in));
    EXPECT_EQ(static_cast<int>(foldCase(c.in)), static_cast<int>(c.out));
  }
}

TEST(FoldCase, MatchesAsciiToUpper) {
  for (int c = 0; c < 0x80; ++c)
    EXPECT_EQ(foldCase(static_cast<char16_t>(c)), std::toupper(c)) << c;
}

// A mapping that lands on another lower-case letter (a pair range off by one) shows up
// as a second application changing the result again.
TEST(FoldCase, UpperCaseIsAFixedPoint) {
  for (int c = 0; c <= 0xFFFF; ++c) {
    char16_t up = foldCase(static_cast<char16_t>(c));
    ASSERT_EQ(foldCase(up), up) << std::hex << c;
  }
}

TEST(EqualsIgnoreCase, ComparesThroughFoldCase) {
  const struct {
    const char16_t *a, *b;
    bool equal;
  } cases[] = {
      {u"abc", u"ABC", true},
      {u"aBc", u"AbC", true},
      {u"", u"", true},
      {u"abc", u"abd", false},
      {u"abc", u"ab", false},
      {u"ab", u"abc", false},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},
      {u"\u043f\u0440\u0438\u0432\u0435\u0442", u"\u041f\u0420\u0418\u0412\u0415\u0422", true},
      {u"\u03c3\u03bf\u03c6\u03bf\u03c2", u"\u03a3\u039f\u03a6\u039f\u03a3", true},
      // One unit never becomes two.
      {u"stra\u00dfe", u"STRASSE", false},
      {u"a1_", u"A1_", true},
      {u"a b", u"A\tB", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.a) + " | " + toUtf8(c.b));
    EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal);
    EXPECT_EQ(equalsIgnoreCase(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// UTF-16 to UTF-8: every length of sequence, pairs as one character, lone or misordered
// surrogates as U+FFFD, at the start, the middle and the end of a text.
TEST(Utf8, FromUtf16) {
  struct Case {
    Text text;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"qz 01", "qz 01"},
      {u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
      {u"双色球", "\xE5\x8F\x8C\xE8\x89\xB2\xE7\x90\x83"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {Text(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
      {Text{char16_t('x'), char16_t(0xDC00)}, "x\xEF\xBF\xBD"},
      {Text{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {Text{char16_t(0xD83D), char16_t('y'), char16_t(0xD83D), char16_t(0xDE00)},
       "\xEF\xBF\xBDy\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(toUtf8(c.text), c.utf8);
  }
  // Every character of the BMP outside the surrogates and some beyond it round-trip.
  Text all;
  for (char32_t c = 1; c < 0x10000; ++c)
    if (c < 0xD800 || c > 0xDFFF) all.push_back(static_cast<char16_t>(c));
  all += u"\U00010000\U0002F800\U0010FFFF";
  EXPECT_EQ(fromUtf8(toUtf8(all)), all);
}

// The conversion rules stated once more, byte by byte and without fast paths: a
// well-formed sequence (the table of well-formed byte sequences) gives its character,
// every other byte one U+FFFD. bad receives the offset of the first such byte.
Text literalFromUtf8(const std::string& s, size_t* bad = nullptr) {
  auto in = [&](size_t i, int lo, int hi) {
    return i < s.size() && static_cast<unsigned char>(s[i]) >= lo &&
           static_cast<unsigned char>(s[i]) <= hi;
  };
  if (bad) *bad = std::string::npos;
  Text out;
  for (size_t i = 0; i < s.size();) {
    const unsigned b = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    if (b < 0x80)
      len = 1;
    else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF))
      len = 2;
    else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF))
      len = 3;
    else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
             in(i + 2, 0x80, 0xBF))
      len = 3;
    else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF))
      len = 3;
    else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
      len = 4;
    else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) &&
             in(i + 3, 0x80, 0xBF))
      len = 4;
    else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
      len = 4;
    if (len == 0) {
      if (bad && *bad == std::string::npos) *bad = i;
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// Random text of the kinds files hold -- ASCII runs long enough for the sixteen-byte
// paths, Chinese, two- and four-byte characters -- and, when asked, the ill-formed kinds:
// stray, overlong, surrogate and cut sequences.
std::string randomUtf8(std::mt19937& rng, bool illFormed) {
  static const char* const kGood[] = {"a",
                                      "0123456789 03 07 12 18 25 31\n",
                                      "双色球",
                                      "\xC3\xA9",
                                      "\xF0\x9F\x98\x80",
                                      "\xF4\x8F\xBF\xBF",
                                      "\xEF\xBF\xBF"};
  static const char* const kBad[] = {"\xFF",         "\x80",         "\xC0\xAF",
                                     "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                     "\xE4\xB8",     "\xF0\x9F\x98"};
  std::string s;
  const size_t parts = rng() % 200;
  for (size_t k = 0; k < parts; ++k) {
    if (illFormed && rng() % 40 == 0)
      s += kBad[rng() % std::size(kBad)];
    else
      s += kGood[rng() % std::size(kGood)];
  }
  return s;
}

// The piecewise converters against the literal rules, with the input cut at random
// places as reads from a pipe cut it: a character the cut splits is held back for the
// next piece, a valid text gives the same units, an invalid one stops at its first bad
// byte; UTF-16 cut inside a pair and converted back gives the same UTF-8.
TEST(Utf8, PiecewiseConversionAgreesWithTheLiteralRules) {
  std::mt19937 rng(20261216);
  for (int round = 0; round < 3000; ++round) {
    const std::string s = randomUtf8(rng, round % 2 == 1);
    SCOPED_TRACE(round);
    size_t bad;
    const Text expected = literalFromUtf8(s, &bad);
    EXPECT_EQ(fromUtf8(s), expected);
    EXPECT_EQ(firstInvalidUtf8(s), bad);

    Text streamed;
    size_t at = 0, held = 0, stoppedAt = std::string::npos;
    while (true) {
      // A read gives at least one byte; nothing only at the end.
      const size_t got = std::min<size_t>(1 + rng() % 40, s.size() - at);
      const std::string_view have(s.data() + at - held, held + got);
      at += got;
      const std::string_view whole =
          have.substr(0, got == 0 ? have.size() : utf8CompletePrefix(have));
      ASSERT_LE(have.size() - whole.size(), 3u);
      std::vector<char16_t> units(whole.size() + 1);
      const Utf8Converted done = convertUtf8(whole, units.data());
      streamed.append(units.data(), done.written);
      if (done.read < whole.size()) {
        stoppedAt = at - have.size() + done.read;
        break;
      }
      if (got == 0) break;
      held = have.size() - whole.size();
    }
    EXPECT_EQ(stoppedAt, bad);
    if (bad == std::string::npos) {
      EXPECT_EQ(streamed, expected);
    }

    std::string back;
    size_t unit = 0;
    while (unit < expected.size()) {
      size_t n = std::min<size_t>(1 + rng() % 40, expected.size() - unit);
      const char16_t last = expected[unit + n - 1];
      if (unit + n < expected.size() && last >= 0xD800 && last <= 0xDBFF) --n;
      std::string piece(3 * n, '\0');
      piece.resize(convertUtf16(TextView(expected).substr(unit, n), piece.data()));
      back += piece;
      unit += n;
    }
    EXPECT_EQ(back, toUtf8(expected));
  }
}

TEST(Utf8, CompletePrefixHoldsBackOnlyACutCharacter) {
  struct Case {
    std::string utf8;
    size_t prefix;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\xE5", 1},
      {"a\xE5\x8F", 1},
      {"a\xE5\x8F\x8C", 4},
      {"\xF0\x9F\x98", 0},
      {"\xF0\x9F\x98\x80", 4},
      {"\xC3", 0},
      {"a\x80\x80\x80\x80", 5},  // stray continuation bytes are the converter's to refuse
      {"\xFF", 0},               // so is a byte that begins nothing, once the next piece is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8CompletePrefix(c.utf8), c.prefix);
  }
}

}  // namespace
}  // namespace qz
