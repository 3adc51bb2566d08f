// The three outputs of qz analyze -- an aligned table, CSV and JSON -- of the rows and
// the summary, written to an Output a line at a time, with labels in English or Chinese.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/analysis.h"
#include "host/history_options.h"
#include "host/output.h"

namespace qzhost {

// What the writers show: the history, its rows, and the digit games' own columns.
struct Analysis {
  const History& history;
  const std::vector<Row>& rows;
  const std::vector<std::vector<std::string>>& digitRows;  // empty unless positional
};

// Header lines shared by the outputs of the history commands: "game: ..." (with the
// limit of big numbers when given) and "order: ..." (and "encoding: ..." when the file
// was not UTF-8), in the language asked.
std::vector<std::string> historyHeader(const History& h, const Source& src,
                                       std::optional<int32_t> limit, qztools::Lang lang);

void writeTable(Output& out, const Analysis& a, const AnalyzeOptions& o, const Source& src);
void writeCsv(Output& out, const Analysis& a, const AnalyzeOptions& o, const Source& src);
void writeJson(Output& out, const Analysis& a, const AnalyzeOptions& o, const Source& src);

}  // namespace qzhost
