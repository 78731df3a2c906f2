#include "setup/dialog/setup_pages.h"

namespace {

const char* const kPageNames[kSetupPageCount] = {"Project", "Global", "Audio", "MIDI", "Browser", "Looks", "Shortcuts"};
const char* const kStartupNames[kStartupChoices] = {"Welcome", "Default Project", "Empty Project", "Last project"};

}  // namespace

const char* setupPageName(int page) { return isSetupPage(page) ? kPageNames[page] : ""; }

bool isSetupPage(int page) { return page >= 0 && page < kSetupPageCount; }

int setupPageAt(int x, int y, int barWidth, int barHeight, int currentPage) {
    // Integer division rounds towards zero: x from -47 to -1 would give
    // the first tab, so anything off the bar is tested first.
    if (x < 0 || y < 0 || x >= barWidth || y >= barHeight) return -1;
    const int page = x / kSetupTabWidth;
    if (!isSetupPage(page) || page == currentPage) return -1;
    return page;
}

const char* startupChoiceName(int position) {
    return position >= 0 && position < kStartupChoices ? kStartupNames[position] : "";
}

int startupPosition(int startWith) { return startWith >= -1 && startWith <= 2 ? startWith + 1 : -1; }

int startupValue(int position) { return position - 1; }
