// myWeb's browser pool, scheduling pass, document handler and table extraction.
#include "controls/web/my_web.h"

#include <cmath>
#include <map>
#include <optional>

#include "conf/cls_cp.h"
#include "platform/automation/binder.h"
#include "platform/automation/convert.h"
#include "platform/automation/date.h"
#include "platform/automation/registry.h"
#include "platform/automation/strings.h"
#include "platform/platform.h"
#include "platform/web/browser.h"

namespace qzweb {

using qz::Error;
using qz::Platform;
using qz::web::Browser;
using qz::web::BrowserArray;

namespace {

const Text kFreeFresh = u"Free ^";
const Text kFree = u"Free";

// Which table a key takes, and whether it is written.
struct Choice {
  enum Kind { kNone, kNth, kAfterFirst } kind = kNone;
  size_t nth = 0;
};

// The extraction table. Keys are compared exactly.
Choice choiceOf(qz::TextView key) {
  auto numbered = [&](qz::TextView prefix) -> int {
    if (key.size() != prefix.size() + 4 || key.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char16_t c : key.substr(prefix.size())) {
      if (c < u'0' || c > u'9') return -1;
      n = n * 10 + (c - u'0');
    }
    return n;
  };
  auto nth = [](size_t n) { return Choice{Choice::kNth, n}; };
  if (int n = numbered(u"Web-1-"); n >= 1) {
    if (n <= 15 || n == 18 || n == 19 || n == 23 || (n >= 24 && n <= 42)) return nth(1);
    if (n == 16 || n == 20) return nth(3);
    if (n == 17) return nth(4);
    if (n == 21 || n == 22) return nth(2);
  } else if (int m = numbered(u"Web-2-"); m >= 1) {
    if (m <= 16) return Choice{Choice::kAfterFirst, 0};
    if (m == 17) return nth(3);
    if (m == 18) return nth(1);
  }
  return {};
}

// DateDiff("s", from, to): the seconds boundaries passed from one time to the other.
// Dates are taken to the millisecond first, so that a time that is a whole second does
// not fall just short of it.
int64_t wholeSeconds(qz::Date from, qz::Date to) {
  auto second = [](qz::Date d) {
    int64_t ms = std::llround(d.serial * 86400000.0);
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  };
  return second(to) - second(from);
}

bool hasSpace(qz::TextView t) {
  return t.find(u' ') != qz::TextView::npos;
}

}  // namespace

struct myWeb::State : std::enable_shared_from_this<State> {
  SafeArray<Text> myJobs;
  Text myBasePath;
  qz::Date myLastPass;
  bool myWriteNext = true;
  qz::Ref<qzconf::clsCP> myCP;
  std::unique_ptr<BrowserArray> WebBrowser1;

  std::optional<qz::TimerId> timer;
  Platform* timerPlatform = nullptr;
  bool inTick = false;
  bool destroyed = false;
  int reloads = 0;
  // Each GetOrgString that takes a table starts a new generation; a browser remembers
  // the generation its job came from, so that a report of a replaced table touches
  // nothing of the current one.
  uint64_t generation = 0;
  std::map<int32_t, uint64_t> jobGeneration;

  void start();
  void loadBrowsers();
  void ReloadBrowsers();
  void enableTimer();
  void disableTimer();
  void tick();
  // One scheduling pass; false when it had to stop early (the control was destroyed
  // or the table replaced while the loop ran).
  bool pass(int& hits, int& notWaiting, int32_t rows);
  bool rowFitsLayout(int32_t r) const;
  void documentComplete(int32_t index);
  void ExtractTables(const qz::web::Document& doc, int32_t fileNumber, const Text& key, int32_t row,
                     bool currentTable);
};

void myWeb::State::start() {
  myJobs = SafeArray<Text>(0, 0);
  myWriteNext = true;
  myCP = qz::createObjectAs<qzconf::clsCP>("qzconf.clsCP");
  WebBrowser1 = std::make_unique<BrowserArray>(qz::Rect{120, 240, 30, 30}, false);
  std::weak_ptr<State> weak = weak_from_this();
  WebBrowser1->DocumentComplete = [weak](int32_t index) {
    if (auto s = weak.lock()) s->documentComplete(index);
  };
  loadBrowsers();
}

void myWeb::State::loadBrowsers() {
  for (int32_t n = 1; n <= kBrowsers; ++n) {
    Browser& b = WebBrowser1->load(n);
    b.setVisible(true);
    b.setTag(kFreeFresh);
  }
}

void myWeb::State::ReloadBrowsers() {
  for (int32_t n = kBrowsers; n >= 1; --n) {
    WebBrowser1->unload(n);  // whatever it is doing: its load is never reported
    jobGeneration.erase(n);
  }
  loadBrowsers();
  ++reloads;
}

void myWeb::State::enableTimer() {
  if (timer) return;
  timerPlatform = &Platform::current();
  std::weak_ptr<State> weak = weak_from_this();
  timer = timerPlatform->startTimer(50, [weak] {
    if (auto s = weak.lock()) s->tick();
  });
}

void myWeb::State::disableTimer() {
  if (timer) timerPlatform->stopTimer(*std::exchange(timer, std::nullopt));
}

bool myWeb::State::rowFitsLayout(int32_t r) const {
  const Text& file = myJobs(r, 1);
  const Text& key = myJobs(r, 2);
  // The busy tag is "key file row" split at spaces, and a tag holding "Free" counts as
  // free: a key with either would make the browser's report unreadable.
  if (hasSpace(file) || hasSpace(key) || key.empty() || key.find(kFree) != Text::npos) return false;
  try {
    qz::textToLong(file);
  } catch (const Error&) {
    return false;  // 13: not a number; 6: beyond a 32-bit integer
  }
  return true;
}

bool myWeb::State::pass(int& hits, int& notWaiting, int32_t rows) {
  Platform& platform = Platform::current();
  const uint64_t table = generation;
  for (int32_t r = 1; r <= rows; ++r) {
    if (myJobs(r, 4) != u"1") {
      ++notWaiting;
      continue;
    }
    if (!rowFitsLayout(r)) {
      myJobs(r, 4) = u"3";  // never loaded, and no file
      ++notWaiting;
      continue;
    }
    for (int32_t b = 1; b <= kBrowsers; ++b) {
      Browser& browser = (*WebBrowser1)[b];
      if (browser.Tag().find(kFree) == Text::npos) continue;
      SafeArray<Text> words = qz::Split(browser.Tag(), u" ");
      if (words.ubound() >= 1 && words(1) == myJobs(r, 3)) {
        ++hits;  // a free browser is not given the URL it last finished
        continue;
      }
      const Text file = myJobs(r, 1);
      myJobs(r, 4) = u"2";
      browser.setTag(myJobs(r, 2) + u" " + file + u" " + qz::longToText(r));
      jobGeneration[b] = table;
      browser.Navigate(myJobs(r, 3));
      platform.doEvents();
      if (destroyed || generation != table) return false;
      if (file == u"2019") {
        platform.sleep(6000);
        if (destroyed || generation != table) return false;
      }
      break;
    }
  }
  return true;
}

void myWeb::State::tick() {
  if (inTick || destroyed) return;  // never re-entered, whatever the loop does
  Platform& platform = Platform::current();
  if (wholeSeconds(myLastPass, platform.now()) <= 1) return;
  auto self = shared_from_this();  // the host may destroy the control while the loop runs
  inTick = true;
  struct Leave {
    State& s;
    ~Leave() { s.inTick = false; }
  } leave{*this};
  myLastPass = platform.now();
  bool reloaded = false;
  for (;;) {
    const int32_t rows = myJobs.ubound(1);
    int hits = 0, notWaiting = 0;
    if (!pass(hits, notWaiting, rows)) return;
    // Ten hits: every browser last finished this row's URL. Recreate them and pass
    // again -- once per tick, since fresh browsers all read "Free ^" and a row whose URL
    // is "^" would otherwise reload for ever.
    if (hits == kBrowsers && !reloaded) {
      ReloadBrowsers();
      reloaded = true;
      continue;
    }
    if (notWaiting == rows) disableTimer();
    return;
  }
}

void myWeb::State::documentComplete(int32_t index) {
  try {
    Browser& browser = (*WebBrowser1)[index];
    Text tag = qz::Trim(browser.Tag());
    if (tag.empty() || tag.find(kFree) != Text::npos) return;
    SafeArray<Text> words = qz::Split(tag, u" ");
    std::shared_ptr<const qz::web::Document> doc = browser.getDocument();
    browser.setTag(u"Free " + browser.LocationURL());
    auto it = jobGeneration.find(index);
    const bool current = it != jobGeneration.end() && it->second == generation;
    const int32_t row = qz::textToLong(words(2));
    const int32_t fileNumber = qz::textToLong(words(1));
    if (!doc) return;
    ExtractTables(*doc, fileNumber, words(0), row, current);
  } catch (const Error&) {
    // Tags are written by the pass alone, so this is out of memory at worst: the report
    // is dropped and the row stays "2", as for a page that never finishes.
  } catch (const std::bad_alloc&) {
  }
}

void myWeb::State::ExtractTables(const qz::web::Document& doc, int32_t fileNumber, const Text& key,
                                 int32_t row, bool currentTable) {
  try {
    qz::guardMemory([&] {
      auto tables = doc.getElementsByTagName("TABLE");
      if (!tables) {
        currentTable = false;  // no collection: the row keeps "2"
        return;
      }
      const Choice choice = choiceOf(key);
      Text text;
      bool write = true;
      switch (choice.kind) {
        case Choice::kNone:
          write = false;
          break;
        case Choice::kNth:
          if (!tables->empty())
            text = (*tables)[std::min(choice.nth, tables->size()) - 1].innerText();
          break;
        case Choice::kAfterFirst:
          if (tables->size() >= 2) text = tables->back().innerText();
          write = myWriteNext;
          if (!myWriteNext) myWriteNext = true;
          break;
      }
      if (!write) return;
      Text content = key + u"(=)" + qz::Trim(text);
      Text path = myBasePath + u"/His/" + qz::longToText(fileNumber) + u"org.dll";
      int32_t type = 4;
      myCP->LFE(content, path, type);
      if (choice.kind == Choice::kAfterFirst) myWriteNext = false;  // only once written
    });
  } catch (const Error&) {
    // Absorbed: the row ends "3" below.
  }
  if (!currentTable) return;
  if (row >= myJobs.lbound(1) && row <= myJobs.ubound(1)) myJobs(row, 4) = u"3";
}

// ---- the control ----

myWeb::myWeb() : state_(std::make_shared<State>()) {
  state_->start();
}

myWeb::~myWeb() {
  state_->destroyed = true;
  state_->disableTimer();
  state_->WebBrowser1.reset();
}

void myWeb::GetOrgString(SafeArray<Text>& myStr, Text& myPath) {
  State& s = *state_;
  s.myBasePath = myPath;
  if (myStr.dims() != 2 || myStr.ubound(1) < 1 || myStr.lbound(1) > 1 || myStr.lbound(2) > 1 ||
      myStr.ubound(2) < 4)
    return;
  s.myJobs = qz::guardMemory([&] { return myStr; });
  s.myLastPass = Platform::current().now();
  ++s.generation;
  s.enableTimer();
}

void myWeb::GetAr(SafeArray<Text>& myAr) {
  myAr = qz::guardMemory([&] { return state_->myJobs; });
}

qz::web::BrowserArray& myWeb::browsers() {
  return *state_->WebBrowser1;
}

bool myWeb::timerEnabled() const {
  return state_->timer.has_value();
}

bool myWeb::writeNext() const {
  return state_->myWriteNext;
}

int myWeb::reloads() const {
  return state_->reloads;
}

const qz::ClassInfo& myWeb::staticClassInfo() {
  static const qz::ClassInfo info = [] {
    qz::ClassInfo i =
        qz::ClassBuilder<myWeb>("qzweb", "myWeb", "{5B7E2C94-1F3A-4D6B-9C8E-2A4F6D1B3E71}",
                                "{5B7E2C94-1F3A-4D6B-9C8E-2A4F6D1B3E72}")
            .method<&myWeb::GetOrgString>("GetOrgString", {"myStr", "myPath"})
            .help("Takes a job table (file number, key, URL, status) and the base folder")
            .method<&myWeb::GetAr>("GetAr", {"myAr"})
            .help("The job table with its current statuses")
            .build();
    i.events.name = "__myWeb";  // declares no events
    i.events.uuid = "{5B7E2C94-1F3A-4D6B-9C8E-2A4F6D1B3E73}";
    return i;
  }();
  return info;
}

}  // namespace qzweb

QZ_REGISTER_CLASSES(qzweb::myWeb)
