// What the button tests share: a recording platform with a manual clock, a container
// that writes down its notices in the same log, a sink that writes down the events, and
// three state pictures with images.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/button/qz_but.h"
#include "platform/testing/recording_platform.h"

namespace qzbutton::testing {

class LoggingContainer : public qz::ui::ControlContainer {
 public:
  LoggingContainer(qz::testing::RecordingPlatform& rec, qz::FontSpec ambient)
      : rec_(rec), ambient_(std::move(ambient)) {}
  qz::FontSpec ambientFont() const override { return ambient_; }
  void propertyChanged(const Text& name) override { rec_.record("changed " + qz::toUtf8(name)); }
  void setAmbient(qz::FontSpec f) { ambient_ = std::move(f); }

 private:
  qz::testing::RecordingPlatform& rec_;
  qz::FontSpec ambient_;
};

// A picture of one colour, w by h pixels.
inline Ref<StdPicture> solidPicture(uint8_t r, uint8_t g, uint8_t b, int w = 4, int h = 2) {
  qz::ui::Image img;
  img.width = w, img.height = h;
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
  return std::make_shared<StdPicture>(std::make_shared<const qz::ui::Image>(std::move(img)));
}

inline qz::FontSpec songTi9() {
  qz::FontSpec f;
  f.name = u"宋体";
  f.points = 9;
  f.charset = 134;
  return f;
}

class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() : scope_(rec), container(rec, songTi9()) {
    rec.useManualClock();
    // Created, then put on a container and placed anew, as a host does.
    button = std::make_shared<qzBut>();
    button->window().setContainer(&container);
    button->initProperties();
    button->connect([this](std::string_view event, std::span<qz::Variant> args) {
      std::string line = "event " + std::string(event);
      for (auto& a : args) line += " " + qz::toUtf8(a.toText());
      rec.record(line);
    });
    def = solidPicture(255, 0, 0);
    move = solidPicture(0, 255, 0);
    down = solidPicture(0, 0, 255);
    rec.clear();
  }
  ~ButtonTest() override { button.reset(); }

  // The state pictures with images, set while nobody looks.
  void giveStatePictures() {
    button->setDefaulPicture(def);
    button->setMovePicture(move);
    button->setDownPicture(down);
  }
  // What was recorded since the last take(), and forget it.
  std::vector<std::string> take() {
    std::vector<std::string> out = rec.events();
    rec.clear();
    return out;
  }
  std::string paint(const Ref<StdPicture>& p) const {
    return "surface.paint " + std::to_string(p->Handle()) + " 0,0 4800x2010";
  }
  std::string caption(const std::string& text = "标题",
                      const std::string& at = "2220,892.5") const {
    return "surface.print " + text + " @" + at + " color 0x80000012 font 宋体 9";
  }
  std::string hwnd() const { return std::to_string(button->hwnd()); }

  qz::testing::RecordingPlatform rec;

 private:
  qz::ScopedPlatform scope_;

 protected:
  LoggingContainer container;
  Ref<qzBut> button;
  Ref<StdPicture> def, move, down;
};

}  // namespace qzbutton::testing
