// PNG pictures through libpng's simplified reader, which keeps its error handling to
// itself: a damaged file comes back as a failed read, never as a jump through our frames.
#include <png.h>

#include "platform/ui/image/decoders.h"

namespace qz::ui::image {

Image decodePng(std::string_view bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) invalidPicture();
  struct Free {
    png_image* p;
    ~Free() { png_image_free(p); }
  } freeLater{&png};
  png.format = PNG_FORMAT_RGBA;
  Image img = blankImage(png.width, png.height);
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) invalidPicture();
  return img;
}

}  // namespace qz::ui::image
