// Reading draw histories: lines into fields, fields into period, date and zones, rows
// checked one by one, then the order of the whole history.
#include "tools/history.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "tools/encoding.h"

namespace qztools {

bool History::anyDrawnDiffers() const {
  return std::any_of(draws.begin(), draws.end(),
                     [](const DrawRecord& d) { return d.drawnDiffers(); });
}

namespace {

// Lines reach here already cut at '\n', so it is not among the blanks; '\r' is.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool isWholeNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An all-zero text such as "000" becomes "0", so it still compares as the number zero rather than
// as an empty text.
std::string_view stripZeros(std::string_view s) {
  size_t z = s.find_first_not_of('0');
  return z == std::string_view::npos ? std::string_view("0") : s.substr(z);
}

// Orders whole-number texts by value, leading zeros aside.
int compareNumbers(std::string_view a, std::string_view b) {
  a = stripZeros(a);
  b = stripZeros(b);
  // Once leading zeros are gone, a longer text is a larger number, and texts of equal length order
  // as their characters do. For example, "0100" against "99" compares "100" with "99", sizes 3 and
  // 2, giving 1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Full-width forms as their ASCII twins, the ideographic space as a space and the
// enumeration comma as a comma: what a Chinese input method types in place of them.
std::string normalise(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(line[i + k]); };
    // The `i + 2 < line.size()` test runs before any b(1) or b(2), so every read stays inside the
    // line.
    if (b(0) == 0xEF && i + 2 < line.size() && (b(1) == 0xBC || b(1) == 0xBD)) {
      // Rebuilds a three-byte UTF-8 code point with lead byte EF. "，" is EF BC 8C, giving 0xF000 +
      // (0x3C << 6) + 0x0C = 0xFF0C, and 0xFF0C - 0xFF01 + 0x21 = 0x2C, the comma. Other code
      // points with these lead bytes are copied byte by byte.
      unsigned cp = 0xF000u + ((b(1) & 0x3Fu) << 6) + (b(2) & 0x3Fu);
      if (cp >= 0xFF01 && cp <= 0xFF5E) {
        out += static_cast<char>(cp - 0xFF01 + 0x21);
        i += 2;
        continue;
      }
    }
    // E3 80 80 is U+3000, the ideographic space; E3 80 81 is U+3001, the enumeration comma.
    if (b(0) == 0xE3 && i + 2 < line.size() && b(1) == 0x80 && (b(2) == 0x80 || b(2) == 0x81)) {
      out += b(2) == 0x80 ? ' ' : ',';
      i += 2;
      continue;
    }
    out += line[i];
  }
  return out;
}

// A date in one of the forms 2024-01-02, 2024/1/2, 2024.1.2, 2024年1月2日, optionally
// followed by a weekday in brackets ("2024-01-02(二)").
enum class DateForm { kNone, kValid, kInvalid };

DateForm parseDate(std::string_view s, std::string& iso) {
  // The length test runs before any bracketed weekday is cut off. The weekday is cut only when the
  // text ends in ')' and its '(' is not the first character.
  if (s.size() < 8) return DateForm::kNone;  // 2024-1-2 is the shortest
  if (s.size() > 2 && s.back() == ')') {
    size_t open = s.find('(');
    if (open != std::string_view::npos && open > 0) s = s.substr(0, open);
  }
  // Reads at most hi digits into v and succeeds on at least lo. Because the year takes exactly
  // four, "20240101" fails at its fifth character and stays a whole number rather than a date.
  auto digits = [&](size_t& i, size_t lo, size_t hi, int& v) {
    size_t start = i;
    v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < hi)
      v = v * 10 + (s[i++] - '0');
    return i - start >= lo;
  };
  auto literal = [&](size_t& i, std::string_view lit) {
    if (s.substr(i, lit.size()) != lit) return false;
    i += lit.size();
    return true;
  };
  size_t i = 0;
  int y, m, d;
  if (!digits(i, 4, 4, y) || i >= s.size()) return DateForm::kNone;
  bool ok;
  if (s[i] == '-' || s[i] == '/' || s[i] == '.') {
    char sep = s[i++];
    // The second separator must repeat the first and the day must end the text, so "2024-1/2" and
    // "2024-01-02x" are not dates.
    ok = digits(i, 1, 2, m) && i < s.size() && s[i++] == sep && digits(i, 1, 2, d) && i == s.size();
  } else {
    ok = literal(i, "年") && digits(i, 1, 2, m) && literal(i, "月") && digits(i, 1, 2, d) &&
         (i == s.size() || ((literal(i, "日") || literal(i, "号")) && i == s.size()));
  }
  // kNone means the text lacks a date's shape. kInvalid means it has the shape but names no day,
  // such as 2023-02-29 or a year below 1000 like 0999; callers then reject the row instead of
  // reading the text as a number.
  if (!ok) return DateForm::kNone;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1000 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap))
    return DateForm::kInvalid;
  // Zero-padded yyyy-mm-dd, so "2024/1/2" and "2024年1月2日" both become 2024-01-02.
  char buf[11];
  buf[0] = static_cast<char>('0' + y / 1000);
  buf[1] = static_cast<char>('0' + y / 100 % 10);
  buf[2] = static_cast<char>('0' + y / 10 % 10);
  buf[3] = static_cast<char>('0' + y % 10);
  buf[4] = '-';
  buf[5] = static_cast<char>('0' + m / 10);
  buf[6] = static_cast<char>('0' + m % 10);
  buf[7] = '-';
  buf[8] = static_cast<char>('0' + d / 10);
  buf[9] = static_cast<char>('0' + d % 10);
  iso.assign(buf, 10);
  return DateForm::kValid;
}

struct Token {
  std::string_view text;
  // Index of the field the token came from. It is matched against the header's second-zone column
  // and shows whether the leading fields held anything.
  size_t field;
};

// The tokens of a row: fields split on commas, tabs or semicolons (on spaces when the
// line has none, each token then a field of its own), each field unquoted and split on
// spaces, with '+' and '|' tokens of their own. The vectors are the caller's, reused
// from line to line.
void tokenise(std::string_view line, std::vector<std::string_view>& fields,
              std::vector<Token>& tokens) {
  fields.clear();
  tokens.clear();
  auto delimiter = [](char c) { return c == ',' || c == ';' || c == '\t'; };
  // A single delimiter anywhere makes the whole line delimited, and spaces then only separate
  // numbers inside a field.
  const bool delimited = std::any_of(line.begin(), line.end(), delimiter);
  size_t start = 0;
  // The `<=` lets a trailing delimiter yield a last empty field. It also runs an undelimited line
  // exactly once: end is the line's size, so start becomes size + 1.
  while (start <= line.size()) {
    size_t end = start;
    if (delimited)
      while (end < line.size() && !delimiter(line[end])) ++end;
    else
      end = line.size();
    std::string_view f = trim(line.substr(start, end - start));
    // Quotes come off only when they both open and close the field, and the inside is trimmed
    // again, so `" 01 "` reads as `01`.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = trim(f.substr(1, f.size() - 2));
    // Empty fields in the middle are kept so indices stay aligned with the header's columns.
    fields.push_back(f);
    start = end + 1;
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();

  for (size_t fi = 0; fi < fields.size(); ++fi) {
    std::string_view f = fields[fi];
    size_t i = 0;
    while (i < f.size()) {
      if (isSpace(f[i])) {
        ++i;
      } else if (f[i] == '+' || f[i] == '|') {
        tokens.push_back({f.substr(i, 1), fi});
        ++i;
      } else {
        size_t j = i;
        while (j < f.size() && !isSpace(f[j]) && f[j] != '+' && f[j] != '|') ++j;
        tokens.push_back({f.substr(i, j - i), fi});
        i = j;
      }
    }
  }
  // On a space-separated line every token came from the single field 0. Each token is renumbered
  // to its own position, so header columns and the period checks work as on delimited lines.
  if (!delimited)
    for (size_t k = 0; k < tokens.size(); ++k) tokens[k].field = k;
}

bool isSeparator(std::string_view t) {
  return t == "+" || t == "|";
}

// A header column that names the second zone: "blue", "蓝球", "后区2", "back_1", ...
bool namesSecondZone(std::string_view name) {
  static constexpr std::string_view kNames[] = {"second", "blue", "back", "special", "蓝球",
                                                "篮球",   "蓝",   "篮",   "后区",    "特别号"};
  // Only ASCII letters are lowered; the Chinese names have no case.
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (std::string_view n : kNames) {
    if (!std::string_view(lower).starts_with(n)) continue;
    std::string_view rest = std::string_view(lower).substr(n.size());
    // After the prefix, one '_' or ' ' may follow, then only digits or nothing. So "blue2" and
    // "back_1" match, while "bluest" does not.
    if (!rest.empty() && (rest.front() == '_' || rest.front() == ' ')) rest.remove_prefix(1);
    if (rest.empty() || isWholeNumber(rest)) return true;
  }
  return false;
}

std::string countOf(int32_t n, const char* what) {
  if (n == 0) return std::string("no ") + what + "s";
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

class RowReader {
 public:
  RowReader(const std::string& name, int line) : name_(name), line_(line) {}
  // The reader holds name_ by reference, so it must not outlive the string given to it.
  [[noreturn]] void fail(const std::string& what) const { throw HistoryError(name_, line_, what); }

  int32_t number(std::string_view t, int32_t lo, int32_t hi, const char* zone) const {
    if (!isWholeNumber(t)) fail("'" + std::string(t) + "' is not a number");
    int64_t v = 0;
    // A digit run too long even for 64 bits sets ec to out-of-range and is reported as outside the
    // pool.
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || v < lo || v > hi)
      fail(std::string(zone) + " number " + std::string(t) + " is outside the pool " +
           std::to_string(lo) + "-" + std::to_string(hi));
    return static_cast<int32_t>(v);
  }

 private:
  const std::string& name_;
  int line_;
};

void checkRepeats(const RowReader& in, const std::vector<int32_t>& sorted, const char* zone) {
  // The vector is sorted, so each repeat sits beside its twin and the smallest repeated number is
  // the one reported.
  auto dup = std::adjacent_find(sorted.begin(), sorted.end());
  if (dup != sorted.end())
    in.fail(std::string(zone) + " number " + std::to_string(*dup) + " is repeated");
}

// Establishes the time order: the first two different keys give the direction, and a
// later step against it is an error on its line.
template <typename Less>
void checkDirection(History& h, const std::string& name, const char* what,
                    const std::vector<std::string>& keys, Less less) {
  int direction = 0;  // 1 ascending, -1 descending
  for (size_t i = 1; i < keys.size(); ++i) {
    // Equal neighbours give step 0 and neither set nor break the direction. For keys 5, 4, 4, 6: 5
    // to 4 sets -1, 4 to 4 is skipped, and 4 to 6 fails on the line of 6, naming the line of the 4
    // before it.
    int step = less(keys[i - 1], keys[i]) ? 1 : less(keys[i], keys[i - 1]) ? -1 : 0;
    if (step == 0) continue;
    if (direction == 0) {
      direction = step;
    } else if (step != direction) {
      std::string singular(what, std::string_view(what).size() - 1);
      // The draws are still in file order here, so keys[i] and h.draws[i] are the same row.
      throw HistoryError(name, h.draws[i].line,
                         singular + " " + keys[i] + " is out of order: the " + what + " " +
                             (direction > 0 ? "ascend" : "descend") + " up to line " +
                             std::to_string(h.draws[i - 1].line) + " (" + keys[i - 1] + ")");
    }
  }
  // Reversal comes only after the whole check. A single draw, or all keys equal, leaves direction
  // 0 and the file's order.
  if (direction < 0) {
    std::reverse(h.draws.begin(), h.draws.end());
    h.reversed = true;
  }
}

}  // namespace

History readHistory(std::string_view bytes, const std::string& name, const ReadOptions& options) {
  DecodedText decoded = decodeText(bytes, options.encoding, name);
  const std::string& text = decoded.utf8;

  History h;
  h.game = options.game;
  h.encoding = decoded.encoding;
  Game& game = h.game;
  // A second-zone count given by the caller marks the trailing numbers of a row; one
  // learnt from a '+' does not.
  const bool trailingSecond = game.secondTake.has_value();
  // The field index of the first header column named as a second zone; data rows never set it.
  std::optional<size_t> secondColumn;
  // Lines of the periods seen: whole numbers by value (leading zeros aside), the rest by
  // their text.
  std::unordered_map<uint64_t, int> numericPeriods;
  // Whole-number periods over 18 significant digits are keyed here without their leading zeros;
  // other periods by their exact text.
  std::unordered_map<std::string, int> textPeriods;
  bool firstRow = true;
  int lineNo = 0;
  size_t pos = 0;
  std::string iso, normalised;
  std::vector<std::string_view> fields;
  std::vector<Token> tokens, numbers;
  // At most one draw per '\n', plus an unterminated last line. A file whose lines end in CR alone
  // reserves 1 and grows.
  h.draws.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  numericPeriods.reserve(h.draws.capacity());
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::string_view raw(text.data() + pos, end - pos);
    // CRLF skips both characters and a lone CR or LF skips one, so "\r\r" counts as two lines.
    pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    ++lineNo;

    // Most lines are plain ASCII and read in place.
    std::string_view line = raw;
    if (std::any_of(raw.begin(), raw.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      normalised = normalise(raw);
      line = normalised;
    }
    // The cut comes after normalising, so a full-width ＃ also starts a comment.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (trim(line).empty()) continue;
    tokenise(line, fields, tokens);
    // A line of delimiters only, such as ",,,", passes the blank test but yields no tokens.
    if (tokens.empty()) continue;
    RowReader in(name, lineNo);

    // Only the first row with tokens can be a header. One whole number or date among its tokens, a
    // year in a title for instance, makes it data.
    if (firstRow) {
      firstRow = false;
      bool header = std::none_of(tokens.begin(), tokens.end(), [&](const Token& t) {
        return isWholeNumber(t.text) || parseDate(t.text, iso) != DateForm::kNone;
      });
      if (header) {
        h.headerLine = lineNo;
        for (const Token& t : tokens)
          if (!secondColumn && namesSecondZone(t.text)) secondColumn = t.field;
        continue;
      }
    }

    DrawRecord d;
    d.line = lineNo;
    size_t next = 0;
    // The first field holds no token, as in ",01,02".
    if (tokens[0].field != 0) in.fail("the period is empty");
    if (DateForm f = parseDate(tokens[0].text, iso); f != DateForm::kNone) {
      if (f == DateForm::kInvalid)
        in.fail("'" + std::string(tokens[0].text) + "' is not a valid date");
      d.date = iso;
      // The period must be the whole next field. On "2024-01-02 2024001,01,..." the date and
      // period share field 0 and the row fails.
      if (tokens.size() < 2 || tokens[1].field != 1) in.fail("the period is empty");
      next = 1;
    }
    d.period = std::string(tokens[next].text);
    // This bites only when next is 1: a leading period was already found not to be a date above.
    if (parseDate(d.period, iso) != DateForm::kNone) in.fail("more than one date");

    numbers.clear();
    std::optional<size_t> separator;  // index into numbers where the second zone starts
    for (size_t k = next + 1; k < tokens.size(); ++k) {
      std::string_view t = tokens[k].text;
      if (isSeparator(t)) {
        if (separator) in.fail("more than one zone separator ('+' or '|')");
        separator = numbers.size();
        continue;
      }
      if (DateForm f = parseDate(t, iso); f != DateForm::kNone) {
        if (f == DateForm::kInvalid) in.fail("'" + std::string(t) + "' is not a valid date");
        if (!d.date.empty()) in.fail("more than one date");
        d.date = iso;
        continue;
      }
      if (!isWholeNumber(t)) in.fail("'" + std::string(t) + "' is not a number");
      numbers.push_back(tokens[k]);
    }

    // The second zone's start, in this order: a '+' or '|', then the header column, then the
    // caller's trailing count, else none. With count 1 and 7 numbers, split is 6. With fewer
    // numbers than the count, split is 0 and the main-zone check fails.
    size_t split = numbers.size();
    if (separator) {
      split = *separator;
    } else if (secondColumn) {
      split = static_cast<size_t>(
          std::find_if(numbers.begin(), numbers.end(),
                       [&](const Token& t) { return t.field >= *secondColumn; }) -
          numbers.begin());
    } else if (trailingSecond) {
      size_t n = static_cast<size_t>(*game.secondTake);
      split = numbers.size() >= n ? numbers.size() - n : 0;
    }
    const int32_t mainCount = static_cast<int32_t>(split);
    const int32_t secondCount = static_cast<int32_t>(numbers.size() - split);
    if (mainCount != game.take)
      in.fail("expected " + countOf(game.take, "main-zone number") + ", found " +
              std::to_string(mainCount) +
              (mainCount > game.take && !separator && !secondColumn && !trailingSecond
                   ? "; a second zone needs '+' or '|' before it, a column named like 蓝球 "
                     "or blue, or its count (--second N)"
                   : ""));
    // A first row with "+07" fixes 1, and one with no marker fixes 0. trailingSecond was read
    // before the loop, so this learnt count never splits later rows from the end.
    if (!game.secondTake) game.secondTake = secondCount;
    if (secondCount != *game.secondTake)
      in.fail("expected " + countOf(*game.secondTake, "second-zone number") + ", found " +
              std::to_string(secondCount));
    for (size_t k = 0; k < numbers.size(); ++k) {
      // Numbers are checked in written order, so an error names the first bad one as the row wrote
      // it.
      if (k < split)
        d.mainDrawn.push_back(in.number(numbers[k].text, game.smallest, game.largest, "main-zone"));
      else
        d.secondDrawn.push_back(
            in.number(numbers[k].text, game.secondSmallest, game.secondLargest, "second-zone"));
    }
    // The sorted copies feed the repeat checks, the binary search below and the statistics.
    d.main = d.mainDrawn;
    d.second = d.secondDrawn;
    std::sort(d.main.begin(), d.main.end());
    std::sort(d.second.begin(), d.second.end());
    if (!game.positional) {
      checkRepeats(in, d.main, "main-zone");
      checkRepeats(in, d.second, "second-zone");
    }
    if (game.secondFromMainPool)
      for (int32_t s : d.second)
        if (std::binary_search(d.main.begin(), d.main.end(), s))
          in.fail("the second-zone number " + std::to_string(s) + " is also a main-zone number");

    int first = 0;
    // Eighteen digits always fit in uint64, so "007" and "7" share a key. A new period leaves
    // first at 0, since line numbers start at 1.
    if (std::string_view digits = stripZeros(d.period);
        isWholeNumber(d.period) && digits.size() <= 18) {
      uint64_t v = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), v);
      auto [it, fresh] = numericPeriods.emplace(v, lineNo);
      if (!fresh) first = it->second;
    } else {
      auto [it, fresh] =
          textPeriods.emplace(isWholeNumber(d.period) ? std::string(digits) : d.period, lineNo);
      if (!fresh) first = it->second;
    }
    if (first)
      in.fail("duplicate period " + d.period + " (first on line " + std::to_string(first) + ")");
    h.draws.push_back(std::move(d));
  }
  if (h.draws.empty()) throw HistoryError("error: " + name + " holds no draws");
  if (!game.secondTake) game.secondTake = 0;

  // Duplicate periods were rejected above, so in numeric order every step between periods has a
  // direction.
  const bool numeric = std::all_of(h.draws.begin(), h.draws.end(),
                                   [](const DrawRecord& d) { return isWholeNumber(d.period); });
  const bool dated = std::all_of(h.draws.begin(), h.draws.end(),
                                 [](const DrawRecord& d) { return !d.date.empty(); });
  std::vector<std::string> keys;
  keys.reserve(h.draws.size());
  if (numeric) {
    h.order = Order::kPeriods;
    for (const DrawRecord& d : h.draws) keys.push_back(d.period);
    checkDirection(h, name, "periods", keys, [](const std::string& a, const std::string& b) {
      return compareNumbers(a, b) < 0;
    });
  } else if (dated) {
    h.order = Order::kDates;
    for (const DrawRecord& d : h.draws) keys.push_back(d.date);
    // Dates are zero-padded yyyy-mm-dd, so plain string comparison is chronological.
    checkDirection(h, name, "dates", keys, std::less<std::string>());
  } else {
    h.order = Order::kFile;
    // A lone draw needs no order, so it gets no warning.
    if (h.draws.size() > 1)
      h.warnings.push_back("warning: the periods in " + name +
                           " are not all whole numbers and not every draw has a date: the draws "
                           "are taken in the file's order, oldest first");
  }
  return h;
}

}  // namespace qztools
