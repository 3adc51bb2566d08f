// Speed of the UTF-8 <-> UTF-16 conversions at the edges (bytes of UTF-8 per second):
// plain ASCII, Chinese text, and the mix a draw history or a settings file holds; whole
// texts (each result a fresh buffer) and a stream's pieces (buffers reused).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>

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

// The piecewise converters a stream uses, 256 KiB of UTF-8 at a time into buffers
// that are reused: the conversion itself, without fresh pages to fault in.
void BM_Utf8ToUtf16Pieces(benchmark::State& state) {
  const std::string utf8 = sample(static_cast<int>(state.range(0)));
  constexpr size_t kPiece = size_t{256} << 10;
  std::u16string units(kPiece, u'\0');
  for (auto _ : state) {
    std::string_view rest(utf8);
    while (!rest.empty()) {
      std::string_view piece = rest.substr(0, kPiece);
      piece = piece.substr(0, qz::utf8CompletePrefix(piece));
      qz::Utf8Converted done = qz::convertUtf8(piece, units.data());
      benchmark::DoNotOptimize(units.data());
      rest.remove_prefix(done.read);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Utf8ToUtf16Pieces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Utf16ToUtf8Pieces(benchmark::State& state) {
  const std::string utf8 = sample(static_cast<int>(state.range(0)));
  const qz::Text text = qz::fromUtf8(utf8);
  constexpr size_t kPiece = size_t{128} << 10;  // units
  std::string out(3 * kPiece, '\0');
  for (auto _ : state) {
    qz::TextView rest(text);
    while (!rest.empty()) {
      size_t n = std::min(kPiece, rest.size());
      if (n < rest.size() && rest[n - 1] >= 0xD800 && rest[n - 1] <= 0xDBFF) --n;
      benchmark::DoNotOptimize(qz::convertUtf16(rest.substr(0, n), out.data()));
      rest.remove_prefix(n);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Utf16ToUtf8Pieces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ValidateUtf8(benchmark::State& state) {
  const std::string utf8 = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qz::firstInvalidUtf8(utf8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ValidateUtf8)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
