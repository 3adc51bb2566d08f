// The generators at full size: all 13,983,816 combination lines of 49 numbers taken 6,
// the rotation matrix of every 33-taken-6 line (index pass against the mark-table pass)
// and of every 49-taken-6 line, and ten million filtered tickets. Throttle 0, as a host
// without a screen runs them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "calc/generation.h"
#include "calc/tests/literal_generators.h"
#include "calc/utilities.h"
#include "data/qzdata.h"
#include "platform/platform.h"

namespace {

using qz::SafeArray;
using qz::Text;

SafeArray<int32_t> numbers(int32_t first, int32_t last) {
  SafeArray<int32_t> a(0, last - first + 1);
  for (int32_t v = first; v <= last; ++v) a(v - first + 1) = v;
  return a;
}

SafeArray<Text> combinationLines(int32_t poolSize, int32_t take) {
  SafeArray<int32_t> pool = numbers(1, poolSize);
  SafeArray<Text> lines;
  int32_t total = qzcalc::GetZuHeNum(poolSize, take).toLong();
  qzcalc::GetZuhe(pool, take, lines, total);
  return lines;
}

qz::Ref<qzdata::CaiPiao> lottery(int32_t poolSize) {
  auto cp = std::make_shared<qzdata::CaiPiao>();
  auto pool = qzdata::makePool(1, poolSize);
  cp->setColPD(pool);
  return cp;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Combinations49Take6(benchmark::State& state) {
  qz::Platform::current().setThrottle(0);
  for (auto _ : state) {
    SafeArray<Text> lines = combinationLines(49, 6);
    state.counters["lines"] = lines.ubound();
    state.PauseTiming();
    lines.erase();
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_Combinations49Take6)->Unit(benchmark::kMillisecond)->Iterations(1);

void rotation(benchmark::State& state, int32_t poolSize, bool literal) {
  qz::Platform::current().setThrottle(0);
  SafeArray<Text> lines = combinationLines(poolSize, 6);
  auto cp = lottery(poolSize);
  int32_t take = 6, limit = static_cast<int32_t>(state.range(0));
  SafeArray<Text> kept;
  for (auto _ : state) {
    if (literal)
      qzcalc::literal::GetJZzh_1(lines, take, limit, kept, cp);
    else
      qzcalc::GetJZzh_1(lines, take, limit, kept, cp);
    state.counters["kept"] = kept.ubound();
  }
  if (literal) {
    // The mark-table pass is the reference: the index pass must keep the same lines.
    SafeArray<Text> fast;
    qzcalc::GetJZzh_1(lines, take, limit, fast, cp);
    if (!(fast == kept)) state.SkipWithError("the index pass keeps other lines");
  }
  state.counters["lines"] = lines.ubound();
  state.counters["peak_MiB"] = peakMiB();
}

// What both passes share: the lines parsed into the number table.
void BM_NumberTable33Take6(benchmark::State& state) {
  SafeArray<Text> lines = combinationLines(33, 6);
  for (auto _ : state) {
    SafeArray<int32_t> table;
    qzcalc::GetNumber(lines, table);
  }
}
BENCHMARK(BM_NumberTable33Take6)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Rotation33Take6(benchmark::State& state) {
  rotation(state, 33, false);
}
void BM_Rotation33Take6MarkTable(benchmark::State& state) {
  rotation(state, 33, true);
}
void BM_Rotation49Take6(benchmark::State& state) {
  rotation(state, 49, false);
}
BENCHMARK(BM_Rotation33Take6)->Arg(5)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Rotation33Take6MarkTable)
    ->Arg(5)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Rotation49Take6)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seven positions over 0-9, two of them with exclusions: 10^5 * 9 * 8 = 7.2 million
// tickets... plus the fully open pattern of ten million.
void BM_FilteredTickets(benchmark::State& state) {
  SafeArray<int32_t> pool = numbers(0, 9);
  SafeArray<Text> limits(0, 7);
  if (state.range(0)) {
    limits(1) = u"0";
    limits(4) = u"3 5";
  }
  int32_t length = 7;
  for (auto _ : state) {
    SafeArray<Text> tickets;
    qzcalc::PaiLie(pool, length, limits, tickets);
    state.counters["tickets"] = tickets.ubound();
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_FilteredTickets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
