// qz analyze on real-life files, qz omission, qz trend and qz glossary from the outside:
// drawn order, newest-first and dated files, digit games, Chinese headers, and the
// per-number table and the trend chart against references computed here from the
// sample history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "host/json.h"
#include "host/tests/run_qz.h"
#include "tools/text_width.h"

namespace qzhost {
namespace {

using testing::Outcome;
using testing::runQz;

// Each test gets its own temporary directory; file() writes the content there and returns the
// path.
class HistoryCommands : public ::testing::Test {
 protected:
  testing::TempDir temp;
  std::string file(const std::string& name, const std::string& content) {
    return temp.write(name, content);
  }
};

TEST_F(HistoryCommands, AnalyzeReadsNumbersInDrawnOrder) {
  // The run column comes from the sorted numbers; the order drawn is kept beside them.
  std::string drawn = file("drawn.csv",
                           "2024001,2024-01-02,05,03,04,20,11,30,+,07\n"
                           "2024002,2024-01-04,33,12,13,14,01,02,+,16\n");
  std::string sorted = file("sorted.csv",
                            "2024001,2024-01-02,03,04,05,11,20,30,+,07\n"
                            "2024002,2024-01-04,01,02,12,13,14,33,+,16\n");
  // The two files hold the same draws, one in drawn order and one sorted.
  Outcome a = runQz("analyze --format csv --no-summary " + drawn);
  Outcome b = runQz("analyze --format csv --no-summary " + sorted);
  ASSERT_EQ(a.status, 0) << a.err;
  std::vector<std::string> got = testing::linesOf(a.out), plain = testing::linesOf(b.out);
  // Three lines come before the column header, so the header is got[3] and the draws are rows 4
  // and 5.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[3],
            "period,date,numbers,drawn,second,sum,tail,ac,span,odd_sum,even_sum,odd_even,"
            "big_small,route_012,primes,pairs,run,repeats,neighbours,omission");
  // Worked from 03 04 05 11 20 30: sum 73, tail 3, span 30 − 3 = 27, odd_sum 3 + 5 + 11 = 19,
  // big_small 2:4 with big above 16, route_012 2:1:3 from the residues mod 3, and run 3 for 03 04
  // 05.
  EXPECT_EQ(got[4],
            "2024001,2024-01-02,03 04 05 11 20 30,05 03 04 20 11 30,07,73,3,9,27,19,54,3:3,2:4,"
            "2:1:3,3,2,3,,,0");
  // Without the drawn column the two files give the same rows.
  auto withoutDrawn = [](std::string l) {
    // The lambda finds the third comma, which ends the numbers column, and erases from there up to
    // the fourth, dropping ",33 12 13 14 01 02" from the second row.
    size_t a = l.find(',', l.find(',', l.find(',') + 1) + 1);
    return l.erase(a, l.find(',', a + 1) - a);
  };
  EXPECT_EQ(withoutDrawn(got[5]), plain[5]);
  Outcome json = runQz("analyze --format json --no-summary " + drawn);
  EXPECT_NE(json.out.find("\"numbers\": [3, 4, 5, 11, 20, 30], \"drawn\": [5, 3, 4, 20, 11, 30]"),
            std::string::npos);
}

TEST_F(HistoryCommands, AnalyzeOrdersByDateAndSaysSo) {
  std::string dated = file("dated.csv",
                           "第二期,2024年1月4日,03,09,12,20,27,33,16\n"
                           "第一期,2024/1/2,01,02,03,04,05,06,07\n");
  // The dated file lists the newest draw first and writes its two dates in different forms.
  Outcome r = runQz("analyze --game ssq --format csv --no-summary " + dated);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = testing::linesOf(r.out);
  EXPECT_EQ(got[2], "# order: dates decrease in " + dated + ": read in reverse, oldest draw first");
  // After reversal, the first data row is the older draw, its date normalised to 2024-01-02 and
  // its sum 1 + 2 + ... + 6 = 21.
  EXPECT_EQ(got[4].rfind("第一期,2024-01-02,01 02 03 04 05 06,07,21,", 0), 0u) << got[4];
  // Text periods and no dates: the file's order, with a warning.
  std::string undated = file("undated.csv", "b,1,2,3\na,1,2,3\n");
  // When the periods are text and there are no dates, no order can be derived, so the file's own
  // order is kept with a warning.
  Outcome w = runQz("analyze --pool 1-3 --take 3 --format json " + undated);
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.err, "warning: the periods in " + undated +
                       " are not all whole numbers and not every draw has a date: the draws are "
                       "taken in the file's order, oldest first\n");
  EXPECT_NE(w.out.find("\"ordered_by\": \"file\""), std::string::npos);
}

TEST_F(HistoryCommands, AnalyzeDigitGameColumnsAndPrimeRule) {
  std::string d3 = file("3d.csv", "2024001,3,8,1\n2024002,5,5,0\n2024003,7,7,7\n");
  Outcome r = runQz("analyze --game 3d --format csv " + d3);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = testing::linesOf(r.out);
  EXPECT_EQ(got[3],
            "period,date,numbers,form,size_pattern,parity_pattern,sum,tail,ac,span,odd_sum,"
            "even_sum,odd_even,big_small,route_012,primes,pairs,run,repeats,neighbours,omission");
  // 5 5 0: IsZS calls 0 prime, the game does not: primes 2, not 3.
  EXPECT_EQ(got[4], "2024001,,3 8 1,group6,SBS,OEO,12,2,1,7,4,8,2:1,1:2,1:1:1,2,0,1,,,0");
  // AC is the count of distinct differences minus (take − 1): for 5 5 0 the differences 0, 5, 5
  // give 2 − 2 = 0, and for 7 7 7 they give 1 − 2 = −1.
  EXPECT_EQ(got[5], "2024002,,5 5 0,group3,BBS,OOE,10,0,0,5,10,0,2:1,2:1,1:0:2,2,0,1,0,1,3");
  EXPECT_EQ(got[6], "2024003,,7 7 7,triple,BBB,OOO,21,1,-1,0,21,0,3:0,3:0,0:3:0,3,0,1,0,0,6");
  EXPECT_NE(r.out.find("\nform,3,,,,group3,1\n"), std::string::npos);
  // With --lang zh the form and pattern values are translated, while the numeric columns stay as
  // they are.
  Outcome zh = runQz("analyze --game 3d --lang zh --format csv --no-summary " + d3);
  EXPECT_NE(zh.out.find("\n2024002,,5 5 0,组三,大大小,奇奇偶,10,"), std::string::npos);
}

TEST_F(HistoryCommands, ChineseHeadersAlignByDisplayWidth) {
  // A GBK file (Excel on a Chinese Windows) with a Chinese header and Chinese periods.
  std::string gbk =
      file("gbk.csv",
           "\xC6\xDA\xBA\xC5,\xC8\xD5\xC6\xDA,\xBA\xEC\xC7\xF2,,,,,,\xC0\xB6\xC7\xF2\n"
           "2024001,2024-01-02,01,02,03,04,05,06,07\n"
           "2024002,2024-01-04,03,09,12,20,27,33,16\n");
  Outcome r = runQz("analyze --game ssq --lang zh " + gbk);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = testing::linesOf(r.out);
  EXPECT_EQ(got[1], "玩法：双色球 ssq: 6 of 01-33 + 1 of 01-16；大号：大于 16");
  // The file's bytes are not UTF-8, and the report names the encoding it read them as.
  EXPECT_EQ(got[3], "编码：GB18030");
  // The first six bytes of the header line are its first two characters, three bytes each in
  // UTF-8.
  EXPECT_EQ(got[5].substr(0, 6), "期号");
  // Every statistic is right-aligned: header and rows end in the same display column.
  size_t width = qztools::displayWidth(got[5]);
  EXPECT_EQ(qztools::displayWidth(got[6]), width);
  EXPECT_EQ(qztools::displayWidth(got[7]), width);
  EXPECT_NE(r.out.find("\n汇总：共 2 期\n统计项"), std::string::npos);
}

TEST_F(HistoryCommands, UsageErrors) {
  std::string f = file("f.csv", "1,01,02,03,04,05,06,07\n");
  // Each of these is refused as usage with status 2: a named game together with its own --pool,
  // unknown names, a zero window and an empty window item.
  for (const char* args : {"--game ssq --pool 1-35", "--game nope", "--encoding nope", "--lang fr",
                           "--window 0", "--window 30,,50"})
    EXPECT_EQ(runQz(std::string("omission ") + args + " " + f).status, 2) << args;
  EXPECT_EQ(runQz("trend --narrow --wide " + f).status, 2);
  EXPECT_EQ(runQz("trend --color sometimes " + f).status, 2);
  EXPECT_EQ(runQz("glossary --format pdf").status, 2);
}

TEST_F(HistoryCommands, OmissionOfAHandWorkedHistory) {
  // Six numbers, two a draw; 6 never comes out. Worked by hand: number 1 is drawn in
  // draws 1 and 3: gaps 0, 1 and 2 (current), so max 2 and average 3 / 3.
  std::string f =
      file("hand.csv", "1,01,02,+,1\n2,02,03,+,1\n3,01,04,+,2\n4,02,05,+,1\n5,03,04,+,3\n");
  // The main zone has pool 6 and take 2, so expected_omission is 6 / 2 − 1 = 2. The tier uses the
  // first window: 3 × 2 / 6 = 1 expected hit, hot at 1.5 or more and cold at 0.5 or less, so
  // number 4 with 2 hits is hot and number 6 with 0 is cold. The window of 10 covers all five
  // draws.
  Outcome r =
      runQz("omission --pool 1-6 --take 2 --second-pool 1-3 --window 3,10 --format csv " + f);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testing::linesOf(r.out),
            (std::vector<std::string>{
                "zone,number,hits,hits_3,hits_10,frequency,current_omission,max_omission,"
                "average_omission,expected_omission,tier",
                "main,1,2,1,2,0.4,2,2,1,2,warm",
                "main,2,3,1,3,0.6,1,1,0.5,2,warm",
                "main,3,2,1,2,0.4,0,2,1,2,warm",
                "main,4,2,2,2,0.4,0,2,1,2,hot",
                "main,5,1,1,1,0.2,1,3,2,2,warm",
                "main,6,0,0,0,0,5,5,5,2,cold",
                "second,1,3,1,3,0.6,1,1,0.5,2,warm",
                "second,2,1,1,1,0.2,2,2,2,2,warm",
                "second,3,1,1,1,0.2,0,4,2,2,warm",
            }));
  // table[12] is the main-zone row of number 6: frequency shown as a percentage and omissions with
  // two decimals.
  Outcome zh = runQz("omission --pool 1-6 --take 2 --second-pool 1-3 --window 3 --lang zh " + f);
  std::vector<std::string> table = testing::linesOf(zh.out);
  ASSERT_GE(table.size(), 16u);
  EXPECT_EQ(table[6],
            "区    号码  出现次数  近3期  出现频率  当前遗漏  最大遗漏  平均遗漏  理论遗漏  冷热");
  EXPECT_EQ(table[12],
            "前区     6         0      0     0.00%         5         5      5.00      2.00  冷");
}

// The draws of the embedded sample, oldest first: main zone and second zone.
struct SampleDraws {
  // One vector per draw, oldest first: six main numbers and one second number.
  std::vector<std::vector<int>> mains, seconds;
};

// Each line is split on commas. Fields 2 to 7 are the main numbers and field 9 the second; a line
// without exactly ten fields fails the test and is skipped, so later indexing stays in range.
SampleDraws sampleDraws() {
  SampleDraws s;
  Outcome sample = runQz("analyze --print-sample");
  for (const std::string& l : testing::linesOf(sample.out)) {
    if (l.empty() || l[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream in(l);
    for (std::string x; std::getline(in, x, ',');) f.push_back(x);
    EXPECT_EQ(f.size(), 10u) << l;
    if (f.size() != 10u) continue;
    std::vector<int> m;
    for (size_t k = 2; k < 8; ++k) m.push_back(std::stoi(f[k]));
    s.mains.push_back(m);
    s.seconds.push_back({std::stoi(f[9])});
  }
  return s;
}

// The sample history's per-number table against a literal walk over each number's gaps.
TEST_F(HistoryCommands, OmissionOfTheSampleAgreesWithAReference) {
  const SampleDraws sample = sampleDraws();
  const auto& mains = sample.mains;
  const auto& seconds = sample.seconds;
  const int n = static_cast<int>(mains.size());
  // The reference below counts over the last 30 and 100 draws, so it needs at least 100 draws.
  ASSERT_EQ(n, 520);
  std::vector<std::string> want;
  auto reference = [&](const char* zone, const std::vector<std::vector<int>>& draws, int pool,
                       int take) {
    // run counts misses since the last hit; each hit closes a gap, and the run left at the end is
    // both the current omission and the last gap. Number 1 of the hand history gives gaps 0, 1 and
    // 2.
    for (int number = 1; number <= pool; ++number) {
      std::vector<int> gaps;
      std::vector<bool> in;
      int run = 0, hits = 0;
      for (const auto& d : draws) {
        bool hit = std::count(d.begin(), d.end(), number) > 0;
        in.push_back(hit);
        if (hit)
          gaps.push_back(run), run = 0, ++hits;
        else
          ++run;
      }
      gaps.push_back(run);
      int h30 = static_cast<int>(std::count(in.end() - 30, in.end(), true));
      int h100 = static_cast<int>(std::count(in.end() - 100, in.end(), true));
      double total = 0;
      for (int g : gaps) total += g;
      // e is the expected hits in 30 draws: main 30 × 6 / 33 ≈ 5.45, hot from 9 hits and cold at 2
      // or fewer; second 30 / 16 = 1.875, hot from 3 hits and cold only at 0.
      double e = 30.0 * take / pool;
      const char* tier = h30 >= 1.5 * e ? "hot" : h30 <= 0.5 * e ? "cold" : "warm";
      // Numbers go through jsonNumber so they are formatted as the program's JSON writes them;
      // expected_omission is 33 / 6 − 1 = 4.5 for the main zone and 15 for the second.
      want.push_back(
          std::string("  {\"zone\": \"") + zone + "\", \"number\": " + std::to_string(number) +
          ", \"hits\": " + std::to_string(hits) + ", \"hits_30\": " + std::to_string(h30) +
          ", \"hits_100\": " + std::to_string(h100) + ", \"frequency\": " +
          jsonNumber(double(hits) / n) + ", \"current_omission\": " + std::to_string(run) +
          ", \"max_omission\": " + std::to_string(*std::max_element(gaps.begin(), gaps.end())) +
          ", \"average_omission\": " + jsonNumber(total / double(gaps.size())) +
          ", \"expected_omission\": " + jsonNumber(double(pool) / take - 1) + ", \"tier\": \"" +
          tier + "\"}");
    }
  };
  reference("main", mains, 33, 6);
  reference("second", seconds, 16, 1);
  // Commas after all but the last object and the brackets around them make the list equal to the
  // whole of stdout, line for line.
  for (size_t i = 0; i + 1 < want.size(); ++i) want[i] += ",";
  want.insert(want.begin(), "[");
  want.push_back("]");
  // With no file given, the command must agree with the draws printed by --print-sample.
  Outcome r = runQz("omission --window 30,100 --format json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testing::linesOf(r.out), want);
}

// Every cell and figure of the sample's trend chart against the definitions: a hit, or
// the draws since the number's last hit (a number not yet seen at the i-th draw shows
// i); sum, span and AC of the main zone with their means over the last five draws.
TEST_F(HistoryCommands, TrendOfTheSampleAgreesWithAReference) {
  const SampleDraws sample = sampleDraws();
  const int n = static_cast<int>(sample.mains.size());
  ASSERT_EQ(n, 520);
  // --last 520 shows the whole sample; --wide and "never" colour keep the cells as plain
  // space-separated text.
  Outcome r = runQz("trend --last 520 --ma 5 --color never --wide");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> rows;
  // Only the draw rows begin with "S0"; the heading and the hit-count lines are skipped.
  for (const std::string& l : testing::linesOf(r.out))
    if (l.rfind("S0", 0) == 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 520u);

  // The cells of a block "   3 *07  12 ...": a starred number or an omission each.
  auto cellsOf = [](const std::string& block) {
    std::vector<std::string> cells;
    std::stringstream in(block);
    for (std::string cell; in >> cell;) cells.push_back(cell);
    return cells;
  };
  // A number first drawn at index 2 shows 1 at index 0 and 2 at index 1; after a hit at j it shows
  // i − j.
  auto expectedCell = [](const std::vector<std::vector<int>>& draws, int i, int number) {
    const auto& d = draws[static_cast<size_t>(i)];
    char text[16];
    if (std::count(d.begin(), d.end(), number)) {
      std::snprintf(text, sizeof text, "*%02d", number);
      return std::string(text);
    }
    int last = -1;
    for (int j = 0; j < i; ++j) {
      const auto& e = draws[static_cast<size_t>(j)];
      if (std::count(e.begin(), e.end(), number)) last = j;
    }
    return std::to_string(last < 0 ? i + 1 : i - last);
  };
  std::vector<double> sums, spans, acs;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(rows[static_cast<size_t>(i)]);
    std::vector<std::string> blocks;
    std::stringstream in(rows[static_cast<size_t>(i)]);
    // A row splits on '|' into the period, the main cells, the second cells and the figures.
    for (std::string b; std::getline(in, b, '|');) blocks.push_back(b);
    ASSERT_EQ(blocks.size(), 4u);
    const auto main = cellsOf(blocks[1]);
    const auto second = cellsOf(blocks[2]);
    ASSERT_EQ(main.size(), 33u);
    ASSERT_EQ(second.size(), 16u);
    for (int v = 1; v <= 33; ++v)
      ASSERT_EQ(main[static_cast<size_t>(v - 1)], expectedCell(sample.mains, i, v)) << v;
    for (int v = 1; v <= 16; ++v)
      ASSERT_EQ(second[static_cast<size_t>(v - 1)], expectedCell(sample.seconds, i, v)) << v;

    const std::vector<int>& d = sample.mains[static_cast<size_t>(i)];
    std::vector<int> differences;
    for (size_t a = 0; a < d.size(); ++a)
      for (size_t b = a + 1; b < d.size(); ++b) differences.push_back(std::abs(d[a] - d[b]));
    std::sort(differences.begin(), differences.end());
    const auto distinct = std::unique(differences.begin(), differences.end()) - differences.begin();
    sums.push_back(std::accumulate(d.begin(), d.end(), 0));
    spans.push_back(*std::max_element(d.begin(), d.end()) - *std::min_element(d.begin(), d.end()));
    // The 15 pairs of six numbers give the differences, and AC is their distinct count minus 5.
    acs.push_back(static_cast<double>(distinct) - 5);
    // The mean covers at most the last five values, so the first rows average only the draws so
    // far.
    auto mean = [&](const std::vector<double>& v) {
      const size_t from = v.size() > 5 ? v.size() - 5 : 0;
      return std::accumulate(v.begin() + static_cast<long>(from), v.end(), 0.0) /
             static_cast<double>(v.size() - from);
    };
    std::stringstream figures(blocks[3]);
    double sum, sumMa, span, spanMa, ac, acMa;
    ASSERT_TRUE(figures >> sum >> sumMa >> span >> spanMa >> ac >> acMa);
    EXPECT_EQ(sum, sums.back());
    EXPECT_EQ(span, spans.back());
    EXPECT_EQ(ac, acs.back());
    // The moving averages are printed to one decimal place, so they may differ by up to 0.05; the
    // extra 1e-9 allows for a value that lands exactly at the half.
    EXPECT_NEAR(sumMa, mean(sums), 0.05 + 1e-9);
    EXPECT_NEAR(spanMa, mean(spans), 0.05 + 1e-9);
    EXPECT_NEAR(acMa, mean(acs), 0.05 + 1e-9);
  }
}

TEST_F(HistoryCommands, TrendOnTheTerminalAndAsSvg) {
  std::string f =
      file("hand.csv", "1,01,02,+,1\n2,02,03,+,1\n3,01,04,+,2\n4,02,05,+,1\n5,03,04,+,3\n");
  const std::string game = "--pool 1-6 --take 2 --second-pool 1-3 --last 3 --ma 2 ";
  Outcome r = runQz("trend " + game + "--color never " + f);
  ASSERT_EQ(r.status, 0) << r.err;
  // Omissions count from the first draw even though only draws 3 to 5 are shown: number 5 is
  // unseen at draw 3, so it shows 3. The averages reach back too: sum_ma at draw 3 is the mean of
  // 5 and 5, and span_ma is (1 + 3) / 2 = 2.0. With take 2 there is one difference, so AC is 1 − 1
  // = 0.
  EXPECT_EQ(r.out,
            "qz trend: draw history from " + f +
                "\n"
                "game: main zone 1-6, 2 numbers; second zone 1 from 1-3\n"
                "order: oldest draw first, as given\n"
                "the last 3 of 5 draws\n\n"
                "           | main              | second   |\n"
                "period     |  1  2  3  4  5  6 |  1  2  3 | sum sum_ma span span_ma ac ac_ma\n"
                "3          | *1  1  1 *4  3  3 |  1 *2  3 |   5    5.0    3     2.0  0   0.0\n"
                "4          |  1 *2  2  1 *5  4 | *1  1  4 |   7    6.0    3     3.0  0   0.0\n"
                "5          |  2  1 *3 *4  1  5 |  1  2 *3 |   7    7.0    1     2.0  0   0.0\n"
                "shown_hits |  1  1  1  2  1  0 |  1  1  1 |\n");
  // The SVG goes to the file, replaced whole; stdout stays empty.
  std::string svg = temp.file("trend.svg");
  Outcome s = runQz("trend " + game + "--lang zh --svg " + svg + " " + f);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "qz trend: wrote " + svg + " (3 draws)\n");
  std::string written = testing::readBytes(svg);
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(written.find(">走势图：" + f + "</text>"), std::string::npos);
  // "--svg -" writes the same bytes to stdout.
  EXPECT_EQ(runQz("trend " + game + "--lang zh --svg - " + f).out, written);
  // A folder cannot take the chart: a run-time error, nothing half-written.
  Outcome bad = runQz("trend " + game + "--svg " + temp.path() + " " + f);
  EXPECT_EQ(bad.status, 1);
}

TEST_F(HistoryCommands, Glossary) {
  Outcome r = runQz("glossary");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n  sum  和值  [GetQhz]\n      The sum of the main-zone numbers.\n"),
            std::string::npos);
  Outcome md = runQz("glossary --format markdown");
  // The markdown output must match the glossary file kept in the source tree byte for byte.
  EXPECT_EQ(md.out, testing::readBytes(std::string(QZ_SOURCE_DIR) + "/docs/glossary.md"))
      << "docs/glossary.md is stale: run scripts/glossary.sh";
}

}  // namespace
}  // namespace qzhost
