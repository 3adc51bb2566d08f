// Picture files: each format decodes to the pixels it holds, and what is missing,
// damaged or not a picture raises the error a picture load raises.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstring>

#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/handles.h"
#include "platform/ui/image.h"
#include "platform/ui/picture.h"

namespace qz::ui {
namespace {

// A 3 x 2 picture: red, green, blue over white, black, grey.
const uint8_t kPixels[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                  {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}}};

// Writes the low n bytes of v, least significant first, as BMP headers store their numbers; for
// example le(54, 4) gives the bytes 0x36, 0, 0, 0. Any bits above the n bytes are dropped.
std::string le(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// 24 bits per pixel, bottom-up (or top-down), each row padded to 4 bytes.
std::string bmp24(bool topDown) {
  // Builds a 24-bit BMP of kPixels, storing each pixel as blue, green, red because c counts down
  // from 2.
  std::string rows;
  for (int r = 0; r < 2; ++r) {
    // Bottom-up storage puts the picture's last row first, so r = 0 reads y = 1; top-down storage
    // takes the rows in picture order.
    int y = topDown ? r : 1 - r;
    for (int x = 0; x < 3; ++x)
      for (int c = 2; c >= 0; --c) rows.push_back(static_cast<char>(kPixels[y][x][c]));
    // A row of 3 pixels at 3 bytes each is 9 bytes, and BMP rows are padded to a multiple of 4, so
    // 3 zero bytes make 12 and the two rows make 24.
    rows.append(3, '\0');  // 9 bytes -> 12
  }
  // File header: total size is the 54 header bytes plus the 24 row bytes (78), a zero reserved
  // word, then the pixel data offset 54, which is the 14-byte file header plus the 40-byte info
  // header.
  std::string f = "BM" + le(54 + rows.size(), 4) + le(0, 4) + le(54, 4);
  // Info header: size 40, width 3, then a height of 2 for bottom-up rows or -2 for top-down rows,
  // 1 plane, 24 bits, no compression and the pixel byte count. The remaining fields are two
  // resolutions and two zero palette counts.
  f += le(40, 4) + le(3, 4) + le(topDown ? static_cast<uint32_t>(-2) : 2, 4) + le(1, 2) +
       le(24, 2) + le(0, 4) + le(rows.size(), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4);
  return f + rows;
}

// 1 bit per pixel with a two-colour palette: a 2 x 2 checker of black and white.
std::string bmp1() {
  // Pixel data starts at 62, which is the 54 header bytes plus a palette of two 4-byte entries,
  // and the file is 8 bytes longer for two padded rows.
  std::string f = "BM" + le(62 + 8, 4) + le(0, 4) + le(62, 4);
  // The picture is 2 x 2 with 1 plane and 1 bit per pixel, the pixel data is 8 bytes, and 2
  // palette colours are used.
  f += le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) + le(1, 2) + le(0, 4) + le(8, 4) + le(0, 4) +
       le(0, 4) + le(2, 4) + le(0, 4);
  // Palette index 0 is black and index 1 is white.
  f += le(0x000000, 4) + le(0xFFFFFF, 4);
  // Each 1-bit row fits in one byte but is padded to 4, and the most significant bit is the
  // leftmost pixel, so the top row reads white, black and the bottom row black, white, as
  // EachFormatDecodes checks.
  f += std::string("\x40\0\0\0", 4) + std::string("\x80\0\0\0", 4);  // bottom row 01, top 10
  return f;
}

// Uses libpng's simplified API. The first call, with a null buffer, only reports the needed size;
// the second call writes into a buffer of that size, and resize trims it to the bytes actually
// written.
std::string png() {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = 3, img.height = 2;
  img.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, kPixels, 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, kPixels, 0, nullptr));
  out.resize(size);
  return out;
}

// libjpeg allocates the output buffer through jpeg_mem_dest and fills buf and size when
// compression finishes; the bytes are copied into the string and then the buffer is freed.
std::string jpeg() {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = 3, c.image_height = 2, c.input_components = 3, c.in_color_space = JCS_RGB;
  // jpeg_set_defaults picks its settings from the size, component count and colour space, so those
  // are set first. The sampling factors are overwritten after it because it sets its own.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  for (int i = 0; i < c.num_components; ++i)  // no colour subsampling: six pixels stay apart
    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < 2; ++y) {
    JSAMPROW row = const_cast<JSAMPLE*>(&kPixels[y][0][0]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string out(reinterpret_cast<char*>(buf), size);
  free(buf);
  return out;
}

// Writes the GIF through giflib's custom output: UserData points at out, and the callback appends
// each block to it and reports all n bytes as written.
std::string gif(bool interlaced) {
  std::string out;
  auto write = [](GifFileType* g, const GifByteType* b, int n) {
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(b), n);
    return n;
  };
  int error = 0;
  GifFileType* g = EGifOpen(&out, write, &error);
  // The first six entries are the six colours of kPixels in row order, so the rows below name
  // pixels by index 0 to 5. The two extra entries pad the map to 8, a power of two as GIF colour
  // maps need.
  GifColorType colors[8] = {{255, 0, 0}, {0, 255, 0},     {0, 0, 255}, {255, 255, 255},
                            {0, 0, 0},   {128, 128, 128}, {1, 2, 3},   {4, 5, 6}};
  ColorMapObject* map = GifMakeMapObject(8, colors);
  // The screen is 3 x 2 with background index 0, and the image covers it from 0, 0 with no local
  // colour map, so the global map applies.
  EGifPutScreenDesc(g, 3, 2, 8, 0, map);
  EGifPutImageDesc(g, 0, 0, 3, 2, interlaced, nullptr);
  GifPixelType rows[2][3] = {{0, 1, 2}, {3, 4, 5}};
  // Interlaced rows go in pass order; with two rows that is row 0, then row 1.
  for (auto& row : rows) EGifPutLine(g, row, 3);
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
  return out;
}

// The decoded buffer holds 4 bytes per pixel in row-major order, and only the first three channels
// are compared, so alpha is not checked. The size asserts stop the test before it indexes a buffer
// of another size.
void expectPixels(const Image& img, int tolerance) {
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(img.rgba[(y * 3 + x) * 4 + c], kPixels[y][x][c], tolerance)
            << x << "," << y << " channel " << c;
}

// JPEG is lossy, so it gets a tolerance of 8 per channel; every other format must match exactly.
TEST(Pictures, EachFormatDecodes) {
  struct Case {
    const char* name;
    std::string bytes;
    int tolerance;
  } cases[] = {{"bmp bottom-up", bmp24(false), 0},
               {"bmp top-down", bmp24(true), 0},
               {"png", png(), 0},
               {"gif", gif(false), 0},
               {"gif interlaced", gif(true), 0},
               {"jpeg", jpeg(), 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectPixels(decodeImage(c.bytes), c.tolerance);
  }
  // The checks show pixel(x, y) returning 0xRRGGBBAA with opaque alpha and y = 0 as the top row:
  // white is 0xFFFFFFFF and black is 0x000000FF.
  Image mono = decodeImage(bmp1());
  EXPECT_EQ(mono.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(mono.pixel(1, 0), 0x000000FFu);
  EXPECT_EQ(mono.pixel(0, 1), 0x000000FFu);
  EXPECT_EQ(mono.pixel(1, 1), 0xFFFFFFFFu);
}

TEST(Pictures, DamagedOrForeignBytesRaise481) {
  std::string b = bmp24(false), p = png(), j = jpeg(), g = gif(false);
  std::string hugeBmp = b;
  // Offset 18 is the width field, after the 14-byte file header and the 4-byte info header size.
  std::memcpy(&hugeBmp[18], le(100000, 4).data(), 4);  // width beyond the largest picture
  std::string shortRows = b.substr(0, b.size() - 5);
  std::string badJpeg = j.substr(0, 3) + std::string(40, 'x');
  std::string badPng = p.substr(0, 8) + std::string(30, '\0');
  // Covers no bytes, text, the bare BMP magic, a BMP cut inside its header or 5 bytes short of its
  // rows, a PNG signature followed by zeros, half a PNG, three JPEG bytes then junk, a JPEG cut at
  // 20 bytes, a GIF cut at 13 bytes and the bare GIF signature.
  const std::string cases[] = {"",
                               "hello",
                               "BM",
                               b.substr(0, 30),
                               shortRows,
                               hugeBmp,
                               badPng,
                               p.substr(0, p.size() / 2),
                               badJpeg,
                               j.substr(0, 20),
                               g.substr(0, 13),
                               "GIF89a"};
  for (const std::string& bytes : cases) expectError(481, [&] { decodeImage(bytes); });
}

// Error numbers are 53 for a missing file, 76 for a missing folder and 481 for bytes that are not
// a picture. An empty path does not raise: it gives an object with no image, handle 0 and Type 0,
// whereas a loaded PNG has Type 1.
TEST(Pictures, LoadPictureReadsFilesAndRaisesFileErrors) {
  qz::testing::TempDir dir;
  Ref<StdPicture> pic = loadPicture(fromUtf8(dir.write("a.png", png())));
  EXPECT_GT(pic->Handle(), 0);
  EXPECT_EQ(pic->Width(), 3);
  EXPECT_EQ(pic->Height(), 2);
  EXPECT_EQ(pic->Type(), 1);

  Ref<StdPicture> empty = loadPicture(u"");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Handle(), 0);
  EXPECT_FALSE(empty->hasImage());
  EXPECT_EQ(empty->Type(), 0);

  expectError(53, [&] { loadPicture(fromUtf8(dir.file("missing.png"))); });
  expectError(76, [&] { loadPicture(fromUtf8(dir.file("no/such.png"))); });
  expectError(481, [&] { loadPicture(fromUtf8(dir.write("text.jpg", "not a picture"))); });
}

// The object is made by class name and driven only through named properties and Load. A failed
// Load keeps the previous picture and handle. Loading an empty path clears the picture and
// releases the old handle, so handleInUse(first) is false.
TEST(Pictures, CreatedByNameEmptyThenLoadedLateBound) {
  qz::testing::TempDir dir;
  Ref<Object> obj = createObject("qzplatform.StdPicture");
  EXPECT_EQ(getProperty(*obj, "Handle").toLong(), 0);
  Variant path(fromUtf8(dir.write("a.gif", gif(false))));
  invoke(*obj, "Load", kMethod, std::span<Variant>(&path, 1));
  int32_t first = getProperty(*obj, "Handle").toLong();
  EXPECT_GT(first, 0);
  EXPECT_EQ(getProperty(*obj, "Width").toLong(), 3);
  Variant bad(fromUtf8(dir.write("bad.bmp", "BMxx")));
  expectError(481, [&] { invoke(*obj, "Load", kMethod, std::span<Variant>(&bad, 1)); });
  EXPECT_EQ(getProperty(*obj, "Handle").toLong(), first);  // unchanged by the failure
  Variant none(Text(u""));
  invoke(*obj, "Load", kMethod, std::span<Variant>(&none, 1));
  EXPECT_EQ(getProperty(*obj, "Handle").toLong(), 0);
  EXPECT_FALSE(handleInUse(first));
}

}  // namespace
}  // namespace qz::ui
