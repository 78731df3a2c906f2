#include "export/addon_install.h"

#include <windows.h>

#include "export/package_fetch.h"
#include "export/package_install.h"
#include "export/package_signature.h"
#include "export/products.h"
#include "export/scloud_addon.h"
#include "export/web_messages.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"

namespace {

const char kAddonUpdate[] = "Add-on update";
const char kAddonRequired[] = "Add-on required";
const char kError[] = "Error";
const char kAddonOlder[] = "The downloaded add-on is older than the installed one and was not installed.";
constexpr int kOk = 1;
constexpr int kOkCancel = 3;

void waitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

void dropBinding(CScloudAddon** binding) {
    if (!*binding) return;
    unloadScloudAddon(*binding);
    delete *binding;
    *binding = nullptr;
}

// The installed add-on's release date, from its signature file, which the
// maker's key signed with the library: "" when none is installed whole.
CStr installedAddonDate() {
    CStr date;
    CStr library = addonsFolder() + CStr(addonFileName);
    if (checkSignedFile(library, CStr(addonProductId), CStr(addonDateFloor), &date) != kPackageOk) return CStr();
    return date;
}

int indexOfName(const CStrList& names, const CStr& name) {
    for (int i = 0; i < names.count(); ++i)
        if (names.getAt(i) == name) return i;  // exactly: "SCLOUD.QAD" is another file
    return -1;
}

// Downloads, verifies and installs; the user has agreed. Always true.
bool installScloudAddon(CWindow* owner, CScloudAddon** binding) {
    dropBinding(binding);
    CStr folder = addonsFolder();
    CStr bare = folder.mid(0, folder.length() - 1);
    if (!isDirectory(bare)) makeFolderPath(bare);
    if (!isDirectory(bare)) {
        webMessageBox(owner, CStr(kError), CStr("Could not create folder for add-ons"), kOk);
        return true;
    }
    // Whoever answers the products query may offer any add-on the maker
    // ever signed: none older than the one installed replaces it.
    CStr installed = installedAddonDate();
    CPackageFetch fetch;
    fetch.busy = &waitCursor;
    CFetchResult got =
        fetch.fetch(CStr(addonProductId), CStr(addonDateFloor), CStr(addonDateFloor), CStr("scloud"));
    if (got == kFetchNoProduct) {
        webMessageBox(owner, CStr(kError), CStr("Could not download add-on"), kOk);
        return true;
    }
    if (got != kFetchOk) return true;
    if (isDateLater(fetch.entry.releaseDate, installed)) {
        webMessageBox(owner, CStr(kError), CStr(kAddonOlder), kOk);
        return true;
    }
    int library = indexOfName(fetch.content.names, CStr(addonFileName));
    // The library's own signature goes with it and is checked again at
    // every load.
    int signature = indexOfName(fetch.content.names, CStr(addonFileName) + CStr(".sig"));
    if (library < 0 || signature < 0) return true;
    // The pair is staged and held, checked as held, then moved in as one:
    // a library that cannot be replaced (another instance holds it) keeps
    // its old signature beside it. A pair that cannot be put in place is
    // passed over as a failed download is: the share page goes on with
    // what loads.
    CStr target = folder + CStr(addonFileName);
    CPackageInstall install;
    if (!install.stage(fetch.zip, fetch.content.entries[size_t(library)], target) ||
        !install.stage(fetch.zip, fetch.content.entries[size_t(signature)], target + CStr(".sig")))
        return true;
    CStr date;
    if (checkSignedStreams(install.held(0), install.held(1), CStr(addonProductId), CStr(addonDateFloor), &date) !=
        kPackageOk)
        return true;
    if (isDateLater(date, installed)) {
        webMessageBox(owner, CStr(kError), CStr(kAddonOlder), kOk);
        return true;
    }
    install.commit();
    return true;
}

}  // namespace

bool ensureScloudAddon(CWindow* owner, CScloudAddon** binding) {
    CStr library = addonsFolder() + CStr(addonFileName);
    if (fileExists(library)) {
        dropBinding(binding);
        *binding = loadScloudAddon();
        CScloudAddon* a = *binding;
        if (a->valid && a->hasParams()) return true;
        if (a->valid) {
            int answer = webMessageBox(owner, CStr(kAddonUpdate),
                                       CStr("A new version of SoundCloud add-on is available. Download and install now?"),
                                       kOkCancel);
            if (answer != kOk) return true;
        } else {
            int answer = webMessageBox(
                owner, CStr(kAddonUpdate),
                CStr("A new version of SoundCloud add-on is required for uploading your tracks. Download and install now?"),
                kOkCancel);
            if (answer != kOk) return false;
        }
    } else {
        int answer = webMessageBox(
            owner, CStr(kAddonRequired),
            CStr("The SoundCloud add-on is required for uploading your tracks. Download and install now?"), kOkCancel);
        if (answer != kOk) return false;
    }
    return installScloudAddon(owner, binding);
}
