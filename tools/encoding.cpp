// Decoding history files: byte-order marks and detection here, the decoding itself by
// the platform's strict decoder.
#include "tools/encoding.h"

#include <algorithm>

#include "platform/web/charset.h"

namespace qztools {

namespace {

int lineAt(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(),
                                         text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// "gb18030" as output headers show it: GB18030.
std::string shown(std::string_view encoding) {
  // Only ASCII a-z are upper-cased, which is all a web encoding name needs.
  std::string s(encoding);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Decodes, or fails on the line that the text decoded so far has reached.
DecodedText decode(std::string_view bytes, std::string_view encoding, std::string label,
                   const std::string& name) {
  DecodedText d;
  // The decoder returns npos when every byte decodes. Otherwise d.utf8 holds only the text decoded
  // before the bad byte, so counting its newlines gives the line where decoding stopped.
  size_t bad = qz::web::decodeToUtf8Strict(bytes, encoding, d.utf8);
  if (bad != std::string_view::npos)
    throw HistoryError(name, lineAt(d.utf8, d.utf8.size()),
                       "bytes that are not valid " + shown(encoding));
  d.encoding = std::move(label);
  return d;
}

}  // namespace

bool isKnownEncoding(std::string_view encoding) {
  // An empty name and "auto" pass without a lookup, because decodeText treats them as automatic
  // detection.
  return encoding.empty() || encoding == "auto" || !qz::web::encodingForLabel(encoding).empty();
}

const char* encodingNames() {
  return "auto (the default), utf-8, utf-16le, utf-16be, gbk, gb2312, gb18030, big5, or any "
         "other encoding label a web browser knows";
}

DecodedText decodeText(std::string_view bytes, std::string_view encoding, const std::string& name) {
  if (!encoding.empty() && encoding != "auto") {
    std::string_view e = qz::web::encodingForLabel(encoding);
    if (e.empty()) throw HistoryError("error: unknown encoding '" + std::string(encoding) + "'");
    // A byte-order mark is dropped only when it matches the forced encoding. A UTF-8 mark under a
    // forced gbk is left in place and reaches the decoder.
    if ((e == "UTF-8" && bytes.starts_with(kUtf8Bom)) ||
        (e == "UTF-16LE" && bytes.starts_with(kUtf16LeBom)) ||
        (e == "UTF-16BE" && bytes.starts_with(kUtf16BeBom)))
      bytes.remove_prefix(e == "UTF-8" ? 3 : 2);
    return decode(bytes, e, shown(e), name);
  }
  // Byte-order marks are tested before the NUL scan, because UTF-16 text with a mark normally
  // holds NUL bytes.
  if (bytes.starts_with(kUtf8Bom)) return decode(bytes.substr(3), "UTF-8", "UTF-8 with BOM", name);
  if (bytes.starts_with(kUtf16LeBom)) return decode(bytes.substr(2), "UTF-16LE", "UTF-16LE", name);
  if (bytes.starts_with(kUtf16BeBom)) return decode(bytes.substr(2), "UTF-16BE", "UTF-16BE", name);
  if (size_t nul = bytes.find('\0'); nul != std::string_view::npos)
    throw HistoryError(name, lineAt(bytes, nul),
                       "a NUL byte: UTF-16 without a byte-order mark? name the encoding with "
                       "--encoding utf-16le or utf-16be");
  bool multibyte = false;
  // multibyte is set when a valid multi-byte UTF-8 sequence comes before the first invalid byte.
  // For example, "é" followed by a stray 0xFF makes this damaged UTF-8 rather than GB18030.
  size_t bad = qz::web::firstInvalidUtf8(bytes, &multibyte);
  if (bad == std::string_view::npos) return {std::string(bytes), "UTF-8"};
  if (multibyte) throw HistoryError(name, lineAt(bytes, bad), "bytes that are not valid UTF-8");
  // Text that was never valid multi-byte UTF-8 before its first bad byte is read as GB18030.
  return decode(bytes, "gb18030", "GB18030", name);
}

}  // namespace qztools
