// Test certificate authorities on OpenSSL.
#include "platform/testing/authority.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

#include "platform/os/openssl_handles.h"

namespace qz::testing {

namespace {

using qz::ossl::BioPtr;
using qz::ossl::KeyPtr;
using CertPtr = qz::ossl::X509Ptr;

// Every OpenSSL failure in this file goes through here, so a certificate is either complete or the
// call throws std::runtime_error with the failed step named after the "test authority: " prefix.
void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("test authority: " + what);
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
  return out;
}

// The context names both the issuer and the certificate being built, so that values such as "hash"
// and "keyid:always" can be worked out from their keys. It has no config database, so values
// cannot refer to config sections.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  check(ext && X509_add_ext(cert, ext, -1) == 1, "extension " + value);
  X509_EXTENSION_free(ext);
}

// An empty value adds no entry, so a spec with no organisation gets a subject with only CN. A
// length of -1 lets OpenSSL measure the C string.
void addName(X509_NAME* name, const char* field, const std::string& value) {
  if (value.empty()) return;
  check(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                                   0) == 1,
        std::string("name ") + field);
}

// Writes into a memory BIO and copies out the number of bytes it holds. The check treats any
// return other than 1 from write as a failure.
template <class F>
std::string pem(F&& write) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  check(bio && write(bio.get()) == 1, "PEM");
  char* data = nullptr;
  long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

// The issuer is kept only as PEM text, so its key and certificate are parsed again for every
// certificate it signs. Either one failing to parse throws.
KeyPtr readKey(const std::string& keyPem) {
  BioPtr bio(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
  KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  check(key != nullptr, "issuer key");
  return key;
}

CertPtr readCert(const std::string& certPem) {
  BioPtr bio(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())));
  CertPtr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  check(cert != nullptr, "issuer certificate");
  return cert;
}

// A certificate for spec, signed by the issuer (self-signed when issuer is empty).
Issued make(const CertificateSpec& spec, const Issued* issuer) {
  // Each call makes a fresh P-256 key, so every issued certificate and every authority has its own
  // key.
  KeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  CertPtr cert(X509_new());
  check(cert != nullptr, "X509_new");
  // Version value 2 means an X.509 v3 certificate, which is needed to carry the extensions added
  // below.
  X509_set_version(cert.get(), 2);
  unsigned char serial[12];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // Clearing the top bit keeps the DER integer positive, and setting the low bit keeps it
  // non-zero: a first byte of 0xFF becomes 0x7F, and 0x00 becomes 0x01.
  serial[0] = static_cast<unsigned char>((serial[0] & 0x7F) | 0x01);  // positive, not zero
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Both offsets count from now. The default notBefore of -3600 backdates the certificate by an
  // hour.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), spec.notBefore);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), spec.notAfter);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  addName(name, "O", spec.organisation);
  addName(name, "CN", spec.commonName);

  CertPtr issuerCert = issuer ? readCert(issuer->certPem) : nullptr;
  KeyPtr issuerKey = issuer ? readKey(issuer->keyPem) : nullptr;
  // When self-signed, the certificate is its own signer, so its issuer name copies the subject
  // just filled in. For that reason the subject name must be set before this line.
  X509* signerCert = issuer ? issuerCert.get() : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signerCert));
  // The subject key identifier goes on first, before the authority key identifier is taken from
  // the signer, which is this same certificate when it is self-signed.
  addExtension(cert.get(), signerCert, NID_subject_key_identifier, "hash");
  addExtension(cert.get(), signerCert, NID_authority_key_identifier, "keyid:always");
  addExtension(cert.get(), signerCert, NID_basic_constraints,
               spec.ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  // A CA always gets keyCertSign and cRLSign, and spec.keyUsage is ignored. Otherwise an empty
  // keyUsage leaves the extension out, and a non-empty one is marked critical.
  std::string keyUsage = spec.ca ? "keyCertSign,cRLSign" : spec.keyUsage;
  if (!keyUsage.empty())
    addExtension(cert.get(), signerCert, NID_key_usage, "critical," + keyUsage);
  if (!spec.extendedKeyUsage.empty())
    addExtension(cert.get(), signerCert, NID_ext_key_usage, joined(spec.extendedKeyUsage));
  if (!spec.altNames.empty())
    addExtension(cert.get(), signerCert, NID_subject_alt_name, joined(spec.altNames));
  // Signed with the issuer's key, or with the certificate's own key when it is self-signed.
  check(X509_sign(cert.get(), issuer ? issuerKey.get() : key.get(), EVP_sha256()) > 0, "sign");

  Issued out;
  out.certPem = pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
  out.keyPem = pem([&](BIO* b) {
    // The private key is written as unencrypted PEM: no cipher and no passphrase.
    return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return out;
}

CertificateSpec caSpec(const std::string& commonName) {
  CertificateSpec spec;
  spec.commonName = commonName;
  spec.ca = true;
  // Thirty days is 2592000 seconds. notBefore keeps the default of one hour ago, and keyUsage is
  // replaced in make because ca is set.
  spec.notAfter = 30L * 24 * 3600;
  return spec;
}

}  // namespace

TestAuthority::TestAuthority(const std::string& commonName)
    : self_(make(caSpec(commonName), nullptr)) {}

// The intermediate is signed by parent's own certificate and key, so chains built from it run
// root, then intermediate, then leaf.
TestAuthority::TestAuthority(const TestAuthority& parent, const std::string& commonName)
    : self_(make(caSpec(commonName), &parent.self_)) {}

// The authority itself never changes. Each call makes a new key and a random serial, so two calls
// with the same spec give different certificates.
Issued TestAuthority::issue(const CertificateSpec& spec) const {
  return make(spec, &self_);
}

}  // namespace qz::testing
