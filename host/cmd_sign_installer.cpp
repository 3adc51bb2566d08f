// qz sign-installer: appends a code signature to a patch installer for qzupdate.
#include <string>
#include <vector>

#include "host/args.h"
#include "host/command.h"
#include "host/input.h"
#include "platform/os/signature.h"
#include "platform/platform.h"

namespace qzhost {
namespace {

// Reads IN, refuses it when it already splits as a signed file, reads the certificate and key, and
// writes IN's bytes with the signature appended to OUT.
int runSignInstaller(const std::vector<std::string>& argv) {
  ArgParser p("qz sign-installer --cert CERT --key KEY IN OUT",
              "Signs the patch installer IN for qzupdate and writes the signed file to OUT: IN's\n"
              "bytes, a detached CMS (PKCS#7) signature over them in DER, the signature's length\n"
              "and a marker. qzupdate downloads and runs the patch only when the signature\n"
              "verifies, the signer chains to the CA pinned in its qzupdate.conf (trust), the\n"
              "certificate carries the code-signing extended key usage and its organisation or\n"
              "common name is the expected publisher (publisher).");
  p.option("--cert", "CERT",
           "the signer's certificate in PEM, then any chain certificates to carry in the\n"
           "                   signature (an intermediate CA between the signer and the pinned CA)")
      .option("--key", "KEY", "the signer's private key in PEM")
      .epilog(
          "OUT is replaced atomically. What runs on the user's machine is IN's bytes exactly,\n"
          "never the signature.\n\n"
          "example:\n"
          "  qz sign-installer --cert signer.pem --key signer.key setup qzUp.exe");
  p.parse(argv);
  p.require({"--cert", "--key"});
  p.expectPositional(2, 2);
  const std::string& in = p.positional()[0];
  const std::string& out = p.positional()[1];
  if (in.empty() || out.empty()) throw UsageError("IN and OUT must be paths");

  qz::Platform& platform = qz::Platform::current();
  // The whole installer is read into memory; it is both signed and carried as the payload of the
  // output.
  std::string payload = platform.readFile(in, false);
  qz::signing::SignedParts parts;
  std::string why;
  // Only whether the split succeeds matters here; parts and why are not used afterwards, and a
  // successful split means IN already carries a signature layout.
  if (qz::signing::splitSignedFile(payload, parts, why))
    throw InputError("error: " + in + " is signed already; sign the installer itself");
  // require() above guarantees both option values are present before they are dereferenced.
  std::string cert = platform.readFile(*p.value("--cert"), false);
  std::string key = platform.readFile(*p.value("--key"), false);
  // signPayload is given the PEM texts as read; any failure it raises leaves OUT untouched, since
  // OUT is only replaced with a finished result.
  platform.atomicReplace(out, qz::signing::signPayload(payload, cert, key));
  return 0;
}

}  // namespace
}  // namespace qzhost

QZ_COMMAND(sign_installer, "sign-installer",
           "sign a patch installer for qzupdate: qz sign-installer --cert C --key K IN OUT", 80,
           qzhost::runSignInstaller)
