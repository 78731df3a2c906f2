#pragma once
// The upload step of a share run: authorise (asking for the access code
// while sc_connect refuses), then send each rendered file with the title.
// The files are the run's own uniquely named renders, deleted afterwards.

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
// without a message. Every file of the list is deleted afterwards.
bool uploadToScloud(const CScloudUpload& upload, CStrList* files);

// A fresh name in the temporary folder for the share render:
// "soundcloud_export-<unique>.wav"; "" when none could be made.
CStr shareRenderPath();
