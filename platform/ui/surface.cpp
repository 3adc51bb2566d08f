// Colours of a surface: system colour numbers resolved through the surface's palette.
#include "platform/ui/surface.h"

namespace qz::ui {

// Looks up one of the 31 fixed entries of the classic scheme by position; a backend's own
// systemColor does not pass through here.
Color classicSystemColor(int index) {
  // The classic desktop scheme, indexes 0..30.
  static constexpr Color kClassic[] = {
      {212, 208, 200}, {58, 110, 165},  {10, 36, 106},   {128, 128, 128}, {212, 208, 200},
      {255, 255, 255}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {255, 255, 255},
      {212, 208, 200}, {212, 208, 200}, {128, 128, 128}, {10, 36, 106},   {255, 255, 255},
      {212, 208, 200}, {128, 128, 128}, {128, 128, 128}, {0, 0, 0},       {212, 208, 200},
      {255, 255, 255}, {64, 64, 64},    {212, 208, 200}, {0, 0, 0},       {255, 255, 225},
      {181, 181, 181}, {0, 0, 128},     {166, 202, 240}, {192, 192, 192}, {49, 106, 197},
      {236, 233, 216}};
  // An index outside 0..30, negative ones included, yields a value-initialized Color, the black
  // the header promises for an unknown index.
  if (index < 0 || index >= static_cast<int>(std::size(kClassic))) return {};
  return kClassic[index];
}

Color Surface::resolve(uint32_t color) const {
  // With the flag bit set only the low byte counts, so 0x80000012 asks the virtual systemColor for
  // index 18.
  if (color & kSystemColorFlag) return systemColor(static_cast<int>(color & 0xFF));
  // Otherwise the bytes are read low to high as red, green and blue (0x00BBGGRR), and the high
  // byte is ignored: 0x0000FF00 gives red 0, green 255, blue 0.
  return {static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
          static_cast<uint8_t>((color >> 16) & 0xFF)};
}

}  // namespace qz::ui
