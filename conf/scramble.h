// The four keyless byte scrambles of stored texts: a text's UTF-16 code units, low byte
// first, each byte changed by a reversible rule that depends on the type and on whether
// its position in the file is even (low byte) or odd (high byte).
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/automation/text.h"

namespace qzconf {

// A text's plain bytes: its code units low byte first, which is how this machine keeps
// them in memory.
inline std::span<const uint8_t> textBytes(qz::TextView text) {
  static_assert(std::endian::native == std::endian::little);
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2};
}

// Types 1 to 4 scramble; every other number means "do nothing" to the callers.
constexpr bool isScrambleType(int32_t type) {
  return type >= 1 && type <= 4;
}

// Scramble or unscramble bytes in place; bytes[0] is at file position 0. A type outside
// 1..4 leaves the bytes as they are.
void scrambleBytes(std::span<uint8_t> bytes, int32_t type);
void unscrambleBytes(std::span<uint8_t> bytes, int32_t type);
// Scrambles plain bytes into out (at least as long); plain[0] is at an even position.
// A type outside 1..4 copies them.
void scrambleBytes(std::span<const uint8_t> plain, uint8_t* out, int32_t type);

// The file content that stores text (2 bytes per code unit, nothing else).
std::string scrambleText(qz::TextView text, int32_t type);
// The text stored in a file's content; an odd final byte forms no code unit and is dropped.
qz::Text unscrambleText(std::string_view bytes, int32_t type);

}  // namespace qzconf
