// qzBut placed anew, loaded and saved through the container's property store, and the
// notices of changed properties it sends its container.
#include <gtest/gtest.h>

#include "controls/button/tests/button_fixture.h"
#include "platform/testing/expect_error.h"
#include "platform/ui/headless/headless_control.h"
#include "platform/ui/property_bag.h"

namespace qzbutton::testing {
namespace {

using Log = std::vector<std::string>;
using qz::Variant;
using qz::ui::MemoryPropertyBag;

// The nine stored names in the order the control reads them, writes them, and sends its change
// notices for them.
const std::vector<Text> kNine = {u"ForeColor",     u"Enabled",     u"Font",
                                 u"BorderStyle",   u"Caption",     u"Picture",
                                 u"DefaulPicture", u"MovePicture", u"DownPicture"};

// Every read and write a control makes, in order, over a bag in memory.
class LoggingBag : public MemoryPropertyBag {
 public:
  // Records every call, including writes the memory bag drops because the value equals its
  // default; names() holds only what was kept.
  Log calls;
  Variant read(const Text& name, const Variant& def) override {
    calls.push_back("read " + qz::toUtf8(name));
    return MemoryPropertyBag::read(name, def);
  }
  void write(const Text& name, const Variant& value, const Variant& def) override {
    calls.push_back("write " + qz::toUtf8(name));
    MemoryPropertyBag::write(name, value, def);
  }
};

// The container is set before readProperties so that the ambient font and the change notices are
// available while loading.
Ref<qzBut> loaded(qz::ui::ControlContainer& container, qz::ui::PropertyBag& bag) {
  auto b = std::make_shared<qzBut>();
  b->window().setContainer(&container);
  b->readProperties(bag);
  return b;
}

TEST_F(ButtonTest, PlacedAnew) {
  EXPECT_EQ(button->Caption(), u"标题");
  EXPECT_EQ(button->BorderStyle(), 0);
  EXPECT_EQ(button->Font()->spec(), songTi9());
  for (const auto& p : {button->DefaulPicture(), button->MovePicture(), button->DownPicture()}) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Handle(), 0);
  }
  EXPECT_EQ(button->Picture()->Width(), 57);  // the design values stay
  EXPECT_EQ(static_cast<uint32_t>(button->ForeColor()), 0x80000012u);
  EXPECT_TRUE(button->Enabled());
  EXPECT_FALSE(button->timerEnabled());
  // The fixture cleared the log after initProperties, so this checks only that the getters above
  // drew nothing and sent nothing.
  EXPECT_EQ(take(), Log{});  // no notices, nothing drawn

  // Saving it writes the background and the three empty pictures, nothing else.
  LoggingBag bag;
  // All nine names are offered in order; only the four pictures differ from their defaults and are
  // kept.
  button->writeProperties(bag);
  EXPECT_EQ(bag.names(),
            (std::vector<Text>{u"Picture", u"DefaulPicture", u"MovePicture", u"DownPicture"}));
  Log order;
  for (const Text& n : kNine) order.push_back("write " + qz::toUtf8(n));
  EXPECT_EQ(bag.calls, order);
}

// An empty bag: every read returns its default. Unlike a control placed anew, the four pictures
// come back as Nothing, and loading starts the one-shot timer.
TEST_F(ButtonTest, AStoreWithoutTheNineNamesGivesTheDefaults) {
  LoggingBag bag;
  take();
  Ref<qzBut> b = loaded(container, bag);
  Log order;
  for (const Text& n : kNine) order.push_back("read " + qz::toUtf8(n));
  EXPECT_EQ(bag.calls, order);
  EXPECT_EQ(static_cast<uint32_t>(b->ForeColor()), 0x80000012u);
  EXPECT_TRUE(b->Enabled());
  EXPECT_TRUE(qz::ui::sameFont(b->Font(), std::make_shared<StdFont>(songTi9())));
  EXPECT_EQ(b->BorderStyle(), 0);
  EXPECT_EQ(b->Caption(), u"标题");
  EXPECT_FALSE(b->Picture());
  EXPECT_FALSE(b->DefaulPicture());
  EXPECT_FALSE(b->MovePicture());
  EXPECT_FALSE(b->DownPicture());
  EXPECT_TRUE(b->timerEnabled());
  // Only the background picture goes through its property, and so sends its notice.
  Log log = take();
  // Only the background picture is set through its setter, so only its notice reaches the
  // container during loading.
  EXPECT_EQ(std::count(log.begin(), log.end(), "changed Picture"), 1);
  for (const std::string& e : log)
    EXPECT_TRUE(e.rfind("changed", 0) != 0 || e == "changed Picture") << e;
  // A loaded button without pictures still ticks: the caption alone.
  rec.advance(100);
  // At 100 ms the tick stops the timer, finds no normal picture to paint, and draws only the
  // caption before refreshing.
  EXPECT_EQ(take(), (Log{"timer", "stopTimer", caption(), "surface.refresh"}));
  b.reset();
}

// With every picture Nothing, all nine values equal their defaults, so nothing is stored, and
// loading from the empty bag restores the same defaults.
TEST_F(ButtonTest, DefaultsAreNotWrittenAndReadBackTheSame) {
  button->setPicture(nullptr);
  button->setDefaulPicture(nullptr);
  button->setMovePicture(nullptr);
  button->setDownPicture(nullptr);
  MemoryPropertyBag bag;
  button->writeProperties(bag);
  EXPECT_TRUE(bag.names().empty());
  Ref<qzBut> b = loaded(container, bag);
  EXPECT_EQ(b->Caption(), u"标题");
  EXPECT_EQ(b->BorderStyle(), 0);
  EXPECT_TRUE(b->Enabled());
  b.reset();
}

// Each case changes one property on a fresh control, so the bag holding that name proves it was
// written rather than restored as a default.
TEST_F(ButtonTest, ValuesRoundTripThroughTheStore) {
  struct Case {
    const char* name;
    std::function<void(qzBut&)> set;
    std::function<void(qzBut&)> check;
  } cases[] = {
      {"BorderStyle", [](qzBut& b) { b.setBorderStyle(1); },
       [](qzBut& b) { EXPECT_EQ(b.BorderStyle(), 1); }},
      {"Caption", [](qzBut& b) { b.setCaption(u"确定"); },
       [](qzBut& b) { EXPECT_EQ(b.Caption(), u"确定"); }},
      {"Enabled", [](qzBut& b) { b.setEnabled(false); },
       [](qzBut& b) { EXPECT_FALSE(b.Enabled()); }},
      {"ForeColor", [](qzBut& b) { b.setForeColor(0x00FF8040); },
       [](qzBut& b) { EXPECT_EQ(b.ForeColor(), 0x00FF8040); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = std::make_shared<qzBut>();
    b->window().setContainer(&container);
    b->initProperties();
    c.set(*b);
    MemoryPropertyBag bag;
    b->writeProperties(bag);
    EXPECT_TRUE(bag.contains(qz::fromUtf8(c.name)));
    c.check(*loaded(container, bag));
  }
}

// Stored with a default of 0, the system colour number is kept in the bag and is loaded unchanged.
TEST_F(ButtonTest, TheButtonTextColourStaysItsNumberUntilDrawn) {
  MemoryPropertyBag bag;
  bag.write(u"ForeColor", Variant(static_cast<int32_t>(0x80000012u)), Variant(int32_t{0}));
  Ref<qzBut> b = loaded(container, bag);
  EXPECT_EQ(static_cast<uint32_t>(b->ForeColor()), 0x80000012u);
  MemoryPropertyBag saved;
  b->writeProperties(saved);
  // Saving compares with the control's own default, which this colour matches, so the read falls
  // back to the default 7 it is given.
  EXPECT_FALSE(saved.contains(u"ForeColor"));  // it is the default
  EXPECT_EQ(static_cast<uint32_t>(saved.read(u"ForeColor", Variant(int32_t{7})).toLong()), 7u);
  // Drawn, it becomes the palette's button-text colour (black in the classic palette).
  b->UserControl_Resize();
  auto& surface = dynamic_cast<qz::ui::HeadlessSurface&>(b->window().surface());
  ASSERT_FALSE(surface.printed().empty());
  EXPECT_EQ(surface.printed().back().color.red, 0);
  EXPECT_EQ(surface.printed().back().color.green, 0);
  EXPECT_EQ(surface.printed().back().color.blue, 0);
  // Setting the colour repaints at once; 0x0000FF sets the low byte, which is red in 0x00BBGGRR.
  b->setForeColor(0x0000FF);  // red in the low byte
  EXPECT_EQ(surface.printed().back().color.red, 255);
  EXPECT_EQ(surface.printed().back().color.blue, 0);
  b.reset();
}

TEST_F(ButtonTest, PicturesAndFontsRoundTrip) {
  button->setPicture(solidPicture(1, 2, 3, 5, 3));
  button->setDefaulPicture(def);
  button->setMovePicture(move);
  // DownPicture stays the empty picture object it got when placed anew.
  auto font = std::make_shared<StdFont>(songTi9());
  font->setName(u"黑体");
  font->setSize(14);
  font->setItalic(true);
  font->setUnderline(true);
  font->setStrikethrough(true);
  font->setWeight(600);
  button->setFont(font);
  MemoryPropertyBag bag;
  button->writeProperties(bag);
  Ref<qzBut> b = loaded(container, bag);
  // The loaded font matches by value but is a separate object from the one that was saved.
  EXPECT_TRUE(qz::ui::sameFont(b->Font(), font));
  EXPECT_NE(b->Font(), font);
  struct Pair {
    Ref<StdPicture> saved, back;
  } pairs[] = {
      {button->Picture(), b->Picture()}, {def, b->DefaulPicture()}, {move, b->MovePicture()}};
  for (const Pair& p : pairs) {
    ASSERT_TRUE(p.back);
    EXPECT_GT(p.back->Handle(), 0);
    EXPECT_EQ(p.back->Width(), p.saved->Width());
    EXPECT_EQ(p.back->image()->rgba, p.saved->image()->rgba);
  }
  ASSERT_TRUE(b->DownPicture());  // an empty picture object, not Nothing
  EXPECT_EQ(b->DownPicture()->Handle(), 0);
  b.reset();
}

// The font is stored only when its value differs from the container's ambient font, whichever
// object holds it.
TEST_F(ButtonTest, TheFontIsComparedWithTheAmbientFontByValue) {
  container.setAmbient(songTi9());
  MemoryPropertyBag bag;
  button->setFont(std::make_shared<StdFont>(songTi9()));  // another object, same font
  button->writeProperties(bag);
  EXPECT_FALSE(bag.contains(u"Font"));
  // A container whose ambient font has changed since saves the font.
  qz::FontSpec bigger = songTi9();
  bigger.points = 10.5;
  container.setAmbient(bigger);
  // The same bag is reused; once the ambient size is 10.5, the 9-point font differs from it and is
  // written.
  button->writeProperties(bag);
  EXPECT_TRUE(bag.contains(u"Font"));
}

// Every setter sends its notice even when the value is unchanged, as setEnabled(true) on an
// enabled button shows.
TEST_F(ButtonTest, EveryPropertyWriteSendsItsNotice) {
  take();
  button->setForeColor(0x123456);
  button->setEnabled(true);
  button->setFont(std::make_shared<StdFont>(songTi9()));
  button->setBorderStyle(1);
  button->setCaption(u"x");
  button->setPicture(nullptr);
  button->setDefaulPicture(nullptr);
  button->setMovePicture(nullptr);
  button->setDownPicture(nullptr);
  Log notices;
  for (const std::string& e : take())
    if (e.rfind("changed ", 0) == 0) notices.push_back(e);
  Log want;
  for (const Text& n : kNine) want.push_back("changed " + qz::toUtf8(n));
  EXPECT_EQ(notices, want);
  // Pictures accept Nothing above, but the font does not, and raises error 91.
  qz::expectError(91, [&] { button->setFont(nullptr); });
}

TEST_F(ButtonTest, AStoreHoldingTheWrongKindRaisesTypeMismatch) {
  MemoryPropertyBag bag;
  // A font stored under a picture name makes readProperties raise error 13.
  bag.write(u"DefaulPicture", Variant(std::make_shared<StdFont>()), Variant::nothing());
  auto b = std::make_shared<qzBut>();
  qz::expectError(13, [&] { b->readProperties(bag); });
}

}  // namespace
}  // namespace qzbutton::testing
