#pragma once
// Fetching one product's newest package: the products query, the download
// into a fresh folder of this run, and the signature check. The package is
// held from the check on (no one can change, rename or delete it) and its
// archive is read through that hold, so that every byte unpacked from it
// (package_install.h) is a checked one. Nothing is unpacked into the
// temporary folder; the folder goes with the fetch object, whatever
// happened.

#include <memory>

#include "export/package_content.h"
#include "export/products.h"
#include "framework/base/str.h"

class CLockedFile;
struct CZipArchive;

enum CFetchResult {
    kFetchOk = 0,
    kFetchNoProduct,      // no connection, or no such product later than asked
    kFetchFailed,         // the download failed or was refused
    kFetchNotVerified,    // no valid signature, another product, an older release
    kFetchBadArchive      // not a zip, a damaged entry, a name outside the folder
};

class CPackageFetch {
public:
    CPackageFetch();
    ~CPackageFetch();  // closes the archive, lets go of the package, removes the work folder
    CPackageFetch(const CPackageFetch&) = delete;
    CPackageFetch& operator=(const CPackageFetch&) = delete;

    // name: the package's base name ("scloud", "razidazo"); queryDate: what
    // the products list must be later than; notAfter: the release date the
    // signed package must be later than.
    CFetchResult fetch(const CStr& productId, const CStr& queryDate, const CStr& notAfter, const CStr& name);

    CStr workFolder;  // ends with a separator; "" before a fetch
    CStr zipPath;
    CProductEntry entry;
    CZipArchive* zip = nullptr;  // the checked package, read through its hold
    CPackageContent content;     // its content files (package_content.h)
    // Called with true around the network waits (a wait cursor).
    void (*busy)(bool on) = nullptr;

private:
    std::unique_ptr<CLockedFile> package;
};
