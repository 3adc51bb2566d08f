// VB's Format for the patterns the components use.
#pragma once

#include "platform/automation/date.h"
#include "platform/automation/text.h"

namespace qz {

// Numeric patterns made of '0' digit places, an optional '.' with '0' decimals and an
// optional trailing '%' (value times 100): "00", "0%", "0.00%", "000", "0.0", ...
// Rounding is half away from zero on the decimal value (15 significant digits, as VB
// reads a double). A negative result keeps its sign ("-05"); one that rounds to zero
// shows no sign. Other patterns raise 5.
Text formatNumber(double value, TextView pattern);

// Date patterns with yyyy, mm (month, or minutes after hh), dd, hh, nn, ss and literal
// separators: "yyyy-mm-dd hh:nn:ss".
Text formatDate(Date value, TextView pattern);

}  // namespace qz
