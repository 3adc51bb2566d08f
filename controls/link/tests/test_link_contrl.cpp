// LinkContrl against the loopback server, seen through its pool: which element each
// call takes, when it is free again, what is absorbed, and calls made from timers.
#include "controls/link/link_contrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/platform.h"
#include "platform/testing/http_server.h"
#include "platform/testing/scripted_transfer.h"

namespace qzlink {
namespace {

using qz::Platform;
using qz::TimerId;
using qz::testing::HttpServer;
using qz::testing::Route;

const std::string kPage = "双色球 2024001期：03 07 12 18 25 31 + 09";

Route held(const std::string& body, const std::string& gate) {
  Route r = Route::text(body);
  r.gate = gate;
  return r;
}

class LinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new HttpServer();
    server_->route("/page", Route::text(kPage));
    server_->route("/empty", Route::text(""));
    Route missing = Route::text("no such draw");
    missing.status = 404;
    missing.reason = "Not Found";
    server_->route("/404", missing);
    server_->route("/held", held("never sent", "never"));
    server_->route("/astral", Route::text("\xF0\x9F\x98\x80"));  // one 4-byte sequence
  }
  static void TearDownTestSuite() { delete server_; }

  static Text get(LinkContrl& c, const std::string& url, int32_t timeout = 10) {
    Text send = qz::fromUtf8(url);
    return c.GetString(send, timeout);
  }
  static int absorbed(const LinkContrl& c) { return c.lastError() ? c.lastError()->number() : 0; }

  static HttpServer* server_;
};

HttpServer* LinkTest::server_;

// One control through a sequence of calls: a time-out frees its element again, any other
// error keeps it "Busy" for good, and element 0 is never used.
TEST_F(LinkTest, PoolThroughASequenceOfCalls) {
  qz::testing::RefusingPort refusing;
  struct Step {
    const char* name;
    std::string url;
    int32_t timeout;
    std::string text;
    int error;
    std::vector<Text> pool;
  };
  const Step steps[] = {
      {"page", server_->url("/page"), 10, kPage, 0, {u"", u"Free"}},
      {"again: element 1 reused", server_->url("/page"), 10, kPage, 0, {u"", u"Free"}},
      {"empty body", server_->url("/empty"), 10, "", 0, {u"", u"Free"}},
      {"404 page", server_->url("/404"), 10, "no such draw", 0, {u"", u"Free"}},
      {"time-out", server_->url("/held"), 1, "", 35761, {u"", u"Free"}},
      {"4-byte UTF-8", server_->url("/astral"), 10, "", 5, {u"", u"Busy"}},
      {"refused", refusing.url("/"), 10, "", 35754, {u"", u"Busy", u"Busy"}},
      {"negative time-out", server_->url("/page"), -1, "", 5, {u"", u"Busy", u"Busy", u"Busy"}},
      {"page in a new element",
       server_->url("/page"),
       0,
       kPage,
       0,
       {u"", u"Busy", u"Busy", u"Busy", u"Free"}},
  };
  LinkContrl c;
  EXPECT_EQ(c.pool(), std::vector<Text>{u""});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(get(c, s.url, s.timeout), qz::fromUtf8(s.text));
    EXPECT_EQ(absorbed(c), s.error);
    EXPECT_EQ(c.pool(), s.pool);
  }
}

TEST_F(LinkTest, TimeOutReachesTheTransferUnchanged) {
  qz::testing::ScriptedTransfers script;
  qz::testing::ScriptedTransfers::Reply ok;
  ok.body = "ok";
  script.reply("http://lottery.example/draw", ok);
  LinkContrl c;
  for (int32_t timeout : {0, 7, 60, INT32_MAX}) {
    EXPECT_EQ(get(c, "http://lottery.example/draw", timeout), u"ok");
    EXPECT_EQ(script.requests().back().timeoutSeconds, timeout);
  }
  EXPECT_EQ(script.requests().size(), 4u);
  EXPECT_EQ(c.pool(), (std::vector<Text>{u"", u"Free"}));
}

// A call made from a timer while another waits takes element 2. The outer body is
// released first; the nested call still returns first, the outer one after it.
TEST_F(LinkTest, CallFromATimerWhileAnotherWaits) {
  server_->route("/outer", held("outer body", "outer"));
  server_->route("/inner", held("inner body", "inner"));
  Platform& loop = Platform::current();
  LinkContrl c;
  std::vector<std::string> returned;
  std::vector<Text> poolDuringBoth;
  TimerId start = 0, release = 0;
  start = loop.startTimer(10, [&] {
    loop.stopTimer(start);
    server_->openGate("outer");
    release = loop.startTimer(200, [&] {
      loop.stopTimer(release);
      poolDuringBoth = c.pool();
      server_->openGate("inner");
    });
    returned.push_back(qz::toUtf8(get(c, server_->url("/inner"))));
  });
  returned.push_back(qz::toUtf8(get(c, server_->url("/outer"))));
  EXPECT_EQ(returned, (std::vector<std::string>{"inner body", "outer body"}));
  EXPECT_EQ(poolDuringBoth, (std::vector<Text>{u"", u"Busy", u"Busy"}));
  EXPECT_EQ(c.pool(), (std::vector<Text>{u"", u"Free", u"Free"}));
}

// The host destroys the control from a timer while a call waits: the call returns ""
// at once (long before the response would have come) and touches nothing freed.
TEST_F(LinkTest, ControlDestroyedDuringACall) {
  server_->route("/destroyed", held("too late", "destroyed"));
  Platform& loop = Platform::current();
  auto control = std::make_shared<LinkContrl>();
  LinkContrl* raw = control.get();
  bool late = false;
  TimerId destroy = 0, sentinel = 0;
  destroy = loop.startTimer(20, [&] {
    loop.stopTimer(destroy);
    control.reset();
  });
  sentinel = loop.startTimer(3000, [&] {
    late = true;
    server_->openGate("destroyed");
  });
  Text text = get(*raw, server_->url("/destroyed"), 30);
  loop.stopTimer(sentinel);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(control, nullptr);
  EXPECT_FALSE(late);
}

TEST_F(LinkTest, LateBound) {
  qz::Ref<qz::Object> c = qz::createObject("qzlink.LinkContrl");
  const qz::ClassInfo& info = c->classInfo();
  ASSERT_EQ(info.iface.members.size(), 1u);  // GetString is the only public member
  EXPECT_EQ(info.iface.members[0].name, "GetString");
  std::vector<qz::Variant> args{qz::Variant(qz::fromUtf8(server_->url("/page"))),
                                qz::Variant(int32_t{10})};
  EXPECT_EQ(qz::invoke(*c, "GetString", qz::kMethod, args), qz::Variant(qz::fromUtf8(kPage)));
}

}  // namespace
}  // namespace qzlink
