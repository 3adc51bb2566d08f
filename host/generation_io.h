// Reading and writing the number lines of qz combos, qz wheel and qz perms: number lists
// on the command line, combination lines from a file or stdin, and result lines to
// stdout at the speed of millions of lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "host/output.h"
#include "platform/automation/safearray.h"
#include "platform/automation/text.h"
#include "platform/platform.h"

namespace qzhost {

// "1-33", "3,7,12,25", "0-4,9", "-3--1": numbers and ascending ranges, in the order
// given. UsageError naming `what` when malformed or empty.
inline std::vector<int32_t> parseNumberList(const std::string& text, const std::string& what) {
  std::vector<int32_t> numbers;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // The dash of a range is the first one after a digit.
    size_t dash = std::string::npos;
    for (size_t k = 1; k < item.size(); ++k)
      if (item[k] == '-' && item[k - 1] >= '0' && item[k - 1] <= '9') {
        dash = k;
        break;
      }
    if (dash == std::string::npos) {
      numbers.push_back(static_cast<int32_t>(parseInt(item, INT32_MIN, INT32_MAX, what)));
    } else {
      long long lo = parseInt(item.substr(0, dash), INT32_MIN, INT32_MAX, what);
      long long hi = parseInt(item.substr(dash + 1), INT32_MIN, INT32_MAX, what);
      if (hi < lo) throw UsageError(what + ": range " + item + " runs backwards");
      if (hi - lo >= 100000000) throw UsageError(what + ": range " + item + " is too long");
      for (long long v = lo; v <= hi; ++v) numbers.push_back(static_cast<int32_t>(v));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return numbers;
}

// An array with lower bound 0: element 0 empty (the spare slot), the values at 1..n.
template <class T>
qz::SafeArray<T> fromOne(std::vector<T> values) {
  values.insert(values.begin(), T());
  return qz::SafeArray<T>::fromVector(std::move(values));
}

// Lines of a file, or of stdin for "-": split at "\n" (a "\r" before it goes too), a
// last line without "\n" included, as UTF-16 texts at 1..n.
inline qz::SafeArray<qz::Text> readLines(const std::string& path) {
  const std::string data = readInput(path);
  std::vector<qz::Text> lines(1);  // element 0, the spare slot
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    size_t stop = end > start && data[end - 1] == '\r' ? end - 1 : end;
    std::string_view line(data.data() + start, stop - start);
    bool ascii = true;
    for (char c : line) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    lines.push_back(ascii ? qz::Text(line.begin(), line.end()) : qz::fromUtf8(line));
    start = end + 1;
  }
  return qz::SafeArray<qz::Text>::fromVector(std::move(lines));
}

// Elements first..last, one per line, in UTF-8 on the output.
inline void writeLines(const qz::SafeArray<qz::Text>& lines, int32_t first, int32_t last) {
  Output& o = out();
  std::string& chunk = o.pending();
  for (int32_t i = first; i <= last; ++i) {
    const qz::Text& line = lines(i);
    bool ascii = true;
    for (char16_t c : line) ascii = ascii && c < 0x80;
    if (ascii)
      chunk.append(line.begin(), line.end());
    else
      chunk += qz::toUtf8(line);
    chunk.push_back('\n');
    o.writeIfFull();
  }
}

}  // namespace qzhost
