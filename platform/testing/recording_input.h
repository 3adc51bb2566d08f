// RecordingInput: a control's input that writes down what a control window delivers, one
// line per event -- "down B S X Y" (button and shift masks, coordinates cut to whole
// units), "move ...", "up ...", "click", "key K S", "resized". Header only, for the
// headless and the Qt control windows' tests alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace qz::testing {

class RecordingInput : public ui::ControlInput {
 public:
  std::vector<std::string> seen;

  void mouseDown(int16_t b, int16_t s, float x, float y) override { mouse("down", b, s, x, y); }
  void mouseMove(int16_t b, int16_t s, float x, float y) override { mouse("move", b, s, x, y); }
  void mouseUp(int16_t b, int16_t s, float x, float y) override { mouse("up", b, s, x, y); }
  void click() override { seen.push_back("click"); }
  void keyDown(int16_t k, int16_t s) override {
    seen.push_back("key " + std::to_string(k) + " " + std::to_string(s));
  }
  void resized() override { seen.push_back("resized"); }

 private:
  void mouse(const char* what, int16_t b, int16_t s, float x, float y) {
    seen.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                   std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
  }
};

}  // namespace qz::testing
