// BMP pictures, read by hand: the file header, a core (12-byte) or info (40 and larger)
// header, 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields,
// bottom-up or top-down. Every offset is checked against the file's size.
#include <cstring>

#include "platform/ui/image/decoders.h"

namespace qz::ui::image {

namespace {
// Every read is checked against the file's size first, and any read out of range raises 481
// through invalidPicture.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  uint32_t u32(size_t at) const {
    need(at, 4);
    return u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | static_cast<uint32_t>(u8(at + 3)) << 24;
  }
  uint16_t u16(size_t at) const {
    need(at, 2);
    return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8);
  }
  uint32_t u8(size_t at) const {
    need(at, 1);
    return static_cast<uint8_t>(b_[at]);
  }
  void need(size_t at, size_t n) const {
    // Written as n > size - at, after checking at ≤ size, so the test cannot overflow the way at +
    // n could.
    if (at > b_.size() || n > b_.size() - at) invalidPicture();
  }

 private:
  std::string_view b_;
};

// Spreads the bits of mask into 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  // shift is the mask's lowest set bit and bits is the run of set bits above it; for example,
  // 0x03E0 gives shift 5 and bits 5.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t of(uint32_t v) const {
    if (!bits) return 0;
    uint32_t x = (v & mask) >> shift;
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // Scales the field to 0..255 with rounding: with 5 bits, 31 gives 255 and 16 gives (4080 + 15)
    // / 31 = 132.
    return static_cast<uint8_t>((static_cast<uint64_t>(x) * 255 + max / 2) / max);
  }
};
}  // namespace

Image decodeBmp(std::string_view bytes) {
  Reader r(bytes);
  // Offsets 10 and 14 hold where the pixels start and the header's size; the size then picks
  // 16-bit or 32-bit fields for width and height.
  const uint32_t pixelsAt = r.u32(10);
  const uint32_t headerSize = r.u32(14);
  int64_t width, height;
  uint32_t bits, compression = 0, paletteSize = 0;
  size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = r.u16(18);
    height = static_cast<int16_t>(r.u16(20));
    bits = r.u16(24);
    paletteEntry = 3;
  } else if (headerSize >= 40) {
    // The whole declared header must be present, so later reads of fields inside it stay within
    // the file.
    r.need(14, headerSize);
    width = static_cast<int32_t>(r.u32(18));
    height = static_cast<int32_t>(r.u32(22));
    bits = r.u16(28);
    compression = r.u32(30);
    paletteSize = r.u32(46);
  } else {
    invalidPicture();
  }
  if (r.u16(headerSize == 12 ? 22 : 26) != 1) invalidPicture();  // planes
  const bool topDown = height < 0;
  if (topDown) height = -height;

  uint32_t masks[4] = {0, 0, 0, 0};            // red, green, blue, alpha
  if (compression == 3 || compression == 6) {  // bit fields (in the header or after it)
    if (bits != 16 && bits != 32) invalidPicture();
    // The masks follow the 40-byte info header at offset 54, with alpha after them at 66 when the
    // header is large enough or compression 6 says so.
    for (int i = 0; i < 3; ++i) masks[i] = r.u32(14 + 40 + 4 * i);
    if (compression == 6 || headerSize >= 56) masks[3] = r.u32(14 + 40 + 12);
  } else if (compression != 0) {
    invalidPicture();  // run-length and embedded JPEG/PNG bitmaps are not read
  } else if (bits == 16) {
    // Without bit fields, 16 bits are five per channel and 32 bits are eight, with no alpha mask,
    // so alpha stays 255.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bits == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }

  std::vector<uint8_t> palette;  // r, g, b per entry
  if (bits == 1 || bits == 4 || bits == 8) {
    // A count of 0 means the full 2^bits entries, and more than that is rejected. Entries are 3
    // bytes in a core header and 4 otherwise, stored blue first.
    uint32_t entries = paletteSize ? paletteSize : 1u << bits;
    if (entries > 1u << bits) invalidPicture();
    size_t at = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    r.need(at, entries * paletteEntry);
    for (uint32_t i = 0; i < entries; ++i) {
      size_t e = at + i * paletteEntry;
      palette.push_back(static_cast<uint8_t>(r.u8(e + 2)));
      palette.push_back(static_cast<uint8_t>(r.u8(e + 1)));
      palette.push_back(static_cast<uint8_t>(r.u8(e)));
    }
  } else if (bits != 16 && bits != 24 && bits != 32) {
    invalidPicture();
  }

  Image img = blankImage(width, height);
  // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, so each row takes 12 bytes.
  const size_t stride = ((static_cast<size_t>(img.width) * bits + 31) / 32) * 4;
  r.need(pixelsAt, stride * static_cast<size_t>(img.height));
  const Channel ch[4] = {Channel(masks[0]), Channel(masks[1]), Channel(masks[2]),
                         Channel(masks[3])};
  for (int32_t row = 0; row < img.height; ++row) {
    const size_t line =
        pixelsAt + stride * static_cast<size_t>(topDown ? row : img.height - 1 - row);
    uint8_t* out = &img.rgba[static_cast<size_t>(row) * img.width * 4];
    for (int32_t x = 0; x < img.width; ++x, out += 4) {
      out[3] = 255;
      if (!palette.empty()) {
        size_t bit = static_cast<size_t>(x) * bits;
        uint32_t byte = r.u8(line + bit / 8);
        // Pixels are packed from each byte's high bits: at 4 bits, x = 0 is the high nibble and x
        // = 1 the low one. An index past a short palette raises 481.
        uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index * 3 >= palette.size()) invalidPicture();
        std::memcpy(out, &palette[index * 3], 3);
      } else if (bits == 24) {
        size_t p = line + static_cast<size_t>(x) * 3;
        out[0] = static_cast<uint8_t>(r.u8(p + 2));
        out[1] = static_cast<uint8_t>(r.u8(p + 1));
        out[2] = static_cast<uint8_t>(r.u8(p));
      } else {
        uint32_t v = bits == 16 ? r.u16(line + static_cast<size_t>(x) * 2)
                                : r.u32(line + static_cast<size_t>(x) * 4);
        for (int c = 0; c < 3; ++c) out[c] = ch[c].of(v);
        if (masks[3]) out[3] = ch[3].of(v);
      }
    }
  }
  return img;
}

}  // namespace qz::ui::image
