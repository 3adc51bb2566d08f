// decodeImage: the format told by the file's first bytes.
#include <cstring>

#include "platform/automation/error.h"
#include "platform/ui/image/decoders.h"

namespace qz::ui {

namespace image {

[[noreturn]] void invalidPicture() {
  raise(err::kInvalidPicture);
}

Image blankImage(int64_t width, int64_t height) {
  // Sides are checked before multiplying, so the buffer is at most 16384 × 16384 × 4 bytes and the
  // product cannot overflow a size_t.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) invalidPicture();
  Image img;
  img.width = static_cast<int32_t>(width);
  img.height = static_cast<int32_t>(height);
  img.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return img;
}

}  // namespace image

uint32_t Image::pixel(int32_t x, int32_t y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
  // Packs the four bytes red first, so red lands in the top byte.
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

Image decodeImage(std::string_view bytes) {
  return guardMemory([&] {
    // Each test checks the length first, so a file shorter than a signature never matches it and
    // is never read past its end.
    auto startsWith = [&](const char* magic, size_t n) {
      return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
    };
    if (startsWith("BM", 2)) return image::decodeBmp(bytes);
    if (startsWith("\x89PNG\r\n\x1a\n", 8)) return image::decodePng(bytes);
    if (startsWith("\xFF\xD8\xFF", 3)) return image::decodeJpeg(bytes);
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return image::decodeGif(bytes);
    // Input with no known signature, including empty input, raises 481.
    image::invalidPicture();
  });
}

}  // namespace qz::ui
