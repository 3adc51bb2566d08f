// CaiPiao and ColCaiPiao, with their published interfaces.
#include "data/lottery.h"

namespace qzdata {

using namespace qz;

CaiPiao::CaiPiao()
    : mQiNum_(std::make_shared<clsNum>()),
      colPGet_(std::make_shared<ColPGet>()),
      colLGet_(std::make_shared<ColLGet>()) {}

CaiPiao::~CaiPiao() {
  colLD_.reset();
  colPD_.reset();
  mQiNum_.reset();
  colLGet_.reset();
  colPGet_.reset();
}

Ref<ColPD> CaiPiao::getColPD() {
  if (!colPD_) colPD_ = std::make_shared<ColPD>();
  return colPD_;
}
void CaiPiao::setColPD(Ref<ColPD>& v) {
  colPD_ = v;
}

Ref<ColLD> CaiPiao::getColLD() {
  if (!colLD_) colLD_ = std::make_shared<ColLD>();
  return colLD_;
}
void CaiPiao::setColLD(Ref<ColLD>& v) {
  colLD_ = v;
}

Ref<clsNum> CaiPiao::getmQiNum() {
  return mQiNum_;
}
void CaiPiao::setmQiNum(Ref<clsNum>& v) {
  mQiNum_ = v;
}
Ref<ColPGet> CaiPiao::getColPGet() {
  return colPGet_;
}
void CaiPiao::setColPGet(Ref<ColPGet>& v) {
  colPGet_ = v;
}
Ref<ColLGet> CaiPiao::getColLGet() {
  return colLGet_;
}
void CaiPiao::setColLGet(Ref<ColLGet>& v) {
  colLGet_ = v;
}

const ClassInfo& CaiPiao::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<CaiPiao>("qzdata", "CaiPiao", "{80E2A745-B3DA-4B40-B979-9F0F027CF981}",
                            "{D8D9528D-3F3C-477A-AA92-4A4D7A7626CC}")
          .letGet<&CaiPiao::IsFinished>("IsFinished")
          .letGet<&CaiPiao::LastTime>("LastTime")
          .letGet<&CaiPiao::cpStatus>("cpStatus")
          .letGet<&CaiPiao::LastQiHao>("LastQiHao")
          .letGet<&CaiPiao::NumGet>("NumGet")
          .get<&CaiPiao::getColLD>("ColLD")
          .set<&CaiPiao::setColLD>("ColLD")
          .get<&CaiPiao::getColPD>("ColPD")
          .set<&CaiPiao::setColPD>("ColPD")
          .letGet<&CaiPiao::mStep>("mStep")
          .letGet<&CaiPiao::LLarge>("LLarge")
          .letGet<&CaiPiao::LSmall>("LSmall")
          .letGet<&CaiPiao::PLarge>("PLarge")
          .letGet<&CaiPiao::PSmall>("PSmall")
          .letGet<&CaiPiao::OpenTime>("OpenTime")
          .letGet<&CaiPiao::DrawZBNum>("DrawZBNum")
          .letGet<&CaiPiao::DrawNum>("DrawNum")
          .letGet<&CaiPiao::L_Get>("L_Get")
          .letGet<&CaiPiao::P_Get>("P_Get")
          .letGet<&CaiPiao::mType>("mType")
          .letGet<&CaiPiao::mName>("mName")
          .letGet<&CaiPiao::ID>("ID")
          .letGet<&CaiPiao::LastLKJ>("LastLKJ")
          .letGet<&CaiPiao::LastPKJ>("LastPKJ")
          .letGet<&CaiPiao::DrawJGNum>("DrawJGNum")
          .get<&CaiPiao::getColLGet>("ColLGet")
          .set<&CaiPiao::setColLGet>("ColLGet")
          .get<&CaiPiao::getColPGet>("ColPGet")
          .set<&CaiPiao::setColPGet>("ColPGet")
          .get<&CaiPiao::getmQiNum>("mQiNum")
          .set<&CaiPiao::setmQiNum>("mQiNum")
          .letGet<&CaiPiao::MTime>("MTime")
          .letGet<&CaiPiao::FileCreatTime>("FileCreatTime")
          .letGet<&CaiPiao::mGetCounts>("mGetCounts")
          .letGet<&CaiPiao::mJLCounts>("mJLCounts")
          .letGet<&CaiPiao::mType3>("mType3")
          .help("区分福彩，体彩")
          .letGet<&CaiPiao::mType2>("mType2")
          .help("区分全国性彩票，区域型彩票，地方彩票")
          .letGet<&CaiPiao::mType1>("mType1")
          .help("区分传统彩票和时时彩票")
          .letGet<&CaiPiao::UPdateType>("UPdateType")
          .letGet<&CaiPiao::UPdateStatus>("UPdateStatus")
          .letGet<&CaiPiao::mRefleshTime>("mRefleshTime")
          .build();
  return info;
}

const ClassInfo& ColCaiPiao::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColCaiPiao> b("qzdata", "ColCaiPiao", "{6A7FF147-E2DA-494F-A823-97CD6863264C}",
                               "{9E6E1751-B1F4-4F21-9B88-D47C892E3286}");
    return publishCollection<&ColCaiPiao::Add>(b, "objNewMember", Indexing::kPlainItem).build();
  }();
  return info;
}

}  // namespace qzdata
