// A draw against the draw before it, against the lottery's pool, and against the draw
// history: repeats, tails, neighbours, distances, rise and fall, gaps, total omission.
#include <algorithm>
#include <vector>

#include "calc/clsjbjs.h"
#include "calc/draw_numbers.h"
#include "calc/numtext.h"
#include "platform/automation/vbmath.h"

namespace qzcalc {

using qz::addL;
using qz::subL;

namespace {

bool absentOrEmpty(const Draw& col) {
  return !col || col->count() == 0;
}

// The last character of a number's decimal text, as a digit value ("-17" ends in 7).
int tailDigit(int32_t v) {
  int64_t w = v;
  return static_cast<int>((w < 0 ? -w : w) % 10);
}

// The smallest and the largest number of a lottery's main-zone pool, by position:
// the first member and the member at Count. An empty pool raises 9.
struct PoolEnds {
  int32_t first, last;
};
PoolEnds poolEnds(Lottery& lottery) {
  if (!lottery) qz::raise(qz::err::kObjectNotSet);
  qz::Ref<qzdata::ColPD> pool = lottery->getColPD();
  auto valueAt = [&](int32_t position) {
    const auto& member = pool->at(position);
    if (!member) qz::raise(qz::err::kObjectNotSet);
    return member->mValue;
  };
  int32_t last = valueAt(pool->count());
  return {valueAt(1), last};
}

// Largest |x(j) - x(i)| over the pairs of positions; 0 without a pair.
int32_t widestPair(const DrawNumbers& x) {
  int32_t widest = 0;
  for (int32_t i = 1; i <= x.count(); ++i)
    for (int32_t j = i + 1; j <= x.count(); ++j) widest = std::max(widest, absDiff(x(j), x(i)));
  return widest;
}

// |last pool number - x(n)| + |x(1) - first pool number|: the gaps at both pool ends.
int32_t endGaps(const DrawNumbers& x, const PoolEnds& pool) {
  return addL(absDiff(pool.last, x(x.count())), absDiff(x(1), pool.first));
}

}  // namespace

int32_t clsJBJS::LastWei(Draw& myLCol, Draw& myTCol) {
  if (absentOrEmpty(myLCol) || absentOrEmpty(myTCol)) return 0;
  DrawNumbers previous(myLCol), current(myTCol);
  int32_t n = 0;
  for (int32_t c : current) {
    int tail = tailDigit(c);
    if (std::any_of(previous.begin(), previous.end(),
                    [&](int32_t p) { return tailDigit(p) == tail; }))
      ++n;
  }
  return n;
}

int32_t clsJBJS::LastSameNum(Draw& myLCol, Draw& myTCol) {
  DrawNumbers previous(myLCol), current(myTCol);
  return stats::repeats(previous.view(), current.view());
}

int32_t clsJBJS::LastXL(Draw& myLCol, Draw& myTCol) {
  if (absentOrEmpty(myLCol) || absentOrEmpty(myTCol)) return 0;
  DrawNumbers previous(myLCol), current(myTCol);
  return stats::neighbours(previous.view(), current.view());
}

int32_t clsJBJS::GetPD(Draw& myLCol, Draw& myCol) {
  DrawNumbers previous(myLCol), current(myCol);
  if (previous.empty() || current.empty()) qz::raise(qz::err::kSubscript);
  int32_t largest = 0;
  for (int32_t c : current) {
    int32_t nearest = INT32_MAX;
    for (int32_t p : previous) nearest = std::min(nearest, absDiff(c, p));
    largest = std::max(largest, nearest);
  }
  return largest;
}

int32_t clsJBJS::GetHKD(Draw& myLCol, Draw& myCol) {
  int32_t now = HeZhi(myCol);
  int32_t before = HeZhi(myLCol);
  return absDiff(now, before);
}

Text clsJBJS::GetSPJ(Draw& myLCol, Draw& myCol) {
  DrawNumbers previous(myLCol), current(myCol);
  Text out;
  out.reserve(static_cast<size_t>(current.count()));
  for (int32_t p = 1; p <= current.count(); ++p) {
    int32_t before = previous(p), now = current(p);
    out += before < now ? u'升' : before == now ? u'平' : u'降';
  }
  return out;
}

int32_t clsJBJS::LargestLJ(Lottery& myBD, Draw& myCol) {
  DrawNumbers x(myCol);
  int32_t widest = widestPair(x);
  int32_t ends = endGaps(x, poolEnds(myBD));
  return std::max(widest, ends);
}

int32_t clsJBJS::GetMJ(Lottery& myBD, Draw& myCol) {
  DrawNumbers x(myCol);
  int32_t missing = 0;
  for (int32_t i = 1; i <= x.count(); ++i)
    for (int32_t j = i + 1; j <= x.count(); ++j)
      missing = std::max(missing, subL(absDiff(x(j), x(i)), 1));
  int32_t ends = subL(endGaps(x, poolEnds(myBD)), 2);
  return std::max(missing, ends);
}

int32_t clsJBJS::GetYLZH(SafeArray<Text>& myDraw, Lottery& myCaiPiao, int32_t& myQiNum,
                         Draw& myCol) {
  int32_t lastRow = myDraw.ubound(1);
  if (!myCaiPiao) qz::raise(qz::err::kObjectNotSet);
  const int32_t lastColumn = addL(myCaiPiao->P_Get, 2);
  // Cells are converted only as they are read: a bad cell in a row the walk never
  // reaches, or in columns 1 and 2, goes unnoticed.
  auto cell = [&](int32_t row, int32_t column) { return cellToLong(myDraw(row, column)); };

  std::vector<int32_t> targets;
  int32_t startRow;
  if (myQiNum <= lastRow) {
    for (int32_t column = 3; column <= lastColumn; ++column)
      targets.push_back(cell(myQiNum, column));
    startRow = subL(myQiNum, 1);
  } else {
    DrawNumbers x(myCol);
    targets.assign(x.begin(), x.end());
    startRow = lastRow;
  }

  int32_t total = 0;
  for (int32_t target : targets) {
    for (int32_t row = startRow; row >= 1; --row) {
      bool found = false;
      for (int32_t column = 3; column <= lastColumn && !found; ++column)
        found = cell(row, column) == target;
      if (found) break;
      total = addL(total, 1);
    }
  }
  return total;
}

}  // namespace qzcalc
