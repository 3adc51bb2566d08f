// qz scrape against the loopback server: twenty pages through the scraper, each result
// file read back with qz scramble decode; rows left unfinished and bad job tables.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/run_qz.h"
#include "platform/testing/http_server.h"

namespace qzhost {
namespace {

using qz::testing::HttpServer;
using qz::testing::Route;
using testing::readBytes;
using testing::runQz;
using testing::TempDir;

// Each page the tests serve is labelled as HTML in UTF-8, the encoding of the Chinese cell text
// written in these source literals.
Route html(const std::string& body) {
  return Route::text(body, "text/html; charset=utf-8");
}

// Twenty rows, half served as a first table and half as a second, run through one scrape; stdout
// must give back the job table with a status on each row, and each result file must decode to the
// key and the cells it picked.
TEST(Scrape, TwentyPagesEndWithTwentyFiles) {
  HttpServer server;
  TempDir dir;
  std::string jobs;
  // The id goes unpadded into the URL and page text, and padded to two digits only in the
  // file-number column of the job table.
  for (int n = 1; n <= 20; ++n) {
    std::string id = std::to_string(n);
    server.route("/draw/" + id, html("<table><tr><td>第" + id +
                                     "期</td></tr></table>"
                                     "<table><tr><td>红球</td><td>0" +
                                     id + " 12</td></tr></table>"));
    // Odd rows take the first table, even rows the second; file numbers "01".."20".
    jobs += (n < 10 ? "0" : "") + id + "\t" + (n % 2 ? "Web-1-0001" : "Web-1-0021") + "\t" +
            server.url("/draw/" + id) + (n == 20 ? "\t1" : "") + "\r\n";
    // The table also uses CRLF line ends and a preset fourth column on row 20; the expected stdout
    // below has exactly twenty LF-ended rows, all with status 3, so the blank line is dropped and
    // row 20's "1" is replaced.
    if (n == 10) jobs += "\n";  // blank lines are skipped
  }
  const std::string jobsFile = dir.write("jobs.tsv", jobs);
  const std::string base = dir.file("base");

  auto r = runQz("scrape " + jobsFile + " " + base + " --timeout 120");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("created " + base + "/His"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("20 of 20 done, 0 loading, 0 waiting"), std::string::npos) << r.err;
  std::string table;
  // The expected table is the job table rebuilt with status 3 on every row; for example, row 20
  // becomes "20", Web-1-0021, its URL and 3.
  for (int n = 1; n <= 20; ++n) {
    std::string id = std::to_string(n);
    table += (n < 10 ? "0" : "") + id + "\t" + (n % 2 ? "Web-1-0001" : "Web-1-0021") + "\t" +
             server.url("/draw/" + id) + "\t3\n";
  }
  EXPECT_EQ(r.out, table);

  for (int n = 1; n <= 20; ++n) {
    std::string id = std::to_string(n);
    SCOPED_TRACE(id);
    std::string decoded = dir.file("decoded" + id);
    // The file number "01" is written as His/1org.dll, so the padding does not reach the file
    // name. The decoded text is the key, "(=)" and the cells: for n = 3 that is
    // "Web-1-0001(=)第3期", and for n = 4 the two cells of the second table joined by a tab.
    auto d = runQz("scramble decode --type 4 " + base + "/His/" + id + "org.dll " + decoded);
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(readBytes(decoded),
              n % 2 ? "Web-1-0001(=)第" + id + "期" : "Web-1-0021(=)红球\t0" + id + " 12");
  }
}

// A failing page and a row preset to "done" both count as unfinished; the exit status is 1 and
// stdout still gives the whole table back.
TEST(Scrape, RowsLeftAreNamed) {
  HttpServer server;
  // Only /good has a route, so row 2's page at /404 fails and its status becomes 2.
  server.route("/good", html("<table><tr><td>ok</td></tr></table>"));
  TempDir dir;
  const std::string base = dir.file("base");
  const std::string jobs = dir.write(
      "jobs.tsv", "1\tWeb-1-0001\t" + server.url("/good") + "\n2\tWeb-1-0001\t" +
                      server.url("/404") + "\n3\tWeb-1-0001\t" + server.url("/good") + "\tdone\n");
  auto r = runQz("scrape " + jobs + " " + base);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "1\tWeb-1-0001\t" + server.url("/good") + "\t3\n2\tWeb-1-0001\t" +
                       server.url("/404") + "\t2\n3\tWeb-1-0001\t" + server.url("/good") +
                       "\tdone\n");
  EXPECT_NE(r.err.find("error: 2 of 3 rows not finished: row 2 (status 2: the page failed or "
                       "never finished), row 3 (status done)"),
            std::string::npos)
      << r.err;
  // Row 1 left a non-empty result file, while row 2's result reads back as empty.
  EXPECT_NE(readBytes(base + "/His/1org.dll"), "");
  EXPECT_EQ(readBytes(base + "/His/2org.dll"), "");
}

TEST(Scrape, BadUsageAndBadJobTables) {
  TempDir dir;
  const std::string base = dir.file("base");
  struct Case {
    std::string args;
    int status;
    std::string err;  // how stderr begins
  };
  // Only the start of stderr is compared, so an empty err checks just the status: 1 for a bad
  // table or path, 2 for a missing argument or a zero timeout.
  const Case cases[] = {
      {dir.write("short.tsv", "1\tWeb-1-0001\thttp://127.0.0.1:9/\n2\tWeb-1-0001\n") + " " + base,
       1, "error: line 2: " + dir.file("short.tsv") + ": expected file number, key, URL"},
      {dir.write("bytes.tsv", "1\tWeb-1-0001\thttp://x/\xFF\n") + " " + base, 1,
       "error: line 1: " + dir.file("bytes.tsv") + ": not valid UTF-8 text"},
      {dir.file("missing.tsv") + " " + base, 1, "error 53"},
      {dir.write("notdir.tsv", "") + " " + dir.write("file", "x"), 1, "error 76"},
      {dir.file("jobs.tsv"), 2, ""},
      {dir.write("ok.tsv", "") + " " + base + " --timeout 0", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = runQz("scrape " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
  }
}

}  // namespace
}  // namespace qzhost
