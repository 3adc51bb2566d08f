// The condition filter (缩水): combinations kept when every condition holds — sum range,
// odd:even ratios, AC, 012 route, primes, consecutive numbers, zone ratio, repeats
// against the last draw, 胆 numbers that must be in, 杀 numbers that must not — with
// the funnel of how many lines each condition removed. The statistics are those of
// qz analyze's columns of the same names (calc/draw_statistics.h), on the line's
// numbers in ascending order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/enumeration.h"

namespace qztools {

// A condition or game that cannot be used: its name and what is wrong with it.
struct FilterUsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The names of the conditions, in the order --help lists them.
const std::vector<std::string_view>& conditionNames();

// The game the lines belong to and what the conditions measure against.
struct FilterGame {
  std::vector<int32_t> pool;  // the numbers a line is taken from (any order, no repeats)
  int32_t take = 6;           // numbers per line
  // Numbers above it are big; unset: half the largest pool number, rounded down.
  std::optional<int32_t> limit;
  // The draw that repeats and neighbours compare with.
  std::optional<std::vector<int32_t>> last;
};

// One stage of the funnel: the condition as given and the lines it removed.
struct FunnelStage {
  std::string name, spec;
  uint64_t removed = 0;
};

struct Funnel {
  uint64_t in = 0;
  std::vector<FunnelStage> stages;
  uint64_t out = 0;
};

class ConditionFilter {
 public:
  // conditions: (name, spec) in the order they are tested, names from conditionNames():
  //   value conditions: a spec of values and ranges "90..130", "6,7,8", "..3", "100.."
  //   ratios (odd-even, big-small, route-012, zones): "3:3,4:2", parts adding up to take
  //   dan, kill: numbers of the pool "7", "1,33", "1-5"
  //   hits: "SET:VALUES", how many of a set: "1-11:2..3"
  // Throws FilterUsageError for an unknown name, a malformed spec, a ratio that cannot
  // add up, a number outside the pool, a pool with repeats or a take it cannot give,
  // and repeats or neighbours without a last draw.
  ConditionFilter(FilterGame game,
                  const std::vector<std::pair<std::string, std::string>>& conditions);

  const FilterGame& game() const { return game_; }
  // The pool ascending, and its cut into three zones: zone z holds the numbers from
  // zoneStart(z) on (as equal as possible, lower zones one larger).
  const std::vector<int32_t>& sortedPool() const { return sorted_; }
  int32_t limit() const { return limit_; }
  std::vector<int32_t> zoneStarts() const;

  // numbers: take numbers of the pool, ascending, no repeats. Runs the conditions in
  // order until one fails, counting the line in the funnel; true when all hold.
  bool keep(const int32_t* numbers);

  // Reads a line of numbers separated by spaces, tabs or commas, in any order, into
  // numbers (room for take), ascending. Returns "" when the line is a combination of the
  // pool, else what is wrong: "expected 6 numbers, found 5", "'x' is not a number",
  // "number 34 is outside the pool 1-33", "number 7 is repeated".
  std::string readLine(std::string_view line, int32_t* numbers) const;
  // Whether a line holds nothing but spaces, tabs and a carriage return.
  static bool blank(std::string_view line);

  const Funnel& funnel() const { return funnel_; }

 private:
  enum class Stat {
    kSum,
    kTail,
    kAc,
    kSpan,
    kOddEven,
    kBigSmall,
    kRoute012,
    kPrimes,
    kPairs,
    kRun,
    kZones,
    kRepeats,
    kNeighbours,
    kDan,
    kKill,
    kHits
  };
  struct Range {
    int64_t lo, hi;
  };
  struct Condition {
    Stat stat;
    std::vector<Range> values;                   // the value, or how many of the set
    std::vector<std::array<int32_t, 3>> ratios;  // ratio conditions
    uint32_t mark = 0;                           // dan, kill, hits: the bit of their set
  };
  void add(const std::string& name, const std::string& spec);
  bool holds(const Condition& c, const int32_t* x) const;

  FilterGame game_;
  std::vector<int32_t> sorted_;
  int32_t limit_;
  int32_t lowest_, highest_;
  // Per number lowest_..highest_: bit 0 in the pool, bits 1-2 its zone, bits 3.. the
  // sets of dan, kill and hits conditions.
  std::vector<uint32_t> marks_;
  int32_t nextSetBit_ = 0;
  std::vector<Condition> conditions_;
  Funnel funnel_;
};

// Every combination of the filter's pool, generated in-process and filtered on the way:
// the kept lines in GetZuhe's format (" 03 07 12"), with the pool ascending. The lines
// of combinations that fail are never written.
class FilteredCombinations {
 public:
  // The filter must outlive this; it counts every combination in its funnel.
  explicit FilteredCombinations(ConditionFilter& filter)
      : filter_(filter),
        lines_(qzcalc::poolCombinations<char>(filter.sortedPool().data(),
                                              filter.sortedPool().size(), filter.game().take)),
        x_(static_cast<size_t>(filter.game().take)) {}

  // Combinations in all: C(pool, take); nullopt past 64 bits.
  std::optional<uint64_t> count() const {
    return qzcalc::combinationCount(static_cast<int64_t>(filter_.sortedPool().size()),
                                    filter_.game().take);
  }
  bool done() const { return lines_.done(); }

  // Goes through the next maxLines combinations at most, handing each kept line to
  // sink(std::string_view); returns how many combinations it went through.
  template <class Sink>
  uint64_t emit(Sink&& sink, uint64_t maxLines) {
    const int32_t* pool = filter_.sortedPool().data();
    return lines_.emitIf(
        [&](const int32_t* positions) {
          for (size_t t = 0; t < x_.size(); ++t) x_[t] = pool[positions[t] - 1];
          return filter_.keep(x_.data());
        },
        sink, maxLines);
  }

 private:
  ConditionFilter& filter_;
  qzcalc::CombinationLines<char> lines_;
  std::vector<int32_t> x_;
};

}  // namespace qztools
