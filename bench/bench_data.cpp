// The keyed collection at scale: add keyed members, look each up by key and by
// position (typed and late-bound), remove from the end and from the front. Sizes 100,000 and
// 1,000,000 show whether the cost per operation stays flat; time_per_op is CPU time per member.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/qzdata.h"
#include "platform/automation/dispatch.h"

namespace {

using namespace qz;
using qzdata::clsNum;
using qzdata::ColPGet;

std::vector<Text> makeKeys(int64_t n) {
  std::vector<Text> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) keys.push_back(fromAscii("key" + std::to_string(i)));
  return keys;
}

Ref<ColPGet> filled(const std::vector<Text>& keys) {
  auto col = std::make_shared<ColPGet>();
  for (size_t i = 0; i < keys.size(); ++i) {
    auto n = std::make_shared<clsNum>();
    n->mValue = static_cast<int32_t>(i);
    col->append(std::move(n), keys[i]);
  }
  return col;
}

void perMember(benchmark::State& state, int64_t n) {
  state.counters["time_per_op"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// Add through the published typed call (the member variable is cleared each time);
// the members are made beforehand so that only the collection is measured.
void BM_AddKeyed(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<Text> keys = makeKeys(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Ref<clsNum>> members(static_cast<size_t>(n));
    for (auto& m : members) m = std::make_shared<clsNum>();
    auto col = std::make_shared<ColPGet>();
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i)
      col->Add(members[static_cast<size_t>(i)], keys[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(col->count());
    state.PauseTiming();
    col.reset();
    state.ResumeTiming();
  }
  perMember(state, n);
}

void BM_ItemByKey(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<Text> keys = makeKeys(n);
  Ref<ColPGet> col = filled(keys);
  // Keys in another letter case: the lookup folds every code unit.
  for (auto& k : keys) k[0] = u'K';
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Text& k : keys) sum += col->item(k)->mValue;
    benchmark::DoNotOptimize(sum);
  }
  perMember(state, n);
}

// The published Item with a Variant holding the key text.
void BM_ItemByKeyVariant(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<Text> keys = makeKeys(n);
  Ref<ColPGet> col = filled(keys);
  std::vector<Variant> args;
  args.reserve(keys.size());
  for (auto& k : keys) args.emplace_back(k);
  for (auto _ : state) {
    int64_t sum = 0;
    for (Variant& a : args) sum += col->Item(a)->mValue;
    benchmark::DoNotOptimize(sum);
  }
  perMember(state, n);
}

void BM_AtPosition(benchmark::State& state) {
  const int64_t n = state.range(0);
  Ref<ColPGet> col = filled(makeKeys(n));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 1; i <= col->count(); ++i) sum += col->at(i)->mValue;
    benchmark::DoNotOptimize(sum);
  }
  perMember(state, n);
}

// Late-bound: Item reached as the default member (id 0) with a Long position.
void BM_ItemByPositionLateBound(benchmark::State& state) {
  const int64_t n = state.range(0);
  Ref<ColPGet> col = filled(makeKeys(n));
  for (auto _ : state) {
    int64_t sum = 0;
    Variant arg;
    for (int32_t i = 1; i <= static_cast<int32_t>(n); ++i) {
      arg = Variant(i);
      sum += invoke(*col, kDispIdValue, kGet, std::span<Variant>(&arg, 1)).toObject() ? 1 : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  perMember(state, n);
}

// Remove(Count) until empty, through the published call.
void BM_RemoveFromEnd(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<Text> keys = makeKeys(n);
  for (auto _ : state) {
    state.PauseTiming();
    Ref<ColPGet> col = filled(keys);
    state.ResumeTiming();
    Variant last;
    for (int32_t c = col->count(); c > 0; --c) {
      last = Variant(c);
      col->Remove(last);
    }
    benchmark::DoNotOptimize(col->count());
  }
  perMember(state, n);
}

// Remove(1) until empty: a queue draining from the front.
void BM_RemoveFromFront(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<Text> keys = makeKeys(n);
  for (auto _ : state) {
    state.PauseTiming();
    Ref<ColPGet> col = filled(keys);
    state.ResumeTiming();
    Variant first(1);
    while (col->count() > 0) col->Remove(first);
    benchmark::DoNotOptimize(col->count());
  }
  perMember(state, n);
}

}  // namespace

BENCHMARK(BM_AddKeyed)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemByKey)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemByKeyVariant)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtPosition)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemByPositionLateBound)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveFromEnd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveFromFront)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
