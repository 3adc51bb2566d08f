// qzBut's pictures, caption and events as the mouse and the keys reach it, read from
// the recording surface: what is painted, where the caption goes, when the mouse is
// captured and released, and which events are raised in which order.
#include <gtest/gtest.h>

#include "controls/button/tests/button_fixture.h"
#include "platform/ui/headless/headless_control.h"

namespace qzbutton::testing {
namespace {

using Log = std::vector<std::string>;

TEST_F(ButtonTest, CreatedAtDesignSizeWithTheBuiltInBackground) {
  auto fresh = std::make_shared<qzBut>();
  EXPECT_EQ(fresh->window().width(), 4800);
  EXPECT_EQ(fresh->window().height(), 2010);
  ASSERT_TRUE(fresh->Picture());
  EXPECT_EQ(fresh->Picture()->Width(), 57);
  EXPECT_EQ(fresh->Picture()->Height(), 23);
  EXPECT_GT(fresh->Picture()->Handle(), 0);
  EXPECT_FALSE(fresh->mouseIn());
  EXPECT_FALSE(fresh->timerEnabled());
  EXPECT_EQ(static_cast<uint32_t>(fresh->ForeColor()), 0x80000012u);
  EXPECT_TRUE(fresh->Enabled());
  EXPECT_GT(fresh->hwnd(), 0);
  EXPECT_NE(fresh->hwnd(), button->hwnd());
}

// Mouse moves, one after another, with what each one does.
TEST_F(ButtonTest, MovesEnterStayInsideAndLeave) {
  giveStatePictures();
  take();
  struct Step {
    float x, y;
    Log expected;  // before the caption and the event, which every move ends with
    bool inAfter;
  };
  const std::string capture = "setCapture " + hwnd();
  const Step steps[] = {
      {10, 10, {capture, paint(move)}, true},            // enters: captured, hover picture
      {20, 30, {}, true},                                // inside: only the caption again
      {4800, 2010, {}, true},                            // the right and bottom edges are inside
      {0, 0, {}, true},                                  // so are the left and top ones
      {4801, 5, {"releaseCapture", paint(def)}, false},  // leaves, and does not re-enter
      {-1, 5, {capture, paint(move)}, true},             // the next move enters, even outside
      {5, -0.5f, {"releaseCapture", paint(def)}, false},
  };
  for (const Step& s : steps) {
    button->window().deliverMouseMove(1, 2, s.x, s.y);
    Log want = s.expected;
    want.push_back(caption());
    want.push_back("event MouseMove 1 2 " + qz::toUtf8(qz::Variant(s.x).toText()) + " " +
                   qz::toUtf8(qz::Variant(s.y).toText()));
    EXPECT_EQ(take(), want) << s.x << "," << s.y;
    EXPECT_EQ(button->mouseIn(), s.inAfter) << s.x << "," << s.y;
    EXPECT_EQ(rec.capturedWindow(), s.inAfter ? button->hwnd() : 0);
  }
}

TEST_F(ButtonTest, PressReleaseClickPaintDownThenDefaultThenHover) {
  giveStatePictures();
  button->window().deliverMouseMove(0, 0, 100, 100);
  take();
  button->window().deliverMouseDown(1, 0, 100, 100);
  button->window().deliverMouseUp(1, 0, 100, 100);
  EXPECT_EQ(take(), (Log{paint(down), caption(), "event MouseDown 1 0 100 100", paint(def),
                         paint(move), caption(), "event MouseUp 1 0 100 100", "event Click"}));
  // Click ends the hover state without releasing the capture; the next move enters again.
  EXPECT_FALSE(button->mouseIn());
  EXPECT_EQ(rec.capturedWindow(), button->hwnd());
  button->window().deliverMouseMove(0, 0, 101, 100);
  EXPECT_EQ(take(),
            (Log{"setCapture " + hwnd(), paint(move), caption(), "event MouseMove 0 0 101 100"}));
}

TEST_F(ButtonTest, EveryKeyPaintsThePressedPicture) {
  giveStatePictures();
  take();
  for (int16_t key : {32, 13, 65, 112, 27}) {
    button->window().deliverKeyDown(key, 1);
    EXPECT_EQ(take(), (Log{paint(down), caption(), "event KeyDown " + std::to_string(key) + " 1"}));
  }
  // Without a pressed picture a key only raises its event.
  button->setDownPicture(nullptr);
  take();
  button->window().deliverKeyDown(65, 0);
  EXPECT_EQ(take(), (Log{"event KeyDown 65 0"}));
}

TEST_F(ButtonTest, AStatePictureThatIsTheBackgroundIsNotPaintedOverIt) {
  button->setDefaulPicture(button->Picture());
  button->setMovePicture(button->Picture());
  button->setDownPicture(button->Picture());
  take();
  button->window().deliverMouseMove(0, 0, 1, 1);
  button->window().deliverMouseDown(1, 0, 1, 1);
  button->window().deliverMouseUp(1, 0, 1, 1);
  button->window().deliverMouseMove(0, 0, 1, 1);
  button->window().deliverMouseMove(0, 0, -1, 1);
  for (const std::string& e : take())
    EXPECT_EQ(e.rfind("surface.paint", 0), std::string::npos) << e;
  // The timer's tick paints the normal picture without that comparison.
  button->Timer1_Timer();
  EXPECT_EQ(take(), (Log{paint(button->Picture()), caption(), "surface.refresh"}));
}

TEST_F(ButtonTest, SettingPicturesRepaintsNothing) {
  take();
  giveStatePictures();
  button->setPicture(solidPicture(9, 9, 9));
  EXPECT_EQ(take(), (Log{"changed DefaulPicture", "changed MovePicture", "changed DownPicture",
                         "changed Picture"}));
}

TEST_F(ButtonTest, EmptyStatePicturesShowOnlyTheBackgroundAndCaption) {
  // Placed anew: the three state pictures are empty picture objects.
  ASSERT_TRUE(button->DefaulPicture());
  EXPECT_EQ(button->DefaulPicture()->Handle(), 0);
  button->window().resize(4800, 2010);
  EXPECT_EQ(take(), (Log{"control.resize 4800x2010", paint(button->Picture()), caption()}));
  button->window().deliverMouseMove(0, 0, 5, 5);
  button->window().deliverMouseDown(1, 0, 5, 5);
  button->window().deliverMouseUp(1, 0, 5, 5);
  button->window().deliverKeyDown(65, 0);
  button->window().deliverMouseMove(0, 0, 5, 5);
  button->window().deliverMouseMove(0, 0, 5000, 5);
  button->Timer1_Timer();
  EXPECT_EQ(take(), (Log{"setCapture " + hwnd(), caption(), "event MouseMove 0 0 5 5", caption(),
                         "event MouseDown 1 0 5 5", caption(), "event MouseUp 1 0 5 5",
                         "event Click", caption(), "event KeyDown 65 0", "setCapture " + hwnd(),
                         caption(), "event MouseMove 0 0 5 5", "releaseCapture", caption(),
                         "event MouseMove 0 0 5000 5", caption(), "surface.refresh"}));
  // The background stays on the image: the top left pixel is the built-in picture's.
  auto& surface = dynamic_cast<qz::ui::HeadlessSurface&>(button->window().surface());
  EXPECT_EQ(surface.image().pixel(0, 0) & 0xFF, 0xFFu);
  EXPECT_NE(surface.image().pixel(0, 0), 0xD4D0C8FFu);  // not the cleared face colour
}

TEST_F(ButtonTest, CaptionColourAndFontChangesClearToBackgroundAndCaption) {
  giveStatePictures();
  button->window().deliverMouseMove(0, 0, 5, 5);
  take();
  button->setCaption(u"开始分析");  // 4 characters of 12 pixels: 720 twips
  EXPECT_EQ(take(), (Log{"surface.clear", paint(button->Picture()),
                         caption("开始分析", "2040,892.5"), "changed Caption"}));
  button->setForeColor(0x0000FF);
  EXPECT_EQ(take(), (Log{"surface.clear", paint(button->Picture()),
                         "surface.print 开始分析 @2040,892.5 color 0x000000FF font 宋体 9",
                         "changed ForeColor"}));
  auto font = std::make_shared<StdFont>(songTi9());
  font->setSize(12);  // em 16 pixels: 4 x 16 x 15 = 960 wide, 20 x 15 = 300 high
  font->setBold(true);
  button->setFont(font);
  EXPECT_EQ(take(), (Log{"surface.clear", paint(button->Picture()),
                         "surface.print 开始分析 @1920,855 color 0x000000FF font 宋体 12 bold",
                         "changed Font"}));
  // The hover state is kept: a move inside paints nothing but the caption.
  button->window().deliverMouseMove(0, 0, 6, 6);
  Log after = take();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1], "event MouseMove 0 0 6 6");
}

TEST_F(ButtonTest, TheCaptionIsCentredByARealDivision) {
  button->window().resize(1001, 300);
  take();
  button->setCaption(u"a");  // 6 pixels: 90 twips wide, 225 high
  Log log = take();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], caption("a", "455.5,37.5"));
  Text title = u"标题";
  EXPECT_FLOAT_EQ(button->TextWidth(title), 360);
  EXPECT_FLOAT_EQ(button->TextHeight(title), 225);
}

TEST_F(ButtonTest, TheTimerTicksOnceAHundredMillisecondsAfterLoading) {
  qz::ui::MemoryPropertyBag bag;
  bag.write(u"DefaulPicture", qz::Variant(def), qz::Variant::nothing());
  button->readProperties(bag);
  EXPECT_TRUE(button->timerEnabled());
  take();
  rec.advance(99);
  EXPECT_EQ(take(), Log{});
  rec.advance(1);
  Log log = take();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "timer");
  EXPECT_EQ(log[1], "stopTimer");
  EXPECT_EQ(log[2], paint(button->DefaulPicture()));
  EXPECT_EQ(log[3], caption());
  EXPECT_EQ(log[4], "surface.refresh");
  EXPECT_FALSE(button->timerEnabled());
  rec.advance(1000);
  EXPECT_EQ(take(), Log{});
}

TEST_F(ButtonTest, ADisabledButtonTakesNoInput) {
  giveStatePictures();
  take();
  button->setEnabled(false);
  EXPECT_EQ(take(), Log{"changed Enabled"});
  button->window().deliverMouseMove(0, 0, 5, 5);
  button->window().deliverMouseDown(1, 0, 5, 5);
  button->window().deliverMouseUp(1, 0, 5, 5);
  button->window().deliverKeyDown(13, 0);
  EXPECT_EQ(take(), Log{});
  EXPECT_FALSE(button->mouseIn());
}

TEST_F(ButtonTest, ASinkMayLetGoOfTheButtonWhileItHandlesAnEvent) {
  giveStatePictures();
  std::weak_ptr<qzBut> weak = button;
  button->connect([this](std::string_view event, std::span<qz::Variant>) {
    if (event == "MouseMove") button.reset();
  });
  qz::ui::ControlWindow& window = button->window();
  window.deliverMouseMove(0, 0, 5, 5);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(rec.capturedWindow(), 0);  // the window let the capture go as it closed
}

TEST_F(ButtonTest, ASinkMayLetGoOfTheButtonInMouseUp) {
  std::weak_ptr<qzBut> weak = button;
  button->connect([this](std::string_view event, std::span<qz::Variant>) {
    if (event == "MouseUp") button.reset();
  });
  qz::ui::ControlWindow& window = button->window();
  window.deliverMouseDown(1, 0, 5, 5);
  window.deliverMouseUp(1, 0, 5, 5);  // no click reaches a closed window
  EXPECT_TRUE(weak.expired());
  Log log = take();
  EXPECT_EQ(log.back(), "event MouseUp 1 0 5 5");
}

}  // namespace
}  // namespace qzbutton::testing
