// qzBut reached late-bound, as hosts and scripts reach it: created by class name (placed
// anew), its published interface in order with its help strings, and its events.
#include <gtest/gtest.h>

#include "controls/button/qz_but.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/recording_platform.h"

namespace qzbutton {
namespace {

using qz::Variant;

// Reads the class's published description without making a control: its prog id, the interface and
// events interface names, member order, help strings, which members can be assigned, and each
// event's parameter count.
TEST(ButtonDispatch, PublishesItsInterfaceInOrder) {
  const qz::ClassInfo& info = qzBut::staticClassInfo();
  EXPECT_EQ(info.progId(), "qzbutton.qzBut");
  EXPECT_EQ(info.iface.name, "_qzBut");
  std::vector<std::string> names;
  // A property is published as several members that share one name, one per accessor, so
  // consecutive repeats are collapsed; the list then names each member once, in the order the
  // header declares them.
  for (const auto& m : info.iface.members)
    if (names.empty() || names.back() != m.name) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ForeColor", "Enabled", "Font", "BorderStyle",
                                             "UserControl_Resize", "Caption", "hwnd", "Picture",
                                             "DefaulPicture", "MovePicture", "DownPicture",
                                             "TextWidth", "TextHeight"}));
  // idOfName gives an optional id that is dereferenced directly, so a misspelt name here would
  // fail the test hard rather than by expectation; first() picks the first member carrying that
  // id.
  const qz::MemberInfo* caption = info.iface.first(*info.iface.idOfName("Caption"));
  EXPECT_EQ(caption->help, "按钮标题");
  const qz::MemberInfo* hwnd = info.iface.first(*info.iface.idOfName("hwnd"));
  EXPECT_EQ(hwnd->help, "返回一个句柄到(from Microsoft Windows)一个对象的窗口。");
  // Asking for the assignment accessor of hwnd gives nothing, so a script can read the window
  // handle but has no member to store into.
  EXPECT_EQ(info.iface.find(*info.iface.idOfName("hwnd"), qz::kLet), nullptr);  // read only

  EXPECT_EQ(info.events.name, "__qzBut");
  std::vector<std::string> events;
  // Each event becomes name/count: Click has none, KeyDown has key code and shift, and the three
  // mouse events have button, shift, x and y.
  for (const auto& m : info.events.members)
    events.push_back(m.name + "/" + std::to_string(m.params.size()));
  EXPECT_EQ(events, (std::vector<std::string>{"Click/0", "KeyDown/2", "MouseDown/4", "MouseMove/4",
                                              "MouseUp/4"}));
  // By the order checked above, index 4 is MouseUp and index 3 is MouseMove, whose help string is
  // empty.
  EXPECT_EQ(info.events.members[4].help, "当用户在拥有焦点的对象上释放鼠标发生。");
  EXPECT_EQ(info.events.members[3].help, "");
}

TEST(ButtonDispatch, CreatedByNameIsPlacedAnewAndRaisesEventsToASink) {
  qz::testing::RecordingPlatform rec;
  qz::ScopedPlatform scope(rec);
  Ref<qz::Object> obj = qz::createObject("qzbutton.qzBut");
  EXPECT_EQ(qz::getProperty(*obj, "Caption").toText(), u"标题");
  EXPECT_EQ(static_cast<uint32_t>(qz::getProperty(*obj, "ForeColor").toLong()), 0x80000012u);
  Variant str(Text(u"标题"));
  // The two-character caption in the ambient 9-point font is 12 pixels a character at 15 twips a
  // pixel: 2 x 12 x 15 = 360.
  EXPECT_EQ(qz::invoke(*obj, "TextWidth", qz::kMethod, std::span<Variant>(&str, 1)).toSingle(),
            360);
  EXPECT_GT(qz::getProperty(*obj, "hwnd").toLong(), 0);
  // A control placed anew holds an empty picture object, not Nothing, so the object exists and its
  // Handle is 0.
  Ref<qz::Object> empty = qz::getProperty(*obj, "DownPicture").toObject();
  ASSERT_TRUE(empty);
  EXPECT_EQ(qz::getProperty(*empty, "Handle").toLong(), 0);

  Ref<qz::Object> font = qz::createObject("qzplatform.StdFont");
  qz::putProperty(*font, "Name", Variant(Text(u"黑体")));
  qz::putProperty(*obj, "Font", Variant(font));
  qz::putProperty(*obj, "BorderStyle", Variant(int16_t{1}));
  EXPECT_EQ(qz::getProperty(*obj, "BorderStyle").toInteger(), 1);

  auto* source = dynamic_cast<qz::EventSource*>(obj.get());
  ASSERT_TRUE(source);
  std::vector<std::string> seen;
  source->connect([&](std::string_view event, std::span<Variant> args) {
    std::string line(event);
    for (auto& a : args) line += " " + qz::toUtf8(a.toText());
    seen.push_back(line);
    for (auto& a : args) a = Variant(int16_t{99});  // changes the control ignores
  });
  auto button = std::dynamic_pointer_cast<qzBut>(obj);
  // The first move enters the control; down then up on it raises MouseUp followed by Click, with
  // fractional coordinates passed through as 7.5.
  button->window().deliverMouseMove(0, 1, 7.5f, 2);
  button->window().deliverMouseDown(1, 0, 7.5f, 2);
  button->window().deliverMouseUp(1, 0, 7.5f, 2);
  button->window().deliverKeyDown(65, 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"MouseMove 0 1 7.5 2", "MouseDown 1 0 7.5 2",
                                            "MouseUp 1 0 7.5 2", "Click", "KeyDown 65 4"}));
}

}  // namespace
}  // namespace qzbutton
