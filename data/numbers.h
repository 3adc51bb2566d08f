// The number record clsNum, the value record ClsData and the collections that hold
// them: a draw (ColPGet, ColLGet), a number pool (ColPD, ColLD) and a value series
// (ColData).
#pragma once

#include <cstdint>

#include "data/keyed_collection.h"

namespace qzdata {

class ClsData : public qz::Object {
  QZ_OBJECT(ClsData)
 public:
  int32_t mValue = 0;
};

class ColData : public Collection<ClsData> {
  QZ_OBJECT(ColData)
 public:
  // Makes a new ClsData holding mValue and appends it, keyed when sKey is not empty.
  // mValue is left as it was. Error 457 for a key in use (the new ClsData is dropped).
  // The result is always Empty.
  qz::Variant Add(int32_t& mValue, qz::Text& sKey);
};

class clsNum : public qz::Object {
  QZ_OBJECT(clsNum)
 public:
  ~clsNum() override;

  int32_t mValue = 0;
  int32_t TenGaiLv = 0;
  int32_t TwentyGaiLv = 0;
  int32_t ThirtyGaiLv = 0;
  int32_t SixtyGaiLv = 0;
  int32_t HendreGaiLv = 0;
  int32_t ToTalGaiLv = 0;
  int32_t mKey = 0;
  qz::Text StrKey;
  qz::Text mName;
  int32_t mColor = 0;
  int32_t mShengXiao = 0;
  int32_t mWeiShu = 0;
  int32_t mTouShu = 0;
  int32_t mHeShu = 0;
  int32_t mWuHang = 0;
  int32_t mDuanShu = 0;
  int32_t mBanBo = 0;

  // Created empty on the first read while no series is held.
  qz::Ref<ColData> getColData();
  // Stores the reference given, Nothing included.
  void setColData(qz::Ref<ColData>& v);

 private:
  qz::Ref<ColData> colData_;
};

// Main-zone numbers of one draw, in the order the host added them.
class ColPGet : public ObjectCollection<clsNum> {
  QZ_OBJECT(ColPGet)
};
// Second-zone numbers of one draw.
class ColLGet : public ObjectCollection<clsNum> {
  QZ_OBJECT(ColLGet)
};
// Main-zone number pool: one clsNum per possible number, ascending.
class ColPD : public ObjectCollection<clsNum> {
  QZ_OBJECT(ColPD)
};
// Second-zone number pool.
class ColLD : public ObjectCollection<clsNum> {
  QZ_OBJECT(ColLD)
};

}  // namespace qzdata
