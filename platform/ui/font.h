// StdFont: the font object of the automation layer (creatable as "qzplatform.StdFont"):
// name, size in points, bold, italic, underline, strikethrough, weight and character
// set, over the FontSpec value that surfaces draw with. Bold and Weight are two views of
// one attribute: setting Bold makes the weight 700 or 400, setting Weight makes Bold
// true above 550.
#pragma once

#include <cstdint>

#include "platform/automation/object.h"
#include "platform/platform.h"

namespace qz::ui {

class StdFont : public Object {
  QZ_OBJECT(StdFont)
 public:
  StdFont() = default;  // the default FontSpec
  explicit StdFont(FontSpec spec);

  // ---- published ----
  Text Name() const { return spec_.name; }
  void setName(Text name) { spec_.name = std::move(name); }
  // Points; raises 380 (invalid property value) when not above 0 or above 2160.
  double Size() const { return spec_.points; }
  void setSize(double points);
  bool Bold() const { return spec_.bold; }
  void setBold(bool bold);
  bool Italic() const { return spec_.italic; }
  void setItalic(bool on) { spec_.italic = on; }
  bool Underline() const { return spec_.underline; }
  void setUnderline(bool on) { spec_.underline = on; }
  bool Strikethrough() const { return spec_.strikethrough; }
  void setStrikethrough(bool on) { spec_.strikethrough = on; }
  // 1..1000; raises 380 outside.
  int16_t Weight() const { return spec_.weight; }
  void setWeight(int16_t weight);
  // 0..255; raises 380 outside.
  int16_t Charset() const { return static_cast<int16_t>(spec_.charset); }
  void setCharset(int16_t charset);

  // ---- C++ only ----
  const FontSpec& spec() const { return spec_; }
  // A new font object with the same attributes.
  Ref<StdFont> clone() const;

 private:
  FontSpec spec_;
};

// True when both are Nothing, or both are font objects with equal attributes.
bool sameFont(const Ref<StdFont>& a, const Ref<StdFont>& b);

}  // namespace qz::ui
