// Character sets of web pages: which encoding a page's bytes are in (byte-order mark,
// then the HTTP header, then the page's own <meta> declaration, else UTF-8), the
// encoding labels as browsers read them, and decoding to UTF-8 with every byte that is
// invalid in the encoding replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace qz::web {

// The encoding a label names ("gb2312", " GBK ", "x-gbk" -> "gb18030"; "latin1" ->
// "windows-1252"; "utf8" -> "UTF-8"), matched as browsers match labels: ASCII
// whitespace around it ignored, any letter case. Every GB label names gb18030: Chinese
// sites label pages gb2312 and use GBK characters, and gb18030 reads them all. Returns
// the empty view for an unknown label.
std::string_view encodingForLabel(std::string_view label);

// The encoding named by the charset parameter of a Content-Type value
// ("text/html; charset=GBK"), or empty when there is none or it names no encoding.
std::string_view encodingFromContentType(std::string_view contentType);

// The encoding that the content attribute of a <meta http-equiv="Content-Type"> names
// ("text/html; charset=gb2312"), found as browsers find it; empty when none.
std::string_view encodingFromMetaContent(std::string_view content);

// The encoding that a <meta charset> or <meta http-equiv="Content-Type" content=...>
// among the first 1024 bytes declares, found the way browsers pre-scan a page before
// parsing it (comments and other tags skipped). UTF-16 declarations mean UTF-8 and
// x-user-defined means windows-1252, since a page that can be pre-scanned as ASCII is
// neither. Empty when there is no such declaration.
std::string_view prescanMetaEncoding(std::string_view bytes);

// How a page's encoding was decided.
struct Sniffed {
  std::string_view encoding;  // never empty
  size_t bomLength = 0;       // bytes of a byte-order mark to skip
  bool certain = false;       // a BOM or the HTTP header decided; a later <meta> cannot
};

// A BOM (UTF-8, UTF-16BE, UTF-16LE) wins; then the charset of the Content-Type header;
// then the <meta> pre-scan; else UTF-8.
Sniffed sniffEncoding(std::string_view bytes, std::string_view contentType);

// Decodes bytes in an encoding named by encodingForLabel to UTF-8. Bytes that are not
// valid in the encoding become U+FFFD; the output is always valid UTF-8. An unknown
// encoding name decodes as UTF-8. Raises 7 when the output cannot be allocated.
std::string decodeToUtf8(std::string_view bytes, std::string_view encoding);

// For files that must be read exactly (draw histories): decodes like decodeToUtf8 but
// stops at the first byte (a code unit in UTF-16) that is not valid in the encoding, or
// at a character cut off by the end. `out` receives the text decoded before that byte;
// the result is the byte's offset in `bytes`, npos when every byte was valid. An unknown
// encoding name reads as UTF-8; "replacement" fails at the first byte. Raises 7 when the
// output cannot be allocated.
size_t decodeToUtf8Strict(std::string_view bytes, std::string_view encoding, std::string& out);

// Offset of the first byte that is not part of a valid UTF-8 sequence (overlong forms,
// surrogates and values above U+10FFFF are invalid), or npos. multibyte, when given, is
// set to whether a valid sequence of two or more bytes comes before that offset.
size_t firstInvalidUtf8(std::string_view bytes, bool* multibyte = nullptr);

}  // namespace qz::web
