// The browser control array against the loopback server: elements made from the
// template, navigation reported from the loop, LocationURL, documents of good and failed
// loads, and loads cancelled by destroying their browser.
#include "platform/web/browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/http_server.h"

namespace qz::web {
namespace {

using testing::HttpServer;
using testing::Route;

Route html(std::string body, std::string contentType = "text/html; charset=utf-8") {
  return Route::text(std::move(body), std::move(contentType));
}

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() : browsers_(Rect{120, 240, 30, 30}, false) {
    browsers_.DocumentComplete = [this](int32_t index) { reports_.push_back(index); };
  }

  // Runs the loop until n reports have arrived (10 s at most).
  bool waitForReports(size_t n) {
    return Platform::current().waitUntil([&] { return reports_.size() >= n; }, 10000);
  }

  // The texts of the document's tables; {"<none>"} when it yields no collection.
  static std::vector<std::string> tables(const Browser& b) {
    auto doc = b.getDocument();
    if (!doc) return {"<no document>"};
    auto found = doc->getElementsByTagName("TABLE");
    if (!found) return {"<none>"};
    std::vector<std::string> out;
    for (const auto& t : *found) out.push_back(t.innerTextUtf8());
    return out;
  }

  HttpServer server_;
  BrowserArray browsers_;
  std::vector<int32_t> reports_;
};

TEST_F(BrowserTest, ElementsAreMadeFromTheTemplate) {
  browsers_[0].setVisible(true);
  Browser& b = browsers_.load(3);
  EXPECT_EQ(b.Index(), 3);
  EXPECT_EQ(b.Place().left, 120);
  EXPECT_EQ(b.Place().top, 240);
  EXPECT_EQ(b.Place().width, 30);
  EXPECT_EQ(b.Place().height, 30);
  EXPECT_TRUE(b.Visible());
  EXPECT_EQ(b.Tag(), u"");
  EXPECT_EQ(b.LocationURL(), u"");
  EXPECT_EQ(b.getDocument(), nullptr);
  EXPECT_EQ(browsers_.indexes(), (std::vector<int32_t>{0, 3}));
  expectError(360, [&] { browsers_.load(3); });
  expectError(340, [&] { browsers_.load(0); });
  expectError(340, [&] { browsers_[4]; });
  expectError(340, [&] { browsers_.unload(4); });
  expectError(362, [&] { browsers_.unload(0); });
  browsers_.unload(3);
  EXPECT_FALSE(browsers_.exists(3));
}

// Navigate returns at once; the report comes from the loop once the page is complete.
TEST_F(BrowserTest, NavigateReportsFromTheLoop) {
  Route page = html(
      "<table><tr><td>期号</td><td>号码</td></tr><tr><td>2024001</td><td>03 07</td></tr>"
      "</table><table><tr><td>second</td></tr></table>");
  page.gate = "page";
  server_.route("/draws?id=1", page);
  Browser& b = browsers_.load(2);
  // Exactly as given: no trailing slash added, the host's case kept.
  const std::string url = "http://LOCALHOST:" + std::to_string(server_.port()) + "/draws?id=1";
  b.Navigate(fromUtf8(url));
  EXPECT_TRUE(b.Busy());
  Platform::current().waitUntil([] { return false; }, 200);
  EXPECT_TRUE(reports_.empty());  // nothing before the gate opens
  server_.openGate("page");
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(reports_, std::vector<int32_t>{2});
  EXPECT_FALSE(b.Busy());
  EXPECT_EQ(b.LocationURL(), fromUtf8(url));
  EXPECT_EQ(tables(b), (std::vector<std::string>{"期号\t号码\n2024001\t03 07", "second"}));
}

TEST_F(BrowserTest, LocationAfterARedirectIsTheFinalUrl) {
  server_.route("/old", Route::redirect(server_.url("/new")));
  server_.route("/new", html("<table><tr><td>moved</td></tr></table>"));
  Browser& b = browsers_.load(1);
  b.Navigate(fromUtf8(server_.url("/old")));
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(b.LocationURL(), fromUtf8(server_.url("/new")));
  EXPECT_EQ(tables(b), std::vector<std::string>{"moved"});
}

TEST_F(BrowserTest, PagesInOtherCharacterSets) {
  const std::string gbk = "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";  // 开奖号码 in GBK
  server_.route("/header", html("<table><tr><td>" + gbk, "text/html; charset=gb2312"));
  server_.route("/meta", html("<meta charset=\"gb2312\"><table><tr><td>" + gbk, "text/html"));
  server_.route("/bom", html("\xEF\xBB\xBF<table><tr><td>开奖号码", "text/html; charset=gbk"));
  server_.route("/invalid", html("<table><tr><td>a\xFF"
                                 "b",
                                 "text/html"));
  const std::pair<const char*, const char*> cases[] = {{"/header", "开奖号码"},
                                                       {"/meta", "开奖号码"},
                                                       {"/bom", "开奖号码"},
                                                       {"/invalid",
                                                        "a\xEF\xBF\xBD"
                                                        "b"}};
  int32_t index = 1;
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    browsers_.load(index).Navigate(fromUtf8(server_.url(path)));
    ASSERT_TRUE(waitForReports(static_cast<size_t>(index)));
    EXPECT_EQ(tables(browsers_[index]), std::vector<std::string>{text});
    ++index;
  }
}

// Every failure is reported like a finished page, with a document that yields no
// element collection and the URL as given.
TEST_F(BrowserTest, FailedNavigations) {
  testing::RefusingPort refusing;
  Route missing = html("<table><tr><td>not found</td></tr></table>");
  missing.status = 404;
  missing.reason = "Not Found";
  server_.route("/404", missing);
  Route held = html("<table></table>");
  held.gate = "never";
  server_.route("/held", held);
  server_.route("/to-file", Route::redirect("file:///etc/passwd"));
  server_.route("/big", html("<table><tr><td>" + std::string(5000, 'x')));
  browsers_.settings().navigationTimeout = 1;
  browsers_.settings().bodyCap = 4096;
  const std::string cases[] = {refusing.url("/"),       server_.url("/404"),  server_.url("/held"),
                               server_.url("/to-file"), "file:///etc/passwd", "ftp://127.0.0.1/x",
                               server_.url("/big")};
  int32_t index = 1;
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    Browser& b = browsers_.load(index);
    b.Navigate(fromUtf8(url));
    ASSERT_TRUE(waitForReports(static_cast<size_t>(index)));
    EXPECT_EQ(reports_.back(), index);
    EXPECT_EQ(b.LocationURL(), fromUtf8(url));
    ASSERT_NE(b.getDocument(), nullptr);
    EXPECT_TRUE(b.getDocument()->failed());
    EXPECT_EQ(tables(b), std::vector<std::string>{"<none>"});
    ++index;
  }
}

TEST_F(BrowserTest, PageThatIsNotHtmlHasNoElementsByTagName) {
  server_.route("/plain", Route::text("<table><tr><td>x</td></tr></table>"));
  server_.route("/untyped", Route::text("<table><tr><td>x</td></tr></table>", ""));
  Browser& plain = browsers_.load(1);
  plain.Navigate(fromUtf8(server_.url("/plain")));
  ASSERT_TRUE(waitForReports(1));
  expectError(438, [&] { plain.getDocument()->getElementsByTagName("TABLE"); });
  // Without a Content-Type a page is read as HTML, as browsers sniff it.
  Browser& untyped = browsers_.load(2);
  untyped.Navigate(fromUtf8(server_.url("/untyped")));
  ASSERT_TRUE(waitForReports(2));
  EXPECT_EQ(tables(untyped), std::vector<std::string>{"x"});
}

// Destroying a browser, or navigating it again, cancels its load: no report of that
// load ever arrives.
TEST_F(BrowserTest, CancelledLoadsAreNeverReported) {
  Route slow = html("<table><tr><td>slow</td></tr></table>");
  slow.gate = "slow";
  server_.route("/slow", slow);
  server_.route("/fast", html("<table><tr><td>fast</td></tr></table>"));
  browsers_.load(1).Navigate(fromUtf8(server_.url("/slow")));
  browsers_.load(2).Navigate(fromUtf8(server_.url("/slow")));
  browsers_.unload(1);
  browsers_[2].Navigate(fromUtf8(server_.url("/fast")));
  ASSERT_TRUE(waitForReports(1));
  server_.openGate("slow");
  Platform::current().waitUntil([] { return false; }, 500);
  EXPECT_EQ(reports_, std::vector<int32_t>{2});
  EXPECT_EQ(tables(browsers_[2]), std::vector<std::string>{"fast"});
}

// A report handler may destroy the browser that reports, and the whole array.
TEST_F(BrowserTest, HandlerMayDestroyTheArray) {
  server_.route("/page", html("<table><tr><td>x</td></tr></table>"));
  auto array = std::make_unique<BrowserArray>(Rect{}, false);
  int calls = 0;
  array->DocumentComplete = [&](int32_t index) {
    ++calls;
    array->unload(index);
    array.reset();
  };
  array->load(1).Navigate(fromUtf8(server_.url("/page")));
  array->load(2).Navigate(fromUtf8(server_.url("/page")));
  ASSERT_TRUE(Platform::current().waitUntil([&] { return calls > 0; }, 10000));
  Platform::current().waitUntil([] { return false; }, 300);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(array, nullptr);
}

}  // namespace
}  // namespace qz::web
