/*
 * Checks that a package's bytes, product id and release date were signed together with one Ed25519
 * key, and that the date is later than a given one. The check functions all lead to checkDigest(),
 * which rebuilds the signed message from the id, the date and the SHA-256 of the bytes. They
 * differ in where these come from: arguments, a ".sig" file beside the path, or open streams. The
 * key in force is file-wide state that setPackageKeyForTests() switches for every later check.
 */
#include "export/package_signature.h"

#include <cstring>

#include "framework/base/file_stream.h"
#include "framework/base/str_list.h"
#include "sodium/crypto_hash_sha256.h"
#include "sodium/crypto_sign_ed25519.h"

namespace {

// The maker's release key (public half).
const uint8_t kReleaseKey[kPublicKeyBytes] = {
#include "export/release_key.inc"
};

uint8_t testKey[kPublicKeyBytes];
bool useTestKey = false;

const uint8_t* checkingKey() { return useTestKey ? testKey : kReleaseKey; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Fixed width and digits only make text order the same as date order, which the strcmp() in
// checkDigest() relies on. Just the form is tested; a month of 99 passes.
bool isEightDigitDate(const CStr& s) {
    if (s.length() != 8) return false;
    for (const char* p = s.text(); *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

namespace {

// Hashes the stream from where it stands to its end; the bytes taken.
int64_t hashRest(CStream* in, crypto_hash_sha256_state* st) {
    // One buffer per thread: threads hashing at once do not overwrite each other's piece, and 64
    // KB stay off the stack.
    static thread_local uint8_t piece[65536];
    int64_t total = 0;
    for (;;) {
        int n = in->read(piece, int(sizeof(piece)));
        // A read error ends the loop just as the end of the data does. The callers tell them
        // apart, by std::ferror() or by comparing the total with the stream's size.
        if (n <= 0) break;
        crypto_hash_sha256_update(st, piece, unsigned(n));
        total += n;
    }
    return total;
}

}  // namespace

bool sha256OfFile(const CStr& path, uint8_t digest[kSha256Bytes]) {
    CFileStream in(path, 0);
    if (!in.isOpen()) return false;
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    hashRest(&in, &st);
    if (std::ferror(in.file)) return false;
    crypto_hash_sha256_final(&st, digest);
    return true;
}

// Rewinds first, so the whole stream is hashed wherever it stood. It is left where reading
// stopped, and a caller must seek before reading it again.
bool sha256OfStream(CStream* in, uint8_t digest[kSha256Bytes]) {
    int size = in->getSize();
    if (in->seek(0, 0) != 0) return false;
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    if (hashRest(in, &st) != size) return false;
    crypto_hash_sha256_final(&st, digest);
    return true;
}

CStr hexOf(const uint8_t* bytes, int n) {
    static const char digits[] = "0123456789abcdef";
    CStr out;
    char buf[2 * 64 + 1];
    for (int done = 0; done < n;) {
        int k = 0;
        // k counts digits, not bytes: a turn takes at most 32 bytes, so a 64-byte signature needs
        // two.
        for (; k < 64 && done < n; ++done) {
            buf[k++] = digits[bytes[done] >> 4];
            buf[k++] = digits[bytes[done] & 15];
        }
        buf[k] = 0;
        out = out + CStr(buf);
    }
    return out;
}

bool bytesFromHex(const CStr& hex, uint8_t* bytes, int n) {
    // The exact length keeps every index below inside the text. A bad digit further on still
    // returns false after earlier bytes were written.
    if (hex.length() != 2 * n) return false;
    const char* t = hex.text();
    for (int i = 0; i < n; ++i) {
        int hi = hexValue(t[2 * i]), lo = hexValue(t[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The first digit is the high half: "a3" gives 10 * 16 + 3 = 163.
        bytes[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

// Signer and checker must build this text byte for byte alike. Changing a line break, the order or
// the case of the hex digits would make existing signatures fail.
CStr packageMessage(const CStr& productId, const CStr& releaseDate, const uint8_t digest[kSha256Bytes]) {
    return CStr("tonavoQV package\n") + productId + CStr("\n") + releaseDate + CStr("\n") +
           hexOf(digest, kSha256Bytes) + CStr("\n");
}

namespace {

// The check once the signature is read and the file's bytes are hashed.
CPackageCheck checkDigest(const uint8_t sig[kSignatureBytes], const uint8_t digest[kSha256Bytes],
                          const CStr& productId, const CStr& releaseDate, const CStr& notAfter) {
    // The id is the one the caller expects, so a signature made for another product does not
    // verify.
    CStr message = packageMessage(productId, releaseDate, digest);
    if (crypto_sign_ed25519_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.text()),
                                            unsigned(message.length()), checkingKey()) != 0)
        return kPackageBadSignature;
    // The date is part of what was signed, so it can be trusted here.
    if (!isEightDigitDate(releaseDate) || !isEightDigitDate(notAfter) ||
        std::strcmp(notAfter.text(), releaseDate.text()) >= 0)
        return kPackageNotNewer;
    // Reached only for a strictly later release: an equal date compares as 0 and is refused above,
    // as is an empty notAfter.
    return kPackageOk;
}

// The ".sig" file's three lines: product id, release date, signature.
CPackageCheck readSignedLines(CStream* in, CStr lines[3]) {
    char buf[512];
    if (in->seek(0, 0) != 0) return kPackageUnsigned;
    int n = in->read(buf, int(sizeof(buf)) - 1);
    // A read that fills all 511 bytes is refused, because the file might go on beyond the buffer.
    if (n <= 0 || n >= int(sizeof(buf)) - 1) return kPackageUnsigned;
    buf[n] = 0;
    const char* p = buf;
    for (int i = 0; i < 3; ++i) {
        const char* end = std::strchr(p, '\n');
        // Each line needs its line feed, the third one too; whatever follows the third is ignored.
        if (!end) return kPackageUnsigned;
        lines[i] = CStr(p).mid(0, int(end - p)).trim();
        p = end + 1;
    }
    return kPackageOk;
}

CPackageCheck readSignedFile(const CStr& path, CStr lines[3]) {
    CFileStream in(path + CStr(".sig"), 0);
    if (!in.isOpen()) return kPackageUnsigned;
    return readSignedLines(&in, lines);
}

// The library against the lines of its ".sig" file.
CPackageCheck checkSignedLines(CStream* library, const CStr lines[3], const CStr& productId, const CStr& notAfter,
                               CStr* releaseDate) {
    // Turns a wrong product away before the library is hashed. The lines prove nothing yet; the
    // signature check below covers id and date.
    if (lines[0] != productId) return kPackageBadSignature;
    CPackageCheck r = checkPackageStream(library, productId, lines[1], lines[2], notAfter);
    // The date is handed out only once verified; on any other result the caller's string stays as
    // it was.
    if (r == kPackageOk && releaseDate) *releaseDate = lines[1];
    return r;
}

}  // namespace

CPackageCheck checkPackageFile(const CStr& path, const CStr& productId, const CStr& releaseDate,
                               const CStr& signatureHex, const CStr& notAfter) {
    uint8_t sig[kSignatureBytes];
    // A signature that is not hex of the right length counts as none, and the file is not even
    // opened.
    if (!bytesFromHex(signatureHex.trim(), sig, kSignatureBytes)) return kPackageUnsigned;
    uint8_t digest[kSha256Bytes];
    if (!sha256OfFile(path, digest)) return kPackageUnreadable;
    return checkDigest(sig, digest, productId, releaseDate, notAfter);
}

CPackageCheck checkPackageStream(CStream* in, const CStr& productId, const CStr& releaseDate,
                                 const CStr& signatureHex, const CStr& notAfter) {
    uint8_t sig[kSignatureBytes];
    if (!bytesFromHex(signatureHex.trim(), sig, kSignatureBytes)) return kPackageUnsigned;
    uint8_t digest[kSha256Bytes];
    if (!sha256OfStream(in, digest)) return kPackageUnreadable;
    return checkDigest(sig, digest, productId, releaseDate, notAfter);
}

// Writes the lines in the order readSignedLines() takes them, with the last line feed it insists
// on.
CStr signedFileText(const CStr& productId, const CStr& releaseDate, const CStr& signatureHex) {
    return productId + CStr("\n") + releaseDate + CStr("\n") + signatureHex + CStr("\n");
}

CPackageCheck checkSignedFile(const CStr& path, const CStr& productId, const CStr& notAfter, CStr* releaseDate) {
    CStr lines[3];
    CPackageCheck read = readSignedFile(path, lines);
    if (read != kPackageOk) return read;
    CFileStream library(path, 0);
    if (!library.isOpen()) return kPackageUnreadable;
    return checkSignedLines(&library, lines, productId, notAfter, releaseDate);
}

// The path serves only to find the ".sig" file; the library's bytes come from the caller's stream.
CPackageCheck checkSignedStream(CStream* in, const CStr& path, const CStr& productId, const CStr& notAfter,
                                CStr* releaseDate) {
    CStr lines[3];
    CPackageCheck read = readSignedFile(path, lines);
    if (read != kPackageOk) return read;
    return checkSignedLines(in, lines, productId, notAfter, releaseDate);
}

CPackageCheck checkSignedStreams(CStream* library, CStream* sig, const CStr& productId, const CStr& notAfter,
                                 CStr* releaseDate) {
    CStr lines[3];
    CPackageCheck read = readSignedLines(sig, lines);
    if (read != kPackageOk) return read;
    return checkSignedLines(library, lines, productId, notAfter, releaseDate);
}

// The target is not owned: the destructor frees just the hash state, so the target must outlive
// the writes.
CHashingStream::CHashingStream(CStream* target) : target(target), state(new crypto_hash_sha256_state) {
    crypto_hash_sha256_init(state);
}

CHashingStream::~CHashingStream() { delete state; }

int CHashingStream::write(const void* src, int n) {
    int took = target->write(src, n);
    // Only what the target accepted is hashed: of 100 bytes offered and 60 taken, 60 count, so the
    // digest matches what was stored.
    if (took > 0) crypto_hash_sha256_update(state, static_cast<const unsigned char*>(src), unsigned(took));
    return took;
}

// To be called once, after the last write, as finalizing uses up the state.
void CHashingStream::finish(uint8_t digest[kSha256Bytes]) { crypto_hash_sha256_final(state, digest); }

// Null switches back to the release key.
void setPackageKeyForTests(const uint8_t* publicKey) {
    useTestKey = publicKey != nullptr;
    if (publicKey) std::memcpy(testKey, publicKey, kPublicKeyBytes);
}

// The seed alone determines the key pair, and Ed25519 adds no randomness, so equal input gives an
// equal signature. publicKey may be null.
CStr signPackageMessage(const CStr& message, const uint8_t seed[32], uint8_t publicKey[kPublicKeyBytes]) {
    uint8_t pk[crypto_sign_ed25519_PUBLICKEYBYTES], sk[crypto_sign_ed25519_SECRETKEYBYTES];
    crypto_sign_ed25519_seed_keypair(pk, sk, seed);
    uint8_t sig[kSignatureBytes];
    crypto_sign_ed25519_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.text()),
                                 unsigned(message.length()), sk);
    if (publicKey) std::memcpy(publicKey, pk, kPublicKeyBytes);
    return hexOf(sig, kSignatureBytes);
}
