// The libcurl backend of Transfer: one multi handle for the whole process, driven by the
// platform's event loop. libcurl's socket callback adds, changes and removes descriptor
// watches; its timer callback starts a one-shot platform timer. Completions are collected
// after libcurl has returned and only then reported, so that a handler may re-enter the
// loop or the multi handle (libcurl refuses calls from inside its own callbacks).
#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/net/curl_library.h"
#include "platform/net/transfer.h"
#include "platform/platform.h"

namespace qz::net {

namespace {

class CurlTransfer;

class Engine {
 public:
  static Engine& instance() {
    static Engine* engine = new Engine();  // lives until exit, as libcurl's globals do
    return *engine;
  }
  // Adds a configured easy handle. The transfers run on the loop of the platform that was
  // current when the first of those running together started.
  void add(CurlTransfer* t);
  // Takes a transfer off the multi handle; it reports nothing more.
  void remove(CurlTransfer* t);

 private:
  Engine();
  static int socketCallback(CURL*, curl_socket_t s, int what, void* self, void*);
  static int timerCallback(CURLM*, long ms, void* self);
  void watch(curl_socket_t s, int what);
  void setTimer(long ms);
  // Lets libcurl act on a socket (or on its time-outs), then reports what has finished.
  void act(curl_socket_t s, int flags);

  CURLM* multi_;
  Platform* loop_ = nullptr;
  std::map<curl_socket_t, WatchId> watches_;
  std::optional<TimerId> timer_;
  std::set<CurlTransfer*> running_;
  std::deque<std::pair<CurlTransfer*, CURLcode>> finished_;  // not reported yet
};

class CurlTransfer final : public Transfer {
 public:
  // A transfer never started has no handle, and leaves libcurl unloaded.
  ~CurlTransfer() override {
    if (!easy_) return;
    Engine::instance().remove(this);
    curl().easy_cleanup(easy_);
  }
  CURL* easy() const { return easy_; }
  // The request ended with rc. May destroy this transfer (through StateChanged).
  void done(CURLcode rc);

 protected:
  void start(const Request& request) override;
  void stop() override {
    if (easy_) Engine::instance().remove(this);
  }

 private:
  static size_t onBody(char* data, size_t, size_t size, void* self);
  static size_t onHeader(char* data, size_t, size_t size, void* self);
  void headerLine(std::string_view line);
  Error errorOf(CURLcode rc) const;

  CURL* easy_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
  bool overLimit_ = false;
  bool outOfMemory_ = false;  // a callback could not store what libcurl gave it
  std::string caBundle_;      // the system's CAs and the extra ones, while a request runs
};

Engine::Engine() {
  curl().global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl().multi_init();
  if (!multi_) raise(err::kOutOfMemory);
  curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Engine::socketCallback);
  curl().multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Engine::timerCallback);
  curl().multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

void Engine::add(CurlTransfer* t) {
  // libcurl watches nothing while no transfer runs, so the loop can change safely then.
  if (running_.empty() && watches_.empty() && !timer_) loop_ = &Platform::current();
  CURLMcode rc = curl().multi_add_handle(multi_, t->easy());
  if (rc != CURLM_OK)
    throw Error(rc == CURLM_OUT_OF_MEMORY ? err::kOutOfMemory : neterr::kRequestFailed,
                u"Request failed (" + fromUtf8(curl().multi_strerror(rc)) + u")");
  running_.insert(t);
}

void Engine::remove(CurlTransfer* t) {
  if (running_.erase(t)) curl().multi_remove_handle(multi_, t->easy());
  std::erase_if(finished_, [t](const auto& f) { return f.first == t; });
}

// Neither callback lets an exception (a failed allocation) into libcurl: -1 tells it the
// watch or timer could not be set, and it ends the transfers concerned.
int Engine::socketCallback(CURL*, curl_socket_t s, int what, void* self, void*) {
  try {
    static_cast<Engine*>(self)->watch(s, what);
    return 0;
  } catch (...) {
    return -1;
  }
}

int Engine::timerCallback(CURLM*, long ms, void* self) {
  try {
    static_cast<Engine*>(self)->setTimer(ms);
    return 0;
  } catch (...) {
    return -1;
  }
}

void Engine::watch(curl_socket_t s, int what) {
  auto it = watches_.find(s);
  if (it != watches_.end()) {
    loop_->unwatchFd(it->second);
    watches_.erase(it);
  }
  if (what == CURL_POLL_REMOVE) return;
  short events = static_cast<short>(((what & CURL_POLL_IN) ? POLLIN : 0) |
                                    ((what & CURL_POLL_OUT) ? POLLOUT : 0));
  watches_[s] = loop_->watchFd(s, events, [this, s](short revents) {
    int flags = 0;
    if (revents & (POLLIN | POLLHUP)) flags |= CURL_CSELECT_IN;
    if (revents & POLLOUT) flags |= CURL_CSELECT_OUT;
    if (revents & (POLLERR | POLLNVAL)) flags |= CURL_CSELECT_ERR;
    act(s, flags);
  });
}

void Engine::setTimer(long ms) {
  if (timer_) loop_->stopTimer(*std::exchange(timer_, std::nullopt));
  if (ms < 0) return;
  timer_ = loop_->startTimer(static_cast<int32_t>(std::min<long>(ms, INT_MAX)), [this] {
    // One shot: stopped before libcurl runs, so that the timer libcurl asks for next can
    // fire inside a loop that a report handler runs.
    if (timer_) loop_->stopTimer(*std::exchange(timer_, std::nullopt));
    act(CURL_SOCKET_TIMEOUT, 0);
  });
}

void Engine::act(curl_socket_t s, int flags) {
  int stillRunning = 0;
  CURLMcode mrc = curl().multi_socket_action(multi_, s, flags, &stillRunning);
  int left = 0;
  while (CURLMsg* m = curl().multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    CURL* easy = m->easy_handle;
    CURLcode rc = m->data.result;  // m is invalid once the handle is removed
    CurlTransfer* t = nullptr;
    curl().easy_getinfo(easy, CURLINFO_PRIVATE, &t);
    running_.erase(t);
    curl().multi_remove_handle(multi_, easy);
    finished_.emplace_back(t, rc);
  }
  if (mrc == CURLM_ABORTED_BY_CALLBACK || mrc == CURLM_OUT_OF_MEMORY) {
    // libcurl gave up on the whole handle (a callback could not set a watch or a timer):
    // every transfer still on it ends now rather than waiting for what never comes.
    for (CurlTransfer* t : running_) {
      curl().multi_remove_handle(multi_, t->easy());
      finished_.emplace_back(t, CURLE_OUT_OF_MEMORY);
    }
    running_.clear();
  }
  // One at a time: a report handler may run the loop (which reports the rest), start
  // transfers, or destroy transfers still in the queue (remove takes them out).
  while (!finished_.empty()) {
    auto [t, rc] = finished_.front();
    finished_.pop_front();
    t->done(rc);
  }
}

bool isTlsFailure(CURLcode rc) {
  switch (rc) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

Error CurlTransfer::errorOf(CURLcode rc) const {
  if (rc == CURLE_OPERATION_TIMEDOUT) return Error(neterr::kTimedOut);
  if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && overLimit_))
    return sizeLimitError();
  if (rc == CURLE_OUT_OF_MEMORY || (rc == CURLE_WRITE_ERROR && outOfMemory_))
    return Error(err::kOutOfMemory);
  int number = neterr::kRequestFailed;
  const char* what = "Request failed";
  if (isTlsFailure(rc)) {
    number = neterr::kSecureConnection;
    what = "Secure connection failed";
  } else {
    switch (rc) {
      case CURLE_UNSUPPORTED_PROTOCOL:
        number = neterr::kProtocolNotSupported;
        what = "Protocol not supported";
        break;
      case CURLE_URL_MALFORMAT:
        number = neterr::kMalformedUrl;
        what = "URL is malformed";
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        number = neterr::kHostNotFound;
        what = "Host not found";
        break;
      case CURLE_COULDNT_CONNECT:
        number = neterr::kConnectFailed;
        what = "Unable to connect to remote host";
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        number = neterr::kTooManyRedirects;
        what = "Too many redirects";
        break;
      case CURLE_PARTIAL_FILE:
        number = neterr::kIncompleteBody;
        what = "Response body incomplete";
        break;
      default:
        break;
    }
  }
  std::string detail = errorText_[0] ? errorText_ : curl().easy_strerror(rc);
  return Error(number, fromUtf8(std::string(what) + " (" + detail + ")"));
}

void CurlTransfer::done(CURLcode rc) {
  caBundle_.clear();
  std::optional<Error> error;
  if (rc != CURLE_OK) error = errorOf(rc);
  char* url = nullptr;
  curl().easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
  finish(std::move(error), url ? url : "");
}

// No exception may pass through libcurl's C frames: one from a callback (an allocation
// that fails) ends the transfer with CURLE_WRITE_ERROR instead, reported as error 7.
size_t CurlTransfer::onBody(char* data, size_t, size_t size, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  try {
    if (!t->body(data, size)) {
      t->overLimit_ = true;
      return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
  } catch (...) {
    t->outOfMemory_ = true;
    return 0;
  }
  return size;
}

size_t CurlTransfer::onHeader(char* data, size_t, size_t size, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  try {
    t->headerLine(std::string_view(data, size));
  } catch (...) {
    t->outOfMemory_ = true;
    return 0;
  }
  return size;
}

void CurlTransfer::headerLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.rfind("HTTP/", 0) == 0) {
    responseStarted(std::string(line));
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    header(std::string(line.substr(0, colon)), std::string(value));
  }
}

void CurlTransfer::start(const Request& r) {
  if (!easy_) {
    easy_ = curl().easy_init();
    if (!easy_) raise(err::kOutOfMemory);
  } else {
    curl().easy_reset(easy_);  // nothing of the previous request's settings carries over
  }
  errorText_[0] = 0;
  overLimit_ = false;
  outOfMemory_ = false;
  caBundle_.clear();
  if (!r.options.extraCaFile.empty()) {
    // The system's CAs and the extra ones: libcurl's CA blob replaces its default bundle.
    const curl_version_info_data* v = curl().version_info(CURLVERSION_NOW);
    if (v->cainfo && Platform::current().fileExists(v->cainfo))
      caBundle_ = Platform::current().readFile(v->cainfo, false) + "\n";
    caBundle_ += Platform::current().readFile(r.options.extraCaFile, false);
  }

  CURL* e = easy_;
  curl().easy_setopt(e, CURLOPT_PRIVATE, this);
  curl().easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl().easy_setopt(e, CURLOPT_ERRORBUFFER, errorText_);
  curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl().easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds) * 1000L);
  curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<uint64_t>(r.options.sizeLimit, INT64_MAX)));
  if (r.options.lowSpeedSeconds > 0) {
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(r.options.lowSpeedBytes));
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.options.lowSpeedSeconds));
  }
  // An empty proxy turns libcurl's reading of the proxy environment variables off.
  curl().easy_setopt(e, CURLOPT_PROXY, r.options.proxy.c_str());
  if (r.options.acceptEncoding)
    curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, r.options.acceptEncoding->c_str());
  if (!caBundle_.empty()) {
    curl_blob blob{caBundle_.data(), caBundle_.size(), CURL_BLOB_NOCOPY};
    curl().easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    curl().easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);  // never share a store with others
  }
  curl().easy_setopt(e, CURLOPT_USERAGENT, "qz/" QZ_VERSION);
  curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
  curl().easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
  curl().easy_setopt(e, CURLOPT_HEADERDATA, this);
  Engine::instance().add(this);
}

}  // namespace

std::unique_ptr<Transfer> makeCurlTransfer() {
  return std::make_unique<CurlTransfer>();
}

}  // namespace qz::net
