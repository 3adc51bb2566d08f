// qzupdate as a real process: each test installs the program and its libraries in a
// folder of its own (so no two tests share a CFFile.dll), with a host Velmora.exe and a
// patch that are small scripts noting in a log that they ran. The question is answered
// on a pseudo-terminal; no display is named, so it is asked there.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "conf/config_store.h"
#include "platform/os/signature.h"
#include "platform/testing/authority.h"
#include "platform/testing/http_server.h"
#include "platform/testing/temp_dir.h"

extern char** environ;

namespace qzupdate {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kHostScript = "#!/bin/sh\necho host >> \"$(dirname \"$0\")/log\"\n";
// Run from its bytes: $0 is no path of ours, but the working folder is the program's.
const std::string kPatchScript = "#!/bin/sh\necho patch >> log\n";

struct Outcome {
  int status = -1;
  std::string output;         // stdout and stderr (the terminal, when there is one)
  double secondsAfterAnswer;  // from the answer to the end
};

struct EndToEnd : ::testing::Test {
  qz::testing::TempDir dir;
  qz::testing::TestAuthority ca{"Velmora Test Root"};
  qz::testing::HttpServer server;

  EndToEnd() {
    std::string files = QZUPDATE_FILES;
    for (size_t at = 0; at <= files.size();) {
      size_t end = std::min(files.find('|', at), files.size());
      fs::path from = files.substr(at, end - at);
      fs::copy_file(from, dir.file(from.filename().string()));
      at = end + 1;
    }
    qz::testing::CertificateSpec spec;
    spec.commonName = "Velmora Release Signing";
    spec.organisation = "Velmora Software";
    spec.extendedKeyUsage = {"codeSigning"};
    qz::testing::Issued signer = ca.issue(spec);
    auto body = std::make_shared<const std::string>(
        qz::signing::signPayload(kPatchScript, signer.certPem, signer.keyPem));
    qz::testing::Route r;
    r.body = body;
    server.route("/qzUp.exe", r);
    dir.write("ca.pem", ca.certPem());
    dir.write("qzupdate.conf", "update_url = " + server.url("/qzUp.exe") +
                                   "\npublisher = Velmora Software\ntrust = ca.pem\n");
    dir.write("Velmora.exe", kHostScript);
    ::chmod(dir.file("Velmora.exe").c_str(), 0755);
  }

  std::string config(const char* key) {
    return qz::toUtf8(qzconf::ConfigStore(dir.file("CFFile.dll")).read(qz::fromUtf8(key)));
  }
  void setConfig(const char* key, const char* value) {
    qzconf::ConfigStore(dir.file("CFFile.dll")).put(qz::fromUtf8(key), qz::fromUtf8(value));
  }
  // The log's lines once `lines` of them are there (what is there after 10 s otherwise).
  std::string log(size_t lines) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
      text = dir.read("log");
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }

  // Runs the installed qzupdate without DISPLAY and WAYLAND_DISPLAY. With an answer it
  // runs on a pseudo-terminal and types the answer once it is asked; without one, its
  // output goes to a pipe and stdin is /dev/null.
  Outcome run(const char* answer = nullptr) {
    std::string program = dir.file("qzupdate");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0 &&
          std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};

    int fd = -1;
    pid_t pid;
    if (answer) {
      pid = ::forkpty(&fd, nullptr, nullptr, nullptr);
    } else {
      int pipeFds[2];
      if (::pipe(pipeFds) != 0) return {};
      pid = ::fork();
      if (pid == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
      }
      ::close(pipeFds[1]);
      fd = pipeFds[0];
    }
    if (pid == 0) {
      ::execve(program.c_str(), argv, envp.data());
      _exit(127);
    }
    Outcome out;
    auto answered = Clock::now();
    bool asked = false;
    int status = 0;
    for (auto deadline = Clock::now() + std::chrono::seconds(30);;) {
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      if (Clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "qzupdate did not end: " << out.output;
        break;
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) out.output.append(buf, static_cast<size_t>(n));
      }
      if (answer && !asked && out.output.find("[y/N]") != std::string::npos) {
        std::string line = std::string(answer) + "\n";
        EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        answered = Clock::now();
        asked = true;
      }
    }
    for (pollfd p{fd, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {  // what is left in the pipe
      char buf[4096];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      out.output.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.secondsAfterAnswer = std::chrono::duration<double>(Clock::now() - answered).count();
    if (answer) {
      EXPECT_TRUE(asked) << out.output;
    }
    return out;
  }
};

const char kQuestionLine[] =
    "Velmora升级提示: <Velmora2011版>彩票分析软件重要补丁已经下载完成，您是否现在更新？"
    "更新后依然可以免费使用本软件。";

TEST_F(EndToEnd, DownloadsSilentlyThenYesRunsThePatchAndTheHostFiveSecondsLater) {
  Outcome first = run();
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, "");
  ASSERT_TRUE(fs::exists(dir.file("qzUp.exe")));
  const std::string getVer = config("GetVer");
  EXPECT_EQ(getVer.size(), 19u) << getVer;  // yyyy-mm-dd hh:nn:ss

  Outcome second = run("y");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find(kQuestionLine), std::string::npos) << second.output;
  EXPECT_GE(second.secondsAfterAnswer, 5.0);
  EXPECT_EQ(log(2), "patch\nhost\n");
  EXPECT_EQ(config("GetVer"), getVer);
  EXPECT_EQ(config("PassVer"), "");
}

TEST_F(EndToEnd, NoStoresPassVerAndStartsTheHost) {
  ASSERT_EQ(run().status, 0);
  Outcome asked = run("n");
  EXPECT_EQ(asked.status, 0) << asked.output;
  EXPECT_LT(asked.secondsAfterAnswer, 5.0);
  EXPECT_EQ(log(1), "host\n");
  EXPECT_EQ(config("PassVer").size(), 19u);
  EXPECT_NE(config("GetVer"), "");
}

TEST_F(EndToEnd, AFailedDownloadSaysWhyInOneLineAndEndsWithStatusOne) {
  server.route("/qzUp.exe", qz::testing::Route::text("not here"));  // an unsigned page
  Outcome out = run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(std::count(out.output.begin(), out.output.end(), '\n'), 1) << out.output;
  EXPECT_EQ(
      out.output.rfind("qzupdate: the download of " + server.url("/qzUp.exe") + " failed: ", 0), 0u)
      << out.output;
  EXPECT_FALSE(fs::exists(dir.file("qzUp.exe")));
  EXPECT_EQ(config("GetVer"), "");
}

TEST_F(EndToEnd, WithoutSettingsThePatchIsRefusedAndTheHostStillStarts) {
  ASSERT_EQ(run().status, 0);
  fs::remove(dir.file("qzupdate.conf"));
  Outcome out = run("yes");
  EXPECT_EQ(out.status, 0) << out.output;
  EXPECT_NE(out.output.find("qzupdate: the patch " + dir.file("qzUp.exe") + " was not started: "),
            std::string::npos)
      << out.output;
  EXPECT_EQ(log(1), "host\n");
}

TEST_F(EndToEnd, GetVerWithoutAPatchEndsWithStatusOneAndStartsNothing) {
  setConfig("GetVer", "2011-01-02 16:05:09");
  Outcome out = run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.output, "qzupdate: GetVer is set but there is no patch " + dir.file("qzUp.exe") +
                            " to install\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(dir.file("log")));
}

}  // namespace
}  // namespace qzupdate
