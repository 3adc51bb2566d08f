// CaiPiao, one lottery game as the host knows it (identity, zones, pools, latest draw,
// download bookkeeping), and ColCaiPiao, the lotteries the host works with.
#pragma once

#include <cstdint>

#include "data/numbers.h"
#include "platform/automation/date.h"

namespace qzdata {

class CaiPiao : public qz::Object {
  QZ_OBJECT(CaiPiao)
 public:
  // Creates the current draw's ColPGet and ColLGet and the period record mQiNum; the
  // pools wait for their first read.
  CaiPiao();
  // Releases ColLD, ColPD, mQiNum, ColLGet and ColPGet, in that order.
  ~CaiPiao() override;

  int32_t ID = 0;
  qz::Text mName;
  int32_t mType = 0;
  int32_t P_Get = 0;
  int32_t L_Get = 0;
  int32_t DrawNum = 0;
  int32_t DrawZBNum = 0;
  qz::Text OpenTime;
  int32_t PSmall = 0;
  int32_t PLarge = 0;
  int32_t LSmall = 0;
  int32_t LLarge = 0;
  int32_t mStep = 0;
  int32_t NumGet = 0;
  int32_t LastQiHao = 0;
  int32_t cpStatus = 0;
  qz::Date LastTime{0};
  bool IsFinished = false;
  int32_t DrawJGNum = 0;
  qz::Text LastPKJ;
  qz::Text LastLKJ;
  qz::Text MTime;
  qz::Date FileCreatTime{0};
  int32_t mType1 = 0;
  int32_t mType2 = 0;
  int32_t mType3 = 0;
  int32_t mJLCounts = 0;
  int32_t mGetCounts = 0;
  int32_t UPdateStatus = 0;
  int32_t UPdateType = 0;
  qz::Date mRefleshTime{0};

  // The current draw and its period record: plain stored references, which read
  // Nothing once Nothing was assigned.
  qz::Ref<qzdata::clsNum> mQiNum;
  qz::Ref<qzdata::ColPGet> ColPGet;
  qz::Ref<qzdata::ColLGet> ColLGet;

  // The pools are created empty on a read that finds none, also after Nothing was
  // assigned.
  qz::Ref<ColPD> getColPD();
  void setColPD(qz::Ref<ColPD>& v);
  qz::Ref<ColLD> getColLD();
  void setColLD(qz::Ref<ColLD>& v);

 private:
  qz::Ref<ColPD> colPD_;
  qz::Ref<ColLD> colLD_;
};

class ColCaiPiao : public ObjectCollection<CaiPiao> {
  QZ_OBJECT(ColCaiPiao)
};

}  // namespace qzdata
