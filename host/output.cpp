// The program's standard output.
#include "host/output.h"

#include <cerrno>
#include <cstring>

namespace qzhost {

void Output::flush() {
  // After one failure, later flushes only drop the buffer, so the error is raised once.
  if (failed_) {
    buf_.clear();
    return;
  }
  // errno is cleared so a stale value is not reported; with no code the message is "write error".
  errno = 0;
  size_t n = buf_.empty() ? 0 : std::fwrite(buf_.data(), 1, buf_.size(), stream_);
  if (n == buf_.size() && std::fflush(stream_) == 0) {
    buf_.clear();
    return;
  }
  const int e = errno;
  failed_ = true;
  buf_.clear();
  throw OutputError(e ? std::strerror(e) : "write error");
}

Output& out() {
  static Output output(stdout);
  return output;
}

}  // namespace qzhost
