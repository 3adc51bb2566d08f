// Signed files: a payload carrying its own detached signature at its end, in the manner
// of signed kernel modules, so that a program can be shipped and checked as one file:
//
//   payload | signature | length | marker
//
// signature  a CMS (PKCS#7) SignedData structure in DER, detached, over the payload
// length     the signature's size in bytes, 4 bytes big-endian
// marker     kMarker, at the very end of the file
//
// A file is trusted only when every check passes: the trailer is well formed, the CMS
// verifies over exactly the payload, its one signer chains to a pinned anchor (the trust
// file; never the system's store), the signer certificate is valid now and carries the
// code-signing extended key usage, and its subject organisation or common name is the
// expected publisher. Any doubt is a refusal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace qz::signing {

inline constexpr std::string_view kMarker = "~qz signature appended~\n";
inline constexpr size_t kLengthSize = 4;
inline constexpr size_t kTrailerSize = kLengthSize + kMarker.size();
// A signature holds the signer's certificate and perhaps a few more of its chain; more
// than this is not a signature of ours.
inline constexpr size_t kMaxSignatureSize = 256 * 1024;

struct SignedParts {
  std::string_view payload, signature;
};

// Splits a signed file into payload and signature (views into file). Returns false, with
// why set to one line of English, when the file does not end with a well-formed trailer
// or the signature length it gives does not fit the file or the bound above.
bool splitSignedFile(std::string_view file, SignedParts& parts, std::string& why);

// The signed file of payload: payload, a detached SHA-256 CMS signature made with the
// private key keyPem (PEM; an encrypted key asks for its pass phrase on the terminal)
// for the certificate certPem (PEM: the signer's certificate first, then any chain
// certificates to carry in the signature), the length and the marker. Raises error 5
// with a description saying what is wrong with the certificate, the key or the payload.
std::string signPayload(std::string_view payload, std::string_view certPem,
                        std::string_view keyPem);

// Checks a signed file against the anchors in trustPem (PEM certificates; each is
// trusted as an anchor, nothing else is) and the expected publisher (UTF-8). Never
// raises: every failure, an allocation failure included, is an untrusted verdict.
SignatureVerdict verifySignedFile(std::string_view file, std::string_view trustPem,
                                  std::string_view publisher);

}  // namespace qz::signing
