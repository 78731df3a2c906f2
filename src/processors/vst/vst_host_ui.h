#pragma once
// What the plug-in host asks of the user, through hooks the windowed build
// fills at start-up (win/vst_host_ui.cpp); tests put their own answers in.
// Without hooks every question is answered "no" and messages go to the
// engine's message sink.

#include "framework/base/str.h"

class CVstPlugin;

struct CVstHostUi {
    // "File not found": the plug-in's library is in no plug-in folder. True
    // when the user chose to set the folders up (the setup dialog has run
    // and closed): the search starts again.
    bool (*askFolderSetup)(CVstPlugin* plugin) = nullptr;
    // The library exists but lies outside every plug-in folder: true loads
    // it (and runs its code).
    bool (*askLoadOutside)(CVstPlugin* plugin, const CStr& path) = nullptr;
    // A modal message with a caption ("" for none) and an OK button.
    void (*message)(const CStr& caption, const CStr& text) = nullptr;
};

void setVstHostUi(const CVstHostUi& ui);
const CVstHostUi& vstHostUi();

bool askFolderSetup(CVstPlugin* plugin);
bool askLoadOutside(CVstPlugin* plugin, const CStr& path);
void vstMessage(const CStr& caption, const CStr& text);

// While one lives on a thread, no plug-in library is loaded on that thread
// (previews of files that name plug-ins): components stay closed and keep
// what they read.
class CPluginLoadBlock {
public:
    CPluginLoadBlock();
    ~CPluginLoadBlock();
    CPluginLoadBlock(const CPluginLoadBlock&) = delete;
    CPluginLoadBlock& operator=(const CPluginLoadBlock&) = delete;
    static bool active();
};
