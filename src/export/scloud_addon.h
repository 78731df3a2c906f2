#pragma once
// The binding of the share add-on "scloud.qad" in the folder "addons" of
// the program folder: its entry points by name, its handle, whether the
// account is connected. The library is loaded only when its signature file
// ("scloud.qad.sig") holds the release key's signature over it, read
// through a hold that keeps the file from being changed, renamed or
// deleted until it is loaded; it is loaded by the held file's own path
// with every link on the way resolved, and kept only when the module
// loaded is that very file. Its imports come from the system folder
// alone, never from beside it.

#include "export/scloud_api.h"
#include "framework/base/str.h"

class CScloudAddon {
public:
    bool valid = false;
    void* module = nullptr;
    int handle = 0;
    ScCreateFn sc_create = nullptr;
    ScDestroyFn sc_destroy = nullptr;
    ScSetCodeFn sc_setCode = nullptr;
    ScSendFileFn sc_sendFile = nullptr;
    ScConnectFn sc_connect = nullptr;
    ScDisconnectFn sc_disconnect = nullptr;
    ScGetUsernameFn sc_getUsername = nullptr;
    ScSetParamFn sc_setParam = nullptr;  // optional
    ScGetParamFn sc_getParam = nullptr;  // optional
    bool connected = false;
    CStr libraryPath;

    bool hasParams() const { return sc_setParam && sc_getParam; }
    // sc_getUsername, "" for a null answer.
    CStr userName() const;
    // sc_getParam when both optional entry points exist, else "".
    CStr param(const char* key) const;
};

extern const char* const addonFileName;  // "scloud.qad"
extern const char* const addonProductId;  // "addon:scloud"
extern const char* const addonDateFloor;  // every add-on release is signed later than this
// The add-ons folder, ending with a separator.
CStr addonsFolder();
// Tests: the program folder the add-ons folder lies in ("" the program's).
void setAddonProgramFolderForTests(const CStr& folder);
// Tests only: called between the library's check and its loading (while
// the file is held), e.g. to try to swap it.
void setAddonCheckedHookForTests(void (*hook)(const CStr& libraryPath));

CScloudAddon* loadScloudAddon();
void unloadScloudAddon(CScloudAddon* addon);

// A text the add-on returned: "" for null, at most this many bytes.
constexpr int kMaxAddonText = 4096;
CStr addonText(const char* text);

// The connect loop: sc_connect until it answers 0, asking for the access
// code after each refusal; an empty answer gives up. Connected: the flag is
// set, and with `remember` (the "Connect" button, not an upload's own
// connect) [scloud] connected = 1 written. True when connected.
bool connectScloud(CScloudAddon* addon, CStr (*askCode)(void* context), void* context, bool remember);
// sc_disconnect; a 0 answer clears the flag; [scloud] connected is written
// with the flag either way.
void disconnectScloud(CScloudAddon* addon);
// The Public/Private choice, sent at once through sc_setParam (when the
// add-on has it): 0 "public", 1 "private".
void setScloudSharing(CScloudAddon* addon, int index);
// 1 when the add-on has sc_getParam and it says "private" for "sharing",
// else 0.
int scloudSharingIndex(const CScloudAddon* addon);
// The title sent for a track name: "untitled" for an empty one.
CStr scloudTitle(const CStr& trackName);
// The uploaded track's address for the done page: only with both optional
// entry points and a non-empty answer.
CStr scloudTrackUrl(const CScloudAddon* addon);
