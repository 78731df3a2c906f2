/*
 * Sends rendered files to the SoundCloud account through the loaded addon. It connects first,
 * asking for an access code when needed, then sends each file that exists under one title,
 * reporting progress through the caller's callback.
 */
#include "export/scloud_upload.h"

#include <windows.h>

#include "export/access_code_prompt.h"
#include "export/scloud_addon.h"
#include "export/web_messages.h"
#include "framework/base/file_system.h"

namespace {

CStr promptCode(void* owner) { return askAccessCode(static_cast<CWindow*>(owner)); }

void tell(const CScloudUpload& u, const CStr& text) {
    if (u.progress) u.progress(u.context, text);
}

}  // namespace

// Empty when there is no temporary folder, so callers must check before rendering to it.
CStr shareRenderPath() {
    const CStr folder = tempFolder();
    if (folder.isEmpty()) return CStr();
    return pathAddSlash(folder) + CStr("soundcloud_export.wav");
}

// True once at least one file was sent, even if others failed. Missing files are skipped without a
// message.
bool uploadToScloud(const CScloudUpload& u, CStrList* files) {
    bool sent = false;
    CScloudAddon* a = u.addon;
    if (!a || !a->valid) {
        webMessageBox(u.owner, CStr("Render"), CStr("Addon not loaded"), 1);
    } else {
        tell(u, CStr("Authorizing..."));
        // Only "Connect" and "Disconnect" write the account's state.
        bool authorised = connectScloud(a, u.askCode ? u.askCode : promptCode,
                                        u.askCode ? u.context : static_cast<void*>(u.owner), false);
        if (authorised) {
            CStr title = scloudTitle(u.title);
            tell(u, CStr("Uploading '") + title + CStr("'..."));
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            for (int i = 0; i < files->count(); ++i) {
                CStr path = files->getAt(i);
                if (!fileExists(path)) continue;
                // Here a nonzero result means success, unlike sc_connect and sc_disconnect, where
                // 0 does.
                if (a->sc_sendFile(a->handle, path.text(), title.text()) != 0)
                    sent = true;
                else
                    webMessageBox(u.owner, CStr("Render"), CStr("Could not upload file"), 1);
            }
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        }
    }
    return sent;
}
