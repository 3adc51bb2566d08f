// Scrambling at memory speed: eight bytes at a time with one XOR and one lane-wise byte
// addition, no table and no branch per byte.
#include "conf/scramble.h"

#include <bit>
#include <cstring>

#include "platform/platform.h"

namespace qzconf {

namespace {

static_assert(std::endian::native == std::endian::little,
              "a loaded word must hold file position 0 in its lowest byte");

// Every rule of the four types is "complement or not, then add a constant" on writing
// and "add a constant, then complement or not" on reading, chosen separately for even
// (low) and odd (high) positions:
//   even, types 1 and 2: y = 254 - x = (x ^ FF) + FF,   x = (y + 1) ^ FF
//   even, types 3 and 4: y = x ^ FF,                    x = y ^ FF
//   odd,  types 1 and 3: y = x + 1,                     x = y + FF
//   odd,  types 2 and 4: y = x,                         x = y
// A word holds four (even, odd) pairs, so each constant is one 16-bit pattern repeated.
constexpr uint64_t kRepeat16 = 0x0001000100010001ull;
constexpr uint64_t kComplement = 0x00FF * kRepeat16;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

struct Rule {
  uint64_t writeAdd, readAdd;
};
constexpr Rule kRules[5] = {
    {0, 0},
    {0x01FF * kRepeat16, 0xFF01 * kRepeat16},
    {0x00FF * kRepeat16, 0x0001 * kRepeat16},
    {0x0100 * kRepeat16, 0xFF00 * kRepeat16},
    {0, 0},
};

// Adds each byte of b to the byte of a in the same lane, modulo 256, without carries
// between lanes.
inline uint64_t addBytes(uint64_t a, uint64_t b) {
  return ((a & ~kHighBits) + (b & ~kHighBits)) ^ ((a ^ b) & kHighBits);
}

template <bool kWrite>
inline uint64_t transform(uint64_t w, uint64_t add) {
  if constexpr (kWrite)
    return addBytes(w ^ kComplement, add);
  else
    return addBytes(w, add) ^ kComplement;
}

// Transforms n bytes from src to dst (which may be the same buffer). src[0] is at an
// even file position.
template <bool kWrite>
void run(const uint8_t* src, uint8_t* dst, size_t n, int32_t type) {
  const uint64_t add = kWrite ? kRules[type].writeAdd : kRules[type].readAdd;
  size_t i = 0;
  // Two words per step keep both load ports busy; memcpy compiles to plain moves.
  for (; i + 16 <= n; i += 16) {
    uint64_t a, b;
    std::memcpy(&a, src + i, 8);
    std::memcpy(&b, src + i + 8, 8);
    a = transform<kWrite>(a, add);
    b = transform<kWrite>(b, add);
    std::memcpy(dst + i, &a, 8);
    std::memcpy(dst + i + 8, &b, 8);
  }
  if (i < n) {
    // The tail starts at an even position too (i is a multiple of 16).
    uint64_t w[2] = {0, 0};
    std::memcpy(w, src + i, n - i);
    w[0] = transform<kWrite>(w[0], add);
    w[1] = transform<kWrite>(w[1], add);
    std::memcpy(dst + i, w, n - i);
  }
}

}  // namespace

void scrambleBytes(std::span<uint8_t> bytes, int32_t type) {
  if (isScrambleType(type)) run<true>(bytes.data(), bytes.data(), bytes.size(), type);
}

void unscrambleBytes(std::span<uint8_t> bytes, int32_t type) {
  if (isScrambleType(type)) run<false>(bytes.data(), bytes.data(), bytes.size(), type);
}

void scrambleBytes(std::span<const uint8_t> plain, uint8_t* out, int32_t type) {
  if (isScrambleType(type))
    run<true>(plain.data(), out, plain.size(), type);
  else if (!plain.empty())
    std::memcpy(out, plain.data(), plain.size());
}

std::string scrambleText(qz::TextView text, int32_t type) {
  std::string out(text.size() * 2, '\0');
  scrambleBytes(textBytes(text), reinterpret_cast<uint8_t*>(out.data()), type);
  return out;
}

qz::Text unscrambleText(std::string_view bytes, int32_t type) {
  qz::Text out;
  out.reserve(bytes.size() / 2);
  // A large text's fresh pages would cost more to fault in than to fill.
  qz::Platform::adviseLargeBuffer(out.data(), bytes.size());
  out.resize(bytes.size() / 2);
  auto* dst = reinterpret_cast<uint8_t*>(out.data());
  const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = out.size() * 2;
  if (isScrambleType(type))
    run<false>(src, dst, n, type);
  else if (n)
    std::memcpy(dst, src, n);
  return out;
}

}  // namespace qzconf
