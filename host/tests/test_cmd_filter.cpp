// qz filter from the outside: kept lines and the funnel, generated and read, conditions
// that agree with the qz analyze columns of their names, and bad lines and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/run_qz.h"

namespace qzhost {
namespace {

using testing::Outcome;

Outcome qz(const std::string& args, const std::string& input = "") {
  return testing::runQz(args, input);
}

TEST(QzFilter, GeneratesFiltersAndCountsTheFunnel) {
  const std::string conditions = "--sum 90..130 --odd-even 3:3,4:2 --ac 6..10 --dan 7 --kill 1,33";
  Outcome kept = qz("filter " + conditions);
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.err,
            "funnel (generated: 33 numbers taken 6):\n"
            "  lines in          1107568\n"
            "  sum 90..130       -419467\n"
            "  odd-even 3:3,4:2  -279189\n"
            "  ac 6..10           -36995\n"
            "  dan 7             -304053\n"
            "  kill 1,33          -19129\n"
            "  lines out           48735\n");
  const auto lines = testing::linesOf(kept.out);
  ASSERT_EQ(lines.size(), 48735u);
  EXPECT_EQ(lines.front(), " 02 03 07 15 31 32");

  // The same lines read from qz combos, and only the funnel with --count, on stdout.
  Outcome read = testing::runShell(testing::qzProgram() + " combos 1-33 6 | " +
                                   testing::qzProgram() + " filter - " + conditions);
  EXPECT_EQ(read.out, kept.out);
  Outcome counted = qz("filter --count " + conditions);
  EXPECT_EQ(counted.out, kept.err);
  // In Chinese, the labels are the terms' names.
  EXPECT_EQ(qz("filter --count --lang zh --sum 90..130 --zones 2:2:2 --kill 1,33 --hits 1-5:1").out,
            "漏斗（生成：33 个号码选 6 个）：\n"
            "  输入            1107568\n"
            "  和值 90..130    -419467\n"
            "  区间比 2:2:2    -529139\n"
            "  杀号 1,33        -51386\n"
            "  命中个数 1-5:1   -49837\n"
            "  输出              57739\n");
  EXPECT_EQ(counted.err, "");
}

TEST(QzFilter, ReadsNumbersInAnyOrderAndKeepsTheLineAsGiven) {
  Outcome r = qz("filter - --sum 96 --zones 2:2:2",
                 "31 07 12 03 25 18\\r\\n\\n1,2,3,4,5,81\\n 01 02 03 04 05 06\\n");
  EXPECT_EQ(r.status, 1);  // 81 is outside the pool, on line 3
  EXPECT_EQ(r.out, "31 07 12 03 25 18\n");
  EXPECT_EQ(r.err, "error: line 3: number 81 is outside the pool 1-33 (in stdin)\n");
  Outcome last = qz("filter - --last '03 07 12 18 25 31' --repeats 2 --neighbours 1..",
                    " 03 08 12 20 27 33\\n 03 05 12 20 27 33\\n");
  EXPECT_EQ(last.out, " 03 08 12 20 27 33\n");

  // The last draw of a history file, the second zone left aside.
  testing::TempDir dir;
  const std::string history = dir.write("h.csv",
                                        "period,date,n1,n2,n3,n4,n5,n6,blue\n"
                                        "2024001,2024-01-02,01,02,03,04,05,06,+,07\n"
                                        "2024002,2024-01-04,03,07,12,18,25,31,+,09\n");
  Outcome fromHistory = qz("filter - --history " + history + " --repeats 2 --neighbours 1..",
                           " 03 08 12 20 27 33\\n 03 05 12 20 27 33\\n");
  EXPECT_EQ(fromHistory.out, last.out) << fromHistory.err;
  // A file as the games publish it, newest first and with the blue number in a column
  // of its own: its header names the zone, and --game or --second say the same.
  const std::string published = dir.write("ssq.csv",
                                          "期号,红1,红2,红3,红4,红5,红6,蓝\n"
                                          "2024002,31,07,12,03,25,18,09\n"
                                          "2024001,01,02,03,04,05,06,07\n");
  for (const char* how : {"", " --game ssq", " --second 1 --second-pool 1-16"}) {
    Outcome r = qz("filter - --history " + published + how + " --repeats 2 --neighbours 1..",
                   " 03 08 12 20 27 33\n 03 05 12 20 27 33\n");
    EXPECT_EQ(r.out, last.out) << how << ": " << r.err;
  }
  const std::string bare = dir.write("bare.csv", "2024001,01,02,03,04,05,06,07\n");
  Outcome unmarked = qz("filter - --history " + bare + " --repeats 2", "");
  EXPECT_EQ(unmarked.status, 1);
  EXPECT_EQ(unmarked.err,
            "error: line 1: expected 6 main-zone numbers, found 7; a second zone needs '+' or "
            "'|' before it, a column named like 蓝球 or blue, or its count (--second N) (in " +
                bare + ")\n");
  // The history on standard input, the lines generated.
  Outcome piped =
      qz("filter --history - --game ssq --count --repeats 6", "2024001,03,07,12,18,25,31,09\n");
  EXPECT_EQ(piped.err, "");
  EXPECT_NE(piped.out.find("  lines out         1\n"), std::string::npos) << piped.out;
  Outcome empty = qz("filter --history " + dir.write("empty.csv", "# nothing\n") + " --count");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err.rfind("error: ", 0), 0u) << empty.err;
}

// Each condition named like a qz analyze column keeps exactly the draws of the sample
// history whose column holds one of the values given.
TEST(QzFilter, ConditionsAreTheAnalyzeColumns) {
  Outcome analysis = qz("analyze --format csv --no-summary");
  ASSERT_EQ(analysis.status, 0) << analysis.err;
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
  for (const std::string& line : testing::linesOf(analysis.out)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    if (header.empty()) {
      header = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    for (size_t k = 0; k < header.size() && k < fields.size(); ++k) row[header[k]] = fields[k];
    rows.push_back(row);
  }
  ASSERT_GT(rows.size(), 100u);
  testing::TempDir dir;
  std::string draws;
  for (const auto& row : rows) draws += row.at("numbers") + "\n";
  const std::string file = dir.write("draws", draws);

  std::mt19937 rng(5);
  for (const char* column : {"sum", "tail", "ac", "span", "odd_even", "big_small", "route_012",
                             "primes", "pairs", "run"}) {
    std::set<std::string> values;
    for (int k = 0; k < 3; ++k) values.insert(rows[rng() % rows.size()].at(column));
    std::string spec, expected;
    for (const std::string& v : values) spec += (spec.empty() ? "" : ",") + v;
    for (const auto& row : rows)
      if (values.count(row.at(column))) expected += row.at("numbers") + "\n";
    std::string option = column;
    std::replace(option.begin(), option.end(), '_', '-');
    Outcome r = qz("filter " + file + " --" + option + " " + spec);
    EXPECT_EQ(r.status, 0) << column << ": " << r.err;
    EXPECT_EQ(r.out, expected) << column << " " << spec;
  }
  // Repeats and neighbours against the draw before.
  for (size_t i : {1u, 2u, 200u, 519u}) {
    for (const char* column : {"repeats", "neighbours"}) {
      const std::string value = rows[i].at(column);
      const std::string args = " --last '" + rows[i - 1].at("numbers") + "' --" + column + " ";
      EXPECT_EQ(qz("filter -" + args + value, rows[i].at("numbers")).out,
                rows[i].at("numbers") + "\n")
          << column << " of draw " << i;
      EXPECT_EQ(
          qz("filter -" + args + std::to_string(std::stoi(value) + 1), rows[i].at("numbers")).out,
          "")
          << column << " of draw " << i;
    }
  }
}

TEST(QzFilter, BadLinesStopWithTheirNumber) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" 01 02 03 04 05", "line 2: expected 6 numbers, found 5"},
      {" 01 02 03 04 05 06 07", "line 2: expected 6 numbers, found 7"},
      {" 01 02 03 04 05 05", "line 2: number 5 is repeated"},
      {" 01 02 03 04 05 34", "line 2: number 34 is outside the pool 1-33"},
      {" 01 02 03 04 05 00", "line 2: number 00 is outside the pool 1-33"},
      {" 01 02 03 04 05 six", "line 2: 'six' is not a number"},
      {" 01 02 03 04 05 +-6", "line 2: '+-6' is not a number"},
  };
  for (const auto& [line, message] : cases) {
    Outcome r =
        qz("filter - --sum 1..", " 01 02 03 04 05 06\\n" + line + "\\n 07 08 09 10 11 12\\n");
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_EQ(r.out, " 01 02 03 04 05 06\n") << line;
    EXPECT_EQ(r.err, "error: " + message + " (in stdin)\n") << line;
  }
  testing::TempDir dir;
  Outcome missing = qz("filter " + dir.file("none"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(dir.file("none")), std::string::npos) << missing.err;
}

TEST(QzFilter, BadOptionsAreUsageErrors) {
  for (const char* args : {
           "filter --sum",            // no value
           "filter --sum 130..90",    // backwards
           "filter --sum 9x",         //
           "filter --odd-even 3:2",   // does not add up to 6
           "filter --route-012 3:3",  // three counts
           "filter --dan 34",         // outside the pool
           "filter --dan 1-7",        // more than a line holds
           "filter --kill 0",         //
           "filter --hits 1-11",      // no count
           "filter --repeats 1",      // no last draw
           "filter --last '1 2 x'",   //
           "filter --last 1 --history h",
           "filter - --history -",        // both on standard input
           "filter --game 3d",            // digits by position
           "filter --game nope",          //
           "filter --game ssq --take 5",  // the preset sets it
           "filter --second 1",           // no --history to describe
           "filter --history h --encoding x",
           "filter --take 0",            //
           "filter --take 34",           //
           "filter --pool 1-5,5",        // a repeat
           "filter --sum 90 --sum 100",  // given twice
           "filter --bogus 1",           //
           "filter a b",                 //
       }) {
    Outcome r = qz(args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("qz filter: ", 0), 0u) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
  }
  // Lines piped in without '-' are not silently passed over for generated ones.
  Outcome piped = qz("filter --count --sum 90..130", " 01 02 03 04 05 06\\n");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err.rfind("qz filter: warning: standard input is not read without '-'", 0), 0u)
      << piped.err;
  EXPECT_NE(piped.out.find("1107568"), std::string::npos) << piped.out;
}

}  // namespace
}  // namespace qzhost
