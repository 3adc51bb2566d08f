// Encoding labels, the choice of a page's encoding, and decoding with replacement.
#include "platform/web/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace qz::web {
namespace {

// Labels are matched with surrounding white space trimmed and case ignored, so " GBK\t" and "GBK"
// name the same encoding, and many Chinese labels fold into gb18030. A label the table does not
// know, or one with a space inside it like "gb 2312", gives an empty name.
TEST(Charset, LabelsNameTheirEncodings) {
  const std::pair<const char*, const char*> cases[] = {
      {"gb2312", "gb18030"},
      {" GBK\t", "gb18030"},
      {"x-gbk", "gb18030"},
      {"GB_2312-80", "gb18030"},
      {"gb18030", "gb18030"},
      {"chinese", "gb18030"},
      {"utf8", "UTF-8"},
      {"UTF-8", "UTF-8"},
      {"latin1", "windows-1252"},
      {"us-ascii", "windows-1252"},
      {"iso-8859-9", "windows-1254"},
      {"big5", "Big5"},
      {"unicode", "UTF-16LE"},
      {"utf-16be", "UTF-16BE"},
      {"hz-gb-2312", "replacement"},
      {"sjis", "Shift_JIS"},
      {"utf-7", ""},
      {"", ""},
      {"gb 2312", ""},
  };
  // Each pair is copied out as two pointers; streaming the label makes a failing case name itself.
  for (auto [label, encoding] : cases) EXPECT_EQ(encodingForLabel(label), encoding) << label;
}

// The charset parameter is found among other parameters; its name's case is ignored, quotes are
// stripped and spaces around the value are trimmed. A missing charset and an unknown label both
// give an empty name.
TEST(Charset, ContentTypeCharset) {
  EXPECT_EQ(encodingFromContentType("text/html; charset=gb2312"), "gb18030");
  EXPECT_EQ(encodingFromContentType("text/html;Charset=\"UTF-8\""), "UTF-8");
  EXPECT_EQ(encodingFromContentType("text/html; q=1; charset=GBK ; x=y"), "gb18030");
  EXPECT_EQ(encodingFromContentType("text/html"), "");
  EXPECT_EQ(encodingFromContentType("text/html; charset=nonsense"), "");
  EXPECT_EQ(encodingFromContentType(""), "");
}

// The pre-scan skips comments and attribute values but not script contents, and a bogus label
// moves it on to the next meta. A UTF-16 label found in a meta becomes UTF-8. A meta lying beyond
// the bytes it reads, or one left unterminated, declares nothing.
TEST(Charset, MetaPrescan) {
  const std::pair<std::string, const char*> cases[] = {
      {"<html><head><meta charset=\"gb2312\">", "gb18030"},
      {"<META CHARSET=GBK>", "gb18030"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "gb18030"},
      {"<meta content='text/html;charset=big5' http-equiv=content-type>", "Big5"},
      // content without the http-equiv pragma declares nothing
      {"<meta content=\"text/html; charset=gbk\">", ""},
      {"<meta charset=\"utf-16le\">", "UTF-8"},
      {"<meta charset=x-user-defined>", "windows-1252"},
      {"<!-- <meta charset=gbk> --><meta charset=big5>", "Big5"},
      {"<div title=\"<meta charset=gbk>\"><meta charset=utf-8>", "UTF-8"},
      {"<script>var a = '<meta charset=gbk>';</script>", "gb18030"},  // as browsers pre-scan
      {"<meta charset=bogus><meta charset=gbk>", "gb18030"},
      {std::string(1100, ' ') + "<meta charset=gbk>", ""},
      {"<meta charset=\"gbk", ""},
  };
  for (const auto& [page, encoding] : cases) EXPECT_EQ(prescanMetaEncoding(page), encoding) << page;
}

// A byte order mark comes first: it overrides both the header and the meta, and bomLength tells
// how many bytes to skip. A known header label comes next and is certain. An unknown header label
// falls through to the meta, which is not certain. With nothing found the page is read as UTF-8.
TEST(Charset, SniffOrder) {
  const std::string meta = "<meta charset=gbk>";
  auto s = sniffEncoding("\xEF\xBB\xBF" + meta, "text/html; charset=big5");
  EXPECT_EQ(s.encoding, "UTF-8");
  EXPECT_EQ(s.bomLength, 3u);
  EXPECT_EQ(sniffEncoding("\xFF\xFE<\0", "").encoding, "UTF-16LE");
  EXPECT_EQ(sniffEncoding("\xFE\xFF\0<", "").encoding, "UTF-16BE");
  s = sniffEncoding(meta, "text/html; charset=big5");
  EXPECT_EQ(s.encoding, "Big5");
  EXPECT_TRUE(s.certain);
  s = sniffEncoding(meta, "text/html; charset=unknown-thing");
  EXPECT_EQ(s.encoding, "gb18030");
  EXPECT_FALSE(s.certain);
  EXPECT_EQ(sniffEncoding("<p>hello", "text/html").encoding, "UTF-8");
}

// Bad bytes become U+FFFD, and a character cut off at the end gives a single replacement. An
// overlong or surrogate UTF-8 form gives one replacement per byte. The replacement encoding turns
// any input into exactly one U+FFFD.
TEST(Charset, DecodingReplacesInvalidBytes) {
  struct Case {
    std::string bytes;
    const char* encoding;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xD6\xD0\xCE\xC4", "gb18030", "中文"},
      {"\xB2\xCA\xC6\xB1 \x80", "gb18030", "彩票 €"},
      {"\x81\x30\x81\x30", "gb18030", "\xC2\x80"},  // four-byte form
      {"a\xFF"
       "b",
       "gb18030",
       "a\xEF\xBF\xBD"
       "b"},
      {"a\xD6", "gb18030", "a\xEF\xBF\xBD"},  // ends inside a character
      {"a\xC3(b", "UTF-8", "a\xEF\xBF\xBD(b"},
      {"\xE0\x80\x80", "UTF-8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "UTF-8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x98\x80 ok \xE4\xB8", "UTF-8", "\xF0\x9F\x98\x80 ok \xEF\xBF\xBD"},
      {"\x80\x81\xE9", "windows-1252", "€\xC2\x81\xC3\xA9"},
      {std::string("A\0\x00\xD8"
                   "B\0",
                   6),
       "UTF-16LE",
       "A\xEF\xBF\xBD"
       "B"},
      {std::string("\0A", 2), "UTF-16BE", "A"},
      {"\xA4\xA4\xA4\xE5", "Big5", "中文"},
      {"\x92\x86", "Shift_JIS", "中"},
      {"anything", "replacement", "\xEF\xBF\xBD"},
      {"a\xF7", "x-user-defined", "a\xEF\x9F\xB7"},
  };
  // Streaming the encoding name marks which case failed.
  for (const auto& c : cases) EXPECT_EQ(decodeToUtf8(c.bytes, c.encoding), c.utf8) << c.encoding;
}

}  // namespace
}  // namespace qz::web
