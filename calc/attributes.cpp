// Attributes of one number: colour, zodiac, tail, head, sum-class, five-element and
// segment codes, yin-yang and size of a digit, the route modulo 3, and the prime test.
#include <array>
#include <cmath>

#include "calc/clsjbjs.h"
#include "calc/primes.h"
#include "platform/automation/vbmath.h"

namespace qzcalc {

namespace {

// Five-element codes of the numbers 1 to 49; index 0 and everything outside is 0.
constexpr std::array<int8_t, 50> kWuHang = [] {
  std::array<int8_t, 50> t{};
  const int8_t metal[] = {8, 9, 16, 17, 24, 25, 38, 39, 46, 47};
  const int8_t wood[] = {6, 7, 20, 21, 28, 29, 36, 37};
  const int8_t water[] = {4, 5, 12, 13, 26, 27, 34, 35, 42, 43};
  const int8_t fire[] = {1, 14, 15, 22, 23, 30, 31, 44, 45};
  const int8_t earth[] = {2, 3, 10, 11, 18, 19, 32, 33, 40, 41, 48, 49};
  for (int8_t x : metal) t[x] = 1;
  for (int8_t x : wood) t[x] = 2;
  for (int8_t x : water) t[x] = 3;
  for (int8_t x : fire) t[x] = 4;
  for (int8_t x : earth) t[x] = 5;
  return t;
}();

}  // namespace

bool isPrimeByTrialDivision(int32_t x) {
  // Every value below 4 passes (no divisor from 2 to x - 1 exists); above, a divisor up
  // to x - 1 exists exactly when one up to the square root does.
  if (x < 4) return true;
  const uint32_t u = static_cast<uint32_t>(x);
  if (u % 2 == 0 || u % 3 == 0) return false;
  uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<double>(u)));
  while (static_cast<uint64_t>(root) * root > u) --root;
  while (static_cast<uint64_t>(root + 1) * (root + 1) <= u) ++root;
  for (uint32_t d = 5; d <= root; d += 6)
    if (u % d == 0 || u % (d + 2) == 0) return false;
  return true;
}

int32_t clsJBJS::GetColor(int32_t& myInput) {
  return qz::modL(myInput, 3);
}
int32_t clsJBJS::GetHColor(int32_t& myInput) {
  return qz::modL(myInput, 6);
}
int32_t clsJBJS::GetShengXiao(int32_t& myInput) {
  return qz::modL(myInput, 12) + 1;
}
int32_t clsJBJS::GetWeiShu(int32_t& myInput) {
  return qz::modL(myInput, 10);
}
int32_t clsJBJS::GetTouShu(int32_t& myInput) {
  return qz::modL(myInput, 5);
}
int32_t clsJBJS::GetHTouShu(int32_t& myInput) {
  return qz::modL(myInput, 10);
}
int32_t clsJBJS::GetHeShu(int32_t& myInput) {
  return qz::modL(myInput, 13);
}

int32_t clsJBJS::GetWuHang(int32_t& myInput) {
  return myInput >= 1 && myInput <= 49 ? kWuHang[static_cast<size_t>(myInput)] : 0;
}

int32_t clsJBJS::GetDuanShu(int32_t& myInput) {
  // x - (x Mod 7) keeps the sign of x and cannot overflow; the float division is exact.
  double segment = static_cast<double>(myInput - qz::modL(myInput, 7)) / 7.0 + 1.0;
  return qz::toLong(segment);
}

int32_t clsJBJS::GetYinYang(int32_t myNum) {
  switch (myNum) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
      return 1;
    default:
      return 2;
  }
}

int32_t clsJBJS::DaZhXi(int32_t& myNum) {
  if (myNum >= 3 && myNum <= 6) return 2;
  if (myNum >= 7 && myNum <= 9) return 3;
  return 1;
}

int32_t clsJBJS::Get012(int32_t& myNum) {
  return qz::modL(myNum, 3);
}

bool clsJBJS::IsZS(int32_t& myInput) {
  return isPrimeByTrialDivision(myInput);
}

}  // namespace qzcalc
