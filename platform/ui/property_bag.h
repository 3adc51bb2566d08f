// PropertyBag: the container's store of a control's saved properties, a set of named
// values kept with the window. A read answers the stored value or the default the read
// gives; a write stores the value only when it differs from the default the write gives
// (and otherwise drops any value stored before under that name, so that reading back
// gives the value written). Fonts compare by value (every attribute); other objects by
// identity; Nothing equals only Nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/automation/variant.h"

namespace qz::ui {

class PropertyBag {
 public:
  PropertyBag() = default;
  PropertyBag(const PropertyBag&) = delete;
  PropertyBag& operator=(const PropertyBag&) = delete;
  virtual ~PropertyBag() = default;

  // The stored value of name, or defaultValue when none is stored. A stored picture or
  // font comes back as a new object equal to the one written.
  virtual Variant read(const Text& name, const Variant& defaultValue) = 0;
  // Stores value under name unless it equals defaultValue.
  virtual void write(const Text& name, const Variant& value, const Variant& defaultValue) = 0;
};

// The rule both sides of a bag use: are two values the same for storing?
bool sameStoredValue(const Variant& a, const Variant& b);

// A bag kept in memory, in the form a saved window would keep: values, fonts as their
// attributes, pictures as their pixels (an empty picture as an empty picture).
class MemoryPropertyBag : public PropertyBag {
 public:
  Variant read(const Text& name, const Variant& defaultValue) override;
  void write(const Text& name, const Variant& value, const Variant& defaultValue) override;

  // What is stored, for tests and hosts: the names in the order first written.
  std::vector<Text> names() const;
  bool contains(const Text& name) const;
  void clear();

 private:
  std::vector<std::pair<Text, Variant>> values_;  // in writing order; objects as copies
};

// Whatever a control does when its container places, loads and saves it.
class PersistentControl {
 public:
  virtual ~PersistentControl() = default;
  // Placed anew on a window.
  virtual void initProperties() = 0;
  // Loaded with a saved window.
  virtual void readProperties(PropertyBag& bag) = 0;
  // The window is being saved.
  virtual void writeProperties(PropertyBag& bag) = 0;
};

}  // namespace qz::ui
