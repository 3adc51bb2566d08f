// Text: the VB string, a sequence of UTF-16 code units (lone surrogates are legal).
// UTF-8 appears only at the edges: files of the host, the terminal, JSON.
#pragma once

#include <string>
#include <string_view>

namespace qz {

using Text = std::u16string;
using TextView = std::u16string_view;

// UTF-16 -> UTF-8. A lone surrogate becomes U+FFFD.
std::string toUtf8(TextView text);

// UTF-8 -> UTF-16. Each invalid byte sequence becomes U+FFFD.
Text fromUtf8(std::string_view utf8);

// The offset of the first byte of utf8 that starts no well-formed sequence (what
// fromUtf8 would turn into U+FFFD), or npos when all of it is well formed.
size_t firstInvalidUtf8(std::string_view utf8);

// Piecewise conversion, for a stream converted a buffer at a time.
struct Utf8Converted {
  size_t read;     // bytes of UTF-8 converted
  size_t written;  // code units written
};
// Converts utf8 to UTF-16 at out, which has room for utf8.size() units (never more are
// needed). Stops at the end or before the first byte that starts no well-formed
// sequence, a sequence the end cuts included: read < utf8.size() then.
Utf8Converted convertUtf8(std::string_view utf8, char16_t* out);
// The length of utf8 without a final sequence its end cuts (at most three bytes), which
// a piecewise reader holds back for the next piece.
size_t utf8CompletePrefix(std::string_view utf8);
// Writes the UTF-8 of text at out, which has room for 3 * text.size() bytes, and
// returns the bytes written. A lone surrogate becomes U+FFFD, so a piece must not end
// inside a pair that goes on in the next one.
size_t convertUtf16(TextView text, char* out);

// ASCII-only helper for literals and identifiers.
Text fromAscii(std::string_view ascii);

// Member names, header names, HTML attribute values: byte strings compared without
// regard to the case of the ASCII letters A-Z (every other byte as it is).
std::string lowerAscii(std::string_view s);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace qz
