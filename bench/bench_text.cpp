// Speed of the UTF-8 <-> UTF-16 conversions at the edges (bytes of UTF-8 per second):
// plain ASCII, Chinese text, and the mix a draw history or a settings file holds.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/automation/text.h"

namespace {

// About `bytes` of UTF-8 repeating `piece`.
std::string repeated(const std::string& piece, size_t bytes) {
  std::string s;
  s.reserve(bytes + piece.size());
  while (s.size() < bytes) s += piece;
  return s;
}

std::string sample(int kind) {
  constexpr size_t kBytes = size_t{16} << 20;
  switch (kind) {
    case 0:
      return repeated("2024001 03 07 12 18 25 31 + 09, sales 345,678,902 yuan\n", kBytes);
    case 1:
      return repeated("双色球第二零二四零零一期开奖号码红球蓝球奖池滚存一等奖注数\n", kBytes);
    default:
      return repeated("2024001期 03 07 12 18 25 31 蓝 09 一等奖 6 注\n", kBytes);
  }
}

const char* kindName(int kind) {
  return kind == 0 ? "ascii" : kind == 1 ? "chinese" : "mixed";
}

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string utf8 = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qz::Text t = qz::fromUtf8(utf8);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Utf8ToUtf16)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Utf16ToUtf8(benchmark::State& state) {
  const std::string utf8 = sample(static_cast<int>(state.range(0)));
  const qz::Text text = qz::fromUtf8(utf8);
  for (auto _ : state) {
    std::string s = qz::toUtf8(text);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Utf16ToUtf8)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ValidateUtf8(benchmark::State& state) {
  const std::string utf8 = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qz::firstInvalidUtf8(utf8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ValidateUtf8)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
