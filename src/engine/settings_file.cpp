/*
 * Gives the override path if one is set, else the default. Behind a barrier the request is counted
 * but still answered.
 */
#include "engine/settings_file.h"

#include <atomic>

#include "framework/base/file_system.h"

namespace {

CStr& overridePath() {
    static CStr path;
    return path;
}

thread_local bool barred = false;
std::atomic<uint32_t> askedBehindBarrier{0};

}  // namespace

CStr settingsFilePath() {
    if (barred) askedBehindBarrier.fetch_add(1);
    if (!overridePath().isEmpty()) return overridePath();
    return programFolder() + CStr("tonavoQV.ini");
}

void setSettingsFilePath(const CStr& path) { overridePath() = path; }

// Only the outermost barrier on a thread lifts the bar; a nested one leaves it standing.
CSettingsBarrier::CSettingsBarrier() : outer(!barred) { barred = true; }

CSettingsBarrier::~CSettingsBarrier() {
    if (outer) barred = false;
}

uint32_t settingsPathsAskedBehindBarrier() { return askedBehindBarrier.load(); }
