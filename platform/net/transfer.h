// Transfer: the HTTP(S) transfer object the components fetch with (the stand-in for the
// Internet transfer control). Every transfer of the process runs on one shared libcurl
// multi handle driven by the current Platform's event loop, so a blocking OpenURL keeps
// the host's loop running and another transfer can start and finish while it waits.
//
// The contract every user relies on:
//
// - Only http and https, for the request and for every redirect; a redirect to file: or
//   any other scheme fails with kProtocolNotSupported. At most 20 redirects are followed,
//   then kTooManyRedirects. HTTPS peers are verified against the system's CA store (plus
//   an extra CA file when one is set). The proxy environment variables are never read: a
//   proxy is the setting `proxy`. No Accept-Encoding is sent unless `acceptEncoding` asks.
// - RequestTimeout (seconds, default 60) covers the whole request: connecting, the TLS
//   handshake, the headers and the body. Every time-out -- of the request, of the
//   connection, or the low-speed limit -- fails with 35761 "Request timed out".
// - A body larger than `sizeLimit` bytes (default 256 MiB, counted on the bytes delivered)
//   fails with 7. Every other failure has one of the numbers in `neterr` below, with a
//   description that says what happened.
// - Reports (StateChanged) are raised from the platform loop after libcurl has returned,
//   never from inside libcurl: a handler may run the event loop, start another transfer or
//   destroy this one.
// - The response status is not examined: a 404 page is a body like any other; look at
//   statusCode() when it matters.
//
// All members are called on the thread that runs the event loop. A Transfer must outlive
// its own calls (destroying it cancels a request in flight).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/error.h"
#include "platform/automation/safearray.h"
#include "platform/automation/text.h"

namespace qz::net {

// Failure numbers of a transfer, besides 5 (a bad argument: a negative RequestTimeout, an
// operation other than "get", a GetChunk size below 1) and 7 (a body over the size limit,
// or out of memory). Descriptions begin with the text given here; most add what libcurl
// reported, e.g. "Unable to connect to remote host (Failed to connect to 127.0.0.1 port 9
// after 0 ms: Couldn't connect to server)".
namespace neterr {
inline constexpr int kHostNotFound = 35750;          // "Host not found"
inline constexpr int kMalformedUrl = 35752;          // "URL is malformed"
inline constexpr int kProtocolNotSupported = 35753;  // "Protocol not supported"
inline constexpr int kConnectFailed = 35754;         // "Unable to connect to remote host"
inline constexpr int kRequestFailed = 35756;         // "Request failed" (send, receive, ...)
inline constexpr int kTooManyRedirects = 35757;      // "Too many redirects"
inline constexpr int kSecureConnection = 35758;      // "Secure connection failed" (TLS, peer)
inline constexpr int kIncompleteBody = 35759;        // "Response body incomplete"
inline constexpr int kTimedOut = 35761;              // "Request timed out", exactly
inline constexpr int kCancelled = 35763;             // "Request cancelled"
inline constexpr int kBusy = 35764;                  // "Still executing last request"
}  // namespace neterr

// States that StateChanged reports. A transfer reports exactly one of these per Execute;
// handlers must ignore any other number (other states may be reported in future).
namespace state {
inline constexpr int16_t kError = 11;              // failed; ResponseInfo says why
inline constexpr int16_t kResponseCompleted = 12;  // the whole body has been received
}  // namespace state

class Transfer {
 public:
  static constexpr int32_t kDefaultRequestTimeout = 60;               // seconds
  static constexpr uint64_t kDefaultSizeLimit = uint64_t{256} << 20;  // bytes
  static constexpr int kMaxRedirects = 20;

  // Settings beyond the transfer control's own, read when a request starts.
  struct Options {
    std::string extraCaFile;  // PEM file of further CAs to trust; "" for none
    uint64_t sizeLimit = kDefaultSizeLimit;
    int64_t lowSpeedBytes = 0;    // with lowSpeedSeconds: fewer bytes per second than this
    int32_t lowSpeedSeconds = 0;  // for this long is a time-out (0: off)
    std::string proxy;            // "http://host:port"; "" for none
    std::optional<std::string> acceptEncoding;  // "" offers every encoding libcurl decodes
  };

  // A new idle transfer: the libcurl one, or what an installed factory makes (tests).
  static std::unique_ptr<Transfer> create();
  using Factory = std::function<std::unique_ptr<Transfer>()>;
  // Installs a factory for create() (an empty one restores libcurl) and returns the
  // previous one.
  static Factory installFactory(Factory factory);

  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  virtual ~Transfer();

  // ---- The transfer control's members ----

  const Text& Tag() const { return tag_; }
  void setTag(Text tag) { tag_ = std::move(tag); }

  // Seconds for the whole request; 0 for no time-out. A negative value raises 5 and
  // leaves the setting unchanged.
  int32_t RequestTimeout() const { return requestTimeout_; }
  void setRequestTimeout(int32_t seconds);

  // Fetches url with GET and waits for the whole body, running the platform's event loop
  // meanwhile; returns the body with lower bound 0 (an empty body: bounds 0 to -1).
  // Raises the request's failure; kBusy while another request of this transfer runs.
  // Waits nested inside it (a timer that calls OpenURL of another transfer) return first:
  // this call returns only once they have, even when its own body arrived earlier.
  SafeArray<uint8_t> OpenURL(const Text& url);

  // Starts a request and returns at once. operation is "get" in any letter case
  // (anything else raises 5); kBusy while another request runs. The outcome is reported
  // through StateChanged: state::kResponseCompleted or state::kError.
  void Execute(const Text& url, const Text& operation);

  // Called with each state the current request reaches (see `state`). May be empty.
  std::function<void(int16_t state)> StateChanged;

  // The next at most size bytes of the body received so far; an empty array (bounds 0 to
  // -1) once everything has been read. size below 1 raises 5.
  SafeArray<uint8_t> GetChunk(int32_t size);

  // The value of a header of the last response (name in any letter case; the first one
  // when it repeats), or "" when it has none.
  Text GetHeader(const Text& name) const;

  // The status line of the last response ("HTTP/1.1 200 OK"), or the description of the
  // last request's failure; "" before any request.
  Text ResponseInfo() const;

  // ---- C++ only ----

  Options& options() { return options_; }
  // The status code of the last response (0 when none arrived).
  int statusCode() const { return status_; }
  // The URL last requested, after redirects ("" before any request ended).
  const std::string& finalUrl() const { return finalUrl_; }
  // True when the last request followed at least one redirect.
  bool redirected() const { return redirected_; }
  // The Content-Type header of the last response, parameters included
  // ("text/html; charset=gbk"); "" when it has none.
  std::string contentType() const;
  // True while a request runs.
  bool busy() const { return busy_; }
  // Ends the request in flight: a waiting OpenURL raises kCancelled; Execute reports
  // nothing more. Does nothing when idle.
  void cancel();

 protected:
  Transfer();

  // What a backend is asked to fetch.
  struct Request {
    std::string url;  // UTF-8, spaces and non-ASCII bytes percent-encoded
    int32_t timeoutSeconds;
    Options options;
  };
  // Starts fetching. The backend then calls responseStarted, header and body as the
  // response arrives (these run no handler, so libcurl's callbacks may call them), and
  // finally finish -- from the platform loop with libcurl returned, never from inside
  // start itself. May raise (nothing has started then).
  virtual void start(const Request& request) = 0;
  // Stops the request in flight; no further calls come from it.
  virtual void stop() = 0;

  // A response (the first, or the next after a redirect) begins with its status line.
  void responseStarted(const std::string& statusLine);
  void header(std::string name, std::string value);
  // Body bytes; false when they would pass the size limit (the backend then stops and
  // finishes with Error(7)).
  bool body(const char* data, size_t size);
  // Ends the request: success when error is empty. finalUrl is the URL of the last
  // response. Raises StateChanged for Execute -- as the very last thing, so a handler may
  // destroy the transfer.
  void finish(std::optional<Error> error, std::string finalUrl);
  // The description of a body over the size limit.
  Error sizeLimitError() const;

 private:
  enum class Mode { kIdle, kBlocking, kReporting };
  void begin(const Text& url, Mode mode);

  Text tag_;
  int32_t requestTimeout_ = kDefaultRequestTimeout;
  Options options_;
  uint64_t sizeLimit_ = kDefaultSizeLimit;  // of the request in flight

  bool busy_ = false;
  Mode mode_ = Mode::kIdle;
  std::string statusLine_;
  int status_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::vector<uint8_t> body_;
  size_t read_ = 0;  // bytes of body_ handed out by GetChunk
  std::string finalUrl_;
  bool redirected_ = false;
  std::optional<Error> error_;
};

// The URL as libcurl gets it: UTF-8, with spaces and bytes above 0x7F after the host
// percent-encoded (a host name is left for IDN conversion).
std::string requestUrl(const Text& url);

}  // namespace qz::net
