// Image: decoded pixels, the one form every backend draws a picture from, and the
// decoders of the picture files a picture may be loaded from (BMP, JPEG, PNG, GIF).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qz::ui {

// Pixels row by row from the top left, four bytes each: red, green, blue, alpha
// (straight, not premultiplied). Width and height are positive for a decoded image.
struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) as 0xRRGGBBAA; both coordinates must be inside.
  uint32_t pixel(int32_t x, int32_t y) const;
};

// Decodes a picture file's bytes; the format is told by its content (BMP, JPEG, PNG,
// GIF: the first frame), never by a name. Raises 481 (invalid picture) for anything
// else, a damaged file or an image larger than 16384 pixels either way; raises 7 when
// the pixels do not fit in memory. Never reads past the bytes given.
Image decodeImage(std::string_view bytes);

}  // namespace qz::ui
