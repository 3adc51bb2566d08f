// VB conversions between texts and numbers.
#pragma once

#include <cstdint>

#include "platform/automation/text.h"

namespace qz {

// A numeric text as VB reads it: surrounding spaces, a sign, digits with an optional
// fraction and exponent (E or D), or an &H / &O prefix. Anything else, the empty text
// included, raises 13. A value beyond the double range raises 6.
// &H and &O literals of up to 4 hex (6 octal) digits are 16-bit Integers and of up to
// 8 hex (11 octal) digits 32-bit Longs, as in VB ("&HFFFF" is -1); longer ones raise 6.
double parseNumber(TextView text);

// CLng / CInt / CByte / CDbl of a text: parseNumber, then round half to even and range
// check (error 6).
int32_t textToLong(TextView text);
int16_t textToInteger(TextView text);
uint8_t textToByte(TextView text);
double textToDouble(TextView text);

// CStr of numbers: integers in decimal; floats with up to 15 significant digits, in
// exponent form ("1E+15", "1E-05") when the exponent is below -4 or above 14; singles
// with up to 7.
Text longToText(int64_t value);
Text doubleToText(double value);
Text singleToText(float value);

// "True" / "False".
Text boolToText(bool value);
// "True"/"False" in any letter case, or a numeric text (non-zero is True); else 13.
bool textToBool(TextView text);

}  // namespace qz
