#include "export/package_fetch.h"

#include "export/package_signature.h"
#include "export/web_request.h"
#include "export/work_folder.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "framework/base/locked_file.h"

namespace {
// What a package may unpack to: a bound for a hostile archive.
constexpr int64_t kMaxUnpackedBytes = int64_t(256) << 20;
}

CPackageFetch::CPackageFetch() = default;

CPackageFetch::~CPackageFetch() {
    if (zip) closeZipArchive(zip);
    package.reset();
    removeFolderTree(workFolder);
}

CFetchResult CPackageFetch::fetch(const CStr& productId, const CStr& queryDate, const CStr& notAfter,
                                  const CStr& name) {
    CWebRequest* request = new CWebRequest;
    request->start();
    request->mode = 1;
    request->productId = productId;
    request->date = queryDate;
    request->url = productsServiceUrl();
    if (busy) busy(true);
    request->execute();
    if (busy) busy(false);
    if (request->entries.count == 0) {
        delete request;
        return kFetchNoProduct;
    }
    entry = *static_cast<CProductEntry*>(request->entries.first());
    workFolder = makeWorkFolder(tempFolder(), name);
    if (workFolder.isEmpty()) {
        delete request;
        return kFetchFailed;
    }
    zipPath = workFolder + name + CStr(".zip");
    request->url = entry.url;
    request->mode = 2;
    request->targetFile = zipPath;
    if (busy) busy(true);
    bool downloaded = request->execute();
    if (busy) busy(false);
    delete request;
    if (!downloaded) return kFetchFailed;
    // Before anything of it is unpacked: the release key's signature over
    // this product, this date and these bytes. The archive is held from the
    // check until the fetch object goes and is read only through the hold,
    // so no one can change it in between.
    package.reset(new CLockedFile(zipPath));
    if (!package->isOpen() ||
        checkPackageStream(package.get(), productId, entry.releaseDate, entry.signature, notAfter) != kPackageOk)
        return kFetchNotVerified;
    zip = openZipArchive(package.get());
    if (!zip) return kFetchBadArchive;
    setZipByteBudget(zip, kMaxUnpackedBytes);
    if (listPackageContent(zip, name, &content) != kZipOk) return kFetchBadArchive;
    return kFetchOk;
}
