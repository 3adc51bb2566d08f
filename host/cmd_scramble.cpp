// qz scramble: converts between a UTF-8 text file and a scrambled file of type 1 to 4.
#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conf/scramble.h"
#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "host/output.h"
#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {
namespace {

using namespace qz;

// Both directions stream: a piece of the input at a time is converted, scrambled or
// unscrambled, and handed on, so a file of any size costs a few small buffers.
constexpr size_t kPiece = size_t{256} << 10;
using Sink = std::function<void(std::string_view)>;

// The line feeds in s, eight bytes at a time.
size_t lineFeeds(std::string_view s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  size_t count = 0, i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, s.data() + i, 8);
    x ^= kOnes * '\n';  // a line feed's byte is now 0
    // The high bit of each byte set when the byte is not 0 (exactly: no carries cross
    // bytes); the lanes then summed by one multiplication.
    const uint64_t nonZero = (((x & kLow7) + kLow7) | x) & ~kLow7;
    count += 8 - static_cast<size_t>(((nonZero >> 7) * kOnes) >> 56);
  }
  return count + static_cast<size_t>(std::count(s.begin() + i, s.end(), '\n'));
}

// UTF-8 text -> scrambled UTF-16. Invalid UTF-8 raises InputError naming its line;
// the pieces before it have been handed on.
void encode(ReadableFile& in, int32_t type, const std::string& inName, const Sink& put) {
  // Up to three bytes of a character the last piece cut come first.
  std::string utf8(kPiece + 3, '\0');
  std::u16string units(kPiece + 3, u'\0');
  size_t held = 0, line = 1;
  for (;;) {
    const size_t got = in.read(utf8.data() + held, kPiece);
    const std::string_view have(utf8.data(), held + got);
    const std::string_view whole =
        have.substr(0, got == 0 ? have.size() : utf8CompletePrefix(have));
    const Utf8Converted done = convertUtf8(whole, units.data());
    line += lineFeeds(whole.substr(0, done.read));
    if (done.read < whole.size())
      throw InputError("error: line " + std::to_string(line) + ": " + inName +
                       ": not valid UTF-8 text");
    std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(units.data()), done.written * 2);
    qzconf::scrambleBytes(bytes, type);
    if (!bytes.empty()) put({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (got == 0) return;
    held = have.size() - whole.size();
    std::memmove(utf8.data(), utf8.data() + whole.size(), held);
  }
}

// Scrambled UTF-16 -> UTF-8. An odd final byte forms no code unit and is dropped; a
// lone surrogate becomes U+FFFD.
void decode(ReadableFile& in, int32_t type, const Sink& put) {
  // units[0] may hold a high surrogate the last piece ended with (plain), and the byte
  // after it the low byte of a unit the last read cut (still scrambled).
  std::u16string units(kPiece / 2 + 2, u'\0');
  auto* bytes = reinterpret_cast<char*>(units.data());
  std::string utf8(3 * units.size(), '\0');
  size_t heldUnits = 0, heldByte = 0;
  for (;;) {
    char* raw = bytes + 2 * heldUnits;
    const size_t got = in.read(raw + heldByte, kPiece);
    const size_t rawUnits = (heldByte + got) / 2;
    qzconf::unscrambleBytes({reinterpret_cast<uint8_t*>(raw), 2 * rawUnits}, type);
    size_t ready = heldUnits + rawUnits;
    // A high surrogate at the end may pair with the next piece's first unit.
    const bool more = got != 0;
    const bool pairCut =
        more && ready > 0 && units[ready - 1] >= 0xD800 && units[ready - 1] <= 0xDBFF;
    if (pairCut) --ready;
    const size_t n = convertUtf16({units.data(), ready}, utf8.data());
    if (n) put({utf8.data(), n});
    if (!more) return;
    const char16_t high = units[ready];
    const size_t oddByte = (heldByte + got) % 2;
    const char last = raw[2 * rawUnits];
    heldUnits = pairCut ? 1 : 0;
    if (pairCut) units[0] = high;
    heldByte = oddByte;
    if (oddByte) bytes[2 * heldUnits] = last;
  }
}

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
          "as OUT is written through, a device or a FIFO refused (error 75). Input that is\n"
          "not UTF-8 leaves a file OUT as it was; standard output may by then hold the\n"
          "part before it. Files of any size are converted a piece at a time.\n\n"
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

  // Errors of OUT name it, as the input's errors name IN.
  auto named = [&](auto&& write) {
    try {
      write();
    } catch (const InputFileError&) {
      throw;
    } catch (const qz::Error& e) {
      throw qz::Error(e.number(), e.description() + u" (" + qz::fromUtf8(outPath) + u")");
    }
  };
  std::unique_ptr<ReadableFile> input = openInput(in);
  auto convert = [&](const Sink& put) {
    if (mode == "encode")
      encode(*input, t, inName, put);
    else
      decode(*input, t, put);
  };
  if (outPath != "-") {
    if (mode == "encode") {
      try {
        platform.removeStaleTemporaries(outPath);  // a killed run's leftovers, as LFE tidies
      } catch (const qz::Error&) {
        // Tidying is not what was asked: the write reports the folder's fault.
      }
    }
    named([&] {
      platform.atomicReplace(outPath, [&](WritableFile& file) {
        convert([&](std::string_view piece) { file.append(piece); });
      });
    });
  } else {
    convert([&](std::string_view piece) { out().write(piece); });
  }
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(scramble, "scramble",
           "convert a UTF-8 text file to or from a scrambled file: qz scramble encode|decode", 70,
           qzhost::runScramble)
