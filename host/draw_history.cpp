// Reading draw histories for qz analyze: one draw per line, checked field by field.
#include "host/draw_history.h"

#include <algorithm>
#include <charconv>

#include "host/input.h"

namespace qzhost {

namespace {

// Only spaces, tabs and carriage returns are trimmed, so a CRLF line loses its '\r' here.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Any comma, semicolon or tab makes those the separators and keeps empty fields ('1,,3' gives
// three, the middle empty); otherwise single spaces split and empty fields are dropped, so runs of
// spaces act as one.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  bool delimited = line.find_first_of(",;\t") != std::string_view::npos;
  size_t start = 0;
  // The test is <= so that a trailing delimiter yields a final empty field: 'a,b,' gives 'a', 'b'
  // and an empty field.
  while (start <= line.size()) {
    size_t end = delimited ? line.find_first_of(",;\t", start) : line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view f = trim(line.substr(start, end - start));
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = trim(f.substr(1, f.size() - 2));
    if (delimited || !f.empty()) fields.push_back(f);
    start = end + 1;
  }
  return fields;
}

bool isWholeNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares two whole-number texts by value, leading zeros aside.
int compareNumbers(std::string_view a, std::string_view b) {
  auto strip = [](std::string_view s) {
    size_t z = s.find_first_not_of('0');
    return z == std::string_view::npos ? std::string_view() : s.substr(z);
  };
  a = strip(a);
  b = strip(b);
  // After stripping, the longer text is the larger number and equal lengths compare character by
  // character: '007' against '10' becomes '7' against '10' and gives -1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

class LineReader {
 public:
  LineReader(int line, const std::string& name) : line_(line), name_(name) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw InputError("error: line " + std::to_string(line_) + ": " + what + " (in " + name_ + ")");
  }

  // Checks run in order: empty field, non-digit characters, then from_chars failure or the bounds,
  // so a digit string too long for int64_t is reported as outside the pool.
  int32_t number(std::string_view field, int32_t lo, int32_t hi, const char* zone) const {
    if (field.empty()) fail(std::string("empty ") + zone + " number field");
    if (!isWholeNumber(field)) fail("'" + std::string(field) + "' is not a number");
    int64_t v = 0;
    auto parsed = std::from_chars(field.data(), field.data() + field.size(), v);
    if (parsed.ec != std::errc() || v < lo || v > hi)
      fail(std::string(zone) + " number " + std::string(field) + " is outside the pool " +
           std::to_string(lo) + "-" + std::to_string(hi));
    return static_cast<int32_t>(v);
  }

 private:
  int line_;
  const std::string& name_;
};

}  // namespace

// "1 main-zone number", "3 main-zone numbers".
static std::string countOf(size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

History readHistory(std::string_view text, const std::string& name, Game& game) {
  History h;
  // A second-zone count given by the caller also marks trailing second-zone fields;
  // one learnt from a '+' field does not.
  const bool trailingSecond = game.secondTake.has_value();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  bool first = true;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    // Everything from '#' on is cut before trimming, so a comment-only line counts as empty and is
    // skipped, though it still advances lineNo.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;

    std::vector<std::string_view> f = splitFields(line);
    LineReader in(lineNo, name);
    // Only the first non-empty line can be a header: it is skipped when its first field is not a
    // whole number and no field from the third on is, as in 'period,date,n1,n2'.
    if (first) {
      first = false;
      bool anyNumber = false;
      for (size_t i = 2; i < f.size(); ++i) anyNumber = anyNumber || isWholeNumber(f[i]);
      if (!isWholeNumber(f[0]) && !anyNumber) {
        h.headerSkipped = true;
        continue;
      }
    }
    if (f.size() < 3)
      in.fail("expected a period, a date and " + std::to_string(game.take) + " numbers, found " +
              std::to_string(f.size()) + (f.size() == 1 ? " field" : " fields"));

    DrawRecord d;
    d.line = lineNo;
    d.period = std::string(f[0]);
    d.date = std::string(f[1]);
    if (d.period.empty()) in.fail("the period is empty");

    std::vector<std::string_view> numbers(f.begin() + 2, f.end());
    auto plus = std::find(numbers.begin(), numbers.end(), std::string_view("+"));
    std::vector<std::string_view> mainFields, secondFields;
    if (plus != numbers.end()) {
      mainFields.assign(numbers.begin(), plus);
      secondFields.assign(plus + 1, numbers.end());
      if (std::find(plus + 1, numbers.end(), std::string_view("+")) != numbers.end())
        in.fail("more than one '+' field");
    } else {
      // Without a '+', the last secondTake fields form the second zone only when the caller fixed
      // secondTake; otherwise all fields are main-zone. Take 6 and secondTake 1 split seven fields
      // into six and one.
      size_t second = trailingSecond ? static_cast<size_t>(*game.secondTake) : 0;
      size_t split = numbers.size() >= second ? numbers.size() - second : 0;
      mainFields.assign(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(split));
      secondFields.assign(numbers.begin() + static_cast<std::ptrdiff_t>(split), numbers.end());
    }
    if (mainFields.size() != static_cast<size_t>(game.take))
      in.fail("expected " + countOf(static_cast<size_t>(game.take), "main-zone number") +
              ", found " + std::to_string(mainFields.size()));
    // The first draw row sets game.secondTake in the caller's Game from its own count, for example
    // 2 after '+ 5 7', and every later row must match it.
    if (!game.secondTake) game.secondTake = static_cast<int32_t>(secondFields.size());
    if (secondFields.size() != static_cast<size_t>(*game.secondTake))
      in.fail("expected " + countOf(static_cast<size_t>(*game.secondTake), "second-zone number") +
              ", found " + std::to_string(secondFields.size()));
    // Values are parsed only after both counts are checked, so a wrong count is reported before
    // any bad value.
    for (auto field : mainFields)
      d.main.push_back(in.number(field, game.smallest, game.largest, "main-zone"));
    for (auto field : secondFields)
      d.second.push_back(in.number(field, game.secondSmallest, game.secondLargest, "second-zone"));
    h.draws.push_back(std::move(d));
  }
  if (h.draws.empty()) throw InputError("error: " + name + " holds no draws");

  bool numeric = std::all_of(h.draws.begin(), h.draws.end(),
                             [](const DrawRecord& d) { return isWholeNumber(d.period); });
  // Turning round needs all periods numeric, at least two draws and a strict decrease at every
  // step: 103,102,101 becomes 101,102,103, while 103,101,102 or a repeated period keeps the order
  // as read.
  if (numeric && h.draws.size() >= 2) {
    bool decreasing = true;
    for (size_t i = 1; i < h.draws.size() && decreasing; ++i)
      decreasing = compareNumbers(h.draws[i].period, h.draws[i - 1].period) < 0;
    if (decreasing) {
      std::reverse(h.draws.begin(), h.draws.end());
      h.reversed = true;
    }
  }
  return h;
}

}  // namespace qzhost
