// The picture decoders behind decodeImage, one per format. Each takes the whole file's
// bytes, raises 481 when they are not a good picture of its format and returns an image
// with positive width and height not above kMaxSide.
#pragma once

#include <string_view>

#include "platform/ui/image.h"

namespace qz::ui::image {

inline constexpr int32_t kMaxSide = 16384;

Image decodeBmp(std::string_view bytes);
Image decodePng(std::string_view bytes);
Image decodeJpeg(std::string_view bytes);
Image decodeGif(std::string_view bytes);

// An image of width by height pixels, all zero; 481 when a side is not 1..kMaxSide.
Image blankImage(int64_t width, int64_t height);
[[noreturn]] void invalidPicture();

}  // namespace qz::ui::image
