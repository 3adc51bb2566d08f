// The array and text utilities of clsJBJS, shared with the generators and published by
// clsJBJS as they are. Each writes into its arguments exactly where its contract says.
//
// Common to all nine: an array is read at positions 1 to its upper bound (anything below
// 1 is a spare slot and ignored) unless the contract says otherwise; an array that was
// never created raises 9 where its upper bound is read; errors reach the caller
// unchanged and nothing is caught. None keeps state between calls, touches the progress
// state (ProValue, ProNext) or asks the platform for anything but the memory advice of
// TranToStr. Callers on several threads may call them at once on different arrays.
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"

namespace qzcalc {

using qz::SafeArray;
using qz::Text;

// The smallest of elements 1 to UBound(myAr). Writes it into the caller's element 1
// (the other elements stay). Element 1 is read even when the loop does not run: an
// array without it (upper bound below 1, lower bound above 1) raises 9.
int32_t GetSmall(SafeArray<int32_t>& myAr);

// The largest of elements 1 to UBound(myAr), written into element 1 as GetSmall does;
// the same 9 for an array without element 1.
int32_t GetLarge(SafeArray<int32_t>& myAr);

// The position (1 to UBound) of the first occurrence of the smallest value among
// elements 1 to UBound(myAr): ties keep the earlier position. Element 1 ends holding
// that smallest value. An upper bound below 1 returns 1 and reads nothing; an array
// whose lower bound is above 1 raises 9.
int32_t GetSmall_1(SafeArray<double>& myAr);

// Sorts elements 1 to UBound(myInput) ascending in place; elements below 1 stay.
// Always returns false (the result carries nothing). An upper bound below 2 reads
// nothing; an array without element 1 or 2 raises 9 before anything moves.
bool PaiXuNum(SafeArray<int32_t>& myInput);

// The product of elements 1 to UBound(myGetAr), multiplied in ascending position
// order; 1 when the upper bound is below 1. Raises 6 when a partial product leaves the
// 32-bit range. Reads only. With the allowed pool entries per ticket position, this is
// the ticket count of PaiLie and PaiLieNew.
int32_t GetPaiLNum(SafeArray<int32_t>& myGetAr);

// Parses the number lines myStr(1 .. UBound) into a table. Returns false and leaves
// mylngNum alone when UBound(myStr) is below 1. Otherwise re-creates the caller's
// mylngNum with bounds (0 to UBound(myStr), 0 to W), W the number of the last piece of
// line 1 split at single spaces, all cells 0; then for each line i stores its pieces
// 1.. (piece 0 is the gap before the line's leading space) as Longs in cells (i, 1..)
// and returns true: " 01 05 09" fills cells 1 to 3 with 1, 5, 9. myStr is only read.
// Errors: an empty line 1 raises 9 before mylngNum is touched; a line with more pieces
// than line 1 raises 9, a piece that is not a number (the empty piece between two
// spaces included) 13, one outside the Long range 6 — mylngNum then holds the re-created
// table as filled so far. A fraction rounds half to even.
bool GetNumber(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum);

// The same as GetNumber, in every respect (both are published).
bool GetNumber_1(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum);

// Whether myNumber is in the space-separated list myInput. First replaces the caller's
// myInput by itself without leading and trailing spaces; an empty result is false for
// every number. The pieces are compared in order, each converted to a Long (a fraction
// rounds half to even), and the first equal one gives true. A piece reached before a
// match that is not a number (the empty piece between two adjacent spaces included)
// raises 13; one outside the Long range raises 6. myNumber is only read.
bool isExcit(Text& myInput, int32_t& myNumber);

// Downloaded UTF-8 bytes myAr(0 .. UBound) as text: each sequence (its length from the
// lead byte's high bits, two to six bytes; only the low six bits of a following byte
// count) becomes one UTF-16 code unit; an ASCII byte is itself; a lone byte 0x80 to 0xBF
// is what code page 936 makes of it alone (0x80 the euro sign, the rest "?"); a
// sequence cut off by the end of the data becomes one "?" and ends the text. A never
// created or empty (upper bound -1) array gives "". Errors: a sequence whose value is
// above 65535 (every well-formed four-byte sequence) raises 5; an array without
// element 0 (lower bound above 0, or two dimensions) raises 9. myAr is only read. A
// large result is advised onto huge pages (Platform::adviseLargeBuffer).
Text TranToStr(SafeArray<uint8_t>& myAr);

}  // namespace qzcalc
