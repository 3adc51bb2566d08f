// The embedded sample history of qz analyze: synthetic draws of a 6-of-33 + 1-of-16
// game, the same on every machine and in every run.
#pragma once

#include <string>

namespace qzhost {

// The sample as a history text (the format readHistory reads), opening with comment
// lines that say it is synthetic. 520 draws.
const std::string& sampleHistoryCsv();

// One line naming the sample, for the outputs that show where draws came from.
extern const char* const kSampleDescription;

}  // namespace qzhost
