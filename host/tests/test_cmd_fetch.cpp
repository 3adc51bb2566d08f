// qz fetch against the loopback server: the page on stdout, absorbed errors on stderr.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/run_qz.h"
#include "platform/testing/http_server.h"

namespace qzhost {
namespace {

using qz::testing::HttpServer;
using qz::testing::Route;

TEST(Fetch, PrintsThePageOrTheAbsorbedError) {
  HttpServer server;
  const std::string page = "福彩3D 第2024001期 开奖号码：3 0 7\n";
  server.route("/page", Route::text(page));
  Route missing = Route::text("no such draw");
  missing.status = 404;
  server.route("/404", missing);
  // A surrogate pair (two 3-byte sequences) across the printer's 64 Ki-unit slices
  // still prints as the one character it encodes.
  const std::string as(65535, 'a');
  server.route("/pair", Route::text(as + "\xED\xA0\x80\xED\xB0\x80"));
  Route held = Route::text("never");
  held.gate = "never";
  server.route("/held", held);

  struct Case {
    std::string args;
    int status;
    std::string out, err;  // err: how stderr begins
  };
  const Case cases[] = {
      {server.url("/page"), 0, page, ""},
      {server.url("/404") + " --timeout 0", 0, "no such draw", ""},
      {server.url("/pair"), 0, as + "\xF0\x90\x80\x80", ""},
      {server.url("/held") + " --timeout 1", 1, "", "error 35761: Request timed out\n"},
      {server.url("/page") + " --timeout -1", 1, "",
       "error 5: Invalid procedure call or argument\n"},
      {"file:///etc/passwd", 1, "", "error 35753: Protocol not supported"},
      {"", 2, "", ""},
      {server.url("/page") + " --timeout soon", 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = testing::runQz("fetch " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
  }
}

}  // namespace
}  // namespace qzhost
