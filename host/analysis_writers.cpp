// The table, CSV and JSON outputs of qz analyze.
#include "host/analysis_writers.h"

#include <algorithm>
#include <charconv>

#include "host/json.h"

namespace qzhost {

namespace {
int32_t countDigits(int32_t v) {
  int32_t d = 1;
  while (v >= 10) v /= 10, ++d;
  return d;
}

void appendPadded(std::string& out, int32_t v, int32_t width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (auto n = r.ptr - buf; n < width; ++n) out += '0';
  out.append(buf, r.ptr);
}

std::string numbersText(const std::vector<int32_t>& v, int32_t width) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ' ';
    appendPadded(s, v[i], width);
  }
  return s;
}

std::string gameText(const AnalyzeOptions& o) {
  int32_t w = countDigits(o.game.largest);
  std::string t = "main zone ";
  appendPadded(t, o.game.smallest, w);
  t += "-";
  appendPadded(t, o.game.largest, w);
  t += ", " + std::to_string(o.game.take) + " numbers";
  if (o.game.secondTake.value_or(0) > 0) {
    int32_t sw = countDigits(o.game.secondLargest);
    t += "; second zone " + std::to_string(*o.game.secondTake) + " from ";
    appendPadded(t, o.game.secondSmallest, sw);
    t += "-";
    appendPadded(t, o.game.secondLargest, sw);
  }
  t += "; big above " + std::to_string(o.limit);
  return t;
}

std::string orderText(const History& h, const Source& src) {
  return h.reversed ? "periods decrease in " + src.name + ": read in reverse, oldest draw first"
                    : "oldest draw first, as given";
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string jsonCell(const Cell& c) {
  if (c.size == 0) return "null";
  if (c.size == 1) return std::to_string(c.v[0]);
  return "\"" + cellText(c) + "\"";
}

std::string jsonList(const std::vector<int32_t>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    appendInt(s, v[i]);
  }
  return s + "]";
}

}  // namespace

void writeTable(Output& out, const History& h, const std::vector<Row>& rows,
                const AnalyzeOptions& o, const Source& src) {
  std::string& b = out.pending();
  const bool second = o.game.secondTake.value_or(0) > 0;
  const int32_t w = countDigits(o.game.largest), sw = countDigits(o.game.secondLargest);
  b += "qz analyze: " + src.description + "\n";
  b += "game: " + gameText(o) + "\n";
  b += "order: " + orderText(h, src) + "\n\n";

  // Column widths: the widest of header and values.
  std::vector<std::string> heads = {"period", "date", "numbers"};
  if (second) heads.push_back("second");
  for (const char* c : kColumns) heads.push_back(c);
  std::vector<size_t> width(heads.size());
  for (size_t k = 0; k < heads.size(); ++k) width[k] = heads[k].size();
  auto utf8Length = [](const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  const size_t fixedCols = second ? 4 : 3;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    width[0] = std::max(width[0], utf8Length(d.period));
    width[1] = std::max(width[1], utf8Length(d.date));
    width[2] = std::max(width[2], d.main.size() * (static_cast<size_t>(w) + 1) - 1);
    if (second && !d.second.empty())
      width[3] = std::max(width[3], d.second.size() * (static_cast<size_t>(sw) + 1) - 1);
    for (size_t k = 0; k < kStats; ++k)
      width[fixedCols + k] = std::max(width[fixedCols + k], cellText(rows[i][k]).size());
  }
  auto put = [&](size_t k, const std::string& text, bool left) {
    size_t len = utf8Length(text);
    if (k) b += "  ";
    if (!left) b.append(width[k] - std::min(width[k], len), ' ');
    b += text;
    if (left && k + 1 < heads.size()) b.append(width[k] - std::min(width[k], len), ' ');
  };
  for (size_t k = 0; k < heads.size(); ++k) put(k, heads[k], k < fixedCols);
  b += '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    put(0, d.period, true);
    put(1, d.date, true);
    put(2, numbersText(d.main, w), true);
    if (second) put(3, numbersText(d.second, sw), true);
    for (size_t k = 0; k < kStats; ++k) put(fixedCols + k, cellText(rows[i][k]), false);
    b += '\n';
    out.writeIfFull();
  }
  if (!o.summary) return;

  b += "\nsummary over " + std::to_string(rows.size()) + " draws\n";
  std::vector<std::array<std::string, 6>> lines = {
      {"statistic", "draws", "min", "max", "mean", "most frequent"}};
  for (size_t k = 0; k < kStats; ++k) {
    Summary s = summarize(rows, k);
    lines.push_back({kColumns[k], std::to_string(s.draws), cellText(s.min), cellText(s.max),
                     meanText(s),
                     s.draws ? cellText(s.mode) + " (" + std::to_string(s.modeCount) + "x)" : ""});
  }
  std::array<size_t, 6> sw6{};
  for (const auto& l : lines)
    for (size_t k = 0; k < 6; ++k) sw6[k] = std::max(sw6[k], l[k].size());
  for (const auto& l : lines) {
    for (size_t k = 0; k < 6; ++k) {
      if (k) b += "  ";
      if (k == 0 || k == 5) {
        b += l[k];
        if (k == 0) b.append(sw6[k] - l[k].size(), ' ');
      } else {
        b.append(sw6[k] - l[k].size(), ' ');
        b += l[k];
      }
    }
    b += '\n';
  }
}

void writeCsv(Output& out, const History& h, const std::vector<Row>& rows, const AnalyzeOptions& o,
              const Source& src) {
  std::string& b = out.pending();
  const bool second = o.game.secondTake.value_or(0) > 0;
  const int32_t w = countDigits(o.game.largest), sw = countDigits(o.game.secondLargest);
  b += "# " + src.description + "\n# game: " + gameText(o) + "\n# order: " + orderText(h, src) +
       "\n";
  b += "period,date,numbers";
  if (second) b += ",second";
  for (const char* c : kColumns) b += std::string(",") + c;
  b += '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    b += csvField(d.period);
    b += ',';
    b += csvField(d.date);
    b += ',';
    b += numbersText(d.main, w);
    if (second) {
      b += ',';
      b += numbersText(d.second, sw);
    }
    for (const Cell& c : rows[i]) {
      b += ',';
      for (int k = 0; k < c.size; ++k) {
        if (k) b += ':';
        appendInt(b, c.v[static_cast<size_t>(k)]);
      }
    }
    b += '\n';
    out.writeIfFull();
  }
  if (!o.summary) return;
  b += "\nstatistic,draws,min,max,mean,most_frequent,most_frequent_draws\n";
  for (size_t k = 0; k < kStats; ++k) {
    Summary s = summarize(rows, k);
    b += std::string(kColumns[k]) + "," + std::to_string(s.draws) + "," + cellText(s.min) + "," +
         cellText(s.max) + "," + meanText(s) + "," + cellText(s.mode) + "," +
         std::to_string(s.modeCount) + "\n";
  }
}

void writeJson(Output& out, const History& h, const std::vector<Row>& rows, const AnalyzeOptions& o,
               const Source& src) {
  std::string& b = out.pending();
  b += "{\n  \"source\": " + jsonString(src.description) + ",\n";
  b += "  \"game\": {\"pool\": [" + std::to_string(o.game.smallest) + ", " +
       std::to_string(o.game.largest) + "], \"take\": " + std::to_string(o.game.take) +
       ", \"big_above\": " + std::to_string(o.limit);
  if (o.game.secondTake.value_or(0) > 0)
    b += ", \"second_pool\": [" + std::to_string(o.game.secondSmallest) + ", " +
         std::to_string(o.game.secondLargest) +
         "], \"second_take\": " + std::to_string(*o.game.secondTake);
  b += "},\n  \"order\": " + std::string(h.reversed ? "\"reversed\"" : "\"as given\"") + ",\n";
  b += "  \"draws\": [\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const DrawRecord& d = h.draws[i];
    b += "    {\"period\": " + jsonString(d.period) + ", \"date\": " + jsonString(d.date) +
         ", \"numbers\": " + jsonList(d.main);
    if (!d.second.empty()) b += ", \"second\": " + jsonList(d.second);
    for (size_t k = 0; k < kStats; ++k)
      b += std::string(", \"") + kColumns[k] + "\": " + jsonCell(rows[i][k]);
    b += i + 1 < rows.size() ? "},\n" : "}\n";
    out.writeIfFull();
  }
  b += "  ]";
  if (o.summary) {
    b += ",\n  \"summary\": {\n";
    for (size_t k = 0; k < kStats; ++k) {
      Summary s = summarize(rows, k);
      std::string mean = s.size == 1 ? jsonNumber(s.mean[0]) : "\"" + meanText(s) + "\"";
      if (!s.draws) mean = "null";
      b += std::string("    \"") + kColumns[k] + "\": {\"draws\": " + std::to_string(s.draws) +
           ", \"min\": " + jsonCell(s.min) + ", \"max\": " + jsonCell(s.max) +
           ", \"mean\": " + mean + ", \"most_frequent\": " + jsonCell(s.mode) +
           ", \"most_frequent_draws\": " + std::to_string(s.modeCount) + "}" +
           (k + 1 < kStats ? ",\n" : "\n");
    }
    b += "  }";
  }
  b += "\n}\n";
}

}  // namespace qzhost
