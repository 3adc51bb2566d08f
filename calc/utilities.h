// The array and text utilities of clsJBJS, shared with the generators. Each writes
// into its arguments exactly where its contract says so.
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"

namespace qzcalc {

using qz::SafeArray;
using qz::Text;

int32_t GetSmall(SafeArray<int32_t>& myAr);
int32_t GetLarge(SafeArray<int32_t>& myAr);
int32_t GetSmall_1(SafeArray<double>& myAr);
bool PaiXuNum(SafeArray<int32_t>& myInput);
int32_t GetPaiLNum(SafeArray<int32_t>& myGetAr);
bool GetNumber(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum);
bool GetNumber_1(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum);
bool isExcit(Text& myInput, int32_t& myNumber);
Text TranToStr(SafeArray<uint8_t>& myAr);

}  // namespace qzcalc
