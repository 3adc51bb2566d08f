// The four scrambles: the published byte vectors, every byte value at both positions
// against the literal rules, and the round trip of every code unit.
#include "conf/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "conf/tests/support.h"

namespace qzconf {
namespace {

using namespace qzconf::testing;

std::string hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", b);
    out += buf;
  }
  return out;
}

TEST(Scramble, PublishedVectors) {
  struct {
    int type;
    const char* abc;
    const char* shu;
  } cases[] = {
      {1, "9D 01 9C 01 9B 01", "8E 66"},
      {2, "9D 00 9C 00 9B 00", "8E 65"},
      {3, "9E 01 9D 01 9C 01", "8F 66"},
      {4, "9E 00 9D 00 9C 00", "8F 65"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(hex(scrambleText(u"abc", c.type)), c.abc);
    EXPECT_EQ(hex(scrambleText(u"数", c.type)), c.shu);
    EXPECT_EQ(unscrambleText(scrambleText(u"abc", c.type), c.type), u"abc");
    EXPECT_EQ(unscrambleText(scrambleText(u"数", c.type), c.type), u"数");
  }
  // The ends of the byte range: the even rule of types 1 and 2 stores 0 as 254 and 255 as
  // 255; the odd rule of types 1 and 3 wraps 255 to 0.
  EXPECT_EQ(hex(scrambleText(std::u16string{u'\x00', u'\xFF'}, 1)), "FE 01 FF 01");
  EXPECT_EQ(hex(scrambleText(std::u16string{u'\x00', u'\xFF'}, 2)), "FE 00 FF 00");
  EXPECT_EQ(hex(scrambleText(u"\uFFFF", 3)), "00 00");
}

// Every code unit 0..65535 (lone surrogates included) puts every byte value at an even
// and at an odd position, so one text checks each rule for all 256 values.
TEST(Scramble, EveryCodeUnitMatchesTheRulesAndSurvives) {
  std::u16string all(65536, u'\0');
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char16_t>(i);
  for (int type = 1; type <= 4; ++type) {
    SCOPED_TRACE(type);
    std::string stored = scrambleText(all, type);
    ASSERT_EQ(stored, literalScramble(all, type));
    EXPECT_EQ(unscrambleText(stored, type), all);
    for (size_t pos = 0; pos < stored.size(); ++pos) {
      uint8_t y = static_cast<uint8_t>(stored[pos]);
      uint8_t x = static_cast<uint8_t>(all[pos / 2] >> (pos % 2 ? 8 : 0));
      if (literalRead(y, pos, type) != x) FAIL() << "literal read rule at position " << pos;
    }
  }
}

// Buffers of every short length (odd ones included) and every start offset, so each
// path through the word-at-a-time loop and its tail is compared with the byte rules.
TEST(Scramble, BytesOfAnyLengthMatchTheRules) {
  std::mt19937 rng(7);
  std::vector<uint8_t> buffer(300);
  for (auto& b : buffer) b = static_cast<uint8_t>(rng());
  for (int type = 1; type <= 4; ++type) {
    for (size_t offset = 0; offset < 8; ++offset) {
      for (size_t n = 0; n + offset <= 70; ++n) {
        std::vector<uint8_t> bytes(buffer.begin() + static_cast<long>(offset),
                                   buffer.begin() + static_cast<long>(offset + n));
        std::vector<uint8_t> expected = bytes;
        for (size_t p = 0; p < n; ++p) expected[p] = literalWrite(bytes[p], p, type);
        std::vector<uint8_t> work = bytes;
        scrambleBytes(work, type);
        ASSERT_EQ(work, expected) << "type " << type << " length " << n;
        unscrambleBytes(work, type);
        ASSERT_EQ(work, bytes) << "type " << type << " length " << n;
      }
    }
  }
}

TEST(Scramble, OddFinalByteIsDroppedAndOtherTypesChangeNothing) {
  std::string stored = scrambleText(u"数a", 3);
  EXPECT_EQ(unscrambleText(stored + '\x42', 3), u"数a");
  EXPECT_EQ(unscrambleText(stored.substr(0, 3), 3), u"数");
  EXPECT_EQ(unscrambleText("\x9D", 1), u"");
  for (int type : {0, 5, -1}) {
    std::vector<uint8_t> bytes{1, 2, 3};
    scrambleBytes(bytes, type);
    unscrambleBytes(bytes, type);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  }
}

}  // namespace
}  // namespace qzconf
