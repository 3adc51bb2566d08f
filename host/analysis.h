// The statistics qz analyze shows: one row per draw, each value computed by a clsJBJS
// member (called typed), and their distribution over the whole history.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/history.h"
#include "tools/terms.h"

namespace qzhost {

using qztools::DrawRecord;
using qztools::History;

// One value of a statistic: a number, a ratio of two or three counts ("3:3",
// "2:1:3"), or blank where the statistic has nothing to compare with.
struct Cell {
  int size = 1;  // 0: blank
  std::array<int32_t, 3> v{};
};

// The statistics shown for each draw, in column order, with the clsJBJS members that
// compute them.
inline constexpr const char* kColumns[] = {
    "sum",         // GetQhz
    "tail",        // HeZhi
    "ac",          // GetAC
    "span",        // GuaDu
    "odd_sum",     // QiOuHe QH
    "even_sum",    // QiOuHe OH
    "odd_even",    // Count - (DaOu + XiaoOu) : DaOu + XiaoOu, from DXHao
    "big_small",   // DXHao DaNum : XiaoNum
    "route_012",   // GetYu_0 : GetYu_1 : GetYu_2
    "primes",      // ZhiShu
    "pairs",       // LianNum
    "run",         // SLianHao
    "repeats",     // LastSameNum against the previous draw
    "neighbours",  // LastXL against the previous draw
    "omission",    // GetYLZH
};
constexpr size_t kStats = std::size(kColumns);
using Row = std::array<Cell, kStats>;

// How a history is analyzed: the limit above which a number is big, whether the
// outputs end with the summary, and the language of their labels. The game is the
// history's own.
struct AnalyzeOptions {
  int32_t limit = 16;
  bool summary = true;
  qztools::Lang lang = qztools::Lang::kEn;
};

// Statistics of every draw of h in time order, read from its numbers sorted; the
// repeats and neighbours of the first draw are blank. primes follows the game's prime
// rule: ZhiShu, less the numbers below 1 where the game does not count them. Raises the
// run-time errors of the clsJBJS members.
std::vector<Row> computeRows(const History& h, const AnalyzeOptions& o);

// The digit games' own columns, after the numbers: form (three-digit games only), and
// the big/small and odd/even pattern by position. None for the other games.
std::vector<const char*> digitColumns(const qztools::Game& g);
// Their values for every draw, as codes: group6, group3 or triple; B or S and O or E for
// each position in order (DXHao of each digit with the limit: DaNum big, DaOu + XiaoOu
// even).
std::vector<std::vector<std::string>> computeDigitRows(const History& h, const AnalyzeOptions& o);
// A code in a language: group6 -> 组六, SBS -> 小大小, OEO -> 奇偶奇.
std::string digitText(const std::string& code, qztools::Lang lang);
// The most frequent value of a column of text rows and how many draws have it (the
// first in byte order on a tie).
std::pair<std::string, int> mostFrequent(const std::vector<std::vector<std::string>>& rows,
                                         size_t column);

// Distribution of one statistic (column) over the draws that have it.
struct Summary {
  int draws = 0;
  Cell min, max, mode;  // mode: the most frequent value, the smaller one on a tie
  std::array<double, 3> mean{};
  int modeCount = 0;
  int size = 1;
};
Summary summarize(const std::vector<Row>& rows, size_t column);

// Decimal digits of v appended to out.
void appendInt(std::string& out, int64_t v);
// "7", "3:3", "2:1:3"; "" for a blank cell.
std::string cellText(const Cell& c);
// The mean as "5.50" or "2.00:3.00"; "" when no draw has the statistic.
std::string meanText(const Summary& s);

}  // namespace qzhost
