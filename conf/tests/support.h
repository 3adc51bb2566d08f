// Helpers shared by the configuration library's tests: raw file bytes, and the
// scrambles computed literally, one byte at a time, from their rules.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace qzconf::testing {

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The writing rule of a type for the byte x at file position pos, step by step.
inline uint8_t literalWrite(uint8_t x, size_t pos, int type) {
  if (pos % 2 == 0) {
    uint8_t y = static_cast<uint8_t>(255 - x);
    if (type == 1 || type == 2) y = y == 0 ? 255 : static_cast<uint8_t>(y - 1);
    return y;
  }
  if (type == 1 || type == 3) return x == 255 ? 0 : static_cast<uint8_t>(x + 1);
  return x;
}

inline uint8_t literalRead(uint8_t y, size_t pos, int type) {
  if (pos % 2 == 0) {
    if (type == 1 || type == 2) y = y == 255 ? 0 : static_cast<uint8_t>(y + 1);
    return static_cast<uint8_t>(255 - y);
  }
  if (type == 1 || type == 3) return y == 0 ? 255 : static_cast<uint8_t>(y - 1);
  return y;
}

// A text's file bytes under a type: code units low byte first, each byte by the rule.
inline std::string literalScramble(const std::u16string& text, int type) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(
        static_cast<char>(literalWrite(static_cast<uint8_t>(c & 0xFF), out.size(), type)));
    out.push_back(static_cast<char>(literalWrite(static_cast<uint8_t>(c >> 8), out.size(), type)));
  }
  return out;
}

}  // namespace qzconf::testing
