// How wide UTF-8 text shows in a terminal: East Asian Wide and Fullwidth characters take
// two columns, everything else one — what aligns Chinese headers with digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qztools {

// Columns the text takes in a terminal. Malformed bytes count one column each.
size_t displayWidth(std::string_view utf8);

// text followed (left) or preceded (right) by spaces up to `width` columns.
std::string padRight(std::string_view utf8, size_t width);
std::string padLeft(std::string_view utf8, size_t width);

}  // namespace qztools
