// Scripted transfers: the Transfer contract without a network.
#include "platform/testing/scripted_transfer.h"

#include "platform/platform.h"

namespace qz::testing {

// start records the request in the shared ScriptedTransfers and arms a 0 ms platform timer, so the
// reply arrives from the event loop rather than inside start.
class ScriptedTransfer final : public net::Transfer {
 public:
  explicit ScriptedTransfer(ScriptedTransfers& script) : script_(script) {}
  ~ScriptedTransfer() override { stop(); }

 protected:
  void start(const Request& r) override {
    script_.requests_.push_back({r.url, r.timeoutSeconds, r.options});
    url_ = r.url;
    // stop() runs before deliver(), so the timer cannot fire a second delivery.
    timer_ = Platform::current().startTimer(0, [this] {
      stop();
      deliver();
    });
  }
  void stop() override {
    // exchange clears timer_ before stopping it, so later calls, such as the destructor's, do
    // nothing.
    if (timer_) Platform::current().stopTimer(*std::exchange(timer_, std::nullopt));
  }

 private:
  void deliver() {
    // The reply is looked up by exact URL at delivery time, so a reply set after start still
    // counts. A refused body ends with the size-limit error.
    auto it = script_.replies_.find(url_);
    if (it == script_.replies_.end()) {
      finish(Error(net::neterr::kHostNotFound, u"Host not found (no scripted reply)"), url_);
      return;
    }
    const ScriptedTransfers::Reply& reply = it->second;
    responseStarted(reply.statusLine);
    for (const auto& [name, value] : reply.headers) header(name, value);
    if (!body(reply.body.data(), reply.body.size())) {
      finish(sizeLimitError(), url_);
      return;
    }
    finish(reply.error, reply.finalUrl.empty() ? url_ : reply.finalUrl);
  }

  ScriptedTransfers& script_;
  std::string url_;
  std::optional<TimerId> timer_;
};

ScriptedTransfers::ScriptedTransfers() {
  // The previous factory is kept, and the destructor puts it back.
  previous_ = net::Transfer::installFactory([this] {
    ++created_;
    return std::make_unique<ScriptedTransfer>(*this);
  });
}

ScriptedTransfers::~ScriptedTransfers() {
  net::Transfer::installFactory(std::move(previous_));
}

}  // namespace qz::testing
