#pragma once
// The setup dialog's pages, its tab row and the Global page's start-up
// list: the rules apart from the controls.

#include <cstdint>

enum CSetupPage : int32_t {
    kSetupProject = 0,
    kSetupGlobal = 1,
    kSetupAudio = 2,
    kSetupMidi = 3,
    kSetupBrowser = 4,
    kSetupLooks = 5,
    kSetupShortcuts = 6,
    kSetupPageCount = 7,
};

constexpr int kSetupTabWidth = 48;
constexpr int kSetupDefaultPage = kSetupAudio;  // [options] page when missing

// "Project", "Global", "Audio", "MIDI", "Browser", "Looks", "Shortcuts";
// "" outside 0..6.
const char* setupPageName(int page);
bool isSetupPage(int page);

// The page a release at (x, y) on the tab row (barWidth x barHeight) asks
// for: the tab under it, or -1 when the release is off the tabs (a press
// dragged away) or on the page already shown.
int setupPageAt(int x, int y, int barWidth, int barHeight, int currentPage);

// The Global page's "Startup" list: the entries "Welcome", "Default
// Project", "Empty Project", "Last project" stand for the [options]
// startwith values -1, 0, 1, 2.
constexpr int kStartupChoices = 4;
const char* startupChoiceName(int position);
// The position shown for a stored value (value + 1); -1, no entry, for a
// value the list has no entry for.
int startupPosition(int startWith);
int startupValue(int position);
