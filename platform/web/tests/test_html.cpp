// Parsed pages: tables in document order, their innerText as a browser renders a table,
// pages in other encodings, and the limits that keep a hostile page from taking the
// host down.
#include "platform/web/html.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/expect_error.h"

namespace qz::web {
namespace {

// The texts are collected in the order getElementsByTagName returns tables, which is document
// order.
std::vector<std::string> tableTexts(const HtmlDocument& doc) {
  std::vector<std::string> out;
  for (const auto& t : doc.getElementsByTagName("TABLE")) out.push_back(t.innerTextUtf8());
  return out;
}

// Passing {} parses with the default ParseLimits.
std::vector<std::string> tableTexts(const std::string& html) {
  return tableTexts(HtmlDocument::parse(html, {}));
}

// Each case is one table whose innerText follows browser rules. Cells are separated by tabs and
// rows by line breaks. White space is collapsed and trimmed, except inside pre. Hidden content and
// display:none, where the last declaration wins, are left out, and they take no separator of their
// own.
TEST(InnerText, RendersTablesAsBrowsersDo) {
  struct Case {
    const char* what;
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"cells by tabs, rows by line breaks",
       "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", "a\tb\nc\td"},
      {"empty cells keep their tabs", "<table><tr><td></td><td>x</td><td></td></tr></table>",
       "\tx\t"},
      {"an empty row is an empty line",
       "<table><tr><td>a</td></tr><tr></tr><tr><td>b</td></tr></table>", "a\n\nb"},
      {"white space collapsed and trimmed per line",
       "<table>\n <tr>\n  <td>  a \n\t b  </td>\n  <td>\n c </td>\n </tr>\n</table>", "a b\tc"},
      {"spaces across inline elements", "<table><tr><td><b>a </b> <i> b</i>c</td></tr></table>",
       "a bc"},
      {"&nbsp; stays U+00A0", "<table><tr><td>&nbsp;1&nbsp;</td></tr></table>",
       "\xC2\xA0"
       "1\xC2\xA0"},
      {"<br> breaks the line in its cell",
       "<table><tr><td>a <br> b<br>c</td><td>d</td></tr></table>", "a\nb\nc\td"},
      {"<p> in a cell", "<table><tr><td>x<p>y</p>z</td></tr></table>", "x\n\ny\n\nz"},
      {"<div> in a cell", "<table><tr><td><div>a</div><div>b</div></td><td>c</td></tr></table>",
       "a\nb\n\tc"},
      {"script, style, hidden and display:none left out",
       "<table><tr><td>a<script>x()</script><style>p{}</style><span hidden>h</span>"
       "<span style=\"color:red; DISPLAY : none !important\">n</span>b</td></tr></table>",
       "ab"},
      {"a later display wins",
       "<table><tr><td><span style=\"display:none;display:inline\">v</span></td></tr></table>",
       "v"},
      {"a hidden last cell takes no tab",
       "<table><tr><td>a</td><td style=\"display:none\">b</td></tr></table>", "a"},
      {"a hidden last row takes no line break",
       "<table><tr><td>a</td></tr><tr hidden><td>b</td></tr></table>", "a"},
      {"rows of all row groups in document order",
       "<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>1</td></tr></tbody>"
       "<tfoot><tr><td>f</td></tr></tfoot></table>",
       "h\n1\nf"},
      {"caption on its own line", "<table><caption>T</caption><tr><td>a</td></tr></table>", "T\na"},
      {"a form the parser leaves between rows",
       "<table><form><tr><td>a</td></tr><tr><td>b</td></tr></form></table>", "a\nb"},
      {"pre keeps its white space", "<table><tr><td><pre>a  b\n c</pre></td></tr></table>",
       "a  b\n c"},
      {"an image is content before a space", "<table><tr><td><img src=x> 01</td></tr></table>",
       " 01"},
      {"options on their own lines",
       "<table><tr><td><select><option>1<option>2</select></td></tr></table>", "1\n2"},
      {"Chinese text", "<table><tr><td>第2019001期</td><td>开奖号码</td></tr></table>",
       "第2019001期\t开奖号码"},
  };
  // The ASSERT ends the loop at the first case that does not yield exactly one table.
  for (const auto& c : cases) {
    auto texts = tableTexts(c.html);
    ASSERT_EQ(texts.size(), 1u) << c.what;
    EXPECT_EQ(texts[0], c.text) << c.what;
  }
}

// The outer table comes before the one nested in it. Its text holds the inner table on a line of
// its own, then a line break and a tab before the cell y: "x\ni1\ti2\n\ty".
TEST(InnerText, NestedTablesInPreOrder) {
  auto texts = tableTexts(
      "<table><tr><td>x<table><tr><td>i1</td><td>i2</td></tr></table></td><td>y</td></tr>"
      "</table><table><tr><td>last</td></tr></table>");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "x\ni1\ti2\n\ty");
  EXPECT_EQ(texts[1], "i1\ti2");
  EXPECT_EQ(texts[2], "last");
}

// A table inside a hidden div is not rendered, so its innerText is the raw text of its nodes
// joined with their spaces kept. Here " a " and "b" give " a b".
TEST(InnerText, TableThatIsNotRenderedGivesItsRawText) {
  auto texts = tableTexts("<div hidden><table><tr><td> a </td><td>b</td></tr></table></div>");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], " a b");
}

// Template contents live outside the document tree, so no table is found in them.
TEST(InnerText, TemplateContentsAreNotInTheDocument) {
  EXPECT_EQ(tableTexts("<template><table><tr><td>t</td></tr></table></template>").size(), 0u);
}

// A hundred thousand unclosed tables nest as deep as the parse goes. Parsing, searching and
// releasing the tree must not recurse per level, or the stack would overflow. The lowercase tag
// name finds the same tables, and the innermost cell's "x" is the whole text of both the outermost
// and the innermost table.
TEST(InnerText, PageNestedDeepWithoutRecursion) {
  const int depth = 100000;
  std::string html;
  for (int i = 0; i < depth; ++i) html += "<table><tr><td>";
  html += "x";
  HtmlDocument doc = HtmlDocument::parse(html, {});
  auto tables = doc.getElementsByTagName("table");
  ASSERT_EQ(tables.size(), static_cast<size_t>(depth));
  EXPECT_EQ(tables.front().innerTextUtf8(), "x");
  EXPECT_EQ(tables.back().innerTextUtf8(), "x");
}

// The encoding is chosen with the byte order mark first, then the header, then the meta. The
// "http-equiv form" case has an empty Content-Type, so only the meta names the encoding. In the
// last case the meta lies past the pre-scan's reach, yet the document still reports gb18030.
TEST(HtmlDocument, PagesInOtherEncodings) {
  const std::string gbk = "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";  // 开奖号码 in GBK
  struct Case {
    const char* what;
    std::string bytes;
    const char* contentType;
    const char* encoding;
  };
  const Case cases[] = {
      {"GBK labelled gb2312", "<meta charset=gb2312><table><tr><td>" + gbk, "text/html", "gb18030"},
      {"http-equiv form",
       "<meta http-equiv=Content-Type content=\"text/html; charset=gbk\"><table><tr><td>" + gbk, "",
       "gb18030"},
      {"header charset", "<table><tr><td>" + gbk, "text/html; charset=GB2312", "gb18030"},
      {"header wins over meta", "<meta charset=big5><table><tr><td>" + gbk,
       "text/html; charset=gbk", "gb18030"},
      {"BOM wins over header and meta", "\xEF\xBB\xBF<meta charset=gbk><table><tr><td>开奖号码",
       "text/html; charset=gbk", "UTF-8"},
      {"meta further down than the pre-scan looks",
       "<head><title>" + std::string(2000, 'x') +
           "</title><meta charset=gbk></head><table><tr><td>" + gbk,
       "text/html", "gb18030"},
  };
  for (const auto& c : cases) {
    HtmlDocument doc = HtmlDocument::parsePage(c.bytes, c.contentType, {});
    EXPECT_EQ(doc.encoding(), c.encoding) << c.what;
    auto texts = tableTexts(doc);
    ASSERT_EQ(texts.size(), 1u) << c.what;
    EXPECT_EQ(texts[0], "开奖号码") << c.what;
  }
  // The UTF-16LE page is made from the BOM followed by each ASCII byte and a zero byte. With an
  // empty Content-Type, the BOM alone decides the encoding.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("<table><tr><td>ab")) utf16 += std::string{c, '\0'};
  HtmlDocument doc = HtmlDocument::parsePage(utf16, "", {});
  EXPECT_EQ(doc.encoding(), "UTF-16LE");
  EXPECT_EQ(tableTexts(doc), std::vector<std::string>{"ab"});
}

// The arena checks the clock and the byte count while the parser allocates. Passing either limit
// abandons the parse with error 35761 for time or 7 for memory.
TEST(HtmlDocument, LimitsStopAHostileParse) {
  // Thousands of nested <div>s make the tree builder quadratic: the time limit ends it.
  std::string divs;
  for (int i = 0; i < 200000; ++i) divs += "<div>";
  ParseLimits quick;
  quick.maxTime = std::chrono::milliseconds(200);
  expectError(35761, [&] { return HtmlDocument::parse(divs, quick); });
  ParseLimits small;
  small.maxTreeBytes = 4096;
  // A text of 10000 bytes cannot fit in a tree limited to 4096 bytes, so an allocation fails the
  // byte check.
  expectError(
      7, [&] { return HtmlDocument::parse("<table><tr><td>" + std::string(10000, 'x'), small); });
}

}  // namespace
}  // namespace qz::web
