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
// that is valid UTF-8 is UTF-8, and anything else is GB18030 (which reads GBK and
// GB2312) — unless a valid multi-byte UTF-8 sequence comes before the first invalid
// byte: then it is damaged UTF-8. Another name (an encoding label as web browsers read
// them: utf-8, utf-16le, gbk, big5, ...) forces that encoding; a byte-order mark of the
// same encoding is dropped.
// Throws HistoryError naming the line of the first byte that is not valid in the
// encoding, or of a NUL byte in text without a UTF-16 byte-order mark, and "error:
// unknown encoding 'x'" for a name no browser knows.
DecodedText decodeText(std::string_view bytes, std::string_view encoding, const std::string& name);

// Whether decodeText accepts the name.
bool isKnownEncoding(std::string_view encoding);

// The names to suggest in help texts.
const char* encodingNames();

}  // namespace qztools
