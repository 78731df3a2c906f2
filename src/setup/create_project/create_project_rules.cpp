/*
 * Works out the create-project dialog's recent rows and its closing answer without any window. The
 * file test is passed in, so the rows do not depend on how a file is looked up.
 */
#include "setup/create_project/create_project_rules.h"

#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"

namespace {
const char* const kTemplateNames[kProjectTemplateCount] = {
    "Empty Project", "Default", "Drum & bass", "MIDI sequencer", "Multi-track recorder", "Guitar Project",
    "Modular setup"};
}  // namespace

const char* projectTemplateName(int code) {
    return code >= 0 && code < kProjectTemplateCount ? kTemplateNames[code] : "";
}

void recentProjectRows(const CStrList& sectionLines, CFileExistsFn exists, CStrList* names, CStrList* paths) {
    int looked = 0;
    CListNode* n = nullptr;
    while (void* it = sectionLines.list.next(n)) {
        if (looked++ >= kRecentLinesListed) break;
        const CStr path = iniLineValue(static_cast<CStrItem*>(it)->text);
        if (path.isEmpty() || !exists(path)) continue;
        names->add(pathChangeExt(pathFileName(path), CStr()));
        paths->add(path);
    }
}

int createProjectAnswer(int mode, bool ok, int choice, const CStrList& names, CStr* path) {
    if (!ok) return -2;
    // Tested first, so it wins when both bits are set; the dialog clears it once a recent file is
    // picked.
    if (mode & createModeTemplates) {
        if (choice >= 0 && choice < kProjectTemplateCount) return choice;
        *path = names.getAt(choice);
        return -1;
    }
    if (mode & createModeRecent) {
        *path = names.getAt(choice);
        return -1;
    }
    return -2;
}
