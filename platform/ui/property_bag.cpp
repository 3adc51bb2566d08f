// The property bag's comparison rule and the bag kept in memory.
#include "platform/ui/property_bag.h"

#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/picture.h"

namespace qz::ui {

namespace {
// What a saved window would keep of a value: objects lose their identity.
Variant storedForm(const Variant& v) {
  if (!v.isObject()) return v;
  Ref<Object> o = v.toObject();
  if (auto font = std::dynamic_pointer_cast<StdFont>(o)) return Variant(font->clone());
  if (auto pic = std::dynamic_pointer_cast<StdPicture>(o))
    return Variant(Ref<Object>(std::make_shared<StdPicture>(pic->image())));
  return v;  // another object: kept by reference (a bag in memory can do no better)
}
}  // namespace

bool sameStoredValue(const Variant& a, const Variant& b) {
  if (a.isObject() || b.isObject()) {
    if (!a.isObject() || !b.isObject()) return false;
    Ref<Object> x = a.toObject(), y = b.toObject();
    if (x == y) return true;
    auto fx = std::dynamic_pointer_cast<StdFont>(x), fy = std::dynamic_pointer_cast<StdFont>(y);
    return fx && fy && sameFont(fx, fy);
  }
  return a == b;
}

Variant MemoryPropertyBag::read(const Text& name, const Variant& defaultValue) {
  for (const auto& [n, v] : values_)
    if (n == name) return storedForm(v);
  return defaultValue;
}

void MemoryPropertyBag::write(const Text& name, const Variant& value, const Variant& defaultValue) {
  auto it = std::find_if(values_.begin(), values_.end(), [&](auto& e) { return e.first == name; });
  if (sameStoredValue(value, defaultValue)) {
    if (it != values_.end()) values_.erase(it);
    return;
  }
  Variant kept = storedForm(value);
  if (it != values_.end())
    it->second = std::move(kept);
  else
    values_.emplace_back(name, std::move(kept));
}

std::vector<Text> MemoryPropertyBag::names() const {
  std::vector<Text> out;
  for (const auto& [n, v] : values_) out.push_back(n);
  return out;
}

bool MemoryPropertyBag::contains(const Text& name) const {
  for (const auto& [n, v] : values_)
    if (n == name) return true;
  return false;
}

void MemoryPropertyBag::clear() {
  values_.clear();
}

}  // namespace qz::ui
