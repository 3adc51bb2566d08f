// JPEG pictures through libjpeg. libjpeg reports a fatal error by calling error_exit,
// which must not return; it jumps back to decodeJpeg's setjmp. Nothing with a destructor
// lives between the jump and its target: the pixels are allocated before setjmp.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/ui/image/decoders.h"

namespace qz::ui::image {

namespace {
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void onMessage(j_common_ptr) {}  // warnings stay quiet

struct Decoder {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  bool created = false;
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// Reads the header; false on a damaged file.
bool readHeader(Decoder& d, std::string_view bytes) {
  d.cinfo.err = jpeg_std_error(&d.err.pub);
  d.err.pub.error_exit = onError;
  d.err.pub.output_message = onMessage;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  d.cinfo.out_color_space = JCS_RGB;  // grey, YCbCr and CMYK all come out as RGB
  return true;
}

// Decodes the rows into rgba (already sized); false on a damaged file.
bool readRows(Decoder& d, uint8_t* rgba, JSAMPLE* row, int32_t width, int32_t height) {
  if (setjmp(d.err.jump)) return false;
  jpeg_start_decompress(&d.cinfo);
  if (static_cast<int32_t>(d.cinfo.output_width) != width ||
      static_cast<int32_t>(d.cinfo.output_height) != height || d.cinfo.output_components != 3)
    return false;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const size_t y = d.cinfo.output_scanline;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&d.cinfo, rows, 1) != 1) return false;
    uint8_t* out = rgba + y * static_cast<size_t>(width) * 4;
    for (int32_t x = 0; x < width; ++x) {
      out[x * 4] = row[x * 3];
      out[x * 4 + 1] = row[x * 3 + 1];
      out[x * 4 + 2] = row[x * 3 + 2];
      out[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&d.cinfo);
  return true;
}
}  // namespace

Image decodeJpeg(std::string_view bytes) {
  Decoder d;
  if (!readHeader(d, bytes)) invalidPicture();
  Image img = blankImage(d.cinfo.image_width, d.cinfo.image_height);
  std::vector<JSAMPLE> row(static_cast<size_t>(img.width) * 3);
  if (!readRows(d, img.rgba.data(), row.data(), img.width, img.height)) invalidPicture();
  return img;
}

}  // namespace qz::ui::image
