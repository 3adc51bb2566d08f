// The history reader on small fixtures: every encoding, layout and order it accepts,
// and the exact message of every fault it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/text.h"
#include "tools/history.h"

namespace qztools {
namespace {

// Builds a UTF-16 file from UTF-8 text: the byte-order mark first, then each 16-bit unit from
// qz::fromUtf8 split into two bytes, high byte first for big-endian and low byte first otherwise,
// so 'A' (0x0041) becomes 41 00 little-endian and 00 41 big-endian.
std::string utf16(const std::string& utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : qz::fromUtf8(utf8)) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// The name must be one findGame knows, since its result is dereferenced without a check; the Game
// comes back by value, so each case holds its own.
Game preset(const char* name) {
  return *findGame(name);
}

// Only the main zone is set (pool lo..hi, take numbers a draw); the second-zone fields keep the
// Game defaults, and the cases using such a game expect the reader to learn the second zone from
// the rows.
Game custom(int32_t lo, int32_t hi, int32_t take) {
  Game g;
  g.smallest = lo, g.largest = hi, g.take = take;
  return g;
}

// Every read names the file f.csv, which is why each expected message ends in "(in f.csv)"; an
// empty encoding leaves the choice to the reader, and the accepted cases check the encoding it
// settled on.
History read(const std::string& bytes, const Game& game, const std::string& encoding = "") {
  return readHistory(bytes, "f.csv", ReadOptions{game, encoding});
}

// "period date | main | second | drawn" of every draw, oldest first.
std::vector<std::string> summary(const History& h) {
  // Numbers print without leading zeros and an empty zone prints as nothing, so a draw with no
  // date and no second zone reads "1  | 1 2 3 | "; the fourth part, the order drawn, appears only
  // when drawnDiffers() reports it unlike the sorted main zone.
  std::vector<std::string> out;
  auto list = [](const std::vector<int32_t>& v) {
    std::string s;
    for (int32_t x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
  };
  for (const DrawRecord& d : h.draws)
    out.push_back(d.period + " " + d.date + " | " + list(d.main) + " | " + list(d.second) +
                  (d.drawnDiffers() ? " | " + list(d.mainDrawn) : ""));
  return out;
}

// The two fixture draws as summary shows them; most layouts below must read to exactly these
// lines.
const std::string kSsqRow1 = "2024001 2024-01-02 | 1 2 3 4 5 6 | 7";
const std::string kSsqRow2 = "2024002 2024-01-04 | 3 9 12 20 27 33 | 16";

// One accepted input; the defaults (UTF-8, period order, not reversed, no header) hold for every
// case that leaves the trailing fields out, and since the fields are filled by position, a case
// that sets headerLine must set every field before it.
struct Accepted {
  const char* what;
  std::string bytes;
  Game game;
  std::vector<std::string> draws;
  const char* encoding = "UTF-8";
  Order order = Order::kPeriods;
  bool reversed = false;
  int headerLine = 0;
};

TEST(ReadHistory, AcceptsEveryEncodingAndLayout) {
  // A header row, hence headerLine 1, and a '+' column between the zones; the BOM and UTF-16 cases
  // wrap these same bytes.
  const std::string csv =
      "period,date,n1,n2,n3,n4,n5,n6,+,s1\n"
      "2024001,2024-01-02,01,02,03,04,05,06,+,07\n"
      "2024002,2024-01-04,03,09,12,20,27,33,+,16\n";
  const std::string gbk =
      "\xC6\xDA\xBA\xC5,\xC8\xD5\xC6\xDA,\xBA\xEC"
      "1,\xBA\xEC"
      "2,\xBA\xEC"
      "3,\xBA\xEC"
      "4,"
      "\xBA\xEC"
      "5,\xBA\xEC"
      "6,\xC0\xB6\xC7\xF2\r\n"
      "2024001,2024-01-02,01,02,03,04,05,06,07\r\n"
      "2024002,2024-01-04,03,09,12,20,27,33,16\r\n";
  // The ssq preset fixes both zones, so its rows need no '+'; the open game fixes only the main
  // zone.
  Game ssq = preset("ssq");
  Game open = custom(1, 33, 6);  // second zone learnt from the rows
  // With the open game a '+' or '|' marks the second zone, while with a preset the counts split
  // the zones, as in the date-first and trailing-comma rows; the reversed and date-ordered cases
  // still expect the oldest draw first.
  const std::vector<Accepted> cases = {
      {"UTF-8 CSV with a header",
       csv,
       open,
       {kSsqRow1, kSsqRow2},
       "UTF-8",
       Order::kPeriods,
       false,
       1},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBF" + csv,
       open,
       {kSsqRow1, kSsqRow2},
       "UTF-8 with BOM",
       Order::kPeriods,
       false,
       1},
      {"UTF-16LE with BOM",
       utf16(csv, false),
       open,
       {kSsqRow1, kSsqRow2},
       "UTF-16LE",
       Order::kPeriods,
       false,
       1},
      {"UTF-16BE with BOM",
       utf16(csv, true),
       open,
       {kSsqRow1, kSsqRow2},
       "UTF-16BE",
       Order::kPeriods,
       false,
       1},
      {"GBK, CRLF, second zone by its header column 蓝球",
       gbk,
       open,
       {kSsqRow1, kSsqRow2},
       "GB18030",
       Order::kPeriods,
       false,
       1},
      {"tabs, no date, CR line ends",
       "2024001\t01\t02\t03\t04\t05\t06\t+\t07\r2024002\t03\t09\t12\t20\t27\t33\t+\t16\r",
       open,
       {"2024001  | 1 2 3 4 5 6 | 7", "2024002  | 3 9 12 20 27 33 | 16"}},
      {"semicolons, comments, blank lines",
       "# exported\n\n2024001;2024-01-02;01;02;03;04;05;06;+;07  # first\n\n"
       "2024002;2024-01-04;03;09;12;20;27;33;+;16\n",
       open,
       {kSsqRow1, kSsqRow2}},
      {"spaces",
       "2024001 2024-01-02 01 02 03 04 05 06 + 07\n2024002 2024-01-04 3 9 12 20 27 33 + 16",
       open,
       {kSsqRow1, kSsqRow2}},
      {"full-width commas and plus, 年月日 dates, ideographic space",
       "2024001，2024年1月2日，01，02，03，04，05，06＋07\n"
       "2024002、2024年01月04日、03　09　12　20　27　33｜16\n",
       open,
       {kSsqRow1, kSsqRow2}},
      {"numbers in one field, slashes, quotes, a weekday, Excel's trailing commas",
       "2024001,2024/1/2(二),\"01 02 03 04 05 06\",07,,,\n"
       "2024002,2024/1/4(四),\"03 09 12 20 27 33\",16,,,\n",
       ssq,
       {kSsqRow1, kSsqRow2}},
      {"'|' and an attached '+'",
       "2024001,2024.1.2,01 02 03 04 05 06|07\n"
       "2024002,2024.1.4,03 09 12 20 27 33+16\n",
       open,
       {kSsqRow1, kSsqRow2}},
      {"the date first",
       "2024-01-02,2024001,01,02,03,04,05,06,07\n"
       "2024-01-04,2024002,03,09,12,20,27,33,16\n",
       ssq,
       {kSsqRow1, kSsqRow2}},
      {"newest first, numeric periods: reversed",
       "2024002,2024-01-04,03,09,12,20,27,33,16\n2024001,2024-01-02,01,02,03,04,05,06,07\n",
       ssq,
       {kSsqRow1, kSsqRow2},
       "UTF-8",
       Order::kPeriods,
       true},
      {"periods compared as numbers, not texts",
       "999,03,09,12,20,27,33,16\n1000,01,02,03,04,05,06,07\n",
       ssq,
       {"999  | 3 9 12 20 27 33 | 16", "1000  | 1 2 3 4 5 6 | 7"}},
      {"text periods ordered by date, newest first",
       "B,2024-01-04,03,09,12,20,27,33,16\nA,2024-01-02,01,02,03,04,05,06,07\n",
       ssq,
       {"A 2024-01-02 | 1 2 3 4 5 6 | 7", "B 2024-01-04 | 3 9 12 20 27 33 | 16"},
       "UTF-8",
       Order::kDates,
       true},
      {"text periods without dates: the file's order",
       "B,03,09,12,20,27,33,16\nA,01,02,03,04,05,06,07\n",
       ssq,
       {"B  | 3 9 12 20 27 33 | 16", "A  | 1 2 3 4 5 6 | 7"},
       "UTF-8",
       Order::kFile},
      {"drawn order kept beside the sorted numbers",
       "2024001,2024-01-02,12,03,33,07,21,18,+,05\n",
       open,
       {"2024001 2024-01-02 | 3 7 12 18 21 33 | 5 | 12 3 33 7 21 18"}},
      {"3d: positions kept, digits may repeat",
       "2024001,3,8,1\n2024002,5 5 0\n",
       preset("3d"),
       {"2024001  | 1 3 8 |  | 3 8 1", "2024002  | 0 5 5 |  | 5 5 0"}},
      {"qlc: seven and a special number",
       "2024001,01,05,09,13,17,21,30,+,02\n",
       preset("qlc"),
       {"2024001  | 1 5 9 13 17 21 30 | 2"}},
      {"kl8: twenty numbers",
       "2024001,01 05 09 13 17 21 25 29 33 37 41 45 49 53 57 61 65 69 73 80\n",
       preset("kl8"),
       {"2024001  | 1 5 9 13 17 21 25 29 33 37 41 45 49 53 57 61 65 69 73 80 | "}},
      {"dlt: the last two numbers are the back zone",
       "24001,01,02,03,04,05,11,12\n",
       preset("dlt"),
       {"24001  | 1 2 3 4 5 | 11 12"}},
      {"forced GBK on ASCII",
       "1,01,02,03\n",
       custom(1, 3, 3),
       {"1  | 1 2 3 | "},
       "GB18030",
       Order::kPeriods,
       false,
       0},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the case whose description begins "forced GBK" passes an encoding; every other case
    // relies on detection, so its expected encoding is what the reader inferred from the bytes.
    History h = read(c.bytes, c.game, std::string(c.what).starts_with("forced GBK") ? "gbk" : "");
    EXPECT_EQ(summary(h), c.draws);
    EXPECT_EQ(h.encoding, c.encoding);
    EXPECT_EQ(h.order, c.order);
    EXPECT_EQ(h.reversed, c.reversed);
    EXPECT_EQ(h.headerLine, c.headerLine);
    // Taking the file's order is the one accepted layout that warns; every other case must read
    // without a warning.
    EXPECT_EQ(h.warnings.size(), c.order == Order::kFile ? 1u : 0u);
  }
}

TEST(ReadHistory, LineNumbersCountEveryLineOfTheFile) {
  History h = read("# c\nperiod,n1,n2,n3\n\n7,01,02,03\n8,1,2,3 # x\n", custom(1, 3, 3));
  ASSERT_EQ(h.draws.size(), 2u);
  EXPECT_EQ(h.draws[0].line, 4);
  EXPECT_EQ(h.draws[1].line, 5);
  EXPECT_EQ(h.headerLine, 2);
  EXPECT_EQ(*h.game.secondTake, 0);
  EXPECT_EQ(h.warnings, std::vector<std::string>{});
  // Periods that are not whole numbers and rows without dates: the single warning below, and the
  // draws kept in the file's order.
  History text = read("x,1,2,3\ny,1,2,3\n", custom(1, 3, 3));
  EXPECT_EQ(text.warnings, std::vector<std::string>{
                               "warning: the periods in f.csv are not all whole numbers and not "
                               "every draw has a date: the draws are taken in the file's order, "
                               "oldest first"});
}

// One refused input; an empty encoding lets the reader detect it.
struct Refused {
  std::string bytes;
  Game game;
  std::string message;
  std::string encoding = "";
};

TEST(ReadHistory, RefusesEachFaultWithItsMessage) {
  Game ssq = preset("ssq");
  const std::string ok1 = "2024001,2024-01-02,01,02,03,04,05,06,07\n";
  // The messages show which text they quote: pool faults repeat the field as written (00, the
  // twenty-digit number), a repeat names the value (07 becomes 7), and 02024001 counts as a
  // duplicate of 2024001 because periods compare as numbers; in the ordering cases the fault falls
  // on the first line that breaks the direction set by the lines before it, and equal dates do not
  // break it.
  const std::vector<Refused> cases = {
      {"期号,日期\n" + ok1 + "2024002,\xFF\xFE,01,02,03,04,05,06,07\n", ssq,
       "error: line 3: bytes that are not valid UTF-8 (in f.csv)"},
      {ok1 + "2024002,\x81\n", ssq, "error: line 2: bytes that are not valid GB18030 (in f.csv)"},
      {ok1 + "2024002,\xC6\xDA,01,02,03,04,05,06,07\n", ssq,
       "error: line 2: bytes that are not valid UTF-8 (in f.csv)", "utf-8"},
      {ok1 + std::string("2\0", 2), ssq,
       "error: line 2: a NUL byte: UTF-16 without a byte-order mark? name the encoding with "
       "--encoding utf-16le or utf-16be (in f.csv)"},
      {utf16(ok1, false) + "\x32", ssq,
       "error: line 2: bytes that are not valid UTF-16LE (in f.csv)"},
      {"2024001,01,02,03,04,05,07\n", ssq,
       "error: line 1: expected 6 main-zone numbers, found 5 (in f.csv)"},
      {"2024001,01,02,03,04,05,06,+,07,08\n", ssq,
       "error: line 1: expected 1 second-zone number, found 2 (in f.csv)"},
      {"2024001,01,02,03,04,05,06,+,07\n2024002,01,02,03,04,05,06\n", custom(1, 33, 6),
       "error: line 2: expected 1 second-zone number, found 0 (in f.csv)"},
      {"2024001,01,02,03,04,05,06\n2024002,01,02,03,04,05,06,+,07\n", custom(1, 33, 6),
       "error: line 2: expected no second-zone numbers, found 1 (in f.csv)"},
      {"2024001,01,02,03,04,05,34,07\n", ssq,
       "error: line 1: main-zone number 34 is outside the pool 1-33 (in f.csv)"},
      {"2024001,01,02,03,04,05,06,17\n", ssq,
       "error: line 1: second-zone number 17 is outside the pool 1-16 (in f.csv)"},
      {"2024001,01,02,03,04,05,00,16\n", ssq,
       "error: line 1: main-zone number 00 is outside the pool 1-33 (in f.csv)"},
      {"2024001,01,02,03,04,05,99999999999999999999,16\n", ssq,
       "error: line 1: main-zone number 99999999999999999999 is outside the pool 1-33 (in f.csv)"},
      {"2024001,07,02,03,04,05,07,16\n", ssq,
       "error: line 1: main-zone number 7 is repeated (in f.csv)"},
      {"24001,01,02,03,04,05,12,12\n", preset("dlt"),
       "error: line 1: second-zone number 12 is repeated (in f.csv)"},
      {"2024001,01,05,09,13,17,21,30,+,09\n", preset("qlc"),
       "error: line 1: the second-zone number 9 is also a main-zone number (in f.csv)"},
      {ok1 + "2024002,2024-01-04,03,09,12,20,27,33,16\n" + "02024001,01,02,03,04,05,06,07\n", ssq,
       "error: line 3: duplicate period 02024001 (first on line 1) (in f.csv)"},
      {ok1 + "2024003,01,02,03,04,05,06,07\n2024002,01,02,03,04,05,06,07\n", ssq,
       "error: line 3: period 2024002 is out of order: the periods ascend up to line 2 (2024003) "
       "(in f.csv)"},
      {"A,2024-01-09,01,02,03,04,05,06,07\nB,2024-01-04,01,02,03,04,05,06,07\n"
       "C,2024-01-04,01,02,03,04,05,06,07\nD,2024-01-05,01,02,03,04,05,06,07\n",
       ssq,
       "error: line 4: date 2024-01-05 is out of order: the dates descend up to line 3 "
       "(2024-01-04) "
       "(in f.csv)"},
      {"2024001,01,02,03,04,05,x6,07\n", ssq, "error: line 1: 'x6' is not a number (in f.csv)"},
      {"2024001,2024-02-30,01,02,03,04,05,06,07\n", ssq,
       "error: line 1: '2024-02-30' is not a valid date (in f.csv)"},
      {"2024001,2024-01-02,2024-01-03,01,02,03,04,05,06,07\n", ssq,
       "error: line 1: more than one date (in f.csv)"},
      {"2024001,01,02,03,+,04,05,06,+,07\n", ssq,
       "error: line 1: more than one zone separator ('+' or '|') (in f.csv)"},
      {",2024-01-02,01,02,03,04,05,06,07\n", ssq, "error: line 1: the period is empty (in f.csv)"},
      {"period,date\n# nothing yet\n", ssq, "error: f.csv holds no draws"},
      {ok1, ssq, "error: unknown encoding 'latin-x'", "latin-x"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.message);
    // Any read that returns fails the case; only HistoryError is caught, so any other exception
    // type fails the test through gtest's own report, and the whole what() text must match.
    try {
      read(c.bytes, c.game, c.encoding);
      ADD_FAILURE() << "accepted";
    } catch (const HistoryError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ReadHistory, GamePresetsAndPrimeRules) {
  // The names come back as one comma-separated string, in preset order.
  EXPECT_EQ(gameNames(), "ssq, dlt, 3d, pl3, pl5, qlc, kl8");
  // Lookup ignores case and hands back the same preset object, so the pointers compare equal; an
  // unknown name gives nullptr.
  EXPECT_EQ(findGame("SSQ"), findGame("ssq"));
  EXPECT_EQ(findGame("ssq1"), nullptr);
  const Game& pl5 = *findGame("pl5");
  // pl5 is positional, one digit per position, with five position names.
  EXPECT_TRUE(pl5.positional);
  EXPECT_EQ(pl5.take, 5);
  EXPECT_EQ(pl5.positionNamesZh.size(), 5u);
  // The published test counts 0 and 1; the games' convention counts 1 but never 0.
  EXPECT_TRUE(isPrime(0, PrimeRule::kComponent));
  // Under kLottery 0 is not prime, 1 is, 9 (3 × 3) is not and 31 is.
  EXPECT_FALSE(isPrime(0, PrimeRule::kLottery));
  EXPECT_TRUE(isPrime(1, PrimeRule::kLottery));
  EXPECT_FALSE(isPrime(9, PrimeRule::kLottery));
  EXPECT_TRUE(isPrime(31, PrimeRule::kLottery));
}

}  // namespace
}  // namespace qztools
