// The keyed collection shared by every collection class: positions, keys that ignore
// case, what a lookup argument selects, errors that leave the collection unchanged,
// and the three kinds of Add.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/qzdata.h"
#include "platform/automation/binder.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"

namespace qzdata {
namespace {

using namespace qz;

// Makes a new clsNum on every call, so two calls with the same value give distinct objects;
// several tests compare identity as well as mValue.
Ref<clsNum> num(int32_t value) {
  auto n = std::make_shared<clsNum>();
  n->mValue = value;
  return n;
}

// Late-bound call with the caller's variables (by-reference write-backs land in args).
Variant call(const Ref<Object>& obj, std::string_view name, std::vector<Variant>& args) {
  // kMethod | kGet lets one helper reach both methods (Add, Remove) and property gets (Item,
  // Count). Because args is passed as an lvalue, a by-reference parameter such as Add's member can
  // write its cleared value back into the vector.
  return invoke(obj, name, kMethod | kGet, args);
}
// Overload for temporary arguments whose write-backs the test does not inspect.
Variant call(const Ref<Object>& obj, std::string_view name, std::vector<Variant>&& args = {}) {
  return invoke(obj, name, kMethod | kGet, args);
}

// Reads through the 1-based typed path, so a gap left by a removal would show up as a wrong or
// shifted value sequence.
std::vector<int32_t> values(const Collection<clsNum>& c) {
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= c.count(); ++i) out.push_back(c.at(i)->mValue);
  return out;
}

// Two routes reach the same member: "K7", the key in another case, and position Count, which is 2
// after the unkeyed member appended first.
TEST(KeyedCollection, AddClearsTheVariableAndTheKeyIgnoresCase) {
  auto col = std::make_shared<ColPGet>();
  col->append(num(1));
  Ref<clsNum> n = num(7);
  clsNum* added = n.get();
  Text key = u"k7";
  EXPECT_TRUE(col->Add(n, key).isEmpty());
  EXPECT_EQ(n, nullptr);
  Variant upper(u"K7"), last(col->Count());
  EXPECT_EQ(col->Item(upper).get(), added);
  EXPECT_EQ(col->Item(last).get(), added);

  // Late-bound, the caller's Variant becomes Nothing.
  std::vector<Variant> args{Variant(num(8)), Variant(u"k8")};
  // After a late-bound Add, args[0] keeps the object type but holds Nothing; "K8" then finds the
  // member added as "k8".
  EXPECT_TRUE(call(col, "Add", args).isEmpty());
  EXPECT_TRUE(args[0].isObject());
  EXPECT_EQ(args[0].toObject(), nullptr);
  EXPECT_EQ(col->item(u"K8")->mValue, 8);
}

// Each case adds one member under `added`, then uses `looked`. When they count as the same key,
// lookup hits and Add must fail with 457 without clearing `other`. Otherwise lookup misses with 5
// and both keys coexist. Letters map one code unit to one code unit, so the sharp s never matches
// "SS" or "ss", the ligature never matches "FI", and a trailing space makes a different key.
TEST(KeyedCollection, KeysCompareByOneToOneCaseMappingOfEachCodeUnit) {
  struct {
    const char16_t* added;
    const char16_t* looked;
    bool same;
  } cases[] = {
      {u"k7", u"K7", true}, {u"Ab-c", u"aB-C", true},  {u"Σσ", u"σΣ", true},
      {u"жЖ", u"ЖЖ", true}, {u"号码", u"号码", true},  {u"ß", u"SS", false},
      {u"ß", u"ss", false}, {u"号码", u"号马", false}, {u"k7", u"k7 ", false},
      {u"ﬁ", u"FI", false},  // no multi-unit folding
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.added) + " / " + toUtf8(c.looked));
    // A fresh collection per case keeps an earlier case's keys from colliding with this one.
    ColPGet col;
    col.append(num(1), c.added);
    Ref<clsNum> other = num(2);
    Text key = c.looked;
    if (c.same) {
      EXPECT_EQ(col.item(c.looked)->mValue, 1);
      expectError(457, [&] { return col.Add(other, key); });
      EXPECT_NE(other, nullptr);  // not cleared on failure
      EXPECT_EQ(col.count(), 1);
    } else {
      expectError(5, [&] { return col.item(c.looked); });
      col.Add(other, key);
      EXPECT_EQ(col.item(c.looked)->mValue, 2);
      EXPECT_EQ(col.item(c.added)->mValue, 1);
    }
  }
}

// Half-to-even rounding gives these results: 1.5 and 2.5 both become 2 (member 20), 2.51 becomes
// 3, 0.6f becomes 1 and 0.5 becomes 0, which is out of range. The text "1" selects the member
// keyed "1" (20), not position 1 (10).
TEST(KeyedCollection, WhatALookupArgumentSelects) {
  // Members 10, 20, 30 at positions 1..3; 20 carries the key "1", 30 the key "abc".
  auto col = std::make_shared<ColPGet>();
  col->append(num(10));
  col->append(num(20), u"1");
  col->append(num(30), u"abc");
  auto keyed = std::make_shared<clsNum>();  // an object without a default member
  struct Case {
    const char* what;
    Variant arg;
    int32_t value;  // the member's mValue, or 0 when an error is expected
    int error;
  } cases[] = {
      {"Long", Variant(1), 10, 0},
      {"Integer", Variant(int16_t{3}), 30, 0},
      {"Byte", Variant(uint8_t{2}), 20, 0},
      {"the text 1 is a key", Variant(u"1"), 20, 0},
      {"key in another case", Variant(u"ABC"), 30, 0},
      {"Double 1.5 rounds to even", Variant(1.5), 20, 0},
      {"Double 2.5 rounds to even", Variant(2.5), 20, 0},
      {"Double 2.51", Variant(2.51), 30, 0},
      {"Single", Variant(0.6f), 10, 0},
      {"Date serial 3", Variant(Date{3.0}), 30, 0},
      {"position 0", Variant(0), 0, 9},
      {"position Count + 1", Variant(4), 0, 9},
      {"negative position", Variant(-1), 0, 9},
      {"Double 0.5 rounds to 0", Variant(0.5), 0, 9},
      {"Double beyond the Long range", Variant(1e10), 0, 9},
      {"True is -1", Variant(true), 0, 9},
      {"False is 0", Variant(false), 0, 9},
      {"Empty is 0", Variant(), 0, 9},
      {"empty key", Variant(u""), 0, 5},
      {"unknown key", Variant(u"2"), 0, 5},
      {"Nothing", Variant::nothing(), 0, 91},
      {"object without a default member", Variant(keyed), 0, 438},
      {"array", Variant(SafeArray<int32_t>(1, 2)), 0, 13},
      {"missing", Variant::missing(), 0, 449},
  };
  // Each error case is tried against both Item and Remove with the same argument. The three
  // members must then still be 10, 20 and 30, showing that a failed selection changes nothing.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Variant> args{c.arg};
    if (c.error) {
      expectError(c.error, [&] { return call(col, "Item", args); });
      expectError(c.error, [&] { return call(col, "Remove", args); });
      EXPECT_EQ(values(*col), (std::vector<int32_t>{10, 20, 30}));
    } else {
      Ref<Object> got = call(col, "Item", args).toObject();
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::static_pointer_cast<clsNum>(got)->mValue, c.value);
    }
  }
}

// An object whose default member is a plain value, as a host's own class may have.
class Holder : public Object {
  // Value is published as the default member, so a Holder passed as a lookup argument selects by
  // whatever Value holds at that moment.
  QZ_OBJECT(Holder)
 public:
  Variant value;
};
const ClassInfo& Holder::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<Holder>("qzdatatest", "Holder", "{}", "{}", false)
                                    .letGet<&Holder::value>("Value")
                                    .defaultMember()
                                    .build();
  return info;
}

// The same Holder is reused and its default value is read on each lookup. Text "2" is the key "2"
// (member 10), the number 2 is position 2 (member 20), and an object value is error 13.
TEST(KeyedCollection, AnObjectSelectsThroughItsDefaultValue) {
  ColPGet col;
  col.append(num(10), u"2");
  col.append(num(20));
  auto holder = std::make_shared<Holder>();
  Variant arg(holder);
  holder->value = Variant(u"2");  // a text: the key "2"
  EXPECT_EQ(col.Item(arg)->mValue, 10);
  holder->value = Variant(2);  // a number: position 2
  EXPECT_EQ(col.Item(arg)->mValue, 20);
  holder->value = Variant(std::make_shared<clsNum>());
  expectError(13, [&] { return col.Item(arg); });
  // A collection's default member is Item, which needs an argument of its own.
  Variant nested(std::make_shared<ColZB>());
  // ColZB's default member is Item, which needs an argument of its own that is not supplied here,
  // hence 450 rather than 13.
  expectError(450, [&] { return col.Item(nested); });
}

// Removing position 2 moves member 3 to position 2 and frees key "B". "b" is then accepted and
// goes to position 3, and removing by key "a" takes position 1.
TEST(KeyedCollection, RemoveClosesTheGap) {
  ColPGet col;
  col.append(num(1), u"A");
  col.append(num(2), u"B");
  col.append(num(3), u"C");
  Variant two(2);
  col.Remove(two);
  EXPECT_EQ(values(col), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(col.Count(), 2);
  EXPECT_EQ(col.item(u"c")->mValue, 3);
  expectError(5, [&] { return col.item(u"B"); });
  // The removed key is free again, and a new member goes to the end.
  col.append(num(4), u"b");
  EXPECT_EQ(values(col), (std::vector<int32_t>{1, 3, 4}));
  Variant key(u"a");
  col.Remove(key);
  EXPECT_EQ(values(col), (std::vector<int32_t>{3, 4}));
}

// Growth and shrinking of the key index, removals at both ends and in the middle, keys
// in mixed case: the collection must agree with a plain list searched from the front.
TEST(KeyedCollection, AgreesWithAPlainListUnderChurn) {
  struct Entry {
    int32_t value;
    std::string key;  // upper case; empty: none
  };
  std::vector<Entry> model;
  ColPGet col;
  // A fixed seed makes every run replay the same sequence of operations, so a failure can be
  // reproduced.
  uint64_t seed = 12345;
  auto next = [&](uint64_t n) {
    // next(n) advances the state and returns a value in 0..n-1 taken from its upper bits.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((seed >> 33) % n);
  };
  // The model always stores "K<n>". The collection gets "k<n>" half the time, so both adds and
  // lookups exercise keys that ignore case.
  auto randomKey = [&](std::string& upper) {
    upper = "K" + std::to_string(next(3000));
    std::string spelled = upper;
    if (next(2)) spelled[0] = 'k';
    return fromAscii(spelled);
  };
  // Linear search from the front, returning the model index or -1; this is the plain list the
  // collection must agree with.
  auto modelFind = [&](const std::string& upper) {
    for (size_t i = 0; i < model.size(); ++i)
      if (model[i].key == upper) return static_cast<int64_t>(i);
    return int64_t{-1};
  };
  int32_t made = 0;
  // Grow, shrink well below the peak, grow again.
  for (int64_t addPercent : {70, 10, 70}) {
    // Each step picks op in 0..99: below addPercent it adds, the next 15 remove by position, and
    // the rest act by key. With 70 the list grows; with 10, 90 of every 100 steps remove or look
    // up, so it shrinks.
    for (int step = 0; step < 15000; ++step) {
      std::string upper;
      int64_t op = next(100);
      if (op < addPercent) {
        // One add in four (next(4) == 0) carries no key, and such members can be reached only by
        // position.
        Text key = next(4) ? randomKey(upper) : Text();
        // A key already in the model must raise 457, and the model is not changed then.
        if (!upper.empty() && modelFind(upper) >= 0) {
          expectError(457, [&] { col.append(num(0), key); });
        } else {
          col.append(num(++made), key);
          model.push_back({made, upper});
        }
      } else if (op < addPercent + 15) {
        // Often the front, as a queue drains; otherwise anywhere in 0..Count+1.
        int64_t pos = next(3) == 0 ? 1 : next(static_cast<uint64_t>(model.size()) + 2);
        // Position 1 one time in three, as a queue drains; otherwise 0..size+1, so both 0 and
        // size+1 test error 9.
        Variant arg(static_cast<int32_t>(pos));
        if (pos < 1 || pos > static_cast<int64_t>(model.size())) {
          expectError(9, [&] { col.Remove(arg); });
        } else {
          col.Remove(arg);
          model.erase(model.begin() + (pos - 1));
        }
      } else {
        // A random key removes its member or only looks it up, half and half; a key absent from
        // the model must give 5.
        Variant arg(randomKey(upper));
        int64_t at = modelFind(upper);
        if (at < 0) {
          expectError(5, [&] { col.Remove(arg); });
        } else if (next(2)) {
          col.Remove(arg);
          model.erase(model.begin() + at);
        } else {
          EXPECT_EQ(col.Item(arg)->mValue, model[static_cast<size_t>(at)].value);
        }
      }
      // Count must match after every step, so a mismatch is caught at the step that caused it.
      ASSERT_EQ(col.count(), static_cast<int32_t>(model.size()));
    }
  }
  // Final sweep: every position and every remaining key must reach the model's member.
  for (size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(col.at(static_cast<int32_t>(i + 1))->mValue, model[i].value);
    if (!model[i].key.empty()) {
      EXPECT_EQ(col.item(fromAscii(model[i].key))->mValue, model[i].value);
    }
  }
}

// One clsNum held by two collections is the same object. A change through one, typed or late-bound
// through Item, shows through the other.
TEST(KeyedCollection, MembersAreSharedNotCopied) {
  auto a = std::make_shared<ColPGet>();
  auto b = std::make_shared<ColLD>();
  Ref<clsNum> n = num(5);
  a->append(n, u"x");
  b->append(n);
  a->item(u"X")->mValue = 9;
  EXPECT_EQ(b->at(1)->mValue, 9);
  // Late-bound as well: a property let through one collection's Item.
  std::vector<Variant> first{Variant(1)};
  putProperty(*call(b, "Item", first).toObject(), "mValue", Variant(11));
  EXPECT_EQ(a->at(1)->mValue, 11);
}

// An empty key appends without a key, and Item with "" then raises 5. An Add call that omits sKey
// uses its default and still clears the caller's variable.
TEST(KeyedCollection, EmptyKeyAppendsWithoutAKey) {
  ColZB col;
  Ref<clsZhiBiao> z = std::make_shared<clsZhiBiao>();
  Text none;
  col.Add(z, none);
  EXPECT_EQ(col.count(), 1);
  EXPECT_EQ(z, nullptr);
  Variant empty(u"");
  expectError(5, [&] { return col.Item(empty); });
  // The key parameter is optional.
  auto zb = std::make_shared<ColZB>();
  std::vector<Variant> args{Variant(std::make_shared<clsZhiBiao>())};
  call(zb, "Add", args);
  EXPECT_EQ(zb->count(), 1);
  EXPECT_EQ(args[0].toObject(), nullptr);
}

// A duplicate key, "F1" against "f1", raises 457 and leaves gs in the caller's variable. A clsNum
// passed to ColGS raises 13; nothing is added, and "f2" is not reserved.
TEST(KeyedCollection, FailedAddLeavesEverythingAsItWas) {
  auto col = std::make_shared<ColGS>();
  col->append(std::make_shared<clsGS>(), u"f1");
  auto gs = std::make_shared<clsGS>();
  std::vector<Variant> dup{Variant(gs), Variant(u"F1")};
  expectError(457, [&] { return call(col, "Add", dup); });
  EXPECT_EQ(dup[0].toObject(), gs);  // still the caller's object
  EXPECT_EQ(col->count(), 1);
  // A member of another class is a type mismatch; nothing is added either.
  std::vector<Variant> wrong{Variant(num(1)), Variant(u"f2")};
  expectError(13, [&] { return call(col, "Add", wrong); });
  EXPECT_EQ(col->count(), 1);
  expectError(5, [&] { return col->item(u"f2"); });
}

// Creates each object collection and a member of its class by name. Add must clear the variable,
// "kEY" must find the member added under "Key", and Count must be 1.
TEST(KeyedCollection, EachObjectCollectionClearsTheCallersVariable) {
  for (const char* name :
       {"ColPGet", "ColLGet", "ColPD", "ColLD", "ColZB", "ColGS", "ColCaiPiao"}) {
    SCOPED_TRACE(name);
    Ref<Object> col = createObject(std::string("qzdata.") + name);
    std::string member = std::string(name) == "ColZB"        ? "clsZhiBiao"
                         : std::string(name) == "ColGS"      ? "clsGS"
                         : std::string(name) == "ColCaiPiao" ? "CaiPiao"
                                                             : "clsNum";
    Ref<Object> obj = createObject("qzdata." + member);
    std::vector<Variant> args{Variant(obj), Variant(u"Key")};
    call(col, "Add", args);
    EXPECT_TRUE(args[0].isObject());
    EXPECT_EQ(args[0].toObject(), nullptr);
    EXPECT_EQ(call(col, "Item", {Variant(u"kEY")}).toObject(), obj);
    EXPECT_EQ(call(col, "Count").toLong(), 1);
  }
}

// The value 5 is copied into a new ClsData, and args[0] stays 5. Two typed Adds of 6 make two
// distinct records, giving Count 3. "X" collides with "x" (457), and Count stays 3.
TEST(ColData, AddMakesARecordAndKeepsTheCallersValue) {
  auto col = std::make_shared<ColData>();
  std::vector<Variant> args{Variant(5), Variant(u"x")};
  EXPECT_TRUE(call(col, "Add", args).isEmpty());
  EXPECT_EQ(args[0], Variant(5));
  Ref<Object> got = call(col, "Item", {Variant(u"X")}).toObject();
  EXPECT_EQ(getProperty(*got, "mValue"), Variant(5));
  // Typed: the value is copied into a new ClsData each time.
  int32_t v = 6;
  Text none;
  col->Add(v, none);
  col->Add(v, none);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(col->count(), 3);
  EXPECT_NE(col->at(2), col->at(3));
  Text dup = u"X";
  expectError(457, [&] { return col->Add(v, dup); });
  EXPECT_EQ(col->count(), 3);
}

// This Add ignores its key: two Adds under "same" both succeed, Item("same") raises 5, and the
// caller's reference is kept and shared, so changing MTime is visible through Item(1).
TEST(ColAnalyseData, AddIgnoresTheKeyAndKeepsTheCallersReference) {
  auto col = std::make_shared<ColAnalyseData>();
  auto first = std::make_shared<ClsAnalyseData>();
  std::vector<Variant> args{Variant(first), Variant(u"same")};
  EXPECT_TRUE(call(col, "Add", args).isEmpty());
  EXPECT_EQ(args[0].toObject(), first);
  std::vector<Variant> again{Variant(std::make_shared<ClsAnalyseData>()), Variant(u"same")};
  call(col, "Add", again);
  EXPECT_EQ(col->Count(), 2);
  expectError(5, [&] { return call(col, "Item", {Variant(u"same")}); });
  first->MTime = u"12:00";
  EXPECT_EQ(getProperty(*call(col, "Item", {Variant(1)}).toObject(), "MTime"), Variant(u"12:00"));
}

// Starting from 3, 1, 2, removing position 1 leaves 1, 2, and appending 4 gives 1, 2, 4. The
// removal takes the path that advances the head, and the enumeration must follow positions.
TEST(KeyedCollection, EnumerationFollowsPositions) {
  auto col = std::make_shared<ColPD>();
  for (int32_t v : {3, 1, 2}) col->append(num(v));
  Variant first(1);
  col->Remove(first);
  col->append(num(4));
  std::vector<int32_t> seen;
  EXPECT_TRUE(enumerate(*col, [&](const Variant& v) {
    seen.push_back(std::static_pointer_cast<clsNum>(v.toObject())->mValue);
  }));
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 4}));
}

// makeDraw with a repeated 7 must create two distinct objects. makePool(5, 4) is empty, and a pool
// ending at INT32_MAX must hold exactly its two values.
TEST(Helpers, DrawsAndPools) {
  const int32_t drawn[] = {7, 3, 7};
  auto draw = makeDraw(drawn);
  EXPECT_EQ(values(*draw), (std::vector<int32_t>{7, 3, 7}));
  EXPECT_NE(draw->at(1), draw->at(3));
  EXPECT_EQ(values(*makePool(1, 4)), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(makePool(5, 4)->count(), 0);
  EXPECT_EQ(values(*makePool(INT32_MAX - 1, INT32_MAX)),
            (std::vector<int32_t>{INT32_MAX - 1, INT32_MAX}));
}

}  // namespace
}  // namespace qzdata
