// History files as analysts' tools save them — UTF-8 with or without a byte-order mark,
// UTF-16 with one, GBK/GB18030 from Excel on a Chinese Windows — turned into UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "tools/history_error.h"

namespace qztools {

struct DecodedText {
  std::string utf8;      // without a byte-order mark
  std::string encoding;  // what was read: "UTF-8", "UTF-8 with BOM", "UTF-16LE", "GB18030"
};

// Decodes bytes read from the file `name` (used in messages).
// encoding "" or "auto": a UTF-8 or UTF-16 byte-order mark decides; without one, text
// that is valid UTF-8 is UTF-8, and anything else is GB18030 (a superset of GBK and
// GB2312) — unless a valid multi-byte UTF-8 sequence comes before the first invalid
// byte: then it is damaged UTF-8. Another name (see encodingNames(), any letter case)
// forces that encoding; a byte-order mark of the same encoding is dropped.
// Throws HistoryError naming the line of the first byte that is not valid in the
// encoding, or of a NUL byte in text without a UTF-16 byte-order mark.
DecodedText decodeText(std::string_view bytes, std::string_view encoding, const std::string& name);

// Whether decodeText accepts the name.
bool isKnownEncoding(std::string_view encoding);

// "auto, utf-8, utf-16, utf-16le, utf-16be, gb18030, gbk, gb2312, cp936": for help texts.
const char* encodingNames();

// Byte offset of the first byte of `text` that does not begin or continue a valid UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF are invalid), or npos.
// *multibyte tells whether a valid sequence of two or more bytes came before it.
size_t firstInvalidUtf8(std::string_view text, bool* multibyte = nullptr);

}  // namespace qztools
