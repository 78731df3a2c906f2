/*
 * Keeps the recent-project list and its settings section in step: an empty path only reads, an
 * existing one goes to the front and the section is rewritten.
 */
#include "app/recent_projects.h"

#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"

void updateRecentList(CIniFile* ini, CStrList* list, const CStr& path, CPathExistsFn exists) {
    const CStr recent("recent");
    if (path.isEmpty()) {
        for (int i = 0; i < kRecentKeysRead; ++i) {
            CStr p = ini->readString(recent, intToStr(i), CStr());
            if (!p.isEmpty() && exists(p)) list->add(p);
        }
        return;
    }
    if (!exists(path)) return;
    ini->writeString(CStr("last"), CStr("project"), path);
    list->clear();
    list->add(path);
    const CStr upper = path.upper();
    for (int i = 0; i < kRecentKeysRead; ++i) {
        CStr p = ini->readString(recent, intToStr(i), CStr());
        if (!p.isEmpty() && exists(p) && p.upper() != upper) list->add(p);
    }
    // The old keys have been read by now; without this, a list shrinking from five to four would
    // leave key "4" behind.
    ini->deleteSection(recent);
    for (int i = 0; i < list->count(); ++i) ini->writeString(recent, intToStr(i), list->getAt(i));
}
