// Counts, the combination cursor, the combination lines of a pool, and the ticket
// positions that PaiLie's exclusion tests leave.
#include "calc/enumeration.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "calc/utilities.h"
#include "platform/automation/convert.h"
#include "platform/automation/format.h"
#include "platform/platform.h"

namespace qzcalc {

std::optional<uint64_t> combinationCount(int64_t n, int64_t k) {
  if (k < 0 || k > n) return 0;
  k = std::min(k, n - k);
  unsigned __int128 r = 1;
  for (int64_t i = 1; i <= k; ++i) {
    // r * (n - k + i) / i is whole at every step, and below 2^127 while r < 2^64.
    r = r * static_cast<unsigned __int128>(n - k + i) / static_cast<unsigned __int128>(i);
    if (r > std::numeric_limits<uint64_t>::max()) return std::nullopt;
  }
  return static_cast<uint64_t>(r);
}

CombinationCursor::CombinationCursor(int32_t first, int32_t last, int32_t k) : last_(last) {
  const int64_t span = static_cast<int64_t>(last) - first + 1;
  done_ = k < 0 || k > std::max<int64_t>(span, 0);
  if (done_) return;
  values_.resize(static_cast<size_t>(k));
  for (int32_t t = 0; t < k; ++t) values_[static_cast<size_t>(t)] = first + t;
}

void CombinationCursor::advance() {
  const int32_t k = size();
  int32_t t = k - 1;
  // Entry t is at its largest when the entries after it fill the values up to last.
  while (t >= 0 && values_[static_cast<size_t>(t)] == last_ - (k - 1 - t)) --t;
  if (t < 0) {
    done_ = true;
    return;
  }
  ++values_[static_cast<size_t>(t)];
  for (int32_t u = t + 1; u < k; ++u)
    values_[static_cast<size_t>(u)] = values_[static_cast<size_t>(u) - 1] + 1;
  changed_ = t;
}

template <class Char>
CombinationLines<Char> poolCombinations(const int32_t* pool, size_t n, int32_t take) {
  std::vector<std::basic_string<Char>> pieces;
  pieces.reserve(n);
  // The space goes with each number, so that the line of no numbers is empty.
  for (size_t i = 0; i < n; ++i)
    pieces.push_back(textAs<Char>(u" " + qz::formatNumber(pool[i], u"00")));
  return CombinationLines<Char>(std::move(pieces), 1, take, {}, {});
}
template CombinationLines<char> poolCombinations(const int32_t*, size_t, int32_t);
template CombinationLines<char16_t> poolCombinations(const int32_t*, size_t, int32_t);

bool ticketLengthAllowed(int32_t length, int32_t lowest) {
  if (length >= lowest && length <= 10) return true;
  const qz::Text text = u"排列数应在范围[" + qz::longToText(lowest) + u",10]！";
  qz::Platform::current().messageBox(text, u"提示", qz::msgbox::kInformation | qz::msgbox::kOkOnly);
  return false;
}

std::optional<uint64_t> ticketCount(const std::vector<TicketPosition>& positions) {
  // The first error to be raised is the deepest position's, when that position runs
  // out of candidates for the first time: every position above it still holds its
  // first candidate.
  size_t from = 0;
  for (size_t p = 0; p < positions.size(); ++p) {
    if (positions[p].candidates.empty()) return 0;
    if (positions[p].error) from = p;
  }
  if (positions.empty()) return 0;
  uint64_t n = 1;
  for (size_t p = from; p < positions.size(); ++p) {
    const uint64_t c = positions[p].candidates.size();
    if (n > std::numeric_limits<uint64_t>::max() / c) return std::nullopt;
    n *= c;
  }
  return n;
}

TicketPlan::TicketPlan(const qz::SafeArray<int32_t>& pool, int32_t length,
                       const qz::SafeArray<qz::Text>& limits)
    : length_(length) {
  if (!pool.created()) {
    poolMissing_ = true;
    return;
  }
  const int32_t upper = pool.ubound();
  // Pool positions below the lower bound, or any position of a two-dimensional pool,
  // fail with 9 when read.
  const int32_t lower = pool.dims() == 1 ? pool.lbound() : INT32_MAX;
  std::vector<std::optional<int32_t>> values;
  for (int32_t i = 1; i <= upper; ++i)
    values.push_back(i >= lower ? std::optional<int32_t>(pool(i)) : std::nullopt);
  for (const auto& v : values) texts_.push_back(v ? qz::longToText(*v) : qz::Text());

  // Positions are reached in order along the first descent; one that lets nothing
  // through keeps the ones after it from ever being reached.
  for (int32_t p = 1; p <= length; ++p) {
    Position& plan = positions_.emplace_back();
    std::optional<qz::Text> work;
    std::optional<qz::Error> limitError;
    try {
      work = limits(p);
    } catch (const qz::Error& e) {
      limitError = e;
    }
    for (int32_t i = 1; i <= upper; ++i) {
      if (limitError) {
        plan.ticket.error = limitError;
        break;
      }
      const std::optional<int32_t>& value = values[static_cast<size_t>(i - 1)];
      if (!value) {
        plan.ticket.error = qz::Error(qz::err::kSubscript);
        break;
      }
      int32_t number = *value;
      try {
        if (!isExcit(*work, number)) plan.ticket.candidates.push_back(i - 1);
      } catch (const qz::Error& e) {
        plan.ticket.error = e;
      }
      if (i == 1) {
        plan.tested = true;
        plan.trimmed = *work;
      }
      if (plan.ticket.error) break;
    }
    if (plan.ticket.candidates.empty()) return;
  }
}

uint64_t TicketPlan::tickets() const {
  if (poolMissing_ || static_cast<int32_t>(positions_.size()) < length_) return 0;
  std::vector<TicketPosition> ticket;
  for (const Position& p : positions_) ticket.push_back(p.ticket);
  return ticketCount(ticket).value_or(std::numeric_limits<uint64_t>::max());
}

double TicketPlan::ticketLength(size_t sepLength) const {
  if (tickets() == 0) return 0;
  double chars = static_cast<double>(sepLength) * (length_ - 1);
  for (const Position& p : positions_) {
    double sum = 0;
    for (int32_t i : p.ticket.candidates)
      sum += static_cast<double>(texts_[static_cast<size_t>(i)].size());
    chars += sum / static_cast<double>(p.ticket.candidates.size());
  }
  return chars;
}

void TicketPlan::writeBack(qz::SafeArray<qz::Text>& limits) const {
  for (size_t p = 0; p < positions_.size(); ++p)
    if (positions_[p].tested) limits(static_cast<int32_t>(p) + 1) = positions_[p].trimmed;
}

template <class Char>
TicketLines<Char> TicketPlan::lines(std::basic_string<Char> separator,
                                    qz::SafeArray<qz::Text>* limits) const {
  if (poolMissing_) qz::raise(qz::err::kSubscript);
  // Every position reached is tested, and trimmed, before the first ticket is stored.
  if (limits) writeBack(*limits);
  std::vector<std::basic_string<Char>> pieces;
  pieces.reserve(texts_.size());
  for (const qz::Text& t : texts_) pieces.push_back(textAs<Char>(t));
  std::vector<TicketPosition> ticket;
  for (const Position& p : positions_) ticket.push_back(p.ticket);
  return TicketLines<Char>(std::move(pieces), std::move(ticket), std::move(separator));
}
template TicketLines<char> TicketPlan::lines(std::string, qz::SafeArray<qz::Text>*) const;
template TicketLines<char16_t> TicketPlan::lines(std::u16string, qz::SafeArray<qz::Text>*) const;

}  // namespace qzcalc
