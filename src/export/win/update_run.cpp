#include "export/update_run.h"

#include <windows.h>

#include "engine/project.h"
#include "export/package_fetch.h"
#include "export/package_install.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/process.h"
#include "export/web_messages.h"

namespace {

const char kError[] = "Error";
const char kNoProductInfo[] = "Could not download product info...";
const char kNoUpdate[] = "Could not check for update...";
const char kNotSaved[] = "Could not save downloaded file";

void waitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

bool isUpdaterName(const CStr& name) {
    return name == "razidazo.exe" || name == "razidazo.app" || name == "razidazo";
}

}  // namespace

CUpdateSeams& updateSeams() {
    static CUpdateSeams seams;
    return seams;
}

void runUpdate(CWindow* owner, CProject* project) {
    CUpdateSeams& seams = updateSeams();
    CStr folder = pathAddSeparator(seams.programFolder.isEmpty() ? programFolder() : seams.programFolder);
    CPackageFetch fetch;
    fetch.busy = &waitCursor;
    CFetchResult got = fetch.fetch(CStr(kProgramProductId), CStr("20090101"), CStr(releaseDate),
                                   CStr(kProgramProductId));
    if (got == kFetchNoProduct) webMessageBox(owner, CStr(kError), CStr(kNoProductInfo), 1);
    if (got != kFetchOk) {
        webMessageBox(owner, CStr(kError), CStr(kNoUpdate), 1);
        return;
    }
    // Every file is staged beside its target before the first is replaced:
    // a full disk leaves the program as it was.
    CPackageInstall install;
    CStr updater;
    bool stagedAll = true;
    for (int i = 0; i < fetch.content.names.count() && stagedAll; ++i) {
        CStr name = fetch.content.names.getAt(i);
        CStr target = folder + name;
        stagedAll = install.stage(fetch.zip, fetch.content.entries[size_t(i)], target);
        if (isUpdaterName(name)) updater = target;
    }
    CStrList paths;
    for (int i = 0; i < install.count(); ++i) paths.add(install.stagedPath(i));
    if (stagedAll && seams.checked) seams.checked(paths);
    if (!stagedAll || !install.commit()) {
        webMessageBox(owner, CStr(kError), CStr(kNotSaved), 1);
        return;
    }
    if (updater.isEmpty() || !fileExists(updater)) {
        webMessageBox(owner, CStr(kError), CStr(kNoUpdate), 1);
        return;
    }
    // The other files are in place; the updater stays held until it runs.
    // Let go of first: the package's own settings file is written below.
    install.releaseExcept(updater);
    // Named like the updater: "razidazo" and "razidazo.exe" both give
    // "razidazo.ini"; the package's file of that name keeps its other values.
    CIniFile ini(folder + pathChangeExt(pathFileName(updater), CStr(".ini")));
    ini.writeString(CStr("update"), CStr("productId"), CStr("tonavoQV"));
    ini.writeString(CStr("update"), CStr("releaseDate"), CStr(releaseDate));
    ini.writeString(CStr("update"), CStr("versionNumber"), getVersionString());
    paths.clear();
    paths.add(updater);
    if (seams.checked) seams.checked(paths);
    // Started while still held, by the path the held file has now with
    // every link on the way resolved: whatever a link in the program
    // folder's path leads to by then, that path leads to the file whose
    // bytes were checked.
    CStr startPath;
    for (int i = 0; i < install.count(); ++i)
        if (install.target(i) == updater) startPath = install.held(i)->finalPath();
    if (startPath.isEmpty()) {
        webMessageBox(owner, CStr(kError), CStr(kNoUpdate), 1);
        return;
    }
    if (seams.startProgram)
        seams.startProgram(startPath);
    else
        runProcess(startPath, CStrList());
    install.release();
}
