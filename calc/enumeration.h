// The two enumerations behind every generated list: combinations in lexicographic
// order, and tickets over per-position candidates (position 1 varying slowest), each
// with its text line kept up to date piece by piece. Both stop after any number of
// lines and go on from there later, so a caller takes them in blocks of any size: the
// generators of clsJBJS fill their arrays from them, qz and the Python module stream
// them. The texts are of any character type: UTF-16 for the components' arrays, bytes
// for a stream.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/error.h"
#include "platform/automation/safearray.h"
#include "platform/automation/text.h"

namespace qzcalc {

// n taken k, exactly; nullopt when the count does not fit in 64 bits; 0 when k < 0 or
// k > n.
std::optional<uint64_t> combinationCount(int64_t n, int64_t k);

// The k-subsets of the values first..last, each as its k values in ascending order, in
// lexicographic order: (1 2 3), (1 2 4), ..., (1 3 4), ...
class CombinationCursor {
 public:
  // k == 0 gives one empty subset; k < 0 or k beyond last - first + 1 gives none.
  CombinationCursor(int32_t first, int32_t last, int32_t k);

  bool done() const { return done_; }
  int32_t size() const { return static_cast<int32_t>(values_.size()); }
  // The current subset (not done()).
  const int32_t* values() const { return values_.data(); }
  // The first entry that differs from the subset before (0 for the first subset).
  int32_t changed() const { return changed_; }
  void advance();

 private:
  int32_t last_;
  std::vector<int32_t> values_;
  int32_t changed_ = 0;
  bool done_;
};

// A line of pieces: prefix, piece 1, separator, piece 2, ... Consecutive lines share
// their leading pieces, so only the pieces from the first changed one on are rewritten.
template <class Char>
class JoinedLine {
 public:
  using String = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  JoinedLine(String prefix, String separator, size_t pieces)
      : prefix_(std::move(prefix)), separator_(std::move(separator)), ends_(pieces) {
    text_ = prefix_;
  }
  // Keeps the first `pieces` pieces.
  void truncate(size_t pieces) {
    count_ = pieces;
    text_.resize(pieces == 0 ? prefix_.size() : ends_[pieces - 1]);
  }
  void push(View piece) {
    if (count_ > 0) text_.append(separator_);
    text_.append(piece);
    ends_[count_++] = text_.size();
  }
  View view() const { return text_; }

 private:
  String prefix_, separator_;
  std::vector<size_t> ends_;
  size_t count_ = 0;
  String text_;
};

// The lines of the k-subsets of first..last: the prefix, then the texts of the subset's
// values joined by the separator.
template <class Char>
class CombinationLines {
 public:
  using String = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  // pieces[i] is the text of the value first + i, for every value of first..last.
  CombinationLines(std::vector<String> pieces, int32_t first, int32_t k, String prefix,
                   String separator)
      : pieces_(std::move(pieces)),
        first_(first),
        cursor_(first, static_cast<int32_t>(first + static_cast<int64_t>(pieces_.size()) - 1), k),
        line_(std::move(prefix), std::move(separator), k > 0 ? static_cast<size_t>(k) : 0) {}

  bool done() const { return cursor_.done(); }
  // The values of the line being handed to a sink.
  const int32_t* values() const { return cursor_.values(); }

  // Hands each of the next lines, at most maxLines of them, to sink(View); returns how
  // many it handed. The view lives until the next line.
  template <class Sink>
  uint64_t emit(Sink&& sink, uint64_t maxLines) {
    return emitIf([](const int32_t*) { return true; }, sink, maxLines);
  }

  // The same over the next maxLines subsets, handing on only those whose values keep
  // accepts (the lines of the others are never written); returns how many subsets it
  // went through.
  template <class Keep, class Sink>
  uint64_t emitIf(Keep&& keep, Sink&& sink, uint64_t maxLines) {
    uint64_t n = 0;
    for (; n < maxLines && !cursor_.done(); ++n) {
      stale_ = std::min(stale_, cursor_.changed());
      if (keep(cursor_.values())) {
        line_.truncate(static_cast<size_t>(stale_));
        const int32_t* v = cursor_.values();
        for (int32_t t = stale_; t < cursor_.size(); ++t)
          line_.push(pieces_[static_cast<size_t>(v[t] - first_)]);
        stale_ = cursor_.size();
        sink(line_.view());
      }
      cursor_.advance();
    }
    return n;
  }

 private:
  std::vector<String> pieces_;
  int32_t first_;
  CombinationCursor cursor_;
  JoinedLine<Char> line_;
  int32_t stale_ = 0;  // pieces from here on do not belong to the current subset
};

// The combination lines of a pool, as GetZuhe writes them: one space before each number,
// formatted "00" (" 03 07 12"). pool[0..n-1] stand at positions 1..n.
template <class Char>
CombinationLines<Char> poolCombinations(const int32_t* pool, size_t n, int32_t take);

// One ticket position: the pool entries it may hold, in the order they are tried, and
// the error its candidate tests raise after them (a piece of its exclusion list that is
// no number), raised when the enumeration has run through the candidates.
struct TicketPosition {
  std::vector<int32_t> candidates;  // indices into the pool, 0-based
  std::optional<qz::Error> error;
};

// Tickets stored before the end or the first error; 0 when a position has no
// candidates; nullopt past 64 bits.
std::optional<uint64_t> ticketCount(const std::vector<TicketPosition>& positions);

// Every ticket over per-position candidates: position 1 varying slowest, each line the
// texts of the chosen pool entries joined by the separator. A position without
// candidates leaves nothing to enumerate: the error of the deepest position reached
// before it (positions are reached in order) is raised at the first emit, or nothing.
template <class Char>
class TicketLines {
 public:
  using String = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  // pieces[i]: the text of pool entry i.
  TicketLines(std::vector<String> pieces, std::vector<TicketPosition> positions, String separator)
      : pieces_(std::move(pieces)),
        positions_(std::move(positions)),
        index_(positions_.size(), 0),
        line_(String(), std::move(separator), positions_.size()) {
    for (size_t p = 0; p < positions_.size() && !blocked_; ++p) {
      if (positions_[p].error) deepestError_ = p;
      blocked_ = positions_[p].candidates.empty();
    }
    done_ = blocked_ || positions_.empty();
  }

  bool done() const { return done_ && !blocked_; }

  // Tickets in all (ticketCount), counted from the start.
  std::optional<uint64_t> count() const { return ticketCount(positions_); }

  template <class Sink>
  uint64_t emit(Sink&& sink, uint64_t maxLines) {
    if (blocked_) {
      blocked_ = false;
      if (deepestError_) throw *positions_[*deepestError_].error;
      return 0;
    }
    uint64_t n = 0;
    for (; n < maxLines && !done_; ++n) {
      line_.truncate(changed_);
      for (size_t p = changed_; p < positions_.size(); ++p)
        line_.push(pieces_[static_cast<size_t>(positions_[p].candidates[index_[p]])]);
      sink(line_.view());
      advance();
    }
    return n;
  }

 private:
  void advance() {
    for (size_t p = positions_.size(); p-- > 0;) {
      if (++index_[p] < positions_[p].candidates.size()) {
        changed_ = p;
        return;
      }
      if (positions_[p].error) {
        done_ = true;
        throw *positions_[p].error;
      }
      index_[p] = 0;
    }
    done_ = true;
  }

  std::vector<String> pieces_;
  std::vector<TicketPosition> positions_;
  std::vector<size_t> index_;
  JoinedLine<Char> line_;
  size_t changed_ = 0;
  bool done_ = false, blocked_ = false;
  std::optional<size_t> deepestError_;
};

// The ticket lengths PaiLie (lowest 3) and PaiLieNew (lowest 2) accept: lowest to 10.
// Otherwise shows the modal message "排列数应在范围[lowest,10]！" titled "提示" and
// returns false.
bool ticketLengthAllowed(int32_t length, int32_t lowest);

// The ticket positions of PaiLie and PaiLieNew: for each position p, the pool entries
// whose test against exclusion text p (isExcit) lets them through, up to the first test
// that fails. Made once per position on a copy of its text; the trimming that the first
// test does is written back only when the enumeration reaches the position (replay).
class TicketPlan {
 public:
  // pool: positions 1 to its upper bound; limits: the exclusion texts as the
  // enumeration finds them; length >= 1.
  TicketPlan(const qz::SafeArray<int32_t>& pool, int32_t length,
             const qz::SafeArray<qz::Text>& limits);

  // Tickets stored before the end or the first error, saturating at UINT64_MAX.
  uint64_t tickets() const;
  // Average length of a ticket line joined by a separator of sepLength units.
  double ticketLength(size_t sepLength) const;

  // The lines in the given character type. writeBack, when given, receives each trimmed
  // exclusion text of the positions reached; a pool that was never created raises 9.
  template <class Char>
  TicketLines<Char> lines(std::basic_string<Char> separator,
                          qz::SafeArray<qz::Text>* writeBack = nullptr) const;

 private:
  struct Position {
    TicketPosition ticket;
    bool tested = false;  // its first entry was tested, trimming the text
    qz::Text trimmed;
  };
  void writeBack(qz::SafeArray<qz::Text>& limits) const;

  int32_t length_;
  std::vector<Position> positions_;  // the positions reached, 1.. in order
  bool poolMissing_ = false;
  std::vector<qz::Text> texts_;  // pool entries in decimal ("" for one that cannot be read)
};

// Narrows ASCII texts (numbers, "-", spaces) to bytes, or keeps UTF-16 as it is.
template <class Char>
std::basic_string<Char> textAs(qz::TextView text) {
  return std::basic_string<Char>(text.begin(), text.end());
}
template <>
inline std::u16string textAs<char16_t>(qz::TextView text) {
  return qz::Text(text);
}

}  // namespace qzcalc
