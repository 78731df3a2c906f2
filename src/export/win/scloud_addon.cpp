#include "export/scloud_addon.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/settings_file.h"
#include "export/package_signature.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/locked_file.h"

const char* const addonFileName = "scloud.qad";
const char* const addonProductId = "addon:scloud";
const char* const addonDateFloor = "20000101";

namespace {

CStr* addonProgramFolder = nullptr;

template <typename T>
T entryPoint(HMODULE m, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

void (*addonCheckedHook)(const CStr&) = nullptr;

std::vector<wchar_t> widePath(const CStr& path) {
    int n = MultiByteToWideChar(CP_ACP, 0, path.text(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::vector<wchar_t> wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.text(), -1, wide.data(), n);
    return wide;
}

void writeConnected(bool connected) {
    CIniFile ini(settingsFilePath());
    ini.writeInt(CStr("scloud"), CStr("connected"), connected ? 1 : 0);
}

// True when the module was mapped from the file of that identity.
bool moduleIsFile(HMODULE m, const CFileIdentity& file) {
    char name[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(m, name, sizeof name);
    CFileIdentity mapped;
    return n > 0 && n < sizeof name && fileIdentityOf(CStr(name), &mapped) && mapped == file;
}

// Loads the library with its imports taken from the system folder only. A
// system without that search (Windows 7 before its 2011 loader update)
// refuses the flag; its plain search never looks beside the library either.
HMODULE loadFromSystemFolderOnly(const wchar_t* path) {
    HMODULE m = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!m && GetLastError() == ERROR_INVALID_PARAMETER) m = LoadLibraryExW(path, nullptr, 0);
    return m;
}

}  // namespace

void setAddonProgramFolderForTests(const CStr& folder) {
    delete addonProgramFolder;
    addonProgramFolder = folder.isEmpty() ? nullptr : new CStr(folder);
}

CStr addonsFolder() {
    CStr program = addonProgramFolder ? *addonProgramFolder : programFolder();
    return pathAddSeparator(pathAddSeparator(program) + CStr("addons"));
}

CStr addonText(const char* text) {
    if (!text) return CStr();
    size_t n = 0;
    while (n < size_t(kMaxAddonText) && text[n]) ++n;
    return CStr(std::string(text, n).c_str());
}

CStr CScloudAddon::userName() const { return valid ? addonText(sc_getUsername(handle)) : CStr(); }

CStr CScloudAddon::param(const char* key) const {
    return valid && hasParams() ? addonText(sc_getParam(handle, key)) : CStr();
}

void setAddonCheckedHookForTests(void (*hook)(const CStr& libraryPath)) { addonCheckedHook = hook; }

CScloudAddon* loadScloudAddon() {
    CScloudAddon* a = new CScloudAddon;
    a->libraryPath = addonsFolder() + CStr(addonFileName);
    // Checked right before loading: code that runs in the program must be
    // the maker's, whatever lies in the folder. The bytes checked are read
    // through a handle that lets no one write, rename or delete the file
    // until it is loaded. The loader is given the path the held file has
    // now with every link on the way resolved (links in the program
    // folder's path, a synced or linked folder, are fine: whatever they
    // lead to later, that path leads to the held file), and the module is
    // kept only when it was mapped from that file.
    CLockedFile held(a->libraryPath);
    if (!held.isOpen()) return a;
    CFileIdentity checked;
    if (!held.identity(&checked)) return a;
    if (checkSignedStream(&held, a->libraryPath, CStr(addonProductId), CStr(addonDateFloor)) != kPackageOk) return a;
    if (addonCheckedHook) addonCheckedHook(a->libraryPath);
    const CStr loadPath = held.finalPath();
    std::vector<wchar_t> wide = loadPath.isEmpty() ? std::vector<wchar_t>() : widePath(loadPath);
    HMODULE m = wide.empty() ? nullptr : loadFromSystemFolderOnly(wide.data());
    // The loader found the file by its name again: what it mapped must be
    // the file checked, else none of it is used.
    if (m && !moduleIsFile(m, checked)) {
        FreeLibrary(m);
        m = nullptr;
    }
    held.close();
    a->module = m;
    if (!m) return a;
    a->sc_create = entryPoint<ScCreateFn>(m, "sc_create");
    a->sc_destroy = entryPoint<ScDestroyFn>(m, "sc_destroy");
    a->sc_setCode = entryPoint<ScSetCodeFn>(m, "sc_setCode");
    a->sc_sendFile = entryPoint<ScSendFileFn>(m, "sc_sendFile");
    a->sc_connect = entryPoint<ScConnectFn>(m, "sc_connect");
    a->sc_disconnect = entryPoint<ScDisconnectFn>(m, "sc_disconnect");
    a->sc_getUsername = entryPoint<ScGetUsernameFn>(m, "sc_getUsername");
    a->sc_setParam = entryPoint<ScSetParamFn>(m, "sc_setParam");
    a->sc_getParam = entryPoint<ScGetParamFn>(m, "sc_getParam");
    a->valid = a->sc_create && a->sc_destroy && a->sc_setCode && a->sc_sendFile && a->sc_connect &&
               a->sc_disconnect && a->sc_getUsername;
    if (!a->valid) return a;
    a->handle = a->sc_create();
    CIniFile ini(settingsFilePath());
    a->connected = ini.readInt(CStr("scloud"), CStr("connected"), 0) == 1;
    if (a->connected && !a->userName().isEmpty()) return a;
    if (a->sc_disconnect(a->handle) == 0) a->connected = false;
    return a;
}

void unloadScloudAddon(CScloudAddon* a) {
    if (!a) return;
    if (a->valid) {
        a->valid = false;
        a->sc_destroy(a->handle);
    }
    if (a->module) FreeLibrary(static_cast<HMODULE>(a->module));
    a->module = nullptr;
}

bool connectScloud(CScloudAddon* a, CStr (*askCode)(void* context), void* context, bool remember) {
    if (!a || !a->valid) return false;
    for (;;) {
        if (a->sc_connect(a->handle) == 0) {
            a->connected = true;
            if (remember) writeConnected(true);
            return true;
        }
        CStr code = askCode ? askCode(context) : CStr();
        if (code.isEmpty()) return false;
        a->sc_setCode(a->handle, code.text());
    }
}

void disconnectScloud(CScloudAddon* a) {
    if (!a || !a->valid) return;
    if (a->sc_disconnect(a->handle) == 0) a->connected = false;
    writeConnected(a->connected);
}

void setScloudSharing(CScloudAddon* a, int index) {
    if (!a || !a->valid || !a->sc_setParam) return;
    if (index == 0) a->sc_setParam(a->handle, "sharing", "public");
    if (index == 1) a->sc_setParam(a->handle, "sharing", "private");
}

int scloudSharingIndex(const CScloudAddon* a) {
    if (!a || !a->valid || !a->sc_getParam) return 0;
    return addonText(a->sc_getParam(a->handle, "sharing")) == "private" ? 1 : 0;
}

CStr scloudTitle(const CStr& trackName) { return trackName.isEmpty() ? CStr("untitled") : trackName; }

CStr scloudTrackUrl(const CScloudAddon* a) { return a ? a->param("url") : CStr(); }
