// The terminal backend's surface and control window.
#include "platform/ui/headless/headless_control.h"

#include <algorithm>
#include <cmath>

#include "platform/automation/error.h"
#include "platform/ui/picture.h"

namespace qz::ui {

namespace {
constexpr double kTwipsPerPixel = 15;

// Rounds to whole pixels and clamps to 0..16384: 1000 twips give 67 pixels, and 300000 give 16384.
int32_t pixels(double twips) {
  double p = std::round(twips / kTwipsPerPixel);
  return p < 0 ? 0 : p > 16384 ? 16384 : static_cast<int32_t>(p);
}

// A 10-point font gives round(13.33) = 13 pixels; clamping to 1..4096 keeps an em of at least one
// pixel.
int32_t emPixels(const FontSpec& f) {
  double em = std::round(f.points * 96 / 72);
  return em < 1 ? 1 : em > 4096 ? 4096 : static_cast<int32_t>(em);
}

// Code units from U+2E80 up count as full width, except two ranges near the top, which stay half
// width.
bool fullWidth(char16_t c) {
  return c >= 0x2E80 && !(c >= 0xFF61 && c <= 0xFFDC) && !(c >= 0xFFE8 && c <= 0xFFEE);
}

// Each line of text, split at CR LF, CR or LF.
template <class F>
void forEachLine(const Text& text, F f) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text closes a line too, so empty text is one empty line, and "a\n" is "a"
    // plus an empty line.
    if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
      f(TextView(text).substr(start, i - start));
      // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not three.
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
}
}  // namespace

HeadlessSurface::HeadlessSurface(double width, double height) : width_(0), height_(0) {
  resize(width, height);
}

void HeadlessSurface::resize(double width, double height) {
  // The old pixels are moved out first. The new image is painted with backColor, and then the
  // top-left part that both sizes share is copied back; this order keeps the old pixels on top.
  Image old = std::move(image_);
  width_ = std::max(0.0, width);
  height_ = std::max(0.0, height);
  image_ = Image();
  image_.width = pixels(width_);
  image_.height = pixels(height_);
  guardMemory(
      [&] { image_.rgba.assign(static_cast<size_t>(image_.width) * image_.height * 4, 0); });
  fill(0, 0, resolve(backColor));
  for (int32_t y = 0; y < std::min(old.height, image_.height); ++y)
    std::copy_n(&old.rgba[static_cast<size_t>(y) * old.width * 4],
                static_cast<size_t>(std::min(old.width, image_.width)) * 4,
                &image_.rgba[static_cast<size_t>(y) * image_.width * 4]);
}

void HeadlessSurface::fill(int32_t x0, int32_t y0, Color c) {
  for (int32_t y = y0; y < image_.height; ++y)
    for (int32_t x = x0; x < image_.width; ++x) {
      uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
      p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
    }
}

void HeadlessSurface::paintPicture(const StdPicture& picture, double x, double y, double width,
                                   double height) {
  const Image& src = *picture.image();
  if (!picture.hasImage() || src.empty()) return;
  // Nearest source pixel for the centre of each destination pixel; source-over blending.
  const double left = x / kTwipsPerPixel, top = y / kTwipsPerPixel;
  const double w = width / kTwipsPerPixel, h = height / kTwipsPerPixel;
  // A destination under half a pixel either way, or with a coordinate that is infinite or NaN,
  // draws nothing. A negative width or height mirrors the picture, because u or v then runs from 1
  // down to 0.
  if (!(std::abs(w) >= 0.5 && std::abs(h) >= 0.5) || !std::isfinite(left + top + w + h)) return;
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min(left, left + w))));
  const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min(top, top + h))));
  const double x1d = std::min<double>(image_.width, std::ceil(std::max(left, left + w)));
  const double y1d = std::min<double>(image_.height, std::ceil(std::max(top, top + h)));
  for (int32_t dy = y0; dy < y1d; ++dy) {
    double v = (dy + 0.5 - top) / h;
    if (v < 0 || v >= 1) continue;
    int32_t sy = std::min(src.height - 1, static_cast<int32_t>(v * src.height));
    for (int32_t dx = x0; dx < x1d; ++dx) {
      double u = (dx + 0.5 - left) / w;
      if (u < 0 || u >= 1) continue;
      int32_t sx = std::min(src.width - 1, static_cast<int32_t>(u * src.width));
      const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
      uint8_t* d = &image_.rgba[(static_cast<size_t>(dy) * image_.width + dx) * 4];
      const unsigned a = s[3];
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
      d[3] = 255;
    }
  }
}

void HeadlessSurface::print(const Text& text) {
  // The next print starts at the left edge, below this one by the text's own height.
  printed_.push_back({text, currentX, currentY, resolve(foreColor), font});
  currentX = 0;
  currentY += textHeight(text);
}

void HeadlessSurface::clear() {
  fill(0, 0, resolve(backColor));
  printed_.clear();
  currentX = currentY = 0;
}

double HeadlessSurface::textWidth(const Text& text) const {
  // With "ab" and "漢" on two lines at a 13-pixel em, the widths are 7 + 7 = 14 and 13 pixels, so
  // the result is 14 pixels, or 210 twips.
  const int32_t em = emPixels(font), half = (em + 1) / 2;
  int64_t widest = 0;
  forEachLine(text, [&](TextView line) {
    int64_t w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      char16_t c = line[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size()) {
        ++i;  // a pair is one character, from the planes where CJK extensions live
        w += em;
      } else {
        w += fullWidth(c) ? em : half;
      }
    }
    widest = std::max(widest, w);
  });
  return static_cast<double>(widest) * kTwipsPerPixel;
}

double HeadlessSurface::textHeight(const Text& text) const {
  const int32_t em = emPixels(font);
  int64_t lines = 0;
  forEachLine(text, [&](TextView) { ++lines; });
  // Each line is em + ceil(em / 4): at a 13-pixel em that is 13 + 4 = 17 pixels, so two lines are
  // 510 twips.
  return static_cast<double>(lines * (em + (em + 3) / 4)) * kTwipsPerPixel;
}

void HeadlessControlWindow::resize(double width, double height) {
  // The surface is resized before deliverResize, so the window's width() and height() already
  // report the new size.
  surface_->resize(width, height);
  deliverResize();
}

}  // namespace qz::ui
