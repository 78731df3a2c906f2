#pragma once
// Downloaded packages are trusted only with a valid Ed25519 signature of
// the maker's release key, built into the program, over the package's
// product id, release date and SHA-256:
//   "tonavoQV package" LF product id LF release date LF sha256 (64 hex) LF
// The products list carries a package's signature; an add-on library
// carries its own in a ".sig" file beside it (signedFileText), checked
// again before it is loaded.

#include <cstdint>

#include "framework/base/stream.h"
#include "framework/base/str.h"

struct crypto_hash_sha256_state;

constexpr int kSha256Bytes = 32;
constexpr int kSignatureBytes = 64;
constexpr int kPublicKeyBytes = 32;

enum CPackageCheck : int32_t {
    kPackageOk = 0,
    kPackageUnsigned,      // no signature, or not 128 hex digits
    kPackageBadSignature,  // another file, product or date, or another key
    kPackageUnreadable,
    kPackageNotNewer       // signed, but not later than the date asked for
};

// The file's SHA-256 read in pieces; false when it cannot be read.
bool sha256OfFile(const CStr& path, uint8_t digest[kSha256Bytes]);
// The same over a whole stream, from its start.
bool sha256OfStream(CStream* in, uint8_t digest[kSha256Bytes]);
CStr hexOf(const uint8_t* bytes, int n);
// False unless the text is exactly 2n hex digits.
bool bytesFromHex(const CStr& hex, uint8_t* bytes, int n);
// The signed message for a file of that digest.
CStr packageMessage(const CStr& productId, const CStr& releaseDate, const uint8_t digest[kSha256Bytes]);

// Checks the file against the signature (hex) for the product and date;
// the date must be later than notAfter (eight digits each).
CPackageCheck checkPackageFile(const CStr& path, const CStr& productId, const CStr& releaseDate,
                               const CStr& signatureHex, const CStr& notAfter);
// The same for bytes read from a stream: a file held open (CLockedFile)
// until what was checked has been used.
CPackageCheck checkPackageStream(CStream* in, const CStr& productId, const CStr& releaseDate,
                                 const CStr& signatureHex, const CStr& notAfter);

// The ".sig" file of an add-on: product id, release date and signature,
// one a line. checkSignedFile reads it from path + ".sig". A valid file
// gives its release date, which only the maker's key can have set.
CStr signedFileText(const CStr& productId, const CStr& releaseDate, const CStr& signatureHex);
CPackageCheck checkSignedFile(const CStr& path, const CStr& productId, const CStr& notAfter,
                              CStr* releaseDate = nullptr);
// The same with the library's bytes read from in (the file at path, held).
CPackageCheck checkSignedStream(CStream* in, const CStr& path, const CStr& productId, const CStr& notAfter,
                                CStr* releaseDate = nullptr);
// The same with the ".sig" file read from a stream too.
CPackageCheck checkSignedStreams(CStream* library, CStream* sig, const CStr& productId, const CStr& notAfter,
                                 CStr* releaseDate = nullptr);

// Passes what is written on to the target, hashing the bytes the target
// took: the digest of exactly what was handed over.
class CHashingStream : public CStream {
public:
    explicit CHashingStream(CStream* target);
    ~CHashingStream() override;
    int write(const void* src, int n) override;
    // The SHA-256 of everything written; ends the hashing.
    void finish(uint8_t digest[kSha256Bytes]);

private:
    CStream* target;
    crypto_hash_sha256_state* state;
};

// Tests only: the key signatures are checked against (null: the built-in
// release key again).
void setPackageKeyForTests(const uint8_t* publicKey);
// Tests and tools: signs the message with a key made from the seed.
CStr signPackageMessage(const CStr& message, const uint8_t seed[32], uint8_t publicKey[kPublicKeyBytes]);
