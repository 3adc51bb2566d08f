// The records: what a new object holds, objects created at once or on first read,
// assignment of Nothing, the order of release, and values stored unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/qzdata.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"

namespace qzdata {
namespace {

using namespace qz;

// ProgID suffixes of all fifteen classes, used to create each one by name.
const char* const kClasses[] = {"clsNum",     "ClsData",        "ColData",        "ColPGet",
                                "ColLGet",    "ColPD",          "ColLD",          "CaiPiao",
                                "ColCaiPiao", "ClsAnalyseData", "ColAnalyseData", "clsZhiBiao",
                                "ColZB",      "clsGS",          "ColGS"};

// Every value property of every class starts at the zero of its type: 0, the empty
// text, False, the zero date (1899-12-30 00:00:00).
TEST(NewObjects, EveryValuePropertyStartsAtZero) {
  for (const char* name : kClasses) {
    Ref<Object> obj = createObject(std::string("qzdata.") + name);
    for (const MemberInfo& m : obj->classInfo().iface.members) {
      // Only parameterless gets that return values are checked. Object properties and indexed
      // members such as Item are skipped.
      if (m.kind != kGet || !m.params.empty() || m.result == VType::Object) continue;
      SCOPED_TRACE(std::string(name) + "." + m.name);
      Variant v = invoke(*obj, m.id, kGet, {});
      // The result must carry exactly the declared type before its value is compared.
      ASSERT_EQ(v.type(), m.result);
      switch (m.result) {
        case VType::String:
          EXPECT_EQ(v, Variant(Text()));
          break;
        case VType::Boolean:
          EXPECT_EQ(v, Variant(false));
          break;
        case VType::Date:
          EXPECT_EQ(v, Variant(Date{0}));
          break;
        default:
          // Long, Integer and Single all fall here and are compared as doubles.
          EXPECT_EQ(v.toDouble(), 0.0);
          break;
      }
    }
  }
  // The zero date read through dateParts on a directly constructed lottery, outside the dispatch
  // path.
  EXPECT_EQ(dateParts(CaiPiao().mRefleshTime), (DateParts{1899, 12, 30, 0, 0, 0}));
}

TEST(clsNum, ColDataIsCreatedOnFirstReadAndAfterNothing) {
  Ref<Object> n = createObject("qzdata.clsNum");
  Ref<Object> first = getProperty(*n, "ColData").toObject();
  ASSERT_NE(first, nullptr);
  // A second read must return the same series, not a new one each time.
  EXPECT_EQ(getProperty(*n, "ColData").toObject(), first);
  EXPECT_EQ(getProperty(*first, "Count"), Variant(0));
  // Assigning Nothing drops the series, so the next read builds a fresh, different one.
  putProperty(*n, "ColData", Variant::nothing());
  Ref<Object> fresh = getProperty(*n, "ColData").toObject();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, first);
  // An assigned series is the one read back.
  auto mine = std::make_shared<ColData>();
  putProperty(*n, "ColData", Variant(mine));
  EXPECT_EQ(getProperty(*n, "ColData").toObject(), mine);
  // Only a ColData can be assigned.
  expectError(13, [&] { putProperty(*n, "ColData", Variant(std::make_shared<ColPGet>())); });
}

TEST(CaiPiao, CreatesTheDrawAtOnceAndThePoolsOnFirstRead) {
  Ref<Object> cp = createObject("qzdata.CaiPiao");
  // ColPGet, ColLGet and mQiNum exist straight after creation, are empty, and P_Get starts at 0.
  EXPECT_EQ(getProperty(*getProperty(*cp, "ColPGet").toObject(), "Count"), Variant(0));
  EXPECT_EQ(getProperty(*getProperty(*cp, "ColLGet").toObject(), "Count"), Variant(0));
  EXPECT_EQ(getProperty(*getProperty(*cp, "mQiNum").toObject(), "mValue"), Variant(0));
  EXPECT_EQ(getProperty(*cp, "P_Get"), Variant(0));

  // The two pools are created lazily, like ColData: stable across reads, and rebuilt empty after
  // Nothing.
  for (const char* pool : {"ColPD", "ColLD"}) {
    SCOPED_TRACE(pool);
    Ref<Object> first = getProperty(*cp, pool).toObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getProperty(*cp, pool).toObject(), first);
    putProperty(*cp, pool, Variant::nothing());
    Ref<Object> again = getProperty(*cp, pool).toObject();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(getProperty(*again, "Count"), Variant(0));
  }
  // The three eager members are not rebuilt. After Nothing, a read returns an object variant
  // holding null.
  for (const char* stays : {"ColPGet", "ColLGet", "mQiNum"}) {
    SCOPED_TRACE(stays);
    putProperty(*cp, stays, Variant::nothing());
    Variant v = getProperty(*cp, stays);
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ(v.toObject(), nullptr);
  }
}

TEST(CaiPiao, TwoLotteriesShareOnePool) {
  auto a = std::make_shared<CaiPiao>();
  auto b = std::make_shared<CaiPiao>();
  // Both lotteries hold the same pool object, so a change made through one is seen through the
  // other. Shared ownership keeps the pool alive after a is reset.
  Ref<ColPD> pool = makePool(1, 33);
  a->setColPD(pool);
  putProperty(*b, "ColPD", getProperty(*a, "ColPD"));
  EXPECT_EQ(b->getColPD(), a->getColPD());
  a->getColPD()->at(33)->mValue = 99;
  EXPECT_EQ(b->getColPD()->at(33)->mValue, 99);
  EXPECT_EQ(b->getColPD()->count(), 33);
  // The pool outlives the lottery that made it.
  a.reset();
  EXPECT_EQ(b->getColPD()->count(), 33);
}

TEST(ColCaiPiao, FindsALotteryByItsNameInAnyCase) {
  Ref<Object> col = createObject("qzdata.ColCaiPiao");
  auto cp = std::make_shared<CaiPiao>();
  cp->mName = u"Ssq双色球";
  std::vector<Variant> args{Variant(cp), Variant(cp->mName)};
  invoke(*col, "Add", kMethod, args);
  // Add takes its member by reference and leaves the caller's first argument null.
  EXPECT_EQ(args[0].toObject(), nullptr);
  std::vector<Variant> key{Variant(u"SSQ双色球")};
  // The stored key and the lookup key differ only in the case of the Latin letters.
  EXPECT_EQ(invoke(*col, "Item", kGet, key).toObject(), cp);
}

TEST(ClsAnalyseData, CreatesItsThreeAtOnceAndNeverAgain) {
  Ref<Object> row = createObject("qzdata.ClsAnalyseData");
  EXPECT_EQ(getProperty(*getProperty(*row, "ColPGet").toObject(), "Count"), Variant(0));
  EXPECT_EQ(getProperty(*getProperty(*row, "ColLGet").toObject(), "Count"), Variant(0));
  EXPECT_EQ(getProperty(*getProperty(*row, "mQiNum").toObject(), "mValue"), Variant(0));
  for (const char* name : {"ColPGet", "ColLGet", "mQiNum"}) {
    putProperty(*row, name, Variant::nothing());
    EXPECT_EQ(getProperty(*row, name).toObject(), nullptr) << name;
  }
}

// Members that note their release, to see the order in which a record lets go.
std::vector<std::string> released;
// Each traced destructor appends its member's name, so the contents of released record the release
// order.
struct TracedNum : clsNum {
  ~TracedNum() override { released.push_back("mQiNum"); }
};
struct TracedPGet : ColPGet {
  ~TracedPGet() override { released.push_back("ColPGet"); }
};
struct TracedLGet : ColLGet {
  ~TracedLGet() override { released.push_back("ColLGet"); }
};
struct TracedPD : ColPD {
  ~TracedPD() override { released.push_back("ColPD"); }
};
struct TracedLD : ColLD {
  ~TracedLD() override { released.push_back("ColLD"); }
};

// Works for any record with public mQiNum, ColPGet and ColLGet fields. The local Refs end at
// return, leaving the record as the only holder.
template <class Record>
void giveTracedMembers(Record& r) {
  Ref<clsNum> n = std::make_shared<TracedNum>();
  Ref<ColPGet> p = std::make_shared<TracedPGet>();
  Ref<ColLGet> l = std::make_shared<TracedLGet>();
  r.mQiNum = n;
  r.ColPGet = p;
  r.ColLGet = l;
}

TEST(Lifecycle, RecordsReleaseInTheirOrder) {
  released.clear();
  {
    // ld and pd are destroyed before cp but are still held by it. The traced order is therefore
    // the one cp's own release produces.
    auto cp = std::make_shared<CaiPiao>();
    giveTracedMembers(*cp);
    Ref<ColPD> pd = std::make_shared<TracedPD>();
    Ref<ColLD> ld = std::make_shared<TracedLD>();
    cp->setColPD(pd);
    cp->setColLD(ld);
  }
  EXPECT_EQ(released, (std::vector<std::string>{"ColLD", "ColPD", "mQiNum", "ColLGet", "ColPGet"}));

  released.clear();
  { giveTracedMembers(*std::make_shared<ClsAnalyseData>()); }
  EXPECT_EQ(released, (std::vector<std::string>{"mQiNum", "ColLGet", "ColPGet"}));

  // Another holder keeps a member alive.
  released.clear();
  // kept outlives the record, so destroying cp releases nothing traced. The pool goes only when
  // kept is reset.
  Ref<ColPD> kept = std::make_shared<TracedPD>();
  {
    CaiPiao cp;
    cp.setColPD(kept);
  }
  EXPECT_TRUE(released.empty());
  kept.reset();
  EXPECT_EQ(released, std::vector<std::string>{"ColPD"});
}

TEST(Values, AreStoredUnchanged) {
  Ref<Object> gs = createObject("qzdata.clsGS");
  putProperty(*gs, "mPianCha", Variant(0.25));
  // The double 0.25 is stored in a Single and reads back as exactly the float 0.25.
  EXPECT_EQ(getProperty(*gs, "mPianCha"), Variant(0.25f));
  for (int16_t v : {int16_t{-1}, int16_t{-32768}, int16_t{32767}}) {
    putProperty(*gs, "IsSelect", Variant(static_cast<int32_t>(v)));
    EXPECT_EQ(getProperty(*gs, "IsSelect"), Variant(v));
  }
  // 32768 is one past the Integer range, so the assignment fails with error 6 and the earlier
  // 32767 stays.
  expectError(6, [&] { putProperty(*gs, "IsSelect", Variant(32768)); });
  EXPECT_EQ(getProperty(*gs, "IsSelect"), Variant(int16_t{32767}));

  Ref<Object> n = createObject("qzdata.clsNum");
  putProperty(*n, "mValue", Variant(INT32_MIN));
  EXPECT_EQ(getProperty(*n, "mValue"), Variant(INT32_MIN));
  // The stored text must come back with its code units unchanged, lone surrogate included.
  const Text odd = {u'a', char16_t{0xD800}, u'号'};  // a lone surrogate is a legal text
  putProperty(*n, "StrKey", Variant(odd));
  EXPECT_EQ(getProperty(*n, "StrKey"), Variant(odd));

  Ref<Object> cp = createObject("qzdata.CaiPiao");
  Date when = makeDate(2024, 2, 29, 21, 30, 5);
  putProperty(*cp, "LastTime", Variant(when));
  putProperty(*cp, "IsFinished", Variant(true));
  EXPECT_EQ(getProperty(*cp, "LastTime"), Variant(when));
  EXPECT_EQ(getProperty(*cp, "IsFinished"), Variant(true));
}

}  // namespace
}  // namespace qzdata
