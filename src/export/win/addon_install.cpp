#include "export/addon_install.h"

#include <windows.h>

#include "export/package_fetch.h"
#include "export/package_signature.h"
#include "export/scloud_addon.h"
#include "export/web_messages.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"

namespace {

const char kAddonUpdate[] = "Add-on update";
const char kAddonRequired[] = "Add-on required";
const char kError[] = "Error";
constexpr int kOk = 1;
constexpr int kOkCancel = 3;

void waitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

void dropBinding(CScloudAddon** binding) {
    if (!*binding) return;
    unloadScloudAddon(*binding);
    delete *binding;
    *binding = nullptr;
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
    CPackageFetch fetch;
    fetch.busy = &waitCursor;
    CFetchResult got = fetch.fetch(CStr(addonProductId), CStr("20000101"), CStr("20000101"), CStr("scloud"));
    if (got == kFetchNoProduct) {
        webMessageBox(owner, CStr(kError), CStr("Could not download add-on"), kOk);
        return true;
    }
    if (got != kFetchOk) return true;
    CStrList dirs, files;
    listFolder(fetch.sourceFolder, CStr(), &dirs, &files, false);
    for (int i = 0; i < files.count(); ++i) {
        // Exactly this name: "SCLOUD.QAD" is another file.
        if (files.getAt(i) != addonFileName) continue;
        CStr library = fetch.sourceFolder + files.getAt(i);
        // The library's own signature goes with it and is checked again
        // at every load.
        if (checkSignedFile(library, CStr(addonProductId), CStr("20000101")) != kPackageOk) break;
        CStr target = folder + CStr(addonFileName);
        if (replaceFile(library + CStr(".sig"), target + CStr(".sig"))) replaceFile(library, target);
        break;
    }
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
