// qz scrape: a job table of result pages through the web table scraper control
// (qzweb.myWeb), run until every row is done, nothing moves any more, or a time-out.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "controls/web/my_web.h"
#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "host/output.h"
#include "platform/automation/error.h"
#include "platform/platform.h"
#include "platform/web/browser.h"
#include "platform/web/charset.h"

namespace qzhost {
namespace {

using qz::SafeArray;
using qz::Text;

// One job-table row kept as the text read; status is "1" when the row gives none.
struct Job {
  std::string file, key, url, status;
};

// Lines of "file number<TAB>key<TAB>URL[<TAB>status]"; blank lines are skipped.
std::vector<Job> readJobs(const std::string& path) {
  std::string text = readInput(path);
  // Counts the line feeds before offset; it is used only for the UTF-8 error, so the linear scan
  // runs at most once.
  auto lineOf = [&](size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i) line += text[i] == '\n';
    return line;
  };
  if (size_t bad = qz::web::firstInvalidUtf8(text); bad != std::string::npos)
    throw InputError("error: line " + std::to_string(lineOf(bad)) + ": " + path +
                     ": not valid UTF-8 text");
  std::vector<Job> jobs;
  size_t lineNumber = 0;
  // Setting start to end+1 steps past the text on the last line, so a trailing newline yields no
  // extra empty line.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped but still counted, so the error line numbers match the file.
    if (line.empty()) continue;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      size_t tab = line.find('\t', from);
      // With no further tab the rest of the line is taken; fields may be empty, so
      // "1<TAB><TAB>URL" is accepted with an empty key.
      fields.emplace_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    // Three or four fields only: "1<TAB>k" gives 2 and a line with four tabs gives 5, both
    // rejected with the line number.
    if (fields.size() < 3 || fields.size() > 4)
      throw InputError("error: line " + std::to_string(lineNumber) + ": " + path +
                       ": expected file number, key, URL and an optional status separated by "
                       "tabs, found " +
                       std::to_string(fields.size()) + " fields");
    jobs.push_back({fields[0], fields[1], fields[2], fields.size() == 4 ? fields[3] : "1"});
  }
  return jobs;
}

// Makes <base>/His when it is missing, and says so.
void ensureResultFolder(const std::string& base) {
  const std::filesystem::path his = std::filesystem::path(base) / "His";
  std::error_code ec;
  // With ec passed nothing throws; if the check itself fails it returns false and the code falls
  // through to exists().
  if (std::filesystem::is_directory(his, ec)) return;
  if (std::filesystem::exists(his, ec))
    throw qz::Error(qz::err::kPathFileAccess,
                    qz::fromUtf8("Path/File access error: " + his.string() + " is not a folder"));
  // create_directories returns false both when nothing was created and on failure; only a set ec
  // counts as the error.
  if (!std::filesystem::create_directories(his, ec) && ec)
    throw qz::Error(qz::err::kPathNotFound, qz::fromUtf8("Path not found: cannot create " +
                                                         his.string() + " (" + ec.message() + ")"));
  // The notice goes to stderr so stdout carries only the final status table.
  std::fprintf(stderr, "qz scrape: created %s\n", his.string().c_str());
}

int runScrape(const std::vector<std::string>& argv) {
  ArgParser p("qz scrape JOBS.tsv BASE_DIR [--timeout S] [--page-timeout S]",
              "Loads the pages of a job table in myWeb's ten hidden browsers and writes the\n"
              "table each row's key chooses to BASE_DIR/His/<file number>org.dll, scrambled\n"
              "with type 4 (read one with 'qz scramble decode --type 4'). JOBS.tsv ('-' for\n"
              "stdin) has one job a line: file number, key, URL and optionally a status\n"
              "('1' waiting, the default), separated by tabs. BASE_DIR/His is created when\n"
              "missing. Runs until every row is '3', or no row is waiting or loading any more\n"
              "(a page that failed leaves its row at '2'), or the time-out passes; progress\n"
              "goes to stderr, the final status table to stdout. Exit status 0 when every\n"
              "row is '3', otherwise 1 with the rows left named on stderr.");
  p.option("--timeout", "S", "give up after S seconds (default 300)")
      .option("--page-timeout", "S", "the time-out of one page in seconds (default 60)")
      .epilog(
          "example:\n"
          "  printf '1\\tWeb-1-0001\\thttp://127.0.0.1:8080/ssq.html\\n' > jobs.tsv\n"
          "  qz scrape jobs.tsv results && qz scramble decode --type 4 results/His/1org.dll -");
  p.parse(argv);
  p.expectPositional(2, 2);
  // The cap keeps timeout * 1000 milliseconds within int32: at most INT32_MAX / 1000 seconds.
  const long long timeout = p.intValue("--timeout", 1, INT32_MAX / 1000).value_or(300);
  const auto pageTimeout =
      static_cast<int32_t>(p.intValue("--page-timeout", 1, INT32_MAX)
                               .value_or(qz::web::BrowserSettings::kDefaultNavigationTimeout));
  const std::string& jobsPath = p.positional()[0];
  const std::string& base = p.positional()[1];
  if (base.empty()) throw UsageError("BASE_DIR must be a path");

  std::vector<Job> jobs = readJobs(jobsPath);
  // The result folder is made even when the table holds no jobs.
  ensureResultFolder(base);
  if (jobs.empty()) {
    std::fprintf(stderr, "qz scrape: %s holds no jobs\n", jobsPath.c_str());
    return 0;
  }

  const auto rows = static_cast<int32_t>(jobs.size());
  SafeArray<Text> table;
  // Both dimensions start at 0 but rows 1 to rows and columns 1 to 4 are used: file number, key,
  // URL, status.
  table.redim(0, rows, 0, 4);
  for (int32_t r = 1; r <= rows; ++r) {
    const Job& j = jobs[static_cast<size_t>(r - 1)];
    table(r, 1) = qz::fromUtf8(j.file);
    table(r, 2) = qz::fromUtf8(j.key);
    table(r, 3) = qz::fromUtf8(j.url);
    table(r, 4) = qz::fromUtf8(j.status);
  }

  qzweb::myWeb control;
  // Set before GetOrgString so the page loads it starts use this time-out.
  control.browsers().settings().navigationTimeout = pageTimeout;
  Text path = qz::fromUtf8(base);
  control.GetOrgString(table, path);

  // Counts of the statuses, printed whenever they change.
  int done = 0, loading = 0, waiting = 0;
  std::string last;
  // Polled by waitUntil; each call refreshes the table through GetAr and recounts the statuses,
  // and returns true to stop waiting.
  auto finished = [&] {
    control.GetAr(table);
    done = loading = waiting = 0;
    for (int32_t r = 1; r <= rows; ++r) {
      const Text& s = table(r, 4);
      done += s == u"3";
      loading += s == u"2";
      waiting += s == u"1";
    }
    std::string now = "qz scrape: " + std::to_string(done) + " of " + std::to_string(rows) +
                      " done, " + std::to_string(loading) + " loading, " + std::to_string(waiting) +
                      " waiting\n";
    // Only a change of counts prints, so a long wait prints one line, not one per poll.
    if (now != last) std::fputs((last = now).c_str(), stderr);
    if (done == rows) return true;
    if (waiting > 0) return false;
    // Nothing waits: rows at "2" still move only while a browser loads their page.
    for (int32_t b = 1; b <= qzweb::myWeb::kBrowsers; ++b)
      if (control.browsers()[b].Busy()) return false;
    return true;
  };
  // False when the time-out passed before finished() returned true.
  const bool ended = qz::Platform::current().waitUntil(finished, timeout * 1000);

  // Each row is written with its original file number, key and URL and the status from the last
  // poll.
  for (int32_t r = 1; r <= rows; ++r) {
    const Job& j = jobs[static_cast<size_t>(r - 1)];
    out().write(j.file + "\t" + j.key + "\t" + j.url + "\t" + qz::toUtf8(table(r, 4)) + "\n");
  }
  out().flush();
  // done comes from the last call of finished().
  if (done == rows) return 0;

  std::string left;
  for (int32_t r = 1; r <= rows; ++r) {
    const Text& s = table(r, 4);
    if (s == u"3") continue;
    // Rows not at "3" are joined with ", ", e.g. "row 2 (status 2: the page failed or never
    // finished)".
    left += left.empty() ? "" : ", ";
    left += "row " + std::to_string(r) + " (status " + qz::toUtf8(s) +
            (s == u"2"   ? ": the page failed or never finished"
             : s == u"1" ? ": never loaded"
                         : "") +
            ")";
  }
  std::fprintf(stderr, "error: %d of %d rows not finished%s: %s\n", rows - done, rows,
               ended ? "" : (" after " + std::to_string(timeout) + " s").c_str(), left.c_str());
  return 1;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(scrape, "scrape",
           "the tables of a job table's pages to result files (myWeb): qz scrape JOBS BASE", 72,
           qzhost::runScrape)
