// The strict decoder: where each encoding's first invalid byte stands, and the text
// decoded before it.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/charset.h"

namespace qz::web {
namespace {

TEST(DecodeStrict, StopsAtTheFirstInvalidByte) {
  struct Case {
    std::string bytes, encoding;
    size_t bad;
    std::string before;
  };
  const size_t all = std::string::npos;
  const Case cases[] = {
      {"a\xE4\xB8\xAD"
       "b",
       "UTF-8", all,
       "a\xE4\xB8\xAD"
       "b"},
      {"ab\xC0\x80", "UTF-8", 2, "ab"},                  // overlong
      {"ab\xED\xA0\x80", "UTF-8", 2, "ab"},              // a surrogate
      {"ab\xE4\xB8", "UTF-8", 2, "ab"},                  // cut off
      {"\xD6\xD0\n", "gb18030", all, "\xE4\xB8\xAD\n"},  // 中
      {"\xD6\xD0\n\x81\n", "gb18030", 3, "\xE4\xB8\xAD\n"},
      {"\xD6\xD0\x81", "gb18030", 2, "\xE4\xB8\xAD"},  // a lead byte at the end
      {std::string("a\0b\0", 4), "UTF-16LE", all, "ab"},
      {std::string("a\0\x00\xD8z", 5), "UTF-16LE", 2, "a"},  // a lone high surrogate
      {"caf\xE9", "windows-1252", all, "caf\xC3\xA9"},
      {"x", "replacement", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding + " " + std::to_string(c.bad));
    std::string out;
    EXPECT_EQ(decodeToUtf8Strict(c.bytes, c.encoding, out), c.bad);
    EXPECT_EQ(out, c.before);
  }
  bool multibyte = true;
  EXPECT_EQ(firstInvalidUtf8("ascii", &multibyte), std::string::npos);
  EXPECT_FALSE(multibyte);
  EXPECT_EQ(firstInvalidUtf8("\xE4\xB8\xAD\xFF", &multibyte), 3u);
  EXPECT_TRUE(multibyte);
  EXPECT_EQ(firstInvalidUtf8("\xF4\x90\x80\x80"), 0u);  // above U+10FFFF
}

}  // namespace
}  // namespace qz::web
