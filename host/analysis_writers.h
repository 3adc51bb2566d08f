// The three outputs of qz analyze -- an aligned table, CSV and JSON -- of the rows and
// the summary, written to an Output a line at a time.
#pragma once

#include <string>
#include <vector>

#include "host/analysis.h"
#include "host/output.h"

namespace qzhost {

// Where the draws came from.
struct Source {
  std::string name;         // for messages: the file name or "the embedded sample"
  std::string description;  // for the output's header
};

void writeTable(Output& out, const History& h, const std::vector<Row>& rows,
                const AnalyzeOptions& o, const Source& src);
void writeCsv(Output& out, const History& h, const std::vector<Row>& rows, const AnalyzeOptions& o,
              const Source& src);
void writeJson(Output& out, const History& h, const std::vector<Row>& rows, const AnalyzeOptions& o,
               const Source& src);

}  // namespace qzhost
