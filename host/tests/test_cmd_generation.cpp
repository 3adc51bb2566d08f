// qz combos, qz wheel and qz perms from the outside: the lines they print, their exit
// status, and their messages for bad usage and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/tests/run_qz.h"

namespace qzhost {
namespace {

using testing::Outcome;

Outcome qz(const std::string& args, const std::string& input = "") {
  return testing::runQz(args, input);
}

size_t lineCount(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(QzCombos, PrintsTheCombinationLines) {
  Outcome example = qz("combos 3,7,12,25 2");
  EXPECT_EQ(example.status, 0) << example.err;
  EXPECT_EQ(example.out, " 03 07\n 03 12\n 03 25\n 07 12\n 07 25\n 12 25\n");

  Outcome all = qz("combos 1-33 6");
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(lineCount(all.out), 1107568u);
  EXPECT_EQ(all.out.substr(0, 19), " 01 02 03 04 05 06\n");
  EXPECT_EQ(all.out.substr(all.out.size() - 19), " 28 29 30 31 32 33\n");

  EXPECT_EQ(qz("combos 1-3,100,-5 3").out.substr(0, 11), " 01 02 03\n ");
  EXPECT_EQ(qz("combos 100,-5 2").out, " 100 -05\n");
  // Past GetZuhe's limits: 171 numbers (the factorials overflow), positions past 16 bits.
  Outcome wide = qz("combos 1-171 2");
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(lineCount(wide.out), 14535u);
  EXPECT_EQ(qz("combos 1-40000 1 | tail -1").out, " 40000\n");
}

TEST(QzCombos, CountsExactly) {
  EXPECT_EQ(qz("combos --count 1-33 6").out, "1107568\n");
  EXPECT_EQ(qz("combos --count 1-30 7").out, "2035800\n");
  EXPECT_EQ(qz("combos --count 1-6 6").out, "1\n");
  EXPECT_EQ(qz("combos --count 1-60 20").out, "4191844505805495\n");
  EXPECT_EQ(qz("combos --count 1-80 20").out, "3535316142212174320\n");
  Outcome tooMany = qz("combos --count 1-68 34");
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_EQ(tooMany.err, "error: 68 numbers taken 34 give more than 18446744073709551615 lines\n");
}

// The lines go out as they are made: a reader that stops early ends the stream at once,
// and a signal leaves only whole lines behind.
TEST(QzCombos, Streams) {
  Outcome first = qz("combos 1-80 20 | head -2");
  EXPECT_EQ(first.out,
            " 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20\n"
            " 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 21\n");

  // The reader takes the first line, then sleeps, so the stream is blocked in the middle
  // of a block when the signal comes. (A background job ignores SIGINT in a shell
  // without job control; SIGTERM takes the same way.)
  testing::TempDir dir;
  const std::string program = testing::qzProgram();
  const std::string file = dir.file("lines"), pid = dir.file("pid"), ready = dir.file("ready");
  Outcome stopped = testing::runShell(
      "{ " + program + " combos 1-49 6 & echo $! > " + pid + "; wait $!; echo status $? >&2; } | " +
      "{ dd bs=19 count=1 2>/dev/null; touch " + ready + "; sleep 1; cat; } > " + file +
      " & until [ -e " + ready + " ]; do sleep 0.05; done; sleep 0.2; kill -TERM $(cat " + pid +
      "); wait");
  EXPECT_NE(stopped.err.find("status 143"), std::string::npos) << stopped.err;
  const std::string lines = testing::readBytes(file);
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.size(), 13983816u * 19);
  EXPECT_EQ(lines.size() % 19, 0u);
  EXPECT_EQ(lines.back(), '\n');
  EXPECT_EQ(lines.substr(lines.size() - 19, 1), " ");
}

TEST(QzCombos, BadUsage) {
  // A take of nothing, of less or of more than the pool is refused, not an empty success.
  for (const char* args :
       {"combos", "combos 1-33", "combos 1-x 6", "combos 5-1 2", "combos 1-33 six",
        "combos 1-33 6 7", "combos --bogus 1-3 2", "combos 1-3 4", "combos 1-3 0", "combos 1-3 -1",
        "combos --count 1-5 6"}) {
    Outcome r = qz(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err.rfind("qz combos: ", 0), 0u) << args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
  }
}

TEST(QzWheel, KeepsLinesThatShareFewNumbers) {
  const std::string lines = " 1 2 3\\n 1 2 4\\n 1 5 6\\n 2 5 6\\n";
  Outcome two = qz("wheel --pool-size 6 --take 3 --limit 2", lines);
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.out, " 1 2 3\n 1 5 6\n");
  EXPECT_EQ(qz("wheel --pool-size 6 --take 3 --limit 1 -", lines).out, " 1 2 3\n");
  // Windows line ends and a missing last line end are fine.
  EXPECT_EQ(qz("wheel --pool-size 6 --take 3 --limit 3", " 1 2 3\\r\\n 1 2 4").out,
            " 1 2 3\n 1 2 4\n");

  Outcome piped =
      qz("combos 1-10 3 | " + testing::qzProgram() + " wheel --pool-size 10 --take 3 --limit 2");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(lineCount(piped.out), 10u);
  EXPECT_EQ(piped.out.substr(0, 20), " 01 02 03\n 01 04 05\n");
}

TEST(QzWheel, BadInput) {
  Outcome notALine = qz("wheel --pool-size 6 --take 3 --limit 2", " 1 2 3\\n1 2 4\\n");
  EXPECT_EQ(notALine.status, 1);
  EXPECT_EQ(notALine.err,
            "error: line 2: not a combination line (a space before each number) (in stdin)\n");
  // An error inside the matrix names the line it stopped at.
  struct {
    const char* input;
    const char* err;
  } matrixErrors[] = {
      {" 1 2 3\\n 1 9 4\\n",
       "error: line 2: number 9 lies outside 0 to --pool-size 6 (in stdin): error 9: Subscript "
       "out of range\n"},
      {" 1 2 3\\n 4 5 6\\n 1 4 12\\n",
       "error: line 3: number 12 lies outside 0 to --pool-size 6 (in stdin): error 9: Subscript "
       "out of range\n"},
  };
  for (const auto& c : matrixErrors) {
    Outcome r = qz("wheel --pool-size 6 --take 3 --limit 2", c.input);
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
  Outcome missingFile = qz("wheel --pool-size 6 --take 3 --limit 2 /nonexistent/lines.txt");
  EXPECT_EQ(missingFile.status, 1);
  EXPECT_EQ(qz("wheel --take 3 --limit 2", " 1 2 3\\n").status, 2);
}

TEST(QzPerms, PrintsTicketsWithExclusions) {
  Outcome r = qz("perms --length 2 --pool 1-3 --exclude 1=1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 1\n2 2\n2 3\n3 1\n3 2\n3 3\n");
  EXPECT_EQ(qz("perms --length 2 --pool 1-3 --exclude 1=1 --sep -").out,
            "2-1\n2-2\n2-3\n3-1\n3-2\n3-3\n");
  EXPECT_EQ(qz("perms --length 2 --pool 1-2 --sep ''").out, "11\n12\n21\n22\n");
  Outcome middle = qz("perms --length 3 --pool 0-9 --exclude 2=0-8");
  EXPECT_EQ(lineCount(middle.out), 100u);
  EXPECT_EQ(middle.out.substr(0, 12), "0 9 0\n0 9 1\n");
  EXPECT_EQ(lineCount(qz("perms --length 3 --pool 0-9 --exclude 2=0-4 --exclude 2=5-9").out), 0u);
}

TEST(QzPerms, LengthOutsideTheRangeShowsTheMessage) {
  Outcome r = qz("perms --length 11 --pool 1-3");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // The component's own text as published, then qz's English line.
  EXPECT_EQ(r.err, "提示: 排列数应在范围[2,10]！\nqz: the number of positions must lie in [2,10]\n");
  EXPECT_EQ(qz("perms --pool 1-3").status, 2);
  EXPECT_EQ(qz("perms --length 3 --pool 1-3 --exclude 4=1").status, 2);
  EXPECT_EQ(qz("perms --length 3 --pool 1-3 --exclude 1").status, 2);
  EXPECT_EQ(qz("perms --length 3 --pool 1-3 --step 0").status, 2);
}

}  // namespace
}  // namespace qzhost
