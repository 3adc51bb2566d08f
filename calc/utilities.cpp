// The array and text utilities: extremes, sort, product, number lines to a table,
// membership in an exclusion list, and downloaded UTF-8 bytes to text.
#include "calc/utilities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "calc/numtext.h"
#include "platform/automation/error.h"
#include "platform/automation/vbmath.h"
#include "platform/platform.h"

namespace qzcalc {

namespace {

// Calls each(piece) for the pieces of `line` split at single spaces, numbered from 0,
// as Split would hand them out; stops early when each returns false.
template <class F>
void forEachPiece(qz::TextView line, F&& each) {
  int32_t j = 0;
  size_t start = 0;
  for (;;) {
    size_t space = line.find(u' ', start);
    qz::TextView piece =
        line.substr(start, space == qz::TextView::npos ? qz::TextView::npos : space - start);
    if (!each(j, piece)) return;
    if (space == qz::TextView::npos) return;
    start = space + 1;
    ++j;
  }
}

// Number of the last piece of a split line; the empty line has none (-1), as Split gives
// bounds 0 to -1 for it.
int32_t lastPiece(qz::TextView line) {
  if (line.empty()) return -1;
  return static_cast<int32_t>(std::count(line.begin(), line.end(), u' '));
}

bool parseLines(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum) {
  int32_t lines = myStr.ubound();
  if (lines < 1) return false;
  int32_t width = lastPiece(myStr(1));
  // ReDim with an upper bound below the lower one is a subscript error, before the
  // caller's array is touched.
  if (width < 0) qz::raise(qz::err::kSubscript);
  mylngNum.redim(0, lines, 0, width);
  for (int32_t i = 1; i <= lines; ++i) {
    forEachPiece(myStr(i), [&](int32_t j, qz::TextView piece) {
      if (j == 0) return true;  // the lines open with a space: piece 0 is that gap
      int32_t value = cellToLong(piece);
      mylngNum(i, j) = value;
      return true;
    });
  }
  return true;
}

// Code page 936 converting one byte from 0x80 to 0xBF alone: 0x80 is the euro sign; the
// rest are lead bytes without their trail byte and come out as "?".
char16_t lonelyByte(uint8_t b) {
  if (b < 0x80) return b;
  if (b == 0x80) return u'\u20AC';
  return u'?';
}

}  // namespace

int32_t GetSmall(SafeArray<int32_t>& myAr) {
  int32_t ub = myAr.ubound();
  for (int32_t i = 1; i <= ub; ++i)
    if (myAr(i) < myAr(1)) myAr(1) = myAr(i);
  return myAr(1);
}

int32_t GetLarge(SafeArray<int32_t>& myAr) {
  int32_t ub = myAr.ubound();
  for (int32_t i = 1; i <= ub; ++i)
    if (myAr(i) > myAr(1)) myAr(1) = myAr(i);
  return myAr(1);
}

int32_t GetSmall_1(SafeArray<double>& myAr) {
  int32_t result = 1;
  int32_t ub = myAr.ubound();
  for (int32_t i = 1; i <= ub; ++i) {
    if (myAr(1) > myAr(i)) {
      myAr(1) = myAr(i);
      result = i;
    }
  }
  return result;
}

bool PaiXuNum(SafeArray<int32_t>& myInput) {
  int32_t ub = myInput.ubound();
  if (ub < 2) return false;  // no pair to compare: nothing is read
  // The exchange sort's first comparison reads elements 2 and 1; when either is missing
  // it fails there, before anything moved. Otherwise its result is the ascending order,
  // which a sort gives in n log n.
  myInput(2);
  myInput(1);
  int32_t* first = &myInput(1);
  std::sort(first, first + ub);
  return false;
}

int32_t GetPaiLNum(SafeArray<int32_t>& myGetAr) {
  int32_t product = 1;
  int32_t ub = myGetAr.ubound();
  for (int32_t i = 1; i <= ub; ++i) product = qz::mulL(product, myGetAr(i));
  return product;
}

bool GetNumber(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum) {
  return parseLines(myStr, mylngNum);
}

bool GetNumber_1(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum) {
  return parseLines(myStr, mylngNum);
}

bool isExcit(Text& myInput, int32_t& myNumber) {
  // The generators call this for every candidate at every position: trim in place only
  // when there is something to trim, and walk the pieces without splitting.
  size_t begin = myInput.find_first_not_of(u' ');
  if (begin == Text::npos) {
    myInput.clear();
    return false;
  }
  size_t end = myInput.find_last_not_of(u' ') + 1;
  if (begin != 0 || end != myInput.size()) myInput = myInput.substr(begin, end - begin);
  bool found = false;
  forEachPiece(myInput, [&](int32_t, qz::TextView piece) {
    found = cellToLong(piece) == myNumber;
    return !found;
  });
  return found;
}

namespace {

// UTF-8 sequence length by the lead byte's high bits, tested from six down to two.
int sequenceLength(uint8_t b) {
  return (b & 0xFC) == 0xFC   ? 6
         : (b & 0xF8) == 0xF8 ? 5
         : (b & 0xF0) == 0xF0 ? 4
         : (b & 0xE0) == 0xE0 ? 3
         : (b & 0xC0) == 0xC0 ? 2
                              : 1;
}

// The end of the run of ASCII bytes from p (eight at a time).
size_t asciiRunEnd(const uint8_t* a, size_t p, size_t n) {
  for (; p + 8 <= n; p += 8) {
    uint64_t w;
    std::memcpy(&w, a + p, 8);
    if (w & 0x8080808080808080u) break;
  }
  while (p < n && a[p] < 0x80) ++p;
  return p;
}

// Walks the pieces of TranToStr over a[0, n): ascii(from, to) for each run of ASCII bytes,
// unit(u) for every other piece, in order.
template <class Ascii, class Unit>
void forEachPieceOf(const uint8_t* a, size_t n, Ascii&& ascii, Unit&& unit) {
  static constexpr uint8_t kMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
  size_t p = 0;
  while (p < n) {
    if (a[p] < 0x80) {
      size_t end = asciiRunEnd(a, p, n);
      ascii(p, end);
      p = end;
      continue;
    }
    uint8_t b = a[p];
    int len = sequenceLength(b);
    if (p + static_cast<size_t>(len) > n) {  // cut off by the end of the data
      unit(u'?');
      return;
    }
    if (len == 1) {
      unit(lonelyByte(b));
    } else {
      uint32_t v = b & kMask[len];
      for (int k = 1; k < len; ++k) v = v * 64 + (a[p + static_cast<size_t>(k)] & 0x3F);
      if (v > 65535) qz::raise(qz::err::kInvalidCall);
      unit(static_cast<char16_t>(v));
    }
    p += static_cast<size_t>(len);
  }
}

}  // namespace

Text TranToStr(SafeArray<uint8_t>& myAr) {
  if (!myAr.created()) return Text();
  int32_t ub = myAr.ubound();
  if (ub == -1) return Text();
  if (ub < -1) qz::raise(qz::err::kSubscript);  // the pieces cannot be dimensioned
  // Bytes 0 to ub; element 0 must exist (a lower bound above 0 fails on it, as does a
  // second dimension).
  const uint8_t* a = &myAr(0);
  const size_t n = static_cast<size_t>(ub) + 1;
  // Measured first (which also raises any error), then written into a text reserved at
  // exactly that length through a small buffer: a 100 MB download is decoded without
  // regrowth, and its text's memory is written once (no zero fill first).
  size_t units = 0;
  forEachPieceOf(
      a, n, [&](size_t from, size_t to) { units += to - from; }, [&](char16_t) { ++units; });
  Text out;
  out.reserve(units);
  qz::Platform::adviseLargeBuffer(out.data(), units * sizeof(char16_t));
  constexpr size_t kBuffer = 4096;
  char16_t buffer[kBuffer];
  size_t used = 0;
  auto flushIfFull = [&] {
    if (used < kBuffer) return;
    out.append(buffer, used);
    used = 0;
  };
  forEachPieceOf(
      a, n,
      [&](size_t from, size_t to) {
        while (from < to) {
          size_t k = std::min(to - from, kBuffer - used);
          for (size_t i = 0; i < k; ++i) buffer[used + i] = a[from + i];
          used += k;
          from += k;
          flushIfFull();
        }
      },
      [&](char16_t u) {
        buffer[used++] = u;
        flushIfFull();
      });
  out.append(buffer, used);
  return out;
}

}  // namespace qzcalc
