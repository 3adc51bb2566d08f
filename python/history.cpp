// The history reader and the omission table of libqztools, bound for Python. The
// objects are thin: the C++ history stays whole inside, so qz.omission reads it as it is.
#include "python/history.h"

#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/error.h"
#include "platform/platform.h"
#include "tools/encoding.h"
#include "tools/history.h"
#include "tools/omission.h"

namespace qzpy {

namespace py = pybind11;

namespace {

// to_pandas() on both classes, defined only when pandas can be imported (it is imported
// on the first call, not with qz); HistoryError is a ValueError naming file and line.
constexpr const char* kPython = R"py(
class HistoryError(ValueError):
    """A history file that cannot be read: its message names the file and the line."""
    def __init__(self, message, line):
        super().__init__(message)
        self.line = line

def _history_to_pandas(self):
    """One row per draw: period, date (datetime, NaT when none), n1..nT the main zone
    ascending, s1..sS the second zone, d1..dT the main zone as drawn (when some draw is
    not ascending, or for a digit game)."""
    import pandas as pd
    take = len(self.draws[0].main) if self.draws else 0
    stake = len(self.draws[0].second) if self.draws else 0
    drawn = self.positional or any(d.drawn != d.main for d in self.draws)
    cols = {"period": [d.period for d in self.draws],
            "date": pd.to_datetime([d.date for d in self.draws])}
    for k in range(take):
        cols[f"n{k + 1}"] = [d.main[k] for d in self.draws]
    for k in range(stake):
        cols[f"s{k + 1}"] = [d.second[k] for d in self.draws]
    if drawn:
        for k in range(take):
            cols[f"d{k + 1}"] = [d.drawn[k] for d in self.draws]
    return pd.DataFrame(cols)

def _omission_to_pandas(self):
    """One row per number, the columns of qz omission --format json."""
    import pandas as pd
    return pd.DataFrame(self.rows)

def _attach_to_pandas(history_cls, omission_cls):
    import importlib.util
    if importlib.util.find_spec("pandas") is not None:
        history_cls.to_pandas = _history_to_pandas
        omission_cls.to_pandas = _omission_to_pandas
)py";

// Any order other than periods or dates is reported as "file".
const char* orderName(qztools::Order o) {
  switch (o) {
    case qztools::Order::kPeriods:
      return "periods";
    case qztools::Order::kDates:
      return "dates";
    default:
      return "file";
  }
}

// Tuples keep main and second read-only from Python, and the Python to_pandas compares d.drawn !=
// d.main as tuples to choose whether to add d columns.
py::tuple tupleOf(const std::vector<int32_t>& v) {
  py::tuple t(v.size());
  for (size_t i = 0; i < v.size(); ++i) t[i] = v[i];
  return t;
}

// Accepts "1-33" or a pair such as (1, 33); the string is split at its first dash, and dash > 0
// needs text before it, so "-5" is rejected.
std::pair<int32_t, int32_t> poolOf(py::handle h, const char* what) {
  if (py::isinstance<py::str>(h)) {
    std::string s = h.cast<std::string>();
    size_t dash = s.find('-');
    // std::stoi throws on an empty or non-numeric side, as in "1-" or "a-b"; the catch lets both
    // fall through to the ValueError that names the argument.
    try {
      if (dash != std::string::npos && dash > 0)
        return {std::stoi(s.substr(0, dash)), std::stoi(s.substr(dash + 1))};
    } catch (const std::exception&) {
    }
    throw py::value_error(std::string(what) + ": '" + s + "' is not a range like '1-33'");
  }
  // A non-string is left to pybind11's pair conversion, which raises for anything that is not two
  // integers; the order of the two ends is checked by read_history.
  auto p = h.cast<std::pair<int32_t, int32_t>>();
  return p;
}

// The positional flag is copied from the history when the table is computed, so rows can decide on
// the position column without keeping the history.
struct OmissionResult {
  qztools::OmissionTable table;
  bool positional = false;
};

}  // namespace

// Running kPython in the module's namespace makes HistoryError and the to_pandas helpers
// attributes of qz; HistoryError must exist here before read_history captures it below.
void bindHistory(py::module_& m) {
  py::exec(kPython, m.attr("__dict__"));
  py::object historyError = m.attr("HistoryError");
  historyError.attr("__module__") = "qz";

  py::class_<qztools::DrawRecord>(m, "Draw", "One draw of a history.")
      .def_readonly("period", &qztools::DrawRecord::period)
      .def_property_readonly("date",
                             [](const qztools::DrawRecord& d) -> py::object {
                               // An empty date becomes None, which to_pandas turns into NaT.
                               if (d.date.empty()) return py::none();
                               return py::str(d.date);
                             })
      .def_property_readonly("main", [](const qztools::DrawRecord& d) { return tupleOf(d.main); })
      .def_property_readonly("second",
                             [](const qztools::DrawRecord& d) { return tupleOf(d.second); })
      .def_property_readonly("drawn",
                             [](const qztools::DrawRecord& d) { return tupleOf(d.mainDrawn); })
      .def_property_readonly("second_drawn",
                             [](const qztools::DrawRecord& d) { return tupleOf(d.secondDrawn); })
      .def_readonly("line", &qztools::DrawRecord::line)
      .def("__repr__", [](const qztools::DrawRecord& d) {
        // Period 101 with main 3 5 9 and second 2 gives "<qz.Draw 101 3 5 9 + 2>"; the plus
        // appears only when there is a second zone.
        std::string s = "<qz.Draw " + d.period;
        for (int32_t x : d.main) s += " " + std::to_string(x);
        if (!d.second.empty()) s += " +";
        for (int32_t x : d.second) s += " " + std::to_string(x);
        return s + ">";
      });

  // The shared_ptr holder lets each Draw below hold its History alive.
  auto history =
      py::class_<qztools::History, std::shared_ptr<qztools::History>>(
          m, "History", "A draw history, oldest draw first.")
          .def_property_readonly(
              "draws",
              [](const std::shared_ptr<qztools::History>& h) {
                // Each Draw points at the record inside the history with h as its keep-alive
                // parent, so no record is copied and a Draw outlives no History; the list is built
                // anew on every access.
                py::list out;
                for (const qztools::DrawRecord& d : h->draws)
                  out.append(py::cast(d, py::return_value_policy::reference_internal, py::cast(h)));
                return out;
              })
          .def_property_readonly("game",
                                 [](const qztools::History& h) -> py::object {
                                   // A history read without a named game reports None.
                                   if (h.game.name.empty()) return py::none();
                                   return py::str(h.game.name);
                                 })
          .def_property_readonly("positional",
                                 [](const qztools::History& h) { return h.game.positional; })
          .def_property_readonly("order",
                                 [](const qztools::History& h) { return orderName(h.order); })
          .def_readonly("reversed", &qztools::History::reversed)
          .def_readonly("encoding", &qztools::History::encoding)
          .def_readonly("warnings", &qztools::History::warnings)
          .def("__len__", [](const qztools::History& h) { return h.draws.size(); })
          .def("__repr__", [](const qztools::History& h) {
            // For example "<qz.History 120 draws of ssq>", or without the game part when the game
            // has no name.
            return "<qz.History " + std::to_string(h.draws.size()) + " draws" +
                   (h.game.name.empty() ? "" : " of " + h.game.name) + ">";
          });

  auto omission =
      py::class_<OmissionResult>(m, "Omission", "The per-number table: hits, omissions, tiers.")
          .def_property_readonly("draws", [](const OmissionResult& o) { return o.table.draws; })
          .def_property_readonly("windows", [](const OmissionResult& o) { return o.table.windows; })
          .def_property_readonly("rows", [](const OmissionResult& o) {
            // The dicts carry the same keys as the JSON columns, rebuilt on each access; windows
            // [30, 50, 100] add hits_30, hits_50 and hits_100 from windowHits in the same order,
            // and "position" appears only for a positional game.
            py::list rows;
            for (const qztools::OmissionRow& r : o.table.rows) {
              py::dict d;
              d["zone"] = r.second ? "second" : "main";
              if (o.positional) d["position"] = r.position;
              d["number"] = r.number;
              d["hits"] = r.hits;
              for (size_t k = 0; k < o.table.windows.size(); ++k)
                d[py::str("hits_" + std::to_string(o.table.windows[k]))] = r.windowHits[k];
              d["frequency"] = r.frequency;
              d["current_omission"] = r.currentOmission;
              d["max_omission"] = r.maxOmission;
              d["average_omission"] = r.averageOmission;
              d["expected_omission"] = r.expectedOmission;
              d["tier"] = qztools::tierName(r.tier);
              rows.append(d);
            }
            return rows;
          });

  // historyError is captured by value, so the lambda keeps its own reference to the class.
  m.def(
      "read_history",
      [historyError](const std::string& path, std::optional<std::string> game, py::object pool,
                     std::optional<int32_t> take, std::optional<int32_t> second,
                     py::object secondPool, std::optional<std::string> encoding) {
        qztools::ReadOptions o;
        // A preset is exclusive: giving pool, take, second or second_pool with it raises rather
        // than mixing the two.
        if (game) {
          const qztools::Game* g = qztools::findGame(*game);
          if (!g)
            throw py::value_error("unknown game '" + *game + "' (" + qztools::gameNames() + ")");
          if (!pool.is_none() || take || second || !secondPool.is_none())
            throw py::value_error("give a game or pool/take/second, not both");
          o.game = *g;
        } else {
          // Without a preset, the game starts from ReadOptions' default and only the given fields
          // are replaced; the check then rejects, for example, pool=(33, 1) or take=0.
          if (!pool.is_none()) std::tie(o.game.smallest, o.game.largest) = poolOf(pool, "pool");
          if (take) o.game.take = *take;
          if (second) o.game.secondTake = *second;
          if (!secondPool.is_none())
            std::tie(o.game.secondSmallest, o.game.secondLargest) =
                poolOf(secondPool, "second_pool");
          if (o.game.take < 1 || o.game.smallest > o.game.largest ||
              o.game.secondSmallest > o.game.secondLargest || o.game.secondTake.value_or(0) < 0)
            throw py::value_error("the pools and counts describe no game");
        }
        // The encoding is checked before the file is read, so a bad name fails without touching
        // the file.
        o.encoding = encoding.value_or("");
        if (!qztools::isKnownEncoding(o.encoding))
          throw py::value_error("unknown encoding '" + o.encoding + "'");
        std::string bytes;
        try {
          // A read failure keeps its error number and gains the path in its description, so the
          // message names the file.
          bytes = qz::Platform::current().readFile(path);
        } catch (const qz::Error& e) {
          throw qz::Error(e.number(), e.description() + u" (" + qz::fromUtf8(path) + u")");
        }
        std::shared_ptr<qztools::History> h;
        try {
          // A reader fault becomes a qz.HistoryError instance with the message and the line
          // attribute; PyErr_SetObject sets it as the current error and error_already_set carries
          // it back to Python.
          h = std::make_shared<qztools::History>(qztools::readHistory(bytes, path, o));
        } catch (const qztools::HistoryError& e) {
          PyErr_SetObject(historyError.ptr(), historyError(e.what(), e.line()).ptr());
          throw py::error_already_set();
        }
        // Warnings are raised through Python's warnings module only after a successful read, and
        // stay listed in History.warnings.
        py::module_ warnings = py::module_::import("warnings");
        for (const std::string& w : h->warnings) warnings.attr("warn")(w);
        return h;
      },
      py::arg("path"), py::arg("game") = py::none(), py::kw_only(), py::arg("pool") = py::none(),
      py::arg("take") = py::none(), py::arg("second") = py::none(),
      py::arg("second_pool") = py::none(), py::arg("encoding") = py::none(),
      "Reads a draw history file as qz analyze does: game is a preset (ssq, dlt, 3d, pl3, pl5, "
      "qlc, kl8), or pool=(1, 33), take=6, second=1, second_pool=(1, 16) describe another; "
      "encoding is detected unless given. Raises qz.HistoryError naming the line of a fault.");

  m.def(
      "omission",
      [](const std::shared_ptr<qztools::History>& h, std::vector<int32_t> windows) {
        // The windows are checked before computing: an empty list or any window below 1 raises
        // ValueError.
        if (windows.empty()) throw py::value_error("at least one window");
        for (int32_t w : windows)
          if (w < 1) throw py::value_error("a window is at least one draw");
        OmissionResult r;
        r.table = qztools::computeOmission(*h, windows);
        r.positional = h->game.positional;
        return r;
      },
      py::arg("history"), py::arg("windows") = std::vector<int32_t>{30, 50, 100},
      "The per-number table of a history (see qz glossary): hits, hits in the last N draws of "
      "each window, frequency, current, max, average and expected omission, tier.");

  // Called after both classes exist; to_pandas is attached only when pandas can be found, and
  // pandas itself is not imported here.
  m.attr("_attach_to_pandas")(history, omission);
}

}  // namespace qzpy
