#pragma once
// The upload step of a share run: authorise (asking for the access code
// while sc_connect refuses), then send each rendered file with the title.

#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CWindow;
class CScloudAddon;

struct CScloudUpload {
    CWindow* owner = nullptr;
    CScloudAddon* addon = nullptr;
    CStr title;  // the track name; "untitled" when empty
    // Told "Authorizing..." and "Uploading '<title>'..." (may be null).
    void (*progress)(void* context, const CStr& text) = nullptr;
    void* context = nullptr;
    // Asks for the access code; null: the masked prompt on the owner.
    CStr (*askCode)(void* context) = nullptr;
};

// True when at least one file was sent. Reports "Addon not loaded" and
// "Could not upload file" (caption "Render"); an empty access code ends it
// without a message. The files stay where they are.
bool uploadToScloud(const CScloudUpload& upload, CStrList* files);

// The share render's file: "soundcloud_export.wav" in the temporary
// folder; "" when there is none.
CStr shareRenderPath();
