// The transfer object against the loopback server: bodies, statuses, redirects, HTTPS,
// time-outs, limits, the Execute/StateChanged/GetChunk path and re-entrant waits.
#include "platform/net/transfer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/net/curl_library.h"
#include "platform/platform.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/http_server.h"
#include "platform/testing/recording_platform.h"
#include "platform/testing/scripted_transfer.h"

namespace qz::net {
namespace {

using testing::HttpServer;
using testing::Route;

std::string bytesOf(const SafeArray<uint8_t>& a) {
  return std::string(a.begin(), a.end());
}

// Non-ASCII text served as UTF-8; bodies are compared byte for byte, so any decoding or
// re-encoding on the way would show as a mismatch.
const std::string kChinese =
    "<html><body>双色球 第2024001期 开奖：03 07 12 18 25 31 + 09</body></html>";

// Shares one plain and one TLS loopback server across every test in the suite; routes added here
// stay for all tests, and some tests add routes of their own.
class TransferTest : public ::testing::Test {
 protected:
  // Runs once per suite, so the servers start only once; tls_ is built from certs_, so certs_ must
  // exist first and be deleted last.
  static void SetUpTestSuite() {
    certs_ = new testing::TestCertificates();
    server_ = new HttpServer();
    tls_ = new HttpServer(*certs_);
    server_->route("/page", Route::text(kChinese, "text/html; charset=utf-8"));
    server_->route("/empty", Route::text(""));
    Route missing = Route::text("no such draw");
    missing.status = 404;
    missing.reason = "Not Found";
    server_->route("/404", missing);
    server_->route("/moved", Route::redirect("/page"));
    // An absolute redirect to /moved, which redirects again, so following it takes two hops to
    // reach /page.
    server_->route("/twice", Route::redirect(server_->url("/moved"), 301));
    // The backend allows only http and https for redirects, so following this one must fail.
    server_->route("/to-file", Route::redirect("file:///etc/passwd"));
    // Redirects to itself, so the request ends only when the redirect cap (kMaxRedirects) is
    // reached.
    server_->route("/loop", Route::redirect("/loop"));
    server_->route("/held", [] {
      Route r = Route::text("late");
      // No test opens the gate named "never", so this response is held until the client's time-out
      // ends the request.
      r.gate = "never";
      return r;
    }());
    Route big = Route::text(std::string(5000, 'x'));
    server_->route("/5000", big);
    // The same 5000 bytes without a Content-Length, so a size limit cannot be checked against an
    // announced length and must be applied while the body arrives.
    big.sendLength = false;
    server_->route("/5000-unannounced", big);
    Route shortBody = Route::text("only part");
    // Announces 100 bytes but sends fewer, so the connection ends with the body incomplete.
    shortBody.announcedLength = 100;
    server_->route("/short", shortBody);
    std::string ten(10 << 20, '\0');
    // Each byte depends on its position, so sampled offsets reveal lost, repeated or reordered
    // data; byte 4096, for example, holds (4096 * 7 + 1) mod 256 = 1.
    for (size_t i = 0; i < ten.size(); ++i) ten[i] = static_cast<char>(i * 7 + i / 4096);
    server_->route("/10mb", Route::text(ten, "application/octet-stream"));
    Route slow = Route::text(std::string(4000, 's'));
    // 4000 bytes at 400 bytes a second take about ten seconds, well under the 1000 bytes a second
    // floor that SizeLimitAndLowSpeedLimit sets.
    slow.bytesPerSecond = 400;
    server_->route("/slow", slow);
    tls_->route("/secure", Route::text("secure 你好"));
  }
  // Deletes in reverse order of creation: tls_ was built from certs_ and goes first.
  static void TearDownTestSuite() {
    delete tls_;
    delete server_;
    delete certs_;
  }

  static testing::TestCertificates* certs_;
  static HttpServer* server_;
  static HttpServer* tls_;
};

testing::TestCertificates* TransferTest::certs_;
HttpServer* TransferTest::server_;
HttpServer* TransferTest::tls_;

TEST_F(TransferTest, OpenUrlOutcomes) {
  // Each case gives the body, status and URL expected once all redirects have been followed.
  struct Case {
    const char* name;
    std::string url;
    std::string body;
    int status;
    std::string finalUrl;
  };
  const Case cases[] = {
      {"utf-8 page", server_->url("/page"), kChinese, 200, server_->url("/page")},
      {"empty body", server_->url("/empty"), "", 200, server_->url("/empty")},
      {"404 body", server_->url("/404"), "no such draw", 404, server_->url("/404")},
      {"redirect", server_->url("/moved"), kChinese, 200, server_->url("/page")},
      {"two redirects", server_->url("/twice"), kChinese, 200, server_->url("/page")},
      {"by name", server_->urlByName("/page"), kChinese, 200, server_->urlByName("/page")},
      {"body without length", server_->url("/5000-unannounced"), std::string(5000, 'x'), 200,
       server_->url("/5000-unannounced")},
  };
  // A new transfer for each case, so nothing from one case carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Transfer::create();
    SafeArray<uint8_t> body = t->OpenURL(fromUtf8(c.url));
    EXPECT_EQ(body.lbound(), 0);
    // ubound is the last index, so an empty body must give lbound 0 and ubound -1.
    EXPECT_EQ(body.ubound(), static_cast<int32_t>(c.body.size()) - 1);
    EXPECT_EQ(bytesOf(body), c.body);
    EXPECT_EQ(t->statusCode(), c.status);
    EXPECT_EQ(t->finalUrl(), c.finalUrl);
  }
  // Runs only when the server also listens on IPv6; url6 returns an empty string otherwise.
  if (!server_->url6("/").empty()) {
    auto t = Transfer::create();
    EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(server_->url6("/page")))), kChinese);
  }
}

// libcurl is loaded by the first transfer that starts, not with the library: a program
// that never fetches (most qz commands) does not pay for loading it. Checked in a fresh
// process, as other tests here have loaded it already.
TEST_F(TransferTest, LibcurlLoadsWithTheFirstTransferThatStarts) {
  // With the threadsafe style the child runs the test binary afresh, so it starts with libcurl not
  // yet loaded even though earlier tests have loaded it; the server threads make forking without
  // re-running unsuitable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Looks for a libcurl mapping in /proc/self/maps, which is independent of curlLoaded's flag, so
  // both the loader and the flag are checked.
  auto mapped = [] {
    std::ifstream maps("/proc/self/maps");
    std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return all.find("/libcurl") != std::string::npos;
  };
  // Each failed check sets its own exit status (1 loaded at the start, 2 loaded by a transfer
  // never started, 3 wrong body, 4 not loaded after a fetch); _Exit skips destructors and buffers,
  // hence the fflush before it.
  EXPECT_EXIT(
      {
        int status = 0;
        if (mapped() || curlLoaded()) status = 1;
        Transfer::create().reset();  // never started
        if (mapped()) status = 2;
        if (bytesOf(Transfer::create()->OpenURL(fromUtf8(server_->url("/page")))) != kChinese)
          status = 3;
        if (!mapped() || !curlLoaded()) status = 4;
        std::fflush(nullptr);
        std::_Exit(status);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(TransferTest, FailuresHaveTheirNumbers) {
  testing::RefusingPort refusing;
  testing::SilentListener silent;
  struct Case {
    const char* name;
    std::string url;
    int number;
    // Ten seconds by default; the cases meant to time out set 1 so the test stays short.
    int32_t timeout = 10;
  };
  const Case cases[] = {
      {"redirect to file:", server_->url("/to-file"), neterr::kProtocolNotSupported},
      {"file: asked", "file:///etc/passwd", neterr::kProtocolNotSupported},
      {"ftp: asked", "ftp://127.0.0.1/x", neterr::kProtocolNotSupported},
      {"redirect loop", server_->url("/loop"), neterr::kTooManyRedirects},
      {"refused", refusing.url("/"), neterr::kConnectFailed},
      {"unknown host", "http://no-such-host.invalid/", neterr::kHostNotFound},
      {"malformed", "http://[::1/", neterr::kMalformedUrl},
      {"short body", server_->url("/short"), neterr::kIncompleteBody},
      {"untrusted https", tls_->url("/secure"), neterr::kSecureConnection},
      {"handshake never answered", silent.url("https", "/"), neterr::kTimedOut, 1},
      {"response held", server_->url("/held"), neterr::kTimedOut, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Transfer::create();
    t->setRequestTimeout(c.timeout);
    expectError(c.number, [&] { return t->OpenURL(fromUtf8(c.url)); });
    // A failed request must leave the transfer idle, not still running.
    EXPECT_FALSE(t->busy());
    // ResponseInfo describes the failure; a time-out in exactly the standard words.
    if (c.number == neterr::kTimedOut)
      EXPECT_EQ(t->ResponseInfo(), u"Request timed out");
    else
      EXPECT_GT(t->ResponseInfo().size(), 10u) << toUtf8(t->ResponseInfo());
  }
}

TEST_F(TransferTest, HttpsWithTheTestCa) {
  auto t = Transfer::create();
  // The extra CA file is added to the system's CAs for this transfer only.
  t->options().extraCaFile = certs_->caFile();
  EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(tls_->url("/secure")))), "secure 你好");
  EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(tls_->urlByName("/secure")))), "secure 你好");
  // The trust belongs to that transfer only, even with its connection still open.
  auto other = Transfer::create();
  // A fresh transfer without the extra CA must fail verification; the backend turns CA caching
  // off, so the first transfer's trust is not reused.
  expectError(neterr::kSecureConnection,
              [&] { return other->OpenURL(fromUtf8(tls_->url("/secure"))); });
}

TEST_F(TransferTest, RequestTimeoutSetting) {
  auto t = Transfer::create();
  EXPECT_EQ(t->RequestTimeout(), 60);
  // A negative time-out is rejected with error 5 and leaves the 60-second default in place.
  expectError(5, [&] { t->setRequestTimeout(-1); });
  EXPECT_EQ(t->RequestTimeout(), 60);
  t->setRequestTimeout(0);  // no time-out at all
  EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(server_->url("/page")))), kChinese);
}

TEST_F(TransferTest, SizeLimitAndLowSpeedLimit) {
  // Covers both paths to the limit: an announced length over it, and an unannounced body that the
  // body callback refuses; both are expected as error 7, and a limit equal to the size passes.
  for (const char* path : {"/5000", "/5000-unannounced"}) {
    SCOPED_TRACE(path);
    auto t = Transfer::create();
    t->options().sizeLimit = 4999;
    expectError(7, [&] { return t->OpenURL(fromUtf8(server_->url(path))); });
    t->options().sizeLimit = 5000;
    EXPECT_EQ(t->OpenURL(fromUtf8(server_->url(path))).size(), 5000u);
  }
  auto t = Transfer::create();
  // At least 1000 bytes in each second; /slow sends 400, so libcurl aborts, and that is reported
  // as a time-out.
  t->options().lowSpeedBytes = 1000;
  t->options().lowSpeedSeconds = 1;
  expectError(neterr::kTimedOut, [&] { return t->OpenURL(fromUtf8(server_->url("/slow"))); });
}

TEST_F(TransferTest, TenMegabytes) {
  auto t = Transfer::create();
  SafeArray<uint8_t> body = t->OpenURL(fromUtf8(server_->url("/10mb")));
  ASSERT_EQ(body.size(), size_t{10} << 20);
  // A step of 4099 is not a multiple of 4096, so the samples fall at varying offsets within each
  // 4096-byte block.
  for (size_t i = 0; i < body.size(); i += 4099)
    ASSERT_EQ(body.data()[i], static_cast<uint8_t>(i * 7 + i / 4096)) << i;
}

// Caps the address space at what the process maps now plus headroom bytes.
void capAddressSpace(rlim_t headroom) {
  // VmSize is given in kilobytes, hence the * 1024; if the line is absent, mapped stays 0 and the
  // cap is the headroom alone.
  std::ifstream status("/proc/self/status");
  rlim_t mapped = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) mapped = std::stoull(line.substr(7)) * 1024;
  // Soft and hard limits are both set, so the child cannot raise the cap again.
  rlimit limit{mapped + headroom, mapped + headroom};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
}

// Memory that runs out while libcurl delivers a body is error 7, not an exception thrown
// through libcurl's C frames (which would end the process); a Content-Length announcing
// more than the memory there is does not fail by itself. In a child process whose
// address space is capped just above its use (a server thread's stack fits, 48
// megabytes of body do not).
TEST_F(TransferTest, MemoryRunningOutIsError7) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator fails on its own under an address-space cap";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Route announcing = Route::text("only this");
  // Announces 200 megabytes but sends only nine bytes.
  announcing.announcedLength = uint64_t{200} << 20;
  server_->route("/announces-200mb", announcing);
  server_->route("/48mb", Route::text(std::string(48 << 20, 'x')));
  // Gives the number of the error a fetch raises, or 0 when it succeeds.
  auto errorOf = [](const std::string& url) {
    auto t = Transfer::create();
    try {
      t->OpenURL(fromUtf8(url));
    } catch (const Error& e) {
      return e.number();
    }
    return 0;
  };
  auto fetchUnderACap = [&] {
    errorOf(server_->url("/page"));  // libcurl and its TLS library set up before the cap
    capAddressSpace(24 << 20);
    // The warm-up's connection serves the first request; the second needs a new server
    // thread, whose stack fits under the cap.
    int announced = errorOf(server_->url("/announces-200mb"));
    int big = errorOf(server_->url("/48mb"));
    // The child reports through stderr, which EXPECT_EXIT matches against its pattern; the big
    // body's number is printed first.
    std::fprintf(stderr, "errors %d %d\n", big, announced);
    std::_Exit(0);
  };
  // The 48-megabyte body must fail with error 7; the announcing route's result must match the
  // number in the pattern.
  EXPECT_EXIT(fetchUnderACap(), ::testing::ExitedWithCode(0), "errors 7 35759");
}

TEST_F(TransferTest, ExecuteReportsAndGetChunkReads) {
  auto t = Transfer::create();
  std::vector<int16_t> states;
  t->StateChanged = [&](int16_t s) { states.push_back(s); };
  // The operation name must be accepted in any letter case.
  for (const char* operation : {"GET", "get", "Get"}) {
    SCOPED_TRACE(operation);
    states.clear();
    t->Execute(fromUtf8(server_->url("/page")), fromAscii(operation));
    EXPECT_TRUE(states.empty());  // returns at once
    // The report arrives only while the loop runs, here inside waitUntil with a ten-second limit.
    ASSERT_TRUE(Platform::current().waitUntil([&] { return !states.empty(); }, 10000));
    EXPECT_EQ(states, std::vector<int16_t>{state::kResponseCompleted});
    EXPECT_EQ(t->ResponseInfo(), u"HTTP/1.1 200 OK");
    EXPECT_EQ(t->GetHeader(u"content-type"), u"text/html; charset=utf-8");
    EXPECT_EQ(t->GetHeader(u"Content-Length"), fromAscii(std::to_string(kChinese.size())));
    EXPECT_EQ(t->GetHeader(u"X-Missing"), u"");
    EXPECT_EQ(t->contentType(), "text/html; charset=utf-8");
    std::string got;
    for (;;) {
      // At most 7 bytes a call; the end is an empty array with ubound -1, and 7-byte chunks split
      // multi-byte characters, so the bytes must come back untouched.
      SafeArray<uint8_t> chunk = t->GetChunk(7);
      EXPECT_EQ(chunk.lbound(), 0);
      if (chunk.ubound() == -1) break;
      EXPECT_LE(chunk.size(), 7u);
      got += bytesOf(chunk);
    }
    EXPECT_EQ(got, kChinese);
    EXPECT_EQ(t->GetChunk(1024).ubound(), -1);  // stays at the end
  }
  // Only GET is accepted, and a chunk size of 0 is refused; both raise error 5.
  expectError(5, [&] { t->Execute(fromUtf8(server_->url("/page")), u"POST"); });
  expectError(5, [&] { return t->GetChunk(0); });

  states.clear();
  t->setRequestTimeout(1);
  t->Execute(fromUtf8(server_->url("/held")), u"get");
  // While the Execute request is held, the same transfer refuses another request with kBusy.
  expectError(neterr::kBusy, [&] { return t->OpenURL(fromUtf8(server_->url("/page"))); });
  ASSERT_TRUE(Platform::current().waitUntil([&] { return !states.empty(); }, 10000));
  EXPECT_EQ(states, std::vector<int16_t>{state::kError});
  EXPECT_EQ(t->ResponseInfo(), u"Request timed out");
}

TEST_F(TransferTest, NoAcceptEncodingAndNoProxyFromTheEnvironment) {
  // Points the proxy environment variables at a port that refuses, so the fetch below succeeds
  // only if they are ignored.
  testing::RefusingPort proxy;
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  ::setenv("ALL_PROXY", proxy.url("").c_str(), 1);
  auto t = Transfer::create();
  t->OpenURL(fromUtf8(server_->url("/page?who=env")));
  ::unsetenv("http_proxy");
  ::unsetenv("ALL_PROXY");
  bool seen = false;
  // Looks up the request the server recorded: with no acceptEncoding set, no Accept-Encoding
  // header may be sent.
  for (const auto& r : server_->requests()) {
    if (r.target != "/page?who=env") continue;
    seen = true;
    EXPECT_FALSE(r.header("Accept-Encoding").has_value());
  }
  EXPECT_TRUE(seen);
  // A proxy is a setting: this one refuses, so the request fails.
  t->options().proxy = proxy.url("");
  expectError(neterr::kConnectFailed, [&] { return t->OpenURL(fromUtf8(server_->url("/page"))); });
}

TEST_F(TransferTest, NonAsciiUrlsArePercentEncoded) {
  // Non-ASCII characters and the space are percent-encoded as UTF-8, while ASCII such as ?, = and
  // the fragment stay as written.
  EXPECT_EQ(requestUrl(u"http://127.0.0.1:80/开奖 结果?期=1#x"),
            "http://127.0.0.1:80/%E5%BC%80%E5%A5%96%20%E7%BB%93%E6%9E%9C?%E6%9C%9F=1#x");
  // The route is registered in its encoded form, so it matches only if the client encodes the
  // path.
  server_->route("/%E5%BC%80%E5%A5%96", Route::text("found"));
  auto t = Transfer::create();
  EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(server_->url("/开奖")))), "found");
}

// A handler inside a wait starts another wait; the outer body arrives first, yet the
// nested call returns first and the outer one after it.
TEST_F(TransferTest, NestedWaitsUnwindInStackOrder) {
  server_->route("/outer", [] {
    Route r = Route::text("outer");
    r.gate = "outer";
    return r;
  }());
  server_->route("/inner", [] {
    Route r = Route::text("inner");
    r.gate = "inner";
    return r;
  }());
  Platform& loop = Platform::current();
  auto outer = Transfer::create(), inner = Transfer::create();
  std::vector<std::string> order;
  TimerId start = 0, release = 0;
  // Runs once inside the outer OpenURL's wait: it opens the outer gate, then starts a nested wait
  // of its own.
  start = loop.startTimer(10, [&] {
    loop.stopTimer(start);
    server_->openGate("outer");
    // Wait for the outer body to be in before releasing the nested one.
    release = loop.startTimer(10, [&] {
      // Fires every 10 ms until the outer transfer has finished, and only then opens the inner
      // gate.
      if (outer->busy()) return;
      loop.stopTimer(release);
      server_->openGate("inner");
    });
    // This nested OpenURL must return before the outer one can, although the outer body arrived
    // earlier.
    order.push_back("inner " + bytesOf(inner->OpenURL(fromUtf8(server_->url("/inner")))));
  });
  order.push_back("outer " + bytesOf(outer->OpenURL(fromUtf8(server_->url("/outer")))));
  EXPECT_EQ(order, (std::vector<std::string>{"inner inner", "outer outer"}));
}

// StateChanged handlers run after libcurl has returned: one that starts the next transfer
// and runs the loop until it is done works.
TEST_F(TransferTest, HandlersMayReenter) {
  auto first = Transfer::create(), second = Transfer::create();
  std::string nested;
  bool done = false;
  // Runs after libcurl has returned, so it may run a second transfer to completion and read the
  // first one's body.
  first->StateChanged = [&](int16_t) {
    nested = bytesOf(second->OpenURL(fromUtf8(server_->url("/empty")))) + "|" +
             bytesOf(first->GetChunk(100));
    // Destroying the transfer whose handler is running must not crash.
    first.reset();  // a handler may destroy its own transfer
    done = true;
  };
  first->Execute(fromUtf8(server_->url("/404")), u"get");
  ASSERT_TRUE(Platform::current().waitUntil([&] { return done; }, 10000));
  // The nested /empty body is empty, followed by the 404 page's body.
  EXPECT_EQ(nested, "|no such draw");
}

TEST_F(TransferTest, CancelEndsAWaitingCall) {
  Platform& loop = Platform::current();
  auto t = Transfer::create();
  // Cancels from a timer that fires inside OpenURL's wait.
  TimerId id = loop.startTimer(50, [&] {
    loop.stopTimer(id);
    t->cancel();
  });
  // The cancel ends the held request, and OpenURL raises kCancelled.
  expectError(neterr::kCancelled, [&] { return t->OpenURL(fromUtf8(server_->url("/held"))); });
  EXPECT_FALSE(t->busy());
  // The transfer is usable again.
  EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(server_->url("/page")))), kChinese);
}

TEST_F(TransferTest, RunsOnARecordingPlatformWithAManualClock) {
  testing::RecordingPlatform rec;
  // Platform timers now follow a clock that advances only by hand.
  rec.useManualClock();
  ScopedPlatform scope(rec);
  auto t = Transfer::create();
  EXPECT_EQ(bytesOf(t->OpenURL(fromUtf8(server_->url("/page")))), kChinese);
  t->setRequestTimeout(1);  // libcurl's time-outs keep real time
  // The held request still times out after a second, since libcurl measures its time-outs in real
  // time.
  expectError(neterr::kTimedOut, [&] { return t->OpenURL(fromUtf8(server_->url("/held"))); });
}

// Transfers are answered by the script, with no network or server involved.
TEST(ScriptedTransfers, AnswerFromTheScript) {
  testing::ScriptedTransfers script;
  testing::ScriptedTransfers::Reply ok, oom;
  ok.headers = {{"Content-Length", "2"}};
  ok.body = "ok";
  oom.error = Error(7);
  script.reply("http://x/ok", ok);
  script.reply("http://x/oom", oom);
  auto t = Transfer::create();
  // The script counts every transfer created while it is active.
  EXPECT_EQ(script.created(), 1);
  t->setRequestTimeout(17);
  EXPECT_EQ(bytesOf(t->OpenURL(u"http://x/ok")), "ok");
  EXPECT_EQ(t->GetHeader(u"content-length"), u"2");
  expectError(7, [&] { return t->OpenURL(u"http://x/oom"); });
  // A URL the script has no reply for fails as host not found.
  expectError(neterr::kHostNotFound, [&] { return t->OpenURL(u"http://x/unknown"); });
  ASSERT_EQ(script.requests().size(), 3u);
  // The script records each request, time-out included, in order.
  EXPECT_EQ(script.requests()[0].timeoutSeconds, 17);
  int16_t reported = 0;
  t->StateChanged = [&](int16_t s) { reported = s; };
  t->Execute(u"http://x/oom", u"get");
  // Execute's report comes through the loop, as with real transfers.
  Platform::current().waitUntil([&] { return reported != 0; }, 1000);
  EXPECT_EQ(reported, state::kError);
}

}  // namespace
}  // namespace qz::net
