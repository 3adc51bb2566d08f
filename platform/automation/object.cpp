// Type info lookups, enumerators and event sinks.
#include "platform/automation/object.h"

#include "platform/automation/binder.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/strings.h"

namespace qz {

// Only the four exact flag values have names. A combined mask such as kMethod | kGet (3) matches
// no case and gives "?".
const char* invokeKindName(int kind) {
  switch (kind) {
    case kMethod:
      return "method";
    case kGet:
      return "get";
    case kLet:
      return "let";
    case kSet:
      return "set";
    default:
      return "?";
  }
}

// This is a linear scan over the notes that ignores ASCII case only. When a name appears twice,
// the first entry wins. The returned view points into notes, so it stays valid only while this
// ClassInfo lives.
std::string_view ClassInfo::noteOf(std::string_view member) const {
  for (const auto& [name, text] : notes)
    if (equalsIgnoreAsciiCase(name, member)) return text;
  return {};
}

// Counts every parameter not marked optional, wherever it sits in the list.
size_t MemberInfo::requiredParams() const {
  size_t n = 0;
  for (const auto& p : params)
    if (!p.optional) ++n;
  return n;
}

// Keys are lower-cased so that lookups ignore ASCII case. emplace keeps the first id seen for a
// name, so the several accessors of one property add a single entry. Clearing first lets a second
// call rebuild the table after members change.
void InterfaceInfo::index() {
  byName_.clear();
  for (const auto& m : members) byName_.emplace(lowerAscii(m.name), m.id);
}

// Returns a pointer into the name table, or nullptr for an unknown name. The pointer is
// invalidated when index() rebuilds the table.
const DispId* InterfaceInfo::idOfName(std::string_view name) const {
  auto it = byName_.find(lowerAscii(name));
  return it == byName_.end() ? nullptr : &it->second;
}

// kinds is a bitmask. Take id 5 with a get listed before a method and kinds = kMethod | kGet: the
// get is remembered, then the method is returned when reached. Without a method, the first
// matching accessor in published order is returned.
const MemberInfo* InterfaceInfo::find(DispId id, int kinds) const {
  const MemberInfo* found = nullptr;
  for (const auto& m : members) {
    if (m.id != id || !(m.kind & kinds)) continue;
    if (m.kind == kMethod) return &m;  // a method wins over a property get
    if (!found) found = &m;
  }
  return found;
}

// Matches on id alone, whatever the kind, in published order.
const MemberInfo* InterfaceInfo::first(DispId id) const {
  for (const auto& m : members)
    if (m.id == id) return &m;
  return nullptr;
}

namespace {
// Hands out a copy taken at creation, so later changes to the source values do not show. After the
// last value, next keeps returning false, because pos_ is never reset.
class VectorEnumerator : public Enumerator {
 public:
  explicit VectorEnumerator(std::vector<Variant> values) : values_(std::move(values)) {}
  bool next(Variant& out) override {
    if (pos_ >= values_.size()) return false;
    out = values_[pos_++];
    return true;
  }

 private:
  std::vector<Variant> values_;
  size_t pos_ = 0;
};
}  // namespace

// Built once, on the first call, as a function-local static. Every enumerator, including
// VectorEnumerator, returns this same info.
const ClassInfo& Enumerator::classInfo() const {
  static const ClassInfo info =
      ClassBuilder<Enumerator>("qzplatform", "Enumerator", "{6B0F5D1E-3C2A-4E7B-9F10-2D4C8A1B7E01}",
                               "{6B0F5D1E-3C2A-4E7B-9F10-2D4C8A1B7E02}", false)
          .build();
  return info;
}

Ref<Enumerator> makeEnumerator(std::vector<Variant> values) {
  return std::make_shared<VectorEnumerator>(std::move(values));
}

// Cookies start at 1 and only grow, so a cookie is not handed out twice by one source.
int EventSource::connect(Sink sink) {
  int cookie = nextCookie_++;
  sinks_.emplace_back(cookie, std::move(sink));
  return cookie;
}

// An unknown cookie, or one already disconnected, leaves the list unchanged.
void EventSource::disconnect(int cookie) {
  std::erase_if(sinks_, [cookie](const auto& s) { return s.first == cookie; });
}

void EventSource::fire(std::string_view event, std::span<Variant> args) {
  // A sink may disconnect itself while it runs: walk a copy.
  auto sinks = sinks_;
  // Sinks connected during this round are not called until the next fire. A sink disconnected by
  // an earlier sink in the same round is still called, because the copy holds it. args is shared,
  // so a value one sink writes is seen by the next.
  for (auto& s : sinks) s.second(event, args);
}

}  // namespace qz
