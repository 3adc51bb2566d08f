// clsNum, ClsData and the number and value collections, with their published interfaces.
#include "data/numbers.h"

namespace qzdata {

using namespace qz;

// mValue is a reference parameter but is only read. Its value is copied into a fresh ClsData, so
// the caller's variable and the stored record stay independent afterwards. The record is created
// before append. If append raises 457 for a key already present, in any letter case, the moved
// reference is the only one to the new record, which is released, and the collection is unchanged.
Variant ColData::Add(int32_t& mValue, Text& sKey) {
  auto data = std::make_shared<ClsData>();
  data->mValue = mValue;
  store_.append(std::move(data), sKey);
  return {};
}

// Drops the series explicitly before the other fields are destroyed. When colData_ is null,
// because it was never read or Nothing was assigned, this does nothing.
clsNum::~clsNum() {
  colData_.reset();
}

// Never returns null: a missing series, whether never created or cleared with Nothing, is replaced
// by a new empty ColData on this read.
Ref<ColData> clsNum::getColData() {
  if (!colData_) colData_ = std::make_shared<ColData>();
  return colData_;
}

// Shares the caller's series without copying it. A null v holds only until the next read through
// getColData.
void clsNum::setColData(Ref<ColData>& v) {
  colData_ = v;
}

// Built once, on the first call, and returned by reference afterwards; ClsData publishes just its
// one value.
const ClassInfo& ClsData::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<ClsData>("qzdata", "ClsData", "{ED0B41CD-5608-45DE-87A0-3478DD3256B3}",
                            "{99D5661B-F4AD-4892-A1EC-CB9A0E431026}")
          .letGet<&ClsData::mValue>("mValue")
          .notes({{"mValue", "The value."}})
          .build();
  return info;
}

// kPlainItem with no own properties gives Add 1, Remove 2, NewEnum 3, Count 4 and Item 5. The
// explicit addNote replaces the object note, because this Add takes a number and builds the record
// itself. "mValue" names its first parameter.
const ClassInfo& ColData::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColData> b("qzdata", "ColData", "{2639A5AE-2835-4761-A8BA-3ECF2AC5A237}",
                            "{3CD80B13-7496-4F98-BB41-CD1C7936638B}");
    return publishCollection<&ColData::Add>(
               b, "mValue", Indexing::kPlainItem, 0,
               "Appends a new ClsData holding mValue, keyed by sKey when it is not empty.")
        .build();
  }();
  return info;
}

// ColData is published as a separate get and set, so a host read always goes through getColData
// and never sees Nothing. The other properties map directly onto the public fields.
const ClassInfo& clsNum::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<clsNum>("qzdata", "clsNum", "{AD1303E3-4FD0-4FCE-A315-6BD2FE45CAE4}",
                           "{63EBA4C9-24FE-45F7-8C0D-4089C60A7464}")
          .letGet<&clsNum::mName>("mName")
          .letGet<&clsNum::mValue>("mValue")
          .get<&clsNum::getColData>("ColData")
          .set<&clsNum::setColData>("ColData")
          .letGet<&clsNum::mBanBo>("mBanBo")
          .letGet<&clsNum::mDuanShu>("mDuanShu")
          .letGet<&clsNum::mWuHang>("mWuHang")
          .letGet<&clsNum::mHeShu>("mHeShu")
          .letGet<&clsNum::mTouShu>("mTouShu")
          .letGet<&clsNum::mWeiShu>("mWeiShu")
          .letGet<&clsNum::mShengXiao>("mShengXiao")
          .letGet<&clsNum::mColor>("mColor")
          .letGet<&clsNum::StrKey>("StrKey")
          .letGet<&clsNum::mKey>("mKey")
          .letGet<&clsNum::ToTalGaiLv>("ToTalGaiLv")
          .letGet<&clsNum::HendreGaiLv>("HendreGaiLv")
          .letGet<&clsNum::SixtyGaiLv>("SixtyGaiLv")
          .letGet<&clsNum::ThirtyGaiLv>("ThirtyGaiLv")
          .letGet<&clsNum::TwentyGaiLv>("TwentyGaiLv")
          .letGet<&clsNum::TenGaiLv>("TenGaiLv")
          .notes({{"mName", "A label of the number, free for the host."},
                  {"mValue", "The number itself; the only member the statistics read."},
                  {"ColData", "The series of values kept for this number, created on first read."},
                  {"mBanBo", "The half-wave class code."},
                  {"mDuanShu", "The segment code (clsJBJS.GetDuanShu)."},
                  {"mWuHang", "The five-element code (clsJBJS.GetWuHang)."},
                  {"mHeShu", "The sum-class code (clsJBJS.GetHeShu)."},
                  {"mTouShu", "The head code (clsJBJS.GetTouShu)."},
                  {"mWeiShu", "The tail digit (clsJBJS.GetWeiShu)."},
                  {"mShengXiao", "The zodiac code (clsJBJS.GetShengXiao)."},
                  {"mColor", "The colour code (clsJBJS.GetColor)."},
                  {"StrKey", "A text key for the host's own look-ups."},
                  {"mKey", "A numeric key of the record."},
                  {"ToTalGaiLv", "The hit rate over the whole history, on the host's scale."},
                  {"HendreGaiLv", "The hit rate over the last hundred draws."},
                  {"SixtyGaiLv", "The hit rate over the last sixty draws."},
                  {"ThirtyGaiLv", "The hit rate over the last thirty draws."},
                  {"TwentyGaiLv", "The hit rate over the last twenty draws."},
                  {"TenGaiLv", "The hit rate over the last ten draws."}})
          .build();
  return info;
}

namespace {
// The four clsNum collections differ only in name and identifiers.
template <class C>
ClassInfo numberCollection(const char* name, const char* classUuid, const char* ifaceUuid) {
  // A local builder is needed because publishCollection takes it by reference. The ClassInfo
  // produced by build is returned by value to the caller's static.
  ClassBuilder<C> b("qzdata", name, classUuid, ifaceUuid);
  // kDefaultItem makes Item the default member and NewEnum the enumerator, so an own-property
  // count plays no part here and stays 0. "objNewMember" names the Add parameter, which
  // ObjectCollection clears after a successful append.
  return publishCollection<&C::Add>(b, "objNewMember", Indexing::kDefaultItem).build();
}
}  // namespace

// Each of the four collection classes keeps its ClassInfo in a function-local static.
// numberCollection therefore runs once per class, on that class's first call, and every later call
// returns the same object.
const ClassInfo& ColPGet::staticClassInfo() {
  static const ClassInfo info =
      numberCollection<ColPGet>("ColPGet", "{2EEBF911-5A3D-43B5-B9FB-E116DACD75D9}",
                                "{B0119CA9-2A16-4A9A-B626-EF9889657A30}");
  return info;
}

const ClassInfo& ColLGet::staticClassInfo() {
  static const ClassInfo info =
      numberCollection<ColLGet>("ColLGet", "{74DD1FE1-77C8-4D83-819E-3FA5D4C3BEB5}",
                                "{08AA610A-CEBF-4ED5-BE60-5E9127262CBC}");
  return info;
}

const ClassInfo& ColPD::staticClassInfo() {
  static const ClassInfo info = numberCollection<ColPD>(
      "ColPD", "{972172A5-9FA4-41EB-BC2D-50BF69838453}", "{89E8C3A3-3E5F-4C19-BC42-1C69A27F16F6}");
  return info;
}

const ClassInfo& ColLD::staticClassInfo() {
  static const ClassInfo info = numberCollection<ColLD>(
      "ColLD", "{DF483264-F3A4-42C7-990C-F165F5FD84B5}", "{49B8F22F-0C2E-4BA8-8A59-0A1611454814}");
  return info;
}

}  // namespace qzdata
