// SafeArray<T>: the VB array. One or two dimensions, each with its own bounds; a
// never-created state (VB's `Dim a() As Long` before ReDim); ReDim and ReDim Preserve;
// every access checked (error 9). Elements are stored first index fastest, as VB does,
// so ReDim Preserve of the last dimension keeps the elements where they are.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/automation/error.h"

namespace qz {

template <class T>
class SafeArray {
 public:
  using value_type = T;

  // A never-created array: no dimensions, UBound raises 9.
  SafeArray() = default;

  // A created 1-D array with bounds lb to ub (ub = lb - 1 gives an empty array).
  SafeArray(int32_t lb, int32_t ub) { redim(lb, ub); }

  // A 1-D array with lower bound lb holding the given values.
  static SafeArray fromVector(std::vector<T> values, int32_t lb = 0) {
    SafeArray a;
    a.dims_ = 1;
    a.lb_[0] = lb;
    a.n_[0] = static_cast<int64_t>(values.size());
    a.data_ = std::move(values);
    return a;
  }

  bool created() const { return dims_ > 0; }
  int dims() const { return dims_; }

  int32_t lbound(int dim = 1) const { return lb_[checkDim(dim)]; }
  int32_t ubound(int dim = 1) const {
    size_t d = checkDim(dim);
    return static_cast<int32_t>(lb_[d] + n_[d] - 1);
  }
  // Number of elements along a dimension (0 for a never-created array).
  int64_t extent(int dim = 1) const { return dim <= dims_ ? n_[dim - 1] : 0; }
  size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }

  T& operator()(int32_t i) { return data_[offset(i)]; }
  const T& operator()(int32_t i) const { return data_[offset(i)]; }
  T& operator()(int32_t i, int32_t j) { return data_[offset(i, j)]; }
  const T& operator()(int32_t i, int32_t j) const { return data_[offset(i, j)]; }

  // ReDim a(lb To ub): new bounds, contents reset to T().
  void redim(int32_t lb, int32_t ub) {
    int64_t n = checkedExtent(lb, ub);
    data_.clear();
    data_.resize(static_cast<size_t>(n));
    dims_ = 1;
    lb_[0] = lb;
    n_[0] = n;
    lb_[1] = 0;
    n_[1] = 0;
  }
  // ReDim a(lb1 To ub1, lb2 To ub2).
  void redim(int32_t lb1, int32_t ub1, int32_t lb2, int32_t ub2) {
    int64_t n1 = checkedExtent(lb1, ub1), n2 = checkedExtent(lb2, ub2);
    if (n1 * n2 > INT32_MAX) raise(err::kOverflow);
    data_.clear();
    data_.resize(static_cast<size_t>(n1 * n2));
    dims_ = 2;
    lb_[0] = lb1;
    n_[0] = n1;
    lb_[1] = lb2;
    n_[1] = n2;
  }

  // ReDim Preserve: only the upper bound of the last dimension changes; the contents
  // are kept (cut when shrinking). A never-created array is created 1-D with lower
  // bound 0, as VB does.
  void redimPreserve(int32_t ub) {
    if (!created()) {
      redim(0, ub);
      return;
    }
    int last = dims_ - 1;
    int64_t n = checkedExtent(lb_[last], ub);
    int64_t inner = dims_ == 2 ? n_[0] : 1;
    if (inner * n > INT32_MAX) raise(err::kOverflow);
    data_.resize(static_cast<size_t>(inner * n));
    n_[last] = n;
  }
  // ReDim Preserve with explicit bounds of the last dimension: the lower bound must not
  // change (error 9), as in VB.
  void redimPreserve(int32_t lb, int32_t ub) {
    if (!created()) {
      redim(lb, ub);
      return;
    }
    if (lb != lb_[dims_ - 1]) raise(err::kSubscript);
    redimPreserve(ub);
  }

  // Appends one element at the end of a 1-D array (ReDim Preserve ub + 1 then assign),
  // amortised O(1).
  void append(T value) {
    if (!created()) redim(0, -1);
    if (dims_ != 1) raise(err::kSubscript);
    checkedExtent(lb_[0], static_cast<int32_t>(lb_[0] + n_[0]));
    data_.push_back(std::move(value));
    ++n_[0];
  }

  // Back to the never-created state (Erase).
  void erase() { *this = SafeArray(); }

  // Raw storage, first index fastest.
  std::vector<T>& storage() { return data_; }
  const std::vector<T>& storage() const { return data_; }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }
  void reserve(size_t n) { data_.reserve(n); }

  friend bool operator==(const SafeArray& a, const SafeArray& b) {
    return a.dims_ == b.dims_ && a.lb_[0] == b.lb_[0] && a.n_[0] == b.n_[0] &&
           a.lb_[1] == b.lb_[1] && a.n_[1] == b.n_[1] && a.data_ == b.data_;
  }

 private:
  // The storage index of a dimension; 9 for a dimension the array does not have.
  size_t checkDim(int dim) const {
    if (dim < 1 || dim > dims_ || dim > 2) raise(err::kSubscript);
    return static_cast<size_t>(dim - 1);
  }
  // The element count of lb To ub: 9 below zero, 6 beyond a Long (a lower bound near
  // -2^31 would otherwise make a four-billion-element array).
  static int64_t checkedExtent(int32_t lb, int32_t ub) {
    int64_t n = static_cast<int64_t>(ub) - lb + 1;
    if (n < 0) raise(err::kSubscript);
    if (n > INT32_MAX) raise(err::kOverflow);
    return n;
  }
  size_t offset(int32_t i) const {
    if (dims_ != 1) raise(err::kSubscript);
    int64_t k = static_cast<int64_t>(i) - lb_[0];
    if (k < 0 || k >= n_[0]) raise(err::kSubscript);
    return static_cast<size_t>(k);
  }
  size_t offset(int32_t i, int32_t j) const {
    if (dims_ != 2) raise(err::kSubscript);
    int64_t a = static_cast<int64_t>(i) - lb_[0];
    int64_t b = static_cast<int64_t>(j) - lb_[1];
    if (a < 0 || a >= n_[0] || b < 0 || b >= n_[1]) raise(err::kSubscript);
    return static_cast<size_t>(a + b * n_[0]);
  }

  std::vector<T> data_;
  int dims_ = 0;
  int32_t lb_[2] = {0, 0};
  int64_t n_[2] = {0, 0};
};

}  // namespace qz
