// qz scramble: converts between a UTF-8 text file and a scrambled file of type 1 to 4.
#include <string>
#include <vector>

#include "conf/scramble.h"
#include "conf/scrambled_file.h"
#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "host/output.h"
#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {
namespace {

using namespace qz;

int runScramble(const std::vector<std::string>& argv) {
  ArgParser p("qz scramble encode|decode --type T IN OUT",
              "encode: stores the UTF-8 text file IN as the scrambled file OUT (the text's UTF-16\n"
              "code units, low byte first, scrambled with type T).\n"
              "decode: writes the text of the scrambled file IN to OUT as UTF-8.\n"
              "IN '-' is standard input, OUT '-' standard output.");
  p.option("--type", "T", "the scramble, 1 to 4 (the configuration store uses 1, result files 4)")
      .epilog(
          "A code unit that UTF-8 cannot hold (a lone surrogate, as a wrong type gives) is\n"
          "written as U+FFFD. OUT is replaced atomically, keeping its permission bits; a link\n"
          "as OUT is written through, a device or a FIFO refused (error 75).\n\n"
          "examples:\n"
          "  qz scramble encode --type 1 settings.txt CFFile.dll\n"
          "  qz scramble decode --type 4 His/1org.dll table.txt\n"
          "  qz scramble decode --type 1 CFFile.dll - | less");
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
  const std::string& outPath = pos[2];
  if (in.empty() || outPath.empty()) throw UsageError("IN and OUT must be paths (or '-')");
  Platform& platform = Platform::current();
  const std::string inName = in == "-" ? "standard input" : in;

  // Errors of OUT name it as readInput's name IN.
  auto named = [&](auto&& write) {
    try {
      write();
    } catch (const qz::Error& e) {
      throw qz::Error(e.number(), e.description() + u" (" + qz::fromUtf8(outPath) + u")");
    }
  };
  if (mode == "encode") {
    std::string utf8 = readInput(in);
    if (size_t bad = qz::firstInvalidUtf8(utf8); bad != std::string::npos) {
      size_t line = 1;
      for (size_t i = 0; i < bad; ++i) line += utf8[i] == '\n';
      throw InputError("error: line " + std::to_string(line) + ": " + inName +
                       ": not valid UTF-8 text");
    }
    Text text = fromUtf8(utf8);
    std::string().swap(utf8);  // one buffer of the input's size at a time
    if (outPath == "-") {
      out().write(qzconf::scrambleText(text, t));
    } else {
      named([&] { qzconf::writeScrambledFile(text, outPath, t); });
    }
  } else {
    // A scrambled file that is missing is an error here: reading one through the store's
    // rule would create it, and a converter must not.
    std::string utf8 = toUtf8(qzconf::unscrambleText(readInput(in), t));
    if (outPath == "-") {
      out().write(utf8);
    } else {
      named([&] { platform.atomicReplace(outPath, utf8); });
    }
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(scramble, "scramble",
           "convert a UTF-8 text file to or from a scrambled file: qz scramble encode|decode", 70,
           qzhost::runScramble)
