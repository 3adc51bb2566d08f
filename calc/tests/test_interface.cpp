// The published interface of clsJBJS: creation by name, the member order, parameter
// kinds, and late-bound calls whose by-reference arguments come back to the caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/clsjbjs.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/testing/expect_error.h"

namespace qzcalc {
namespace {

using qz::expectError;
using qz::Variant;

// Creating the object by its registered name must yield a clsJBJS whose interface lists 73 methods
// in this order.
TEST(Interface, SeventyThreeMethodsInPublishedOrder) {
  const std::vector<std::string> order = {
      "GetQhz",      "GetAC",     "GetYLZH",    "GetJHH",       "GetJHC",    "GetWSH",
      "DXHao",       "LianNum",   "IsZS",       "LargestLJ",    "SLianHao",  "LianZS",
      "ZLianNum",    "OuLianNum", "QiOuHe",     "QiLianNum",    "LastWei",   "LastSameNum",
      "LastXL",      "GetColor",  "GetHColor",  "GetShengXiao", "GetWeiShu", "GetTouShu",
      "GetHTouShu",  "GetHeShu",  "GetWuHang",  "GetDuanShu",   "GetYu_0",   "GetYu_1",
      "GetYu_2",     "GetPD",     "GetSD",      "GetSmall",     "GetLarge",  "GetJZzh_1",
      "PaiLieNew",   "GetZuhe",   "GetZuHeNum", "GetPaiLNum",   "NFormM",    "GetNumber",
      "GetNumber_1", "PaiXuNum",  "ZhiHe",      "ZhiShu",       "TranToStr", "GuaDu",
      "GetYinYang",  "GetPinJin", "GetYS",      "HeZhi",        "AC_3D",     "GetMJ",
      "GetZX",       "GetZD",     "GetSmall_1", "GetZJ",        "GetJWH",    "GetWJH",
      "GetFWJH",     "GetPJWJH",  "GetYuShuHe", "DaZhXi",       "Get012",    "GetHKD",
      "GetLWR",      "GetZXMJ",   "GetSXP",     "GetSPJ",       "GetJianJu", "PaiLie",
      "isExcit"};
  // Guards the list itself, so a dropped or doubled name fails here rather than as a mismatch
  // below.
  ASSERT_EQ(order.size(), 73u);
  qz::Ref<qz::Object> obj = qz::createObject("qzcalc.clsJBJS");
  ASSERT_TRUE(std::dynamic_pointer_cast<clsJBJS>(obj));
  const qz::InterfaceInfo& iface = obj->classInfo().iface;
  EXPECT_EQ(iface.name, "_clsJBJS");
  std::vector<std::string> names;
  for (const auto& m : iface.members) {
    EXPECT_EQ(m.kind, qz::kMethod) << m.name;
    // Dispatch ids follow the listed position from 1, so member k has id k with no gaps.
    EXPECT_EQ(m.id, static_cast<qz::DispId>(names.size() + 1)) << m.name;
    names.push_back(m.name);
  }
  EXPECT_EQ(names, order);
}

TEST(Interface, ParameterKinds) {
  const qz::InterfaceInfo& iface = clsJBJS::staticClassInfo().iface;
  // Finds a member's first entry by name and returns parameter i; at() makes a bad index throw
  // rather than read past the list.
  auto param = [&](const char* member, size_t i) -> const qz::ParamInfo& {
    return iface.first(*iface.idOfName(member))->params.at(i);
  };
  EXPECT_FALSE(param("GetYinYang", 0).byRef);
  EXPECT_TRUE(param("DaZhXi", 0).byRef);
  EXPECT_EQ(param("GetYLZH", 0).name, "myDraw");
  // An array parameter's type is the Array flag combined with its element type.
  EXPECT_EQ(param("GetYLZH", 0).type, static_cast<qz::VType>(static_cast<int>(qz::VType::Array) |
                                                             static_cast<int>(qz::VType::String)));
  EXPECT_EQ(param("GetYLZH", 1).type, qz::VType::Object);
  EXPECT_FALSE(param("NFormM", 0).byRef);
  EXPECT_EQ(param("NFormM", 0).type, qz::VType::Integer);
  EXPECT_TRUE(param("NFormM", 4).optional);
  EXPECT_EQ(param("NFormM", 4).defaultValue, Variant(Text()));
  EXPECT_EQ(param("PaiLieNew", 5).defaultValue, Variant(Text(u" ")));
  EXPECT_EQ(param("PaiLieNew", 6).defaultValue, Variant(int32_t{1000}));
  EXPECT_EQ(param("GetZuhe", 3).defaultValue, Variant(int32_t{0}));
  EXPECT_EQ(param("TranToStr", 0).type, static_cast<qz::VType>(static_cast<int>(qz::VType::Array) |
                                                               static_cast<int>(qz::VType::Byte)));
  const qz::MemberInfo* dx = iface.first(*iface.idOfName("DXHao"));
  std::vector<std::string> dxNames;
  for (const auto& p : dx->params) dxNames.push_back(p.name);
  EXPECT_EQ(dxNames, (std::vector<std::string>{"myCol", "myLimit", "DaHe", "XiaoHe", "DaNum",
                                               "XiaoNum", "DaOu", "XiaoOu"}));
  // DXHao returns no value; its results come back only through its by-reference parameters.
  EXPECT_EQ(dx->result, qz::VType::Empty);
}

class LateBound : public ::testing::Test {
 protected:
  qz::Ref<qz::Object> obj = qz::createObject("qzcalc.clsJBJS");
  Variant call(std::string_view name, std::vector<Variant>& args) {
    // args is passed by reference so invoke can write by-reference parameters back into the
    // caller's vector.
    return qz::invoke(*obj, name, qz::kMethod, args);
  }
  Variant drawOf(std::vector<int32_t> v) { return Variant(qzdata::makeDraw(v)); }
};

TEST_F(LateBound, OutParametersComeBack) {
  std::vector<Variant> ac = {drawOf({3, 7, 12, 18, 25, 31}), Variant(77)};
  // The lower-case name still finds GetAC, and the second argument's 77 is overwritten by the
  // method.
  EXPECT_EQ(call("getac", ac), Variant(8));
  EXPECT_EQ(ac[1], Variant(-5));

  std::vector<Variant> dx = {drawOf({3, 7, 12, 18, 25, 31}), Variant(16)};
  // Six zeros fill DXHao's six output parameters; after the call each holds a result.
  for (int i = 0; i < 6; ++i) dx.push_back(Variant(0));
  EXPECT_TRUE(call("DXHao", dx).isEmpty());
  std::vector<Variant> want = {Variant(74), Variant(22), Variant(3),
                               Variant(3),  Variant(1),  Variant(1)};
  EXPECT_EQ(std::vector<Variant>(dx.begin() + 2, dx.end()), want);

  // A Double variable passed for a Long out-parameter keeps its own type.
  std::vector<Variant> wsh = {drawOf({3, 7, 12, 18, 25, 31}), Variant(0.0)};
  EXPECT_EQ(call("GetWSH", wsh), Variant(26));
  EXPECT_EQ(wsh[1], Variant(6.0));
}

TEST_F(LateBound, ArraysAndTextsWrittenInPlace) {
  std::vector<Variant> small = {Variant(SafeArray<int32_t>::fromVector({9, 7, 2, 5}))};
  EXPECT_EQ(call("GetSmall", small), Variant(2));
  // The array argument is changed where it stands: the 7 at index 1 becomes 2.
  EXPECT_EQ(small[0], Variant(SafeArray<int32_t>::fromVector({9, 2, 2, 5})));

  std::vector<Variant> excit = {Variant(u"  1 5 9 "), Variant(5)};
  EXPECT_EQ(call("isExcit", excit), Variant(true));
  // The text argument comes back trimmed.
  EXPECT_EQ(excit[0], Variant(u"1 5 9"));

  std::vector<Variant> lines = {Variant(SafeArray<Text>::fromVector({u"", u" 01 02", u" 03 04"})),
                                Variant(SafeArray<int32_t>())};
  // The empty integer array receives a two-dimensional table; entry (2,2) holds 4, the second
  // number of the line at index 2.
  EXPECT_EQ(call("GetNumber", lines), Variant(true));
  const SafeArray<int32_t>* table = lines[1].arrayOf<int32_t>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)(2, 2), 4);

  std::vector<Variant> text = {
      Variant(SafeArray<uint8_t>::fromVector({0xE6, 0x8F, 0x90, 0xE7, 0xA4, 0xBA}))};
  EXPECT_EQ(call("TranToStr", text), Variant(u"提示"));
}

TEST_F(LateBound, DrawsLotteriesAndHistory) {
  auto cp = std::make_shared<qzdata::CaiPiao>();
  qz::Ref<qzdata::ColPD> pool = qzdata::makePool(1, 33);
  cp->setColPD(pool);
  cp->P_Get = 3;
  std::vector<Variant> gap = {Variant(cp), drawOf({10, 12, 14})};
  EXPECT_EQ(call("LargestLJ", gap), Variant(28));

  SafeArray<Text> h;
  // A 4 × 5 history whose numbers fill columns 3 to 5; columns 1 and 2 stay empty.
  h.redim(1, 4, 1, 5);
  const char16_t* rows[4][3] = {
      {u"01", u"02", u"03"}, {u"04", u"05", u"06"}, {u"01", u"05", u"09"}, {u"02", u"06", u"07"}};
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 3; c <= 5; ++c) h(r, c) = rows[r - 1][c - 3];
  std::vector<Variant> omission = {Variant(h), Variant(cp), Variant(4), Variant::nothing()};
  EXPECT_EQ(call("GetYLZH", omission), Variant(6));

  std::vector<Variant> sxp = {drawOf({14, 16, 18})};
  EXPECT_EQ(call("GetSXP", sxp), Variant(u"下平上"));
  std::vector<Variant> ac3d = {drawOf({1, 5, 5})};
  EXPECT_EQ(call("AC_3D", ac3d), Variant(2));

  // A pool is not a draw; Nothing is an absent draw.
  std::vector<Variant> wrong = {Variant(pool)};
  // Error 13 comes for an object of the wrong kind, error 91 for Nothing.
  expectError(13, [&] { return call("GetQhz", wrong); });
  std::vector<Variant> nothing = {Variant::nothing()};
  expectError(91, [&] { return call("GetQhz", nothing); });
  std::vector<Variant> yinYang = {Variant(u"7")};
  // GetYinYang's by-value text parameter accepts a plain literal.
  EXPECT_EQ(call("GetYinYang", yinYang), Variant(1));
}

}  // namespace
}  // namespace qzcalc
