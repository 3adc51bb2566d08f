// CaiPiao and ColCaiPiao, with their published interfaces.
#include "data/lottery.h"

namespace qzdata {

using namespace qz;

// Only the current draw's two collections and the period record are created here. colPD_ and
// colLD_ start null and are filled by getColPD and getColLD on their first read, so a fresh
// CaiPiao holds three child objects, not five.
CaiPiao::CaiPiao()
    : mQiNum(std::make_shared<clsNum>()),
      ColPGet(std::make_shared<qzdata::ColPGet>()),
      ColLGet(std::make_shared<qzdata::ColLGet>()) {}

// The fields are released in a fixed order: pools first, then mQiNum, ColLGet and ColPGet. Without
// these resets, implicit destruction would release them in reverse declaration order, which puts
// mQiNum last instead of third. Any of them may already be null because the host assigned Nothing,
// and resetting a null reference does nothing.
CaiPiao::~CaiPiao() {
  colLD_.reset();
  colPD_.reset();
  mQiNum.reset();
  ColLGet.reset();
  ColPGet.reset();
}

// Lazy creation: a null colPD_, whether never set or cleared by setColPD with Nothing, is replaced
// by a new empty ColPD, so this getter never returns null. For example, assigning Nothing and then
// reading gives a fresh empty pool, not Nothing.
Ref<ColPD> CaiPiao::getColPD() {
  if (!colPD_) colPD_ = std::make_shared<ColPD>();
  return colPD_;
}
// Stores the caller's reference as given, so the pool is shared with the caller rather than
// copied. A null v is accepted, but it lasts only until the next read through getColPD.
void CaiPiao::setColPD(Ref<ColPD>& v) {
  colPD_ = v;
}

// Same lazy rule as getColPD, applied to the second-zone pool.
Ref<ColLD> CaiPiao::getColLD() {
  if (!colLD_) colLD_ = std::make_shared<ColLD>();
  return colLD_;
}
// Shares the caller's pool without copying it; a null v is replaced on the next read.
void CaiPiao::setColLD(Ref<ColLD>& v) {
  colLD_ = v;
}

// Built once, on the first call, as a function-local static; every later call returns the same
// ClassInfo. ColLD and ColPD publish a separate get and set, so a host read always passes through
// the lazy getters. ColLGet, ColPGet and mQiNum use getSet directly on the public fields, so those
// read back Nothing after Nothing is assigned.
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
          .getSet<&CaiPiao::ColLGet>("ColLGet")
          .getSet<&CaiPiao::ColPGet>("ColPGet")
          .getSet<&CaiPiao::mQiNum>("mQiNum")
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
          .notes(
              {{"IsFinished", "A finished flag kept for the host."},
               {"LastTime", "The time of the latest draw or update."},
               {"cpStatus", "The status code of the lottery."},
               {"LastQiHao", "The period number of the latest draw."},
               {"NumGet", "A count kept for the host."},
               {"ColLD", "The second-zone number pool, created empty on a read that finds none."},
               {"ColPD",
                "The main-zone number pool, ascending, created empty on a read that "
                "finds none."},
               {"mStep", "A step value kept for the host."},
               {"LLarge", "The largest second-zone number."},
               {"LSmall", "The smallest second-zone number."},
               {"PLarge", "The largest main-zone number."},
               {"PSmall", "The smallest main-zone number."},
               {"OpenTime", "The draw time, as text."},
               {"DrawZBNum", "A count kept for the host."},
               {"DrawNum", "A count kept for the host."},
               {"L_Get", "How many second-zone numbers one draw has."},
               {"P_Get", "How many main-zone numbers one draw has."},
               {"mType", "The kind code of the lottery."},
               {"mName", "The name of the lottery."},
               {"ID", "The identifier of the lottery."},
               {"LastLKJ", "The second-zone numbers of the latest draw, as text."},
               {"LastPKJ", "The main-zone numbers of the latest draw, as text."},
               {"DrawJGNum", "A count kept for the host."},
               {"ColLGet", "The second-zone numbers of the current draw."},
               {"ColPGet", "The main-zone numbers of the current draw."},
               {"mQiNum", "The period record of the current draw."},
               {"MTime", "A time stamp text kept for the host."},
               {"FileCreatTime", "When the lottery's data file was created."},
               {"mGetCounts", "The count of records fetched."},
               {"mJLCounts", "The count of records held."},
               {"mType3", "Welfare lottery or sports lottery (区分福彩，体彩)."},
               {"mType2",
                "National, regional or local lottery (区分全国性彩票，区域型彩票，地方彩票)."},
               {"mType1", "Traditional or high-frequency lottery (区分传统彩票和时时彩票)."},
               {"UPdateType", "The kind of update the host runs for this lottery."},
               {"UPdateStatus", "The state of that update."},
               {"mRefleshTime", "The time of the latest refresh."}})
          .build();
  return info;
}

// ColCaiPiao publishes only the common collection members. It uses kPlainItem with no own
// properties: first is 1, so Add takes 1, Remove 2, NewEnum 3, Count 4 and Item 5, and Item is not
// the default member, unlike in the four number collections.
const ClassInfo& ColCaiPiao::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColCaiPiao> b("qzdata", "ColCaiPiao", "{6A7FF147-E2DA-494F-A823-97CD6863264C}",
                               "{9E6E1751-B1F4-4F21-9B88-D47C892E3286}");
    // publishCollection takes the builder by reference and returns it, which is why a named b is
    // built inside the lambda instead of a chained temporary. The default object note applies
    // because Add here takes the member object.
    return publishCollection<&ColCaiPiao::Add>(b, "objNewMember", Indexing::kPlainItem).build();
  }();
  return info;
}

}  // namespace qzdata
