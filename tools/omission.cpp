// The per-number table: one pass over the draws, oldest first, keeping for every number
// its hits, last hit and longest gap so far.
#include "tools/omission.h"

#include <algorithm>
#include <stdexcept>

namespace qztools {

const char* tierName(Tier t) {
  switch (t) {
    case Tier::kHot:
      return "hot";
    case Tier::kCold:
      return "cold";
    // kWarm, and any other value, falls here.
    default:
      return "warm";
  }
}

namespace {

struct Slot {
  // last -1 marks no hit yet, so at the first hit the gap i - last - 1 equals i, the draws before
  // it.
  int32_t hits = 0, last = -1, maxGap = 0;
  std::vector<int32_t> windowHits;
};

}  // namespace

OmissionTable computeOmission(const History& h, std::span<const int32_t> windows) {
  if (windows.empty()) throw std::invalid_argument("at least one window");
  for (int32_t w : windows)
    if (w < 1) throw std::invalid_argument("a window of less than one draw");
  const Game& g = h.game;
  const int32_t draws = static_cast<int32_t>(h.draws.size());
  const int32_t pool = g.largest - g.smallest + 1;
  const int32_t secondPool = g.secondLargest - g.secondSmallest + 1;
  const int32_t positions = g.positional ? g.take : 1;
  const size_t mainSlots = static_cast<size_t>(positions) * static_cast<size_t>(pool);
  const size_t secondSlots = g.hasSecond() ? static_cast<size_t>(secondPool) : 0;

  std::vector<Slot> slots(mainSlots + secondSlots);
  for (Slot& s : slots) s.windowHits.assign(windows.size(), 0);
  std::vector<int32_t> windowStart;  // first draw inside each window
  // With 100 draws, a window of 30 starts at draw 70, and a window of 200 starts at 0, covering
  // everything.
  for (int32_t w : windows) windowStart.push_back(draws - std::min(w, draws));

  auto hit = [&](Slot& s, int32_t i) {
    s.maxGap = std::max(s.maxGap, i - s.last - 1);
    s.last = i;
    ++s.hits;
    for (size_t k = 0; k < windowStart.size(); ++k)
      if (i >= windowStart[k]) ++s.windowHits[k];
  };
  for (int32_t i = 0; i < draws; ++i) {
    const DrawRecord& d = h.draws[static_cast<size_t>(i)];
    if (g.positional) {
      // Positional games count mainDrawn by position in slot p * pool + (digit - smallest): digit
      // 4 at p = 1 in a 0-9 game is slot 14. Second-zone slots follow every main slot.
      for (size_t p = 0; p < d.mainDrawn.size(); ++p)
        hit(slots[p * static_cast<size_t>(pool) + static_cast<size_t>(d.mainDrawn[p] - g.smallest)],
            i);
    } else {
      for (int32_t x : d.main) hit(slots[static_cast<size_t>(x - g.smallest)], i);
    }
    for (int32_t x : d.second) hit(slots[mainSlots + static_cast<size_t>(x - g.secondSmallest)], i);
  }

  OmissionTable t;
  t.draws = draws;
  t.windows.assign(windows.begin(), windows.end());
  t.rows.reserve(slots.size());
  const int64_t firstWindow = std::min(windows[0], draws);
  for (size_t k = 0; k < slots.size(); ++k) {
    const Slot& s = slots[k];
    OmissionRow r;
    r.second = k >= mainSlots;
    int64_t zonePool, zoneTake;
    if (r.second) {
      r.number = g.secondSmallest + static_cast<int32_t>(k - mainSlots);
      // secondTake is dereferenced only here, and second slots exist only when hasSecond found it
      // above zero.
      zonePool = secondPool, zoneTake = *g.secondTake;
    } else {
      r.position = g.positional ? static_cast<int32_t>(k / static_cast<size_t>(pool)) + 1 : 0;
      r.number = g.smallest + static_cast<int32_t>(k % static_cast<size_t>(pool));
      zonePool = pool, zoneTake = g.positional ? 1 : g.take;
    }
    r.hits = s.hits;
    r.windowHits = s.windowHits;
    r.frequency = draws ? static_cast<double>(s.hits) / draws : 0;
    // A number in the latest draw gets 0; a number never hit keeps last -1 and gets draws.
    r.currentOmission = draws - 1 - s.last;
    // maxGap holds only gaps closed by a hit, so the open gap after the last hit is added here.
    r.maxOmission = std::max(s.maxGap, r.currentOmission);
    r.averageOmission = static_cast<double>(draws - s.hits) / (s.hits + 1);
    r.expectedOmission = static_cast<double>(zonePool) / static_cast<double>(zoneTake) - 1;
    // hits >= 1.5 W take / pool, hits <= 0.5 W take / pool, in integers.
    const int64_t hits2 = 2 * static_cast<int64_t>(s.windowHits[0]) * zonePool;
    const int64_t expected = firstWindow * zoneTake;
    r.tier = hits2 >= 3 * expected ? Tier::kHot : hits2 <= expected ? Tier::kCold : Tier::kWarm;
    t.rows.push_back(std::move(r));
  }
  return t;
}

}  // namespace qztools
