// Draws and pools built in one call, for hosts and tests.
#include "data/qzdata.h"

namespace qzdata {

using namespace qz;

Ref<ColPGet> makeDraw(std::span<const int32_t> values) {
  auto draw = std::make_shared<ColPGet>();
  for (int32_t v : values) {
    auto n = std::make_shared<clsNum>();
    n->mValue = v;
    draw->append(std::move(n));
  }
  return draw;
}

Ref<ColPD> makePool(int32_t smallest, int32_t largest) {
  auto pool = std::make_shared<ColPD>();
  // 64-bit counter: a pool ending at the largest Long must not wrap.
  for (int64_t v = smallest; v <= largest; ++v) {
    auto n = std::make_shared<clsNum>();
    n->mValue = static_cast<int32_t>(v);
    pool->append(std::move(n));
  }
  return pool;
}

}  // namespace qzdata
