// The published interface of clsJBJS (its 73 methods in their fixed order) and the
// members that hand over to the shared utilities and the generators.
#include "calc/clsjbjs.h"

#include "calc/generation.h"
#include "calc/utilities.h"
#include "platform/automation/binder.h"
#include "platform/automation/registry.h"

namespace qzcalc {

int32_t clsJBJS::GetSmall(SafeArray<int32_t>& myAr) {
  return qzcalc::GetSmall(myAr);
}
int32_t clsJBJS::GetLarge(SafeArray<int32_t>& myAr) {
  return qzcalc::GetLarge(myAr);
}
int32_t clsJBJS::GetSmall_1(SafeArray<double>& myAr) {
  return qzcalc::GetSmall_1(myAr);
}
bool clsJBJS::PaiXuNum(SafeArray<int32_t>& myInput) {
  return qzcalc::PaiXuNum(myInput);
}
int32_t clsJBJS::GetPaiLNum(SafeArray<int32_t>& myGetAr) {
  return qzcalc::GetPaiLNum(myGetAr);
}
bool clsJBJS::GetNumber(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum) {
  return qzcalc::GetNumber(myStr, mylngNum);
}
bool clsJBJS::GetNumber_1(SafeArray<Text>& myStr, SafeArray<int32_t>& mylngNum) {
  return qzcalc::GetNumber_1(myStr, mylngNum);
}
bool clsJBJS::isExcit(Text& myInput, int32_t& myNumber) {
  return qzcalc::isExcit(myInput, myNumber);
}
Text clsJBJS::TranToStr(SafeArray<uint8_t>& myAr) {
  return qzcalc::TranToStr(myAr);
}

Variant clsJBJS::GetZuhe(SafeArray<int32_t>& myInput, int32_t& Limit, SafeArray<Text>& myOutPut,
                         int32_t& myTotalNum) {
  return qzcalc::GetZuhe(myInput, Limit, myOutPut, myTotalNum);
}
Variant clsJBJS::GetZuHeNum(int32_t& myNum, int32_t& myGet) {
  return qzcalc::GetZuHeNum(myNum, myGet);
}
Variant clsJBJS::NFormM(int16_t iStart, int16_t& iEnd, int32_t& Num, SafeArray<Text>& myCr,
                        Text& Str) {
  return qzcalc::NFormM(iStart, iEnd, Num, myCr, Str);
}
void clsJBJS::PaiLie(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
                     SafeArray<Text>& OPut) {
  qzcalc::PaiLie(Iput, GetNum, myLimit, OPut);
}
void clsJBJS::PaiLieNew(SafeArray<int32_t>& Iput, int32_t& GetNum, SafeArray<Text>& myLimit,
                        SafeArray<Text>& OPut, int32_t& myMax, Text& mySplit,
                        int32_t& myNextNumNum) {
  qzcalc::PaiLieNew(Iput, GetNum, myLimit, OPut, myMax, mySplit, myNextNumNum);
}
Text clsJBJS::GetJZzh_1(SafeArray<Text>& myInput, int32_t& myNumGet, int32_t& myLimit,
                        SafeArray<Text>& myOutPut, Lottery& myCP) {
  return qzcalc::GetJZzh_1(myInput, myNumGet, myLimit, myOutPut, myCP);
}

const qz::ClassInfo& clsJBJS::staticClassInfo() {
  using C = clsJBJS;
  using qz::Param;
  static const qz::ClassInfo info =
      qz::ClassBuilder<C>("qzcalc", "clsJBJS", "{A022CCCD-97B4-41ED-BB48-7313396F2F97}",
                          "{AB522E6C-AF5A-4BBF-B815-6CEDB1739A8D}")
          .method<&C::GetQhz>("GetQhz", {"myCol"})
          .method<&C::GetAC>("GetAC", {"myCol", "myACLarge"})
          .method<&C::GetYLZH>("GetYLZH", {"myDraw", "myCaiPiao", "myQiNum", "myCol"})
          .method<&C::GetJHH>("GetJHH", {"myCol"})
          .method<&C::GetJHC>("GetJHC", {"myCol"})
          .method<&C::GetWSH>("GetWSH", {"myCol", "WZS"})
          .method<&C::DXHao>(
              "DXHao", {"myCol", "myLimit", "DaHe", "XiaoHe", "DaNum", "XiaoNum", "DaOu", "XiaoOu"})
          .method<&C::LianNum>("LianNum", {"myCol"})
          .method<&C::IsZS>("IsZS", {"myInput"})
          .method<&C::LargestLJ>("LargestLJ", {"myBD", "myCol"})
          .method<&C::SLianHao>("SLianHao", {"myCol"})
          .method<&C::LianZS>("LianZS", {"myCol"})
          .method<&C::ZLianNum>("ZLianNum", {"myCol"})
          .method<&C::OuLianNum>("OuLianNum", {"myCol"})
          .method<&C::QiOuHe>("QiOuHe", {"myCol", "QH", "OH"})
          .method<&C::QiLianNum>("QiLianNum", {"myCol"})
          .method<&C::LastWei>("LastWei", {"myLCol", "myTCol"})
          .method<&C::LastSameNum>("LastSameNum", {"myLCol", "myTCol"})
          .method<&C::LastXL>("LastXL", {"myLCol", "myTCol"})
          .method<&C::GetColor>("GetColor", {"myInput"})
          .method<&C::GetHColor>("GetHColor", {"myInput"})
          .method<&C::GetShengXiao>("GetShengXiao", {"myInput"})
          .method<&C::GetWeiShu>("GetWeiShu", {"myInput"})
          .method<&C::GetTouShu>("GetTouShu", {"myInput"})
          .method<&C::GetHTouShu>("GetHTouShu", {"myInput"})
          .method<&C::GetHeShu>("GetHeShu", {"myInput"})
          .method<&C::GetWuHang>("GetWuHang", {"myInput"})
          .method<&C::GetDuanShu>("GetDuanShu", {"myInput"})
          .method<&C::GetYu_0>("GetYu_0", {"myCol"})
          .method<&C::GetYu_1>("GetYu_1", {"myCol"})
          .method<&C::GetYu_2>("GetYu_2", {"myCol"})
          .method<&C::GetPD>("GetPD", {"myLCol", "myCol"})
          .method<&C::GetSD>("GetSD", {"myCol"})
          .method<&C::GetSmall>("GetSmall", {"myAr"})
          .method<&C::GetLarge>("GetLarge", {"myAr"})
          .method<&C::GetJZzh_1>("GetJZzh_1",
                                 {"myInput", "myNumGet", "myLimit", "myOutPut", "myCP"})
          .method<&C::PaiLieNew>("PaiLieNew", {"Iput", "GetNum", "myLimit", "OPut", "myMax",
                                               Param("mySplit", Variant(Text(u" "))),
                                               Param("myNextNumNum", Variant(int32_t{1000}))})
          .method<&C::GetZuhe>(
              "GetZuhe", {"myInput", "Limit", "myOutPut", Param("myTotalNum", Variant(int32_t{0}))})
          .method<&C::GetZuHeNum>("GetZuHeNum", {"myNum", "myGet"})
          .method<&C::GetPaiLNum>("GetPaiLNum", {"myGetAr"})
          .method<&C::NFormM>("NFormM",
                              {"iStart", "iEnd", "Num", "myCr", Param("Str", Variant(Text()))})
          .method<&C::GetNumber>("GetNumber", {"myStr", "mylngNum"})
          .method<&C::GetNumber_1>("GetNumber_1", {"myStr", "mylngNum"})
          .method<&C::PaiXuNum>("PaiXuNum", {"myInput"})
          .method<&C::ZhiHe>("ZhiHe", {"myCol"})
          .method<&C::ZhiShu>("ZhiShu", {"myCol"})
          .method<&C::TranToStr>("TranToStr", {"myAr"})
          .method<&C::GuaDu>("GuaDu", {"myCol", "myZhong", "myXiao", "DXHe", "DaZhe", "ZXHe"})
          .method<&C::GetYinYang>("GetYinYang", {"myNum"})
          .method<&C::GetPinJin>("GetPinJin", {"myCol"})
          .method<&C::GetYS>("GetYS", {"myCol"})
          .method<&C::HeZhi>("HeZhi", {"myCol"})
          .method<&C::AC_3D>("AC_3D", {"myCol"})
          .method<&C::GetMJ>("GetMJ", {"myBD", "myCol"})
          .method<&C::GetZX>("GetZX", {"myCol"})
          .method<&C::GetZD>("GetZD", {"myCol"})
          .method<&C::GetSmall_1>("GetSmall_1", {"myAr"})
          .method<&C::GetZJ>("GetZJ", {"myCol"})
          .method<&C::GetJWH>("GetJWH", {"myCol"})
          .method<&C::GetWJH>("GetWJH", {"myCol"})
          .method<&C::GetFWJH>("GetFWJH", {"myCol"})
          .method<&C::GetPJWJH>("GetPJWJH", {"myCol"})
          .method<&C::GetYuShuHe>("GetYuShuHe", {"myCol", "myNum"})
          .method<&C::DaZhXi>("DaZhXi", {"myNum"})
          .method<&C::Get012>("Get012", {"myNum"})
          .method<&C::GetHKD>("GetHKD", {"myLCol", "myCol"})
          .method<&C::GetLWR>("GetLWR", {"myCol", "myNum"})
          .method<&C::GetZXMJ>("GetZXMJ", {"myCol"})
          .method<&C::GetSXP>("GetSXP", {"myCol"})
          .method<&C::GetSPJ>("GetSPJ", {"myLCol", "myCol"})
          .method<&C::GetJianJu>("GetJianJu", {"myCol", "Baishi", "Shige", "Gebai"})
          .method<&C::PaiLie>("PaiLie", {"Iput", "GetNum", "myLimit", "OPut"})
          .method<&C::isExcit>("isExcit", {"myInput", "myNumber"})
          .build();
  return info;
}

}  // namespace qzcalc

QZ_REGISTER_CLASSES(qzcalc::clsJBJS)
