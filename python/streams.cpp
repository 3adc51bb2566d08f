// The streamed combinations and the condition filter for Python: iterators that take
// lines from the engine in blocks, so that no list of millions is ever built.
#include "python/streams.h"

#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "calc/enumeration.h"
#include "tools/filter.h"

namespace qzpy {

namespace py = pybind11;

namespace {

// Lines per refill: a LineIterator asks its engine for up to 4096 lines at a time and converts
// them to Python str objects together, so memory stays bounded by one block however many
// combinations the engine can produce.
constexpr uint64_t kBlock = 4096;

// How keyword arguments become the condition texts that qz filter reads.
constexpr const char* kPythonPart = R"py(
def _spec(value, sets=False):
    """A condition value as qz filter reads it: a str as it stands, an int, a (lo, hi)
    tuple as the range lo..hi (None for an open end; for dan and kill numbers lo to hi),
    a range, or a list of any of these."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise TypeError("a condition value is a number, a range or a list, not a bool")
    if isinstance(value, int):
        return str(value)
    if isinstance(value, range):
        if value.step != 1 or len(value) == 0:
            raise ValueError(f"{value!r} is not a range of consecutive numbers")
        return f"{value.start}..{value[-1]}"
    if isinstance(value, tuple) and len(value) == 2 and not sets and all(
            v is None or (isinstance(v, int) and not isinstance(v, bool)) for v in value):
        lo, hi = value
        return f"{'' if lo is None else lo}..{'' if hi is None else hi}"
    try:
        items = list(value)
    except TypeError:
        raise TypeError(f"{value!r} is not a condition value") from None
    if not items:
        raise ValueError("an empty list of condition values")
    return ",".join(_spec(v, sets) for v in items)


def _conditions(conditions):
    out = []
    for name, value in conditions.items():
        name = name.replace("_", "-")
        if name == "hits":
            # "SET:VALUES", a (set, values) pair, or a list of those.
            many = value if isinstance(value, list) else [value]
            for hit in many:
                if not isinstance(hit, str):
                    numbers, counts = hit
                    hit = _spec(numbers, sets=True) + ":" + _spec(counts)
                out.append((name, hit))
        else:
            out.append((name, _spec(value, sets=name in ("dan", "kill"))))
    return out


def _pool_of(value):
    """A collection of numbers (not lines): a range, or a list, tuple or set of ints."""
    if isinstance(value, range):
        return list(value)
    if isinstance(value, (list, tuple, set, frozenset)) and value and all(
            isinstance(v, int) and not isinstance(v, bool) for v in value):
        return list(value)
    return None


def filter(lines_or_pool, take=None, *, pool=None, limit=None, last=None, **conditions):
    """Lines that pass every condition, as an iterator (qz filter).

    lines_or_pool: combination lines (any iterable of str, such as a file or
    qz.combinations(...)), or a pool of numbers (a range or a list of ints) whose
    combinations of `take` are generated on the way. pool: the numbers the lines are
    taken from (default 1-33); take: numbers per line (default 6); limit: numbers above
    it are big (default half the largest pool number); last: the draw repeats and
    neighbours compare with.

    Conditions, tested in the order given: sum, tail, ac, span, odd_even, big_small,
    route_012, primes, pairs, run, zones, repeats, neighbours, dan, kill, hits. Each
    takes a value, a (lo, hi) range, a list, or a str as qz filter reads it:
    sum=(90, 130), odd_even=["3:3", "4:2"], dan=[7], kill=[1, 33],
    hits=([1, 2, 3, 4, 5], (1, 2)).

    The iterator's funnel lists ("in", lines), then each condition with the lines it
    removed, then ("out", lines), counted so far.
    """
    for what, value in (("take", take), ("limit", limit)):
        if value is not None and (isinstance(value, bool) or not isinstance(value, int)):
            raise TypeError(f"{what}: {value!r} is not a whole number")
    if last is not None:
        last = list(last)
        for v in last:
            if isinstance(v, bool) or not isinstance(v, int):
                raise TypeError(f"last: {v!r} is not a whole number")
    numbers = _pool_of(lines_or_pool)
    if numbers is not None:
        if pool is not None:
            raise ValueError("pool is given twice: as lines_or_pool and as pool=")
        source, pool = None, numbers
    else:
        if isinstance(lines_or_pool, (str, bytes)):
            raise TypeError("lines_or_pool is a single text: give a list of lines, or a pool")
        source = iter(lines_or_pool)
        pool = list(range(1, 34)) if pool is None else _pool_of(pool)
        if pool is None:
            raise TypeError("pool is not a range or a list of numbers")
    return _Filter(source, pool, 6 if take is None else take, limit, last,
                   _conditions(conditions))
)py";

// The numbers of a pool: whole numbers of 32 bits (TypeError, ValueError otherwise).
std::vector<int32_t> numbersOf(py::handle values) {
  // Built from any iterable in its own order; duplicates are kept as given.
  std::vector<int32_t> out;
  for (py::handle v : values) {
    // bool is a subclass of int in Python, so True would otherwise pass as 1; it is rejected
    // explicitly.
    if (!PyLong_Check(v.ptr()) || PyBool_Check(v.ptr()))
      throw py::type_error("the pool holds " + py::repr(v).cast<std::string>() +
                           ", not a whole number");
    // PyLong_AsLongLong gives -1 with an error set when the int exceeds long long, and -1 is also
    // a legal pool number, so only the pending error tells them apart. For example, 2**31 =
    // 2147483648 passes that call but is above INT32_MAX and becomes a ValueError.
    const long long n = PyLong_AsLongLong(v.ptr());
    if ((n == -1 && PyErr_Occurred()) || n < INT32_MIN || n > INT32_MAX) {
      PyErr_Clear();
      throw py::value_error("the pool holds " + py::repr(v).cast<std::string>() +
                            ", outside 32 bits");
    }
    out.push_back(static_cast<int32_t>(n));
  }
  return out;
}

// A pool size and a take as qz combos accepts them.
void checkTake(size_t poolSize, int64_t take) {
  // The take < 1 test runs first, so the cast to unsigned only sees a positive take. From a pool
  // of 33, take 0 and take 34 both raise, while take 33 gives the one full line.
  if (take < 1 || static_cast<uint64_t>(take) > poolSize)
    throw py::value_error("cannot take " + std::to_string(take) + " numbers from a pool of " +
                          std::to_string(poolSize));
}

// Yields the lines an engine hands over, taking them kBlock at a time.
template <class Engine>
class LineIterator {
 public:
  // The block is cleared and at_ reset before done() is asked, so once the engine is exhausted
  // every later call raises StopIteration again. The loop also retries if emit handed over no
  // lines while the engine was not yet done.
  py::object next() {
    while (at_ == block_.size()) {
      block_.clear();
      at_ = 0;
      if (engine().done()) throw py::stop_iteration();
      engine().emit(
          [&](std::string_view line) { block_.push_back(py::str(line.data(), line.size())); },
          kBlock);
    }
    // Moves the str out of its slot; the emptied handle stays in the block until the next refill
    // clears it.
    return std::move(block_[at_++]);
  }

 protected:
  // Supplied by the subclass; the shared next() reaches the engine only through it.
  virtual Engine& engine() = 0;
  virtual ~LineIterator() = default;

 private:
  std::vector<py::object> block_;
  size_t at_ = 0;
};

class Combinations : public LineIterator<qzcalc::CombinationLines<char>> {
 public:
  // The binding runs checkTake before this constructor, so the engine only receives takes between
  // 1 and the pool size.
  Combinations(const std::vector<int32_t>& pool, int32_t take)
      : lines_(qzcalc::poolCombinations<char>(pool.data(), pool.size(), take)) {}
  qzcalc::CombinationLines<char>& engine() override { return lines_; }

 private:
  qzcalc::CombinationLines<char> lines_;
};

class Filter : public LineIterator<qztools::FilteredCombinations> {
 public:
  // x_ holds the take numbers of one line as readLine parses them. generated_ stays null unless
  // there is no source, which is what the Python filter() passes when given a pool of numbers
  // instead of lines.
  Filter(py::object source, std::vector<int32_t> pool, int32_t take, std::optional<int32_t> limit,
         std::optional<std::vector<int32_t>> last,
         const std::vector<std::pair<std::string, std::string>>& conditions)
      : filter_(makeFilter(std::move(pool), take, limit, std::move(last), conditions)),
        source_(std::move(source)),
        x_(static_cast<size_t>(take)) {
    if (source_.is_none()) generated_ = std::make_unique<qztools::FilteredCombinations>(*filter_);
  }

  py::object next() {
    // With a generated source the filter itself produces the lines, in blocks, through the base
    // iterator.
    if (generated_) return LineIterator::next();
    for (;;) {
      // PyIter_Next returns a new reference, or null both at the end and on failure; a pending
      // error tells the two apart and is raised as itself.
      py::object line = py::reinterpret_steal<py::object>(PyIter_Next(source_.ptr()));
      if (!line) {
        if (PyErr_Occurred()) throw py::error_already_set();
        throw py::stop_iteration();
      }
      // Counts every line taken from the source, blank ones included, so the 1-based number in an
      // error matches the line's position in a file.
      ++lineNumber_;
      if (!py::isinstance<py::str>(line))
        throw py::type_error("line " + std::to_string(lineNumber_) + " is not a str");
      const std::string text = line.cast<std::string>();
      // A line read from a file keeps its line end.
      std::string_view view = text;
      if (!view.empty() && view.back() == '\n') view.remove_suffix(1);
      // Blank lines are skipped before any parsing, so they are never errors and never reach the
      // funnel.
      if (qztools::ConditionFilter::blank(view)) continue;
      std::string error = filter_->readLine(view, x_.data());
      if (!error.empty())
        throw py::value_error("line " + std::to_string(lineNumber_) + ": " + error);
      // Gives back the caller's own str object, line end included, rather than the trimmed view.
      if (filter_->keep(x_.data())) return line;
    }
  }

  // Reads the filter's running counts, so it can be called mid-iteration and shows only the lines
  // processed so far.
  py::list funnel() const {
    const qztools::Funnel& f = filter_->funnel();
    py::list out;
    out.append(py::make_tuple("in", f.in));
    for (const auto& s : f.stages) out.append(py::make_tuple(s.name + " " + s.spec, s.removed));
    out.append(py::make_tuple("out", f.out));
    return out;
  }

 protected:
  qztools::FilteredCombinations& engine() override { return *generated_; }

 private:
  // Bad game settings or condition texts raised by the filter become Python ValueError with the
  // same message.
  static std::unique_ptr<qztools::ConditionFilter> makeFilter(
      std::vector<int32_t> pool, int32_t take, std::optional<int32_t> limit,
      std::optional<std::vector<int32_t>> last,
      const std::vector<std::pair<std::string, std::string>>& conditions) {
    try {
      return std::make_unique<qztools::ConditionFilter>(
          qztools::FilterGame{std::move(pool), take, limit, std::move(last)}, conditions);
    } catch (const qztools::FilterUsageError& e) {
      throw py::value_error(e.what());
    }
  }

  std::unique_ptr<qztools::ConditionFilter> filter_;
  std::unique_ptr<qztools::FilteredCombinations> generated_;
  py::object source_;
  std::vector<int32_t> x_;
  uint64_t lineNumber_ = 0;
};

}  // namespace

// Binds the two iterator types, then runs kPythonPart in the module's namespace, which defines
// filter() and its helpers as module attributes. filter() looks up _Filter there when it is
// called.
void bindStreams(py::module_& m) {
  py::class_<Combinations>(m, "_Combinations")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Combinations::next);
  py::class_<Filter>(m, "_Filter")
      .def(py::init<py::object, std::vector<int32_t>, int32_t, std::optional<int32_t>,
                    std::optional<std::vector<int32_t>>,
                    const std::vector<std::pair<std::string, std::string>>&>())
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Filter::next)
      .def_property_readonly("funnel", &Filter::funnel,
                             "(\"in\", lines), then (condition, lines it removed) in order, then "
                             "(\"out\", lines): the counts so far.");

  m.def(
      "combinations",
      [](py::iterable pool, int64_t take) {
        // The pool is copied into a vector of 32-bit numbers, and the take is checked against its
        // size, before the iterator is built.
        std::vector<int32_t> numbers = numbersOf(pool);
        checkTake(numbers.size(), take);
        return Combinations(numbers, static_cast<int32_t>(take));
      },
      py::arg("pool"), py::arg("take"),
      "Every combination of `take` numbers of the pool, as the lines qz combos prints (\" 01 02 "
      "03\"), in the order of their pool positions: an iterator, never a list.");
  m.def(
      "count_combinations",
      [](py::object pool, int64_t take) {
        // The pool may be given as its size alone. For example, count_combinations(33, 6) gives
        // C(33, 6) = 1107568 without reading any numbers.
        size_t size;
        if (py::isinstance<py::int_>(pool)) {
          const long long n = pool.cast<long long>();
          if (n < 0) throw py::value_error("a pool of " + std::to_string(n) + " numbers");
          size = static_cast<size_t>(n);
        } else {
          size = numbersOf(pool).size();
        }
        checkTake(size, take);
        // combinationCount gives no value when the exact count does not fit in 64 bits, as with
        // C(100, 50).
        std::optional<uint64_t> n = qzcalc::combinationCount(static_cast<int64_t>(size), take);
        if (!n) {
          const std::string what = "C(" + std::to_string(size) + ", " + std::to_string(take) +
                                   ") does not fit in 64 bits";
          // The Python error is set directly so that it arrives as OverflowError carrying the C(n,
          // k) text.
          PyErr_SetString(PyExc_OverflowError, what.c_str());
          throw py::error_already_set();
        }
        return *n;
      },
      py::arg("pool"), py::arg("take"),
      "How many combinations of `take` numbers a pool has (a pool, or its size), exactly.");
  py::exec(kPythonPart, m.attr("__dict__"));
  // Makes filter() report qz as its module.
  m.attr("filter").attr("__module__") = "qz";
}

}  // namespace qzpy
