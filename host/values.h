// Values typed on the command line, and their plain-text output.
#pragma once

#include <string>

#include "platform/automation/variant.h"

namespace qzhost {

// A scalar or array argument:
//   17 -> Long, 3000000000 / 2.5 / 1e3 -> Double, anything else -> String;
//   TYPE:VALUE with TYPE one of text, long, integer, double, single, byte, bool, date
//   forces a type ("text:3" is the String "3"); "empty:" is Empty, "missing:" leaves an
//   optional parameter out, "nothing:" is an object variable holding Nothing;
//   TYPE[LB]:V1,V2,... is an array with lower bound LB (0 when omitted), e.g.
//   long[1]:3,7,12,25 or text[]:a,b.
// UsageError for malformed typed values.
qz::Variant parseValue(const std::string& arg);

// A value as plain text for stdout: scalars as VB's CStr, Nothing as "Nothing",
// objects as "<lib.Class>", arrays one element per line ("(i) value", "(i, j) value").
std::string plainText(const qz::Variant& v);

}  // namespace qzhost
