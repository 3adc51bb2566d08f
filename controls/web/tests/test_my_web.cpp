// myWeb against the loopback server with gated pages and the recording platform's
// manual clock: passes run when the test moves the clock, pages finish when the test
// opens their gate, so which browser takes which row is deterministic.
#include "controls/web/my_web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "conf/scrambled_file.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/http_server.h"
#include "platform/testing/recording_platform.h"
#include "platform/testing/temp_dir.h"
#include "platform/web/browser.h"

namespace qzweb {
namespace {

using qz::fromUtf8;
using qz::toUtf8;
using qz::testing::HttpServer;
using qz::testing::RecordingPlatform;
using qz::testing::Route;
using qz::testing::TempDir;
using Row = std::array<std::string, 4>;  // file number, key, URL, status

Route page(std::string body, std::string gate = "",
           std::string contentType = "text/html; charset=utf-8") {
  Route r = Route::text(std::move(body), std::move(contentType));
  r.gate = std::move(gate);
  return r;
}

std::string tablesOf(std::initializer_list<const char*> texts) {
  std::string html = "<html><body>";
  for (const char* t : texts) html += std::string("<table><tr><td>") + t + "</td></tr></table>";
  return html;
}

class WebTest : public ::testing::Test {
 protected:
  WebTest() {
    rec_.useManualClock();
    std::filesystem::create_directory(base_.file("His"));
    web_ = std::make_unique<myWeb>();
  }

  // A job table with rows 1..n (row 0 empty), columns 0..4.
  static SafeArray<Text> table(const std::vector<Row>& rows) {
    SafeArray<Text> a;
    a.redim(0, static_cast<int32_t>(rows.size()), 0, 4);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < 4; ++c) a(static_cast<int32_t>(i + 1), c + 1) = fromUtf8(rows[i][c]);
    return a;
  }
  void give(const std::vector<Row>& rows, std::string path = "") {
    SafeArray<Text> t = table(rows);
    Text p = fromUtf8(path.empty() ? base_.path() : path);
    web_->GetOrgString(t, p);
  }
  std::vector<std::string> statuses() {
    SafeArray<Text> a;
    web_->GetAr(a);
    std::vector<std::string> out;
    for (int32_t r = 1; r <= a.ubound(1); ++r) out.push_back(toUtf8(a(r, 4)));
    return out;
  }
  std::string tag(int32_t b) { return toUtf8(web_->browsers()[b].Tag()); }
  bool allFree() {
    for (int32_t b = 1; b <= myWeb::kBrowsers; ++b)
      if (web_->browsers()[b].Busy()) return false;
    return true;
  }
  // Runs the loop with the clock standing still (so no pass runs) until done.
  bool settle(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      rec_.doEvents();
      if (done()) break;
      rec_.target().waitUntil([] { return false; }, 5);
    }
    return true;
  }
  // The decoded result file of a file number, or "<none>".
  std::string result(const std::string& name, const std::string& folder = "") {
    std::string path = (folder.empty() ? base_.path() : folder) + "/His/" + name;
    if (!std::filesystem::exists(path)) return "<none>";
    return toUtf8(qzconf::readScrambledFile(path, 4));
  }
  size_t resultFiles() {
    auto files = std::filesystem::directory_iterator(base_.file("His"));
    return static_cast<size_t>(std::distance(begin(files), end(files)));
  }
  std::string url(const std::string& path) { return server_.url(path); }

  RecordingPlatform rec_;
  qz::ScopedPlatform scoped_{rec_};
  HttpServer server_;
  TempDir base_;
  std::unique_ptr<myWeb> web_;
};

TEST_F(WebTest, StartsWithTenFreshBrowsersAndNoJobs) {
  SafeArray<Text> a;
  web_->GetAr(a);
  EXPECT_EQ(a, SafeArray<Text>(0, 0));
  auto& browsers = web_->browsers();
  EXPECT_EQ(browsers.indexes(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(browsers[0].Visible());
  for (int32_t b = 0; b <= 10; ++b) {
    const qz::Rect& place = browsers[b].Place();
    using Place = std::array<double, 4>;
    EXPECT_EQ((Place{place.left, place.top, place.width, place.height}), (Place{120, 240, 30, 30}));
    if (b > 0) {
      EXPECT_TRUE(browsers[b].Visible());
      EXPECT_EQ(tag(b), "Free ^");
    }
  }
  EXPECT_FALSE(web_->timerEnabled());
  EXPECT_TRUE(web_->writeNext());
}

// Ten rows go to browsers 1 to 10 in one pass, the eleventh waits until a browser has
// finished its page; passes run two whole seconds apart.
TEST_F(WebTest, TenRowsToTenBrowsersAndTheEleventhWaits) {
  std::vector<Row> rows;
  for (int r = 1; r <= 11; ++r) {
    std::string n = std::to_string(r);
    server_.route("/p" + n, page(tablesOf({("row " + n).c_str()}), "g" + n));
    rows.push_back({n, "Web-1-0001", url("/p" + n), "1"});
  }
  give(rows);
  EXPECT_TRUE(web_->timerEnabled());
  rec_.advance(1950);
  EXPECT_EQ(statuses(), std::vector<std::string>(11, "1"));
  rec_.clear();
  rec_.advance(50);
  std::vector<std::string> expected(10, "2");
  expected.push_back("1");
  EXPECT_EQ(statuses(), expected);
  for (int32_t b = 1; b <= 10; ++b)
    EXPECT_EQ(tag(b), "Web-1-0001 " + std::to_string(b) + " " + std::to_string(b));
  EXPECT_EQ(rec_.count("doEvents"), 10u);  // the loop runs once after each navigation

  server_.openGate("g1");
  ASSERT_TRUE(settle([&] { return statuses()[0] == "3"; }));
  EXPECT_EQ(tag(1), "Free " + url("/p1"));
  EXPECT_EQ(result("1org.dll"), "Web-1-0001(=)row 1");
  rec_.advance(1950);
  EXPECT_EQ(statuses()[10], "1");
  rec_.advance(50);
  EXPECT_EQ(statuses()[10], "2");
  EXPECT_EQ(tag(1), "Web-1-0001 11 11");
}

// A row whose URL every free browser finished last gives ten hits: all browsers are
// recreated and the row goes to browser 1.
TEST_F(WebTest, TenHitsRecreateTheBrowsers) {
  server_.route("/same", page(tablesOf({"same"})));
  give(std::vector<Row>(10, Row{"5", "Web-1-0001", url("/same"), "1"}));
  rec_.advance(2000);
  ASSERT_TRUE(settle([&] { return allFree(); }));
  EXPECT_EQ(statuses(), std::vector<std::string>(10, "3"));
  for (int32_t b = 1; b <= 10; ++b) EXPECT_EQ(tag(b), "Free " + url("/same"));
  const qz::web::Browser* before = &web_->browsers()[2];

  give({{"6", "Web-1-0002", url("/same"), "1"}});
  rec_.advance(2000);
  EXPECT_EQ(web_->reloads(), 1);
  // Browser 1 took the row (the page may have finished already); the others are fresh.
  EXPECT_TRUE(tag(1) == "Web-1-0002 6 1" || tag(1) == "Free " + url("/same")) << tag(1);
  for (int32_t b = 2; b <= 10; ++b) {
    EXPECT_EQ(tag(b), "Free ^");
    EXPECT_EQ(web_->browsers()[b].LocationURL(), u"");  // recreated: no page shown yet
  }
  EXPECT_NE(&web_->browsers()[2], before);
  ASSERT_TRUE(settle([&] { return statuses()[0] == "3"; }));
  EXPECT_EQ(result("6org.dll"), "Web-1-0002(=)same");
}

// Fresh browsers read "Free ^", so a row whose URL is "^" counts ten hits after every
// reload: one reload per tick, and the tick returns.
TEST_F(WebTest, CaretRowReloadsOncePerTick) {
  give({{"1", "Web-1-0001", "^", "1"}});
  rec_.advance(2000);
  EXPECT_EQ(web_->reloads(), 1);
  EXPECT_EQ(statuses(), std::vector<std::string>{"1"});
  EXPECT_TRUE(web_->timerEnabled());
  rec_.advance(2000);
  EXPECT_EQ(web_->reloads(), 2);
  EXPECT_TRUE(server_.requests().empty());
}

// What each key takes from its page and writes.
TEST_F(WebTest, KeysChooseTablesAndFiles) {
  const std::string gbk = "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";  // 开奖号码 in GBK
  server_.route("/two", page(tablesOf({"t1", "t2"})));
  server_.route("/none", page("<p>no tables today</p>"));
  server_.route("/nested",
                page("<table><tr><td>outer<table><tr><td>inner</td></tr></table></td></tr></table>"
                     "<table><tr><td>last</td><td></td></tr></table>"));
  server_.route("/spaces", page("<table><tr><td><img src=x> 01 </td><td>&nbsp;x&nbsp;</td></tr>"
                                "</table>"));
  server_.route("/plain", page(tablesOf({"plain"}), "", "text/plain"));
  server_.route("/gbk", page("<table><tr><td>" + gbk + "</td></tr></table>", "",
                             "text/html; charset=gb2312"));
  struct Case {
    Row row;
    const char* file;
    const char* content;
  };
  const Case cases[] = {
      {{"07", "Web-1-0017", url("/two"), "1"}, "7org.dll", "Web-1-0017(=)t2"},
      {{"2", "Web-1-0001", url("/none"), "1"}, "2org.dll", "Web-1-0001(=)"},
      {{"3", "Web-1-0016", url("/nested"), "1"}, "3org.dll", "Web-1-0016(=)last\t"},
      {{"4", "Web-1-0022", url("/nested"), "1"}, "4org.dll", "Web-1-0022(=)inner"},
      {{"5", "Web-1-0018", url("/spaces"), "1"}, "5org.dll", "Web-1-0018(=)01\t\xC2\xA0x\xC2\xA0"},
      {{"6", "Web-9-0001", url("/two"), "1"}, "6org.dll", "<none>"},
      {{"8", "Web-1-0001", url("/plain"), "1"}, "8org.dll", "<none>"},
      {{"9", "Web-1-0023", url("/gbk"), "1"}, "9org.dll", "Web-1-0023(=)开奖号码"},
      {{"10", "Web-2-0018", url("/two"), "1"}, "10org.dll", "Web-2-0018(=)t1"},
  };
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back(c.row);
  give(rows);
  rec_.advance(2000);
  ASSERT_TRUE(settle([&] { return allFree(); }));
  EXPECT_EQ(statuses(), std::vector<std::string>(rows.size(), "3"));
  for (const Case& c : cases) EXPECT_EQ(result(c.file), c.content) << c.file;
}

// Of the "Web-2-0001".."Web-2-0016" pages, the first, third, fifth... to finish are
// written (with the last table, or nothing when there is no second one), the others
// not; all end "3".
TEST_F(WebTest, Web2KeysWriteEveryOtherPage) {
  std::vector<Row> rows;
  for (int r = 1; r <= 5; ++r) {
    std::string n = std::to_string(r);
    // The fifth page holds one table only: its text is empty.
    server_.route("/w" + n, page(r == 5 ? tablesOf({"only"})
                                        : tablesOf({"first", "second", ("third " + n).c_str()}),
                                 "w" + n));
    rows.push_back({n, "Web-2-000" + n, url("/w" + n), "1"});
  }
  give(rows);
  rec_.advance(2000);
  for (int r = 1; r <= 5; ++r) {
    server_.openGate("w" + std::to_string(r));
    ASSERT_TRUE(settle([&] { return statuses()[static_cast<size_t>(r - 1)] == "3"; }));
    EXPECT_EQ(web_->writeNext(), r % 2 == 0);
  }
  EXPECT_EQ(result("1org.dll"), "Web-2-0001(=)third 1");
  EXPECT_EQ(result("2org.dll"), "<none>");
  EXPECT_EQ(result("3org.dll"), "Web-2-0003(=)third 3");
  EXPECT_EQ(result("4org.dll"), "<none>");
  EXPECT_EQ(result("5org.dll"), "Web-2-0005(=)");
}

TEST_F(WebTest, FileNumber2019SleepsOnceAndTicksAreNotReplayed) {
  server_.route("/a", page(tablesOf({"a"})));
  server_.route("/b", page(tablesOf({"b"})));
  give({{"2019", "Web-1-0001", url("/a"), "1"}, {"20", "Web-1-0001", url("/b"), "1"}});
  rec_.advance(1950);
  rec_.clear();
  rec_.advance(50);
  // The pause comes right after the loop ran for the first navigation, before the next.
  std::vector<std::string> pass;
  for (const auto& e : rec_.events())
    if (e == "doEvents" || e.rfind("sleep", 0) == 0) pass.push_back(e);
  EXPECT_EQ(pass, (std::vector<std::string>{"doEvents", "sleep 6000", "doEvents"}));
  EXPECT_EQ(statuses(), (std::vector<std::string>{"2", "2"}));
  ASSERT_TRUE(settle([&] { return allFree(); }));
  EXPECT_EQ(result("2019org.dll"), "Web-1-0001(=)a");
  // The 120 ticks that fell due during the pause are not made up for: one tick 50 ms on.
  rec_.clear();
  rec_.advance(50);
  EXPECT_EQ(rec_.count("timer"), 1u);
}

TEST_F(WebTest, MissingHisFolderEndsTheRowWithoutAFile) {
  TempDir bare;
  server_.route("/w", page(tablesOf({"first", "second"})));
  give({{"1", "Web-2-0001", url("/w"), "1"}}, bare.path());
  rec_.advance(2000);
  ASSERT_TRUE(settle([&] { return allFree(); }));
  EXPECT_EQ(statuses(), std::vector<std::string>{"3"});
  EXPECT_FALSE(std::filesystem::exists(bare.file("His")));
  EXPECT_TRUE(web_->writeNext());  // unchanged: nothing was written
}

// Failed loads free their browser and leave the row at "2"; a file from an earlier run
// stays as it was.
TEST_F(WebTest, FailedNavigationsKeepTheRowAndTheOldFile) {
  qz::testing::RefusingPort refusing;
  Route missing = page(tablesOf({"not found"}));
  missing.status = 404;
  server_.route("/404", missing);
  server_.route("/held", page(tablesOf({"late"}), "never"));
  server_.route("/to-file", Route::redirect("file:///etc/passwd"));
  web_->browsers().settings().navigationTimeout = 1;
  const std::string urls[] = {refusing.url("/"), url("/404"), url("/held"), url("/to-file")};
  std::vector<Row> rows;
  for (int r = 1; r <= 4; ++r) {
    base_.write("His/" + std::to_string(r) + "org.dll", "old");
    rows.push_back({std::to_string(r), "Web-1-0001", urls[r - 1], "1"});
  }
  give(rows);
  rec_.advance(2000);
  // The time-out needs the clock to run: later passes find nothing waiting.
  ASSERT_TRUE(rec_.waitUntil([&] { return allFree(); }, 10000));
  EXPECT_EQ(statuses(), std::vector<std::string>(4, "2"));
  // A browser freed by a quick failure may take a later row in the same pass: each
  // freed browser names one of the URLs, and every URL was asked for.
  std::vector<std::string> expected;
  for (const std::string& u : urls) expected.push_back("Free " + u);
  for (int32_t b = 1; b <= myWeb::kBrowsers; ++b) {
    if (tag(b) == "Free ^") continue;
    EXPECT_NE(std::find(expected.begin(), expected.end(), tag(b)), expected.end()) << tag(b);
  }
  EXPECT_EQ(server_.requests().size(), 3u);  // the refusing port sees none
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(base_.read("His/" + std::to_string(r) + "org.dll"), "old");
}

// Rows that break the layout are never loaded: "3", no request, no file.
TEST_F(WebTest, RowsThatBreakTheLayout) {
  server_.route("/ok", page(tablesOf({"ok"})));
  const std::vector<Row> rows = {
      {"1 2", "Web-1-0001", url("/ok"), "1"},
      {"3", "Web-1 0001", url("/ok"), "1"},
      {"4", "", url("/ok"), "1"},
      {"abc", "Web-1-0001", url("/ok"), "1"},
      {"2147483648", "Web-1-0001", url("/ok"), "1"},
      {"", "Web-1-0001", url("/ok"), "1"},
      {"5", "Web-1-Free", url("/ok"), "1"},
      {"07", "Web-1-0001", url("/ok"), "1"},
  };
  give(rows);
  rec_.advance(2000);
  ASSERT_TRUE(settle([&] { return allFree(); }));
  std::vector<std::string> expected(rows.size(), "3");
  EXPECT_EQ(statuses(), expected);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(resultFiles(), 1u);
  EXPECT_EQ(result("7org.dll"), "Web-1-0001(=)ok");
  rec_.advance(2000);
  EXPECT_FALSE(web_->timerEnabled());  // nothing waiting any more
}

// Tables that break the layout only store the path; row 0 is never loaded.
TEST_F(WebTest, TablesThatBreakTheLayoutOnlyStoreThePath) {
  TempDir other;
  std::filesystem::create_directory(other.file("His"));
  server_.route("/held", page(tablesOf({"held"}), "held"));
  give({{"1", "Web-1-0001", url("/held"), "1"}});
  rec_.advance(2000);
  SafeArray<Text> before;
  web_->GetAr(before);

  SafeArray<Text> oneDim(0, 5), never, threeColumns, fromRow2;
  threeColumns.redim(0, 3, 0, 3);
  fromRow2.redim(2, 4, 0, 4);
  Text path = fromUtf8(other.path());
  for (SafeArray<Text>* bad : {&oneDim, &never, &threeColumns, &fromRow2}) {
    web_->GetOrgString(*bad, path);
    SafeArray<Text> now;
    web_->GetAr(now);
    EXPECT_EQ(now, before);
  }
  // The page of the row still loading is written under the path given last.
  server_.openGate("held");
  ASSERT_TRUE(settle([&] { return allFree(); }));
  EXPECT_EQ(result("1org.dll", other.path()), "Web-1-0001(=)held");
  EXPECT_EQ(result("1org.dll"), "<none>");

  SafeArray<Text> rowZero = table({{"3", "Web-1-0001", url("/held"), "3"}});
  rowZero(0, 1) = u"9";
  rowZero(0, 2) = u"Web-1-0001";
  rowZero(0, 3) = fromUtf8(url("/held"));
  rowZero(0, 4) = u"1";
  web_->GetOrgString(rowZero, path);
  size_t requests = server_.requests().size();
  rec_.advance(2000);
  EXPECT_FALSE(web_->timerEnabled());
  EXPECT_EQ(server_.requests().size(), requests);
}

// A browser still loading a job of a replaced table writes that job's file and leaves
// the new table's row of the same number alone.
TEST_F(WebTest, ReportOfAReplacedTable) {
  server_.route("/old", page(tablesOf({"old page"}), "old"));
  server_.route("/new", page(tablesOf({"new page"}), "new"));
  give({{"100", "Web-1-0001", url("/old"), "1"}});
  rec_.advance(2000);
  give({{"200", "Web-1-0001", url("/new"), "1"}});
  server_.openGate("old");
  ASSERT_TRUE(settle([&] { return allFree(); }));
  EXPECT_EQ(result("100org.dll"), "Web-1-0001(=)old page");
  EXPECT_EQ(statuses(), std::vector<std::string>{"1"});
  rec_.advance(2000);
  EXPECT_EQ(tag(1), "Web-1-0001 200 1");
  server_.openGate("new");
  ASSERT_TRUE(settle([&] { return statuses()[0] == "3"; }));
  EXPECT_EQ(result("200org.dll"), "Web-1-0001(=)new page");
}

// The host destroys the control from its own timer while a pass runs the loop.
TEST_F(WebTest, DestroyedDuringAPass) {
  server_.route("/a", page(tablesOf({"a"}), "a"));
  give({{"1", "Web-1-0001", url("/a"), "1"}, {"2", "Web-1-0001", url("/a?2"), "1"}});
  rec_.startTimer(2000, [&] { web_.reset(); });
  rec_.advance(2000);
  EXPECT_EQ(web_, nullptr);
  server_.openGate("a");
  rec_.target().waitUntil([] { return false; }, 200);
  rec_.doEvents();
}

TEST_F(WebTest, LateBound) {
  qz::Ref<qz::Object> c = qz::createObject("qzweb.myWeb");
  const qz::ClassInfo& info = c->classInfo();
  ASSERT_EQ(info.iface.members.size(), 2u);
  EXPECT_EQ(info.iface.members[0].name, "GetOrgString");
  EXPECT_EQ(info.iface.members[1].name, "GetAr");
  EXPECT_EQ(info.events.name, "__myWeb");
  EXPECT_TRUE(info.events.members.empty());
  std::vector<qz::Variant> args{qz::Variant(SafeArray<Text>())};
  qz::invoke(*c, "GetAr", qz::kMethod, args);
  const SafeArray<Text>* got = args[0].arrayOf<Text>();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*got, SafeArray<Text>(0, 0));
}

}  // namespace
}  // namespace qzweb
