// UTF-8 <-> UTF-16 conversion at the edges of the system. Both directions size their
// result exactly in a first pass and fill it in a second, with ASCII taken sixteen
// units at a time: a large text then costs one buffer written once, and plain ASCII runs
// at memory speed. The piecewise converters are the second passes on their own, for
// streams converted a buffer at a time.
#include "platform/automation/text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"

namespace qz {

namespace {

constexpr uint64_t kHigh8 = 0x8080808080808080ull;
constexpr uint64_t kAsciiUnits = 0xFF80FF80FF80FF80ull;  // four UTF-16 units, any not ASCII

// How many bytes of x have their high bit set (and only that bit may be set in each):
// the lanes summed by one multiplication, as the baseline instruction set has no popcnt.
inline size_t highBits(uint64_t x) {
  return static_cast<size_t>(((x >> 7) * 0x0101010101010101ull) >> 56);
}

uint64_t load64(const void* p) {
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

bool isHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether the sixteen units at p are all ASCII.
inline bool asciiUnits16(const char16_t* p) {
  return ((load64(p) | load64(p + 4) | load64(p + 8) | load64(p + 12)) & kAsciiUnits) == 0;
}

// Sixteen bytes of ASCII at p widened to sixteen units at out; false (nothing written)
// when any byte is not ASCII.
inline bool widenAscii16(const unsigned char* p, char16_t* out) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if (_mm_movemask_epi8(v) != 0) return false;
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
  return true;
#else
  if (((load64(p) | load64(p + 8)) & kHigh8) != 0) return false;
  for (int k = 0; k < 16; ++k) out[k] = p[k];
  return true;
#endif
}

// Sixteen units at p narrowed to sixteen bytes at out; false (nothing written) when any
// unit is not ASCII.
inline bool narrowAscii16(const char16_t* p, char* out) {
#if defined(__SSE2__)
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
  return true;
#else
  if (!asciiUnits16(p)) return false;
  for (int k = 0; k < 16; ++k) out[k] = static_cast<char>(p[k]);
  return true;
#endif
}

// A string of n bytes or units about to be overwritten whole.
template <class S>
void sizeFor(S& s, size_t n) {
  s.reserve(n);
  Platform::adviseLargeBuffer(s.data(), n * sizeof(typename S::value_type));
  s.resize(n);
}

// ---- UTF-16 -> UTF-8 ----

size_t utf8Size(TextView t) {
  const char16_t* p = t.data();
  const size_t n = t.size();
  size_t i = 0, bytes = 0;
  while (i < n) {
    if (i + 16 <= n && asciiUnits16(p + i)) {
      bytes += 16;
      i += 16;
      continue;
    }
    char16_t c = p[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (isHigh(c) && i + 1 < n && isLow(p[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;  // U+FFFD for a lone surrogate takes three bytes too
    }
    ++i;
  }
  return bytes;
}

// Writes the UTF-8 of t at out; returns the end of what it wrote.
char* writeUtf8(TextView t, char* out) {
  const char16_t* p = t.data();
  const size_t n = t.size();
  size_t i = 0;
  while (i < n) {
    if (i + 16 <= n && narrowAscii16(p + i, out)) {
      out += 16;
      i += 16;
      continue;
    }
    // Sixteen units one by one before the next try: text that is not all ASCII tends to
    // go on that way.
    for (const size_t stop = i + 16 < n ? i + 16 : n; i < stop;) {
      char32_t c = p[i++];
      if (c < 0x80) {
        *out++ = static_cast<char>(c);
        continue;
      }
      if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        continue;
      }
      if (isHigh(static_cast<char16_t>(c)) && i < n && isLow(p[i])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (p[i++] - 0xDC00);
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        continue;
      }
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- UTF-8 -> UTF-16 ----

// The length of the well-formed sequence at s[i] and its code point, or 0 when the
// bytes there are not one (then that one byte stands for U+FFFD).
size_t decodeOne(const unsigned char* s, size_t i, size_t n, char32_t& cp) {
  unsigned char b = s[i];
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b < 0xC2) return 0;  // a continuation byte, or an overlong lead
  if (b < 0xE0) {
    if (i + 1 >= n || (s[i + 1] & 0xC0) != 0x80) return 0;
    cp = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
    return 2;
  }
  if (b < 0xF0) {
    if (i + 2 >= n) return 0;
    unsigned char c1 = s[i + 1], c2 = s[i + 2];
    if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) return 0;
    cp = (char32_t(b & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | (c2 & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return 3;
  }
  if (b < 0xF5) {
    if (i + 3 >= n) return 0;
    unsigned char c1 = s[i + 1], c2 = s[i + 2], c3 = s[i + 3];
    if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80 || (c3 & 0xC0) != 0x80) return 0;
    cp = (char32_t(b & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12) | (char32_t(c2 & 0x3F) << 6) |
         (c3 & 0x3F);
    if (cp < 0x10000 || cp > 0x10FFFF) return 0;
    return 4;
  }
  return 0;
}

// Units of UTF-16 that s gives, counting as if it were well formed (a lead byte gives
// one unit, a four-byte lead two). Exact for well-formed text; the writer checks.
size_t utf16SizeIfValid(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0, units = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = load64(p + i);
    if ((x & kHigh8) == 0) {
      units += 8;
      continue;
    }
    uint64_t continuation = x & ~(x << 1) & kHigh8;
    uint64_t fourByteLead = x & (x << 1) & (x << 2) & (x << 3) & kHigh8;
    units += 8 - highBits(continuation) + highBits(fourByteLead);
  }
  for (; i < n; ++i) {
    unsigned char b = p[i];
    units += (b & 0xC0) != 0x80;
    units += b >= 0xF0;
  }
  return units;
}

// Converts s to UTF-16 at out, writing no further than end; stops at the end of s, at
// the first ill-formed sequence or where the next character would pass end.
Utf8Converted convertUtf8(std::string_view s, char16_t* out, char16_t* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  char16_t* const start = out;
  size_t i = 0;
  while (i < n) {
    if (i + 16 <= n && end - out >= 16 && widenAscii16(p + i, out)) {
      out += 16;
      i += 16;
      continue;
    }
    // Sixteen bytes' worth one character at a time before the next try, the common
    // cases of text mixing short ASCII runs with Chinese inline.
    for (const size_t stop = i + 16 < n ? i + 16 : n; i < stop;) {
      const unsigned char b = p[i];
      if (out == end) return {i, static_cast<size_t>(out - start)};
      if (b < 0x80) {
        *out++ = b;
        ++i;
        continue;
      }
      if (b >= 0xE1 && b <= 0xEF && b != 0xED && i + 2 < n &&
          ((p[i + 1] ^ 0x80) | (p[i + 2] ^ 0x80)) < 0x40) {
        *out++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) |
                                       (p[i + 2] & 0x3F));
        i += 3;
        continue;
      }
      char32_t cp;
      const size_t len = decodeOne(p, i, n, cp);
      if (len == 0) return {i, static_cast<size_t>(out - start)};
      if (cp >= 0x10000) {
        if (end - out < 2) return {i, static_cast<size_t>(out - start)};
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        *out++ = static_cast<char16_t>(cp);
      }
      i += len;
    }
  }
  return {i, static_cast<size_t>(out - start)};
}

// The conversion of text holding ill-formed sequences: each becomes U+FFFD, one per
// byte that starts no sequence.
Text fromIllFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  Text out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    size_t len = decodeOne(p, i, s.size(), cp);
    if (len == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace

std::string toUtf8(TextView text) {
  std::string out;
  sizeFor(out, utf8Size(text));
  writeUtf8(text, out.data());
  return out;
}

Text fromUtf8(std::string_view s) {
  Text out;
  sizeFor(out, utf16SizeIfValid(s));
  Utf8Converted done = convertUtf8(s, out.data(), out.data() + out.size());
  if (done.read == s.size() && done.written == out.size()) return out;
  return fromIllFormedUtf8(s);
}

Utf8Converted convertUtf8(std::string_view utf8, char16_t* out) {
  return convertUtf8(utf8, out, out + utf8.size());
}

size_t convertUtf16(TextView text, char* out) {
  return static_cast<size_t>(writeUtf8(text, out) - out);
}

size_t utf8CompletePrefix(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  // The last byte that is no continuation byte, among the last four.
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    unsigned char b = p[n - back];
    if ((b & 0xC0) == 0x80) continue;
    size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return want > back ? n - back : n;
  }
  return n;
}

size_t firstInvalidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && (load64(p + i) & kHigh8) == 0) {
      i += 8;
      continue;
    }
    char32_t cp;
    size_t len = decodeOne(p, i, n, cp);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

Text fromAscii(std::string_view ascii) {
  return Text(ascii.begin(), ascii.end());
}

namespace {
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiLower(c);
  return out;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace qz
