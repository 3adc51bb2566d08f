// GIF pictures through giflib: the first frame, drawn at its place on a canvas of the
// logical screen's size; pixels outside the frame and the transparent colour are left
// transparent.
#include <gif_lib.h>

#include <cstring>

#include "platform/ui/image/decoders.h"

namespace qz::ui::image {

namespace {
struct Source {
  std::string_view bytes;
  size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
  auto* src = static_cast<Source*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(wanted < 0 ? 0 : wanted), src->bytes.size() - src->at);
  std::memcpy(out, src->bytes.data() + src->at, n);
  src->at += n;
  return static_cast<int>(n);
}

struct Closer {
  GifFileType* gif;
  ~Closer() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};
}  // namespace

Image decodeGif(std::string_view bytes) {
  Source src{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, readFromMemory, &error);
  if (!gif) invalidPicture();
  Closer closer{gif};
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) invalidPicture();

  const SavedImage& frame = gif->SavedImages[0];
  const GifImageDesc& desc = frame.ImageDesc;
  const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!colors || !frame.RasterBits || desc.Width <= 0 || desc.Height <= 0) invalidPicture();
  int transparent = NO_TRANSPARENT_COLOR;
  GraphicsControlBlock gcb;
  if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) transparent = gcb.TransparentColor;

  // A screen smaller than its frame (some writers leave it 0) grows to hold the frame.
  int64_t width = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
  int64_t height = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
  Image img = blankImage(width, height);
  for (int y = 0; y < desc.Height; ++y) {
    for (int x = 0; x < desc.Width; ++x) {
      int index = frame.RasterBits[static_cast<size_t>(y) * desc.Width + x];
      if (index == transparent || index >= colors->ColorCount) continue;
      const GifColorType& c = colors->Colors[index];
      uint8_t* p = &img.rgba[((static_cast<size_t>(desc.Top) + y) * img.width + desc.Left + x) * 4];
      p[0] = c.Red;
      p[1] = c.Green;
      p[2] = c.Blue;
      p[3] = 255;
    }
  }
  return img;
}

}  // namespace qz::ui::image
