// LinkContrl's pool, GetString and published interface.
#include "controls/link/link_contrl.h"

#include "calc/clsjbjs.h"
#include "calc/utilities.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/net/transfer.h"

namespace qzlink {

using qz::Error;
using qz::net::Transfer;

namespace {
const Text kFree = u"Free";
const Text kBusy = u"Busy";
}  // namespace

// What a call needs, shared with the calls in progress so that destroying the control
// while one waits (from a timer) leaves it nothing freed to touch.
struct LinkContrl::State {
  std::vector<std::unique_ptr<Transfer>> Inet1;  // element 0 is never used
  qz::Ref<qzcalc::clsJBJS> jbjs;
  std::optional<Error> lastError;
};

LinkContrl::LinkContrl() : state_(std::make_shared<State>()) {
  state_->Inet1.push_back(Transfer::create());
  UserControl_Initialize();
}

LinkContrl::~LinkContrl() {
  UserControl_Terminate();
}

void LinkContrl::UserControl_Initialize() {
  state_->jbjs = qz::createObjectAs<qzcalc::clsJBJS>("qzcalc.clsJBJS");
}

void LinkContrl::UserControl_Terminate() {
  state_->jbjs.reset();
  for (auto& element : state_->Inet1) element->cancel();
}

Text LinkContrl::GetString(Text& mySend, int32_t& myTimeOut) {
  std::shared_ptr<State> s = state_;  // `this` may be destroyed while the call waits
  s->lastError.reset();
  std::optional<Error> absorbed;
  Text result;
  try {
    qz::guardMemory([&] {
      const size_t n = s->Inet1.size();
      size_t index = 0;
      for (size_t i = 1; i < n && index == 0; ++i)
        if (s->Inet1[i]->Tag() == kFree) index = i;
      if (index == 0) {
        s->Inet1.push_back(Transfer::create());
        index = s->Inet1.size() - 1;
      }
      Transfer& element = *s->Inet1[index];  // stays put while the pool grows
      element.setTag(kBusy);
      element.setRequestTimeout(myTimeOut);
      qz::SafeArray<uint8_t> bytes;
      try {
        bytes = element.OpenURL(mySend);
      } catch (const Error& e) {
        if (e.number() != qz::err::kRequestTimedOut) throw;
        absorbed = e;  // cleared: the call goes on with no bytes
      }
      if (!s->jbjs) qz::raise(qz::err::kObjectNotSet);  // the control was destroyed
      result = qzcalc::TranToStr(bytes);                // clsJBJS.TranToStr, typed
      element.setTag(kFree);
    });
  } catch (const Error& e) {
    absorbed = e;
  }
  s->lastError = std::move(absorbed);  // calls nested in the wait have set theirs already
  return result;
}

std::vector<Text> LinkContrl::pool() const {
  std::vector<Text> tags;
  for (const auto& element : state_->Inet1) tags.push_back(element->Tag());
  return tags;
}

const std::optional<qz::Error>& LinkContrl::lastError() const {
  return state_->lastError;
}

const qz::ClassInfo& LinkContrl::staticClassInfo() {
  static const qz::ClassInfo info =
      qz::ClassBuilder<LinkContrl>("qzlink", "LinkContrl", "{8C2F4A61-7D3E-4B9A-A5C1-3E6F0B2D9A41}",
                                   "{8C2F4A61-7D3E-4B9A-A5C1-3E6F0B2D9A42}")
          .method<&LinkContrl::GetString>("GetString", {"mySend", "myTimeOut"})
          .help("Fetches a URL as UTF-8 text with a time-out in seconds; \"\" on any error")
          .build();
  return info;
}

}  // namespace qzlink

QZ_REGISTER_CLASSES(qzlink::LinkContrl)
