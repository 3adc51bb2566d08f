// Late-bound calls through the generic binder, on the test component class.
#include "platform/automation/dispatch.h"

#include <gtest/gtest.h>

#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"

namespace qz {
namespace {

// Each test gets a new object, created by its prog id. call copies its arguments into a fresh
// vector; callRef passes the caller's own vector.
class Dispatch : public ::testing::Test {
 protected:
  Ref<Object> obj = createObject("qztestlib.TestClass");
  // Arguments passed by value: write-backs land in the temporaries.
  Variant call(std::string_view name, std::vector<Variant> args = {}) {
    // kMethod | kGet lets one name reach either a method or a property getter.
    return invoke(*obj, name, kMethod | kGet, args);
  }
  // The caller's variables: write-backs land in them.
  Variant callRef(std::string_view name, std::vector<Variant>& args) {
    return invoke(*obj, name, kMethod | kGet, args);
  }
};

// Names are matched in any letter case, and an unknown name raises 438.
TEST_F(Dispatch, NamesInAnyLetterCase) {
  putProperty(*obj, "NAME", Variant(u"号码"));
  EXPECT_EQ(getProperty(*obj, "name").toText(), u"号码");
  EXPECT_EQ(call("sUm", {Variant(2), Variant(3)}).toLong(), 5);
  expectError(438, [&] { return call("NoSuchMember"); });
}

// "7" becomes 7 and 2.5 rounds half to even to 2, so the sum is 9. 3e9 cannot become a Long, and
// 2147483647 + 1 overflows the Long sum; both raise 6.
TEST_F(Dispatch, ArgumentsConvertByVbRules) {
  EXPECT_EQ(call("Sum", {Variant(u"7"), Variant(2.5)}), Variant(9));  // 2.5 -> 2
  expectError(13, [&] { return call("Sum", {Variant(u"x"), Variant(1)}); });
  expectError(6, [&] { return call("Sum", {Variant(3e9), Variant(1)}); });
  expectError(6, [&] { return call("Sum", {Variant(2147483647), Variant(1)}); });
}

// A wrong count raises 450. A trailing optional may be omitted or passed as missing and then takes
// its default "Hello". A missing required argument raises 449.
TEST_F(Dispatch, ArgumentCountAndOptionals) {
  expectError(450, [&] { return call("Sum", {Variant(1)}); });
  expectError(450, [&] { return call("Sum", {Variant(1), Variant(2), Variant(3)}); });
  EXPECT_EQ(call("Greet", {Variant(u"Ann")}).toText(), u"Hello, Ann");
  EXPECT_EQ(call("Greet", {Variant(u"Ann"), Variant::missing()}).toText(), u"Hello, Ann");
  EXPECT_EQ(call("Greet", {Variant(u"Ann"), Variant(u"Hi")}).toText(), u"Hi, Ann");
  expectError(449, [&] { return call("Greet", {Variant::missing(), Variant(u"Hi")}); });
}

// Each row checks the value written back into args[0] and the returned Long. "21" goes in as 21
// and comes back as the text "42". 10.5 goes in as 10 and comes back as the double 20. Empty
// becomes a Long. 20000 doubled is 40000, past the 16-bit range, so the slot keeps a Long.
TEST_F(Dispatch, ByReferenceWriteBack) {
  struct {
    Variant in, want;
  } cases[] = {
      {Variant(21), Variant(42)},        // same type: written in place
      {Variant(u"21"), Variant(u"42")},  // converted back to the variable's type
      {Variant(10.5), Variant(20.0)},    // 10.5 -> 10 going in, 20 coming back
      {Variant(int16_t{7}), Variant(int16_t{14})},
      {Variant(), Variant(0)},                    // Empty takes the parameter's type
      {Variant(int16_t{20000}), Variant(40000)},  // does not fit back: keeps the Long
  };
  for (auto& c : cases) {
    std::vector<Variant> args{c.in};
    Variant r = invoke(*obj, "Twice", kMethod, args);
    EXPECT_EQ(args[0], c.want) << c.in.varType();
    EXPECT_EQ(r.toLong(), c.want.toLong());
  }
  // A by-value copy leaves the caller's variable alone.
  Variant x(5);
  // Copying x into the vector means the write-back reaches only the copy.
  std::vector<Variant> copy{x};
  invoke(*obj, "Twice", kMethod, copy);
  EXPECT_EQ(x, Variant(5));
}

// Squares(n, out) fills out with the squares of 0..n, bounds 0 to n. A double array is passed in
// converted and written back as doubles. Empty in place of an array raises 13.
TEST_F(Dispatch, ArraysAreRecreatedInTheCallersVariable) {
  std::vector<Variant> args{Variant(3), Variant(SafeArray<int32_t>())};
  callRef("Squares", args);
  const SafeArray<int32_t>* a = args[1].arrayOf<int32_t>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->lbound(), 0);
  EXPECT_EQ(a->ubound(), 3);
  EXPECT_EQ((*a)(3), 9);
  // An array of another element type is converted and comes back in its own type.
  std::vector<Variant> dbl{Variant(2), Variant(SafeArray<double>(5, 9))};
  callRef("Squares", dbl);
  ASSERT_NE(dbl[1].arrayOf<double>(), nullptr);
  EXPECT_EQ((*dbl[1].arrayOf<double>())(2), 4.0);
  expectError(13, [&] {
    std::vector<Variant> bad{Variant(2), Variant()};
    return callRef("Squares", bad);
  });
}

// The default member, reached by kDispIdValue, is Item. Index 2 yields the second value added, so
// indexes start at 1. enumerate visits values in the order they were added and returns true.
TEST_F(Dispatch, DefaultMemberAndEnumerator) {
  for (int i : {10, 20, 30}) call("Add", {Variant(i)});
  std::vector<Variant> index{Variant(2)};
  EXPECT_EQ(invoke(*obj, kDispIdValue, kMethod | kGet, index), Variant(20));
  std::vector<Variant> seen;
  EXPECT_TRUE(enumerate(*obj, [&](const Variant& v) { seen.push_back(v); }));
  EXPECT_EQ(seen, (std::vector<Variant>{Variant(10), Variant(20), Variant(30)}));
}

TEST_F(Dispatch, EventsReachConnectedSinks) {
  auto* source = dynamic_cast<EventSource*>(obj.get());
  ASSERT_NE(source, nullptr);
  std::vector<std::string> heard;
  // connect returns a cookie for disconnect. Add raises Changed with the added value as args[0].
  int cookie = source->connect([&](std::string_view name, std::span<Variant> args) {
    heard.push_back(std::string(name) + " " + std::to_string(args[0].toLong()));
  });
  call("Add", {Variant(1)});
  source->disconnect(cookie);
  call("Add", {Variant(2)});
  EXPECT_EQ(heard, std::vector<std::string>{"Changed 1"});
}

TEST_F(Dispatch, ObjectPropertiesKeepIdentity) {
  Ref<Object> other = createObject("qztestlib.TestClass");
  // Passing an object makes putProperty store the same object, so the Ref compares equal
  // afterwards.
  putProperty(*obj, "Child", Variant(other));
  EXPECT_EQ(getProperty(*obj, "child").toObject(), other);
  // A value cannot be assigned to an object property.
  Variant v(5);
  // Child has only get and set accessors, so a value assignment through kLet raises 450.
  expectError(450, [&] { return invoke(*obj, "Child", kLet, std::span<Variant>(&v, 1)); });
  putProperty(*obj, "Child", Variant::nothing());
  EXPECT_EQ(getProperty(*obj, "Child").toObject(), nullptr);
}

// Fail raises the given number with its standard description, and what() joins them as "error N:
// text".
TEST_F(Dispatch, ErrorsCarryNumberAndDescription) {
  try {
    call("Fail", {Variant(457)});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 457);
    EXPECT_EQ(e.description(),
              u"This key is already associated with an element of this collection");
    EXPECT_STREQ(e.what(),
                 "error 457: This key is already associated with an element of this collection");
  }
}

// Members are listed in declared order with one row per accessor, so Name takes two rows with id
// 1. Item has id 0 and NewEnum -4. Row 7 is Greet because Name fills rows 0 and 1.
TEST_F(Dispatch, TypeInfoListsMembersInDeclaredOrder) {
  const ClassInfo& info = obj->classInfo();
  EXPECT_EQ(info.progId(), "qztestlib.TestClass");
  EXPECT_EQ(info.iface.name, "_TestClass");
  struct Row {
    std::string name;
    int kind;
    DispId id;
  };
  std::vector<Row> want = {{"Name", kLet, 1},       {"Name", kGet, 1},     {"Add", kMethod, 2},
                           {"Item", kMethod, 0},    {"Count", kGet, 3},    {"NewEnum", kMethod, -4},
                           {"Twice", kMethod, 4},   {"Greet", kMethod, 5}, {"Sum", kMethod, 6},
                           {"Squares", kMethod, 7}, {"Fail", kMethod, 8},  {"Child", kGet, 9},
                           {"Child", kSet, 9}};
  ASSERT_EQ(info.iface.members.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(info.iface.members[i].name, want[i].name) << i;
    EXPECT_EQ(info.iface.members[i].kind, want[i].kind) << i;
    EXPECT_EQ(info.iface.members[i].id, want[i].id) << want[i].name;
  }
  EXPECT_EQ(info.iface.members[0].help, "名字: a free text");
  EXPECT_EQ(info.iface.members[6].help, "doubles x in place");
  const MemberInfo& greet = info.iface.members[7];
  ASSERT_EQ(greet.params.size(), 2u);
  EXPECT_TRUE(greet.params[0].byRef);
  EXPECT_FALSE(greet.params[0].optional);
  EXPECT_TRUE(greet.params[1].optional);
  EXPECT_EQ(greet.params[1].defaultValue, Variant(u"Hello"));
  EXPECT_EQ(info.events.name, "__TestClass");
  ASSERT_EQ(info.events.members.size(), 1u);
  EXPECT_EQ(info.events.members[0].name, "Changed");
}

// One line per member name for people: parameters (optional ones bracketed with their
// defaults), a property's accessors, then the side table's note or else the help string.
TEST_F(Dispatch, MembersDescribeThemselvesOneLineEach) {
  // One line per name, so Name and Child appear once each. want[7] is Sum. An unknown id gives
  // empty text, noteOf matches names in any case, and Twice's text comes from its help string, not
  // a note.
  const std::vector<std::string> want = {
      "Name {let get}  名字: a free text",
      "Add(value)",
      "Item(index)",
      "Count {get}",
      "NewEnum()",
      "Twice(x)  doubles x in place",
      "Greet(who, [greeting = \"Hello\"])",
      "Sum(a, b)  a + b, as Longs.",
      "Squares(n, out)",
      "Fail(number)",
      "Child {get set}  Any object, or Nothing.",
  };
  EXPECT_EQ(describeMembers(obj->classInfo()), want);
  EXPECT_EQ(describeMember(obj->classInfo(), idOfName(*obj, "sum")), want[7]);
  EXPECT_EQ(describeMember(obj->classInfo(), 12345), "");
  EXPECT_EQ(obj->classInfo().noteOf("CHILD"), "Any object, or Nothing.");
  EXPECT_EQ(obj->classInfo().noteOf("Twice"), "");
}

}  // namespace
}  // namespace qz
