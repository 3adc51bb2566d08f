// frmProBar: the progress window the long generations show — a borderless strip with a
// title, a bar and a percentage — drawn through the platform's window interface.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/automation/text.h"
#include "platform/platform.h"

namespace qzcalc {

class frmProBar {
 public:
  // Nothing is created until the first use loads the window.
  frmProBar() = default;
  // Stops the timer and closes the window if a generation ended without ReleasePro
  // (an error): no window or timer outlives its generation.
  ~frmProBar();
  frmProBar(const frmProBar&) = delete;
  frmProBar& operator=(const frmProBar&) = delete;

  // Draws the title, shows the window, sets the bar's range and starts the 100 ms timer
  // that copies ProValue into the bar.
  void IniPro(int32_t barMax, int32_t barMin, const qz::Text& barTitle);
  // Sets the bar to barValue, or steps it by the stored minimum when barValue is 0;
  // updates the percentage and repaints.
  void IniValue(int32_t barValue);
  // Stops the timer and closes the window.
  void ReleasePro();

  // Layout of the window, in twips.
  static constexpr double kWidth = 6390, kHeight = 870;
  static constexpr double kLeft = 7680 - kWidth / 2, kTop = 5527.5;

 private:
  // Form_Load: creates the window and places it, on first use.
  qz::Window& window();
  void onTimer();
  // The percentage of the bar's (clamped) value against the stored maximum.
  void showPercentage();
  void stopTimer();

  std::unique_ptr<qz::Window> window_;
  qz::Platform* timerPlatform_ = nullptr;
  qz::TimerId timer_ = 0;
  int32_t max_ = 0, min_ = 0;
};

}  // namespace qzcalc
