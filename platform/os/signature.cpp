// Signed files on OpenSSL's CMS: the signer and the verifier.
#include "platform/os/signature.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <climits>
#include <memory>
#include <new>

#include "platform/automation/error.h"
#include "platform/automation/text.h"
#include "platform/os/openssl_handles.h"
#include "platform/os/posix_platform.h"

namespace qz::signing {

namespace {

using namespace qz::ossl;
// Frees the stack and every certificate in it, for stacks this file fills itself and that
// therefore own their certificates.
void freeCerts(STACK_OF(X509) * s) {
  sk_X509_pop_free(s, X509_free);
}
void freeSignerList(STACK_OF(X509) * s) {
  sk_X509_free(s);  // CMS_get0_signers: the certificates belong to the CMS
}
using CertsPtr = std::unique_ptr<STACK_OF(X509), Deleter<freeCerts>>;
using SignerListPtr = std::unique_ptr<STACK_OF(X509), Deleter<freeSignerList>>;

// The oldest queued OpenSSL error as one line ("certificate has expired"), and the queue
// emptied so that the next call starts clean.
std::string openSslReason() {
  std::string reason;
  const char* data = nullptr;
  int flags = 0;
  // Takes the oldest entry off the queue; the attached data is printable text only when
  // ERR_TXT_STRING is set, so it is appended only then.
  unsigned long code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags);
  if (code != 0) {
    const char* text = ERR_reason_error_string(code);
    reason = text ? text : "unknown OpenSSL error";
    if (data && *data && (flags & ERR_TXT_STRING)) reason += std::string(" (") + data + ")";
  }
  // Drops the newer entries as well, so a later failure never reports a reason left over from this
  // one.
  ERR_clear_error();
  // A caller that only knows a call failed still gets a non-empty reason when the queue was
  // already empty.
  return reason.empty() ? "unknown OpenSSL error" : reason;
}

BioPtr readOnlyBio(std::string_view bytes) {
  // BIO_new_mem_buf takes an int length, so larger texts get no BIO at all rather than a truncated
  // one. The BIO reads the bytes in place, so they must outlive it.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

// Every certificate of a PEM text, in order.
CertsPtr readCertificates(std::string_view pem) {
  CertsPtr certs(sk_X509_new_null());
  BioPtr bio = readOnlyBio(pem);
  // A null BIO here can also mean a text over INT_MAX bytes; either way it surfaces as bad_alloc,
  // which verifySignedFile turns into a refusal.
  if (!certs || !bio) throw std::bad_alloc();
  // Reading stops at the first block that does not parse as a certificate; those read before it
  // are kept.
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    // The certificate is not owned by the stack until the push succeeds, so a failed push frees it
    // here.
    if (!sk_X509_push(certs.get(), cert)) {
      X509_free(cert);
      throw std::bad_alloc();
    }
  }
  ERR_clear_error();  // the end of the text reads as an error
  return certs;
}

// Needs at least four bytes; for example the bytes 00 00 01 02 give 258.
uint32_t bigEndian32(std::string_view bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

// The UTF-8 texts of every organisation and common name in a certificate's subject.
bool subjectNames(X509* cert, std::string_view publisher, std::string& shown) {
  X509_NAME* subject = X509_get_subject_name(cert);
  bool match = false;
  // Organisation names are searched before common names, so the name shown in a refusal is the
  // first organisation name when there is one.
  for (int nid : {NID_organizationName, NID_commonName}) {
    for (int i = X509_NAME_get_index_by_NID(subject, nid, -1); i >= 0;
         i = X509_NAME_get_index_by_NID(subject, nid, i)) {
      unsigned char* utf8 = nullptr;
      int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i)));
      if (n < 0) continue;
      std::string name(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
      OPENSSL_free(utf8);
      // The match is exact, byte for byte and case-sensitive, and any one matching entry is
      // enough.
      if (name == publisher) match = true;
      if (shown.empty()) shown = name;
    }
  }
  return match;
}

// Signing errors come from the caller's certificate, key or payload, so they are raised as an
// invalid-call error rather than returned.
[[noreturn]] void fail(const std::string& what) {
  ERR_clear_error();
  throw Error(err::kInvalidCall, fromUtf8(what));
}

// Only the reason is set; every other field keeps its default.
SignatureVerdict refuse(std::string reason) {
  SignatureVerdict v;
  v.reason = std::move(reason);
  return v;
}

// Everything wrong with the file, the trust text or the signature comes back as a refusal; only
// allocation failures throw, and verifySignedFile catches them.
SignatureVerdict verifyOrThrow(std::string_view file, std::string_view trustPem,
                               std::string_view publisher) {
  SignedParts parts;
  std::string why;
  if (!splitSignedFile(file, parts, why)) return refuse(why);
  if (parts.payload.empty()) return refuse("the signed payload is empty");
  if (publisher.empty()) return refuse("no expected publisher is set");

  CertsPtr anchors = readCertificates(trustPem);
  if (sk_X509_num(anchors.get()) == 0) return refuse("the trust file holds no certificate");
  StorePtr store(X509_STORE_new());
  if (!store) throw std::bad_alloc();
  for (int i = 0; i < sk_X509_num(anchors.get()); ++i)
    if (!X509_STORE_add_cert(store.get(), sk_X509_value(anchors.get(), i)))
      return refuse("the trust file cannot be used: " + openSslReason());
  // Each pinned certificate is an anchor, root or not. Any purpose: OpenSSL 3.0 knows no
  // code-signing purpose (its S/MIME default would refuse a code-signing certificate),
  // so the extended key usage is checked below by hand.
  X509_VERIFY_PARAM* param = X509_STORE_get0_param(store.get());
  X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_ANY);

  const auto* der = reinterpret_cast<const unsigned char*>(parts.signature.data());
  const unsigned char* end = der + parts.signature.size();
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &der, static_cast<long>(parts.signature.size())));
  // d2i advances der past what it parsed, so any bytes left over after one DER object are refused
  // too.
  if (!cms || der != end) {
    ERR_clear_error();
    return refuse("the signature is not a CMS structure in DER");
  }
  // Detached means the signed content is not inside the structure; it is the payload that precedes
  // the signature in the file.
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed || CMS_is_detached(cms.get()) != 1)
    return refuse("the signature is not a detached CMS signed-data structure");
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms.get());
  // Two signers, for example, give "the signature has 2 signers; exactly one is accepted".
  if (sk_CMS_SignerInfo_num(infos) != 1)
    return refuse("the signature has " + std::to_string(sk_CMS_SignerInfo_num(infos)) +
                  " signers; exactly one is accepted");
  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(infos, 0), nullptr, nullptr, &digest, nullptr);
  int digestNid = digest ? OBJ_obj2nid(digest->algorithm) : NID_undef;
  if (digestNid != NID_sha256 && digestNid != NID_sha384 && digestNid != NID_sha512)
    return refuse("the signature's digest is not SHA-256, SHA-384 or SHA-512");

  BioPtr content = readOnlyBio(parts.payload);
  if (!content) return refuse("the payload is too large to check");
  // Given a memory BIO, CMS_verify reads it through a copy of its own, which OpenSSL 3.0
  // leaks when a damaged signature's content cannot be set up; behind a buffering filter
  // the payload is read in place and nothing is left behind.
  BioPtr buffered(BIO_new(BIO_f_buffer()));
  if (!buffered) throw std::bad_alloc();
  BIO_push(buffered.get(), content.get());
  // With no extra certificates given, the signer's certificate and any chain must be carried
  // inside the signature. CMS_BINARY checks the payload bytes exactly as they are, and the chain
  // is checked against the pinned store.
  int verified = CMS_verify(cms.get(), nullptr, store.get(), buffered.get(), nullptr, CMS_BINARY);
  BIO_pop(buffered.get());  // each BIO is freed by its own owner
  if (verified != 1) return refuse("the signature does not verify: " + openSslReason());

  // Asked only after verification has succeeded, so this is the certificate whose signature was
  // just checked.
  SignerListPtr signers(CMS_get0_signers(cms.get()));
  if (!signers || sk_X509_num(signers.get()) != 1)
    return refuse("the signature's signer certificate cannot be found");
  X509* signer = sk_X509_value(signers.get(), 0);
  // The extended key usage extension must be present, and code signing must be among its purposes.
  if (!(X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) ||
      !(X509_get_extended_key_usage(signer) & XKU_CODE_SIGN))
    return refuse("the signer's certificate is not for code signing");
  if (!(X509_get_key_usage(signer) & KU_DIGITAL_SIGNATURE))
    return refuse("the signer's certificate is not for digital signatures");
  std::string shown;
  // When the subject has no organisation or common name, the refusal shows an empty name.
  if (!subjectNames(signer, publisher, shown))
    return refuse("the signer \"" + shown + "\" is not the expected publisher \"" +
                  std::string(publisher) + "\"");

  SignatureVerdict verdict;
  verdict.trusted = true;
  verdict.payloadSize = parts.payload.size();
  verdict.publisher = std::string(publisher);
  return verdict;
}

}  // namespace

// The layout is payload, then the DER signature, then a four-byte big-endian length starting
// kTrailerSize bytes before the end, and the marker ending the file. The signature sits just
// before the length field, and the payload is everything before that.
bool splitSignedFile(std::string_view file, SignedParts& parts, std::string& why) {
  if (file.size() < kTrailerSize) {
    why = "the file is too short to carry a signature";
    return false;
  }
  if (file.substr(file.size() - kMarker.size()) != kMarker) {
    why = "the file carries no signature";
    return false;
  }
  const size_t beforeTrailer = file.size() - kTrailerSize;
  const size_t length = bigEndian32(file.substr(beforeTrailer, kLengthSize));
  // A length equal to beforeTrailer leaves an empty payload, which verifyOrThrow refuses; a larger
  // one would reach before the start of the file.
  if (length == 0 || length > kMaxSignatureSize || length > beforeTrailer) {
    why = "the signature length in the file's trailer is out of bounds";
    return false;
  }
  parts.payload = file.substr(0, beforeTrailer - length);
  parts.signature = file.substr(beforeTrailer - length, length);
  return true;
}

std::string signPayload(std::string_view payload, std::string_view certPem,
                        std::string_view keyPem) {
  // The queue starts empty, so openSslReason reports this call's errors only.
  ERR_clear_error();
  CertsPtr certs = readCertificates(certPem);
  if (sk_X509_num(certs.get()) == 0) fail("the certificate file holds no PEM certificate");
  // The first certificate of the file is the signer's; shifting it off leaves only the chain
  // certificates to embed in the signature.
  X509Ptr signer(sk_X509_shift(certs.get()));
  BioPtr keyBio = readOnlyBio(keyPem);
  if (!keyBio) throw std::bad_alloc();
  KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  if (!key) fail("the key file holds no usable PEM private key: " + openSslReason());
  BioPtr content = readOnlyBio(payload);
  if (!content) fail("the payload is too large to sign (2 GiB at most)");

  // The payload is not embedded, and no S/MIME capabilities are added. CMS_PARTIAL defers
  // finishing until the signer has been added and CMS_final has read the payload.
  const unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP | CMS_PARTIAL;
  CmsPtr cms(CMS_sign(nullptr, nullptr, certs.get(), nullptr, flags));
  if (!cms) fail("cannot sign: " + openSslReason());
  // SHA-256 is one of the three digests the verifier accepts.
  if (!CMS_add1_signer(cms.get(), signer.get(), key.get(), EVP_sha256(), flags))
    fail("cannot sign with this certificate and key: " + openSslReason());
  if (CMS_final(cms.get(), content.get(), nullptr, flags) != 1)
    fail("cannot sign: " + openSslReason());
  // A first call with no buffer only measures, so the DER can be written straight into the output
  // string below.
  int size = i2d_CMS_ContentInfo(cms.get(), nullptr);
  if (size <= 0) fail("cannot encode the signature: " + openSslReason());
  if (static_cast<size_t>(size) > kMaxSignatureSize)
    fail("the signature is larger than " + std::to_string(kMaxSignatureSize / 1024) +
         " KiB: carry fewer chain certificates");

  std::string out;
  out.reserve(payload.size() + static_cast<size_t>(size) + kTrailerSize);
  out.append(payload);
  out.resize(payload.size() + static_cast<size_t>(size));
  auto* der = reinterpret_cast<unsigned char*>(out.data() + payload.size());
  // Writes into the space reserved after the payload; der is advanced past it but no longer
  // needed.
  i2d_CMS_ContentInfo(cms.get(), &der);
  // The length goes most significant byte first, the order bigEndian32 reads it in.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((static_cast<uint32_t>(size) >> shift) & 0xFF));
  out.append(kMarker);
  return out;
}

SignatureVerdict verifySignedFile(std::string_view file, std::string_view trustPem,
                                  std::string_view publisher) {
  ERR_clear_error();
  // Any std::exception, such as bad_alloc from reading certificates, becomes a refusal, so a
  // verdict always comes back.
  try {
    return verifyOrThrow(file, trustPem, publisher);
  } catch (const std::exception& e) {
    ERR_clear_error();
    return refuse(std::string("the signature cannot be checked: ") + e.what());
  }
}

}  // namespace qz::signing

namespace qz {

// The trust file goes through this platform's own file calls, so a backend or a test
// double that changes them applies here too.
SignatureVerdict PosixPlatform::verifySignature(std::string_view file, const std::string& trustFile,
                                                const std::string& publisher) {
  // Without a trust file nothing can be trusted, so the check is refused before any file is read.
  if (trustFile.empty()) return signing::refuse("no trust file is set");
  std::string pem;
  try {
    // createIfMissing is false, so a missing trust file raises an error, which becomes a refusal
    // here instead of an empty file.
    pem = readFile(trustFile, false);
  } catch (const Error& e) {
    return signing::refuse("cannot read the trust file " + trustFile + ": " +
                           toUtf8(e.description()));
  } catch (const std::exception& e) {
    return signing::refuse("cannot read the trust file " + trustFile + ": " + e.what());
  }
  // Trust files over 1 MiB are refused before any certificate is parsed.
  if (pem.size() > (size_t{1} << 20))
    return signing::refuse("the trust file " + trustFile + " is too large");
  return signing::verifySignedFile(file, pem, publisher);
}

}  // namespace qz
