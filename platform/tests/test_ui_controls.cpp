// The control services of the UI layer: handles, fonts, the property bag's rules, input
// delivery, the headless surface and what the recording platform writes down.
#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/recording_input.h"
#include "platform/testing/recording_platform.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/headless/headless_control.h"
#include "platform/ui/picture.h"
#include "platform/ui/property_bag.h"

namespace qz::ui {
namespace {

using qz::testing::RecordingPlatform;

// Handles come from one table: an allocation is above 0 and differs from the other handle held. A
// handle just released is not handed out by the very next allocation, so a stale number is not at
// once taken for a new window.
TEST(Handles, AreUniquePositiveAndNotReusedAtOnce) {
  int32_t a = allocateHandle(), b = allocateHandle();
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(handleInUse(a));
  releaseHandle(a);
  EXPECT_FALSE(handleInUse(a));
  int32_t c = allocateHandle();
  EXPECT_NE(c, a);
  releaseHandle(b);
  releaseHandle(c);
  releaseHandle(0);  // ignored
}

// Control windows and top-level windows draw numbers from the same table, so the test expects them
// to differ across both kinds. Destroying the window through its owning pointer gives its handle
// back.
TEST(Handles, EveryWindowKindHasOne) {
  RecordingPlatform rec;
  auto w1 = rec.createControlWindow(100, 100), w2 = rec.createControlWindow(100, 100);
  auto top = rec.createWindow(WindowSpec{});
  EXPECT_GT(w1->hwnd(), 0);
  EXPECT_NE(w1->hwnd(), w2->hwnd());
  EXPECT_NE(top->hwnd(), w1->hwnd());
  int32_t h = w1->hwnd();
  w1.reset();
  EXPECT_FALSE(handleInUse(h));
}

// setBold(true) writes weight 700, and Bold reads true only above 550, so 400 is not bold and 551
// is. A rejected value raises 380.
TEST(StdFont, BoldAndWeightAreOneAttribute) {
  StdFont f;
  f.setBold(true);
  EXPECT_EQ(f.Weight(), 700);
  f.setWeight(400);
  EXPECT_FALSE(f.Bold());
  f.setWeight(551);
  EXPECT_TRUE(f.Bold());
  expectError(380, [&] { f.setWeight(0); });
  expectError(380, [&] { f.setSize(0); });
  expectError(380, [&] { f.setCharset(256); });
}

// Goes through the registry and late-bound property calls only. The lower-case "italic" read shows
// that member names are matched without regard to case.
TEST(StdFont, CreatedByNameAndCalledLateBound) {
  Ref<Object> font = createObject("qzplatform.StdFont");
  putProperty(*font, "Name", Variant(Text(u"黑体")));
  putProperty(*font, "Size", Variant(12.0));
  putProperty(*font, "Italic", Variant(true));
  putProperty(*font, "Charset", Variant(int16_t{134}));
  auto typed = std::dynamic_pointer_cast<StdFont>(font);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->spec().name, u"黑体");
  EXPECT_EQ(getProperty(*font, "Size").toDouble(), 12.0);
  EXPECT_TRUE(getProperty(*font, "italic").toBool());
  EXPECT_EQ(getProperty(*font, "Charset").toLong(), 134);
}

// Each pass changes one of seven attributes on a fresh clone of a default font, and each change
// must make sameFont false. Weight has no case of its own, because setBold already changes it.
TEST(StdFont, SameFontComparesEveryAttribute) {
  auto a = std::make_shared<StdFont>(), b = std::make_shared<StdFont>();
  EXPECT_TRUE(sameFont(a, b));
  EXPECT_TRUE(sameFont(nullptr, nullptr));
  EXPECT_FALSE(sameFont(a, nullptr));
  for (int attr = 0; attr < 7; ++attr) {
    auto c = a->clone();
    switch (attr) {
      case 0:
        c->setName(u"x");
        break;
      case 1:
        c->setSize(10);
        break;
      case 2:
        c->setBold(true);
        break;
      case 3:
        c->setItalic(true);
        break;
      case 4:
        c->setUnderline(true);
        break;
      case 5:
        c->setStrikethrough(true);
        break;
      case 6:
        c->setCharset(134);
        break;
    }
    EXPECT_FALSE(sameFont(a, c)) << attr;
  }
}

// write(name, value, default) stores a value only when it differs from its default. read(name,
// default) returns the default for a name that is not stored, so names() leaves out the Caption
// that equals its default.
TEST(MemoryPropertyBag, ReadsDefaultsAndWritesOnlyWhatDiffers) {
  MemoryPropertyBag bag;
  EXPECT_EQ(bag.read(u"Caption", Variant(Text(u"标题"))).toText(), u"标题");
  bag.write(u"Caption", Variant(Text(u"标题")), Variant(Text(u"标题")));
  bag.write(u"BorderStyle", Variant(int16_t{1}), Variant(int16_t{0}));
  EXPECT_EQ(bag.names(), std::vector<Text>{u"BorderStyle"});
  EXPECT_EQ(bag.read(u"BorderStyle", Variant(int16_t{0})).toInteger(), 1);
  // Writing the default again drops the stored value: reading back gives what was written.
  bag.write(u"BorderStyle", Variant(int16_t{0}), Variant(int16_t{0}));
  EXPECT_FALSE(bag.contains(u"BorderStyle"));
}

// Font objects are compared by value with the default and stored as a copy taken at write time. So
// the bold font is kept, the italic set afterwards is not, and what comes back is a different
// object.
TEST(MemoryPropertyBag, KeepsFontsAndPicturesByValue) {
  MemoryPropertyBag bag;
  auto font = std::make_shared<StdFont>();
  font->setName(u"宋体");
  auto ambient = font->clone();
  bag.write(u"Font", Variant(font), Variant(ambient));  // equal by value: not stored
  EXPECT_FALSE(bag.contains(u"Font"));
  font->setBold(true);
  bag.write(u"Font", Variant(font), Variant(ambient));
  font->setItalic(true);  // a later change of the control's font is not saved
  auto back = std::dynamic_pointer_cast<StdFont>(bag.read(u"Font", Variant::nothing()).toObject());
  ASSERT_TRUE(back);
  EXPECT_NE(back, font);
  EXPECT_TRUE(back->Bold());
  EXPECT_FALSE(back->Italic());

  // An empty picture is not Nothing, so it is stored and read back as an object whose Handle is 0.
  // Writing Nothing when Nothing is the default removes the entry.
  auto empty = std::make_shared<StdPicture>();
  bag.write(u"Picture", Variant(empty), Variant::nothing());
  auto pic =
      std::dynamic_pointer_cast<StdPicture>(bag.read(u"Picture", Variant::nothing()).toObject());
  ASSERT_TRUE(pic);  // an empty picture object, not Nothing
  EXPECT_EQ(pic->Handle(), 0);
  bag.write(u"Picture", Variant::nothing(), Variant::nothing());
  EXPECT_FALSE(bag.contains(u"Picture"));
}

// The window is 300 by 150 and its edges count as inside, so a release at (300,150) clicks and one
// at x = 301 does not. The seen strings give button, shift, x and y. After setEnabled(false) the
// move and the key are dropped, but the resize still arrives.
TEST(ControlWindow, DeliversInputAndClicksOnlyWhenReleasedInside) {
  HeadlessControlWindow w(300, 150);
  qz::testing::RecordingInput in;
  w.deliverMouseDown(1, 0, 1, 1);  // nobody listens yet: dropped
  w.setInput(&in);
  w.deliverMouseDown(mouse::kLeft, shift::kShift, 10, 20);
  w.deliverMouseUp(mouse::kLeft, 0, 300, 150);  // on the far corner: inside
  w.deliverMouseDown(mouse::kLeft, 0, 10, 20);
  w.deliverMouseUp(mouse::kLeft, 0, 301, 20);  // released outside: no click
  w.deliverMouseDown(mouse::kRight, 0, 10, 20);
  w.deliverMouseUp(mouse::kRight, 0, 10, 20);  // right button: no click
  w.deliverKeyDown(65, shift::kCtrl);
  w.setEnabled(false);
  w.deliverMouseMove(0, 0, 5, 5);
  w.deliverKeyDown(13, 0);
  w.resize(600, 300);  // resizes reach a disabled control
  EXPECT_EQ(in.seen, (std::vector<std::string>{"down 1 1 10 20", "up 1 0 300 150", "click",
                                               "down 1 0 10 20", "up 1 0 301 20", "down 2 0 10 20",
                                               "up 2 0 10 20", "key 65 2", "resized"}));
}

// ScopedPlatform makes rec the platform that the window's destructor asks through
// Platform::current() whether the window holds the capture. A capture request for a handle that no
// window has is ignored.
TEST(ControlWindow, ReleasesTheCaptureItHoldsWhenDestroyed) {
  RecordingPlatform rec;
  ScopedPlatform scope(rec);
  auto w = rec.createControlWindow(100, 100);
  rec.setCapture(w->hwnd());
  EXPECT_EQ(rec.capturedWindow(), w->hwnd());
  rec.setCapture(12345);  // no such window: ignored
  EXPECT_EQ(rec.capturedWindow(), w->hwnd());
  w.reset();
  EXPECT_EQ(rec.capturedWindow(), 0);
}

// With no container set, container() falls back to defaultContainer(), whose ambient font is 宋体 at
// 9 points in character set 134.
TEST(ControlWindow, DefaultContainerGivesSongTi9) {
  HeadlessControlWindow w(100, 100);
  FontSpec f = w.container().ambientFont();
  EXPECT_EQ(f.name, u"宋体");
  EXPECT_EQ(f.points, 9);
  EXPECT_EQ(f.charset, 134);
}

// The cases show the model: 15 twips per pixel, and at 9 points an em of 12 px, which is 180
// twips. A CJK character, one outside the BMP included, is one em wide; a Latin letter is half an
// em (90). A line is 1.25 em high (225), so "ab\r\n标题题" measures its widest line by two lines: 540
// by 450.
TEST(HeadlessSurface, MeasuresTextByTheFixedModel) {
  HeadlessSurface s(4800, 2010);
  s.font.points = 9;  // em 12 px
  struct Case {
    Text text;
    double width, height;
  } cases[] = {
      {u"", 0, 225},      {u"标题", 360, 225},         {u"ab", 180, 225},
      {u"a标", 270, 225}, {u"ab\r\n标题题", 540, 450}, {u"\U00020000", 180, 225},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.textWidth(c.text), c.width) << toUtf8(c.text);
    EXPECT_EQ(s.textHeight(c.text), c.height) << toUtf8(c.text);
  }
  // At 12 points the em is 16 px, which is 240 twips wide and 300 high.
  s.font.points = 12;  // em 16 px
  EXPECT_EQ(s.textWidth(u"标"), 240);
  EXPECT_EQ(s.textHeight(u"标"), 300);
}

// 60 by 30 twips is 4 by 2 pixels. The 2x1 image is stretched over the whole surface, so each
// source pixel covers a 2x2 block. pixel() packs red, green, blue and alpha from the high byte
// down.
TEST(HeadlessSurface, PaintsStretchedAndPrintsAtTheCurrentPosition) {
  HeadlessSurface s(60, 30);  // 4 x 2 pixels
  Image img;
  img.width = 2, img.height = 1;
  img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red, blue
  StdPicture pic(std::make_shared<const Image>(img));
  s.paintPicture(pic, 0, 0, s.scaleWidth(), s.scaleHeight());
  EXPECT_EQ(s.image().pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(s.image().pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(s.image().pixel(2, 0), 0x0000FFFFu);
  EXPECT_EQ(s.image().pixel(3, 1), 0x0000FFFFu);

  // print draws at currentX and currentY, then sets currentX back to 0 and moves currentY down by
  // the height of the printed text.
  s.currentX = 7.5;
  s.currentY = 2;
  s.foreColor = 0x0000FF;  // red in the low byte
  s.print(u"x");
  ASSERT_EQ(s.printed().size(), 1u);
  EXPECT_EQ(s.printed()[0].x, 7.5);
  EXPECT_EQ(s.printed()[0].color.red, 255);
  EXPECT_EQ(s.currentX, 0);
  EXPECT_EQ(s.currentY, 2 + s.textHeight(u"x"));
  s.foreColor = kButtonTextColor;
  s.print(u"y");
  EXPECT_EQ(s.printed()[1].color.red, 0);  // button text of the classic scheme: black

  // clear drops the printed texts and fills the image with the button face colour. A picture with
  // no image paints nothing.
  s.clear();
  EXPECT_TRUE(s.printed().empty());
  EXPECT_EQ(s.image().pixel(0, 0), 0xD4D0C8FFu);  // button face
  StdPicture none;
  s.paintPicture(none, 0, 0, 60, 30);  // nothing to draw
  EXPECT_EQ(s.image().pixel(0, 0), 0xD4D0C8FFu);
}

// The recording platform logs each surface and capture call as a line of text. A print records the
// font at that moment, 9 points by default, and the colour as foreColor's number, here its
// default.
TEST(RecordingPlatform, WritesDownControlDrawingAndCapture) {
  RecordingPlatform rec;
  auto w = rec.createControlWindow(4800, 2010);
  Surface& s = w->surface();
  StdPicture empty;
  s.paintPicture(empty, 0, 0, 4800, 2010);
  s.currentX = 2220;
  s.currentY = 892.5;
  s.font.name = u"宋体";
  s.font.bold = true;
  s.print(u"标题");
  s.clear();
  s.refresh();
  rec.setCapture(w->hwnd());
  rec.releaseCapture();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{
                              "control.create 4800x2010", "surface.paint 0 0,0 4800x2010",
                              "surface.print 标题 @2220,892.5 color 0x80000012 font 宋体 "
                              "9 bold",
                              "surface.clear", "surface.refresh",
                              "setCapture " + std::to_string(w->hwnd()), "releaseCapture"}));
  // The recorded surface is also a HeadlessSurface. printed() is empty here only because clear()
  // ran after the print.
  auto* headless = dynamic_cast<HeadlessSurface*>(&s);
  ASSERT_TRUE(headless);  // the pixels and texts are there too
  EXPECT_TRUE(headless->printed().empty());
}

}  // namespace
}  // namespace qz::ui
