// Real histories in process: reading a 10,000-draw file (UTF-8, and GBK with a Chinese
// header through the decoder), the per-number omission table with and without the
// reading, and the trend chart of the last 50 draws in both renderings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "tools/history.h"
#include "tools/omission.h"
#include "tools/trend.h"

namespace {

// A fixed pseudo-random 6-of-33 + 1-of-16 history, newest first, numbers in drawn
// order: the file a user exports from a results site.
std::string historyText(int n, bool gbkHeader) {
  std::string text = gbkHeader ? "\xC6\xDA\xBA\xC5,\xC8\xD5\xC6\xDA,\xBA\xEC\xC7\xF2,,,,,,"
                                 "\xC0\xB6\xC7\xF2\n"  // 期号,日期,红球,,,,,,蓝球 in GBK
                               : "period,date,n1,n2,n3,n4,n5,n6,blue\n";
  uint64_t s = 42;
  auto next = [&](uint32_t m) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>((s >> 33) % m);
  };
  for (int i = n; i >= 1; --i) {
    std::vector<int32_t> pool(33);
    std::iota(pool.begin(), pool.end(), 1);
    text += std::to_string(2000000 + i) + "," + std::to_string(2000 + i / 150) + "-01-01";
    for (int k = 0; k < 6; ++k) {
      std::swap(pool[static_cast<size_t>(k)], pool[static_cast<size_t>(k + next(33 - k))]);
      int32_t x = pool[static_cast<size_t>(k)];
      text += (x < 10 ? ",0" : ",") + std::to_string(x);
    }
    text += "," + std::to_string(1 + next(16)) + "\n";
  }
  return text;
}

qztools::ReadOptions ssq() {
  return {*qztools::findGame("ssq"), ""};
}

void BM_ReadHistory(benchmark::State& state) {
  const std::string text = historyText(static_cast<int>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(qztools::readHistory(text, "h.csv", ssq()));
  state.counters["draws_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadHistory)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadHistoryGbk(benchmark::State& state) {
  const std::string text = historyText(static_cast<int>(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(qztools::readHistory(text, "h.csv", ssq()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadHistoryGbk)->Arg(10000)->Unit(benchmark::kMillisecond);

const int32_t kWindows[] = {30, 50, 100};

void BM_Omission(benchmark::State& state) {
  const qztools::History h =
      qztools::readHistory(historyText(static_cast<int>(state.range(0)), false), "h.csv", ssq());
  for (auto _ : state) benchmark::DoNotOptimize(qztools::computeOmission(h, kWindows));
}
BENCHMARK(BM_Omission)->Arg(10000)->Unit(benchmark::kMillisecond);

// What `qz omission FILE` does in process before it writes: read the file's bytes into
// draws, then the table.
void BM_OmissionFromText(benchmark::State& state) {
  const std::string text = historyText(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    qztools::History h = qztools::readHistory(text, "h.csv", ssq());
    benchmark::DoNotOptimize(qztools::computeOmission(h, kWindows));
  }
}
BENCHMARK(BM_OmissionFromText)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TrendLast50(benchmark::State& state) {
  const qztools::History h =
      qztools::readHistory(historyText(static_cast<int>(state.range(0)), false), "h.csv", ssq());
  for (auto _ : state) {
    qztools::TrendLayout t = qztools::buildTrend(h, {50, 5});
    benchmark::DoNotOptimize(qztools::renderTrendText(t, {true, false, qztools::Lang::kZh}));
    benchmark::DoNotOptimize(qztools::renderTrendSvg(t, {qztools::Lang::kZh, "t", "s"}));
  }
}
BENCHMARK(BM_TrendLast50)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
