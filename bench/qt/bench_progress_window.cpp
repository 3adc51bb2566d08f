// The progress window on the Qt backend (off-screen): IniValue with its synchronous
// repaint (a visible change each call), and PaiLieNew with a step of 0 -- a bar step and a repaint for every one of
// 10^5 tickets -- with the Qt window and with the terminal one side by side.
#include <benchmark/benchmark.h>

#include "calc/generation.h"
#include "calc/progress_window.h"
#include "platform/platform.h"
#include "platform/ui/qt/qt_platform.h"

namespace {

qz::QtPlatform* g_qt = nullptr;

// Every call moves the bar by a visible step and changes the percentage, so every call
// repaints.
void BM_IniValueQt(benchmark::State& state) {
  qz::ScopedPlatform installed(*g_qt);
  qzcalc::frmProBar bar;
  bar.IniPro(100, 1, u"生成排列号码");
  int32_t value = 0;
  for (auto _ : state) bar.IniValue(1 + value++ % 100);
  bar.ReleasePro();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IniValueQt)->Unit(benchmark::kMicrosecond);

// Five positions over 0-9: 10^5 tickets, the bar stepped and repainted after each.
void paiLieNewStepZero(benchmark::State& state, qz::Platform& platform) {
  qz::ScopedPlatform installed(platform);
  qz::SafeArray<int32_t> pool(0, 10);
  for (int32_t d = 0; d <= 9; ++d) pool(d + 1) = d;
  int32_t length = 5, max = 100000, step = 0;
  qz::Text sep = u" ";
  for (auto _ : state) {
    qz::SafeArray<qz::Text> limits(0, 5), out;
    qzcalc::PaiLieNew(pool, length, limits, out, max, sep, step);
    state.counters["tickets"] = out.ubound();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_PaiLieNewStep0Qt(benchmark::State& state) {
  paiLieNewStepZero(state, *g_qt);
}
BENCHMARK(BM_PaiLieNewStep0Qt)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PaiLieNewStep0Headless(benchmark::State& state) {
  paiLieNewStepZero(state, qz::Platform::standard());
}
BENCHMARK(BM_PaiLieNewStep0Headless)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qz::QtPlatform qt("offscreen");
  g_qt = &qt;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
