// The analysis records and their collections, with their published interfaces.
#include "data/analysis.h"

namespace qzdata {

using namespace qz;

ClsAnalyseData::ClsAnalyseData()
    : mQiNum_(std::make_shared<clsNum>()),
      colPGet_(std::make_shared<ColPGet>()),
      colLGet_(std::make_shared<ColLGet>()) {}

ClsAnalyseData::~ClsAnalyseData() {
  mQiNum_.reset();
  colLGet_.reset();
  colPGet_.reset();
}

Ref<clsNum> ClsAnalyseData::getmQiNum() {
  return mQiNum_;
}
void ClsAnalyseData::setmQiNum(Ref<clsNum>& v) {
  mQiNum_ = v;
}
Ref<ColPGet> ClsAnalyseData::getColPGet() {
  return colPGet_;
}
void ClsAnalyseData::setColPGet(Ref<ColPGet>& v) {
  colPGet_ = v;
}
Ref<ColLGet> ClsAnalyseData::getColLGet() {
  return colLGet_;
}
void ClsAnalyseData::setColLGet(Ref<ColLGet>& v) {
  colLGet_ = v;
}

Variant ColAnalyseData::Add(Ref<ClsAnalyseData> objNewMember, Text& /*sKey*/) {
  store_.append(std::move(objNewMember), {});
  return {};
}

const ClassInfo& ClsAnalyseData::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<ClsAnalyseData>("qzdata", "ClsAnalyseData",
                                   "{49EACD7A-88A1-4AB4-A7FA-978DC0A6DB20}",
                                   "{1D03909E-A364-4A49-8A29-CE87C9199D5F}")
          .get<&ClsAnalyseData::getmQiNum>("mQiNum")
          .set<&ClsAnalyseData::setmQiNum>("mQiNum")
          .get<&ClsAnalyseData::getColLGet>("ColLGet")
          .set<&ClsAnalyseData::setColLGet>("ColLGet")
          .get<&ClsAnalyseData::getColPGet>("ColPGet")
          .set<&ClsAnalyseData::setColPGet>("ColPGet")
          .letGet<&ClsAnalyseData::MTime>("MTime")
          .build();
  return info;
}

const ClassInfo& ColAnalyseData::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColAnalyseData> b("qzdata", "ColAnalyseData",
                                   "{E92BDED1-B5D6-4D89-A7C4-451B9649612B}",
                                   "{E74FB770-3798-4019-996D-6B418C1BEE07}");
    return publishCollection<&ColAnalyseData::Add>(b, "objNewMember", Indexing::kPlainItem).build();
  }();
  return info;
}

const ClassInfo& clsZhiBiao::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<clsZhiBiao>("qzdata", "clsZhiBiao", "{98B62E99-0040-4CDB-AD6C-C47C4B8503A2}",
                               "{00DA1BBD-C9B6-4899-B519-5D8CC353BB14}")
          .letGet<&clsZhiBiao::mKey>("mKey")
          .letGet<&clsZhiBiao::mTiChu>("mTiChu")
          .letGet<&clsZhiBiao::mCut>("mCut")
          .letGet<&clsZhiBiao::mSmall>("mSmall")
          .letGet<&clsZhiBiao::mLarge>("mLarge")
          .letGet<&clsZhiBiao::mName>("mName")
          .build();
  return info;
}

const ClassInfo& ColZB::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColZB> b("qzdata", "ColZB", "{FBD1B2C3-679A-4965-BA16-0F9D5FF5887C}",
                          "{4C3FD39E-3672-453F-8FCF-CA7C396BC133}");
    return publishCollection<&ColZB::Add>(b, "objNewMember", Indexing::kDefaultItem).build();
  }();
  return info;
}

const ClassInfo& clsGS::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<clsGS>("qzdata", "clsGS", "{17DF3E14-5CF6-4E6D-B0D4-A068E316A6C4}",
                          "{4DF79752-1F59-4E16-B203-A86629FBEE1A}")
          .letGet<&clsGS::mPianCha>("mPianCha")
          .letGet<&clsGS::IsSelect>("IsSelect")
          .letGet<&clsGS::mCGlv>("mCGlv")
          .letGet<&clsGS::mType>("mType")
          .letGet<&clsGS::mJieGuo>("mJieGuo")
          .letGet<&clsGS::mTiaoJian>("mTiaoJian")
          .letGet<&clsGS::mCaiPiao>("mCaiPiao")
          .letGet<&clsGS::mMaXu>("mMaXu")
          .letGet<&clsGS::mGSName>("mGSName")
          .letGet<&clsGS::GS_ID>("GS_ID")
          .build();
  return info;
}

const ClassInfo& ColGS::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColGS> b("qzdata", "ColGS", "{5913DDA4-5A66-44CD-96C4-3F6DF121F0FE}",
                          "{E17174F7-5196-405F-866D-5BA65C4ACA92}");
    b.letGet<&ColGS::mObjLarge>("mObjLarge")
        .letGet<&ColGS::mObjSmall>("mObjSmall")
        .letGet<&ColGS::mObject>("mObject")
        .letGet<&ColGS::mShengSha>("mShengSha");
    return publishCollection<&ColGS::Add>(b, "objNewMember", Indexing::kPlainItem, 4).build();
  }();
  return info;
}

}  // namespace qzdata
