// The progress window: placement, range, percentage, the timer that follows ProValue,
// and the bar's reaction to values outside its range.
#include "calc/progress_window.h"

#include "calc/tests/generation_fixture.h"

namespace qzcalc {
namespace {

using testing::GenerationTest;

class ProgressWindow : public GenerationTest {};

TEST_F(ProgressWindow, ShowsThePercentageOfTheStoredMaximum) {
  frmProBar bar;
  // IniPro takes the maximum, then the minimum, then the title, as the window.min and window.max
  // events show; the first call starts the timer.
  bar.IniPro(100, 1, u"标题");
  EXPECT_EQ(
      platform.events(),
      (std::vector<std::string>{"window.create", "window.move 4485 5527.5", "window.persistent 1",
                                "window.drawText 200 250 标题", "window.show", "window.min 1",
                                "window.max 100", "startTimer 100"}));
  platform.clear();
  bar.IniValue(50);
  bar.IniValue(0);  // a step by the stored minimum
  EXPECT_EQ(platform.events(),
            (std::vector<std::string>{"window.value 50", "window.label 50%", "window.refresh",
                                      "window.value 51", "window.label 51%", "window.refresh"}));

  platform.clear();
  // 1 of 3 is 33.3%, shown as 33%.
  bar.IniPro(3, 1, u"t");
  bar.IniValue(1);
  bar.IniPro(8, 1, u"t");
  bar.IniValue(1);  // 12.5 % rounds away from zero
  EXPECT_EQ(platform.eventsStartingWith("window.label"),
            (std::vector<std::string>{"window.label 33%", "window.label 13%"}));
  EXPECT_EQ(platform.count("startTimer 100"), 0u);  // already running
}

TEST_F(ProgressWindow, ClampsValuesOutsideItsRange) {
  frmProBar bar;
  bar.IniPro(200, 10, u"t");
  platform.clear();
  // 500 is held at the maximum 200, and -7 at the minimum 10, which is 5% of 200.
  bar.IniValue(500);
  bar.IniValue(-7);
  bar.IniPro(0, 1, u"t");  // no maximum: the bar stands still and shows 0%
  bar.IniValue(40);
  EXPECT_EQ(platform.eventsStartingWith("window.value"),
            (std::vector<std::string>{"window.value 200", "window.value 10", "window.value 1"}));
  EXPECT_EQ(platform.eventsStartingWith("window.label"),
            (std::vector<std::string>{"window.label 100%", "window.label 5%", "window.label 0%"}));
}

TEST_F(ProgressWindow, TimerFollowsProValueUntilReleased) {
  frmProBar bar;
  bar.IniPro(10, 1, u"t");
  ProValue() = 4;
  platform.clear();
  // Each doEvents pass fires the timer, which copies ProValue into the bar.
  platform.doEvents();
  EXPECT_EQ(platform.events(), (std::vector<std::string>{"doEvents", "timer", "window.value 4",
                                                         "window.label 40%", "window.refresh"}));
  // After ReleasePro the timer no longer fires, so later ProValue changes go unseen.
  bar.ReleasePro();
  ProValue() = 7;
  platform.clear();
  platform.doEvents();
  EXPECT_EQ(platform.events(), (std::vector<std::string>{"doEvents"}));
}

TEST_F(ProgressWindow, ClosedWhenItsGenerationEndsEarly) {
  {
    frmProBar bar;
    bar.IniPro(10, 1, u"t");
    platform.clear();
  }
  EXPECT_EQ(platform.events(), (std::vector<std::string>{"stopTimer", "window.close"}));
  platform.clear();
  platform.doEvents();
  EXPECT_EQ(platform.count("timer"), 0u);
}

}  // namespace
}  // namespace qzcalc
