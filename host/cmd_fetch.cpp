// qz fetch: a URL as text through the pooled download control (qzlink.LinkContrl).
#include <algorithm>
#include <string>
#include <vector>

#include "controls/link/link_contrl.h"
#include "host/args.h"
#include "host/command.h"
#include "host/output.h"

namespace qzhost {
namespace {

// The text in UTF-8 a slice at a time, so a 100 MB page needs no second whole copy. A
// slice never ends between the halves of a surrogate pair, which encode as one character.
void print(qz::TextView text) {
  constexpr size_t kSlice = size_t{1} << 16;
  for (size_t i = 0; i < text.size();) {
    size_t n = std::min(kSlice, text.size() - i);
    char16_t last = text[i + n - 1];
    if (i + n < text.size() && last >= 0xD800 && last <= 0xDBFF) --n;
    out().write(qz::toUtf8(text.substr(i, n)));
    i += n;
  }
}

int runFetch(const std::vector<std::string>& argv) {
  ArgParser p("qz fetch URL [--timeout S]",
              "Fetches URL (http or https) with LinkContrl.GetString and prints the body, read\n"
              "as UTF-8, exactly as it came (no newline added). The response status is not\n"
              "looked at: a 404 page is printed like any other. An error that GetString\n"
              "absorbed (it then returns nothing) is shown as 'error N: description' on\n"
              "stderr with exit status 1; 35761 is a time-out.");
  p.option("--timeout", "S", "the request time-out in seconds (default 30; 0: none)")
      .epilog(
          "examples:\n"
          "  qz fetch https://example.com/\n"
          "  qz fetch http://127.0.0.1:8080/draws.txt --timeout 5 > draws.txt");
  p.parse(argv);
  p.expectPositional(1, 1);
  int32_t timeout =
      static_cast<int32_t>(p.intValue("--timeout", INT32_MIN, INT32_MAX).value_or(30));
  qz::Text url = qz::fromUtf8(p.positional()[0]);

  qzlink::LinkContrl control;
  print(control.GetString(url, timeout));
  // GetString absorbs every error and returns ""; the host shows what it absorbed.
  if (const auto& e = control.lastError()) throw *e;
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(fetch, "fetch", "a URL as text through the pooled download control: qz fetch URL", 70,
           qzhost::runFetch)
