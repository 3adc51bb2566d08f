// A small command-line parser for the subcommands: flags, options with values
// (repeatable where declared), positional arguments, and --help.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/command.h"

namespace qzhost {

class ArgParser {
 public:
  // usage: "qz call CLASS MEMBER [ARG...]"; description: what the command does.
  ArgParser(std::string usage, std::string description);

  ArgParser& flag(const std::string& name, const std::string& help);
  ArgParser& option(const std::string& name, const std::string& metavar, const std::string& help,
                    bool repeatable = false);
  // Extra text printed after the options (examples, notes).
  ArgParser& epilog(const std::string& text);

  // Parses the arguments after the command name. Prints the help and throws HelpShown
  // for --help / -h; throws UsageError for unknown options or missing values. An
  // argument that looks like a negative number is positional; "--" ends the options.
  void parse(const std::vector<std::string>& args);

  bool has(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const;
  const std::vector<std::string>& positional() const { return positional_; }
  // Every option given, with its value ("" for a flag), in the order of the command line.
  const std::vector<std::pair<std::string, std::string>>& given() const { return given_; }

  // Each named option must have been given (UsageError "missing option NAME").
  void require(std::initializer_list<const char*> names) const;
  // The positional count must lie in [min, max] (max < 0: no limit).
  void expectPositional(int min, int max) const;
  // Integer value of an option (UsageError when malformed or outside [lo, hi]).
  std::optional<long long> intValue(const std::string& name, long long lo, long long hi) const;

  std::string help() const;

 private:
  struct Opt {
    std::string name, metavar, help;
    bool takesValue, repeatable;
  };
  const Opt* find(const std::string& name) const;

  std::string usage_, description_, epilog_;
  std::vector<Opt> opts_;
  std::map<std::string, std::vector<std::string>> seen_;
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> given_;
};

// Parses a whole integer (optionally signed) within [lo, hi]; UsageError naming what
// otherwise.
long long parseInt(const std::string& text, long long lo, long long hi, const std::string& what);

}  // namespace qzhost
