// The analysis records and their collections, with their published interfaces.
#include "data/analysis.h"

namespace qzdata {

using namespace qz;

// Each record gets its own new clsNum, ColPGet and ColLGet from make_shared, so two records built
// by this constructor never share these objects unless a caller later assigns one to both.
ClsAnalyseData::ClsAnalyseData()
    : mQiNum(std::make_shared<clsNum>()),
      ColPGet(std::make_shared<qzdata::ColPGet>()),
      ColLGet(std::make_shared<qzdata::ColLGet>()) {}

// Without these resets the members would go in reverse declaration order (ColLGet, ColPGet,
// mQiNum); the explicit calls put mQiNum first.
ClsAnalyseData::~ClsAnalyseData() {
  mQiNum.reset();
  ColLGet.reset();
  ColPGet.reset();
}

// The empty key passed to append means the record is never indexed, so repeated or clashing sKey
// values cannot fail here and no record can later be found by key.
Variant ColAnalyseData::Add(Ref<ClsAnalyseData> objNewMember, Text& /*sKey*/) {
  store_.append(std::move(objNewMember), {});
  return {};
}

const ClassInfo& ClsAnalyseData::staticClassInfo() {
  // A function-local static, so the class description is built once, on the first call, and the
  // same reference is returned afterwards; object members are published with getSet and the Text
  // member MTime with letGet.
  static const ClassInfo info =
      ClassBuilder<ClsAnalyseData>("qzdata", "ClsAnalyseData",
                                   "{49EACD7A-88A1-4AB4-A7FA-978DC0A6DB20}",
                                   "{1D03909E-A364-4A49-8A29-CE87C9199D5F}")
          .getSet<&ClsAnalyseData::mQiNum>("mQiNum")
          .getSet<&ClsAnalyseData::ColLGet>("ColLGet")
          .getSet<&ClsAnalyseData::ColPGet>("ColPGet")
          .letGet<&ClsAnalyseData::MTime>("MTime")
          .notes({{"mQiNum", "The period record of the analysed draw."},
                  {"ColLGet", "The second-zone numbers of the draw."},
                  {"ColPGet", "The main-zone numbers of the draw."},
                  {"MTime", "A time stamp text."}})
          .build();
  return info;
}

const ClassInfo& ColAnalyseData::staticClassInfo() {
  // A lambda run at once, because publishCollection needs a named builder to extend before build()
  // is called.
  static const ClassInfo info = [] {
    ClassBuilder<ColAnalyseData> b("qzdata", "ColAnalyseData",
                                   "{E92BDED1-B5D6-4D89-A7C4-451B9649612B}",
                                   "{E74FB770-3798-4019-996D-6B418C1BEE07}");
    // Only the collection interface is published here; the note is worded to match Add, which
    // drops sKey.
    return publishCollection<&ColAnalyseData::Add>(
               b, "objNewMember", Indexing::kPlainItem, 0,
               "Appends the record, reached by position only (sKey is ignored); the caller "
               "keeps it.")
        .build();
  }();
  return info;
}

const ClassInfo& clsZhiBiao::staticClassInfo() {
  // Every field of clsZhiBiao is a plain value (Text or int32_t), so each is published through
  // letGet, with one note per member.
  static const ClassInfo info =
      ClassBuilder<clsZhiBiao>("qzdata", "clsZhiBiao", "{98B62E99-0040-4CDB-AD6C-C47C4B8503A2}",
                               "{00DA1BBD-C9B6-4899-B519-5D8CC353BB14}")
          .letGet<&clsZhiBiao::mKey>("mKey")
          .letGet<&clsZhiBiao::mTiChu>("mTiChu")
          .letGet<&clsZhiBiao::mCut>("mCut")
          .letGet<&clsZhiBiao::mSmall>("mSmall")
          .letGet<&clsZhiBiao::mLarge>("mLarge")
          .letGet<&clsZhiBiao::mName>("mName")
          .notes({{"mKey", "The key of the indicator."},
                  {"mTiChu", "The values excluded from the indicator, as text."},
                  {"mCut", "The cut value."},
                  {"mSmall", "The smallest value of the indicator's range."},
                  {"mLarge", "The largest value of the indicator's range."},
                  {"mName", "The name of the indicator."}})
          .build();
  return info;
}

const ClassInfo& ColZB::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColZB> b("qzdata", "ColZB", "{FBD1B2C3-679A-4965-BA16-0F9D5FF5887C}",
                          "{4C3FD39E-3672-453F-8FCF-CA7C396BC133}");
    // Unlike ColAnalyseData and ColGS, which pass Indexing::kPlainItem, this collection is
    // published with Indexing::kDefaultItem and no extra arguments.
    return publishCollection<&ColZB::Add>(b, "objNewMember", Indexing::kDefaultItem).build();
  }();
  return info;
}

const ClassInfo& clsGS::staticClassInfo() {
  // All ten clsGS fields are values, so all go through letGet; IsSelect is an int16_t and mPianCha
  // a float.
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
          .notes({{"mPianCha", "The deviation figure of the formula."},
                  {"IsSelect", "A selection flag kept for the host."},
                  {"mCGlv", "The success rate, as text."},
                  {"mType", "The kind of formula, as text."},
                  {"mJieGuo", "The result text."},
                  {"mTiaoJian", "The condition text."},
                  {"mCaiPiao", "The lottery the formula belongs to, as text."},
                  {"mMaXu", "The number position the formula applies to, as text."},
                  {"mGSName", "The name of the formula."},
                  {"GS_ID", "The identifier of the formula."}})
          .build();
  return info;
}

const ClassInfo& ColGS::staticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<ColGS> b("qzdata", "ColGS", "{5913DDA4-5A66-44CD-96C4-3F6DF121F0FE}",
                          "{E17174F7-5196-405F-866D-5BA65C4ACA92}");
    // The result of this chain is discarded, so each call must change b itself; publishCollection
    // then adds the collection members to the same builder, giving one interface with both the
    // four properties and the collection.
    b.letGet<&ColGS::mObjLarge>("mObjLarge")
        .letGet<&ColGS::mObjSmall>("mObjSmall")
        .letGet<&ColGS::mObject>("mObject")
        .letGet<&ColGS::mShengSha>("mShengSha")
        .notes({{"mObjLarge", "The largest value of the formulas' target."},
                {"mObjSmall", "The smallest value of the formulas' target."},
                {"mObject", "The target the formulas work on."},
                {"mShengSha", "The keep-or-kill mode of the formulas, as text."}});
    // Same Indexing::kPlainItem as ColAnalyseData, but with 4 in place of 0 and no note.
    return publishCollection<&ColGS::Add>(b, "objNewMember", Indexing::kPlainItem, 4).build();
  }();
  return info;
}

}  // namespace qzdata
