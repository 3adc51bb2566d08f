// qz config and qz scramble from the outside: output, exit status and the bytes of the
// files they write.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "conf/scramble.h"
#include "host/tests/run_qz.h"
#include "platform/testing/as_user.h"

namespace qzhost {
namespace {

using testing::Outcome;
using testing::TempDir;

Outcome qz(const std::string& args) {
  return testing::runQz(args);
}

std::string bytesOf(const std::string& path) {
  return testing::readBytes(path);
}

// Type 1 of an ASCII text: each character's low byte is stored as 254 minus it, its
// high byte (0) as 1.
std::string type1OfAscii(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    out.push_back(static_cast<char>(254 - c));
    out.push_back('\x01');
  }
  return out;
}

TEST(QzConfig, PutGetAndDumpOnAFreshFile) {
  TempDir dir;
  std::string file = " --file " + dir.path() + "/CFFile.dll";
  Outcome put = qz("config put GetVer \"2011-01-02 16:05:09\"" + file);
  EXPECT_EQ(put.status, 0) << put.err;
  EXPECT_EQ(put.out, "");
  Outcome get = qz("config get GetVer" + file);
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, "2011-01-02 16:05:09\n");
  Outcome dump = qz("config dump" + file);
  EXPECT_EQ(dump.out, "GetVer=2011-01-02 16:05:09\n");
  EXPECT_EQ(bytesOf(dir.path() + "/CFFile.dll"), type1OfAscii("GetVer=2011-01-02 16:05:09"));

  EXPECT_EQ(qz("config put 版本 \"a b\"" + file).status, 0);
  EXPECT_EQ(qz("config get 版本" + file).out, "a b\n");
  EXPECT_EQ(qz("config get Absent" + file).out, "\n");
  EXPECT_EQ(qz("config dump" + file).out, "GetVer=2011-01-02 16:05:09@版本=a b\n");
  // The file may also be named before the action.
  EXPECT_EQ(qz("config" + file + " get GetVer").out, "2011-01-02 16:05:09\n");
  EXPECT_EQ(qz("config save ''" + file).status, 0);
  EXPECT_EQ(qz("config dump" + file).out, "");
  EXPECT_EQ(bytesOf(dir.path() + "/CFFile.dll"), "");
}

TEST(QzConfig, UsageAndRunTimeErrors) {
  TempDir dir;
  std::string file = " --file " + dir.path() + "/c.dll";
  struct {
    std::string args;
    int status;
    std::string err;  // start of stderr
  } cases[] = {
      {"config", 2, "qz config: missing action"},
      {"config frob", 2, "qz config: unknown action 'frob'"},
      {"config get" + file, 2, "qz config: missing argument"},
      {"config put K" + file, 2, "qz config: missing argument"},
      {"config get K L" + file, 2, "qz config: unexpected argument 'L'"},
      {"config get --bogus K", 2, "qz config: unknown option --bogus"},
      {"config get K --file " + dir.path() + "/no/c.dll", 1,
       "error 76: Path not found (" + dir.path() + "/no/c.dll)\n"},
      // What the store could not give back as written is refused before it is stored.
      {"config put '' V" + file, 2, "qz config: an empty KEY"},
      {"config put K@2 V" + file, 2, "qz config: KEY must not hold '@'"},
      {"config put K=2 V" + file, 2, "qz config: KEY must not hold '='"},
      {"config put ' K' V" + file, 2, "qz config: KEY must not begin or end with a space"},
      {"config put 'K ' V" + file, 2, "qz config: KEY must not begin or end with a space"},
      {"config put K a@b" + file, 2, "qz config: VALUE must not hold '@'"},
      {"config put K a=b" + file, 2, "qz config: VALUE must not hold '='"},
      {"config save @A=1" + file, 0, ""},
      {"config get A" + file, 1, "error 9: Subscript out of range (" + dir.path() + "/c.dll)\n"},
      {"config put A 2" + file, 1, "error 9: Subscript out of range (" + dir.path() + "/c.dll)\n"},
  };
  for (const auto& c : cases) {
    Outcome r = qz(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
  EXPECT_EQ(qz("config dump" + file).out, "@A=1\n");  // the failed puts changed nothing

  Outcome help = qz("config --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("put KEY VALUE"), std::string::npos);
  Outcome putHelp = qz("config put --help");
  EXPECT_EQ(putHelp.status, 0);
  EXPECT_NE(putHelp.out.find("usage: qz config put [--file PATH] KEY VALUE"), std::string::npos);
}

// The store beside the library belongs to whoever installed it: another user is told
// so, and where to keep a store of their own.
TEST(QzConfig, AStoreThisUserMayNotWriteSaysSoAndSuggestsFile) {
  if (!qz::testing::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string err = dir.file("err");
  int status = qz::testing::runAsNobody([&] {
    std::string cmd = testing::qzProgram() + " config put K V 2>" + err;
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 99;
  });
  EXPECT_EQ(status, 1);
  std::string message = bytesOf(err);
  EXPECT_EQ(message.rfind("error 70: Permission denied", 0), 0u) << message;
  EXPECT_NE(message.find("--file"), std::string::npos) << message;
}

TEST(QzScramble, EncodeAndDecodeFiles) {
  TempDir dir;
  std::string d = dir.path() + "/";
  std::ofstream(d + "abc.txt") << "abc";
  Outcome enc = qz("scramble encode --type 1 " + d + "abc.txt " + d + "abc.dll");
  EXPECT_EQ(enc.status, 0) << enc.err;
  EXPECT_EQ(bytesOf(d + "abc.dll"), std::string("\x9D\x01\x9C\x01\x9B\x01", 6));

  const std::string text = "第一行 line\n数=值@x\n";
  std::ofstream(d + "t.txt") << text;
  for (int type = 1; type <= 4; ++type) {
    std::string t = " --type " + std::to_string(type) + " ";
    EXPECT_EQ(qz("scramble encode" + t + d + "t.txt " + d + "t.dll").status, 0);
    EXPECT_NE(bytesOf(d + "t.dll"), text);
    EXPECT_EQ(qz("scramble decode" + t + d + "t.dll " + d + "back.txt").status, 0);
    EXPECT_EQ(bytesOf(d + "back.txt"), text) << type;
  }

  std::ofstream(d + "bad.txt") << "ok\n\xff\n";
  struct {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"scramble decode --type 1 " + d + "missing.dll " + d + "o.txt", 1,
       "error 53: File not found (" + d + "missing.dll)\n"},
      {"scramble encode --type 1 " + d + "bad.txt " + d + "o.dll", 1,
       "error: line 2: " + d + "bad.txt: not valid UTF-8 text\n"},
      {"scramble encode --type 0 " + d + "t.txt " + d + "o.dll", 2, "qz scramble: option --type"},
      {"scramble encode " + d + "t.txt " + d + "o.dll", 2, "qz scramble: missing --type"},
      {"scramble squash --type 1 " + d + "t.txt " + d + "o.dll", 2, "qz scramble: unknown mode"},
      {"scramble encode --type 1 " + d + "t.txt", 2, "qz scramble: missing argument"},
  };
  for (const auto& c : cases) {
    Outcome r = qz(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
  // Decoding reads only: a missing input is not created, and nothing is written.
  EXPECT_FALSE(std::filesystem::exists(d + "missing.dll"));
  EXPECT_FALSE(std::filesystem::exists(d + "o.txt"));
  EXPECT_FALSE(std::filesystem::exists(d + "o.dll"));
  EXPECT_EQ(qz("scramble --help").status, 0);

  // '-' is standard input and output, as in every other command.
  Outcome piped =
      testing::runShell(testing::qzProgram() + " scramble encode --type 2 " + d + "t.txt - | " +
                        testing::qzProgram() + " scramble decode --type 2 - -");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, text);
  Outcome fromStdin = testing::runQz("scramble encode --type 1 - " + d + "in.dll", "abc");
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(bytesOf(d + "in.dll"), std::string("\x9D\x01\x9C\x01\x9B\x01", 6));
}

// Files of several reading pieces, as a file and through a pipe (whose reads cut
// elsewhere): the bytes are the whole text's scramble, characters and surrogate pairs
// cut by a piece boundary stay whole, a lone surrogate and an odd final byte decode as
// the library reads them, and bad UTF-8 far into the input names its line and leaves
// OUT as it was.
TEST(QzScramble, LargeInputsConvertAsOneText) {
  TempDir dir;
  std::string d = dir.path() + "/";
  std::string text;
  for (int i = 0; text.size() < 700000; ++i)
    text += std::to_string(i) + "期 03 07 12 18 25 31 蓝 09 \xF0\x9F\x98\x80 é\n";
  std::ofstream(d + "big.txt") << text;
  const std::string scrambled = qzconf::scrambleText(qz::fromUtf8(text), 3);
  for (const std::string& source :
       {"cat " + d + "big.txt | " + testing::qzProgram() + " scramble encode --type 3 - " + d +
            "big.dll",
        testing::qzProgram() + " scramble encode --type 3 " + d + "big.txt " + d + "big.dll"}) {
    Outcome r = testing::runShell(source);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(bytesOf(d + "big.dll") == scrambled) << source;
    Outcome back = testing::runShell("cat " + d + "big.dll | " + testing::qzProgram() +
                                     " scramble decode --type 3 - -");
    EXPECT_TRUE(back.out == text);
  }

  // A pair across the first piece boundary (byte 262144), a lone high surrogate, an odd
  // final byte.
  qz::Text units(300000, u'x');
  units[131071] = 0xD83D;
  units[131072] = 0xDE00;
  units[200000] = 0xD83D;
  std::string bytes = qzconf::scrambleText(units, 2) + "\x41";
  std::ofstream(d + "units.dll", std::ios::binary) << bytes;
  ASSERT_EQ(qz("scramble decode --type 2 " + d + "units.dll " + d + "units.txt").status, 0);
  EXPECT_TRUE(bytesOf(d + "units.txt") == qz::toUtf8(qzconf::unscrambleText(bytes, 2)));
  EXPECT_EQ(bytesOf(d + "units.txt").substr(131070, 6), "x\xF0\x9F\x98\x80x");

  std::ofstream(d + "bad.txt") << text << "\xE5\x8F\n";
  std::ofstream(d + "kept.dll") << "old";
  Outcome bad = qz("scramble encode --type 1 " + d + "bad.txt " + d + "kept.dll");
  EXPECT_EQ(bad.status, 1);
  const auto lines = std::count(text.begin(), text.end(), '\n');
  EXPECT_EQ(bad.err, "error: line " + std::to_string(lines + 1) + ": " + d +
                         "bad.txt: not valid UTF-8 text\n");
  EXPECT_EQ(bytesOf(d + "kept.dll"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d), {}), 6);  // no temporary left
}

// OUT is replaced keeping its permission bits; a device or a folder as OUT is refused
// and left as it was, and the message names it.
TEST(QzScramble, OutputsKeepTheirModeAndDevicesAreRefused) {
  TempDir dir;
  std::string d = dir.path() + "/";
  std::ofstream(d + "t.txt") << "secret";
  std::ofstream(d + "store.dll") << "old";
  ASSERT_EQ(::chmod((d + "store.dll").c_str(), 0600), 0);
  EXPECT_EQ(qz("scramble encode --type 1 " + d + "t.txt " + d + "store.dll").status, 0);
  struct stat st {};
  ASSERT_EQ(::stat((d + "store.dll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  for (const std::string& target : {std::string("/dev/full"), d}) {
    Outcome r = qz("scramble encode --type 1 " + d + "t.txt " + target);
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_EQ(r.err, "error 75: Path/File access error (" + target + ")\n");
  }
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
}  // namespace qzhost
