// The condition filter against a plain reference written here, against the clsJBJS
// members whose columns share its condition names, and on bad conditions and lines.
#include "tools/filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "calc/clsjbjs.h"

namespace qztools {
namespace {

using Conditions = std::vector<std::pair<std::string, std::string>>;

// ---- the reference: every statistic written out as its definition reads ----

bool isPrimeLikeIsZS(int32_t x) {
  // Trial division from 2 to x - 1. For x of 2 or less the loop never runs, so 0, 1, 2 and
  // negative numbers come out prime, and 4 is the first number refused. The random pools below can
  // start at 0, so the filter's primes must count 0 the same way.
  for (int32_t d = 2; d < x; ++d)
    if (x % d == 0) return false;
  return true;
}

// A brute-force model of the condition filter, every statistic computed straight from its
// definition and kept apart from ConditionFilter so the two can be compared line by line. pool is
// ascending, unlike the pool the filter gets. take is the length of every line, limit the
// big/small threshold, and last the previous draw for repeats and neighbours.
struct Reference {
  std::vector<int32_t> pool;  // ascending
  int32_t take, limit;
  std::vector<int32_t> last;

  // The value of a statistic as text: "96", "3:3", "2:1:3".
  std::string value(const std::string& name, const std::vector<int32_t>& x) const {
    // x must be ascending and hold take numbers: span reads its ends, run compares neighbours, and
    // the two-part ratios derive their second part as take minus the first.
    int sum = 0;
    for (int v : x) sum += v;
    auto count = [&](auto pred) {
      int n = 0;
      for (int v : x) n += pred(v) ? 1 : 0;
      return n;
    };
    if (name == "sum") return std::to_string(sum);
    if (name == "tail") return std::to_string(sum % 10);
    // 1 2 3 has the differences 1 and 2, giving 2 - (3 - 1) = 0. A single number has no pairs and
    // gives 0 - 0 = 0.
    if (name == "ac") {
      std::set<int> d;
      for (size_t i = 0; i < x.size(); ++i)
        for (size_t j = i + 1; j < x.size(); ++j) d.insert(std::abs(x[i] - x[j]));
      return std::to_string(static_cast<int>(d.size()) - (static_cast<int>(x.size()) - 1));
    }
    if (name == "span") return std::to_string(x.back() - x.front());
    // Odd first, even as the rest: 3 8 11 with take 3 gives 2:1.
    if (name == "odd-even") {
      int odd = count([](int v) { return v % 2 == 1; });
      return std::to_string(odd) + ":" + std::to_string(take - odd);
    }
    // Big means strictly above limit: with limit 16, 16 is small and 17 big.
    if (name == "big-small") {
      int big = count([&](int v) { return v > limit; });
      return std::to_string(big) + ":" + std::to_string(take - big);
    }
    if (name == "route-012")
      return std::to_string(count([](int v) { return v % 3 == 0; })) + ":" +
             std::to_string(count([](int v) { return v % 3 == 1; })) + ":" +
             std::to_string(count([](int v) { return v % 3 == 2; }));
    if (name == "primes") return std::to_string(count(isPrimeLikeIsZS));
    // Ordered pairs where b is one more than a. Only one direction of an adjacent pair can give
    // +1, so each pair counts once: 4 5 6 gives 2.
    if (name == "pairs") {
      int n = 0;
      for (int a : x)
        for (int b : x) n += b - a == 1 ? 1 : 0;
      return std::to_string(n);
    }
    // best starts at 1, so a line with no consecutive numbers, or a single number, gives 1. 3 4 5
    // 9 gives 3.
    if (name == "run") {
      int best = 1, cur = 1;
      for (size_t i = 1; i < x.size(); ++i) {
        cur = x[i] == x[i - 1] + 1 ? cur + 1 : 1;
        best = std::max(best, cur);
      }
      return std::to_string(best);
    }
    if (name == "zones") {
      // Three zones of the sorted pool, sizes as equal as possible, lower ones larger.
      size_t n = pool.size(), a = (n + 2) / 3, b = (n + 1) / 3;
      // a is the size of the lower zone and b of the middle one. 35 numbers give 12, 12 and 11
      // left over; 34 give 12, 11, 11. Zones are cut by position in the pool, not by value,
      // because the random pools here have gaps.
      int z[3] = {0, 0, 0};
      for (int v : x) {
        size_t at = static_cast<size_t>(std::find(pool.begin(), pool.end(), v) - pool.begin());
        ++z[at < a ? 0 : at < a + b ? 1 : 2];
      }
      return std::to_string(z[0]) + ":" + std::to_string(z[1]) + ":" + std::to_string(z[2]);
    }
    // last holds distinct numbers, so each number of the line counts at most once.
    if (name == "repeats")
      return std::to_string(
          count([&](int v) { return std::find(last.begin(), last.end(), v) != last.end(); }));
    // Every (current, previous) pair one apart counts, so 5 against a previous draw of 4 and 6
    // counts 2.
    if (name == "neighbours") {
      int n = 0;
      for (int v : x)
        for (int l : last) n += std::abs(v - l) == 1 ? 1 : 0;
      return std::to_string(n);
    }
    return "?";
  }

  // Whether a line passes one condition, its option text read the way --help explains it.
  bool passes(const std::string& name, const std::string& spec,
              const std::vector<int32_t>& x) const {
    // A set is a comma list of numbers and lo-hi ranges, both ends inclusive: 3-7,12 holds 5 and
    // 12. The dash search starts at the second character, so a leading minus sign belongs to the
    // number.
    auto inSet = [](const std::string& set, int v) {
      std::stringstream in(set);
      std::string item;
      while (std::getline(in, item, ',')) {
        size_t dash = item.find('-', 1);
        int lo = std::stoi(item.substr(0, dash));
        int hi = dash == std::string::npos ? lo : std::stoi(item.substr(dash + 1));
        if (v >= lo && v <= hi) return true;
      }
      return false;
    };
    // Values are a comma list of single numbers and inclusive a..b ranges, either end open: ..90
    // means at most 90, and 90.. means at least 90.
    auto inValues = [](const std::string& values, long long v) {
      std::stringstream in(values);
      std::string item;
      while (std::getline(in, item, ',')) {
        size_t dots = item.find("..");
        if (dots == std::string::npos) {
          if (v == std::stoll(item)) return true;
          continue;
        }
        std::string lo = item.substr(0, dots), hi = item.substr(dots + 2);
        if ((lo.empty() || v >= std::stoll(lo)) && (hi.empty() || v <= std::stoll(hi))) return true;
      }
      return false;
    };
    auto held = [&](const std::string& set) {
      int n = 0;
      for (int v : x) n += inSet(set, v) ? 1 : 0;
      return n;
    };
    // Only pool numbers count as wanted, and a line holds no repeats. A line therefore passes when
    // it holds every pool number the set names: dan 3-5 needs 3, 4 and 5.
    if (name == "dan") {
      std::set<int> wanted;
      for (int v : pool)
        if (inSet(spec, v)) wanted.insert(v);
      return held(spec) == static_cast<int>(wanted.size());
    }
    if (name == "kill") return held(spec) == 0;
    // The spec is split at the first colon. The count of set numbers the line holds must be one of
    // the values after it.
    if (name == "hits") {
      size_t colon = spec.find(':');
      return inValues(spec.substr(colon + 1), held(spec.substr(0, colon)));
    }
    // A plain number is matched against the value list. A ratio must equal one of the
    // comma-separated ratios as text, so 3:3,4:2 passes those two ratios and no other.
    const std::string v = value(name, x);
    if (v.find(':') == std::string::npos) return inValues(spec, std::stoll(v));
    std::stringstream in(spec);
    std::string ratio;
    while (std::getline(in, ratio, ','))
      if (ratio == v) return true;
    return false;
  }
};

// A random spec for a condition that lets some lines through and stops others.
std::string randomSpec(const std::string& name, const Reference& ref, std::mt19937& rng,
                       const std::vector<std::vector<int32_t>>& lines) {
  auto number = [&] { return ref.pool[rng() % ref.pool.size()]; };
  // dan names one pool number and kill two, possibly the same one. hits takes the range between
  // two pool numbers, with a count range lo..hi where lo is 0 to 2 and hi is up to 2 above it.
  if (name == "dan") return std::to_string(number());
  if (name == "kill") return std::to_string(number()) + "," + std::to_string(number());
  if (name == "hits") {
    int32_t a = number(), b = number();
    const unsigned lo = rng() % 3, hi = lo + rng() % 3;
    return std::to_string(std::min(a, b)) + "-" + std::to_string(std::max(a, b)) + ":" +
           std::to_string(lo) + ".." + std::to_string(hi);
  }
  // Values seen on a few random lines, as single values, ranges or open ranges.
  std::string spec;
  // One to three parts, each the statistic's value on some line, so at least those lines pass.
  // Ratios go in verbatim. A number stays exact one time in three; otherwise it becomes ..x, x..
  // or x - w..x + w, with w from 0 to 4.
  for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) {
    std::string v = ref.value(name, lines[rng() % lines.size()]);
    if (!spec.empty()) spec += ",";
    if (v.find(':') != std::string::npos || rng() % 3 == 0) {
      spec += v;
    } else {
      long long x = std::stoll(v), w = rng() % 5;
      spec += rng() % 4 == 0   ? ".." + std::to_string(x)
              : rng() % 4 == 0 ? std::to_string(x) + ".."
                               : std::to_string(x - w) + ".." + std::to_string(x + w);
    }
  }
  return spec;
}

// 300 random games, each with 400 random lines and one to four random conditions, whose names may
// repeat. For every line, keep must agree with the reference, and the funnel must agree with a
// tally made the same way.
TEST(ConditionFilter, KeepsWhatTheReferenceKeeps) {
  std::mt19937 rng(17);
  const std::vector<std::string> names = {
      "sum",   "tail", "ac",    "span",    "odd-even",   "big-small", "route-012", "primes",
      "pairs", "run",  "zones", "repeats", "neighbours", "dan",       "kill",      "hits"};
  for (int round = 0; round < 300; ++round) {
    Reference ref;
    // The pool runs over size values from low (0, 1 or 2). Each value after the first is dropped
    // one time in five, so pools can start at 0 and have gaps.
    const int32_t low = static_cast<int32_t>(rng() % 3);
    const int32_t size = 5 + static_cast<int32_t>(rng() % 40);
    for (int32_t v = low; v < low + size; ++v)
      if (ref.pool.empty() || rng() % 5 != 0) ref.pool.push_back(v);
    const int32_t n = static_cast<int32_t>(ref.pool.size());
    // take is 1 to 8 and never more than the pool. limit is half the largest number or any value
    // up to 39, which may lie above the whole pool.
    ref.take = 1 + static_cast<int32_t>(rng() % std::min(n, 8));
    ref.limit = rng() % 2 ? ref.pool.back() / 2 : static_cast<int32_t>(rng() % 40);
    std::vector<int32_t> shuffled = ref.pool;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    ref.last.assign(shuffled.begin(), shuffled.begin() + 1 + rng() % std::min(n, 7));

    std::vector<std::vector<int32_t>> lines;
    for (int i = 0; i < 400; ++i) {
      std::shuffle(shuffled.begin(), shuffled.end(), rng);
      // Each line is take distinct pool numbers, sorted, as the reference's value needs.
      std::vector<int32_t> x(shuffled.begin(), shuffled.begin() + ref.take);
      std::sort(x.begin(), x.end());
      lines.push_back(x);
    }
    Conditions conditions;
    for (int k = 0, count = 1 + static_cast<int>(rng() % 4); k < count; ++k) {
      const std::string& name = names[rng() % names.size()];
      conditions.emplace_back(name, randomSpec(name, ref, rng, lines));
    }
    // A ratio of the wrong sum cannot be given; the reference never draws one.
    FilterGame game{ref.pool, ref.take, ref.limit, ref.last};
    // The filter gets the pool shuffled while the reference keeps it ascending, so zones and dan
    // must not depend on the order the pool is given in.
    std::shuffle(game.pool.begin(), game.pool.end(), rng);
    ConditionFilter filter(game, conditions);

    std::vector<uint64_t> removed(conditions.size(), 0);
    uint64_t kept = 0;
    for (const auto& x : lines) {
      // failed becomes the index of the first condition the reference rejects, and the loop stops
      // there. This mirrors the funnel, where a removed line is not tested by later conditions;
      // conditions.size() means the line is kept.
      size_t failed = conditions.size();
      for (size_t c = 0; c < conditions.size() && failed == conditions.size(); ++c)
        if (!ref.passes(conditions[c].first, conditions[c].second, x)) failed = c;
      const bool expected = failed == conditions.size();
      if (expected)
        ++kept;
      else
        ++removed[failed];
      std::string shown;
      for (auto& [name, spec] : conditions) shown += name + " " + spec + "; ";
      ASSERT_EQ(filter.keep(x.data()), expected) << "round " << round << ": " << shown;
    }
    // in counts every line, out counts the kept ones, and each stage counts the lines it removed
    // first.
    EXPECT_EQ(filter.funnel().in, lines.size());
    EXPECT_EQ(filter.funnel().out, kept);
    for (size_t c = 0; c < conditions.size(); ++c)
      EXPECT_EQ(filter.funnel().stages[c].removed, removed[c]);
  }
}

// A condition's statistic is the clsJBJS member behind the qz analyze column of the same
// name: a line passes "NAME v" exactly when the member gives v.
TEST(ConditionFilter, StatisticsAreTheMembers) {
  std::mt19937 rng(29);
  qzcalc::clsJBJS j;
  std::vector<int32_t> pool;
  for (int32_t v = 1; v <= 80; ++v) pool.push_back(v);
  for (int round = 0; round < 300; ++round) {
    const int32_t take = 1 + static_cast<int32_t>(rng() % 20);
    std::vector<int32_t> x = pool, last = pool;
    std::shuffle(x.begin(), x.end(), rng);
    std::shuffle(last.begin(), last.end(), rng);
    x.resize(static_cast<size_t>(take));
    last.resize(1 + rng() % 20);
    // Only the line is sorted; the previous draw reaches the members in shuffled order.
    std::sort(x.begin(), x.end());
    auto draw = qzdata::makeDraw(x), previous = qzdata::makeDraw(last);
    // limit runs from 0 to 80, so every number can be small. unused and z only receive
    // out-parameters.
    int32_t limit = static_cast<int32_t>(rng() % 81), unused = 0, z = 0;
    int32_t daHe = 0, xiaoHe = 0, daNum = 0, xiaoNum = 0, daOu = 0, xiaoOu = 0;
    j.DXHao(draw, limit, daHe, xiaoHe, daNum, xiaoNum, daOu, xiaoOu);
    // The even count comes from DXHao's even-big and even-small counts, and odd is the rest, so
    // the filter's odd-even is checked against the member itself.
    const int32_t even = daOu + xiaoOu;
    const std::map<std::string, std::string> members = {
        {"sum", std::to_string(j.GetQhz(draw))},
        {"tail", std::to_string(j.HeZhi(draw))},
        {"ac", std::to_string(j.GetAC(draw, unused))},
        {"span", std::to_string(j.GuaDu(draw, z, z, z, z, z))},
        {"odd-even", std::to_string(take - even) + ":" + std::to_string(even)},
        {"big-small", std::to_string(daNum) + ":" + std::to_string(xiaoNum)},
        {"route-012", std::to_string(j.GetYu_0(draw)) + ":" + std::to_string(j.GetYu_1(draw)) +
                          ":" + std::to_string(j.GetYu_2(draw))},
        {"primes", std::to_string(j.ZhiShu(draw))},
        {"pairs", std::to_string(j.LianNum(draw))},
        {"run", std::to_string(j.SLianHao(draw))},
        {"repeats", std::to_string(j.LastSameNum(previous, draw))},
        {"neighbours", std::to_string(j.LastXL(previous, draw))},
    };
    for (const auto& [name, value] : members) {
      FilterGame game{pool, take, limit, last};
      ConditionFilter same(game, {{name, value}});
      EXPECT_TRUE(same.keep(x.data())) << name << " " << value << " round " << round;
      // Any other value stops the line: the value of a ratio with its parts swapped, or
      // one more.
      std::string other = value;
      // Three-part ratios are skipped. A two-part ratio is swapped, 4:2 to 2:4, which keeps the
      // total and so stays a valid spec; a symmetric one like 3:3 is skipped, since swapping
      // changes nothing. Numbers are raised by one.
      if (size_t colon = value.find(':'); colon != std::string::npos) {
        if (value.find(':', colon + 1) != std::string::npos) continue;
        other = value.substr(colon + 1) + ":" + value.substr(0, colon);
        if (other == value) continue;
      } else {
        other = std::to_string(std::stoi(value) + 1);
      }
      ConditionFilter different(game, {{name, other}});
      EXPECT_FALSE(different.keep(x.data())) << name << " " << other << " round " << round;
    }
  }
}

// 35 numbers cut 12, 12, 11 start at 1, 13, 25, and 33 cut 11 each start at 1, 12, 23. The pool 4,
// 9 puts one number in each lower zone, and its empty upper zone starts at 10, one above the
// largest number.
TEST(ConditionFilter, ZonesAreCutLowerZonesFirst) {
  std::vector<int32_t> pool;
  for (int32_t v = 1; v <= 35; ++v) pool.push_back(v);
  EXPECT_EQ(ConditionFilter(FilterGame{pool, 5, {}, {}}, {}).zoneStarts(),
            (std::vector<int32_t>{1, 13, 25}));
  pool.pop_back();
  pool.pop_back();
  EXPECT_EQ(ConditionFilter(FilterGame{pool, 6, {}, {}}, {}).zoneStarts(),
            (std::vector<int32_t>{1, 12, 23}));
  EXPECT_EQ(ConditionFilter(FilterGame{{4, 9}, 1, {}, {}}, {}).zoneStarts(),
            (std::vector<int32_t>{4, 9, 10}));
}

// Each case holds a single bad condition. The constructor must throw FilterUsageError with exactly
// the text given, and ADD_FAILURE records any spec it accepts. The repeats case fails because this
// game has no previous draw.
TEST(ConditionFilter, RefusesConditionsThatCannotBeUsed) {
  std::vector<int32_t> pool;
  for (int32_t v = 1; v <= 33; ++v) pool.push_back(v);
  const std::vector<std::pair<Conditions, std::string>> cases = {
      {{{"bogus", "1"}}, "unknown condition 'bogus'"},
      {{{"sum", ""}}, "sum: '' is not a list of values and ranges a..b"},
      {{{"sum", "90..x"}}, "sum: 'x' is not a whole number"},
      {{{"sum", ".."}}, "sum: '..' is not a list of values and ranges a..b"},
      {{{"sum", "130..90"}}, "sum: the range 130..90 runs backwards"},
      {{{"ac", "6,,8"}}, "ac: '6,,8' is not a list of values and ranges a..b"},
      {{{"odd-even", "3:2"}}, "odd-even: 3:2 does not add up to 6 numbers"},
      {{{"odd-even", "3:3:0"}}, "odd-even: '3:3:0' is not a ratio of 2 counts like 3:3"},
      {{{"route-012", "2:2"}}, "route-012: '2:2' is not a ratio of 3 counts like 2:2:2"},
      {{{"zones", "2:-2:6"}}, "zones: '2:-2:6' is not a ratio of counts"},
      {{{"dan", "34"}}, "dan: number 34 is not in the pool"},
      {{{"dan", "1-7"}}, "dan: 7 numbers cannot all be in a line of 6"},
      {{{"kill", "5-1"}}, "kill: the range 5-1 runs backwards"},
      {{{"hits", "1-11"}}, "hits: '1-11' is not SET:VALUES, like 1-11:2..3"},
      {{{"hits", "1-11:x"}}, "hits: 'x' is not a whole number"},
      {{{"repeats", "1"}}, "repeats: needs the last draw to compare with"},
  };
  for (const auto& [conditions, message] : cases) {
    try {
      ConditionFilter filter(FilterGame{pool, 6, {}, {}}, conditions);
      ADD_FAILURE() << "accepted " << conditions[0].first << " " << conditions[0].second;
    } catch (const FilterUsageError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // Games refused outright: a pool with a repeated number, a take above the pool size or of zero,
  // and a previous draw holding 40, which lies outside the pool.
  EXPECT_THROW(ConditionFilter(FilterGame{{1, 2, 2}, 2, {}, {}}, {}), FilterUsageError);
  EXPECT_THROW(ConditionFilter(FilterGame{pool, 34, {}, {}}, {}), FilterUsageError);
  EXPECT_THROW(ConditionFilter(FilterGame{pool, 0, {}, {}}, {}), FilterUsageError);
  EXPECT_THROW(ConditionFilter(FilterGame{pool, 6, {}, std::vector<int32_t>{1, 40}}, {}),
               FilterUsageError);
}

// readLine returns an empty string on success and fills x ascending. Spaces, commas, tabs and a
// trailing carriage return all act as separators.
TEST(ConditionFilter, ReadsLinesAsNumbers) {
  std::vector<int32_t> pool;
  for (int32_t v = 1; v <= 33; ++v) pool.push_back(v);
  ConditionFilter filter(FilterGame{pool, 6, {}, {}}, {});
  int32_t x[6];
  EXPECT_EQ(filter.readLine(" 31 07 12 03 25 18\r", x), "");
  EXPECT_EQ(std::vector<int32_t>(x, x + 6), (std::vector<int32_t>{3, 7, 12, 18, 25, 31}));
  EXPECT_EQ(filter.readLine("1,2,3\t4 5 6", x), "");
  // A number is quoted as written, so 00 stays 00, but +5 reads as 5 and is therefore reported as
  // repeated. 6.0 and +-6 are not numbers.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {" 01 02 03 04 05", "expected 6 numbers, found 5"},
      {" 01 02 03 04 05 06 07", "expected 6 numbers, found 7"},
      {" 01 02 03 04 05 05", "number 5 is repeated"},
      {" 01 02 03 04 05 34", "number 34 is outside the pool 1-33"},
      {" 01 02 03 04 05 00", "number 00 is outside the pool 1-33"},
      {" 01 02 03 04 05 six", "'six' is not a number"},
      {" 01 02 03 04 05 6.0", "'6.0' is not a number"},
      {" 01 02 03 04 05 +-6", "'+-6' is not a number"},
      {" 01 02 03 04 05 +5", "number 5 is repeated"},
      {"", "expected 6 numbers, found 0"},
  };
  for (const auto& [line, message] : bad) EXPECT_EQ(filter.readLine(line, x), message) << line;
  // blank holds for a line of whitespace only, a carriage return included.
  EXPECT_TRUE(ConditionFilter::blank(" \t\r"));
  EXPECT_FALSE(ConditionFilter::blank(" 1"));
}

}  // namespace
}  // namespace qztools
