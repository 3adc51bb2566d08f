// Surface: a control's persistent drawing surface. What is drawn stays on an image
// kept by the surface and is shown again at every repaint, until clear(). Coordinates
// and sizes are twips (15 twips are one pixel at 96 dpi), from the top left corner.
//
// The surface carries the drawing state a print uses -- the current position, the fore
// colour and the font -- as plain values (this base class); backends implement the
// drawing calls. Called on the user-interface thread only.
#pragma once

#include <cstdint>

#include "platform/automation/text.h"
#include "platform/platform.h"

namespace qz::ui {

class StdPicture;

// Colours are 32-bit numbers: 0x00BBGGRR (red in the low byte), or, with the high bit
// set, a system colour whose index is the low byte (0x80000012: the colour of button
// text, index 18).
inline constexpr uint32_t kSystemColorFlag = 0x80000000u;
inline constexpr uint32_t kButtonTextColor = 0x80000012u;
inline constexpr uint32_t kButtonFaceColor = 0x8000000Fu;

// The classic desktop palette: the colour of a system colour index (0..30); black for an
// unknown index. Backends with a palette of their own answer systemColor themselves.
Color classicSystemColor(int index);

class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  virtual ~Surface() = default;

  // ---- Drawing state (read and written freely; no drawing happens) ----
  double currentX = 0, currentY = 0;      // where the next print starts (twips)
  uint32_t foreColor = kButtonTextColor;  // colour of printed text
  uint32_t backColor = kButtonFaceColor;  // what clear() fills with
  FontSpec font;                          // font of printed text and of measures

  // ---- Extent ----
  // The drawing area's width and height in twips (the control's size).
  virtual double scaleWidth() const = 0;
  virtual double scaleHeight() const = 0;

  // ---- Drawing (all on the persistent image) ----

  // Draws picture stretched to the rectangle. A picture without an image draws nothing.
  // Never fails.
  virtual void paintPicture(const StdPicture& picture, double x, double y, double width,
                            double height) = 0;
  // Prints text at (currentX, currentY) in foreColor and font, over what is drawn; then,
  // as a print statement does, currentX becomes 0 and currentY grows by textHeight(text).
  virtual void print(const Text& text) = 0;
  // Fills the whole image with backColor and sets the current position to 0, 0.
  virtual void clear() = 0;
  // Shows the persistent image on the screen at once.
  virtual void refresh() = 0;

  // ---- Measures in the current font, twips ----
  // Width of text's widest line; 0 for "". Never fails.
  virtual double textWidth(const Text& text) const = 0;
  // Height of text's lines (one line for ""). Never fails.
  virtual double textHeight(const Text& text) const = 0;

  // ---- Colours ----
  // The colour a system colour index draws in on this surface.
  virtual Color systemColor(int index) const { return classicSystemColor(index); }
  // The colour a 32-bit colour number draws in.
  Color resolve(uint32_t color) const;
};

}  // namespace qz::ui
