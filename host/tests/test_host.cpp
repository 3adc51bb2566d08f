// The qz program from the outside (exit status, stdout, stderr), and its value parsing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/command.h"
#include "host/json.h"
#include "host/tests/run_qz.h"
#include "host/values.h"
#include "platform/testing/temp_dir.h"

namespace qzhost {
namespace {

using namespace qz;

using testing::Outcome;

// Every test goes through this wrapper. The whole argument string goes to testing::runQz
// unchanged, so suffixes such as " > /dev/full" used further down arrive exactly as written.
Outcome qz(const std::string& args) {
  return testing::runQz(args);
}

// Malformed command lines exit with status 2, unlike run-time failures, which exit with 1. The
// cases are an empty command line, an unknown command, an unknown option (--bogus) and a call with
// no member name. --help at either level exits 0 and prints to stdout.
TEST(QzProgram, HelpAndUsageErrors) {
  Outcome help = qz("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("call"), std::string::npos);
  EXPECT_EQ(qz("").status, 2);
  Outcome unknown = qz("frobnicate");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command"), std::string::npos);
  EXPECT_EQ(qz("call --bogus qztestlib.TestClass Sum").status, 2);
  EXPECT_EQ(qz("call qztestlib.TestClass").status, 2);
  Outcome callHelp = qz("call --help");
  EXPECT_EQ(callHelp.status, 0);
  EXPECT_NE(callHelp.out.find("usage: qz call"), std::string::npos);
}

TEST(QzProgram, CallPrintsResults) {
  // Bare arguments are typed automatically, so "2 3" arrive as Longs and the sum prints as "5".
  Outcome sum = qz("call qztestlib.TestClass Sum 2 3");
  EXPECT_EQ(sum.status, 0) << sum.err;
  EXPECT_EQ(sum.out, "5\n");
  // Class and member names match regardless of case ("testclass", "greet"). The "text:" prefix
  // forces a String while the bare argument stays text anyway, and UTF-8 survives the round trip.
  Outcome greet = qz("call qztestlib.testclass greet 世界 text:你好");
  EXPECT_EQ(greet.out, "你好, 世界\n");
  // --json also reports by-reference arguments as they stand after the call. Twice leaves x at 42
  // as well as returning it.
  Outcome json = qz("call --json qztestlib.TestClass Twice 21");
  EXPECT_EQ(json.out, "{\"result\": 42, \"args\": {\"x\": 42}}\n");
  // "long[]:" is an empty Long array with lower bound 0. Squares with n = 2 refills it as [0, 1,
  // 4] and returns nothing, which prints as null.
  Outcome arr = qz("call --json qztestlib.TestClass Squares 2 long[]:");
  EXPECT_EQ(arr.out, "{\"result\": null, \"args\": {\"n\": 2, \"out\": [0, 1, 4]}}\n");
  // --set assigns the property Name before the member is called, so reading Name returns "abc".
  Outcome prop = qz("call --set Name=abc qztestlib.TestClass Name");
  EXPECT_EQ(prop.out, "abc\n");
}

// Each run-time failure exits 1 with one "error N: message" line on stderr. Sum 2147483647 1 fails
// because the Long result would pass 2^31 - 1.
TEST(QzProgram, RunTimeErrorsExitWithStatus1) {
  struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"call qztestlib.TestClass Fail 9", "error 9: Subscript out of range\n"},
      {"call qztestlib.TestClass Sum 1",
       "error 450: Wrong number of arguments or invalid property assignment\n"},
      {"call qztestlib.TestClass Nope",
       "error 438: Object doesn't support this property or method\n"},
      {"call qztestlib.Missing Sum", "error 429: ActiveX component can't create object\n"},
      {"call qztestlib.TestClass Sum 2147483647 1", "error 6: Overflow\n"},
  };
  for (const auto& c : cases) {
    Outcome r = qz(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

// qz call --list CLASS: one line per member -- name, parameters, two spaces, what it
// does -- for every class the components register.
TEST(QzProgram, CallListDescribesEveryMemberOfEveryClass) {
  // Each listed line holds the member's name and parameters, then two spaces, then its note.
  // Optional parameters appear in brackets with their default values.
  Outcome jb = qz("call --list qzcalc.clsJBJS");
  ASSERT_EQ(jb.status, 0) << jb.err;
  std::vector<std::string> lines = testing::linesOf(jb.out);
  ASSERT_EQ(lines.size(), 73u);
  EXPECT_EQ(lines.front(), "GetQhz(myCol)  The sum of the draw's numbers; 0 for an empty draw.");
  EXPECT_EQ(lines[37],
            "GetZuhe(myInput, Limit, myOutPut, [myTotalNum = 0])  Every combination of Limit "
            "pool numbers, as lines of two-digit numbers, with a progress window.");
  EXPECT_EQ(lines.back(),
            "isExcit(myInput, myNumber)  Whether myNumber is in the space-separated list "
            "myInput (trimmed in place).");

  // --list with no class prints one registered class name per line.
  Outcome classes = qz("call --list");
  ASSERT_EQ(classes.status, 0);
  std::vector<std::string> names = testing::linesOf(classes.out);
  for (const char* expected : {"qzdata.clsNum", "qzdata.CaiPiao", "qzdata.ColGS", "qzcalc.clsJBJS",
                               "qzconf.clsCP", "qzlink.LinkContrl"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  // The classes the program registers, and the button, which loads by its name.
  names.push_back("qzbutton.qzBut");
  for (const std::string& name : names) {
    Outcome r = qz("call --list " + name);
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    for (const std::string& line : testing::linesOf(r.out)) {
      // The two-space gap must exist and have text after it (gap + 2 < size), so every member
      // carries a non-empty note.
      size_t gap = line.find("  ");
      EXPECT_TRUE(gap != std::string::npos && gap + 2 < line.size()) << name << ": " << line;
    }
  }
  // The leading "\n" places PaiLieNew after the first line. A String default is shown quoted
  // ([mySplit = " "]).
  EXPECT_NE(qz("call --list qzcalc.clsJBJS")
                .out.find("\nPaiLieNew(Iput, GetNum, myLimit, OPut, "
                          "myMax, [mySplit = \" \"], "
                          "[myNextNumNum = 1000])  "),
            std::string::npos);
  Outcome missing = qz("call --list qzcalc.Missing");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "error 429: ActiveX component can't create object\n");
  // One operand too many is a usage error (status 2), not a run-time error.
  EXPECT_EQ(qz("call --list qzcalc.clsJBJS extra").status, 2);
}

// Every command that prints goes through one writer: a write that fails is exit 1 with
// one line on stderr, never a silent 0.
TEST(QzProgram, AFailedWriteIsExitStatus1) {
  testing::TempDir dir;
  const std::string qzPath = testing::qzProgram();
  // /dev/full fails every write with ENOSPC, which is where "No space left on device" comes from.
  const std::string full = "qz: cannot write the output: No space left on device\n";
  std::vector<std::string> cases{"--help", "--version"};
  // Every command's --help, from the list the program itself prints.
  std::istringstream commandList(qz("--help").out);
  bool inList = false;
  // The command list is the block of lines after "commands:" up to the first blank line. Each line
  // is indented by two spaces, and the name ends at the next space, so "  combos ..." adds "combos
  // --help".
  for (std::string line; std::getline(commandList, line);) {
    if (line == "commands:")
      inList = true;
    else if (line.empty())
      inList = false;
    else if (inList)
      cases.push_back(line.substr(2, line.find(' ', 2) - 2) + " --help");
  }
  // This guard keeps the test from passing vacuously if the --help layout changes and the parse
  // above finds no commands.
  ASSERT_GT(cases.size(), 12u);
  // These inputs must exist before the loop: scramble decode reads t.dll, and config get/dump read
  // c.dll.
  std::ofstream(dir.file("t.txt")) << "text\n";
  ASSERT_EQ(qz("scramble encode --type 1 " + dir.file("t.txt") + " " + dir.file("t.dll")).status,
            0);
  ASSERT_EQ(qz("config put K V --file " + dir.file("c.dll")).status, 0);
  for (const std::string& args : std::vector<std::string>{
           "combos 1-33 6",
           "combos --count 1-33 6",
           "combos --help",
           "perms --length 3 --pool 0-9",
           "stats 03 07 12 18 25 31",
           "stats --json 03 07 12 18 25 31",
           "analyze",
           "analyze --format csv",
           "analyze --format json",
           "analyze --print-sample",
           "call qztestlib.TestClass Sum 2 3",
           "call --json qztestlib.TestClass Twice 21",
           "config get K --file " + dir.file("c.dll"),
           "config dump --file " + dir.file("c.dll"),
           "scramble decode --type 1 " + dir.file("t.dll") + " -",
           "scramble encode --type 1 " + dir.file("t.txt") + " -",
           "omission",
           "omission --format csv",
           "trend",
           "glossary",
           "glossary --format markdown",
           "filter --sum 90..130 --odd-even 3:3,4:2 --ac 6..10 --dan 7 --kill 1,33",
       })
    cases.push_back(args);
  for (const std::string& args : cases) {
    Outcome r = qz(args + " > /dev/full");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, full) << args;
  }
  // Only the second process in the pipe writes to /dev/full. The first feeds it combinations on
  // stdin, so the failure reported is wheel's own write.
  Outcome wheel = testing::runShell(qzPath + " combos 1-8 6 | " + qzPath +
                                    " wheel --pool-size 8 --take 6 --limit 5 > /dev/full");
  EXPECT_EQ(wheel.status, 1);
  EXPECT_EQ(wheel.err, full);

  // A file system that runs out part way: the size limit hits after 64 KiB.
  Outcome partWay = testing::runShell("trap '' XFSZ; ulimit -f 64; " + qzPath +
                                      " combos 1-33 6 > " + dir.file("big.txt"));
  EXPECT_EQ(partWay.status, 1);
  EXPECT_EQ(partWay.err, "qz: cannot write the output: File too large\n");

  // A small file system that fills up part way, where this process may mount one in a
  // mount namespace of its own (root); /dev/full above stands for it elsewhere.
  testing::TempDir small;
  // A failed mount exits 99 rather than running qz. The --version probe below then returns
  // non-zero, and the block is skipped where mount namespaces are not available.
  const std::string mount = "unshare -m sh -c 'mount -t tmpfs -o size=64k none " + small.path() +
                            " || exit 99; " + qzPath + " ";
  if (testing::runShell(mount + "--version > " + small.path() + "/v'").status == 0) {
    for (const std::string& args :
         {std::string("combos 1-33 6"), std::string("perms --length 5 --pool 0-9")}) {
      Outcome r = testing::runShell(mount + args + " > " + small.path() + "/out'");
      EXPECT_EQ(r.status, 1) << args;
      EXPECT_EQ(r.err, full) << args;
    }
  }

  // A reader that stops early ends the program by SIGPIPE, quietly.
  Outcome piped =
      testing::runShell("(" + qzPath + " combos 1-33 6; echo \"status $?\" >&2) | head -1");
  EXPECT_EQ(piped.out, " 01 02 03 04 05 06\n");
  EXPECT_EQ(piped.err, "status 141\n");
}

TEST(Values, TypedAndAutomaticArguments) {
  struct {
    std::string arg;
    Variant want;
  } cases[] = {
      {"17", Variant(17)},
      {"-7", Variant(-7)},
      {"3000000000", Variant(3000000000.0)},
      {"2.5", Variant(2.5)},
      {"abc", Variant(u"abc")},
      {"text:3", Variant(u"3")},
      {"integer:5", Variant(int16_t{5})},
      {"bool:true", Variant(true)},
      {"empty:", Variant()},
      {"07x", Variant(u"07x")},
      {"long[1]:3,7", Variant(SafeArray<int32_t>::fromVector({3, 7}, 1))},
      {"text[]:a,b", Variant(SafeArray<Text>::fromVector({u"a", u"b"}, 0))},
  };
  for (const auto& c : cases) EXPECT_EQ(parseValue(c.arg), c.want) << c.arg;
  // "missing:" gives a Missing variant, used to leave an optional parameter out.
  EXPECT_TRUE(parseValue("missing:").isMissing());
  // A bad scalar, a bad array element and an unknown array element type ("float") are all usage
  // errors.
  EXPECT_THROW(parseValue("long:x"), UsageError);
  EXPECT_THROW(parseValue("long[1]:1,x"), UsageError);
  EXPECT_THROW(parseValue("float[]:1"), UsageError);
}

TEST(Json, TextsAndNumbers) {
  EXPECT_EQ(jsonString(Text(u"a\"b\\\n")), "\"a\\\"b\\\\\\n\"");
  EXPECT_EQ(jsonString(Text(u"提示")), "\"提示\"");
  Text lone(1, char16_t(0xD800));
  EXPECT_EQ(jsonString(lone), "\"\\ud800\"");
  // Doubles print with enough digits to read back unchanged, not rounded to 2035800.
  EXPECT_EQ(toJson(Variant(2035799.9999999998)), "2035799.9999999998");
  EXPECT_EQ(toJson(Variant(true)), "true");
  EXPECT_EQ(toJson(Variant::nothing()), "null");
}

}  // namespace
}  // namespace qzhost
