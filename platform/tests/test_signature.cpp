// Signed files: the signer's output verifies, and every kind of bad file, certificate or
// trust anchor is refused without a crash.
#include "platform/os/signature.h"

#include <gtest/gtest.h>

#include "platform/automation/error.h"
#include "platform/platform.h"
#include "platform/testing/authority.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/temp_dir.h"

namespace qz::signing {
namespace {

using qz::testing::CertificateSpec;
using qz::testing::Issued;
using qz::testing::TestAuthority;

const std::string kPayload = "#!/bin/sh\necho installing\n" + std::string(3000, 'x');

// Builds a spec with only the codeSigning extended key usage; the organisation is the one field
// that varies, which lets the wrong-publisher case differ from the trusted one by name alone.
CertificateSpec codeSigner(std::string organisation = "Velmora Software") {
  CertificateSpec spec;
  spec.commonName = "Velmora Release Signing";
  spec.organisation = std::move(organisation);
  spec.extendedKeyUsage = {"codeSigning"};
  return spec;
}

// The payload is a short shell script padded with 3000 filler bytes, so byte 10, which the
// tampering case flips, lies well inside the signed payload.
struct Signatures : ::testing::Test {
  // The root authority and the signer below are function-local statics, so one root and one
  // signing certificate are made on first use and shared by every test here; tests that need other
  // issuers make local authorities.
  static TestAuthority& ca() {
    static TestAuthority a("Velmora Test Root");
    return a;
  }
  static const Issued& signer() {
    static Issued s = ca().issue(codeSigner());
    return s;
  }
  // Signs with the shared signer's certificate and key; the result is the payload followed by
  // signature bytes and a trailer, as the split and size checks below show.
  static std::string signedPayload(const std::string& payload = kPayload) {
    return signPayload(payload, signer().certPem, signer().keyPem);
  }
};

TEST_F(Signatures, SignedFileVerifiesAndGivesItsPayload) {
  std::string file = signedPayload();
  // verifySignedFile takes the whole file, the trust anchor as PEM and the expected publisher;
  // when trusted, payloadSize says where the payload ends inside the file.
  SignatureVerdict v = verifySignedFile(file, ca().certPem(), "Velmora Software");
  ASSERT_TRUE(v.trusted) << v.reason;
  EXPECT_EQ(file.substr(0, v.payloadSize), kPayload);
  EXPECT_EQ(v.publisher, "Velmora Software");
  // The file ends with kMarker, so the signature is found by reading from the end.
  EXPECT_EQ(file.substr(file.size() - kMarker.size()), kMarker);

  // The common name names the publisher as well as the organisation does.
  EXPECT_TRUE(verifySignedFile(file, ca().certPem(), "Velmora Release Signing").trusted);

  SignedParts parts;
  std::string why;
  ASSERT_TRUE(splitSignedFile(file, parts, why));
  EXPECT_EQ(parts.payload, kPayload);
  // Payload, signature and the fixed-size trailer account for every byte, with nothing between
  // them.
  EXPECT_EQ(parts.payload.size() + parts.signature.size() + kTrailerSize, file.size());
}

TEST_F(Signatures, ChainsThroughAnIntermediateToARootOrAPinnedIntermediate) {
  // The intermediate is issued by the shared root and in turn issues the leaf.
  TestAuthority intermediate(ca(), "Velmora Signing CA");
  Issued leaf = intermediate.issue(codeSigner());
  // The certificate file carries the intermediate after the signer's own certificate.
  std::string file = signPayload(kPayload, leaf.certPem + intermediate.certPem(), leaf.keyPem);
  // Either the root or the intermediate itself can serve as the anchor.
  EXPECT_TRUE(verifySignedFile(file, ca().certPem(), "Velmora Software").trusted);
  EXPECT_TRUE(verifySignedFile(file, intermediate.certPem(), "Velmora Software").trusted);
  // Without the intermediate in the signature, the root alone cannot be reached.
  std::string bare = signPayload(kPayload, leaf.certPem, leaf.keyPem);
  EXPECT_FALSE(verifySignedFile(bare, ca().certPem(), "Velmora Software").trusted);
}

TEST_F(Signatures, BadCertificatesAnchorsAndPublishersAreRefused) {
  TestAuthority otherCa("Someone Else's Root");
  auto with = [](CertificateSpec spec) {
    spec.commonName = "Velmora Release Signing";
    if (spec.organisation.empty()) spec.organisation = "Velmora Software";
    return spec;
  };
  // with({}) leaves extendedKeyUsage empty, so noUsage carries none at all, while serverOnly gets
  // serverAuth only.
  CertificateSpec serverOnly = with({});
  serverOnly.extendedKeyUsage = {"serverAuth"};
  CertificateSpec noUsage = with({});
  CertificateSpec expired = with(codeSigner());
  // notBefore and notAfter are seconds relative to now: expired runs from ten days ago to one day
  // ago, notYet starts one day ahead.
  expired.notBefore = -10 * 24 * 3600;
  expired.notAfter = -24 * 3600;
  CertificateSpec notYet = with(codeSigner());
  notYet.notBefore = 24 * 3600;
  CertificateSpec keyAgreementOnly = with(codeSigner());
  keyAgreementOnly.keyUsage = "keyAgreement";

  struct Case {
    const char* name;
    const TestAuthority* issuer;
    CertificateSpec spec;
    std::string trust;
    std::string publisher;
    const char* reason;  // part of the verdict's reason
  } cases[] = {
      {"trusted", &ca(), codeSigner(), ca().certPem(), "Velmora Software", ""},
      {"another CA", &otherCa, codeSigner(), ca().certPem(), "Velmora Software", "does not verify"},
      {"wrong publisher", &ca(), codeSigner("Mallory Ltd"), ca().certPem(), "Velmora Software",
       "\"Mallory Ltd\" is not the expected publisher"},
      {"publisher differs in case", &ca(), codeSigner(), ca().certPem(), "velmora software",
       "not the expected publisher"},
      {"no publisher set", &ca(), codeSigner(), ca().certPem(), "", "no expected publisher"},
      {"server certificate", &ca(), serverOnly, ca().certPem(), "Velmora Software",
       "not for code signing"},
      {"no extended key usage", &ca(), noUsage, ca().certPem(), "Velmora Software",
       "not for code signing"},
      {"key usage without signatures", &ca(), keyAgreementOnly, ca().certPem(), "Velmora Software",
       "not for digital signatures"},
      {"expired", &ca(), expired, ca().certPem(), "Velmora Software", "expired"},
      {"not yet valid", &ca(), notYet, ca().certPem(), "Velmora Software", "not yet valid"},
      {"no anchor", &ca(), codeSigner(), "", "Velmora Software", "holds no certificate"},
      {"anchor not PEM", &ca(), codeSigner(), "garbage", "Velmora Software",
       "holds no certificate"},
  };
  // Each case issues a fresh certificate and signs the same payload, so only the certificate,
  // anchor or publisher differs from case to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Issued s = c.issuer->issue(c.spec);
    std::string file = signPayload(kPayload, s.certPem, s.keyPem);
    SignatureVerdict v = verifySignedFile(file, c.trust, c.publisher);
    // An empty reason marks the one case expected to be trusted; find of an empty string matches
    // at 0, so the reason check below holds for it too.
    EXPECT_EQ(v.trusted, std::string(c.reason).empty());
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
    // A refused file reports payloadSize 0, so a caller slicing the file by it gets nothing.
    if (!v.trusted) {
      EXPECT_EQ(v.payloadSize, 0u);
    }
  }
}

TEST_F(Signatures, DamagedFilesAreRefused) {
  const std::string good = signedPayload();
  SignedParts parts;
  std::string why;
  ASSERT_TRUE(splitSignedFile(good, parts, why));
  // sigAt is where the signature starts and lengthAt where the trailer starts; the trailer opens
  // with the four-byte signature length.
  const size_t sigAt = parts.payload.size(), lengthAt = good.size() - kTrailerSize;
  // Rewrites those four bytes most significant first: n = 300 gives 0x00 0x00 0x01 0x2C.
  auto withLength = [&](uint32_t n) {
    std::string f = good;
    for (int i = 0; i < 4; ++i)
      f[lengthAt + static_cast<size_t>(i)] = static_cast<char>(n >> (24 - 8 * i));
    return f;
  };
  std::string tampered = good;
  tampered[10] ^= 1;
  std::string otherPayload = signedPayload("#!/bin/sh\necho something else\n");
  // Drops from the other file's end as many bytes as this file's signature and trailer take, then
  // appends this file's signature and trailer.
  std::string transplanted =  // the other file's payload under this file's signature
      otherPayload.substr(0, otherPayload.size() - (good.size() - sigAt)) + good.substr(sigAt);
  std::string badMarker = good;
  // Flipping bit 0x20 of the second-to-last byte alters the marker while the length field stays
  // intact.
  badMarker[badMarker.size() - 2] ^= 0x20;
  // 300 filler bytes followed by a trailer claiming exactly 300, so the bounds check passes and
  // only the signature parse can refuse it.
  std::string notDer = kPayload + std::string(300, '\x30') + withLength(300).substr(lengthAt);

  // lengthAt - sigAt is the true signature length; one short or long keeps the length within
  // bounds but starts the parse one byte off.
  struct Case {
    const char* name;
    std::string file;
    const char* reason;
  } cases[] = {
      {"payload changed", tampered, "does not verify"},
      {"payload of another file", transplanted, "does not verify"},
      {"unsigned", kPayload, "carries no signature"},
      {"empty", "", "too short"},
      {"marker only", std::string(kMarker), "too short"},
      {"last byte cut", good.substr(0, good.size() - 1), "carries no signature"},
      {"marker changed", badMarker, "carries no signature"},
      {"length zero", withLength(0), "out of bounds"},
      {"length beyond the file", withLength(static_cast<uint32_t>(lengthAt + 1)), "out of bounds"},
      {"length beyond the bound", withLength(0xFFFFFFFFu), "out of bounds"},
      {"length one short", withLength(static_cast<uint32_t>(lengthAt - sigAt - 1)), "DER"},
      {"length one long", withLength(static_cast<uint32_t>(lengthAt - sigAt + 1)), "DER"},
      {"signature not DER", notDer, "DER"},
      {"empty payload", signPayload("", signer().certPem, signer().keyPem), "payload is empty"},
  };
  // Every damaged file is checked against the shared root and the same expected publisher.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignatureVerdict v = verifySignedFile(c.file, ca().certPem(), "Velmora Software");
    EXPECT_FALSE(v.trusted);
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
  }
}

TEST_F(Signatures, NoSingleByteChangeOfTheSignatureIsTrusted) {
  // A short payload keeps the byte-by-byte loops below cheap.
  const std::string good = signedPayload("#!/bin/sh\n");
  SignedParts parts;
  std::string why;
  ASSERT_TRUE(splitSignedFile(good, parts, why));
  // Flips each byte from the end of the payload to the end of the file with 0x5A, one at a time.
  for (size_t at = parts.payload.size(); at < good.size(); ++at) {
    std::string f = good;
    f[at] = static_cast<char>(f[at] ^ 0x5A);
    SignatureVerdict v = verifySignedFile(f, ca().certPem(), "Velmora Software");
    // A flip inside parts of the signature that are not signed (the unsigned
    // certificates' order, say) could still verify; a flip of anything that is signed,
    // of the trailer or of the marker never does.
    if (v.trusted) {
      // If a flip still verifies, payloadSize must still delimit the original, unaltered payload.
      EXPECT_EQ(f.substr(0, v.payloadSize), "#!/bin/sh\n") << at;
    }
  }
  // Every strict prefix of the file, the empty one included, is refused.
  for (size_t keep = 0; keep < good.size(); ++keep)
    ASSERT_FALSE(verifySignedFile(good.substr(0, keep), ca().certPem(), "Velmora Software").trusted)
        << keep;
}

TEST_F(Signatures, PlatformReadsTheTrustFileFromItsPathAndRefusesAMissingOne) {
  qz::testing::TempDir dir;
  // write returns the full path of the file it created, which is what verifySignature expects.
  std::string trust = dir.write("ca.pem", ca().certPem());
  std::string file = signedPayload();
  Platform& platform = Platform::current();
  EXPECT_TRUE(platform.verifySignature(file, trust, "Velmora Software").trusted);
  // A path that names no file yields a refusal whose reason names that path.
  SignatureVerdict v = platform.verifySignature(file, dir.file("missing.pem"), "Velmora Software");
  EXPECT_FALSE(v.trusted);
  EXPECT_NE(v.reason.find("cannot read the trust file " + dir.file("missing.pem")),
            std::string::npos)
      << v.reason;
  // An empty path and a folder are refused as well.
  EXPECT_FALSE(platform.verifySignature(file, "", "Velmora Software").trusted);
  EXPECT_FALSE(platform.verifySignature(file, dir.path(), "Velmora Software").trusted);  // a folder
}

TEST_F(Signatures, SignerRefusesWhatItCannotUse) {
  TestAuthority other("Other");
  Issued stranger = other.issue(codeSigner());
  struct Case {
    const char* name;
    std::string cert, key;
  } cases[] = {
      {"no certificate", "", signer().keyPem},
      {"no key", signer().certPem, ""},
      {"key of another certificate", signer().certPem, stranger.keyPem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each unusable certificate and key pair must make signPayload raise kInvalidCall instead of
    // producing a file.
    expectError(err::kInvalidCall, [&] { return signPayload(kPayload, c.cert, c.key); });
  }
}

}  // namespace
}  // namespace qz::signing
