#include "export/update_run.h"

#include <windows.h>

#include "engine/project.h"
#include "export/package_fetch.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/process.h"
#include "export/web_messages.h"

namespace {

const char kError[] = "Error";
const char kNoProductInfo[] = "Could not download product info...";
const char kNoUpdate[] = "Could not check for update...";
const char kNotSaved[] = "Could not save downloaded file";
const char kStagedSuffix[] = ".update-new";
const char kKeptSuffix[] = ".update-old";

void waitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

bool isUpdaterName(const CStr& name) {
    return name == "razidazo.exe" || name == "razidazo.app" || name == "razidazo";
}

}  // namespace

CUpdateSeams& updateSeams() {
    static CUpdateSeams seams;
    return seams;
}

bool replaceStagedFiles(const CStrList& staged, const CStrList& targets) {
    int done = 0;
    bool ok = true;
    for (; done < staged.count(); ++done) {
        CStr target = targets.getAt(done);
        CStr kept = target + CStr(kKeptSuffix);
        deleteFile(kept);
        // A running program cannot be overwritten but can be renamed.
        if (fileExists(target) && !moveFileReplacing(target, kept)) {
            ok = false;
            break;
        }
        if (!moveFileReplacing(staged.getAt(done), target)) {
            moveFileReplacing(kept, target);
            ok = false;
            break;
        }
    }
    for (int i = done - 1; i >= 0; --i) {
        CStr target = targets.getAt(i);
        CStr kept = target + CStr(kKeptSuffix);
        if (!ok) {
            deleteFile(target);
            if (fileExists(kept)) moveFileReplacing(kept, target);
        } else {
            deleteFile(kept);  // the running program's old file stays until it ends
        }
    }
    if (!ok)
        for (int i = done; i < staged.count(); ++i) deleteFile(staged.getAt(i));
    return ok;
}

void runUpdate(CWindow* owner, CProject* project) {
    CUpdateSeams& seams = updateSeams();
    CStr folder = pathAddSeparator(seams.programFolder.isEmpty() ? programFolder() : seams.programFolder);
    CStr updater;
    {
        CPackageFetch fetch;
        fetch.busy = &waitCursor;
        CFetchResult got = fetch.fetch(CStr(kProgramProductId), CStr("20090101"), CStr(releaseDate),
                                       CStr(kProgramProductId));
        if (got == kFetchNoProduct) webMessageBox(owner, CStr(kError), CStr(kNoProductInfo), 1);
        if (got != kFetchOk) {
            webMessageBox(owner, CStr(kError), CStr(kNoUpdate), 1);
            return;
        }
        CStrList dirs, files, staged, targets;
        listFolder(fetch.sourceFolder, CStr(), &dirs, &files, false);
        // Every file is copied beside its target before the first is
        // replaced: a full disk leaves the program as it was.
        bool stagedAll = true;
        for (int i = 0; i < files.count() && stagedAll; ++i) {
            CStr target = folder + files.getAt(i);
            CStr copy = target + CStr(kStagedSuffix);
            stagedAll = copyFile(fetch.sourceFolder + files.getAt(i), copy);
            staged.add(copy);
            targets.add(target);
            if (isUpdaterName(files.getAt(i))) updater = target;
        }
        if (!stagedAll || !replaceStagedFiles(staged, targets)) {
            for (int i = 0; i < staged.count(); ++i) deleteFile(staged.getAt(i));
            webMessageBox(owner, CStr(kError), CStr(kNotSaved), 1);
            return;
        }
    }
    if (updater.isEmpty() || !fileExists(updater)) {
        webMessageBox(owner, CStr(kError), CStr(kNoUpdate), 1);
        return;
    }
    // Named like the updater: "razidazo" and "razidazo.exe" both give "razidazo.ini".
    CIniFile ini(folder + pathChangeExt(pathFileName(updater), CStr(".ini")));
    ini.writeString(CStr("update"), CStr("productId"), CStr("tonavoQV"));
    ini.writeString(CStr("update"), CStr("releaseDate"), CStr(releaseDate));
    ini.writeString(CStr("update"), CStr("versionNumber"), getVersionString());
    if (seams.startProgram)
        seams.startProgram(updater);
    else
        runProcess(updater, CStrList());
}
