// The library's prime test, shared by the attribute and the draw statistics.
#pragma once

#include <cstdint>

namespace qzcalc {

// True when no integer from 2 to x - 1 divides x: 0, 1, 2 and every negative value
// included. Tries divisors only up to the square root, with the same result.
bool isPrimeByTrialDivision(int32_t x);

}  // namespace qzcalc
