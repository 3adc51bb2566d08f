// qz analyze and qz stats from the outside: their outputs for known draws, the sample
// history, and the refusal of bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/run_qz.h"

namespace qzhost {
namespace {

using QzRun = testing::Outcome;

// Runs qz with no standard input. The arguments go through sh -c as they are, so each word becomes
// its own argument and any quotes in args are read by the shell.
QzRun qz(const std::string& args) {
  return testing::runQz(args);
}

// Each test gets a fresh temporary folder. dir must stay declared after temp, because members are
// built in declaration order and dir reads temp's path.
class Files : public ::testing::Test {
 protected:
  testing::TempDir temp;
  const std::string dir = temp.path();
  // Writes content byte for byte, replacing any earlier file of that name, and returns the full
  // path for the qz command line.
  std::string file(const std::string& name, const std::string& content) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

// Each fragment is matched as a substring, so only the keys listed are pinned. The last one,
// ending in a newline and a brace, must close the object. For example, 96 is 3+7+12+18+25+31, 28
// is 31-3, and 74/22 split the draw above and below 16 as 18+25+31 and 3+7+12.
TEST(Stats, WorkedDrawAsJson) {
  QzRun r = qz("stats --json 03 07 12 18 25 31");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* want : {
           "\"GetQhz\": 96,",
           "\"GetAC\": {\"result\": 8, \"myACLarge\": -5},",
           "\"AC_3D\": 13,",
           "\"GetSD\": 6,",
           "\"SLianHao\": 1,",
           "\"GetPJWJH\": 336,",
           "\"GuaDu\": {\"result\": 28, \"myZhong\": 13, \"myXiao\": 15, \"DXHe\": 34, "
           "\"DaZhe\": 49, \"ZXHe\": 21},",
           "\"DXHao\": {\"result\": null, \"DaHe\": 74, \"XiaoHe\": 22, \"DaNum\": 3, "
           "\"XiaoNum\": 3, \"DaOu\": 1, \"XiaoOu\": 1},",
           "\"QiOuHe\": {\"result\": null, \"QH\": 66, \"OH\": 30},",
           "\"GetSXP\": \"下下下上上上\",",
           "\"QiLianNum\": 2\n}",
       })
    EXPECT_NE(r.out.find(want), std::string::npos) << want;
  // One key per statistic of one draw and its runs: 30 + 6.
  EXPECT_EQ(testing::linesOf(r.out).size(), 36u + 2u);
}

// With --limit 18 only 25 and 31 count as big, so XiaoHe is 3+7+12+18 = 40. With --mod 5 the
// remainders 3,2,2,3,0,1 add up to 11. 2147483647+1 does not fit an int, so the sum reports error
// 6 rather than failing the run. No numbers, a word, or a number too long to read are usage errors
// with status 2.
TEST(Stats, OptionsErrorsAndUsage) {
  QzRun limited = qz("stats --json --limit 18 --mod 5 03 07 12 18 25 31");
  EXPECT_NE(limited.out.find("\"XiaoHe\": 40"), std::string::npos);
  EXPECT_NE(limited.out.find("\"GetYuShuHe\": 11,"), std::string::npos);
  QzRun single = qz("stats --json 7");
  EXPECT_EQ(single.status, 0);
  EXPECT_NE(single.out.find("\"GetSD\": {\"error\": 9},"), std::string::npos);
  EXPECT_NE(single.out.find("\"GetAC\": {\"result\": 0, \"myACLarge\": 0},"), std::string::npos);
  QzRun overflow = qz("stats 2147483647 1");
  EXPECT_NE(overflow.out.find("GetQhz      error 6: Overflow\n"), std::string::npos);
  QzRun plain = qz("stats 03 07 12 18 25 31");
  EXPECT_NE(plain.out.find("GetAC       8  myACLarge=-5\n"), std::string::npos);
  EXPECT_EQ(qz("stats").status, 2);
  EXPECT_EQ(qz("stats 3 x").status, 2);
  EXPECT_EQ(qz("stats 3 99999999999").status, 2);
}

// The rows mix comma, semicolon and tab separators, a quoted field, padded spaces and a trailing
// comment. All of them must parse alike. After reversal the oldest draw comes first, so its
// repeats and neighbours are empty. For 01 05 09 against 04 05 06, repeats is 1 (the 05), the sum
// is 15 and the span is 8.
TEST_F(Files, KnownHistoryAsCsv) {
  // Newest first: read in reverse. Comments, a header and blank lines are skipped.
  std::string path = file("three.csv",
                          "# three draws\n"
                          "period,date,n1,n2,n3\n"
                          "\n"
                          "2024003, 2024-01-05 ,01,05,09   # latest\n"
                          "2024002;2024-01-03;04;05;06\n"
                          "\"2024001\"\t2024-01-01\t01\t02\t03\n");
  QzRun r = qz("analyze --take 3 --no-summary --format csv " + path);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> want = {
      "# draw history from " + path,
      "# game: main zone 01-33, 3 numbers; big above 16",
      "# order: periods decrease in " + path + ": read in reverse, oldest draw first",
      "period,date,numbers,sum,tail,ac,span,odd_sum,even_sum,odd_even,big_small,route_012,"
      "primes,pairs,run,repeats,neighbours,omission",
      "2024001,2024-01-01,01 02 03,6,6,0,2,4,2,2:1,0:3,1:1:1,3,2,3,,,0",
      "2024002,2024-01-03,04 05 06,15,5,0,2,5,10,1:2,0:3,1:1:1,1,2,3,0,1,3",
      "2024003,2024-01-05,01 05 09,15,5,0,8,15,0,3:0,0:3,1:1:1,2,0,1,1,2,3",
  };
  EXPECT_EQ(testing::linesOf(r.out), want);
}

// The four comment and header lines plus two rows make six lines. With --limit 18 only 25 and 31
// are big, giving 2:4. Without it the default line of 16 also counts 18, giving 3:3 in the second
// check. There --second 1 takes the unmarked last column as the second zone.
TEST_F(Files, SecondZoneAndLimit) {
  std::string plus = file("plus.csv", "1,03,07,12,18,25,31,+,09\n2,01,02,03,04,05,06,+,16\n");
  QzRun r = qz("analyze --format csv --no-summary --limit 18 " + plus);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = testing::linesOf(r.out);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[4], "1,,03 07 12 18 25 31,09,96,6,8,28,66,30,4:2,2:4,3:3:0,3,0,1,,,0");
  EXPECT_EQ(got[5], "2,,01 02 03 04 05 06,16,21,1,0,5,9,12,3:3,0:6,2:2:2,4,5,6,1,3,5");
  std::string trailing = file("trailing.csv", "1,03,07,12,18,25,31,09\n");
  QzRun second = qz("analyze --format csv --no-summary --second 1 " + trailing);
  EXPECT_EQ(testing::linesOf(second.out).back(),
            "1,,03 07 12 18 25 31,09,96,6,8,28,66,30,4:2,3:3,3:3:0,3,0,1,,,0");
}

// Each case gets its own file name, so an earlier file cannot leak into a later case. stderr must
// match exactly, with the path appended. stdout must stay empty, so no row is printed before the
// bad line stops the run. A minus sign is not accepted as part of a number. An over-long number is
// reported against the pool rather than as a non-number.
TEST_F(Files, BadInputNamesTheLine) {
  struct {
    const char* content;
    const char* args;
    std::string err;
  } cases[] = {
      {"1,01,02,03\n2,01,x,03\n", "--take 3", "error: line 2: 'x' is not a number"},
      {"# c\n1,01,02,34\n", "--take 3",
       "error: line 2: main-zone number 34 is outside the pool 1-33"},
      {"1,00,02,03\n", "--take 3", "error: line 1: main-zone number 00 is outside the pool 1-33"},
      {"1,01,02\n", "--take 3", "error: line 1: expected 3 main-zone numbers, found 2"},
      {"1,01,02,03,04\n", "--take 3",
       "error: line 1: expected 3 main-zone numbers, found 4; a second zone needs '+' or '|' "
       "before it, a column named like 蓝球 or blue, or its count (--second N)"},
      {"1,01,02,03,+,17\n", "--take 3",
       "error: line 1: second-zone number 17 is outside the pool 1-16"},
      {"1,1,2,3,+,1\n2,1,2,3\n", "--take 3",
       "error: line 2: expected 1 second-zone number, found 0"},
      {"1,01,02,-3\n", "--take 3", "error: line 1: '-3' is not a number"},
      {"1,01,02,99999999999999999999\n", "--take 3",
       "error: line 1: main-zone number 99999999999999999999 is outside the pool 1-33"},
      {"1\n", "--take 3", "error: line 1: expected 3 main-zone numbers, found 0"},
  };
  int i = 0;
  for (const auto& c : cases) {
    std::string path = file("bad" + std::to_string(i++) + ".csv", c.content);
    QzRun r = qz(std::string("analyze ") + c.args + " " + path);
    EXPECT_EQ(r.status, 1) << c.content;
    EXPECT_EQ(r.err, c.err + " (in " + path + ")\n") << c.content;
    EXPECT_EQ(r.out, "");
  }
  // A file of only comments and blank lines is an input error with status 1, not an empty table.
  std::string empty = file("empty.csv", "# nothing\n\n");
  QzRun none = qz("analyze " + empty);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "error: " + empty + " holds no draws\n");
  QzRun missing = qz("analyze " + dir + "/absent.csv");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("error 53: ", 0), 0u) << missing.err;
  // A bad format, a backwards pool and two input files are usage errors with status 2.
  EXPECT_EQ(qz("analyze --format xml").status, 2);
  EXPECT_EQ(qz("analyze --pool 33-1").status, 2);
  EXPECT_EQ(qz("analyze a.csv b.csv").status, 2);
}

// The five lines before the rows put S0001 at index 5 and S0520 at index 524. The size check
// guards that indexing. The repeats count of 519 covers every draw but the first, which has no
// draw before it.
TEST_F(Files, EmbeddedSample) {
  QzRun table = qz("analyze");
  ASSERT_EQ(table.status, 0) << table.err;
  std::vector<std::string> got = testing::linesOf(table.out);
  ASSERT_GT(got.size(), 520u);
  EXPECT_NE(got[0].find("SYNTHETIC"), std::string::npos);
  EXPECT_EQ(got[1], "game: main zone 01-33, 6 numbers; second zone 1 from 01-16; big above 16");
  EXPECT_EQ(got[4].rfind("period  date        numbers            second  sum", 0), 0u) << got[4];
  EXPECT_EQ(got[5].rfind("S0001 ", 0), 0u);
  EXPECT_EQ(got[524].rfind("S0520 ", 0), 0u);
  EXPECT_NE(table.out.find("\nsummary over 520 draws\n"), std::string::npos);
  EXPECT_NE(table.out.find("\nrepeats       519 "), std::string::npos);

  // The sample printed as a file reads back to the same statistics.
  QzRun sample = qz("analyze --print-sample");
  EXPECT_NE(sample.out.find("SYNTHETIC"), std::string::npos);
  // Four leading lines plus the 520 draws.
  EXPECT_EQ(testing::linesOf(sample.out).size(), 524u);
  std::string path = file("sample.csv", sample.out);
  QzRun fromFile = qz("analyze --format csv " + path);
  QzRun embedded = qz("analyze --format csv");
  // Both tables are compared from their second line on, since the first line names where the draws
  // were read from.
  std::vector<std::string> a = testing::linesOf(fromFile.out), b = testing::linesOf(embedded.out);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::vector<std::string>(a.begin() + 1, a.end()),
            std::vector<std::string>(b.begin() + 1, b.end()));

  // JSON keeps the given order. The first draw's repeats and neighbours are null, as they are
  // empty in CSV.
  QzRun json = qz("analyze --format json");
  EXPECT_NE(json.out.find("\"order\": \"as given\""), std::string::npos);
  EXPECT_NE(json.out.find("\"repeats\": null, \"neighbours\": null, \"omission\": 0}"),
            std::string::npos);
  EXPECT_NE(json.out.find("\"summary\": {"), std::string::npos);
}

}  // namespace
}  // namespace qzhost
