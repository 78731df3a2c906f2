// Packages are taken only with the release key's signature over their
// product, date and digest.
#include <gtest/gtest.h>

#include <cstring>

#include "export/package_signature.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "test_support.h"
#include "test_zip_writer.h"

namespace {

// A fixed seed gives the tests one key pair; signing with it also hands back the public key that
// belongs to it.
const uint8_t kSigTestSeed[32] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Signs the file as it stands on disk at the moment of the call, so it must be written first and a
// later change to it no longer fits the signature. The array behind pk needs room for
// kPublicKeyBytes.
CStr sigTestSign(const std::string& path, const char* product, const char* date, uint8_t* pk) {
    uint8_t digest[kSha256Bytes];
    EXPECT_TRUE(sha256OfFile(CStr(path.c_str()), digest));
    return signPackageMessage(packageMessage(CStr(product), CStr(date), digest), kSigTestSeed, pk);
}

// Puts the test key in place for the length of a scope. The destructor sets null again, also when
// a failed assertion leaves the test early, so the key does not reach the tests that follow.
struct CPackageKeyScope {
    explicit CPackageKeyScope(const uint8_t* pk) { setPackageKeyForTests(pk); }
    ~CPackageKeyScope() { setPackageKeyForTests(nullptr); }
};

}  // namespace

TEST(PackageSignature, Sha256OfAKnownText) {
    std::string dir = testTempDir();
    ASSERT_TRUE(testZipWrite(dir + "abc", "abc"));
    uint8_t d[kSha256Bytes];
    ASSERT_TRUE(sha256OfFile(CStr((dir + "abc").c_str()), d));
    // The published SHA-256 example for the three bytes "abc", written in lower-case hex.
    EXPECT_STREQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", hexOf(d, kSha256Bytes).text());
    EXPECT_FALSE(sha256OfFile(CStr((dir + "missing").c_str()), d));
}

TEST(PackageSignature, OnlyTheSignedPackageOfThatProductAndDatePasses) {
    std::string dir = testTempDir();
    std::string path = dir + "p.zip";
    ASSERT_TRUE(testZipWrite(path, testZipBytes({{"scloud.qad", "library bytes"}})));
    uint8_t pk[kPublicKeyBytes];
    CStr sig = sigTestSign(path, "addon:scloud", "20160510", pk);
    CStr p(path.c_str());
    // The built-in release key knows nothing of the test key.
    EXPECT_EQ(kPackageBadSignature, checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), sig, CStr("20000101")));
    // The scope starts only here, so that the check above still ran with the built-in key.
    CPackageKeyScope key(pk);
    EXPECT_EQ(kPackageOk, checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), sig, CStr("20000101")));
    // Product and date are both part of the signed message, so asking with another value for
    // either makes the same signature fail.
    EXPECT_EQ(kPackageBadSignature, checkPackageFile(p, CStr("razidazo"), CStr("20160510"), sig, CStr("20000101")));
    EXPECT_EQ(kPackageBadSignature, checkPackageFile(p, CStr("addon:scloud"), CStr("20170101"), sig, CStr("20000101")));
    // Signed, but not later than what is installed.
    EXPECT_EQ(kPackageNotNewer, checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), sig, CStr("20160510")));
    // An empty signature and one that is not hex both count as unsigned, which is a different
    // result from a well-formed signature that does not fit.
    EXPECT_EQ(kPackageUnsigned, checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), CStr(""), CStr("20000101")));
    EXPECT_EQ(kPackageUnsigned, checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), CStr("zz"), CStr("20000101")));
    // One flipped byte anywhere in the file.
    std::string bytes = testZipBytes({{"scloud.qad", "library bytes"}});
    // The first, middle and last bytes are tried in turn, each on a fresh copy of the good archive
    // with its lowest bit turned over.
    for (size_t i : {size_t(0), bytes.size() / 2, bytes.size() - 1}) {
        std::string flipped = bytes;
        flipped[i] = char(flipped[i] ^ 1);
        ASSERT_TRUE(testZipWrite(path, flipped));
        EXPECT_EQ(kPackageBadSignature, checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), sig, CStr("20000101")));
    }
    // A missing file has its own result, even though the signature given with it is genuine.
    EXPECT_EQ(kPackageUnreadable,
              checkPackageFile(CStr((dir + "gone").c_str()), CStr("addon:scloud"), CStr("20160510"), sig, CStr("20000101")));
    // A flipped signature byte.
    std::string s = sig.text();
    // Swaps one hex digit for another, so the text stays well formed and the check gets as far as
    // comparing. Without the choice between '0' and '1' the digit might stay as it was.
    s[5] = s[5] == '0' ? '1' : '0';
    // The good archive is written back first, which leaves the signature as the only thing wrong.
    ASSERT_TRUE(testZipWrite(path, bytes));
    EXPECT_EQ(kPackageBadSignature,
              checkPackageFile(p, CStr("addon:scloud"), CStr("20160510"), CStr(s.c_str()), CStr("20000101")));
}

TEST(PackageSignature, SignatureFileBesideALibrary) {
    std::string dir = testTempDir();
    std::string lib = dir + "scloud.qad";
    ASSERT_TRUE(testZipWrite(lib, "MZ library"));
    uint8_t pk[kPublicKeyBytes];
    CStr sig = sigTestSign(lib, "addon:scloud", "20160510", pk);
    CPackageKeyScope key(pk);
    // No signature file exists yet, so the library counts as unsigned although a fitting signature
    // has been made.
    EXPECT_EQ(kPackageUnsigned, checkSignedFile(CStr(lib.c_str()), CStr("addon:scloud"), CStr("20000101")));
    // The signature file carries product, date and signature together; the date handed out further
    // down is read from it.
    ASSERT_TRUE(testZipWrite(lib + ".sig", signedFileText(CStr("addon:scloud"), CStr("20160510"), sig).text()));
    CStr date("untouched");
    EXPECT_EQ(kPackageOk, checkSignedFile(CStr(lib.c_str()), CStr("addon:scloud"), CStr("20000101"), &date));
    EXPECT_STREQ("20160510", date.text());
    // The same read from streams: the library held, the signature file's text.
    {
        // Both streams close at the end of this block, before the library is rewritten below.
        CFileStream library(CStr(lib.c_str()), 0), sigFile(CStr((lib + ".sig").c_str()), 0);
        CStr streamDate;
        EXPECT_EQ(kPackageOk, checkSignedStreams(&library, &sigFile, CStr("addon:scloud"), CStr("20000101"), &streamDate));
        EXPECT_STREQ("20160510", streamDate.text());
    }
    EXPECT_EQ(kPackageBadSignature, checkSignedFile(CStr(lib.c_str()), CStr("razidazo"), CStr("20000101"), &date));
    // One letter differs and the length is the same, so only the digest can tell the two files
    // apart.
    ASSERT_TRUE(testZipWrite(lib, "MZ librarz"));
    date = CStr("untouched");
    EXPECT_EQ(kPackageBadSignature, checkSignedFile(CStr(lib.c_str()), CStr("addon:scloud"), CStr("20000101"), &date));
    // A date that did not pass is not given.
    EXPECT_STREQ("untouched", date.text());
}

// What goes through a hashing stream arrives whole, and its digest is the
// SHA-256 of those bytes.
TEST(PackageSignature, AHashingStreamHashesWhatItPassesOn) {
    // The text goes in as two pieces, one byte and then two, to show that the digest runs on
    // across writes and that each write returns the count it passed on.
    CMemStream target;
    CHashingStream hashing(&target);
    EXPECT_EQ(1, hashing.write("a", 1));
    EXPECT_EQ(2, hashing.write("bc", 2));
    uint8_t d[kSha256Bytes];
    // The digest is complete only after the last write, so finish comes after both.
    hashing.finish(d);
    EXPECT_STREQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", hexOf(d, kSha256Bytes).text());
    // The target holds exactly three bytes with no terminator, hence the comparison by length.
    EXPECT_EQ(3, target.getSize());
    EXPECT_EQ(0, std::memcmp(target.buffer, "abc", 3));
}
