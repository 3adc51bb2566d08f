// The published interfaces: member order, accessor kinds, types and dispatch ids, the
// default member and enumerator of the collections, help texts, identifiers, and
// late-bound use through them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/qzdata.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"

namespace qzdata {
namespace {

using namespace qz;

// One row per published accessor: its name, invoke kind, dispatch id and type. Defaulted equality
// lets whole expected and actual vectors be compared with a single EXPECT_EQ.
struct Published {
  std::string name;
  InvokeKind kind;
  DispId id;
  VType type;  // the result of a get, the assigned value of a let or set
  friend bool operator==(const Published&, const Published&) = default;
};

// Lets gtest print a differing row as name, kind, id and type, so a failure shows which accessor
// moved.
std::ostream& operator<<(std::ostream& os, const Published& p) {
  return os << p.name << " " << invokeKindName(p.kind) << " id " << p.id << " " << typeName(p.type);
}

// Looks the class up by ProgID and flattens its interface members in registered order. A missing
// class records a failure and yields an empty vector, so the caller's comparison fails rather than
// reading through a null pointer.
std::vector<Published> published(std::string_view progId) {
  const ClassInfo* info = Registry::instance().find(progId);
  EXPECT_NE(info, nullptr) << progId;
  std::vector<Published> out;
  if (!info) return out;
  for (const MemberInfo& m : info->iface.members) {
    VType t = m.result;
    // A let or set returns nothing useful, so its property type is taken from its last parameter,
    // the assigned value.
    if (m.kind == kLet || m.kind == kSet) t = m.params.back().type;
    out.push_back({m.name, m.kind, m.id, t});
  }
  return out;
}

// A value property: let then get, one id.
void value(std::vector<Published>& v, const char* name, VType t) {
  // Ids run on from the last row, starting at 1 on an empty list, and both accessors share the id.
  // After value(want, "mName", S) the rows are let 1 and get 1, and the next property takes 2.
  // This only holds if the helpers are called before any row is pushed with an explicit id.
  DispId id = static_cast<DispId>(v.empty() ? 1 : v.back().id + 1);
  v.push_back({name, kLet, id, t});
  v.push_back({name, kGet, id, t});
}
// An object property: get then set, one id.
void object(std::vector<Published>& v, const char* name) {
  // Same numbering as value(), but an object property lists get before set and is always typed
  // Object.
  DispId id = static_cast<DispId>(v.empty() ? 1 : v.back().id + 1);
  v.push_back({name, kGet, id, VType::Object});
  v.push_back({name, kSet, id, VType::Object});
}

constexpr VType L = VType::Long, S = VType::String, D = VType::Date, B = VType::Boolean;

// Expected ids: mName 1, mValue 2, ColData 3, mBanBo through mColor 4 to 11, StrKey 12, then mKey
// through TenGaiLv 13 to 19. Reordering any member shifts every later id and fails here.
TEST(PublishedOrder, clsNum) {
  std::vector<Published> want;
  value(want, "mName", S);
  value(want, "mValue", L);
  object(want, "ColData");
  for (const char* n :
       {"mBanBo", "mDuanShu", "mWuHang", "mHeShu", "mTouShu", "mWeiShu", "mShengXiao", "mColor"})
    value(want, n, L);
  value(want, "StrKey", S);
  for (const char* n : {"mKey", "ToTalGaiLv", "HendreGaiLv", "SixtyGaiLv", "ThirtyGaiLv",
                        "TwentyGaiLv", "TenGaiLv"})
    value(want, n, L);
  EXPECT_EQ(published("qzdata.clsNum"), want);
}

TEST(PublishedOrder, CaiPiao) {
  std::vector<Published> want;
  value(want, "IsFinished", B);
  value(want, "LastTime", D);
  for (const char* n : {"cpStatus", "LastQiHao", "NumGet"}) value(want, n, L);
  object(want, "ColLD");
  object(want, "ColPD");
  for (const char* n : {"mStep", "LLarge", "LSmall", "PLarge", "PSmall"}) value(want, n, L);
  value(want, "OpenTime", S);
  for (const char* n : {"DrawZBNum", "DrawNum", "L_Get", "P_Get", "mType"}) value(want, n, L);
  value(want, "mName", S);
  value(want, "ID", L);
  value(want, "LastLKJ", S);
  value(want, "LastPKJ", S);
  value(want, "DrawJGNum", L);
  object(want, "ColLGet");
  object(want, "ColPGet");
  object(want, "mQiNum");
  value(want, "MTime", S);
  value(want, "FileCreatTime", D);
  for (const char* n :
       {"mGetCounts", "mJLCounts", "mType3", "mType2", "mType1", "UPdateType", "UPdateStatus"})
    value(want, n, L);
  value(want, "mRefleshTime", D);
  EXPECT_EQ(published("qzdata.CaiPiao"), want);
}

// The four value properties take ids 1 to 4. The collection members carry explicit ids that do not
// follow their listed order: Add 5, Item 9, Count 8, Remove 6, NewEnum 7.
TEST(PublishedOrder, ColGS) {
  std::vector<Published> want;
  value(want, "mObjLarge", L);
  value(want, "mObjSmall", L);
  value(want, "mObject", S);
  value(want, "mShengSha", S);
  want.push_back({"Add", kMethod, 5, VType::Variant});
  want.push_back({"Item", kGet, 9, VType::Object});
  want.push_back({"Count", kGet, 8, L});
  want.push_back({"Remove", kMethod, 6, VType::Empty});
  want.push_back({"NewEnum", kGet, 7, VType::Object});
  EXPECT_EQ(published("qzdata.ColGS"), want);
}

TEST(PublishedOrder, RecordsOfTheAnalysis) {
  std::vector<Published> row;
  object(row, "mQiNum");
  object(row, "ColLGet");
  object(row, "ColPGet");
  value(row, "MTime", S);
  EXPECT_EQ(published("qzdata.ClsAnalyseData"), row);

  std::vector<Published> zb;
  value(zb, "mKey", S);
  value(zb, "mTiChu", S);
  for (const char* n : {"mCut", "mSmall", "mLarge"}) value(zb, n, L);
  value(zb, "mName", S);
  EXPECT_EQ(published("qzdata.clsZhiBiao"), zb);

  std::vector<Published> gs;
  value(gs, "mPianCha", VType::Single);
  value(gs, "IsSelect", VType::Integer);
  for (const char* n :
       {"mCGlv", "mType", "mJieGuo", "mTiaoJian", "mCaiPiao", "mMaXu", "mGSName", "GS_ID"})
    value(gs, n, S);
  EXPECT_EQ(published("qzdata.clsGS"), gs);

  std::vector<Published> data;
  value(data, "mValue", L);
  EXPECT_EQ(published("qzdata.ClsData"), data);
}

TEST(PublishedOrder, EveryCollectionSharesItsMembers) {
  // defaultItem marks collections whose Item and NewEnum use the standard value and enumerator
  // dispatch ids. addsA is the expected name of Add's first parameter.
  struct {
    const char* name;
    bool defaultItem;
    const char* addsA;  // the first parameter of Add
  } cases[] = {
      {"ColPGet", true, "objNewMember"},         {"ColLGet", true, "objNewMember"},
      {"ColPD", true, "objNewMember"},           {"ColLD", true, "objNewMember"},
      {"ColZB", true, "objNewMember"},           {"ColData", false, "mValue"},
      {"ColCaiPiao", false, "objNewMember"},     {"ColGS", false, "objNewMember"},
      {"ColAnalyseData", false, "objNewMember"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Published> p = published(std::string("qzdata.") + c.name);
    // The collection members are the last five rows. The assertion stops the case before the slice
    // below could start before begin().
    ASSERT_GE(p.size(), 5u);
    std::vector<Published> common(p.end() - 5, p.end());
    std::vector<std::string> names;
    for (const auto& m : common) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Add", "Item", "Count", "Remove", "NewEnum"}));
    const DispId add = common[0].id, item = common[1].id, count = common[2].id,
                 remove = common[3].id, newEnum = common[4].id;
    if (c.defaultItem) {
      EXPECT_EQ(item, kDispIdValue);
      EXPECT_EQ(newEnum, kDispIdNewEnum);
    } else {
      EXPECT_GT(newEnum, 0);
      EXPECT_LT(newEnum, count);
      EXPECT_LT(count, item);
    }
    std::set<DispId> ids;
    for (const auto& m : p) ids.insert(m.id);
    // Each of the five collection rows has its own id, while the other rows come in accessor pairs
    // sharing one. For ColGS, 13 rows give 5 + 8/2 = 9 distinct ids, which is 13 - (13 - 5)/2.
    EXPECT_EQ(ids.size(), p.size() - (p.size() - 5) / 2);  // value properties: 2 accessors, 1 id
    EXPECT_NE(add, remove);

    // The class exists here, because an empty result from published() would already have stopped
    // the case at the size assertion.
    const ClassInfo& info = *Registry::instance().find(std::string("qzdata.") + c.name);
    const MemberInfo& addInfo = *info.iface.find(add, kMethod);
    ASSERT_EQ(addInfo.params.size(), 2u);
    EXPECT_EQ(addInfo.params[0].name, c.addsA);
    EXPECT_EQ(addInfo.params[1].name, "sKey");
    EXPECT_TRUE(addInfo.params[1].optional);
    EXPECT_EQ(addInfo.params[1].type, S);
    // Only ColAnalyseData takes the member by value.
    EXPECT_EQ(addInfo.params[0].byRef, std::string(c.name) != "ColAnalyseData");
    EXPECT_EQ(info.iface.find(item, kGet)->params[0].name, "vntIndexKey");
  }
}

TEST(TypeInfo, HelpTextsOfTheLotteryKinds) {
  const ClassInfo& info = CaiPiao::staticClassInfo();
  for (const MemberInfo& m : info.iface.members) {
    SCOPED_TRACE(m.name);
    // Only the three lottery-kind members carry a help text. Every other accessor, lets and sets
    // included, must have an empty one.
    if (m.name == "mType1")
      EXPECT_EQ(m.help, "区分传统彩票和时时彩票");
    else if (m.name == "mType2")
      EXPECT_EQ(m.help, "区分全国性彩票，区域型彩票，地方彩票");
    else if (m.name == "mType3")
      EXPECT_EQ(m.help, "区分福彩，体彩");
    else
      EXPECT_EQ(m.help, "");
  }
}

TEST(TypeInfo, EveryClassIsCreatableWithItsOwnIdentifiers) {
  std::set<std::string> uuids;
  int classes = 0;
  // The set holds both class and interface UUIDs, so no identifier may repeat across any qzdata
  // class. Creating by the upper-case library prefix must still return the very registry entry.
  // The count must match the fifteen classes.
  for (const ClassInfo* info : Registry::instance().classes()) {
    if (info->library != "qzdata") continue;
    ++classes;
    SCOPED_TRACE(info->name);
    EXPECT_EQ(info->iface.name, "_" + info->name);
    EXPECT_TRUE(info->events.name.empty());
    EXPECT_TRUE(uuids.insert(info->uuid).second);
    EXPECT_TRUE(uuids.insert(info->iface.uuid).second);
    EXPECT_EQ(info->uuid.size(), 38u);
    Ref<Object> obj = createObject("QZDATA." + info->name);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(&obj->classInfo(), info);
  }
  EXPECT_EQ(classes, 15);
}

TEST(LateBound, ItemIsTheDefaultMemberOfADraw) {
  const int32_t drawn[] = {5, 17, 2};
  Ref<ColPGet> draw = makeDraw(drawn);
  std::vector<Variant> two{Variant(2)};
  // A get on the value dispatch id with one argument reaches Item, which returns the second drawn
  // member.
  Ref<Object> got = invoke(*draw, kDispIdValue, kGet, two).toObject();
  EXPECT_EQ(got, draw->at(2));
  // A draw read as a value is its default member, which needs an index.
  expectError(450, [&] { return Variant(Ref<Object>(draw)).toLong(); });

  std::vector<int32_t> seen;
  // Enumeration visits the members in draw order, and each member's mValue is the drawn number.
  EXPECT_TRUE(enumerate(*draw, [&](const Variant& v) {
    seen.push_back(getProperty(*v.toObject(), "mValue").toLong());
  }));
  EXPECT_EQ(seen, (std::vector<int32_t>{5, 17, 2}));
}

TEST(LateBound, ColCaiPiaoHasNoDefaultMemberNorEnumerator) {
  auto col = std::make_shared<ColCaiPiao>();
  col->append(std::make_shared<CaiPiao>(), u"a");
  const InterfaceInfo& iface = col->classInfo().iface;
  // Neither a method nor a get answers the value or enumerator id. So invoking the value id raises
  // 438, and enumerate() reports false without calling the callback.
  EXPECT_EQ(iface.find(kDispIdValue, kMethod | kGet), nullptr);
  EXPECT_EQ(iface.find(kDispIdNewEnum, kMethod | kGet), nullptr);
  std::vector<Variant> one{Variant(1)};
  expectError(438, [&] { return invoke(*col, kDispIdValue, kGet, one); });
  EXPECT_FALSE(enumerate(*col, [](const Variant&) {}));
  // NewEnum is still there by name, and still enumerates.
  Ref<Object> e = getProperty(*col, "NewEnum").toObject();
  Variant member;
  ASSERT_TRUE(dynamic_cast<Enumerator&>(*e).next(member));
  EXPECT_EQ(member.toObject(), col->at(1));
}

TEST(LateBound, SettingTheTargetOfColGSLeavesItsMembers) {
  Ref<Object> col = createObject("qzdata.ColGS");
  std::vector<Variant> args{Variant(createObject("qzdata.clsGS")), Variant(u"g")};
  // A key of "g" is later found as "G". Setting the four value properties afterwards leaves the
  // single member and its key in place.
  invoke(*col, "Add", kMethod, args);
  putProperty(*col, "mObject", Variant(u"百位"));
  putProperty(*col, "mShengSha", Variant(u"1"));
  putProperty(*col, "mObjLarge", Variant(9));
  EXPECT_EQ(getProperty(*col, "Count"), Variant(1));
  EXPECT_EQ(getProperty(*col, "mObject"), Variant(u"百位"));
  std::vector<Variant> key{Variant(u"G")};
  EXPECT_NE(invoke(*col, "Item", kGet, key).toObject(), nullptr);
}

}  // namespace
}  // namespace qzdata
