// Makes every class of qzdata creatable by name ("qzdata.clsNum") when the library loads.
#include "data/qzdata.h"
#include "platform/automation/registry.h"

QZ_REGISTER_CLASSES(qzdata::clsNum, qzdata::ClsData, qzdata::ColData, qzdata::ColPGet,
                    qzdata::ColLGet, qzdata::ColPD, qzdata::ColLD, qzdata::CaiPiao,
                    qzdata::ColCaiPiao, qzdata::ClsAnalyseData, qzdata::ColAnalyseData,
                    qzdata::clsZhiBiao, qzdata::ColZB, qzdata::clsGS, qzdata::ColGS)
