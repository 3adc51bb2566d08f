// qzupdate.conf: its lines, and which update URLs can be downloaded from.
#include "update/settings.h"

#include <gtest/gtest.h>

namespace qzupdate {
namespace {

// One input covers CRLF and LF endings, spaces around keys and values, blank and comment lines,
// unknown keys, lines without "=", and non-ASCII text; the second argument is the base directory
// for a relative trust path.
TEST(Settings, ReadsKeyValueLinesWithCommentsAndRelativeTrust) {
  Settings s = parseSettings(
      "# qzupdate settings\r\n"
      "  update_url =  https://updates.example.com/qzUp.exe  \r\n"
      "\n"
      "publisher=Velmora 软件\n"
      "unknown = ignored\n"
      "no equals sign here\n"
      "trust = keys/ca.pem\n"
      "publisher = Velmora Software = Ltd",  // a later line wins; "=" may be in a value
      "/opt/velmora");
  EXPECT_EQ(s.updateUrl, "https://updates.example.com/qzUp.exe");
  EXPECT_EQ(s.publisher, "Velmora Software = Ltd");
  // The relative "keys/ca.pem" is joined to the base directory "/opt/velmora" with a slash.
  EXPECT_EQ(s.trustFile, "/opt/velmora/keys/ca.pem");

  // An absolute trust path is kept unchanged instead of being joined to the base.
  EXPECT_EQ(parseSettings("trust = /etc/velmora/ca.pem", "/opt").trustFile, "/etc/velmora/ca.pem");
  // An empty value stays empty rather than becoming the base directory.
  EXPECT_EQ(parseSettings("trust =", "/opt").trustFile, "");
  Settings none = parseSettings("", "/opt");
  // Concatenating the three fields checks that all are empty in one assertion.
  EXPECT_EQ(none.updateUrl + none.publisher + none.trustFile, "");
}

TEST(Settings, OnlyHttpUrlsOfTheInstallerPathAreUpdateUrls) {
  // The scheme is matched case-insensitively, but the path is matched exactly: "qzup.exe", a
  // subdirectory or a query string is rejected.
  struct Case {
    const char* url;
    const char* problem;  // part of the problem, "" for none
  } cases[] = {
      {"http://updates.example.com/qzUp.exe", ""},
      {"HTTPS://updates.example.com:8443/qzUp.exe", ""},
      {"http://127.0.0.1:8080/qzUp.exe", ""},
      {"", "no update URL is set"},
      {"ftp://updates.example.com/qzUp.exe", "not an http or https URL"},
      {"file:///tmp/qzUp.exe", "not an http or https URL"},
      {"updates.example.com/qzUp.exe", "not an http or https URL"},
      {"http:///qzUp.exe", "names no server"},
      {"http://updates.example.com", "names no server"},
      {"http://evil?x/qzUp.exe", "names no server"},
      {"http://updates.example.com/other.exe", "does not end in the path /qzUp.exe"},
      {"http://updates.example.com/qzUp.exe?v=2", "does not end in the path /qzUp.exe"},
      {"http://updates.example.com/dl/qzUp.exe", "does not end in the path /qzUp.exe"},
      {"http://updates.example.com/qzup.exe", "does not end in the path /qzUp.exe"},
      {"http://updates example.com/qzUp.exe", "spaces or control characters"},
  };
  for (const Case& c : cases) {
    // All cases share one test, so the trace names the URL that failed.
    SCOPED_TRACE(c.url);
    std::string problem = updateUrlProblem(c.url);
    // An empty fragment means the URL must be accepted. Otherwise only a substring of the message
    // is required, so its wording around that fragment can change.
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

}  // namespace
}  // namespace qzupdate
