// LFE and GFE's file work: one read or one atomic replacement per call.
#include "conf/scrambled_file.h"

#include <algorithm>

#include "conf/scramble.h"
#include "platform/automation/error.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace qzconf {

std::string filePath(qz::TextView path) {
  return qz::pathFromText(path);
}

void writeScrambledFile(qz::TextView text, const std::string& path, int32_t type) {
  if (!isScrambleType(type)) return;
  qz::Platform& platform = qz::Platform::current();
  try {
    platform.removeStaleTemporaries(path);
  } catch (const qz::Error&) {
    // Tidying is not the caller's request: the write below reports the folder's fault.
  }
  platform.atomicReplace(path, [&](qz::WritableFile& file) {
    // Scrambling piece by piece into one small buffer keeps a large text from needing a
    // second copy of its size: fresh pages cost more than the scrambling itself.
    constexpr size_t kPiece = size_t{256} << 10;
    std::span<const uint8_t> plain = textBytes(text);
    std::string piece(std::min(plain.size(), kPiece), '\0');
    for (size_t at = 0; at < plain.size(); at += kPiece) {
      size_t n = std::min(kPiece, plain.size() - at);
      scrambleBytes(plain.subspan(at, n), reinterpret_cast<uint8_t*>(piece.data()), type);
      file.append({piece.data(), n});
    }
  });
}

qz::Text readScrambledFile(const std::string& path, int32_t type) {
  return unscrambleText(qz::Platform::current().readFile(path, true), type);
}

}  // namespace qzconf
