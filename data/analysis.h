// The host's analysis records: analysed draws (ClsAnalyseData), indicator definitions
// (clsZhiBiao) and formulas (clsGS), with their collections.
#pragma once

#include <cstdint>

#include "data/numbers.h"

namespace qzdata {

class ClsAnalyseData : public qz::Object {
  QZ_OBJECT(ClsAnalyseData)
 public:
  // Creates an empty ColPGet, an empty ColLGet and a new mQiNum.
  ClsAnalyseData();
  // Releases mQiNum, ColLGet and ColPGet, in that order.
  ~ClsAnalyseData() override;

  qz::Text MTime;
  // Plain stored references: once emptied they read Nothing.
  qz::Ref<qzdata::clsNum> mQiNum;
  qz::Ref<qzdata::ColPGet> ColPGet;
  qz::Ref<qzdata::ColLGet> ColLGet;
};

// Analysed draws, reached by position only.
class ColAnalyseData : public Collection<ClsAnalyseData> {
  QZ_OBJECT(ColAnalyseData)
 public:
  // Appends objNewMember without a key whatever sKey holds; the caller keeps its
  // reference. The result is always Empty.
  qz::Variant Add(qz::Ref<ClsAnalyseData> objNewMember, qz::Text& sKey);
};

// One indicator definition.
class clsZhiBiao : public qz::Object {
  QZ_OBJECT(clsZhiBiao)
 public:
  qz::Text mName;
  int32_t mLarge = 0;
  int32_t mSmall = 0;
  int32_t mCut = 0;
  qz::Text mTiChu;
  qz::Text mKey;
};

class ColZB : public ObjectCollection<clsZhiBiao> {
  QZ_OBJECT(ColZB)
};

// One formula.
class clsGS : public qz::Object {
  QZ_OBJECT(clsGS)
 public:
  qz::Text GS_ID;
  qz::Text mGSName;
  qz::Text mMaXu;
  qz::Text mCaiPiao;
  qz::Text mTiaoJian;
  qz::Text mJieGuo;
  qz::Text mType;
  qz::Text mCGlv;
  int16_t IsSelect = 0;
  float mPianCha = 0.0f;
};

// Formulas, with the target they work on.
class ColGS : public ObjectCollection<clsGS> {
  QZ_OBJECT(ColGS)
 public:
  qz::Text mShengSha;
  qz::Text mObject;
  int32_t mObjSmall = 0;
  int32_t mObjLarge = 0;
};

}  // namespace qzdata
