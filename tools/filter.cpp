// The condition filter: conditions read from their specs, tested on each line's
// numbers in order, with the funnel counted on the way.
#include "tools/filter.h"

#include <algorithm>
#include <charconv>

#include "calc/draw_statistics.h"

namespace qztools {

namespace {

namespace stats = qzcalc::stats;

// Layout of each marks_ entry: bit 0 means the number is in the pool, bits 1-2 hold its zone (mask
// 6), and sets of dan, kill and hits conditions start at bit 3. That leaves bits 3 to 31, room for
// 29 sets.
constexpr uint32_t kInPool = 1, kZoneShift = 1, kZoneMask = 3 << kZoneShift, kFirstSet = 3;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Each part is trimmed, and empty parts are kept. "" gives one empty part and "1,,2" gives three,
// so the callers reject an empty item.
std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t k = s.find(at);
    parts.push_back(trim(s.substr(0, k)));
    if (k == std::string_view::npos) return parts;
    s.remove_prefix(k + 1);
  }
}

// from_chars accepts a leading '-' but not '+', so a single '+' is stripped here first. "+-6" is
// refused because from_chars would otherwise read it as -6.
std::optional<int64_t> wholeNumber(std::string_view s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;  // "+-6"
  }
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole token must be consumed, so "12a" fails. A value past int64 sets ec, so it fails too.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

FilterUsageError bad(const std::string& name, const std::string& what) {
  return FilterUsageError(name + ": " + what);
}

int64_t numberIn(const std::string& name, std::string_view text) {
  auto v = wholeNumber(text);
  if (!v) throw bad(name, "'" + std::string(text) + "' is not a whole number");
  return *v;
}

// "90..130", "6,7,8", "..3", "100..": values and ranges, either end of a range open.
std::vector<std::pair<int64_t, int64_t>> values(const std::string& name, std::string_view spec) {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (std::string_view item : split(spec, ',')) {
    size_t dots = item.find("..");
    // An item that is only ".." has neither end, so it is refused rather than read as every value.
    if (item.empty() || (dots != std::string_view::npos && item.size() == 2))
      throw bad(name, "'" + std::string(spec) + "' is not a list of values and ranges a..b");
    if (dots == std::string_view::npos) {
      int64_t v = numberIn(name, item);
      out.emplace_back(v, v);
      continue;
    }
    std::string_view lo = trim(item.substr(0, dots)), hi = trim(item.substr(dots + 2));
    // An open end becomes the int64 extreme. "..3" matches every value up to 3.
    int64_t a = lo.empty() ? INT64_MIN : numberIn(name, lo);
    int64_t b = hi.empty() ? INT64_MAX : numberIn(name, hi);
    if (a > b) throw bad(name, "the range " + std::string(item) + " runs backwards");
    out.emplace_back(a, b);
  }
  return out;
}

// "7", "1,33", "1-5", "1..5": numbers and ascending ranges.
std::vector<int32_t> numbers(const std::string& name, std::string_view spec) {
  std::vector<int32_t> out;
  for (std::string_view item : split(spec, ',')) {
    // ".." is tried first so that "-3..5" keeps its negative start. Otherwise the scan from k = 1
    // skips a leading minus sign: "-3" is one number and "-3-5" is the range -3..5.
    size_t dash = item.find("..");
    size_t width = 2;
    if (dash == std::string_view::npos) {
      // The dash of a range is the first one after a digit.
      width = 1;
      for (size_t k = 1; k < item.size() && dash == std::string_view::npos; ++k)
        if (item[k] == '-' && item[k - 1] >= '0' && item[k - 1] <= '9') dash = k;
    }
    int64_t lo, hi;
    if (dash == std::string_view::npos) {
      lo = hi = numberIn(name, item);
    } else {
      lo = numberIn(name, trim(item.substr(0, dash)));
      hi = numberIn(name, trim(item.substr(dash + width)));
    }
    // Both ends are checked against int32 before the backwards test. A lo past INT32_MAX forces hi
    // past it too, so the casts below never truncate.
    if (lo < INT32_MIN || hi > INT32_MAX) throw bad(name, std::string(item) + " is out of range");
    if (hi < lo) throw bad(name, "the range " + std::string(item) + " runs backwards");
    // Limits each range to about a million numbers, so one spec cannot make the vector huge.
    if (hi - lo > 1000000) throw bad(name, "the range " + std::string(item) + " is too long");
    for (int64_t v = lo; v <= hi; ++v) out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

std::string ratioText(const std::array<int32_t, 3>& r, int parts) {
  std::string t = std::to_string(r[0]);
  for (int k = 1; k < parts; ++k) t += ":" + std::to_string(r[static_cast<size_t>(k)]);
  return t;
}

// "3:3,4:2": ratios of `parts` counts adding up to take.
std::vector<std::array<int32_t, 3>> ratios(const std::string& name, std::string_view spec,
                                           int parts, int32_t take) {
  std::vector<std::array<int32_t, 3>> out;
  for (std::string_view item : split(spec, ',')) {
    // Splitting on ':' gives the counts. Two-part ratios keep r[2] at 0, which holds() relies on
    // when it compares the third count with 0.
    std::vector<std::string_view> counts = split(item, ':');
    if (static_cast<int>(counts.size()) != parts)
      throw bad(name, "'" + std::string(item) + "' is not a ratio of " + std::to_string(parts) +
                          " counts like " + (parts == 2 ? "3:3" : "2:2:2"));
    std::array<int32_t, 3> r{0, 0, 0};
    int64_t total = 0;
    for (int k = 0; k < parts; ++k) {
      int64_t c = numberIn(name, counts[static_cast<size_t>(k)]);
      // Each count lies in 0..take and the counts must total take. With take 6, "4:2" passes and
      // "4:3" fails in the sum test below.
      if (c < 0 || c > take)
        throw bad(name, "'" + std::string(item) + "' is not a ratio of counts");
      r[static_cast<size_t>(k)] = static_cast<int32_t>(c);
      total += c;
    }
    if (total != take)
      throw bad(name,
                ratioText(r, parts) + " does not add up to " + std::to_string(take) + " numbers");
    out.push_back(r);
  }
  return out;
}

const std::vector<std::string_view> kNames = {
    "sum",   "tail", "ac",    "span",    "odd-even",   "big-small", "route-012", "primes",
    "pairs", "run",  "zones", "repeats", "neighbours", "dan",       "kill",      "hits"};

}  // namespace

const std::vector<std::string_view>& conditionNames() {
  return kNames;
}

ConditionFilter::ConditionFilter(FilterGame game,
                                 const std::vector<std::pair<std::string, std::string>>& conditions)
    : game_(std::move(game)) {
  // The pool is sorted and checked for repeats and a usable take before anything else, because
  // lowest_, highest_ and marks_ all depend on it.
  sorted_ = game_.pool;
  std::sort(sorted_.begin(), sorted_.end());
  if (sorted_.empty()) throw FilterUsageError("the pool is empty");
  if (auto r = std::adjacent_find(sorted_.begin(), sorted_.end()); r != sorted_.end())
    throw FilterUsageError("the pool holds " + std::to_string(*r) + " twice");
  const int32_t n = static_cast<int32_t>(sorted_.size());
  if (game_.take < 1 || game_.take > n)
    throw FilterUsageError("cannot take " + std::to_string(game_.take) +
                           " numbers from a pool of " + std::to_string(n));
  lowest_ = sorted_.front();
  highest_ = sorted_.back();
  // Bounding the spread to 2^20 keeps marks_, one entry per value from lowest_ to highest_, at
  // about four megabytes at most.
  if (static_cast<int64_t>(highest_) - lowest_ >= (1 << 20))
    throw FilterUsageError("the pool's numbers lie more than 1048576 apart");
  // With no limit given, a pool up to 33 gets 33/2 = 16.
  limit_ = game_.limit.value_or(highest_ / 2);

  // Values in gaps of the pool keep mark 0, so the kInPool test tells them apart from pool
  // numbers.
  marks_.assign(static_cast<size_t>(highest_ - lowest_) + 1, 0);
  const std::vector<int32_t> starts = zoneStarts();
  // Each pool number gets the highest zone whose start it reaches. For pool 1..35 the starts are
  // 1, 13 and 25.
  for (int32_t v : sorted_) {
    uint32_t zone = 0;
    while (zone < 2 && v >= starts[zone + 1]) ++zone;
    marks_[static_cast<size_t>(v - lowest_)] = kInPool | zone << kZoneShift;
  }
  if (game_.last) {
    std::vector<int32_t>& last = *game_.last;
    std::sort(last.begin(), last.end());
    if (last.empty()) throw FilterUsageError("the last draw holds no numbers");
    for (int32_t v : last)
      if (v < lowest_ || v > highest_ || !(marks_[static_cast<size_t>(v - lowest_)] & kInPool))
        throw FilterUsageError("the last draw's number " + std::to_string(v) +
                               " is not in the pool");
    if (auto r = std::adjacent_find(last.begin(), last.end()); r != last.end())
      throw FilterUsageError("the last draw holds " + std::to_string(*r) + " twice");
  }
  // The conditions are added before any funnel stage exists, so a bad spec throws without leaving
  // stages behind. Stage i then matches conditions_[i], which keep() relies on.
  for (const auto& [name, spec] : conditions) add(name, spec);
  for (const auto& [name, spec] : conditions) funnel_.stages.push_back({name, spec, 0});
}

std::vector<int32_t> ConditionFilter::zoneStarts() const {
  // Sizes are as equal as possible, with the remainder going to the lower zones. For 35 numbers:
  // base 11, extra 2, so zones of 12, 12 and 11 with cuts at indexes 12 and 24.
  const size_t n = sorted_.size(), base = n / 3, extra = n % 3;
  const size_t first = base + (extra > 0 ? 1 : 0), second = first + base + (extra > 1 ? 1 : 0);
  // A zone left empty (a pool of fewer than three) starts past the largest number.
  auto at = [&](size_t i) { return i < n ? sorted_[i] : highest_ + 1; };
  return {sorted_[0], at(first), at(second)};
}

void ConditionFilter::add(const std::string& given, const std::string& spec) {
  std::string name = given;
  // Underscores become hyphens, so "odd_even" finds "odd-even". The error message still quotes the
  // name as given.
  std::replace(name.begin(), name.end(), '_', '-');
  const auto it = std::find(kNames.begin(), kNames.end(), name);
  if (it == kNames.end()) throw FilterUsageError("unknown condition '" + given + "'");
  Condition c{static_cast<Stat>(it - kNames.begin()), {}, {}, 0};
  const int32_t take = game_.take;
  switch (c.stat) {
    case Stat::kOddEven:
    case Stat::kBigSmall:
      c.ratios = ratios(name, spec, 2, take);
      break;
    case Stat::kRoute012:
    case Stat::kZones:
      c.ratios = ratios(name, spec, 3, take);
      break;
    case Stat::kDan:
    case Stat::kKill:
    case Stat::kHits: {
      // How many of a set the line holds: dan all of them, kill none.
      std::string_view set = spec, count;
      if (c.stat == Stat::kHits) {
        size_t colon = spec.find(':');
        if (colon == std::string::npos)
          throw bad(name, "'" + spec + "' is not SET:VALUES, like 1-11:2..3");
        set = std::string_view(spec).substr(0, colon);
        count = std::string_view(spec).substr(colon + 1);
      }
      std::vector<int32_t> list = numbers(name, set);
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
      // Each set condition takes its own bit from kFirstSet up, so several dan, kill and hits
      // conditions can mark the same number independently.
      const int64_t bit = kFirstSet + nextSetBit_++;
      if (bit >= 32) throw bad(name, "at most 29 conditions of sets (dan, kill, hits)");
      c.mark = 1u << bit;
      // A number beyond the pool is a slip; one in a gap of the pool is never drawn,
      // which only a dan number makes impossible.
      for (int32_t v : list) {
        if (v < lowest_ || v > highest_ ||
            (c.stat == Stat::kDan && !(marks_[static_cast<size_t>(v - lowest_)] & kInPool)))
          throw bad(name, "number " + std::to_string(v) + " is not in the pool");
        // The set was sorted and deduplicated above, so each number is marked once and a dan of
        // size k needs exactly k hits.
        marks_[static_cast<size_t>(v - lowest_)] |= c.mark;
      }
      const int64_t size = static_cast<int64_t>(list.size());
      if (c.stat == Stat::kDan && size > take)
        throw bad(name, std::to_string(size) + " numbers cannot all be in a line of " +
                            std::to_string(take));
      if (c.stat == Stat::kHits)
        for (auto [lo, hi] : values(name, count)) c.values.push_back({lo, hi});
      else
        c.values.push_back(c.stat == Stat::kDan ? Range{size, size} : Range{0, 0});
      break;
    }
    case Stat::kRepeats:
    case Stat::kNeighbours:
      // Repeats and neighbours compare with *game_.last, so they are refused here when no last
      // draw is given.
      if (!game_.last) throw bad(name, "needs the last draw to compare with");
      [[fallthrough]];
    default:
      for (auto [lo, hi] : values(name, spec)) c.values.push_back({lo, hi});
  }
  conditions_.push_back(std::move(c));
}

bool ConditionFilter::holds(const Condition& c, const int32_t* x) const {
  const int32_t take = game_.take;
  // x holds take numbers, ascending, as keep() requires.
  const stats::Numbers v(x, static_cast<size_t>(take));
  auto valueIn = [&](int64_t value) {
    for (const Range& r : c.values)
      if (value >= r.lo && value <= r.hi) return true;
    return false;
  };
  auto ratioIn = [&](int32_t a, int32_t b, int32_t d) {
    for (const auto& r : c.ratios)
      if (r[0] == a && r[1] == b && r[2] == d) return true;
    return false;
  };
  auto marked = [&](uint32_t bit) {
    int32_t n = 0;
    // Counts the numbers of the line whose marks_ entry carries the condition's set bit.
    for (int32_t t = 0; t < take; ++t)
      n += (marks_[static_cast<size_t>(x[t] - lowest_)] & bit) ? 1 : 0;
    return n;
  };
  switch (c.stat) {
    case Stat::kSum:
      return valueIn(stats::sum(v));
    case Stat::kTail:
      return valueIn(stats::sumTail(v));
    case Stat::kAc:
      return valueIn(stats::ac(v));
    case Stat::kSpan:
      return valueIn(stats::span(v));
    case Stat::kOddEven: {
      const int32_t even = stats::evenCount(v);
      // The ratio is read as odd:even, and the third count is 0 to match a two-part ratio.
      return ratioIn(take - even, even, 0);
    }
    case Stat::kBigSmall: {
      const int32_t big = stats::bigCount(v, limit_);
      return ratioIn(big, take - big, 0);
    }
    case Stat::kRoute012:
      // The three counts are numbers with remainder 0, 1 and 2 on division by 3, compared in that
      // order with a three-part ratio.
      return ratioIn(stats::remainderCount(v, 0), stats::remainderCount(v, 1),
                     stats::remainderCount(v, 2));
    case Stat::kPrimes:
      return valueIn(stats::primeCount(v));
    case Stat::kPairs:
      return valueIn(stats::neighbourPairs(v));
    case Stat::kRun:
      return valueIn(stats::consecutiveRuns(v).longest);
    case Stat::kZones: {
      int32_t zone[3] = {0, 0, 0};
      // The zone comes from bits 1-2 of the number's mark, set in the constructor.
      for (int32_t t = 0; t < take; ++t)
        ++zone[(marks_[static_cast<size_t>(x[t] - lowest_)] & kZoneMask) >> kZoneShift];
      return ratioIn(zone[0], zone[1], zone[2]);
    }
    case Stat::kRepeats:
      return valueIn(stats::repeats(*game_.last, v));
    case Stat::kNeighbours:
      return valueIn(stats::neighbours(*game_.last, v));
    case Stat::kDan:
    case Stat::kKill:
    case Stat::kHits:
      return valueIn(marked(c.mark));
  }
  return false;
}

bool ConditionFilter::keep(const int32_t* numbers) {
  ++funnel_.in;
  // Conditions run in the order given and stop at the first failure. A stage therefore counts only
  // lines that passed every earlier stage, so in equals out plus the sum of removed.
  for (size_t i = 0; i < conditions_.size(); ++i) {
    if (!holds(conditions_[i], numbers)) {
      ++funnel_.stages[i].removed;
      return false;
    }
  }
  ++funnel_.out;
  return true;
}

bool ConditionFilter::blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string ConditionFilter::readLine(std::string_view line, int32_t* x) const {
  const int32_t take = game_.take;
  int32_t found = 0;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      ++i;
      continue;
    }
    size_t end = line.find_first_of(" \t,\r", i);
    if (end == std::string_view::npos) end = line.size();
    std::string_view token = line.substr(i, end - i);
    auto v = wholeNumber(token);
    if (!v) return "'" + std::string(token) + "' is not a number";
    // Tokens past take are still counted so the message reports the real total, but they are not
    // stored or checked against the pool.
    if (found < take) {
      if (*v < lowest_ || *v > highest_ || !(marks_[static_cast<size_t>(*v - lowest_)] & kInPool)) {
        // The pool is shown as lowest-highest only when it has no gaps. Repeats were refused in
        // the constructor, so size equal to the spread plus one means contiguous.
        std::string pool =
            static_cast<int64_t>(highest_) - lowest_ + 1 == static_cast<int64_t>(sorted_.size())
                ? std::to_string(lowest_) + "-" + std::to_string(highest_)
                : "given";
        return "number " + std::string(token) + " is outside the pool " + pool;
      }
      x[found] = static_cast<int32_t>(*v);
    }
    ++found;
    i = end;
  }
  if (found != take)
    return "expected " + std::to_string(take) + " numbers, found " + std::to_string(found);
  // Lines are short: insertion sort, which costs nothing on lines already in order.
  for (int32_t a = 1; a < take; ++a) {
    const int32_t v = x[a];
    int32_t b = a;
    for (; b > 0 && x[b - 1] > v; --b) x[b] = x[b - 1];
    x[b] = v;
  }
  // After the sort, equal numbers sit side by side, so comparing neighbours finds any repeat.
  for (int32_t a = 1; a < take; ++a)
    if (x[a] == x[a - 1]) return "number " + std::to_string(x[a]) + " is repeated";
  return "";
}

}  // namespace qztools
