// Display width by the East Asian Width property (Wide and Fullwidth ranges).
#include "tools/text_width.h"

#include <cstdint>

namespace qztools {

namespace {

// Code points in the listed Wide and Fullwidth blocks take two columns; every other code point,
// combining marks and controls included, is counted as one by the caller.
bool wide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
         (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
         (cp >= 0x20000 && cp <= 0x2FFFD) || (cp >= 0x30000 && cp <= 0x3FFFD);
}

}  // namespace

size_t displayWidth(std::string_view s) {
  size_t width = 0;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // Sequence length from the lead byte; a stray continuation byte (0x80 to 0xBF) counts as a
    // one-byte character, and a sequence cut off by the end of the text shrinks to one byte.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len > s.size()) len = 1;
    // Keeps the payload bits of the lead byte: 0xE4 of "中" (E4 B8 AD) gives 4, then the two
    // continuation bytes make (4<<6|0x38)<<6|0x2D = 0x4E2D, a wide code point.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // ANSI colour sequences take no room.
    if (c == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
      // Everything from ESC up to the first 'm' is skipped; without any 'm' the ESC counts as one
      // column.
      size_t end = s.find('m', i);
      if (end != std::string_view::npos) {
        i = end + 1;
        continue;
      }
    }
    width += wide(cp) ? 2 : 1;
    i += len;
  }
  return width;
}

std::string padRight(std::string_view s, size_t width) {
  std::string out(s);
  size_t w = displayWidth(s);
  // Text already as wide or wider is returned whole, never cut.
  if (w < width) out.append(width - w, ' ');
  return out;
}

std::string padLeft(std::string_view s, size_t width) {
  size_t w = displayWidth(s);
  std::string out(w < width ? width - w : 0, ' ');
  out += s;
  return out;
}

}  // namespace qztools
