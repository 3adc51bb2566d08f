// A transfer double that answers from a script instead of the network: for failures that
// a server cannot produce, and for checking what a caller asked of its transfers. While
// it lives, Transfer::create() makes scripted transfers. Replies arrive from the platform
// loop (a 0 ms timer), as real ones do.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/transfer.h"

namespace qz::testing {

class ScriptedTransfers {
 public:
  struct Reply {
    std::string statusLine = "HTTP/1.1 200 OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<Error> error;  // the request fails with it, after the body arrived
    std::string finalUrl;        // "": the URL asked
  };
  // One request as a scripted transfer received it.
  struct Request {
    std::string url;
    int32_t timeoutSeconds;
    net::Transfer::Options options;
  };

  ScriptedTransfers();
  ~ScriptedTransfers();
  ScriptedTransfers(const ScriptedTransfers&) = delete;
  ScriptedTransfers& operator=(const ScriptedTransfers&) = delete;

  // The reply to every request of url (as the transfer sends it: UTF-8, percent-encoded).
  // A URL without one fails with neterr::kHostNotFound.
  void reply(const std::string& url, Reply r) { replies_[url] = std::move(r); }
  const std::vector<Request>& requests() const { return requests_; }
  // Transfers made so far.
  int created() const { return created_; }

 private:
  friend class ScriptedTransfer;
  net::Transfer::Factory previous_;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
  int created_ = 0;
};

}  // namespace qz::testing
