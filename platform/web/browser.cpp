// The browser control array on the transfer object and the HTML parser.
#include "platform/web/browser.h"

#include <climits>

#include "platform/automation/error.h"
#include "platform/net/transfer.h"

namespace qz::web {

namespace {

// ASCII-only lower-casing, so bytes at or above 0x80 pass through unchanged and no locale affects
// the comparison.
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Builds error 340 with the index in decimal; load, unload and operator[] all raise it for a
// missing or invalid element.
Error noElement(int32_t index) {
  return Error(340,
               u"Control array element '" + fromAscii(std::to_string(index)) + u"' doesn't exist");
}

}  // namespace

bool isHtmlContentType(std::string_view contentType) {
  // Only the media type before the first ';' is compared, so "Text/HTML; charset=utf-8" is trimmed
  // and lower-cased to "text/html".
  std::string_view type = contentType.substr(0, contentType.find(';'));
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!type.empty() && space(type.front())) type.remove_prefix(1);
  while (!type.empty() && space(type.back())) type.remove_suffix(1);
  // A value that is empty or only whitespace counts as HTML.
  if (type.empty()) return true;
  std::string lower(type);
  for (char& c : lower) c = asciiLower(c);
  return lower == "text/html" || lower == "application/xhtml+xml";
}

std::optional<std::vector<HtmlElement>> Document::getElementsByTagName(
    std::string_view name) const {
  // A failed document answers nullopt and a NotHtml one raises not-supported; html_ is filled only
  // by the Html constructor, so only that kind reaches it.
  switch (kind_) {
    case Kind::Failed:
      return std::nullopt;
    case Kind::NotHtml:
      raise(err::kNotSupported);
    case Kind::Html:
      break;
  }
  return html_->getElementsByTagName(name);
}

// ---- Browser ----

Browser::Browser(BrowserArray& owner, int32_t index, Rect place, bool visible)
    : owner_(owner),
      index_(index),
      place_(place),
      visible_(visible),
      alive_(std::make_shared<bool>(true)) {}

// The shared flag is cleared first, so a StateChanged callback still queued finds it false and
// returns; the pending failure timer is stopped, because its lambda captures this.
Browser::~Browser() {
  *alive_ = false;
  if (failureTimer_) failurePlatform_->stopTimer(*failureTimer_);
  // Destroying the transfer cancels its request: nothing more is reported.
}

// The transfer is cancelled but kept, so the next Navigate reuses it; exchange empties
// failureTimer_, so the timer is never stopped twice.
void Browser::stopLoad() {
  if (transfer_) transfer_->cancel();
  if (failureTimer_) failurePlatform_->stopTimer(*std::exchange(failureTimer_, std::nullopt));
  busy_ = false;
}

void Browser::Navigate(const Text& url) {
  // stopLoad runs first, so the earlier load is never reported; navigated_ becomes LocationURL
  // when no redirect happens.
  stopLoad();
  navigated_ = url;
  busy_ = true;
  const BrowserSettings& s = owner_.settings_;
  try {
    guardMemory([&] {
      if (!transfer_) transfer_ = net::Transfer::create();
      // A negative navigation time-out from the settings is clamped to 0, which the settings treat
      // as no time-out.
      transfer_->setRequestTimeout(std::max(s.navigationTimeout, 0));
      transfer_->options().sizeLimit = s.bodyCap;
      transfer_->options().extraCaFile = s.extraCaFile;
      // The callback holds only a weak reference, so it can tell a destroyed browser (expired or
      // false) from a live one without keeping the flag alive.
      std::weak_ptr<bool> alive = alive_;
      transfer_->StateChanged = [this, alive](int16_t state) {
        if (alive.expired() || !*alive.lock()) return;
        // Intermediate states are ignored; only a completed response or an error ends the
        // navigation.
        if (state == net::state::kResponseCompleted || state == net::state::kError)
          completed(state == net::state::kResponseCompleted);
      };
      transfer_->Execute(url, u"get");
    });
  } catch (const Error&) {
    // The request could not even start: a failed navigation, reported from the loop
    // like any other.
    failurePlatform_ = &Platform::current();
    // A zero-delay timer defers the failure report to the event loop, so Navigate still returns
    // before DocumentComplete runs.
    failureTimer_ = failurePlatform_->startTimer(0, [this] {
      // The timer stops itself before reporting, which makes it one-shot even if the handler
      // navigates again.
      if (failureTimer_) failurePlatform_->stopTimer(*std::exchange(failureTimer_, std::nullopt));
      completed(false);
    });
  }
}

std::shared_ptr<const Document> Browser::finishedDocument(bool received) {
  // Every failure path yields a default Document, whose kind is Failed.
  if (!received) return std::make_shared<const Document>();
  net::Transfer& t = *transfer_;
  // Any status outside 200..299, such as 404 or a 304, is a failed navigation even though a body
  // arrived.
  if (t.statusCode() < 200 || t.statusCode() > 299) return std::make_shared<const Document>();
  const std::string contentType = t.contentType();
  if (!isHtmlContentType(contentType)) return std::make_shared<const Document>(Document::notHtml());
  try {
    return guardMemory([&] {
      std::string bytes;
      for (;;) {
        // Chunks are appended until GetChunk returns an empty one.
        SafeArray<uint8_t> chunk = t.GetChunk(INT32_MAX);
        if (chunk.empty()) break;
        bytes.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
      }
      return std::make_shared<const Document>(
          HtmlDocument::parsePage(bytes, contentType, owner_.settings_.parse));
    });
  } catch (const Error&) {
    // An Error thrown while the body is read or parsed is turned into a failed document instead of
    // propagating to the loop.
    return std::make_shared<const Document>();  // a page the parser gave up on
  }
}

void Browser::completed(bool received) {
  busy_ = false;
  // The final URL replaces the one given only after a redirect; otherwise LocationURL is the
  // navigated text exactly as given.
  location_ = transfer_ && transfer_->redirected() ? fromUtf8(transfer_->finalUrl()) : navigated_;
  try {
    document_ = finishedDocument(received);
  } catch (const std::bad_alloc&) {
    document_.reset();
  }
  // Once memory runs short, document_ is replaced with a failed document, so a report never leaves
  // it null.
  if (!document_) document_ = std::make_shared<const Document>();
  // Last: the handler may navigate, run the loop or destroy this browser and its array.
  auto handler = owner_.DocumentComplete;
  if (handler) handler(index_);
}

// ---- BrowserArray ----

BrowserArray::BrowserArray(Rect templatePlace, bool templateVisible) {
  // Element 0, the template, exists from construction, so load can always copy its place and
  // visibility.
  elements_[0].reset(new Browser(*this, 0, templatePlace, templateVisible));
}

BrowserArray::~BrowserArray() {
  // Highest first, as a form unloads its controls; each cancels its load.
  while (!elements_.empty()) elements_.erase(std::prev(elements_.end()));
}

Browser& BrowserArray::load(int32_t index) {
  // The checks run in this order: an index below 1, 0 included, raises 340, and an existing index
  // raises 360.
  if (index < 1) throw noElement(index);
  if (exists(index)) throw Error(360, u"Object already loaded");
  // The template's current place and visibility are copied at load time, so later changes to
  // element 0 affect only elements loaded after them.
  const Browser& t = *elements_.at(0);
  auto& slot = elements_[index];
  slot.reset(new Browser(*this, index, t.place_, t.visible_));
  return *slot;
}

void BrowserArray::unload(int32_t index) {
  if (index == 0) throw Error(362, u"Can't unload controls created at design time");
  auto it = elements_.find(index);
  if (it == elements_.end()) throw noElement(index);
  // Out of the array first, so that nothing reached from the destructor finds it.
  std::unique_ptr<Browser> gone = std::move(it->second);
  // The Browser in gone is destroyed when the function returns, after it has left the map, and
  // that destruction cancels its load.
  elements_.erase(it);
}

Browser& BrowserArray::operator[](int32_t index) {
  auto it = elements_.find(index);
  if (it == elements_.end()) throw noElement(index);
  return *it->second;
}

// std::map keeps its keys sorted, so the indexes come out ascending, with 0 first while the
// template exists.
std::vector<int32_t> BrowserArray::indexes() const {
  std::vector<int32_t> out;
  for (const auto& [i, b] : elements_) out.push_back(i);
  return out;
}

}  // namespace qz::web
