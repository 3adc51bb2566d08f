// The statistics behind qz analyze, in process: every per-draw statistic of one draw
// (typed calls, as the host makes them), the total omission over a long history, and
// the prime test and UTF-8 decoding at their largest inputs. draws_per_s / per-item
// rates show the cost of one draw or one byte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "calc/clsjbjs.h"
#include "calc/utilities.h"

namespace {

using namespace qzcalc;

// A fixed pseudo-random 6-of-33 history, oldest first.
std::vector<std::vector<int32_t>> history(int n) {
  std::vector<std::vector<int32_t>> draws;
  // The seed is fixed, so every run and every benchmark builds the same history.
  uint64_t s = 42;
  for (int i = 0; i < n; ++i) {
    std::vector<int32_t> pool(33);
    for (int k = 0; k < 33; ++k) pool[static_cast<size_t>(k)] = k + 1;
    // A partial Fisher-Yates shuffle: step k swaps slot k with a slot drawn from k..32. The first
    // six slots end up as six distinct numbers from 1 to 33, with step 0 choosing among 33 slots
    // and step 5 among 28.
    for (int k = 0; k < 6; ++k) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      std::swap(pool[static_cast<size_t>(k)], pool[static_cast<size_t>(k + (s >> 33) % (33 - k))]);
    }
    pool.resize(6);
    // Only the six drawn numbers remain, in ascending order.
    std::sort(pool.begin(), pool.end());
    draws.push_back(pool);
  }
  return draws;
}

void BM_DrawStatistics(benchmark::State& state) {
  auto draws = history(1000);
  std::vector<Draw> cols;
  for (auto& d : draws) cols.push_back(qzdata::makeDraw(d));
  clsJBJS j;
  // Starts at 1 because each iteration also reads the draw before it as previous.
  size_t i = 1;
  for (auto _ : state) {
    Draw& d = cols[i];
    Draw& previous = cols[i - 1];
    // These are the output arguments for GetAC, GuaDu, QiOuHe and DXHao, and limit is the value
    // passed to DXHao.
    int32_t a = 0, b = 0, c = 0, e = 0, f = 0, g = 0, h = 0, limit = 16, k = 0, l = 0, m = 0;
    // Summing every return value into one DoNotOptimize keeps the compiler from discarding any of
    // these calls.
    benchmark::DoNotOptimize(j.GetQhz(d) + j.HeZhi(d) + j.GetAC(d, a) + j.GuaDu(d, b, c, e, f, g) +
                             j.GetYu_0(d) + j.GetYu_1(d) + j.GetYu_2(d) + j.ZhiShu(d) +
                             j.LianNum(d) + j.SLianHao(d) + j.LastSameNum(previous, d) +
                             j.LastXL(previous, d));
    j.QiOuHe(d, h, k);
    j.DXHao(d, limit, a, b, c, e, f, g);
    benchmark::DoNotOptimize(l + m);
    // Wraps from 1000 back to 1, cycling over draws 1 to 999 so previous is always a real draw.
    if (++i == cols.size()) i = 1;
  }
  // kIsRate divides the iteration count by the elapsed time, giving draws per second.
  state.counters["draws_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawStatistics);

void BM_TotalOmission(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto draws = history(n);
  SafeArray<Text> table;
  // Rows 1..n and columns 1..8; each row's six numbers go as text into columns 3 to 8.
  table.redim(1, n, 1, 8);
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 0; c < 6; ++c)
      table(r, c + 3) =
          qz::fromAscii(std::to_string(draws[static_cast<size_t>(r - 1)][static_cast<size_t>(c)]));
  auto cp = std::make_shared<qzdata::CaiPiao>();
  cp->P_Get = 6;
  Draw none;
  clsJBJS j;
  int32_t row = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(j.GetYLZH(table, cp, row, none));
    if (++row > n) row = 1;
  }
  state.counters["draws_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TotalOmission)->Arg(10000);

void BM_PrimeTestLargest(benchmark::State& state) {
  clsJBJS j;
  int32_t x = 2147483647;  // prime: the longest trial division
  for (auto _ : state) benchmark::DoNotOptimize(j.IsZS(x));
}
BENCHMARK(BM_PrimeTestLargest);

void BM_TranToStr(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  const char* text = "提示: 下载完成 (download complete) ";
  // Whole copies of text are appended until the buffer reaches 1 MiB, so it ends at most one copy
  // past that size.
  while (bytes.size() < (1u << 20))
    for (const char* p = text; *p; ++p) bytes.push_back(static_cast<uint8_t>(*p));
  auto a = SafeArray<uint8_t>::fromVector(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(TranToStr(a));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TranToStr);

}  // namespace

BENCHMARK_MAIN();
