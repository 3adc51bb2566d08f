// qz sign-installer: the file it writes verifies and carries the installer's bytes as
// its payload; what it cannot sign is a clear error.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/tests/run_qz.h"
#include "platform/os/signature.h"
#include "platform/testing/authority.h"

namespace qzhost {
namespace {

using testing::readBytes;
using testing::runQz;
using testing::TempDir;

// A code-signing certificate is issued by a throwaway authority, a small shell script is signed,
// and the result must pass verifySignedFile against that authority and the certificate's
// organisation name.
TEST(SignInstaller, SignsSoThatTheUpdaterCheckPasses) {
  TempDir dir;
  qz::testing::TestAuthority ca("Velmora Test Root");
  qz::testing::CertificateSpec spec;
  spec.commonName = "Velmora Release Signing";
  spec.organisation = "Velmora Software";
  spec.extendedKeyUsage = {"codeSigning"};
  qz::testing::Issued signer = ca.issue(spec);
  const std::string d = dir.path() + "/";
  std::ofstream(d + "cert.pem") << signer.certPem;
  std::ofstream(d + "key.pem") << signer.keyPem;
  const std::string installer = "#!/bin/sh\necho 安装\n";
  std::ofstream(d + "setup") << installer;

  auto r = runQz("sign-installer --cert " + d + "cert.pem --key " + d + "key.pem " + d + "setup " +
                 d + "qzUp.exe");
  ASSERT_EQ(r.status, 0) << r.err;
  // A successful signing prints nothing on either stream.
  EXPECT_EQ(r.out + r.err, "");
  std::string file = readBytes(d + "qzUp.exe");
  auto v = qz::signing::verifySignedFile(file, ca.certPem(), "Velmora Software");
  ASSERT_TRUE(v.trusted) << v.reason;
  // The installer's bytes come first in the signed file, unchanged; the signature data follows
  // them from payloadSize on.
  EXPECT_EQ(file.substr(0, v.payloadSize), installer);

  const std::string cert = d + "cert.pem", key = d + "key.pem", in = d + "setup",
                    out2 = d + "other.exe";
  // Each bad run targets other.exe. Usage errors exit with 2 and run-time errors with 1. Swapping
  // the key and certificate files gives the two "error 5" texts, and signing the already signed
  // qzUp.exe is refused.
  struct Case {
    std::string args;
    int status;
    const char* err;
  } cases[] = {
      {"--key " + key + " " + in + " " + out2, 2, "missing option --cert"},
      {"--cert " + cert + " --key " + key + " " + in, 2, ""},
      {"--cert " + cert + " --key " + key + " " + d + "qzUp.exe " + out2, 1, "is signed already"},
      {"--cert " + key + " --key " + key + " " + in + " " + out2, 1,
       "error 5: the certificate file holds no PEM certificate"},
      {"--cert " + cert + " --key " + cert + " " + in + " " + out2, 1,
       "error 5: the key file holds no usable PEM private key"},
      {"--cert " + cert + " --key " + key + " " + d + "missing " + out2, 1, "error 53"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto bad = runQz("sign-installer " + c.args);
    EXPECT_EQ(bad.status, c.status);
    EXPECT_NE(bad.err.find(c.err), std::string::npos) << bad.err;
    // No failure may leave even a partial output file behind.
    EXPECT_EQ(readBytes(out2), "");  // nothing written
  }
}

}  // namespace
}  // namespace qzhost
