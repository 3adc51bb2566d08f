// The avalanche step of a hash: every input bit flips about half the output bits, so a
// table indexed by the low bits of the result spreads keys that differ only in a few
// bits (MurmurHash3's 64-bit finalizer).
#pragma once

#include <cstdint>

namespace qz {

constexpr uint64_t mixBits(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  k ^= k >> 33;
  return k;
}

}  // namespace qz
