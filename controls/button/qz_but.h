// qzBut: the image button. A caption centred over a background picture, with a normal,
// a hover and a pressed picture painted on the control's persistent surface as the mouse
// enters, leaves, presses and releases; mouse and key events passed on to the host.
//
// The logic knows no toolkit: it draws through the platform's ui::Surface and takes its
// input through ui::ControlInput, delivered by whatever hosts its ui::ControlWindow (a
// Qt widget, the terminal backend, a test). Its container places, loads and saves it
// through ui::PersistentControl with a ui::PropertyBag.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/automation/object.h"
#include "platform/platform.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "platform/ui/property_bag.h"

namespace qzbutton {

using qz::Ref;
using qz::Text;
using qz::ui::StdFont;
using qz::ui::StdPicture;

class qzBut : public qz::Object,
              public qz::EventSource,
              public qz::ui::ControlInput,
              public qz::ui::PersistentControl {
  QZ_OBJECT(qzBut)
 public:
  // Design width and height, twips.
  static constexpr double kDesignWidth = 4800, kDesignHeight = 2010;
  // The colour of button text: a system colour number.
  static constexpr int32_t kDefaultForeColor = static_cast<int32_t>(0x80000012u);
  static constexpr int32_t kTimerMs = 100;

  // Creates the control's window on the current platform, 4800 by 2010 twips, with the
  // built-in background picture; not hovering, timer off.
  qzBut();
  ~qzBut() override;

  // ---- _qzBut, in published order ----

  // The caption colour as its 32-bit number (0x00BBGGRR, or a system colour with the
  // high bit set, resolved by the surface only when drawing).
  int32_t ForeColor() const { return foreColor_; }
  void setForeColor(int32_t color);
  bool Enabled() const;
  void setEnabled(bool enabled);
  Ref<StdFont> Font() const { return font_; }
  // Nothing raises 91: a caption always has a font.
  void setFont(Ref<StdFont> font);
  int16_t BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int16_t style);
  // Paints the background picture (when it has an image) and the caption.
  void UserControl_Resize();
  Text Caption() const { return caption_; }
  void setCaption(Text caption);
  int32_t hwnd() const;
  Ref<StdPicture> Picture() const { return picture_; }
  void setPicture(Ref<StdPicture> picture);
  Ref<StdPicture> DefaulPicture() const { return defaulPicture_; }
  void setDefaulPicture(Ref<StdPicture> picture);
  Ref<StdPicture> MovePicture() const { return movePicture_; }
  void setMovePicture(Ref<StdPicture> picture);
  Ref<StdPicture> DownPicture() const { return downPicture_; }
  void setDownPicture(Ref<StdPicture> picture);
  float TextWidth(Text& Str) const;
  float TextHeight(Text& Str) const;

  // ---- ControlInput: what the window delivers ----
  void mouseDown(int16_t button, int16_t shift, float x, float y) override;
  void mouseMove(int16_t button, int16_t shift, float x, float y) override;
  void mouseUp(int16_t button, int16_t shift, float x, float y) override;
  void click() override;
  void keyDown(int16_t keyCode, int16_t shift) override;
  void resized() override { UserControl_Resize(); }

  // ---- PersistentControl: what the container asks ----
  void initProperties() override;
  void readProperties(qz::ui::PropertyBag& bag) override;
  void writeProperties(qz::ui::PropertyBag& bag) override;

  // ---- C++ only ----
  // The window the control draws on and takes input from (its host delivers to it).
  qz::ui::ControlWindow& window() { return *window_; }
  // Hovering: the control saw the mouse enter and holds the capture.
  bool mouseIn() const { return mouseIn_; }
  // Whether the one-shot timer is waiting to tick.
  bool timerEnabled() const { return timer_ != 0; }
  // The timer's tick (the platform's timer calls it 100 ms after loading).
  void Timer1_Timer();

 private:
  qz::ui::Surface& surface() { return window_->surface(); }
  // Draws a picture over the whole control.
  void paint(const StdPicture& picture);
  // Paints a state picture when it has an image and is not the background picture.
  void paintByRule(const Ref<StdPicture>& picture);
  void DrawCaption();
  void propertyChanged(const char16_t* name);
  void stopTimer();
  Ref<StdFont> ambientFont() const;
  void raise(std::string_view event, std::span<qz::Variant> args);

  std::unique_ptr<qz::ui::ControlWindow> window_;
  int32_t foreColor_ = kDefaultForeColor;
  Ref<StdFont> font_;
  int16_t borderStyle_ = 0;
  Text caption_;
  Ref<StdPicture> picture_, defaulPicture_, movePicture_, downPicture_;
  bool mouseIn_ = false;
  qz::TimerId timer_ = 0;
  qz::Platform* timerPlatform_ = nullptr;  // the platform the timer was started on
};

}  // namespace qzbutton
