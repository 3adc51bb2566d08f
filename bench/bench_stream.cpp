// Streamed lines at full size, written to /dev/null in 64 KiB blocks as qz writes them:
// the floor (a plain loop that writes the same 13,983,816 lines of 49 taken 6 with
// nothing else to do), the enumerator writing them, and the condition filter over all
// 1,107,568 combinations of 33 taken 6 with eight conditions, generated in-process or
// read from lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/enumeration.h"
#include "tools/filter.h"

namespace {

// A block writer like qz's output: whole blocks to /dev/null.
class Sink {
 public:
  // The extra 4096 bytes of reserve let a line land on a buffer just short of 64 KiB without
  // reallocating.
  Sink() : file_(std::fopen("/dev/null", "wb")) { buf_.reserve(kBlock + 4096); }
  ~Sink() { std::fclose(file_); }
  // Buffers the text plus a newline and flushes once the buffer holds at least 64 KiB, so each
  // write is one whole block or a little more.
  void line(std::string_view text) {
    buf_.append(text);
    buf_.push_back('\n');
    bytes_ += text.size() + 1;
    if (buf_.size() >= kBlock) flush();
  }
  // Callers must flush after the last line, because the destructor only closes the file and
  // anything still buffered is never written.
  void flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), file_);
    buf_.clear();
  }
  uint64_t bytes() const { return bytes_; }

 private:
  static constexpr size_t kBlock = 1 << 16;
  std::FILE* file_;
  std::string buf_;
  uint64_t bytes_ = 0;
};

void BM_FloorPlainLoop49Take6(benchmark::State& state) {
  // piece[v] holds v as a space and two digits, with 7 becoming " 07", plus the terminator; slot 0
  // is unused.
  char piece[50][4];
  for (int v = 1; v <= 49; ++v) std::snprintf(piece[v], sizeof piece[v], " %02d", v);
  for (auto _ : state) {
    Sink sink;
    // Six 3-byte pieces with no terminator; the string_view carries the length.
    char line[18];
    // Each bound stops short of 49 by the number of loops still inside it, so the strictly rising
    // loops list every 6-subset once in ascending order: C(49,6) = 13,983,816 lines of 19 bytes
    // with the newline, 265,692,504 bytes in all.
    for (int a = 1; a <= 44; ++a)
      for (int b = a + 1; b <= 45; ++b)
        for (int c = b + 1; c <= 46; ++c)
          for (int d = c + 1; d <= 47; ++d)
            for (int e = d + 1; e <= 48; ++e)
              for (int f = e + 1; f <= 49; ++f) {
                std::memcpy(line, piece[a], 3);
                std::memcpy(line + 3, piece[b], 3);
                std::memcpy(line + 6, piece[c], 3);
                std::memcpy(line + 9, piece[d], 3);
                std::memcpy(line + 12, piece[e], 3);
                std::memcpy(line + 15, piece[f], 3);
                sink.line(std::string_view(line, 18));
              }
    sink.flush();
    state.counters["MB"] = static_cast<double>(sink.bytes()) / 1e6;
  }
}
BENCHMARK(BM_FloorPlainLoop49Take6)->Unit(benchmark::kMillisecond);

void BM_StreamedCombinations49Take6(benchmark::State& state) {
  std::vector<int32_t> pool;
  for (int32_t v = 1; v <= 49; ++v) pool.push_back(v);
  for (auto _ : state) {
    Sink sink;
    auto lines = qzcalc::poolCombinations<char>(pool.data(), pool.size(), 6);
    while (!lines.done()) lines.emit([&](std::string_view line) { sink.line(line); }, 1 << 14);
    sink.flush();
    state.counters["MB"] = static_cast<double>(sink.bytes()) / 1e6;
  }
}
BENCHMARK(BM_StreamedCombinations49Take6)->Unit(benchmark::kMillisecond);

const std::vector<std::pair<std::string, std::string>> kEightConditions = {
    {"sum", "90..130"},
    {"odd-even", "3:3,4:2,2:4"},
    {"big-small", "3:3,4:2,2:4"},
    {"ac", "6..10"},
    {"span", "20..32"},
    {"primes", "1..3"},
    {"run", "1..2"},
    {"kill", "1,33"},
};

qztools::FilterGame game33() {
  qztools::FilterGame game;
  for (int32_t v = 1; v <= 33; ++v) game.pool.push_back(v);
  game.take = 6;
  return game;
}

void BM_FilterGenerated33Take6(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh filter and generator are built each iteration, so the funnel counts read below cover
    // exactly one pass.
    qztools::ConditionFilter filter(game33(), kEightConditions);
    qztools::FilteredCombinations combinations(filter);
    Sink sink;
    while (!combinations.done())
      combinations.emit([&](std::string_view line) { sink.line(line); }, 1 << 14);
    sink.flush();
    // kept is what passed the eight conditions; lines/s multiplies the count that entered by the
    // iterations and divides by the elapsed time.
    state.counters["kept"] = static_cast<double>(filter.funnel().out);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(filter.funnel().in),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  }
}
BENCHMARK(BM_FilterGenerated33Take6)->Unit(benchmark::kMillisecond);

void BM_FilterReading33Take6(benchmark::State& state) {
  std::vector<int32_t> pool;
  for (int32_t v = 1; v <= 33; ++v) pool.push_back(v);
  std::string text;
  auto lines = qzcalc::poolCombinations<char>(pool.data(), pool.size(), 6);
  // Built once before timing: a limit of UINT64_MAX lets one emit call write every line, each
  // ending in a newline.
  lines.emit(
      [&](std::string_view line) {
        text.append(line);
        text.push_back('\n');
      },
      UINT64_MAX);
  for (auto _ : state) {
    qztools::ConditionFilter filter(game33(), kEightConditions);
    Sink sink;
    int32_t x[6];
    // Every line ends in a newline, so find never misses and the loop ends when at reaches the
    // text's size.
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      std::string_view line(text.data() + at, end - at);
      // readLine's result is empty when the line parsed into x; keep then decides whether the line
      // is written.
      if (!filter.readLine(line, x).empty()) state.SkipWithError("bad line");
      if (filter.keep(x)) sink.line(line);
      at = end + 1;
    }
    sink.flush();
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(filter.funnel().in),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  }
}
BENCHMARK(BM_FilterReading33Take6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
