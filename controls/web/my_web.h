// myWeb: the web table scraper control. The host hands it a job table (file number,
// page key, URL, status) and a base folder; a 50 ms timer gives each waiting row to one
// of ten hidden browsers about every two seconds, and each finished page's table chosen
// by the row's key is written scrambled (clsCP.LFE, type 4) to <base>/His/<n>org.dll.
// The host follows the rows' statuses ("1" waiting, "2" loading, "3" done) with GetAr.
// Every error of the extraction is absorbed into status "3"; nothing is reported.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/automation/object.h"
#include "platform/automation/safearray.h"
#include "platform/automation/text.h"

namespace qz::web {
class BrowserArray;
}

namespace qzweb {

using qz::SafeArray;
using qz::Text;

class myWeb : public qz::Object {
  QZ_OBJECT(myWeb)
 public:
  // The control's size at design time, in twips.
  static constexpr double kWidth = 1680, kHeight = 1575;
  static constexpr int32_t kBrowsers = 10;

  // Creates qzconf.clsCP by class name (the registry's error, 429, when it cannot be
  // made) and the ten browsers, tagged "Free ^". The timer starts disabled.
  myWeb();
  // Stops the timer and destroys the browsers: loads in progress are never reported.
  ~myWeb() override;

  // The base folder becomes myPath. A job table with at least one row (first dimension
  // up to 1 or more), two dimensions holding columns 1 to 4 and rows starting at 0 or 1
  // replaces the control's copy and enables the timer; any other array changes nothing
  // else.
  void GetOrgString(SafeArray<Text>& myStr, Text& myPath);
  // A copy of the job table with its current statuses (one empty text, bounds 0 to 0,
  // before any job).
  void GetAr(SafeArray<Text>& myAr);

  // ---- C++ only (not published) ----

  qz::web::BrowserArray& browsers();
  bool timerEnabled() const;
  bool writeNext() const;
  // How many times the browsers were recreated since the control started.
  int reloads() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qzweb
