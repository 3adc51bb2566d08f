// The generators of clsJBJS: combinations, filtered permutations and the rotation
// matrix, with the library's shared progress state. clsJBJS publishes these functions
// as they are.
//
// Common to all six: errors reach the caller unchanged and nothing is caught; an error
// ends a call without ReleasePro, and its progress window (frmProBar) is closed as the
// call unwinds. A result whose size is known before it is built is checked against the
// memory the process may still use (Platform::availableMemory) first: too large raises
// 7 before the caller's arrays are touched. The platform is the current one
// (Platform::current()): message boxes, progress windows, the event loop and throttle
// (the 50 ms pauses, which a host without a screen sets to 0). Call them on the thread
// that runs the host's event loop.
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"

namespace qzdata {
class CaiPiao;
}

namespace qzcalc {

using qz::Ref;
using qz::SafeArray;
using qz::Text;
using qz::Variant;

// ModCom's progress state: one copy per thread, 0 when the library loads, kept between
// calls. ProValue is what the progress window's timer shows; ProNext is the count at
// which the combination enumeration next yields. Only GetZuhe and NFormM write them.
int32_t& ProValue();
int32_t& ProNext();

// Every combination of Limit numbers of the pool myInput(1 .. UBound), as lines at
// myOutPut(1 .. N) in lexicographic order of their positions; myOutPut(0) is "". A line
// is, for each position in ascending order, a space and the pool number formatted "00"
// (" 03 07 12"; 123 stays "123", -5 is "-05"); Limit 0 gives one empty line, a negative
// Limit none. myInput is only read; myTotalNum (the expected N, see GetZuHeNum) sizes the
// bar. Returns Empty.
// Sets ProNext to 500 first. When Limit is above UBound(myInput), returns at once: no
// window, myOutPut as the caller passed it. Otherwise shows a progress window titled
// "生成组合号码..." over 1 to 2 * myTotalNum + 1 while it works, re-creates the
// caller's myOutPut with bounds 0 to N, and moves ProValue from 1 to N (enumeration) and
// then from myTotalNum + 1 to myTotalNum + N (lines); every 500 lines it yields to the
// host (doEvents, then throttle(50)). At the end it closes the window and runs doEvents
// once more.
// Errors: 2 * myTotalNum + 1 outside the Long range raises 6; a pool upper bound outside
// the 16-bit range, or of 32767 with Limit >= 1, raises 6 with the window shown; a pool
// without element 1 (Limit >= 1) raises 9 with myOutPut re-created holding one empty
// line; a pool never created raises 9; 7 as above.
Variant GetZuhe(SafeArray<int32_t>& myInput, int32_t& Limit, SafeArray<Text>& myOutPut,
                int32_t& myTotalNum);

// The number of combinations of myGet taken from myNum: Empty when myGet is 0, myNum
// is 0 or myGet > myNum; the Integer 1 when they are equal; otherwise the Double
// n! / (k! * (n - k)!), from factorials rounded to doubles product by product (exact up
// to n = 22; beyond, the last bits may differ from the integer, which CLng restores).
// Reads only. A factorial past the double range (n above 170) raises 6.
Variant GetZuHeNum(int32_t& myNum, int32_t& myGet);

// Appends to the caller's myCr one line per combination of Num positions from iStart to
// iEnd, in lexicographic order: each line is Trim(Str & " " & the positions in decimal
// joined by single spaces), e.g. "1 2 5"; Num 0 appends Trim(Str) alone; a negative Num
// or an empty range appends nothing. iEnd, Num and Str are only read. After each line
// ProValue is myCr's new upper bound; when that reaches ProNext, ProNext moves on by 500
// and the call yields to the host (doEvents, throttle(50)). Returns Empty.
// Errors: myCr must be a created one-dimensional array with lower bound 0 (9 otherwise,
// before anything is appended); a range that reaches position 32767 raises 6 after the
// lines the first descent completes; 7 as above.
Variant NFormM(int16_t iStart, int16_t& iEnd, int32_t& Num, SafeArray<Text>& myCr, Text& Str);

// Every ordered ticket of GetNum numbers (3 to 10) from the pool Iput(1 .. UBound),
// where position p excludes the numbers listed in myLimit(p) (isExcit's test and
// trimming): re-creates the caller's OPut with the tickets at 1 .. T, lexicographic in
// pool positions (position 1 slowest), each the numbers in decimal joined by one space
// ("3 0 7"); OPut(0) is "". Numbers may repeat across positions; pool duplicates give
// duplicate tickets. myLimit(1 .. GetNum) are left trimmed as isExcit leaves them, for
// the positions the enumeration reaches; other elements are not read. When OPut and
// myLimit are one array, re-creating OPut has emptied the lists: nothing is excluded.
// No window, no yielding, no progress state.
// A GetNum outside 3 to 10 shows the modal message "排列数应在范围[3,10]！" titled
// "提示" (information icon, OK) and returns with OPut untouched.
// Errors: a missing myLimit element for a position reached, or a pool or list array never
// created, raises 9; a list piece that is not a number raises 13 and one outside the
// Long range 6, when a number is tested against it before a match — OPut then holds the
// tickets before the failure; 7 as above.
void PaiLie(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
            SafeArray<Text>& OPut);

// PaiLie with tickets of 2 to 10 numbers, the separator mySplit between the numbers of a
// line (exactly the separator before the first number goes, whatever its length: "3,0,7"
// with ","), and a progress window titled "生成排列号码" over 1 to myMax: after each
// ticket, when UBound(OPut) reaches the next threshold (first myNextNumNum), the bar is
// set to that threshold (IniValue; 0 steps it by 1) and the threshold moves on by
// myNextNumNum. Does not yield to the host and leaves the progress state alone. myMax,
// mySplit and myNextNumNum are only read. Everything else as PaiLie.
// A GetNum outside 2 to 10 shows "排列数应在范围[2,10]！" titled "提示" and returns,
// with no window and OPut untouched.
// Errors: those of PaiLie; a threshold leaving the Long range raises 6 at the ticket
// that moves it there, with the tickets before it stored.
void PaiLieNew(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
               SafeArray<Text>& OPut, int32_t& myMax, Text& mySplit, int32_t& myNextNumNum);

// The rotation matrix: walks the combination lines myInput(1 .. N) once, in order, and
// keeps a line unless a line kept before it shares at least myLimit (at least 1) of its
// first myNumGet numbers; re-creates the caller's myOutPut with the kept lines, copied
// unchanged, at 1 .. K ("" at 0). Line 1 is always kept. The lines are parsed as
// GetNumber parses them (line 1 must be the widest); myCP.ColPD.Count bounds the numbers
// (0 to Count). myInput, myNumGet, myLimit and myCP are only read; myOutPut may be
// myInput itself. Shows a progress window titled "旋转矩阵运算进度" over 1 to N + 1;
// every 500 lines sets the bar to the line reached and calls throttle(50); runs no
// events and leaves the progress state alone. Returns "".
// Errors: myCP Nothing raises 91; a number outside 0 to ColPD.Count, a myNumGet beyond
// line 1's numbers, a line wider than line 1 or N below 0 raises 9; a piece that is not
// a number 13; N + 1 outside the Long range 6. myOutPut is untouched on any error.
Text GetJZzh_1(SafeArray<Text>& myInput, int32_t& myNumGet, int32_t& myLimit,
               SafeArray<Text>& myOutPut, Ref<qzdata::CaiPiao>& myCP);

}  // namespace qzcalc
