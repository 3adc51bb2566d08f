// Speed of the scrambles alone (bytes per second), of LFE then GFE on a 100 MB file, and
// of the store's PutConfig on a configuration of many entries.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conf/cls_cp.h"
#include "conf/config_store.h"
#include "conf/scramble.h"
#include "platform/testing/temp_dir.h"

namespace {

using qz::Text;

// The folder for files: $QZ_BENCH_DIR (the side-by-side script puts it beside its copy),
// else the temporary folder.
struct BenchDir : qz::testing::TempDir {
  BenchDir() : TempDir(std::getenv("QZ_BENCH_DIR") ? std::getenv("QZ_BENCH_DIR") : "") {}
};

Text sampleText(size_t units) {
  Text t(units, u'\0');
  uint32_t x = 12345;
  for (auto& c : t) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char16_t>(x >> 16);
  }
  return t;
}

void BM_ScrambleBytes(benchmark::State& state) {
  const auto type = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> buffer(16 << 20, 0x5A);
  for (auto _ : state) {
    qzconf::scrambleBytes(buffer, type);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_ScrambleBytes)->DenseRange(1, 4);

void BM_ScrambleText(benchmark::State& state) {
  Text text = sampleText(8 << 20);  // 16 MB of bytes
  for (auto _ : state) benchmark::DoNotOptimize(qzconf::scrambleText(text, 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_ScrambleText);

void BM_UnscrambleText(benchmark::State& state) {
  std::string bytes = qzconf::scrambleText(sampleText(8 << 20), 1);
  for (auto _ : state) benchmark::DoNotOptimize(qzconf::unscrambleText(bytes, 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UnscrambleText);

// A 100 MB file written by LFE (scramble, write, sync, rename, sync of the folder) and
// read back by GFE.
void BM_LfeThenGfe100MB(benchmark::State& state) {
  BenchDir dir;
  qzconf::clsCP cp;
  Text text = sampleText(50u << 20);
  Text path = qz::fromUtf8(dir.path() + "/big.dll"), back;
  int32_t type = 1;
  for (auto _ : state) {
    cp.LFE(text, path, type);
    cp.GFE(back, path, type);
  }
  if (back != text) state.SkipWithError("the text did not survive");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_LfeThenGfe100MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The two halves apart: writing includes the flush to disk, reading comes from the cache.
void BM_Lfe100MB(benchmark::State& state) {
  BenchDir dir;
  qzconf::clsCP cp;
  Text text = sampleText(50u << 20);
  Text path = qz::fromUtf8(dir.path() + "/big.dll");
  int32_t type = 1;
  for (auto _ : state) cp.LFE(text, path, type);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Lfe100MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Gfe100MB(benchmark::State& state) {
  BenchDir dir;
  qzconf::clsCP cp;
  Text text = sampleText(50u << 20);
  Text path = qz::fromUtf8(dir.path() + "/big.dll"), back;
  int32_t type = 1;
  cp.LFE(text, path, type);
  for (auto _ : state) cp.GFE(back, path, type);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_Gfe100MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// PutConfig rewrites the whole file: its cost follows the stored text.
void BM_PutConfig(benchmark::State& state) {
  BenchDir dir;
  qzconf::ConfigStore store(dir.path() + "/CFFile.dll");
  Text text = u"GetVer=2011-01-02 16:05:09";
  for (int64_t i = 0; i < state.range(0); ++i)
    text += u"@Key" + qz::fromAscii(std::to_string(i)) + u"=some value";
  store.save(text);
  for (auto _ : state) store.put(u"PassVer", u"2011-01-05 09:30:00");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PutConfig)->Arg(2)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
