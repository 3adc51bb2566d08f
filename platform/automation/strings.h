// VB string functions: Split, Trim, LTrim, RTrim, Join, UCase/LCase of one code unit.
#pragma once

#include "platform/automation/safearray.h"
#include "platform/automation/text.h"

namespace qz {

// Split(text, delimiter): pieces numbered from 0. The empty text gives bounds 0 to -1;
// an empty delimiter gives the whole text as one piece.
SafeArray<Text> Split(TextView text, TextView delimiter = u" ");

// Trim removes U+0020 only, as VB does (tabs stay).
Text Trim(TextView text);
Text LTrim(TextView text);
Text RTrim(TextView text);
TextView TrimView(TextView text);

Text Join(const SafeArray<Text>& pieces, TextView delimiter = u" ");

// Simple one-to-one case mapping of a UTF-16 code unit (no multi-unit folding); keys of
// the keyed collections compare through it.
char16_t foldCase(char16_t c);
bool equalsIgnoreCase(TextView a, TextView b);

}  // namespace qz
