// Whole files holding one scrambled text: the file work of LFE and GFE, through the
// platform's file layer so that every write replaces the old content atomically.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/text.h"

namespace qzconf {

// The UTF-8 file-system path of a path text. Raises 75 for a path the file system
// cannot name (empty, or holding U+0000) and 52 for one UTF-8 cannot carry (a lone
// surrogate).
std::string filePath(qz::TextView path);

// Replaces the file at path by text scrambled with type; after any failure or crash the
// path holds the complete old or the complete new content, and temporaries an earlier
// crash left beside it are removed. A type outside 1..4 does nothing. File errors are
// raised as run-time errors (61, 70, 75, 76, ...).
void writeScrambledFile(qz::TextView text, const std::string& path, int32_t type);

// The text stored in the file at path with type. A missing file is created empty and
// gives the empty text. Callers check the type first: this always reads.
qz::Text readScrambledFile(const std::string& path, int32_t type);

}  // namespace qzconf
