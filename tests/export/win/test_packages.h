#pragma once
// Signed packages and the products lists that name them, for the tests'
// web server; signed with a test key that the checks accept only while a
// CTestPackageKey lives.
#include <string>
#include <vector>

#include "../../framework/base/test_files.h"
#include "../test_zip_writer.h"
#include "export/package_signature.h"
#include "test_support.h"

inline const uint8_t* testPackageSeed() {
    static const uint8_t seed[32] = {42, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    return seed;
}

struct CTestPackageKey {
    CTestPackageKey() {
        uint8_t pk[kPublicKeyBytes];
        signPackageMessage(CStr("x"), testPackageSeed(), pk);
        setPackageKeyForTests(pk);
    }
    ~CTestPackageKey() { setPackageKeyForTests(nullptr); }
};

// The signature (hex) of these bytes for the product and date.
inline std::string testPackageSignature(const std::string& bytes, const char* product, const char* date) {
    std::string path = testTempDir() + "sign.bin";
    testZipWrite(path, bytes);
    uint8_t digest[kSha256Bytes];
    sha256OfFile(CStr(path.c_str()), digest);
    return signPackageMessage(packageMessage(CStr(product), CStr(date), digest), testPackageSeed(), nullptr).text();
}

inline std::string testProductsXml(const char* product, const char* date, const std::string& url,
                                   const std::string& signature) {
    return std::string("<?xml version=\"1.0\"?>\n<products>\n<product>\n<id>") + product +
           "</id>\n<download>\n<final>\n<version>2.0</version>\n<releaseDate>" + date +
           "</releaseDate>\n<win-url>" + url + "</win-url>\n<signature>" + signature +
           "</signature>\n</final>\n</download>\n</product>\n</products>\n";
}

// Folders of the temporary folder whose names start with the prefix.
inline int testTempLeftovers(const char* prefix) {
    CStrList dirs, files;
    listFolder(tempFolder(), CStr(), &dirs, &files, false);
    int n = 0;
    for (int i = 0; i < dirs.count(); ++i)
        if (std::string(dirs.getAt(i).text()).rfind(std::string(prefix) + "-", 0) == 0) ++n;
    return n;
}

