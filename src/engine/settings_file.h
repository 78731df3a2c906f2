#pragma once
// Where the engine reads and writes its settings: "tonavoQV.ini" in the
// program folder. Tests and tools may name another file.
//
// Only the GUI thread opens the settings file: a write there replaces the
// file by moving a new one over it, which fails while another thread holds
// it open. A thread that must never open it (the preview loader) holds a
// CSettingsBarrier; a path asked for behind one is counted, so that tests
// catch a read that slipped onto such a thread.

#include <cstdint>

#include "framework/base/str.h"

CStr settingsFilePath();
// "" restores the default.
void setSettingsFilePath(const CStr& path);

class CSettingsBarrier {
public:
    CSettingsBarrier();
    ~CSettingsBarrier();
    CSettingsBarrier(const CSettingsBarrier&) = delete;
    CSettingsBarrier& operator=(const CSettingsBarrier&) = delete;

private:
    bool outer;
};
// How often settingsFilePath was asked for behind a barrier, in all.
uint32_t settingsPathsAskedBehindBarrier();
