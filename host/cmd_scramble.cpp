// qz scramble: converts between a UTF-8 text file and a scrambled file of type 1 to 4.
#include <string>
#include <vector>

#include "conf/scrambled_file.h"
#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {
namespace {

using namespace qz;

// The first byte at which in is not well-formed UTF-8, or npos.
size_t firstInvalidUtf8(const std::string& in) {
  std::string back = toUtf8(fromUtf8(in));
  if (back == in) return std::string::npos;
  size_t i = 0;
  while (i < in.size() && i < back.size() && in[i] == back[i]) ++i;
  return i;
}

int runScramble(const std::vector<std::string>& argv) {
  ArgParser p("qz scramble encode|decode --type T IN OUT",
              "encode: stores the UTF-8 text file IN as the scrambled file OUT (the text's UTF-16\n"
              "code units, low byte first, scrambled with type T).\n"
              "decode: writes the text of the scrambled file IN to OUT as UTF-8.");
  p.option("--type", "T", "the scramble, 1 to 4 (the configuration store uses 1, result files 4)")
      .epilog(
          "A code unit that UTF-8 cannot hold (a lone surrogate, as a wrong type gives) is\n"
          "written as U+FFFD. OUT is replaced atomically.\n\n"
          "examples:\n"
          "  qz scramble encode --type 1 settings.txt CFFile.dll\n"
          "  qz scramble decode --type 4 His/1org.dll table.txt");
  p.parse(argv);
  p.expectPositional(3, 3);
  const auto& pos = p.positional();
  const std::string& mode = pos[0];
  if (mode != "encode" && mode != "decode")
    throw UsageError("unknown mode '" + mode + "' (encode or decode)");
  auto type = p.intValue("--type", 1, 4);
  if (!type) throw UsageError("missing --type T (1 to 4)");
  const auto t = static_cast<int32_t>(*type);
  const std::string& in = pos[1];
  const std::string& out = pos[2];
  if (in.empty() || out.empty()) throw UsageError("IN and OUT must be paths");
  Platform& platform = Platform::current();

  if (mode == "encode") {
    std::string utf8 = platform.readFile(in, false);
    if (size_t bad = firstInvalidUtf8(utf8); bad != std::string::npos) {
      size_t line = 1;
      for (size_t i = 0; i < bad; ++i) line += utf8[i] == '\n';
      throw InputError("error: line " + std::to_string(line) + ": " + in +
                       ": not valid UTF-8 text");
    }
    qzconf::writeScrambledFile(fromUtf8(utf8), out, t);
  } else {
    // Reading a scrambled file would create a missing one; a converter must not.
    if (!platform.fileExists(in)) {
      platform.readFile(in, false);  // raises the file's own error (53, 76, 75)
    }
    platform.atomicReplace(out, toUtf8(qzconf::readScrambledFile(in, t)));
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(scramble, "scramble",
           "convert a UTF-8 text file to or from a scrambled file: qz scramble encode|decode", 70,
           qzhost::runScramble)
