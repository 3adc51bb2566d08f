// Encoding detection and decoding of web pages.
#include "platform/web/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/automation/error.h"

namespace qz::web {

namespace {

// One row of kLabels: a lower-case label and the encoding name it maps to. The table must stay
// sorted by label in byte order, because encodingForLabel binary-searches it.
struct Label {
  std::string_view label;
  std::string_view encoding;
};

// The labels browsers accept and the encoding each names, sorted by label.
constexpr Label kLabels[] = {
    {"866", "IBM866"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"arabic", "ISO-8859-6"},
    {"ascii", "windows-1252"},
    {"asmo-708", "ISO-8859-6"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"chinese", "gb18030"},
    {"cn-big5", "Big5"},
    {"cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"cp819", "windows-1252"},
    {"cp866", "IBM866"},
    {"csbig5", "Big5"},
    {"cseuckr", "EUC-KR"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"csgb2312", "gb18030"},
    {"csibm866", "IBM866"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"csiso2022kr", "replacement"},
    {"csiso58gb231280", "gb18030"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csiso88598e", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"},
    {"csisolatin1", "windows-1252"},
    {"csisolatin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"csisolatin5", "windows-1254"},
    {"csisolatin6", "ISO-8859-10"},
    {"csisolatin9", "ISO-8859-15"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"csisolatingreek", "ISO-8859-7"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"cskoi8r", "KOI8-R"},
    {"csksc56011987", "EUC-KR"},
    {"csmacintosh", "macintosh"},
    {"csshiftjis", "Shift_JIS"},
    {"csunicode", "UTF-16LE"},
    {"cyrillic", "ISO-8859-5"},
    {"dos-874", "windows-874"},
    {"ecma-114", "ISO-8859-6"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"euc-jp", "EUC-JP"},
    {"euc-kr", "EUC-KR"},
    {"gb18030", "gb18030"},
    {"gb2312", "gb18030"},
    {"gb_2312", "gb18030"},
    {"gb_2312-80", "gb18030"},
    {"gbk", "gb18030"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"},
    {"hz-gb-2312", "replacement"},
    {"ibm819", "windows-1252"},
    {"ibm866", "IBM866"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-2022-kr", "replacement"},
    {"iso-8859-1", "windows-1252"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "windows-874"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-100", "windows-1252"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso-ir-148", "windows-1254"},
    {"iso-ir-149", "EUC-KR"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso-ir-58", "gb18030"},
    {"iso8859-1", "windows-1252"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso8859-11", "windows-874"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "windows-1254"},
    {"iso88591", "windows-1252"},
    {"iso885910", "ISO-8859-10"},
    {"iso885911", "windows-874"},
    {"iso885913", "ISO-8859-13"},
    {"iso885914", "ISO-8859-14"},
    {"iso885915", "ISO-8859-15"},
    {"iso88592", "ISO-8859-2"},
    {"iso88593", "ISO-8859-3"},
    {"iso88594", "ISO-8859-4"},
    {"iso88595", "ISO-8859-5"},
    {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"},
    {"iso88598", "ISO-8859-8"},
    {"iso88599", "windows-1254"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-15", "ISO-8859-15"},
    {"iso_8859-1:1987", "windows-1252"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"koi8_r", "KOI8-R"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"l1", "windows-1252"},
    {"l2", "ISO-8859-2"},
    {"l3", "ISO-8859-3"},
    {"l4", "ISO-8859-4"},
    {"l5", "windows-1254"},
    {"l6", "ISO-8859-10"},
    {"l9", "ISO-8859-15"},
    {"latin1", "windows-1252"},
    {"latin2", "ISO-8859-2"},
    {"latin3", "ISO-8859-3"},
    {"latin4", "ISO-8859-4"},
    {"latin5", "windows-1254"},
    {"latin6", "ISO-8859-10"},
    {"logical", "ISO-8859-8-I"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"replacement", "replacement"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"tis-620", "windows-874"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"unicodefeff", "UTF-16LE"},
    {"unicodefffe", "UTF-16BE"},
    {"us-ascii", "windows-1252"},
    {"utf-16", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"visual", "ISO-8859-8"},
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"windows-31j", "Shift_JIS"},
    {"windows-874", "windows-874"},
    {"windows-949", "EUC-KR"},
    {"x-cp1250", "windows-1250"},
    {"x-cp1251", "windows-1251"},
    {"x-cp1252", "windows-1252"},
    {"x-cp1253", "windows-1253"},
    {"x-cp1254", "windows-1254"},
    {"x-cp1255", "windows-1255"},
    {"x-cp1256", "windows-1256"},
    {"x-cp1257", "windows-1257"},
    {"x-cp1258", "windows-1258"},
    {"x-euc-jp", "EUC-JP"},
    {"x-gbk", "gb18030"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"x-sjis", "Shift_JIS"},
    {"x-unicode20utf8", "UTF-8"},
    {"x-user-defined", "x-user-defined"},
    {"x-x-big5", "Big5"},
};

// The iconv name of each encoding that iconv decodes (the others are decoded here).
constexpr std::pair<std::string_view, const char*> kIconvNames[] = {
    {"Big5", "BIG5-HKSCS"},
    {"EUC-JP", "EUC-JP"},
    {"EUC-KR", "CP949"},
    {"IBM866", "IBM866"},
    {"ISO-2022-JP", "ISO-2022-JP"},
    {"ISO-8859-10", "ISO-8859-10"},
    {"ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-14", "ISO-8859-14"},
    {"ISO-8859-15", "ISO-8859-15"},
    {"ISO-8859-16", "ISO-8859-16"},
    {"ISO-8859-2", "ISO-8859-2"},
    {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-8-I", "ISO-8859-8"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"Shift_JIS", "CP932"},
    {"UTF-16BE", "UTF-16BE"},
    {"UTF-16LE", "UTF-16LE"},
    {"gb18030", "GB18030"},
    {"macintosh", "MACINTOSH"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"windows-874", "CP874"},
    {"x-mac-cyrillic", "MAC-CYRILLIC"},
};

// Appended by every decoder here in place of input it cannot decode.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Only space, tab, LF, FF and CR count; vertical tab does not.
bool isAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Only s is folded, so lowerWord must already be lower case. A start past the end, or too few
// bytes left, returns false rather than reading out of range; e.g. ("Charset=x", 0, "charset") is
// true.
bool startsWithIgnoreCase(std::string_view s, size_t at, std::string_view lowerWord) {
  if (at > s.size() || s.size() - at < lowerWord.size()) return false;
  for (size_t i = 0; i < lowerWord.size(); ++i)
    if (asciiLower(s[at + i]) != lowerWord[i]) return false;
  return true;
}

// Writes cp as one to three UTF-8 bytes; every caller passes values below 0x10000, so no four-byte
// form is needed. E.g. 0xE9 gives 0xC3 0xA9.
void appendCodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-8 as browsers decode it: each maximal invalid subsequence becomes one U+FFFD.
std::string decodeUtf8(std::string_view in) {
  // The output is reserved a little above the input size, since each bad byte can grow into a
  // three-byte replacement.
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  const auto* p = reinterpret_cast<const uint8_t*>(in.data());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    // Copy runs of ASCII eight bytes at a time.
    size_t start = i;
    // Tests eight bytes at once for any high bit; memcpy avoids an unaligned load, and any word
    // holding a non-ASCII byte falls to the byte loop.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    while (i < n && p[i] < 0x80) ++i;
    // A whole ASCII run is copied in one append.
    out.append(in.data() + start, i - start);
    if (i >= n) break;
    uint8_t b = p[i];
    size_t need;
    uint8_t lower = 0x80, upper = 0xBF;
    // Lead bytes C2..DF start two-byte forms; stray continuation bytes 80..BF, C0, C1 and F5..FF
    // reach the else branch and become one replacement each.
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      // Narrowing the second byte's range rejects overlong forms after E0 and F0, surrogates after
      // ED, and code points past U+10FFFF after F4.
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;
    } else {
      out.append(kReplacement);
      ++i;
      continue;
    }
    size_t seen = 0;
    // The bound on n lets a sequence cut off by the end of the input become one replacement.
    while (seen < need && i + 1 + seen < n) {
      uint8_t c = p[i + 1 + seen];
      if (c < lower || c > upper) break;
      // Only the second byte has a narrowed range; later continuation bytes may be anything in
      // 80..BF.
      lower = 0x80;
      upper = 0xBF;
      ++seen;
    }
    if (seen == need) {
      out.append(in.data() + i, need + 1);
    } else {
      out.append(kReplacement);  // the byte that broke the sequence is read again
    }
    // E.g. E2 82 41: seen is 1, so one replacement covers E2 82 and i lands on 41, which the next
    // pass copies as ASCII.
    i += 1 + seen;
  }
  return out;
}

// windows-1252: Latin-1 with printable characters in 0x80..0x9F.
std::string decodeWindows1252(std::string_view in) {
  // Indexed by b - 0x80 for bytes 0x80..0x9F only; every other byte maps to the code point of the
  // same value.
  static constexpr uint16_t k80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  for (char ch : in) {
    auto b = static_cast<uint8_t>(ch);
    appendCodePoint(out, b >= 0x80 && b < 0xA0 ? k80[b - 0x80] : b);
  }
  return out;
}

// x-user-defined: ASCII, and the bytes 0x80..0xFF as U+F780..U+F7FF.
std::string decodeUserDefined(std::string_view in) {
  std::string out;
  out.reserve(in.size() * 2);
  for (char ch : in) {
    auto b = static_cast<uint8_t>(ch);
    // 0x80 maps to U+F780 and 0xFF to U+F7FF, each three UTF-8 bytes, so the reserve doubles the
    // input size.
    appendCodePoint(out, b < 0x80 ? b : 0xF780u + (b - 0x80u));
  }
  return out;
}

// Owns one iconv descriptor converting to UTF-8. A failed iconv_open stores (iconv_t)-1, which
// ok() tests and the destructor leaves unclosed.
class IconvHandle {
 public:
  explicit IconvHandle(const char* from) : cd_(iconv_open("UTF-8", from)) {}
  ~IconvHandle() {
    if (ok()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Decodes through iconv; a byte (a code unit in UTF-16) that starts no valid character
// becomes U+FFFD and decoding goes on after it. gb18030 reads the lone byte 0x80 as the
// euro sign, as browsers do.
std::string decodeIconv(std::string_view in, std::string_view encoding, const char* name) {
  IconvHandle cd(name);
  // An encoding the system's iconv cannot open is decoded as UTF-8 rather than failing.
  if (!cd.ok()) return decodeUtf8(in);
  // How far to skip past an invalid sequence: one byte, or a two-byte code unit for UTF-16.
  const size_t unit = encoding.starts_with("UTF-16") ? 2 : 1;
  const bool gb = encoding == "gb18030";
  std::string out;
  // A first guess at the output size; E2BIG grows it as the loop needs.
  out.resize(in.size() + in.size() / 2 + 16);
  size_t used = 0;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  // Grows the buffer until s fits, then copies; used is always the count of bytes written so far.
  auto append = [&](std::string_view s) {
    if (out.size() - used < s.size()) out.resize(out.size() * 2 + s.size());
    std::memcpy(out.data() + used, s.data(), s.size());
    used += s.size();
  };
  for (;;) {
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    // Once srcLeft is 0, as for empty input, a null inbuf makes this a POSIX flush call rather
    // than a conversion.
    size_t r = iconv(cd.get(), srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
    // iconv advances dst even when it fails partway, so used is recomputed after each call.
    used = static_cast<size_t>(dst - out.data());
    if (r != static_cast<size_t>(-1)) {
      if (srcLeft == 0) {
        // Flush a stateful encoding's final shift sequence.
        dst = out.data() + used;
        dstLeft = out.size() - used;
        if (iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1)) {
          used = static_cast<size_t>(dst - out.data());
          break;
        }
        // The flush needs more room: grow, and the loop's next call flushes again, since srcLeft
        // is 0.
        if (errno == E2BIG) {
          out.resize(out.size() * 2 + 16);
          continue;
        }
        break;
      }
      continue;
    }
    // The output is full: after growing, the next call resumes where the input stopped.
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
    } else if (errno == EILSEQ) {
      // iconv leaves src on the offending byte, so this tests the byte that failed.
      if (gb && static_cast<uint8_t>(*src) == 0x80) {
        append("\xE2\x82\xAC");
      } else {
        append(kReplacement);
      }
      // The skip never exceeds what remains, e.g. one byte left in UTF-16 input.
      size_t skip = std::min(unit, srcLeft);
      src += skip;
      srcLeft -= skip;
      // Resetting the shift state makes a stateful encoding such as ISO-2022-JP restart cleanly
      // after the skipped byte.
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    } else {  // EINVAL: the input ends inside a character
      // Ends the input inside a character: one replacement for the incomplete tail, and decoding
      // stops without a flush.
      append(kReplacement);
      break;
    }
  }
  // Trims the unused room so the string holds exactly the decoded bytes.
  out.resize(used);
  return out;
}

}  // namespace

// Finds "charset" in any case, skips whitespace, and requires '='; otherwise it searches on from
// after the word. E.g. "text/html; charset=ISO-8859-1" gives the label "ISO-8859-1", which the
// table maps to windows-1252.
std::string_view encodingFromMetaContent(std::string_view s) {
  size_t pos = 0;
  for (;;) {
    size_t at = std::string_view::npos;
    for (size_t i = pos; i + 7 <= s.size(); ++i) {
      if (startsWithIgnoreCase(s, i, "charset")) {
        at = i;
        break;
      }
    }
    if (at == std::string_view::npos) return {};
    pos = at + 7;
    while (pos < s.size() && isAsciiWhitespace(s[pos])) ++pos;
    // No '=' after the word: the search resumes past it, so "charsetx; charset=utf-8" finds the
    // second occurrence.
    if (pos >= s.size() || s[pos] != '=') continue;
    ++pos;
    while (pos < s.size() && isAsciiWhitespace(s[pos])) ++pos;
    // Nothing after '=' means no encoding.
    if (pos >= s.size()) return {};
    char q = s[pos];
    if (q == '"' || q == '\'') {
      size_t end = s.find(q, pos + 1);
      // A quote with no closing quote means no encoding; a closed quote may hold spaces or ';'.
      if (end == std::string_view::npos) return {};
      return encodingForLabel(s.substr(pos + 1, end - pos - 1));
    }
    size_t end = pos;
    while (end < s.size() && !isAsciiWhitespace(s[end]) && s[end] != ';') ++end;
    return encodingForLabel(s.substr(pos, end - pos));
  }
}

namespace {

// An attribute as the pre-scan reads it: name and value lower-cased.
struct Attribute {
  // Both strings are reused across calls; nextAttribute clears them first.
  std::string name, value;
};

// Separators between the attributes of a tag.
bool isSpaceOrSlash(char c) {
  return isAsciiWhitespace(c) || c == '/';
}

// Reads the value after "=" of an attribute, lower-cased.
bool readAttributeValue(std::string_view s, size_t& pos, std::string& value, bool& ended) {
  while (pos < s.size() && isAsciiWhitespace(s[pos])) ++pos;
  // `!(ended = true)` sets ended and returns false: the input ran out before the value finished.
  if (pos >= s.size()) return !(ended = true);
  if (s[pos] == '"' || s[pos] == '\'') {
    const char q = s[pos];
    for (++pos; pos < s.size(); ++pos) {
      if (s[pos] == q) {
        ++pos;
        return true;
      }
      // Quoted values are lower-cased too, so callers compare against lower-case words.
      value.push_back(asciiLower(s[pos]));
    }
    return !(ended = true);
  }
  // A value that starts with '>' is empty, and pos stays on the '>' so the caller sees the end of
  // the tag.
  if (s[pos] == '>') return true;
  value.push_back(asciiLower(s[pos]));
  for (++pos; pos < s.size(); ++pos) {
    const char c = s[pos];
    // An unquoted value ends at whitespace or '>', and pos is left on that character.
    if (isAsciiWhitespace(c) || c == '>') return true;
    value.push_back(asciiLower(c));
  }
  return !(ended = true);
}

// Reads the next attribute of a tag for the pre-scan. Returns false when the tag has no
// further attribute; ended is set when the input ran out first.
bool nextAttribute(std::string_view s, size_t& pos, Attribute& attr, bool& ended) {
  attr.name.clear();
  attr.value.clear();
  while (pos < s.size() && isSpaceOrSlash(s[pos])) ++pos;
  if (pos >= s.size()) return !(ended = true);
  // pos is left on the '>', which the caller's ++pos steps over.
  if (s[pos] == '>') return false;
  for (;; ++pos) {
    if (pos >= s.size()) return !(ended = true);
    const char c = s[pos];
    // '=' starts the value only after at least one name character; a leading '=' becomes part of
    // the name.
    if (c == '=' && !attr.name.empty()) {
      ++pos;
      return readAttributeValue(s, pos, attr.value, ended);
    }
    if (isAsciiWhitespace(c)) break;
    // '/' or '>' ends a name with no value; pos stays on it for the next call.
    if (c == '/' || c == '>') return true;
    attr.name.push_back(asciiLower(c));
  }
  while (pos < s.size() && isAsciiWhitespace(s[pos])) ++pos;
  if (pos >= s.size()) return !(ended = true);
  // A name followed by whitespace and no '=' has an empty value; pos is left on the next name.
  if (s[pos] != '=') return true;
  ++pos;
  return readAttributeValue(s, pos, attr.value, ended);
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string_view encodingForLabel(std::string_view label) {
  while (!label.empty() && isAsciiWhitespace(label.front())) label.remove_prefix(1);
  while (!label.empty() && isAsciiWhitespace(label.back())) label.remove_suffix(1);
  // Labels longer than 32 bytes are refused before the copy, so buf never overflows; no label in
  // kLabels is that long.
  if (label.empty() || label.size() > 32) return {};
  char buf[32];
  for (size_t i = 0; i < label.size(); ++i) buf[i] = asciiLower(label[i]);
  std::string_view key(buf, label.size());
  // The returned view points into the static table, not into buf, so it stays valid after the
  // call. E.g. " UTF8 " is trimmed to "utf8" and gives "UTF-8".
  auto it = std::lower_bound(std::begin(kLabels), std::end(kLabels), key,
                             [](const Label& l, std::string_view k) { return l.label < k; });
  if (it == std::end(kLabels) || it->label != key) return {};
  return it->encoding;
}

std::string_view encodingFromContentType(std::string_view ct) {
  // Parameters follow the type, each ";name=value" with an optional quoted value.
  size_t pos = ct.find(';');
  // The loop ends when find returns npos or pos reaches the end.
  while (pos != std::string_view::npos && pos < ct.size()) {
    ++pos;
    while (pos < ct.size() && isAsciiWhitespace(ct[pos])) ++pos;
    size_t eq = pos;
    while (eq < ct.size() && ct[eq] != '=' && ct[eq] != ';') ++eq;
    std::string_view name = ct.substr(pos, eq - pos);
    while (!name.empty() && isAsciiWhitespace(name.back())) name.remove_suffix(1);
    // A parameter without '=' is skipped, leaving pos on its ';' or at the end.
    if (eq >= ct.size() || ct[eq] == ';') {
      pos = eq;
      continue;
    }
    size_t v = eq + 1;
    std::string_view value;
    if (v < ct.size() && ct[v] == '"') {
      size_t close = ct.find('"', v + 1);
      // An unclosed quote takes the rest of the value; the next ';' after the closing quote starts
      // the next parameter.
      value = ct.substr(v + 1, close == std::string_view::npos ? ct.npos : close - v - 1);
      pos = close == std::string_view::npos ? ct.npos : ct.find(';', close);
    } else {
      size_t semi = ct.find(';', v);
      value = ct.substr(v, semi == std::string_view::npos ? ct.npos : semi - v);
      pos = semi;
    }
    // The first charset parameter decides, even when its label is unknown. E.g. 'text/html;
    // Charset="latin1"' gives windows-1252.
    if (name.size() == 7 && startsWithIgnoreCase(name, 0, "charset")) {
      return encodingForLabel(value);
    }
  }
  return {};
}

std::string_view prescanMetaEncoding(std::string_view all) {
  // Only the first 1024 bytes are scanned; any construct cut off at that point yields no encoding.
  std::string_view s = all.substr(0, 1024);
  size_t pos = 0;
  Attribute attr;
  while (pos < s.size()) {
    if (s.compare(pos, 4, "<!--") == 0) {
      // The search starts at pos + 2, so "<!-->" closes at once.
      size_t end = s.find("-->", pos + 2);
      if (end == std::string_view::npos) return {};
      pos = end + 3;
      continue;
    }
    // The byte after "<meta" must be whitespace or '/', so "<metadata" is handled as an ordinary
    // tag.
    if (startsWithIgnoreCase(s, pos, "<meta") && pos + 5 < s.size() && isSpaceOrSlash(s[pos + 5])) {
      pos += 5;
      std::vector<std::string> seen;
      bool gotPragma = false, ended = false;
      int needPragma = -1;  // unknown, 0 false, 1 true
      std::string_view charset;
      while (nextAttribute(s, pos, attr, ended)) {
        // A repeated attribute name is ignored after its first occurrence.
        if (std::find(seen.begin(), seen.end(), attr.name) != seen.end()) continue;
        seen.push_back(attr.name);
        if (attr.name == "http-equiv") {
          if (attr.value == "content-type") gotPragma = true;
        } else if (attr.name == "content") {
          if (charset.empty()) {
            if (auto c = encodingFromMetaContent(attr.value); !c.empty()) {
              charset = c;
              needPragma = 1;
            }
          }
        } else if (attr.name == "charset") {
          charset = encodingForLabel(attr.value);
          needPragma = 0;
        }
      }
      // Attributes that run past the scanned window end the scan with no encoding.
      if (ended) return {};
      if (needPragma >= 0 && !(needPragma == 1 && !gotPragma) && !charset.empty()) {
        // A meta naming UTF-16 yields UTF-8, and x-user-defined yields windows-1252.
        if (charset == "UTF-16BE" || charset == "UTF-16LE") return "UTF-8";
        if (charset == "x-user-defined") return "windows-1252";
        return charset;
      }
      ++pos;
      continue;
    }
    // Any other start or end tag has its name skipped and then its attributes read, so a '>'
    // inside a quoted value does not end the tag.
    if (s[pos] == '<' && pos + 1 < s.size() &&
        (isAsciiLetter(s[pos + 1]) ||
         (s[pos + 1] == '/' && pos + 2 < s.size() && isAsciiLetter(s[pos + 2])))) {
      while (pos < s.size() && !isAsciiWhitespace(s[pos]) && s[pos] != '>') ++pos;
      bool ended = false;
      while (nextAttribute(s, pos, attr, ended)) {
      }
      if (ended) return {};
      ++pos;
      continue;
    }
    // Doctype and other "<!" markup, "</" not followed by a letter, and "<?" are skipped to the
    // next '>'.
    if (s.compare(pos, 2, "<!") == 0 || s.compare(pos, 2, "</") == 0 ||
        s.compare(pos, 2, "<?") == 0) {
      size_t end = s.find('>', pos + 2);
      if (end == std::string_view::npos) return {};
      pos = end + 1;
      continue;
    }
    ++pos;
  }
  return {};
}

Sniffed sniffEncoding(std::string_view bytes, std::string_view contentType) {
  // A byte-order mark wins over header and meta. The second value is the mark's length (3 or 2)
  // and 0 otherwise; the third is true for a mark or a header and false for a meta or the default.
  if (bytes.starts_with("\xEF\xBB\xBF")) return {"UTF-8", 3, true};
  if (bytes.starts_with("\xFE\xFF")) return {"UTF-16BE", 2, true};
  if (bytes.starts_with("\xFF\xFE")) return {"UTF-16LE", 2, true};
  if (auto e = encodingFromContentType(contentType); !e.empty()) return {e, 0, true};
  if (auto e = prescanMetaEncoding(bytes); !e.empty()) return {e, 0, false};
  return {"UTF-8", 0, false};
}

std::string decodeToUtf8(std::string_view bytes, std::string_view encoding) {
  return guardMemory([&]() -> std::string {
    // Three encodings are decoded here; names in kIconvNames go to iconv, found by a linear
    // search; any other name is decoded as UTF-8.
    if (encoding == "UTF-8") return decodeUtf8(bytes);
    if (encoding == "windows-1252") return decodeWindows1252(bytes);
    if (encoding == "x-user-defined") return decodeUserDefined(bytes);
    // A replacement encoding turns any non-empty input into one replacement character and leaves
    // empty input empty.
    if (encoding == "replacement") return bytes.empty() ? std::string() : kReplacement;
    for (const auto& [name, iconvName] : kIconvNames)
      if (name == encoding) return decodeIconv(bytes, encoding, iconvName);
    return decodeUtf8(bytes);
  });
}

// Uses the same lead and continuation ranges as decodeUtf8. It returns the offset of the lead byte
// of the first invalid or cut-off sequence, or npos; multibyte reports whether any valid
// multi-byte sequence came before. E.g. "a\xC3\xA9\xFF" returns 3 with multibyte true.
size_t firstInvalidUtf8(std::string_view s, bool* multibyte) {
  if (multibyte) *multibyte = false;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t need;
    uint8_t lower = 0x80, upper = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;
    } else {
      return i;
    }
    for (size_t k = 1; k <= need; ++k) {
      // A sequence cut off by the end of the input reports its lead byte's offset.
      if (i + k >= n || p[i + k] < lower || p[i + k] > upper) return i;
      lower = 0x80;
      upper = 0xBF;
    }
    if (multibyte) *multibyte = true;
    i += need + 1;
  }
  return std::string_view::npos;
}

// Like decodeToUtf8, but it stops at the first undecodable input: out holds the decoded prefix,
// and the result is the input offset where decoding stopped, or npos when all the input decoded.
size_t decodeToUtf8Strict(std::string_view bytes, std::string_view encoding, std::string& out) {
  return guardMemory([&]() -> size_t {
    out.clear();
    if (encoding == "windows-1252") {
      out = decodeWindows1252(bytes);
      // These two decoders map every byte, so they never stop early.
      return std::string_view::npos;
    }
    if (encoding == "x-user-defined") {
      out = decodeUserDefined(bytes);
      return std::string_view::npos;
    }
    // Non-empty input under the replacement encoding fails at offset 0 with out left empty.
    if (encoding == "replacement") return bytes.empty() ? std::string_view::npos : 0;
    for (const auto& [name, iconvName] : kIconvNames) {
      if (name != encoding) continue;
      IconvHandle cd(iconvName);
      // The break leaves the table loop and falls to the UTF-8 path below, since out is still
      // empty.
      if (!cd.ok()) break;  // read as UTF-8
      out.resize(bytes.size() + bytes.size() / 2 + 16);
      char* src = const_cast<char*>(bytes.data());
      size_t srcLeft = bytes.size(), used = 0;
      for (;;) {
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t r = iconv(cd.get(), srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
        used = static_cast<size_t>(dst - out.data());
        // Success only when the whole input was consumed.
        if (r != static_cast<size_t>(-1) && srcLeft == 0) break;
        if (r == static_cast<size_t>(-1) && errno == E2BIG) {
          out.resize(out.size() * 2 + 16);
        } else if (r == static_cast<size_t>(-1)) {  // EILSEQ, or EINVAL: cut off by the end
          out.resize(used);
          // src stops on the first byte iconv could not convert, so this offset is where decoding
          // stopped.
          return static_cast<size_t>(src - bytes.data());
        }
      }
      out.resize(used);
      return std::string_view::npos;
    }
    size_t bad = firstInvalidUtf8(bytes);
    // Valid UTF-8 needs no conversion, so the prefix before the bad byte is copied unchanged.
    out.assign(bytes.substr(0, bad == std::string_view::npos ? bytes.size() : bad));
    return bad;
  });
}

}  // namespace qz::web
