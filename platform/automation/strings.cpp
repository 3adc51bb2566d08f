// VB's string functions on UTF-16 texts.
#include "platform/automation/strings.h"

#include <vector>

namespace qz {

// Delimiters are matched left to right without overlap. For example, "a,,b" with "," gives "a",
// "", "b" with bounds 0 to 2, and "a," gives "a", "". An empty text gives a created but empty
// array, not a never-created one.
SafeArray<Text> Split(TextView text, TextView delimiter) {
  if (text.empty()) return SafeArray<Text>(0, -1);
  std::vector<Text> pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
  } else {
    size_t start = 0;
    for (;;) {
      size_t at = text.find(delimiter, start);
      if (at == TextView::npos) break;
      pieces.emplace_back(text.substr(start, at - start));
      start = at + delimiter.size();
    }
    pieces.emplace_back(text.substr(start));
  }
  return SafeArray<Text>::fromVector(std::move(pieces), 0);
}

// The result views the caller's text and must not outlive it. An all-space text gives an empty
// view at the text's end.
TextView TrimView(TextView text) {
  size_t first = text.find_first_not_of(u' ');
  if (first == TextView::npos) return text.substr(text.size());
  // For "  ab ": first is 2 and last is 3, so the length is 3 - 2 + 1 = 2, giving "ab".
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

Text Trim(TextView text) {
  return Text(TrimView(text));
}

Text LTrim(TextView text) {
  size_t first = text.find_first_not_of(u' ');
  return first == TextView::npos ? Text() : Text(text.substr(first));
}

Text RTrim(TextView text) {
  size_t last = text.find_last_not_of(u' ');
  return last == TextView::npos ? Text() : Text(text.substr(0, last + 1));
}

Text Join(const SafeArray<Text>& pieces, TextView delimiter) {
  // A never-created array joins to the empty text. A 2-D array raises invalid call. A created
  // empty array gives the empty text as well.
  if (!pieces.created()) return Text();
  if (pieces.dims() != 1) raise(err::kInvalidCall);
  Text out;
  bool first = true;
  for (const Text& piece : pieces) {
    if (!first) out += delimiter;
    out += piece;
    first = false;
  }
  return out;
}

namespace {

// Lower-case letters and the distance to their upper case. A step of 2 covers the
// alternating upper/lower pairs, naming the lower-case member of each.
struct CaseRange {
  // first and last bound the range, both included.
  char16_t first, last;
  int delta;
  // A unit maps only when its distance from first is a multiple of step.
  int step;
};

// Entries ascend by first, which foldCase relies on to stop scanning early.
constexpr CaseRange kUpperRanges[] = {
    {0x00B5, 0x00B5, 0x039C - 0x00B5, 1},  // micro sign -> Greek capital mu
    {0x00E0, 0x00F6, -32, 1},
    {0x00F8, 0x00FE, -32, 1},
    {0x00FF, 0x00FF, 0x0178 - 0x00FF, 1},
    {0x0101, 0x012F, -1, 2},
    {0x0131, 0x0131, 0x0049 - 0x0131, 1},  // dotless i
    {0x0133, 0x0137, -1, 2},
    {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},
    {0x017A, 0x017E, -1, 2},
    {0x017F, 0x017F, 0x0053 - 0x017F, 1},  // long s
    {0x0180, 0x0180, 0x0243 - 0x0180, 1},
    {0x0183, 0x0185, -1, 2},
    {0x0188, 0x0188, -1, 1},
    {0x018C, 0x018C, -1, 1},
    {0x0192, 0x0192, -1, 1},
    {0x0195, 0x0195, 0x01F6 - 0x0195, 1},
    {0x0199, 0x0199, -1, 1},
    {0x019A, 0x019A, 0x023D - 0x019A, 1},
    {0x019E, 0x019E, 0x0220 - 0x019E, 1},
    {0x01A1, 0x01A5, -1, 2},
    {0x01A8, 0x01A8, -1, 1},
    {0x01AD, 0x01AD, -1, 1},
    {0x01B0, 0x01B0, -1, 1},
    {0x01B4, 0x01B6, -1, 2},
    {0x01B9, 0x01B9, -1, 1},
    {0x01BD, 0x01BD, -1, 1},
    {0x01BF, 0x01BF, 0x01F7 - 0x01BF, 1},
    // The digraphs have a title-case and a lower-case form, both of which go upper.
    {0x01C5, 0x01C5, -1, 1},
    {0x01C6, 0x01C6, -2, 1},
    {0x01C8, 0x01C8, -1, 1},
    {0x01C9, 0x01C9, -2, 1},
    {0x01CB, 0x01CB, -1, 1},
    {0x01CC, 0x01CC, -2, 1},
    {0x01CE, 0x01DC, -1, 2},
    {0x01DD, 0x01DD, 0x018E - 0x01DD, 1},
    {0x01DF, 0x01EF, -1, 2},
    {0x01F2, 0x01F2, -1, 1},
    {0x01F3, 0x01F3, -2, 1},
    {0x01F5, 0x01F5, -1, 1},
    {0x01F9, 0x021F, -1, 2},
    {0x0223, 0x0233, -1, 2},
    {0x023C, 0x023C, -1, 1},
    {0x023F, 0x0240, 0x2C7E - 0x023F, 1},
    {0x0242, 0x0242, -1, 1},
    {0x0247, 0x024F, -1, 2},
    {0x0371, 0x0373, -1, 2},
    {0x0377, 0x0377, -1, 1},
    {0x037B, 0x037D, 0x03FD - 0x037B, 1},
    {0x03AC, 0x03AC, 0x0386 - 0x03AC, 1},
    {0x03AD, 0x03AF, 0x0388 - 0x03AD, 1},
    {0x03B1, 0x03C1, -32, 1},
    {0x03C2, 0x03C2, 0x03A3 - 0x03C2, 1},  // final sigma
    {0x03C3, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, 0x038C - 0x03CC, 1},
    {0x03CD, 0x03CE, 0x038E - 0x03CD, 1},
    {0x03D0, 0x03D0, 0x0392 - 0x03D0, 1},
    {0x03D1, 0x03D1, 0x0398 - 0x03D1, 1},
    {0x03D5, 0x03D5, 0x03A6 - 0x03D5, 1},
    {0x03D6, 0x03D6, 0x03A0 - 0x03D6, 1},
    {0x03D7, 0x03D7, 0x03CF - 0x03D7, 1},
    {0x03D9, 0x03EF, -1, 2},
    {0x03F0, 0x03F0, 0x039A - 0x03F0, 1},
    {0x03F1, 0x03F1, 0x03A1 - 0x03F1, 1},
    {0x03F2, 0x03F2, 0x03F9 - 0x03F2, 1},
    {0x03F3, 0x03F3, 0x037F - 0x03F3, 1},
    {0x03F5, 0x03F5, 0x0395 - 0x03F5, 1},
    {0x03F8, 0x03F8, -1, 1},
    {0x03FB, 0x03FB, -1, 1},
    {0x0430, 0x044F, -32, 1},
    {0x0450, 0x045F, -80, 1},
    {0x0461, 0x0481, -1, 2},
    {0x048B, 0x04BF, -1, 2},
    {0x04C2, 0x04CE, -1, 2},
    {0x04CF, 0x04CF, 0x04C0 - 0x04CF, 1},
    {0x04D1, 0x052F, -1, 2},
    {0x0561, 0x0586, -48, 1},  // Armenian
    {0x1E01, 0x1E95, -1, 2},   // Latin Extended Additional
    {0x1E9B, 0x1E9B, 0x1E60 - 0x1E9B, 1},
    {0x1EA1, 0x1EFF, -1, 2},
    {0x214E, 0x214E, 0x2132 - 0x214E, 1},
    {0x2170, 0x217F, -16, 1},  // small Roman numerals
    {0x2184, 0x2184, -1, 1},
    {0x24D0, 0x24E9, -26, 1},  // circled letters
    {0xFF41, 0xFF5A, -32, 1},  // fullwidth Latin
};

}  // namespace

// Returns the upper-case unit. ASCII is handled directly; other units scan the table and stop at
// the first range that starts above c. For example, in the range 0x0101 to 0x012F with step 2,
// 0x0103 becomes 0x0102. 0x0102 is skipped, the next range starts above it, and it comes back
// unchanged.
char16_t foldCase(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  for (const CaseRange& r : kUpperRanges) {
    if (c < r.first) break;
    if (c <= r.last && (c - r.first) % r.step == 0) return static_cast<char16_t>(c + r.delta);
  }
  return c;
}

bool equalsIgnoreCase(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Identical units skip the table lookup. Texts of different length in code units are never
    // equal, even when their letters would fold alike.
    if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

}  // namespace qz
