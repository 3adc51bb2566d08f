// Decoding history files: byte-order marks, UTF-8 validation, and iconv for the rest.
#include "tools/encoding.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace qztools {

namespace {

struct Known {
  const char* name;   // as the user writes it
  const char* iconv;  // as iconv knows it; nullptr: UTF-8, checked here
  const char* shown;  // in output headers
};
// "utf-16" without a byte-order mark is little-endian, as Windows writes it.
constexpr Known kKnown[] = {
    {"utf-8", nullptr, "UTF-8"},
    {"utf8", nullptr, "UTF-8"},
    {"utf-16", "UTF-16LE", "UTF-16LE"},
    {"utf-16le", "UTF-16LE", "UTF-16LE"},
    {"utf-16be", "UTF-16BE", "UTF-16BE"},
    {"gb18030", "GB18030", "GB18030"},
    {"gbk", "GBK", "GBK"},
    {"gb2312", "GBK", "GB2312"},
    {"cp936", "CP936", "CP936"},
};

const Known* findKnown(std::string_view name) {
  for (const Known& k : kKnown) {
    std::string_view n = k.name;
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        }))
      return &k;
  }
  return nullptr;
}

int lineAt(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(
                 text.begin(),
                 text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n'));
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

DecodedText checkedUtf8(std::string_view bytes, const char* shown, const std::string& name) {
  size_t bad = firstInvalidUtf8(bytes);
  if (bad != std::string_view::npos)
    throw HistoryError(name, lineAt(bytes, bad), "bytes that are not valid UTF-8");
  return {std::string(bytes), shown};
}

// Converts with iconv; an invalid or truncated sequence is an error on the line that
// the text decoded so far has reached.
DecodedText convert(std::string_view bytes, const char* from, const char* shown,
                    const std::string& name) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw HistoryError("error: this system cannot decode " + std::string(shown) + " (" + name +
                       ")");
  std::string out;
  // Every supported encoding grows by at most half on the way to UTF-8.
  out.resize(bytes.size() + bytes.size() / 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  size_t used = 0;
  while (inLeft > 0) {
    char* o = out.data() + used;
    size_t oLeft = out.size() - used;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    used = static_cast<size_t>(o - out.data());
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    iconv_close(cd);
    out.resize(used);
    throw HistoryError(name, lineAt(out, out.size()),
                       std::string("bytes that are not valid ") + shown);
  }
  iconv_close(cd);
  out.resize(used);
  return {std::move(out), shown};
}

}  // namespace

size_t firstInvalidUtf8(std::string_view s, bool* multibyte) {
  if (multibyte) *multibyte = false;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
    } else {
      return i;
    }
    if (i + len > n) return i;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return i;
    if (multibyte) *multibyte = true;
    i += len;
  }
  return std::string_view::npos;
}

bool isKnownEncoding(std::string_view encoding) {
  return encoding.empty() || encoding == "auto" || findKnown(encoding) != nullptr;
}

const char* encodingNames() {
  return "auto, utf-8, utf-16, utf-16le, utf-16be, gb18030, gbk, gb2312, cp936";
}

DecodedText decodeText(std::string_view bytes, std::string_view encoding, const std::string& name) {
  if (!encoding.empty() && encoding != "auto") {
    const Known* k = findKnown(encoding);
    if (!k) throw HistoryError("error: unknown encoding '" + std::string(encoding) + "'");
    if (!k->iconv) {
      if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
      return checkedUtf8(bytes, k->shown, name);
    }
    if ((std::strcmp(k->iconv, "UTF-16LE") == 0 && bytes.starts_with(kUtf16LeBom)) ||
        (std::strcmp(k->iconv, "UTF-16BE") == 0 && bytes.starts_with(kUtf16BeBom)))
      bytes.remove_prefix(2);
    return convert(bytes, k->iconv, k->shown, name);
  }
  if (bytes.starts_with(kUtf8Bom)) return checkedUtf8(bytes.substr(3), "UTF-8 with BOM", name);
  if (bytes.starts_with(kUtf16LeBom)) return convert(bytes.substr(2), "UTF-16LE", "UTF-16LE", name);
  if (bytes.starts_with(kUtf16BeBom)) return convert(bytes.substr(2), "UTF-16BE", "UTF-16BE", name);
  if (size_t nul = bytes.find('\0'); nul != std::string_view::npos)
    throw HistoryError(name, lineAt(bytes, nul),
                       "a NUL byte: UTF-16 without a byte-order mark? name the encoding with "
                       "--encoding utf-16le or utf-16be");
  bool multibyte = false;
  size_t bad = firstInvalidUtf8(bytes, &multibyte);
  if (bad == std::string_view::npos) return {std::string(bytes), "UTF-8"};
  if (multibyte) throw HistoryError(name, lineAt(bytes, bad), "bytes that are not valid UTF-8");
  return convert(bytes, "GB18030", "GB18030", name);
}

}  // namespace qztools
