// The array and text utilities: extremes, sort, product, number lines to a table,
// membership in an exclusion list, and downloaded UTF-8 bytes to text.
#include "calc/utilities.h"

#include <algorithm>

#include "calc/numtext.h"
#include "platform/automation/error.h"
#include "platform/automation/vbmath.h"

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

Text TranToStr(SafeArray<uint8_t>& myAr) {
  if (!myAr.created()) return Text();
  int32_t ub = myAr.ubound();
  if (ub == -1) return Text();
  if (ub < -1) qz::raise(qz::err::kSubscript);  // the pieces cannot be dimensioned
  Text out;
  out.reserve(static_cast<size_t>(ub) + 1);
  int64_t p = 0;
  while (p <= ub) {
    uint8_t b = myAr(static_cast<int32_t>(p));
    int len = (b & 0xFC) == 0xFC   ? 6
              : (b & 0xF8) == 0xF8 ? 5
              : (b & 0xF0) == 0xF0 ? 4
              : (b & 0xE0) == 0xE0 ? 3
              : (b & 0xC0) == 0xC0 ? 2
                                   : 1;
    if (p + len - 1 > ub) {
      out += u'?';
      break;
    }
    if (len == 1) {
      out += lonelyByte(b);
    } else {
      static constexpr uint8_t kMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};
      int64_t v = b & kMask[len];
      for (int k = 1; k < len; ++k) v = v * 64 + (myAr(static_cast<int32_t>(p + k)) & 0x3F);
      if (v > 65535) qz::raise(qz::err::kInvalidCall);
      out += static_cast<char16_t>(v);
    }
    p += len;
  }
  return out;
}

}  // namespace qzcalc
