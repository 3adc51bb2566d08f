// The rotation matrix: a list of combination lines reduced greedily, in order, to the
// lines that share fewer than a given count of numbers with every line kept before them.
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "calc/enumeration.h"
#include "calc/generation.h"
#include "calc/generation_support.h"
#include "calc/progress_window.h"
#include "calc/utilities.h"
#include "data/qzdata.h"
#include "platform/automation/vbmath.h"
#include "platform/hash_mix.h"
#include "platform/platform.h"

namespace qzcalc {

namespace {

// A set of 64-bit keys: open addressing with linear probing, at most half full.
class KeySet {
 public:
  KeySet() : slots_(1024, kEmpty) {}
  bool contains(uint64_t key) const {
    for (size_t i = qz::mixBits(key) & mask();; i = (i + 1) & mask()) {
      if (slots_[i] == key) return true;
      if (slots_[i] == kEmpty) return false;
    }
  }
  void insert(uint64_t key) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    place(key);
  }

 private:
  // No packed subset is all ones: its numbers are distinct and fill at most 64 bits.
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  size_t mask() const { return slots_.size() - 1; }
  void place(uint64_t key) {
    size_t i = qz::mixBits(key) & mask();
    while (slots_[i] != kEmpty) {
      if (slots_[i] == key) return;
      i = (i + 1) & mask();
    }
    slots_[i] = key;
    ++size_;
  }
  void grow() {
    std::vector<uint64_t> old(slots_.size() * 2, kEmpty);
    old.swap(slots_);
    size_ = 0;
    for (uint64_t k : old)
      if (k != kEmpty) place(k);
  }
  std::vector<uint64_t> slots_;
  size_t size_ = 0;
};

// The need-subsets of the numbers 0..poolCount that some kept line holds, each given as
// ascending numbers. Where the subsets are few enough, a bitmap indexed by a subset's
// colex rank (the sum of C(x_t, t + 1)) stays in cache; otherwise a set of the numbers
// packed into 64 bits.
class SubsetIndex {
 public:
  // Whether either form can hold subsets of this shape.
  static bool fits(int32_t need, int32_t poolCount) {
    return bitmapFits(need, poolCount) || static_cast<int64_t>(need) * bitWidth(poolCount) <= 64;
  }

  SubsetIndex(int32_t need, int32_t poolCount)
      : need_(need), columns_(static_cast<size_t>(poolCount) + 1) {
    bitmap_ = bitmapFits(need, poolCount);
    if (bitmap_) {
      ranks_.resize(static_cast<size_t>(need) * columns_);
      for (int32_t t = 0; t < need; ++t)
        for (size_t v = 0; v < columns_; ++v)
          ranks_[static_cast<size_t>(t) * columns_ + v] =
              gen::binomial(static_cast<int64_t>(v), t + 1);
      bits_.assign(gen::binomial(static_cast<int64_t>(columns_), need) / 64 + 1, 0);
    } else {
      width_ = bitWidth(poolCount);
    }
  }

  // The key of the subset sortedValues[pick[0]] < sortedValues[pick[1]] < ...
  uint64_t key(const int32_t* sortedValues, const uint16_t* pick) const {
    uint64_t k = 0;
    if (bitmap_) {
      for (int32_t t = 0; t < need_; ++t)
        k += ranks_[static_cast<size_t>(t) * columns_ + static_cast<size_t>(sortedValues[pick[t]])];
    } else {
      for (int32_t t = 0; t < need_; ++t)
        k |= static_cast<uint64_t>(sortedValues[pick[t]]) << (width_ * t);
    }
    return k;
  }
  bool contains(uint64_t key) const {
    return bitmap_ ? (bits_[key >> 6] >> (key & 63)) & 1 : set_.contains(key);
  }
  void insert(uint64_t key) {
    if (bitmap_)
      bits_[key >> 6] |= uint64_t{1} << (key & 63);
    else
      set_.insert(key);
  }

 private:
  static int bitWidth(int32_t poolCount) {
    return poolCount > 0 ? std::bit_width(static_cast<uint32_t>(poolCount)) : 1;
  }
  // At most 2^28 subsets (a 32 MiB bitmap) over at most 2^20 numbers.
  static bool bitmapFits(int32_t need, int32_t poolCount) {
    return poolCount < (1 << 20) &&
           gen::binomial(static_cast<int64_t>(poolCount) + 1, need) <= (uint64_t{1} << 28);
  }

  int32_t need_;
  size_t columns_;
  bool bitmap_;
  std::vector<uint64_t> ranks_;  // C(v, t + 1) at t * columns_ + v
  std::vector<uint64_t> bits_;
  int width_ = 0;
  KeySet set_;
};

// Decides, line by line, whether a kept line covers the candidate: it does when the
// count over the candidate's numbers, one by one, of those the kept line holds reaches
// the threshold (at least 1). For a candidate of distinct numbers that is a subset of
// `need` of its numbers lying inside one kept line, which an index of the kept lines'
// subsets answers in C(numGet, need) look-ups. Candidates with a repeated number (a
// repeat counts once per occurrence) and shapes the index cannot hold are compared with
// every kept line, as the plain pass does.
class Coverage {
 public:
  Coverage(int32_t numGet, int32_t need, int32_t poolCount)
      : numGet_(numGet),
        need_(need),
        poolCount_(poolCount),
        useIndex_(need <= numGet && numGet <= 65535 && gen::binomial(numGet, need) <= 4096 &&
                  SubsetIndex::fits(need, poolCount)) {
    if (useIndex_) index_ = std::make_unique<SubsetIndex>(need, poolCount);
  }

  bool empty() const { return offsets_.size() == 1; }

  // Whether kept line 1 covers the candidate with its first `prefix` numbers alone.
  bool firstCoversPrefix(const int32_t* v, int32_t prefix) const {
    const int32_t* begin = values_.data();
    const int32_t* end = begin + offsets_[1];
    int32_t count = 0;
    for (int32_t m = 0; m < prefix; ++m)
      if (std::binary_search(begin, end, v[m]) && ++count >= need_) return true;
    return false;
  }

  // v: the candidate's numbers, all inside the mark table's columns.
  bool covered(const int32_t* v) {
    // Even a repeated number counts only numGet times in all.
    if (need_ > numGet_) return false;
    sortedCopy(v);
    const bool repeats = std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end();
    if (repeats || !useIndex_) return coveredByScan(v);
    const std::vector<uint16_t>& picks = picksOf(numGet_);
    for (size_t at = 0; at < picks.size(); at += static_cast<size_t>(need_))
      if (index_->contains(index_->key(sorted_.data(), &picks[at]))) return true;
    return false;
  }

  void keep(const int32_t* v) {
    sortedCopy(v);
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
    values_.insert(values_.end(), sorted_.begin(), sorted_.end());
    offsets_.push_back(values_.size());
    if (useIndex_ && static_cast<int32_t>(sorted_.size()) >= need_) {
      const std::vector<uint16_t>& picks = picksOf(static_cast<int32_t>(sorted_.size()));
      for (size_t at = 0; at < picks.size(); at += static_cast<size_t>(need_))
        index_->insert(index_->key(sorted_.data(), &picks[at]));
    }
  }

 private:
  void sortedCopy(const int32_t* v) {
    sorted_.assign(v, v + numGet_);
    // Lines are short: insertion sort, which also costs nothing on sorted lines.
    for (size_t i = 1; i < sorted_.size(); ++i) {
      int32_t x = sorted_[i];
      size_t j = i;
      for (; j > 0 && sorted_[j - 1] > x; --j) sorted_[j] = sorted_[j - 1];
      sorted_[j] = x;
    }
  }

  bool coveredByScan(const int32_t* v) {
    if (counts_.empty()) counts_.assign(static_cast<size_t>(poolCount_) + 1, 0);
    for (int32_t m = 0; m < numGet_; ++m) ++counts_[static_cast<size_t>(v[m])];
    bool found = false;
    for (size_t k = 0; k + 1 < offsets_.size() && !found; ++k) {
      int32_t shared = 0;
      for (size_t t = offsets_[k]; t < offsets_[k + 1]; ++t)
        shared += counts_[static_cast<size_t>(values_[t])];
      found = shared >= need_;
    }
    for (int32_t m = 0; m < numGet_; ++m) counts_[static_cast<size_t>(v[m])] = 0;
    return found;
  }

  // The need-subsets of positions 0..size-1, one after the other, need positions each.
  const std::vector<uint16_t>& picksOf(int32_t size) {
    if (picks_.size() <= static_cast<size_t>(size)) picks_.resize(static_cast<size_t>(size) + 1);
    std::vector<uint16_t>& list = picks_[static_cast<size_t>(size)];
    if (list.empty()) {
      for (CombinationCursor c(0, size - 1, need_); !c.done(); c.advance())
        list.insert(list.end(), c.values(), c.values() + need_);
    }
    return list;
  }

  int32_t numGet_, need_, poolCount_;
  bool useIndex_;
  std::unique_ptr<SubsetIndex> index_;
  std::vector<int32_t> values_;     // kept lines' distinct numbers, ascending per line
  std::vector<size_t> offsets_{0};  // kept line k spans offsets_[k]..offsets_[k + 1]
  std::vector<int32_t> counts_;     // occurrences of each number in the candidate
  std::vector<int32_t> sorted_;
  std::vector<std::vector<uint16_t>> picks_;
};

// The greedy pass over lines 1..lines of the number table: the kept line numbers. Fails
// with 9 at the line where the plain pass meets a number outside the mark table or a
// column the table lacks, with the same progress shown before it.
std::vector<int32_t> keepLines(const SafeArray<int32_t>& table, int32_t lines, int32_t numGet,
                               int32_t limit, int32_t poolCount, frmProBar& bar) {
  std::vector<int32_t> kept;
  if (lines < 1) return kept;
  qz::Platform& platform = qz::Platform::current();
  int32_t threshold = 500;
  auto progress = [&](int32_t j) {
    if (j >= threshold) {
      threshold = qz::addL(j, 500);
      bar.IniValue(j);
      platform.throttle(50);
    }
  };
  if (numGet <= 0) {
    // No number is compared: nothing is ever covered.
    for (int32_t j = 1; j <= lines; ++j) {
      kept.push_back(j);
      progress(j);
    }
    return kept;
  }
  // Line 1 is kept first and marks its numbers 1..numGet: a column beyond the table's
  // fails there.
  if (numGet > table.ubound(2)) qz::raise(qz::err::kSubscript);

  const int32_t need = std::max(limit, 1);
  Coverage coverage(numGet, need, poolCount);
  const size_t stride = static_cast<size_t>(lines) + 1;
  const int32_t* cells = table.data();
  std::vector<int32_t> v(static_cast<size_t>(numGet));
  for (int32_t j = 1; j <= lines; ++j) {
    int32_t outside = -1;
    for (int32_t m = 0; m < numGet; ++m) {
      int32_t value = cells[static_cast<size_t>(j) + static_cast<size_t>(m + 1) * stride];
      v[static_cast<size_t>(m)] = value;
      if (outside < 0 && (value < 0 || value > poolCount)) outside = m;
    }
    bool covered;
    if (coverage.empty()) {
      if (outside >= 0) qz::raise(qz::err::kSubscript);  // marking it
      covered = false;
    } else if (outside >= 0) {
      // The comparison with kept line 1 reaches the number outside the table unless
      // that line covers the candidate before it.
      if (!coverage.firstCoversPrefix(v.data(), outside)) qz::raise(qz::err::kSubscript);
      covered = true;
    } else {
      covered = coverage.covered(v.data());
    }
    if (!covered) {
      kept.push_back(j);
      coverage.keep(v.data());
    }
    progress(j);
  }
  return kept;
}

}  // namespace

Text GetJZzh_1(SafeArray<Text>& myInput, int32_t& myNumGet, int32_t& myLimit,
               SafeArray<Text>& myOutPut, Ref<qzdata::CaiPiao>& myCP) {
  if (!myCP) qz::raise(qz::err::kObjectNotSet);
  const int32_t poolCount = myCP->getColPD()->count();
  const int32_t lines = myInput.ubound();
  // The mark table's rows run 0..lines: ReDim with an upper bound below the lower one
  // fails.
  if (lines < 0) qz::raise(qz::err::kSubscript);
  const int32_t numGet = myNumGet, limit = myLimit;

  // GetNumber only reads the lines, so they need no copy.
  SafeArray<int32_t> table;
  GetNumber(myInput, table);

  frmProBar bar;
  bar.IniPro(qz::addL(lines, 1), 1, u"旋转矩阵运算进度");
  const std::vector<int32_t> kept = keepLines(table, lines, numGet, limit, poolCount, bar);
  bar.ReleasePro();
  table.erase();

  // Built aside, so that myOutPut may be myInput itself.
  SafeArray<Text> out(0, static_cast<int32_t>(kept.size()));
  for (size_t r = 0; r < kept.size(); ++r) out(static_cast<int32_t>(r) + 1) = myInput(kept[r]);
  myOutPut = std::move(out);
  return Text();
}

}  // namespace qzcalc
