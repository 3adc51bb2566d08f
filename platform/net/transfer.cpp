// The transfer control's members on top of a backend (libcurl, or a test double).
#include "platform/net/transfer.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/platform.h"

namespace qz::net {

namespace {

Transfer::Factory& factory() {
  static Transfer::Factory f;
  return f;
}

SafeArray<uint8_t> emptyArray() {
  return SafeArray<uint8_t>(0, -1);
}

}  // namespace

std::unique_ptr<Transfer> makeCurlTransfer();  // curl_transfer.cpp

std::unique_ptr<Transfer> Transfer::create() {
  if (factory()) return factory()();
  return makeCurlTransfer();
}

Transfer::Factory Transfer::installFactory(Factory f) {
  return std::exchange(factory(), std::move(f));
}

Transfer::Transfer() = default;
// A backend's destructor stops its request; nothing is left to do here.
Transfer::~Transfer() = default;

void Transfer::setRequestTimeout(int32_t seconds) {
  if (seconds < 0) raise(err::kInvalidCall);
  requestTimeout_ = seconds;
}

void Transfer::begin(const Text& url, Mode mode) {
  if (busy_) throw Error(neterr::kBusy, u"Still executing last request");
  statusLine_.clear();
  status_ = 0;
  headers_.clear();
  body_ = {};
  read_ = 0;
  finalUrl_.clear();
  redirected_ = false;
  error_.reset();
  sizeLimit_ = options_.sizeLimit;
  Request request{requestUrl(url), requestTimeout_, options_};
  busy_ = true;
  mode_ = mode;
  try {
    start(request);
  } catch (...) {
    busy_ = false;
    mode_ = Mode::kIdle;
    throw;
  }
}

SafeArray<uint8_t> Transfer::OpenURL(const Text& url) {
  begin(url, Mode::kBlocking);
  // Runs the host's loop until this request ends. A nested wait started by a handler
  // inside this loop returns to us before we look at our own flag again, so nested
  // calls unwind in stack order by construction.
  try {
    Platform::current().waitUntil([this] { return !busy_; }, -1);
  } catch (...) {
    cancel();  // a handler's error ends the wait; nobody is left to take the body
    throw;
  }
  if (error_) throw *error_;
  read_ = body_.size();
  return SafeArray<uint8_t>::fromVector(std::exchange(body_, {}), 0);
}

void Transfer::Execute(const Text& url, const Text& operation) {
  if (!equalsIgnoreAsciiCase(toUtf8(operation), "get")) raise(err::kInvalidCall);
  begin(url, Mode::kReporting);
}

SafeArray<uint8_t> Transfer::GetChunk(int32_t size) {
  if (size < 1) raise(err::kInvalidCall);
  size_t n = std::min(static_cast<size_t>(size), body_.size() - read_);
  if (n == 0) return emptyArray();
  std::vector<uint8_t> chunk(body_.begin() + static_cast<std::ptrdiff_t>(read_),
                             body_.begin() + static_cast<std::ptrdiff_t>(read_ + n));
  read_ += n;
  if (read_ == body_.size() && !busy_) {  // everything handed out: free the memory
    body_ = {};
    read_ = 0;
  }
  return SafeArray<uint8_t>::fromVector(std::move(chunk), 0);
}

Text Transfer::GetHeader(const Text& name) const {
  std::string wanted = toUtf8(name);
  for (const auto& [n, v] : headers_)
    if (equalsIgnoreAsciiCase(n, wanted)) return fromUtf8(v);
  return Text();
}

Text Transfer::ResponseInfo() const {
  if (error_) return error_->description();
  return fromUtf8(statusLine_);
}

std::string Transfer::contentType() const {
  for (const auto& [n, v] : headers_)
    if (equalsIgnoreAsciiCase(n, "Content-Type")) return v;
  return "";
}

void Transfer::cancel() {
  if (!busy_) return;
  stop();
  error_ = Error(neterr::kCancelled, u"Request cancelled");
  busy_ = false;
  mode_ = Mode::kIdle;
}

void Transfer::responseStarted(const std::string& statusLine) {
  if (status_ >= 300 && status_ < 400) redirected_ = true;  // a response follows a redirect
  statusLine_ = statusLine;
  status_ = 0;
  // "HTTP/1.1 200 OK", "HTTP/2 200"
  auto space = statusLine.find(' ');
  if (space != std::string::npos) {
    int code = 0;
    if (std::sscanf(statusLine.c_str() + space + 1, "%3d", &code) == 1) status_ = code;
  }
  headers_.clear();
}

void Transfer::header(std::string name, std::string value) {
  if (equalsIgnoreAsciiCase(name, "Content-Length") && body_.empty()) {
    // Room for the announced body at once (a 100 MB body would otherwise be copied while
    // the buffer doubles), but never more than the size limit allows.
    unsigned long long announced = 0;
    // The announcement is the server's word: when that much memory cannot be had, the
    // body grows as it comes and fails with 7 only if the bytes really arrive.
    if (std::sscanf(value.c_str(), "%llu", &announced) == 1 && announced <= sizeLimit_ &&
        announced <= Platform::current().availableMemory()) {
      try {
        body_.reserve(static_cast<size_t>(announced));
        Platform::adviseLargeBuffer(body_.data(), body_.capacity());
      } catch (const std::bad_alloc&) {
      }
    }
  }
  headers_.emplace_back(std::move(name), std::move(value));
}

bool Transfer::body(const char* data, size_t size) {
  if (size > sizeLimit_ - body_.size()) return false;
  body_.insert(body_.end(), reinterpret_cast<const uint8_t*>(data),
               reinterpret_cast<const uint8_t*>(data) + size);
  return true;
}

Error Transfer::sizeLimitError() const {
  return Error(err::kOutOfMemory, u"Response body larger than the size limit of " +
                                      fromAscii(std::to_string(sizeLimit_)) + u" bytes");
}

void Transfer::finish(std::optional<Error> error, std::string finalUrl) {
  if (!busy_) return;
  error_ = std::move(error);
  finalUrl_ = std::move(finalUrl);
  busy_ = false;
  Mode mode = std::exchange(mode_, Mode::kIdle);
  if (mode != Mode::kReporting || !StateChanged) return;
  // Last: the handler may run the loop, start the next request or destroy this transfer.
  auto handler = StateChanged;
  handler(error_ ? state::kError : state::kResponseCompleted);
}

std::string requestUrl(const Text& url) {
  std::string in = toUtf8(url), out;
  out.reserve(in.size());
  // The host ends at the first '/', '?' or '#' after "scheme://".
  size_t scheme = in.find("://");
  size_t hostEnd = scheme == std::string::npos ? 0 : in.find_first_of("/?#", scheme + 3);
  if (hostEnd == std::string::npos) hostEnd = in.size();
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < in.size(); ++i) {
    auto c = static_cast<unsigned char>(in[i]);
    if (i >= hostEnd && (c == ' ' || c >= 0x80)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace qz::net
