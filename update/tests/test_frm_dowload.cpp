// The updater in-process: the recording platform steps its clock and timers, answers the
// question and records what would be started; a loopback server serves /qzUp.exe signed
// with a CA and key this test makes. Every test has its own program folder (and so its
// own CFFile.dll, qzUp.exe and qzupdate.conf).
#include "update/frm_dowload.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conf/config_store.h"
#include "platform/automation/format.h"
#include "platform/os/signature.h"
#include "platform/testing/authority.h"
#include "platform/testing/fault_platform.h"
#include "platform/testing/http_server.h"
#include "platform/testing/recording_platform.h"
#include "platform/testing/temp_dir.h"

namespace qzupdate {
namespace {

using qz::testing::HttpServer;
using qz::testing::Route;

// Matches the organisation that codeSigner() gives by default and the publisher the fixture sets,
// so the default signer passes the publisher check.
const std::string kPublisher = "Velmora Software";
// The padding makes the signed body span several kChunkSize pieces, so the chunked download loop
// runs more than once.
const std::string kInstaller = "#!/bin/sh\necho installing the patch\n" + std::string(5000, '#');

// The organisation parameter lets a case issue a certificate for another publisher, as "wrong
// publisher" does; everything else matches the expected release signer.
qz::testing::CertificateSpec codeSigner(std::string organisation = kPublisher) {
  qz::testing::CertificateSpec spec;
  spec.commonName = "Velmora Release Signing";
  spec.organisation = std::move(organisation);
  spec.extendedKeyUsage = {"codeSigning"};
  return spec;
}

// The folder of the program and of every library is the test's own folder; file calls
// can be made to fail.
class ProgramFolder : public qz::testing::FaultyFiles {
 public:
  // Both folder queries answer with the test's folder, so CFFile.dll, qzUp.exe and qzupdate.conf
  // are all looked up there, while FaultyFiles can inject file errors such as failAppendWith.
  ProgramFolder(qz::Platform& real, std::string folder)
      : FaultyFiles(real), folder_(std::move(folder)) {}
  std::string moduleFolder(const void*) override { return folder_; }
  std::string programFolder() override { return folder_; }

 private:
  std::string folder_;
};

struct Updater : ::testing::Test {
  // Both are function-local statics, made on first use and shared by every test in the process, so
  // every signed body chains to the one CA that each fixture writes as ca.pem.
  static qz::testing::TestAuthority& ca() {
    static qz::testing::TestAuthority a("Velmora Test Root");
    return a;
  }
  static const qz::testing::Issued& signer() {
    static qz::testing::Issued s = ca().issue(codeSigner());
    return s;
  }
  static std::string sign(const std::string& payload, const qz::testing::Issued& by = signer()) {
    return qz::signing::signPayload(payload, by.certPem, by.keyPem);
  }

  // Declaration order matters: files wraps the current platform before p is built on it, and
  // installed makes p current before server and form exist; in reverse destruction form goes
  // first, while p is still current.
  qz::testing::TempDir dir;
  ProgramFolder files{qz::Platform::current(), dir.path()};
  qz::testing::RecordingPlatform p{files};
  qz::ScopedPlatform installed{p};
  HttpServer server;
  Settings settings;
  DownloadLimits limits;
  std::vector<std::string> reports;
  std::unique_ptr<frmDowload> form;
  // The exact signed bytes served by default; tests compare the saved patch with this string.
  const std::string served = sign(kInstaller);  // what /qzUp.exe serves unless a test changes it

  Updater() {
    // With a manual clock, time moves only through advance and waitUntil; starting at 16:05:08
    // puts the first Timer1 step at 16:05:09, the GetVer value the asking tests store.
    p.useManualClock();
    p.clock = qz::makeDate(2011, 1, 2, 16, 5, 8);
    settings.updateUrl = server.url("/qzUp.exe");
    settings.publisher = kPublisher;
    settings.trustFile = dir.write("ca.pem", ca().certPem());
    // One second instead of sixty lets the stalled-body case fail quickly.
    limits.lowSpeedSeconds = 1;
    Route r;
    r.body = std::make_shared<const std::string>(served);
    server.route("/qzUp.exe", r);
  }
  std::string patch() const { return dir.file(kPatchName); }
  std::string host() const { return dir.file(kHostName); }
  // A fresh ConfigStore on CFFile.dll for each read, so it sees whatever the form has just
  // written.
  qz::Text store(const char* key) {
    return qzconf::ConfigStore(dir.file("CFFile.dll")).read(qz::fromUtf8(key));
  }
  // Replaces the store's whole text: "" clears every key, and "GetVer=..." leaves only that key.
  void storeText(const char* text) {
    qzconf::ConfigStore(dir.file("CFFile.dll")).save(qz::fromUtf8(text));
  }
  // Uses the same format as the stored stamps, so plain string comparison orders them by time.
  std::string stampNow() { return qz::toUtf8(qz::formatDate(p.now(), u"yyyy-mm-dd hh:nn:ss")); }

  // Loads the window and lets the first step run: one second later Timer1 decides.
  void start() {
    // Clears recorded events, programs and reports, so each run's assertions see only what that
    // run did.
    p.clear();
    p.programsRun.clear();
    reports.clear();
    form = std::make_unique<frmDowload>(settings, limits);
    form->report = [this](const std::string& line) { reports.push_back(line); };
    form->Form_Load();
    // 999 ms must not fire Timer1 and the next millisecond must, which pins its interval at
    // exactly kTimer1Interval.
    p.advance(999);
    ASSERT_EQ(p.count("timer"), 0u);
    p.advance(1);
  }
  // Runs the event loop (real I/O, the clock following) until the window unloads.
  void finish() {
    // Gives the real download up to 20 seconds, with the clock following, before the test fails.
    ASSERT_TRUE(p.waitUntil([&] { return form->unloaded(); }, 20000));
  }
  void run() {
    start();
    finish();
  }
};

TEST_F(Updater, FirstRunDownloadsAndStoresGetVerWithoutAskingThenTheNextRunAsks) {
  // GetVer must be later than this, because it is stamped no earlier than Timer1's step at
  // 16:05:09.
  const std::string before = stampNow();  // 16:05:08; the first step runs one second later
  run();
  EXPECT_EQ(form->exitStatus(), 0);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(dir.read(kPatchName), served);
  // The saved patch must carry mode 0755 once its permission bits are masked.
  EXPECT_EQ(std::filesystem::status(dir.path() + "/" + kPatchName).permissions() &
                std::filesystem::perms::all,
            static_cast<std::filesystem::perms>(0755));
  EXPECT_EQ(p.eventsStartingWith("messageBox").size(), 0u);
  EXPECT_EQ(p.eventsStartingWith("shellOpen").size() + p.programsRun.size(), 0u);
  std::string getVer = qz::toUtf8(store("GetVer"));
  EXPECT_GT(getVer, before);
  EXPECT_LE(getVer, stampNow());
  EXPECT_EQ(getVer.size(), 19u);
  EXPECT_EQ(store("PassVer"), u"");
  // With a Content-Length, the last progress label is the full percentage.
  EXPECT_EQ(p.eventsStartingWith("window.label").back(), "window.label 100.00%");
  EXPECT_EQ(p.count("window.close"), 1u);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "GET");
  // No Accept-Encoding is sent, so the body should arrive unencoded and be saved byte for byte.
  EXPECT_FALSE(server.requests()[0].header("Accept-Encoding"));

  // The second start asks; a third does too while the answer is No.
  p.questionAnswer = qz::msgbox::kNo;
  // The store still holds GetVer, so this run asks instead of downloading; No keeps the patch in
  // place for the next start.
  run();
  EXPECT_EQ(p.eventsStartingWith("messageBox"),
            (std::vector<std::string>{
                "messageBox Velmora升级提示|<Velmora2011版>彩票分析软件重要补丁已经下载完成，"
                "您是否现在更新？更新后依然可以免费使用本软件。|68"}));
  // Still only the first request: a run that asks downloads nothing.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(qz::toUtf8(store("GetVer")), getVer);
}

TEST_F(Updater, YesStartsTheCheckedPayloadAtOnceAndTheHostFiveSecondsLater) {
  dir.write(kPatchName, sign(kInstaller));
  storeText("GetVer=2011-01-02 16:05:09");
  p.questionAnswer = qz::msgbox::kYes;
  start();
  ASSERT_EQ(p.programsRun.size(), 1u);
  // The image is the payload without its signature, which shows the program started is the very
  // bytes that were checked.
  EXPECT_EQ(p.programsRun[0].image, kInstaller);  // the payload, without its signature
  EXPECT_EQ(p.programsRun[0].argv0, patch());
  EXPECT_EQ(p.programsRun[0].folder, dir.path());
  EXPECT_FALSE(form->unloaded());
  // The host must not open at 4999 ms and must open at 5000, the Timer2 interval.
  p.advance(4999);
  EXPECT_EQ(p.eventsStartingWith("shellOpen").size(), 0u);
  p.advance(1);
  EXPECT_EQ(p.eventsStartingWith("shellOpen"), (std::vector<std::string>{"shellOpen " + host()}));
  EXPECT_TRUE(form->unloaded());
  EXPECT_EQ(form->exitStatus(), 0);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(store("GetVer"), u"2011-01-02 16:05:09");
  EXPECT_EQ(store("PassVer"), u"");
  // The order: question, check, start, then the host.
  std::vector<std::string> order;
  // Keeps only the first word of the dialog, check, run and shell events, so their relative order
  // can be compared.
  for (const auto& e : p.events())
    if (e.rfind("messageBox", 0) == 0 || e.rfind("verify", 0) == 0 || e.rfind("run", 0) == 0 ||
        e.rfind("shell", 0) == 0)
      order.push_back(e.substr(0, e.find(' ')));
  EXPECT_EQ(order,
            (std::vector<std::string>{"messageBox", "verifySignature", "runProgram", "shellOpen"}));
}

TEST_F(Updater, NoStoresPassVerAndStartsTheHostAtOnce) {
  dir.write(kPatchName, sign(kInstaller));
  storeText("GetVer=2011-01-02 16:05:09");
  p.questionAnswer = qz::msgbox::kNo;
  start();
  EXPECT_TRUE(form->unloaded());
  EXPECT_EQ(form->exitStatus(), 0);
  EXPECT_EQ(p.eventsStartingWith("shellOpen"), (std::vector<std::string>{"shellOpen " + host()}));
  EXPECT_TRUE(p.programsRun.empty());
  // On No the patch's signature is never checked and nothing but the host starts.
  EXPECT_EQ(p.count("verifySignature " + kPublisher), 0u);
  // No time has passed since Timer1's step, so the answer's stamp equals the 16:05:09 clock.
  EXPECT_EQ(store("PassVer"), u"2011-01-02 16:05:09");  // the time of the answer
  EXPECT_EQ(store("GetVer"), u"2011-01-02 16:05:09");
}

// A GetVer of only spaces counts as unset; the longer old file must be replaced whole, so no tail
// of 'x' survives after the shorter download.
TEST_F(Updater, GetVerOfSpacesOnlyDownloadsAgain) {
  storeText("GetVer=   ");
  dir.write(kPatchName,
            "an older, longer patch that must not survive in part" + std::string(9000, 'x'));
  run();
  EXPECT_EQ(form->exitStatus(), 0);
  EXPECT_EQ(dir.read(kPatchName), served);
  EXPECT_EQ(p.eventsStartingWith("messageBox").size(), 0u);
  EXPECT_NE(store("GetVer"), u"   ");
}

TEST_F(Updater, BodiesWithAndWithoutContentLengthAreWrittenWhole) {
  // Padding of 0, 1 and 1023 bytes moves the body across kChunkSize boundaries, each tried with
  // and without Content-Length.
  for (size_t extra : {0, 1, 1023}) {
    for (bool withLength : {true, false}) {
      SCOPED_TRACE(std::to_string(extra) + (withLength ? " with" : " without") + " length");
      // A script payload may carry anything after its last line: sizes around chunks.
      std::string body = sign(kInstaller + std::string(extra, '\n'));
      Route r;
      r.body = std::make_shared<const std::string>(body);
      r.sendLength = withLength;
      server.route("/qzUp.exe", r);
      // Clears GetVer so each pass downloads again instead of asking.
      storeText("");
      run();
      EXPECT_EQ(form->exitStatus(), 0);
      EXPECT_EQ(dir.read(kPatchName), body);
      // One GetChunk before the loop and one a pass, each followed by pending events.
      const size_t chunks = (body.size() + kChunkSize - 1) / kChunkSize;
      EXPECT_EQ(p.count("doEvents"), chunks + 1);
      std::vector<std::string> labels = p.eventsStartingWith("window.label ");
      ASSERT_EQ(labels.size(), chunks + 1);  // cleared on the state change, then a pass each
      EXPECT_EQ(labels[0], "window.label ");
      EXPECT_EQ(labels.back(), withLength ? "window.label 100.00%"
                                          : "window.label " + std::to_string(body.size()));
      if (withLength) {
        // After one chunk the label shows 1024 divided by the body size as a percentage; without a
        // length it shows the bytes received so far.
        EXPECT_EQ(labels[1],
                  "window.label " + qz::toUtf8(qz::formatNumber(
                                        1024.0 / static_cast<double>(body.size()), u"0.00%")));
      } else {
        EXPECT_EQ(labels[1], "window.label 1024");
      }
    }
  }
}

TEST_F(Updater, HttpsWithTheServersCaDownloads) {
  qz::testing::TestCertificates certs;
  HttpServer secure(certs);
  Route r;
  r.body = std::make_shared<const std::string>(served);
  secure.route("/qzUp.exe", r);
  settings.updateUrl = secure.url("/qzUp.exe");
  // The server's own test CA is trusted through extraCaFile, so the https transfer can verify its
  // certificate.
  limits.extraCaFile = certs.caFile();
  run();
  EXPECT_EQ(form->exitStatus(), 0) << (reports.empty() ? "" : reports[0]);
  EXPECT_EQ(dir.read(kPatchName), served);
  EXPECT_NE(store("GetVer"), u"");
}

TEST_F(Updater, BadDownloadsStoreNothingAndLeaveThePatchAsItWas) {
  const std::string& good = served;
  qz::testing::TestAuthority otherCa("Someone Else");
  // Builds a route with the given status, a matching reason phrase and the given body.
  auto route = [](int status, std::string body) {
    Route r;
    r.status = status;
    r.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    r.body = std::make_shared<const std::string>(std::move(body));
    return r;
  };
  Route shortBody = route(200, good.substr(0, good.size() / 2));
  // Announces the full length but sends half, which the transfer reports as an incomplete body.
  shortBody.announcedLength = good.size();
  Route stalled = route(200, good);
  // At 200 bytes a second, below the 1024-byte limit for longer than lowSpeedSeconds, the transfer
  // times out.
  stalled.bytesPerSecond = 200;  // under the 1 KB/s limit, for longer than its second
  Route portal = route(200, "<html><body>Please log in to the hotel Wi-Fi</body></html>");
  portal.headers = {{"Content-Type", "text/html"}};

  struct Case {
    const char* name;
    Route route;
    std::optional<std::string> url;  // the server's /qzUp.exe when none
    const char* why;
  } cases[] = {
      {"404", route(404, good), {}, "the server answered HTTP/1.1 404 Not Found"},
      {"500", route(500, good), {}, "the server answered HTTP/1.1 500 Internal Server Error"},
      {"short body", shortBody, {}, "Response body incomplete"},
      {"stalled body", stalled, {}, "Request timed out"},
      {"unsigned page", portal, {}, "its signature is not accepted: the file carries no signature"},
      {"empty body", route(200, ""), {}, "its signature is not accepted: the file is too short"},
      {"another CA",
       route(200, sign(kInstaller, otherCa.issue(codeSigner()))),
       {},
       "its signature is not accepted: the signature does not verify"},
      {"bad update URL", route(200, good), "ftp://example.com/qzUp.exe",
       "is not an http or https URL"},
      {"no update URL", route(200, good), "", "no update URL is set"},
  };
  // Each case runs twice, to show that an old patch is left byte for byte and that a missing one
  // is never created.
  for (bool patchExisted : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (patchExisted ? ", an old patch" : ", no patch"));
      // Removes what the previous case left, so the "no patch" pass really starts without one.
      std::remove(patch().c_str());
      if (patchExisted) dir.write(kPatchName, "old patch");
      storeText("");
      server.route("/qzUp.exe", c.route);
      // An empty optional means the server's URL; the "no update URL" case passes "", which is
      // set, so it yields an empty URL.
      settings.updateUrl = c.url.value_or(server.url("/qzUp.exe"));
      run();
      EXPECT_EQ(form->exitStatus(), 1);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].find("qzupdate: the download of " + settings.updateUrl + " failed: "),
                std::string::npos)
          << reports[0];
      EXPECT_NE(reports[0].find(c.why), std::string::npos) << reports[0];
      EXPECT_EQ(store("GetVer"), u"");
      EXPECT_EQ(files.fileExists(patch()), patchExisted);
      if (patchExisted) {
        EXPECT_EQ(dir.read(kPatchName), "old patch");
      }
      // No temporary file named after the patch may be left in the folder.
      EXPECT_EQ(files.listFolder(dir.path(), std::string(kPatchName) + ".tmp").size(), 0u);
      EXPECT_EQ(p.eventsStartingWith("shellOpen").size() + p.programsRun.size(), 0u);
      // The label must not stay blank after a failure; it shows the reason.
      EXPECT_NE(p.eventsStartingWith("window.label ").back(), "window.label ");  // says why
    }
  }
}

TEST_F(Updater, BadPatchesAreNotStartedAndTheHostStillIs) {
  qz::testing::TestAuthority otherCa("Someone Else");
  qz::testing::CertificateSpec serverCert = codeSigner();
  serverCert.extendedKeyUsage = {"serverAuth"};
  qz::testing::CertificateSpec expired = codeSigner();
  // Valid from thirty days ago until one day ago, so the signer has already expired when the check
  // runs.
  expired.notBefore = -30L * 24 * 3600;
  expired.notAfter = -24 * 3600;
  const std::string good = sign(kInstaller);
  std::string tampered = good;
  // Flips one bit inside the signed payload, so the signature no longer matches.
  tampered[20] ^= 1;
  std::string lying = good;
  // Overwrites the first trailer byte so the length it records points past the file, which should
  // give "out of bounds".
  lying[good.size() - qz::signing::kTrailerSize] = '\x7F';  // a length beyond the file

  struct Case {
    const char* name;
    std::string patch;
    std::string trust;  // "" for the right CA
    std::string publisher;
    const char* why;
  } cases[] = {
      {"tampered payload", tampered, "", kPublisher, "does not verify"},
      {"wrong publisher", sign(kInstaller, ca().issue(codeSigner("Mallory Ltd"))), "", kPublisher,
       "not the expected publisher"},
      {"another CA", sign(kInstaller, otherCa.issue(codeSigner())), "", kPublisher,
       "does not verify"},
      {"no code-signing usage", sign(kInstaller, ca().issue(serverCert)), "", kPublisher,
       "not for code signing"},
      {"expired signer", sign(kInstaller, ca().issue(expired)), "", kPublisher, "expired"},
      {"cut trailer", good.substr(0, good.size() - 3), "", kPublisher, "carries no signature"},
      {"lying trailer", lying, "", kPublisher, "out of bounds"},
      {"missing trust file", good, dir.file("missing.pem"), kPublisher,
       "cannot read the trust file"},
      {"no settings at all", good, "-", "", "no trust file is set"},
  };
  p.questionAnswer = qz::msgbox::kYes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(kPatchName, c.patch);
    storeText("GetVer=2011-01-02 16:05:09");
    Settings given = settings;
    // "-" stands for no settings at all: no trust file, no publisher and no URL.
    if (c.trust == "-") {
      given = Settings{};
    } else if (!c.trust.empty()) {
      given.trustFile = c.trust;
    }
    given.publisher = c.publisher;
    // The form copies settings when start() constructs it, so the case's settings are swapped in
    // only around start and then swapped back for the next case.
    std::swap(settings, given);
    start();
    std::swap(settings, given);
    EXPECT_TRUE(p.programsRun.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("qzupdate: the patch " + patch() + " was not started: "),
              std::string::npos)
        << reports[0];
    EXPECT_NE(reports[0].find(c.why), std::string::npos) << reports[0];
    // After a refused patch, the host still waits for Timer2's full five seconds.
    p.advance(4999);
    EXPECT_FALSE(form->unloaded());
    p.advance(1);
    EXPECT_EQ(p.eventsStartingWith("shellOpen"), (std::vector<std::string>{"shellOpen " + host()}));
    EXPECT_EQ(form->exitStatus(), 0);
  }
}

// The update URL matters only to a download: with "GetVer" set, a bad or missing one
// keeps neither the patch nor the host from being started.
TEST_F(Updater, ABadUpdateUrlNeverKeepsTheHostFromStarting) {
  // An empty URL, a wrong scheme and a wrong path: with GetVer set, none of them is checked, so
  // each must behave like a good URL.
  for (const char* url : {"", "ftp://example.com/qzUp.exe", "http://example.com/other.exe"}) {
    for (int answer : {qz::msgbox::kYes, qz::msgbox::kNo}) {
      SCOPED_TRACE(std::string(url) + (answer == qz::msgbox::kYes ? ", Yes" : ", No"));
      dir.write(kPatchName, sign(kInstaller));
      storeText("GetVer=2011-01-02 16:05:09");
      settings.updateUrl = url;
      p.questionAnswer = answer;
      start();
      // 5000 ms covers Timer2 after Yes; after No the host has already opened, so the extra time
      // changes nothing.
      p.advance(5000);
      EXPECT_TRUE(form->unloaded());
      EXPECT_EQ(form->exitStatus(), 0);
      EXPECT_TRUE(reports.empty());
      EXPECT_EQ(p.programsRun.size(), answer == qz::msgbox::kYes ? 1u : 0u);
      EXPECT_EQ(p.eventsStartingWith("shellOpen"),
                (std::vector<std::string>{"shellOpen " + host()}));
    }
  }
}

TEST_F(Updater, PatchMissingWithGetVerSetEndsWithoutAskingOrStarting) {
  storeText("GetVer=2011-01-02 16:05:09");
  start();
  EXPECT_TRUE(form->unloaded());
  EXPECT_EQ(form->exitStatus(), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"qzupdate: GetVer is set but there is no patch " +
                                               patch() + " to install"}));
  EXPECT_EQ(p.eventsStartingWith("messageBox").size(), 0u);
  EXPECT_EQ(p.eventsStartingWith("shellOpen").size() + p.programsRun.size(), 0u);
}

TEST_F(Updater, StoreAndFileErrorsEndWithOneLineAndStatusOne) {
  // An empty entry before GetVer: the store raises 9 when it reads the key.
  storeText("@GetVer=2011-01-02 16:05:09");
  start();
  EXPECT_EQ(form->exitStatus(), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"qzupdate: error 9: Subscript out of range"}));

  // A full disk while the patch is written: the old patch stays, nothing is stored.
  storeText("");
  dir.write(kPatchName, "old patch");
  // Every append now fails with disk full, so the download cannot be written, and the old patch
  // and the empty GetVer must remain.
  files.failAppendWith = qz::err::kDiskFull;
  run();
  EXPECT_EQ(form->exitStatus(), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"qzupdate: error 61: Disk full"}));
  EXPECT_EQ(dir.read(kPatchName), "old patch");
  EXPECT_EQ(store("GetVer"), u"");
}

}  // namespace
}  // namespace qzupdate
