// Throw-away certificate authorities for the tests that sign or serve: a CA made with
// OpenSSL in the test process (P-256 keys, quick to make), issuing certificates with the
// names, usages and validity a test asks for. Everything is PEM text.
#pragma once

#include <string>
#include <vector>

namespace qz::testing {

struct CertificateSpec {
  std::string commonName;
  std::string organisation;                   // empty: none
  bool ca = false;                            // basicConstraints CA:TRUE, keyCertSign
  std::vector<std::string> extendedKeyUsage;  // "codeSigning", "serverAuth"; empty: none
  std::string keyUsage = "digitalSignature";  // empty: no keyUsage extension
  std::vector<std::string> altNames;          // "DNS:localhost", "IP:127.0.0.1"
  // Validity, in seconds from now.
  long notBefore = -3600;
  long notAfter = 7 * 24 * 3600;
};

// A certificate with its private key.
struct Issued {
  std::string certPem, keyPem;
};

class TestAuthority {
 public:
  // A self-signed root CA named commonName.
  explicit TestAuthority(const std::string& commonName = "qz test CA");
  // An intermediate CA issued by parent.
  TestAuthority(const TestAuthority& parent, const std::string& commonName);

  const std::string& certPem() const { return self_.certPem; }
  // A certificate issued by this authority. Throws std::runtime_error when OpenSSL fails.
  Issued issue(const CertificateSpec& spec) const;

 private:
  Issued self_;
};

}  // namespace qz::testing
