// The generators written out step by step as their contracts state them — every line in
// a position list, every exclusion test made again for every candidate, every candidate
// compared with every kept line over a mark table. The fast generators are held against
// these, in the tests and in the benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "calc/generation.h"
#include "calc/progress_window.h"
#include "calc/utilities.h"
#include "data/qzdata.h"
#include "platform/automation/convert.h"
#include "platform/automation/format.h"
#include "platform/automation/strings.h"
#include "platform/automation/vbmath.h"
#include "platform/platform.h"

namespace qzcalc::literal {

using qz::SafeArray;
using qz::Text;

// NFormM's recursion (the caller keeps Num >= 0).
inline void NFormM(int16_t iStart, int16_t iEnd, int32_t Num, SafeArray<Text>& myCr,
                   const Text& Str) {
  if (Num == 0) {
    myCr.append(qz::Trim(Str));
    ProValue() = myCr.ubound();
    if (myCr.ubound() >= ProNext()) {
      ProNext() = qz::addL(ProNext(), 500);
      qz::Platform::current().doEvents();
      qz::Platform::current().throttle(50);
    }
    return;
  }
  for (int32_t i = iStart; i <= iEnd; ++i)
    NFormM(qz::toInteger(i + 1), iEnd, Num - 1, myCr, Str + u" " + qz::longToText(i));
}

inline void GetZuhe(SafeArray<int32_t>& myInput, int32_t Limit, SafeArray<Text>& myOutPut,
                    int32_t myTotalNum) {
  ProNext() = 500;
  SafeArray<Text> positions(0, 0);
  if (Limit > myInput.ubound()) return;
  frmProBar bar;
  bar.IniPro(qz::addL(qz::mulL(2, myTotalNum), 1), 1, u"生成组合号码...");
  const int16_t end = qz::toInteger(myInput.ubound());
  if (Limit >= 0) NFormM(1, end, Limit, positions, Text());
  myOutPut.redim(0, 0);
  ProNext() = 500;
  for (int32_t i = 1; i <= positions.ubound(); ++i) {
    SafeArray<Text> pieces = qz::Split(positions(i));
    myOutPut.redimPreserve(i);
    for (int32_t k = 0; k <= pieces.ubound(); ++k)
      myOutPut(i) += u" " + qz::formatNumber(myInput(qz::textToLong(pieces(k))), u"00");
    ProValue() = qz::addL(i, myTotalNum);
    if (i >= ProNext()) {
      ProNext() = qz::addL(ProNext(), 500);
      qz::Platform::current().doEvents();
      qz::Platform::current().throttle(50);
    }
  }
  bar.ReleasePro();
  qz::Platform::current().doEvents();
}

// PaiLie and PaiLieNew share the enumeration; `bar` and the threshold are PaiLieNew's.
// The line keeps the separator before every number and drops the leading one.
inline void PaiLie(SafeArray<int32_t>& Iput, int32_t GetNum, SafeArray<Text>& myLimit,
                   SafeArray<Text>& OPut, const Text& sep = u" ",
                   const std::function<void()>& afterTicket = {}) {
  std::vector<int32_t> ticket(static_cast<size_t>(GetNum) + 1);
  OPut.redim(0, 0);
  std::function<void(int32_t)> fill = [&](int32_t p) {
    const int32_t upper = Iput.ubound();
    for (int32_t i = 1; i <= upper; ++i) {
      Text& list = myLimit(p);
      int32_t& x = Iput(i);
      if (isExcit(list, x)) continue;
      ticket[static_cast<size_t>(p)] = Iput(i);
      if (p == GetNum) {
        Text line;
        for (int32_t q = 1; q <= GetNum; ++q)
          line += sep + qz::longToText(ticket[static_cast<size_t>(q)]);
        OPut.append(line.substr(sep.size()));
        if (afterTicket) afterTicket();
      } else {
        fill(p + 1);
      }
    }
  };
  fill(1);
}

inline void PaiLieNew(SafeArray<int32_t>& Iput, int32_t GetNum, SafeArray<Text>& myLimit,
                      SafeArray<Text>& OPut, int32_t myMax, const Text& sep, int32_t step) {
  int32_t threshold = step;
  frmProBar bar;
  bar.IniPro(myMax, 1, u"生成排列号码");
  // The window comes after re-creating OPut in the contract; nothing in between shows.
  PaiLie(Iput, GetNum, myLimit, OPut, sep, [&] {
    if (OPut.ubound() >= threshold) {
      bar.IniValue(threshold);
      threshold = qz::addL(threshold, step);
    }
  });
  bar.ReleasePro();
}

inline Text GetJZzh_1(SafeArray<Text>& myInput, int32_t myNumGet, int32_t myLimit,
                      SafeArray<Text>& myOutPut, qz::Ref<qzdata::CaiPiao>& myCP) {
  if (!myCP) qz::raise(qz::err::kObjectNotSet);
  const int32_t columns = myCP->getColPD()->count();
  const int32_t n = myInput.ubound();
  SafeArray<int32_t> mark;
  mark.redim(0, n, 0, columns);
  if (n < 0) qz::raise(qz::err::kSubscript);  // ReDim 0 To -1
  SafeArray<Text> copy = myInput;
  SafeArray<int32_t> table;
  GetNumber(copy, table);
  frmProBar bar;
  bar.IniPro(qz::addL(n, 1), 1, u"旋转矩阵运算进度");
  int32_t threshold = 500;
  std::vector<int32_t> kept;
  for (int32_t j = 1; j <= n; ++j) {
    bool covered = false;
    for (size_t k = 1; k <= kept.size() && !covered; ++k) {
      int32_t count = 0;
      for (int32_t m = 1; m <= myNumGet; ++m) {
        if (mark(static_cast<int32_t>(k), table(j, m)) > 0) {
          ++count;
          if (count >= myLimit) {
            covered = true;
            break;
          }
        }
      }
    }
    if (!covered) {
      kept.push_back(j);
      for (int32_t m = 1; m <= myNumGet; ++m)
        mark(static_cast<int32_t>(kept.size()), table(j, m)) = 1;
    }
    if (j >= threshold) {
      threshold = j + 500;
      bar.IniValue(j);
      qz::Platform::current().throttle(50);
    }
  }
  bar.ReleasePro();
  myOutPut.redim(0, static_cast<int32_t>(kept.size()));
  for (size_t r = 0; r < kept.size(); ++r) myOutPut(static_cast<int32_t>(r) + 1) = copy(kept[r]);
  return Text();
}

}  // namespace qzcalc::literal
