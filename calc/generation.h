// The generators of clsJBJS: combinations, filtered permutations and the rotation
// matrix, with the library's shared progress state. clsJBJS publishes them; these are
// their typed implementations.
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
// calls.
int32_t& ProValue();
int32_t& ProNext();

Variant GetZuhe(SafeArray<int32_t>& myInput, int32_t& Limit, SafeArray<Text>& myOutPut,
                int32_t& myTotalNum);
Variant GetZuHeNum(int32_t& myNum, int32_t& myGet);
Variant NFormM(int16_t iStart, int16_t& iEnd, int32_t& Num, SafeArray<Text>& myCr, Text& Str);
void PaiLie(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
            SafeArray<Text>& OPut);
void PaiLieNew(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
               SafeArray<Text>& OPut, int32_t& myMax, Text& mySplit, int32_t& myNextNumNum);
Text GetJZzh_1(SafeArray<Text>& myInput, int32_t& myNumGet, int32_t& myLimit,
               SafeArray<Text>& myOutPut, Ref<qzdata::CaiPiao>& myCP);

}  // namespace qzcalc
