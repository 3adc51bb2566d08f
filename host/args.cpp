// Command-line parsing shared by the subcommands.
#include "host/args.h"
#include "host/output.h"

#include <charconv>
#include <cstdio>

namespace qzhost {

namespace {
// "-5" and "-.5" count as numbers; "-" alone and "-x" do not.
bool looksNegativeNumber(const std::string& s) {
  return s.size() > 1 && s[0] == '-' && ((s[1] >= '0' && s[1] <= '9') || s[1] == '.');
}
}  // namespace

ArgParser::ArgParser(std::string usage, std::string description)
    : usage_(std::move(usage)), description_(std::move(description)) {}

ArgParser& ArgParser::flag(const std::string& name, const std::string& help) {
  opts_.push_back(Opt{name, "", help, false, false});
  return *this;
}

ArgParser& ArgParser::option(const std::string& name, const std::string& metavar,
                             const std::string& help, bool repeatable) {
  opts_.push_back(Opt{name, metavar, help, true, repeatable});
  return *this;
}

ArgParser& ArgParser::epilog(const std::string& text) {
  epilog_ = text;
  return *this;
}

const ArgParser::Opt* ArgParser::find(const std::string& name) const {
  for (const auto& o : opts_)
    if (o.name == name) return &o;
  return nullptr;
}

// Arguments are taken as positional when they are empty, "-", a negative number, or do not start
// with '-', and every argument after "--" is positional. --help is checked before option lookup.
// "=" splits only arguments starting with "--", so "-x=1" is looked up whole. given_ keeps every
// option in command-line order.
void ArgParser::parse(const std::vector<std::string>& args) {
  bool optionsDone = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsDone || a.empty() || a[0] != '-' || a == "-" || looksNegativeNumber(a)) {
      positional_.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsDone = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      out().write(help());
      throw HelpShown{};
    }
    std::string name = a, inlineValue;
    bool hasInline = false;
    if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      name = a.substr(0, eq);
      inlineValue = a.substr(eq + 1);
      hasInline = true;
    }
    const Opt* o = find(name);
    if (!o) throw UsageError("unknown option " + name);
    if (!o->takesValue) {
      if (hasInline) throw UsageError("option " + name + " takes no value");
      // A flag records an empty value so that has() finds it. Repeating a flag is accepted.
      seen_[name].push_back("");
      given_.emplace_back(name, "");
      continue;
    }
    std::string v;
    if (hasInline) {
      v = inlineValue;
    } else {
      if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
      // The next argument is consumed as the value even if it starts with '-', so "--limit -3"
      // works.
      v = args[++i];
    }
    auto& list = seen_[name];
    // A second value for a non-repeatable option is rejected, whether it came inline or as a
    // separate argument.
    if (!list.empty() && !o->repeatable) throw UsageError("option " + name + " given twice");
    list.push_back(v);
    given_.emplace_back(name, v);
  }
}

bool ArgParser::has(const std::string& name) const {
  return seen_.count(name) > 0;
}

// Returns the last value given, so the last one wins for a repeatable option; a flag yields "".
std::optional<std::string> ArgParser::value(const std::string& name) const {
  auto it = seen_.find(name);
  if (it == seen_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> ArgParser::values(const std::string& name) const {
  auto it = seen_.find(name);
  return it == seen_.end() ? std::vector<std::string>{} : it->second;
}

void ArgParser::require(std::initializer_list<const char*> names) const {
  for (const char* name : names)
    if (!has(name)) throw UsageError(std::string("missing option ") + name);
}

// When there are too many arguments, the message names the first extra one, positional_[max].
void ArgParser::expectPositional(int min, int max) const {
  int n = static_cast<int>(positional_.size());
  if (n < min) throw UsageError("missing argument; usage: " + usage_);
  if (max >= 0 && n > max)
    throw UsageError("unexpected argument '" + positional_[static_cast<size_t>(max)] +
                     "'; usage: " + usage_);
}

std::optional<long long> ArgParser::intValue(const std::string& name, long long lo,
                                             long long hi) const {
  auto v = value(name);
  if (!v) return std::nullopt;
  return parseInt(*v, lo, hi, "option " + name);
}

// Option names and metavars are padded to column 24; longer ones get two spaces instead. "  -h,
// --help" is 12 characters plus 12 spaces, so the help line lines up at 24 too.
std::string ArgParser::help() const {
  std::string h = "usage: " + usage_ + "\n\n" + description_ + "\n";
  if (!opts_.empty()) {
    h += "\noptions:\n";
    for (const auto& o : opts_) {
      std::string left = "  " + o.name + (o.takesValue ? " " + o.metavar : "");
      if (left.size() < 24)
        left.append(24 - left.size(), ' ');
      else
        left += "  ";
      h += left + o.help + "\n";
    }
  }
  h += std::string("  -h, --help").append(12, ' ') + "show this help\n";
  // A newline is added only when the epilog does not already end with one.
  if (!epilog_.empty()) h += "\n" + epilog_ + (epilog_.back() == '\n' ? "" : "\n");
  return h;
}

// A leading '+' is skipped because from_chars does not accept it. The b == e check rejects "" and
// "+". p != e rejects trailing text such as "12x". A value too large for long long fails through
// ec before the range check.
long long parseInt(const std::string& text, long long lo, long long hi, const std::string& what) {
  long long v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || b == e)
    throw UsageError(what + ": '" + text + "' is not a whole number");
  if (v < lo || v > hi)
    throw UsageError(what + ": " + text + " is outside " + std::to_string(lo) + " to " +
                     std::to_string(hi));
  return v;
}

}  // namespace qzhost
