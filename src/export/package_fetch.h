#pragma once
// Fetching one product's newest package: the products query, the download
// into a fresh folder of this run, the signature check, and the unpacking
// beside it. Only what this run downloaded, verified and extracted is ever
// offered; the folder goes with the fetch object, whatever happened.

#include "export/products.h"
#include "framework/base/str.h"

enum CFetchResult {
    kFetchOk = 0,
    kFetchNoProduct,      // no connection, or no such product later than asked
    kFetchFailed,         // the download failed or was refused
    kFetchNotVerified,    // no valid signature, another product, an older release
    kFetchBadArchive      // not a zip, a damaged entry, a name outside the folder
};

class CPackageFetch {
public:
    CPackageFetch() = default;
    ~CPackageFetch();  // removes the work folder
    CPackageFetch(const CPackageFetch&) = delete;
    CPackageFetch& operator=(const CPackageFetch&) = delete;

    // name: the package's base name ("scloud", "razidazo"); queryDate: what
    // the products list must be later than; notAfter: the release date the
    // signed package must be later than.
    CFetchResult fetch(const CStr& productId, const CStr& queryDate, const CStr& notAfter, const CStr& name);

    CStr workFolder;    // ends with a separator; "" before a fetch
    CStr zipPath;
    CStr sourceFolder;  // the unpacked content, ending with a separator
    CProductEntry entry;
    // Called with true around the network waits (a wait cursor).
    void (*busy)(bool on) = nullptr;
};

// The unpacked folder, or its sub-folder of the same name when the archive
// holds one ("scloud/scloud.qad"), ending with a separator.
CStr packageSourceFolder(const CStr& unpackFolder);
