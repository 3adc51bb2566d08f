// The lottery data model: every class of qzdata, and helpers that build the draws and
// pools hosts and tests hand to the analysis library.
#pragma once

#include <cstdint>
#include <span>

#include "data/analysis.h"
#include "data/keyed_collection.h"
#include "data/lottery.h"
#include "data/numbers.h"

namespace qzdata {

// A draw: one clsNum per value, in the order given, without keys.
qz::Ref<ColPGet> makeDraw(std::span<const int32_t> values);

// A main-zone pool: one clsNum for each number from smallest to largest, ascending,
// without keys; empty when largest < smallest.
qz::Ref<ColPD> makePool(int32_t smallest, int32_t largest);

}  // namespace qzdata
