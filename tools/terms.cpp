// The table of terms. A definition says exactly what the figure is — where counting
// starts, what is included — because the same name means different figures in
// different tools.
#include "tools/terms.h"

#include <algorithm>
#include <stdexcept>

namespace qztools {

namespace {

// Sections of the glossary, in the order they are shown. Each entry of kTerms names one of these
// keys in its group field, and kTerms lists its entries section by section in this same order, so
// a single walk over terms() already comes out grouped.
constexpr Group kGroups[] = {
    {"draw", "Columns of qz analyze: one draw"},
    {"digits", "Columns of qz analyze: digit games (3d, pl3, pl5)"},
    {"number", "Columns of qz omission: one number (冷热/遗漏)"},
    {"trend", "qz trend (走势图)"},
    {"filter", "qz filter (缩水)"},
    {"label", "Headers and summary labels"},
    {"value", "Values shown in the columns"},
    {"python", "Columns of to_pandas() in Python"},
    {"member", "clsJBJS members behind the columns"},
};

// Every term, found by key through the linear scan in findTerm, which returns the first match, so
// a key must appear only once; the keys below are all distinct. The Chinese names need not be: sum
// and GetQhz share one, as do hits and shown_hits, because label maps a key to its name and never
// the reverse. members is empty when no clsJBJS member computes the figure and lists several
// names, comma-separated, when more than one does. The one entry hits_N stands for every hits_ key
// that ends in a number.
constexpr Term kTerms[] = {
    // ---- one draw (qz analyze) ----
    {"period", "draw", "期号", "", "The draw's period as the file writes it."},
    {"date", "draw", "日期", "",
     "The draw date as yyyy-mm-dd (read from 2024-01-02, 2024/1/2, 2024.1.2 or 2024年1月2日); "
     "blank when the file gives none."},
    {"numbers", "draw", "开奖号码", "",
     "The main-zone numbers in ascending order, which every statistic reads; for a digit game, "
     "the digits by position as drawn."},
    {"second", "draw", "后区", "",
     "The second-zone numbers in ascending order (the blue ball of ssq, the back zone of dlt, the "
     "special number of qlc)."},
    {"drawn", "draw", "出号顺序", "",
     "The main-zone numbers in the order the file lists them — the order the balls came out. "
     "Shown when some draw is not written in ascending order; no statistic depends on it."},
    {"sum", "draw", "和值", "GetQhz", "The sum of the main-zone numbers."},
    {"tail", "draw", "和尾", "HeZhi", "The last digit of the sum: sum Mod 10."},
    {"ac", "draw", "AC值", "GetAC",
     "The number of distinct differences |a - b| over all pairs of main-zone numbers, minus "
     "(count - 1). 03 07 12 18 25 31 has 13 distinct differences: AC 8."},
    {"span", "draw", "跨度", "GuaDu", "The largest minus the smallest main-zone number."},
    {"odd_sum", "draw", "奇数和", "QiOuHe", "The sum of the odd main-zone numbers (QH)."},
    {"even_sum", "draw", "偶数和", "QiOuHe", "The sum of the even main-zone numbers (OH)."},
    {"odd_even", "draw", "奇偶比", "DXHao",
     "odd count : even count. The even count is DaOu + XiaoOu of DXHao (even numbers above the "
     "limit and at or below it); the odd count is the rest."},
    {"big_small", "draw", "大小比", "DXHao",
     "big count : small count (DaNum : XiaoNum). A number above the limit is big, one at or below "
     "it small. The limit is --limit, by default half the largest pool number rounded down: 16 for "
     "01-33 (17-33 big), 4 for digits (5-9 big)."},
    {"route_012", "draw", "012路比", "GetYu_0, GetYu_1, GetYu_2",
     "How many main-zone numbers leave remainder 0, 1 and 2 when divided by 3, as 0:1:2."},
    {"primes", "draw", "质数个数", "ZhiShu, IsZS",
     "How many main-zone numbers are prime by the game's rule. The component's rule (IsZS, behind "
     "ZhiShu) finds no divisor from 2 to x - 1, so it counts 0, 1, 2 and every negative number as "
     "prime. The preset games follow the analysts' convention — 1 and the primes, never 0 — which "
     "differs from the component's rule only at 0: for a digit game the column is ZhiShu minus the "
     "zeros of the draw. A game given by --pool counts by the component's rule."},
    {"pairs", "draw", "连号对数", "LianNum",
     "Pairs of main-zone numbers that differ by exactly 1, wherever they stand: 04 05 06 holds 2."},
    {"run", "draw", "最长连号", "SLianHao",
     "The length of the longest stretch of consecutive numbers in ascending order (each one more "
     "than the one before); 1 when no two are consecutive. Read from the sorted numbers, so the "
     "order drawn does not matter."},
    {"repeats", "draw", "重号", "LastSameNum",
     "How many main-zone numbers also came out in the previous draw (重号); blank for the first "
     "draw."},
    {"neighbours", "draw", "邻号", "LastXL",
     "(current, previous) pairs of main-zone numbers that differ by exactly 1: a number counts "
     "once "
     "for each neighbour it has in the previous draw, so 05 after a draw holding 04 and 06 counts "
     "2; blank for the first draw."},
    {"omission", "draw", "遗漏总和", "GetYLZH",
     "Total omission: for each main-zone number of the draw, the draws between this draw and its "
     "last earlier appearance (0 when it was in the previous draw; every earlier draw when it "
     "never "
     "came out before), summed. 0 for the first draw."},

    // ---- digit games ----
    {"form", "digits", "形态", "",
     "Three-digit games: 组六 (group6) when the three digits all differ, 组三 (group3) when "
     "exactly "
     "two are equal, 豹子 (triple) when all three are equal."},
    {"size_pattern", "digits", "大小形态", "DXHao",
     "Each position's digit big (B, 大: above the limit, by default 4) or small (S, 小), in "
     "position order: 381 is SBS (小大小)."},
    {"parity_pattern", "digits", "奇偶形态", "QiOuHe",
     "Each position's digit odd (O, 奇) or even (E, 偶), in position order: 381 is OEO (奇偶奇)."},

    // ---- one number (qz omission) ----
    {"zone", "number", "区", "", "main or second (前区/后区)."},
    {"position", "number", "位置", "",
     "Digit games: the position, 1 for the first digit written (the hundreds of 3d); each position "
     "is a number pool of its own. 0 for the other games."},
    {"number", "number", "号码", "", "The number (or digit)."},
    {"hits", "number", "出现次数", "",
     "Draws of the history that hold the number (at the position, for a digit game)."},
    {"hits_N", "number", "近N期", "",
     "Hits among the last N draws, N from --window (default 30, 50, 100); all draws when the "
     "history is shorter."},
    {"frequency", "number", "出现频率", "", "hits / draws (the table shows it as a percentage)."},
    {"current_omission", "number", "当前遗漏", "",
     "Draws after the number's last hit: 0 when it is in the latest draw, every draw of the "
     "history "
     "when it never came out. Counting starts at the first draw of the history."},
    {"max_omission", "number", "最大遗漏", "",
     "The longest gap — run of draws without the number — in the history, counting the gap before "
     "its first hit (from the first draw of the history) and the current gap."},
    {"average_omission", "number", "平均遗漏", "",
     "(draws - hits) / (hits + 1): the mean length of its hits + 1 gaps, the gap before its first "
     "hit and the current gap included. Tools that start counting at the first hit, or leave out "
     "the current gap, show other figures for the same history."},
    {"expected_omission", "number", "理论遗漏", "",
     "The mean gap chance alone gives, 1 / p - 1 with p the chance of a hit in one draw: pool / "
     "take - 1 for a zone drawn without repeats (4.5 for 6 of 33, 15 for 1 of 16); 9 for each "
     "position of a digit game."},
    {"tier", "number", "冷热", "",
     "hot, warm or cold (热/温/冷), from the first window W (at most the whole history): with "
     "e = W x take / pool the hits chance alone gives in W draws (W / 10 for a position of a digit "
     "game), hot when hits_W >= 1.5 e, cold when hits_W <= 0.5 e, warm between."},

    // ---- trend ----
    {"trend", "trend", "走势图", "",
     "One row per draw (the last N, --last), one column per number, second zone and positions as "
     "blocks of their own. A hit shows the number; an empty cell shows the number's omission at "
     "that draw: the draws since its last hit, counted from the first draw of the history, so the "
     "last row shows each number's current omission."},
    {"ma", "trend", "均线", "",
     "Moving average: the mean of a value over the last k draws, this draw included (--ma, default "
     "5); over the draws there are at the start of the history."},
    {"sum_ma", "trend", "和值均线", "GetQhz", "The moving average of sum."},
    {"span_ma", "trend", "跨度均线", "GuaDu", "The moving average of span."},
    {"ac_ma", "trend", "AC均线", "GetAC", "The moving average of ac."},
    {"shown_hits", "trend", "出现次数", "",
     "Footer of the chart: hits of each number among the draws shown."},

    // ---- filter ----
    {"funnel", "filter", "漏斗", "",
     "What qz filter says at the end: the lines in, how many lines each condition removed in "
     "the order given (a line removed by one condition is not tested by the ones after it), "
     "and the lines out. The conditions named like the columns of one draw compute them on the "
     "line's numbers in ascending order."},
    {"lines_in", "filter", "输入", "", "The lines qz filter read or generated."},
    {"lines_out", "filter", "输出", "", "The lines that passed every condition."},
    {"zones", "filter", "区间比", "",
     "How many numbers of a line fall in each of three zones of the pool, lower:middle:upper. "
     "The pool, ascending, is cut into three zones as equal as possible, the lower zones one "
     "larger where it does not divide: 01-33 is 01-11, 12-22, 23-33; 01-35 is 01-12, 13-24, "
     "25-35."},
    {"dan", "filter", "胆码", "", "Numbers every kept line must hold, all of them."},
    {"kill", "filter", "杀号", "", "Numbers no kept line may hold."},
    {"hits_in_set", "filter", "命中个数", "",
     "How many numbers of a given set a line holds (qz filter --hits SET:VALUES)."},

    // ---- headers and summary labels ----
    {"game", "label", "玩法", "", "The game: preset name and pools."},
    {"order", "label", "顺序", "", "How the draws were put oldest first."},
    {"source", "label", "数据", "", "Where the draws came from."},
    {"encoding", "label", "编码", "", "The text encoding the file was read in."},
    {"summary", "label", "汇总", "", "The distribution of each column over the draws."},
    {"statistic", "label", "统计项", "", "A column of the per-draw table."},
    {"draws", "label", "期数", "", "How many draws have a value (the first draw has no repeats)."},
    {"min", "label", "最小值", "", "The smallest value; ratios compare part by part, left first."},
    {"max", "label", "最大值", "", "The largest value."},
    {"mean", "label", "平均值", "", "The mean; of each part for a ratio."},
    {"most_frequent", "label", "最常见", "",
     "The value most draws have, with how many (the smaller value on a tie)."},
    {"most_frequent_draws", "label", "最常见期数", "",
     "How many draws have the most frequent value."},

    // ---- values ----
    {"main", "value", "前区", "", "The main zone: the numbers the statistics read."},
    {"hot", "value", "热", "", "See tier."},
    {"warm", "value", "温", "", "See tier."},
    {"cold", "value", "冷", "", "See tier."},
    {"group6", "value", "组六", "", "See form."},
    {"group3", "value", "组三", "", "See form."},
    {"triple", "value", "豹子", "", "See form."},

    // ---- Python ----
    {"n1..nT", "python", "号码1..T", "",
     "History.to_pandas(): the main-zone numbers ascending, one column each, with period and date "
     "(a pandas datetime, NaT when the file has none)."},
    {"s1..sS", "python", "后区1..S", "", "History.to_pandas(): the second-zone numbers ascending."},
    {"d1..dT", "python", "出号1..T", "",
     "History.to_pandas(): the main-zone numbers as drawn (digits by position), present when some "
     "draw is not in ascending order or the game is a digit game. Omission.to_pandas() has the "
     "columns of qz omission --format json: zone, position, number, hits, hits_N, frequency, "
     "current_omission, max_omission, average_omission, expected_omission, tier."},

    // ---- members ----
    {"GetQhz", "member", "和值", "GetQhz", "x1 + ... + xn; 0 for an empty draw."},
    {"HeZhi", "member", "和尾", "HeZhi", "The sum Mod 10."},
    {"GetAC", "member", "AC值", "GetAC",
     "Distinct values of |xi - xj| over all pairs of positions i < j (0 between two equal numbers "
     "counts as a value), minus (n - 1); 0 for an empty draw."},
    {"GuaDu", "member", "跨度", "GuaDu",
     "Largest minus smallest number; its out-parameters (distances from the middle number) are "
     "not shown."},
    {"QiOuHe", "member", "奇偶和", "QiOuHe",
     "Adds each odd number (x Mod 2 = 1) to QH and every other one to OH."},
    {"DXHao", "member", "大小", "DXHao",
     "Numbers above myLimit are big: summed in DaHe, counted in DaNum and, when even, in DaOu; the "
     "rest are small: summed in XiaoHe and, when even, counted in XiaoOu; XiaoNum = n - DaNum."},
    {"GetYu_0", "member", "0路个数", "GetYu_0", "Count of numbers with x Mod 3 = 0."},
    {"GetYu_1", "member", "1路个数", "GetYu_1", "Count of numbers with x Mod 3 = 1."},
    {"GetYu_2", "member", "2路个数", "GetYu_2", "Count of numbers with x Mod 3 = 2."},
    {"ZhiShu", "member", "质数个数", "ZhiShu", "Count of the numbers that IsZS calls prime."},
    {"IsZS", "member", "质数判断", "IsZS",
     "True when no integer from 2 to x - 1 divides x: so 0, 1, 2 and every negative number are "
     "prime, and 4 is the smallest number that is not."},
    {"LianNum", "member", "连号对数", "LianNum",
     "Pairs of positions i < j whose numbers differ by exactly 1, in any order."},
    {"SLianHao", "member", "最长连号", "SLianHao",
     "Longest stretch of adjacent positions each holding one more than the position before; 1 for "
     "an empty draw. The host passes the numbers ascending."},
    {"LastSameNum", "member", "重号", "LastSameNum",
     "Count of current numbers equal to some number of the previous draw."},
    {"LastXL", "member", "邻号", "LastXL",
     "Count of (current, previous) pairs whose difference is exactly 1; one current number may "
     "count twice (5 against 4 and 6); 0 when either draw is empty."},
    {"GetYLZH", "member", "遗漏总和", "GetYLZH",
     "For each number of row myQiNum of the history table, walk the rows from the one before down "
     "to row 1 and add 1 for every row passed before the first that holds it (every row walked "
     "when "
     "none does); the sum over the row's numbers."},
};

}  // namespace

// The span views the static constexpr array itself, so the span and the string_views inside every
// Term stay valid for the whole run of the program and can be kept without copying.
std::span<const Term> terms() {
  return kTerms;
}

// Like terms(): a view of the static group table, in glossary order, valid for the life of the
// program.
std::span<const Group> glossaryGroups() {
  return kGroups;
}

const Term* findTerm(std::string_view key) {
  // A key made of hits_ and one or more digits folds into the family entry: hits_30 and hits_007
  // both become hits_N. The size check needs at least one character after the underscore, so hits_
  // alone is left as it is and, having no entry, yields nullptr. hits_N itself fails the digit
  // test on N and is then found by the scan as an ordinary key, and hits_3a finds nothing. Only
  // this local copy of the view is reassigned, so label still holds the key it passed in.
  if (key.starts_with("hits_") && key.size() > 5 &&
      std::all_of(key.begin() + 5, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
    key = "hits_N";
  // Keys compare byte for byte, so a key that differs from an entry only in case or separator is
  // not found. The first equal key wins.
  for (const Term& t : kTerms)
    if (t.key == key) return &t;
  // Reached for every key with no entry.
  return nullptr;
}

std::string label(std::string_view key, Lang lang) {
  // The lookup runs before the language is checked, so an unknown key throws in English too. An
  // English header is therefore printed only for a key the table defines.
  const Term* t = findTerm(key);
  // Throwing instead of falling back to the English key keeps a Chinese table from mixing in
  // untranslated headers. The message quotes the key as given, e.g. no term for 'hits_'.
  if (!t) throw std::out_of_range("no term for '" + std::string(key) + "'");
  // English returns the caller's key, not the entry's key, so hits_30 stays hits_30 rather than
  // becoming hits_N.
  if (lang == Lang::kEn) return std::string(key);
  // The window digits are cut from the caller's key after the five characters of hits_: hits_30
  // gives 30 and so 近30期. A literal hits_N also lands here and gives 近N期, the entry's own Chinese
  // name.
  if (t->key == "hits_N") return "近" + std::string(key.substr(5)) + "期";
  // Every other key returns a copy of its Chinese name.
  return std::string(t->zh);
}

bool parseLang(std::string_view text, Lang& lang) {
  // The comma expression assigns the language and then yields true. Matching is exact and
  // case-sensitive, so EN or zh-CN are refused. On false, lang keeps whatever the caller put in
  // it, so a default can be set before parsing.
  if (text == "en") return lang = Lang::kEn, true;
  if (text == "zh") return lang = Lang::kZh, true;
  return false;
}

}  // namespace qztools
