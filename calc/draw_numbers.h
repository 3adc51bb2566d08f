// The numbers of a draw as the statistics read them: Count, then mValue of each member
// in position order, gathered once so that each statistic walks a plain array.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calc/draw_statistics.h"
#include "data/qzdata.h"
#include "platform/automation/error.h"

namespace qzcalc {

class DrawNumbers {
 public:
  // Error 91 for an absent draw or a member that is Nothing.
  explicit DrawNumbers(const qz::Ref<qzdata::ColPGet>& col) {
    if (!col) qz::raise(qz::err::kObjectNotSet);
    n_ = col->count();
    if (n_ > static_cast<int32_t>(inline_.size())) {
      heap_.resize(static_cast<size_t>(n_));
      data_ = heap_.data();
    }
    for (int32_t i = 1; i <= n_; ++i) {
      const auto& member = col->at(i);
      if (!member) qz::raise(qz::err::kObjectNotSet);
      data_[i - 1] = member->mValue;
    }
  }
  DrawNumbers(const DrawNumbers&) = delete;
  DrawNumbers& operator=(const DrawNumbers&) = delete;

  int32_t count() const { return n_; }
  bool empty() const { return n_ == 0; }
  // x(position), 1..count(); error 9 outside, as reading a missing member does.
  int32_t operator()(int32_t position) const {
    if (position < 1 || position > n_) qz::raise(qz::err::kSubscript);
    return data_[position - 1];
  }
  const int32_t* begin() const { return data_; }
  const int32_t* end() const { return data_ + n_; }
  stats::Numbers view() const { return {data_, static_cast<size_t>(n_)}; }

 private:
  std::array<int32_t, 32> inline_;
  std::vector<int32_t> heap_;
  int32_t* data_ = inline_.data();
  int32_t n_ = 0;
};

// Absolute difference of two numbers in 32-bit arithmetic (6 when it leaves the range).
int32_t absDiff(int32_t a, int32_t b);

}  // namespace qzcalc
