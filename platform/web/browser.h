// Browser: the hidden web browser the components load pages with (the stand-in for the
// web browser control), kept in a control array made from a template element. A
// browser navigates without waiting, reports the finished document from the event loop
// with its array index, and offers the document's elements by tag name and their
// innerText. The default engine fetches with the transfer object (platform/net) and
// parses with an HTML5 parser (html.h).
//
// The contract every user relies on:
//
// - Navigate(url) returns at once; exactly one DocumentComplete follows, from the event
//   loop, unless the browser navigates again or is destroyed first (then that load is
//   cancelled and never reported).
// - A navigation fails on a connection or TLS error, a status outside 200-299, a URL or
//   redirect that is not http or https, a body larger than the body cap, a page the
//   parser gives up on, or no complete page within the navigation time-out. It is still
//   reported, with a document that yields no element collection.
// - LocationURL is the URL given to Navigate, exactly as given, unless a redirect was
//   followed; then it is the URL of the last response.
// - The character set of a page: a byte-order mark, then the HTTP header, then the
//   page's <meta>, else UTF-8; bytes invalid in it become U+FFFD (charset.h).
//
// Everything is called on the thread that runs the event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/text.h"
#include "platform/platform.h"
#include "platform/web/html.h"

namespace qz::net {
class Transfer;
}

namespace qz::web {

// The document a browser finished.
class Document {
 public:
  // A document that yields no element collection (a failed navigation).
  Document() = default;
  // A parsed HTML page.
  explicit Document(HtmlDocument html) : html_(std::move(html)), kind_(Kind::Html) {}
  // A finished page that is not HTML (its Content-Type names another type).
  static Document notHtml() {
    Document d;
    d.kind_ = Kind::NotHtml;
    return d;
  }

  // The elements of a tag name in document order (an outer element before the ones it
  // holds), or nullopt when the document yields no collection. Raises 438 for a page
  // that is not HTML, which has no such method.
  std::optional<std::vector<HtmlElement>> getElementsByTagName(std::string_view name) const;

  bool failed() const { return kind_ == Kind::Failed; }

 private:
  enum class Kind { Failed, Html, NotHtml };
  std::optional<HtmlDocument> html_;
  Kind kind_ = Kind::Failed;
};

// Settings of every browser of an array beyond the control's own (C++ only), read when
// a navigation starts.
struct BrowserSettings {
  static constexpr int32_t kDefaultNavigationTimeout = 60;         // seconds
  static constexpr uint64_t kDefaultBodyCap = uint64_t{32} << 20;  // bytes
  int32_t navigationTimeout = kDefaultNavigationTimeout;           // 0: none
  // The largest body a browser parses: a parsed tree is many times the page's size.
  uint64_t bodyCap = kDefaultBodyCap;
  ParseLimits parse;
  std::string extraCaFile;  // PEM file of further CAs to trust (tests); "" for none
};

class BrowserArray;

class Browser {
 public:
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  int32_t Index() const { return index_; }
  const Text& Tag() const { return tag_; }
  void setTag(Text tag) { tag_ = std::move(tag); }
  bool Visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  // Place and size in twips, inherited from the template.
  const Rect& Place() const { return place_; }

  // Starts loading url and returns at once; a load in progress is cancelled first and
  // never reported. Never raises short of memory: a URL that cannot be fetched is a
  // failed navigation, reported like any other.
  void Navigate(const Text& url);
  // See the contract above; "" before the first navigation.
  const Text& LocationURL() const { return location_; }
  // The document last finished; nullptr before the first report.
  std::shared_ptr<const Document> getDocument() const { return document_; }

  // ---- C++ only ----
  // True between Navigate and its report.
  bool Busy() const { return busy_; }

 private:
  friend class BrowserArray;
  Browser(BrowserArray& owner, int32_t index, Rect place, bool visible);
  // Cancels the load in progress; it is never reported.
  void stopLoad();
  // The report of the load, from the event loop: received is false for a failure.
  void completed(bool received);
  std::shared_ptr<const Document> finishedDocument(bool received);

  BrowserArray& owner_;
  int32_t index_;
  Rect place_;
  bool visible_;
  Text tag_;
  Text location_;
  Text navigated_;  // the URL given to the load in progress
  std::shared_ptr<const Document> document_;
  std::unique_ptr<net::Transfer> transfer_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_;  // cleared when destroyed; a report checks it
  // A load that could not start is reported from the loop through this one-shot timer.
  std::optional<TimerId> failureTimer_;
  Platform* failurePlatform_ = nullptr;
};

// A control array of browsers. Element 0 is the template: it is never navigated by
// its users but is a browser like the others; elements from 1 on are created from it
// and destroyed on demand.
class BrowserArray {
 public:
  // Element 0 at place, visible or not, with an empty tag.
  BrowserArray(Rect templatePlace, bool templateVisible);
  ~BrowserArray();
  BrowserArray(const BrowserArray&) = delete;
  BrowserArray& operator=(const BrowserArray&) = delete;

  // Creates element index (>= 1) from the template: its place, size and Visible, an
  // empty tag, no document. Raises 360 when it exists and 340 for an index below 1.
  Browser& load(int32_t index);
  // Destroys element index whatever it is doing: its load is cancelled and never
  // reported. Raises 340 when it does not exist and 362 for the template.
  void unload(int32_t index);
  // An existing element; raises 340 when there is none.
  Browser& operator[](int32_t index);
  bool exists(int32_t index) const { return elements_.count(index) != 0; }
  // Indexes of the existing elements, ascending (0 first).
  std::vector<int32_t> indexes() const;

  // Raised from the event loop when a browser's navigation ends, with its index. The
  // handler may navigate any browser, run the event loop, or destroy browsers
  // (the array itself included).
  std::function<void(int32_t index)> DocumentComplete;

  BrowserSettings& settings() { return settings_; }

 private:
  friend class Browser;
  std::map<int32_t, std::unique_ptr<Browser>> elements_;
  BrowserSettings settings_;
};

// Whether a Content-Type value names an HTML document (text/html or
// application/xhtml+xml; a missing one counts as HTML, as browsers sniff such pages).
bool isHtmlContentType(std::string_view contentType);

}  // namespace qz::web
