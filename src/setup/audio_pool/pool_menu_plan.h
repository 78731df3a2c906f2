#pragma once
// The commands a pool file's context menu offers, in menu order.

struct CPoolMenuPlan {
    bool copyToFolder = false;  // "Copy to Audio Folder": on disk, outside the audio folder
    bool copyAll = false;       // "Copy All to Audio Folder"
    bool remove = false;        // "Remove": unused, not a file of the audio folder
    bool erase = false;         // "Delete": unused, a streamed file of the audio folder
    bool showInFolder = false;  // "Show in folder": on disk
};
