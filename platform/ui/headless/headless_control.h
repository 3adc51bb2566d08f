// The terminal backend's controls: a surface that keeps its persistent image as pixels
// in memory (pictures stretched into it) and the texts printed on it as a list, since a
// terminal has no fonts to draw glyphs with; and the control window around it.
//
// Text measures follow a fixed model that needs no font files: the em is the font's
// size in pixels at 96 dpi (points * 96 / 72, rounded); a full-width character (CJK,
// kana, Hangul, full-width forms: code units from U+2E80 up, surrogates counted once
// per pair) advances one em, any other character half an em rounded up; a line is an em
// and a quarter (rounded up) high. Measures are whole pixels, in twips.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/surface.h"

namespace qz::ui {

class HeadlessSurface : public Surface {
 public:
  HeadlessSurface(double width, double height);

  double scaleWidth() const override { return width_; }
  double scaleHeight() const override { return height_; }
  void paintPicture(const StdPicture& picture, double x, double y, double width,
                    double height) override;
  void print(const Text& text) override;
  void clear() override;
  void refresh() override {}
  double textWidth(const Text& text) const override;
  double textHeight(const Text& text) const override;

  // Changes the size; the image keeps what fits and fills the rest with backColor.
  void resize(double width, double height);

  // What a print left on the surface (until clear()).
  struct PrintedText {
    Text text;
    double x = 0, y = 0;  // twips
    Color color;
    FontSpec font;
  };
  const std::vector<PrintedText>& printed() const { return printed_; }
  // The persistent image, one pixel per 15 twips.
  const Image& image() const { return image_; }

 private:
  void fill(int32_t x0, int32_t y0, Color c);

  double width_, height_;
  Image image_;
  std::vector<PrintedText> printed_;
};

class HeadlessControlWindow : public ControlWindow {
 public:
  HeadlessControlWindow(double width, double height)
      : surface_(std::make_unique<HeadlessSurface>(width, height)) {}
  // A window around a surface of a derived kind (the recording double's).
  explicit HeadlessControlWindow(std::unique_ptr<HeadlessSurface> surface)
      : surface_(std::move(surface)) {}

  HeadlessSurface& surface() override { return *surface_; }
  double width() const override { return surface_->scaleWidth(); }
  double height() const override { return surface_->scaleHeight(); }
  void resize(double width, double height) override;

 private:
  std::unique_ptr<HeadlessSurface> surface_;
};

}  // namespace qz::ui
