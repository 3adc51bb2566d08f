// LinkContrl: the pooled download control. GetString fetches a URL as UTF-8 text with a
// time-out through a pool of transfer objects, each tagged "Free" or "Busy", so that a
// call made while another one waits (from a timer, say) gets a transfer of its own.
// Every error of a call is absorbed: the call then returns the empty text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/automation/error.h"
#include "platform/automation/object.h"

namespace qzlink {

using qz::Text;

class LinkContrl : public qz::Object {
  QZ_OBJECT(LinkContrl)
 public:
  // Creates qzcalc.clsJBJS by class name (raises 429 when it cannot be made).
  LinkContrl();
  // Releases clsJBJS and cancels the requests in flight: calls still waiting return the
  // empty text at once (they keep what they use alive until then).
  ~LinkContrl() override;

  // Fetches mySend with a request time-out of myTimeOut seconds and returns the body
  // decoded by clsJBJS.TranToStr. A time-out gives "" and frees the transfer again; any
  // other error gives "" and leaves the transfer "Busy" for good. The response status is
  // not examined: a 404 page is returned like any other.
  Text GetString(Text& mySend, int32_t& myTimeOut);

  // ---- C++ only (not published) ----

  // The Tag of each element of the pool, element 0 (never used, tag "") first.
  std::vector<Text> pool() const;
  // The error that the last GetString absorbed (a time-out included), or none; cleared
  // when a call starts.
  const std::optional<qz::Error>& lastError() const;

 private:
  struct State;
  void UserControl_Initialize();
  void UserControl_Terminate();

  std::shared_ptr<State> state_;
};

}  // namespace qzlink
