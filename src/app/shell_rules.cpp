/*
 * Turns plain values such as paths, menu tags and settings numbers into the shell's choices and
 * texts. The functions keep no state between calls, so their order does not matter; only
 * fileWindowFolder looks at the disk. An empty string from unusablePathText or productPageLink
 * means there is nothing to report or to open.
 */
#include "app/shell_rules.h"

#include <cstdio>
#include <cstring>

#include "engine/project.h"
#include "framework/base/file_system.h"

const char* const savePromptCaption = "tonavoQV2";
const char* const exportUnavailableText = "Exporting is not available in this version: nothing was rendered.";
const char* const homePageLink = "https://www.tonavoq.example/";

namespace {
const char* const updateCheckLink =
    "https://www.tonavoq.example/checkupdate?os=%s&version=%s&versioncode=%s&releasedate=%s";
}

CStr savePromptText(const CStr& projectPath) {
    if (projectPath.isEmpty()) return CStr("Save changes?");
    return CStr("Save changes to ") + projectPath + CStr("?");
}

CStr fileWindowFolder(const CStr& chosen, const CStr& projectPath, const CStr& lastProject, const CStr& fallback) {
    if (!chosen.isEmpty() && isDirectory(chosen)) return chosen;
    // These two name files, so the file itself must still exist, not just its folder; the current
    // project is tried before the last one.
    for (const CStr* file : {&projectPath, &lastProject}) {
        const CStr folder = pathFolder(*file);
        if (!folder.isEmpty() && fileExists(*file) && isDirectory(folder)) return folder;
    }
    return fallback;
}

CLookChoice chooseLook(int lookValue, bool defaultFileExists, bool themeFileExists) {
    switch (lookValue) {
        // A missing file falls back to dark, not light: -2 without the default file gives
        // lookDark, as does an unlisted value such as 5.
        case -2: return defaultFileExists ? lookDefaultFile : lookDark;
        case -1: return themeFileExists ? lookThemeFile : lookDark;
        case 0: return lookLight;
        default: return lookDark;
    }
}

bool isUpdatedRelease(const CStr& stored, const CStr& release) {
    // strcmp compares byte by byte, so this matches calendar order only for dates written year
    // first in fixed width; equal dates give false.
    return !stored.isEmpty() && std::strcmp(stored.text(), release.text()) < 0;
}

CDroppedKind droppedFileKind(const CStr& path) {
    // Lower-cased first, so "SONG.QV" counts as a project too.
    CStr ext = pathExt(path).lower();
    if (ext == ".qv") return droppedProject;
    if (ext == ".qvl") return droppedLook;
    if (ext == ".qcs") return droppedControlSet;
    return droppedOther;
}

CStr unusablePathText(const CStr& path) {
    if (path.find("?") >= 0)
        return CStr("Cannot open ") + path + CStr(": its name has characters that the system's language for "
                                                  "programs cannot hold. Rename it and try again.");
    // A length of 259 passes and 260 is refused.
    if (path.length() > kMaxPathLength)
        return CStr("Cannot open ") + path + CStr(": its path is longer than ") + intToStr(kMaxPathLength) +
               CStr(" characters. Move it to a shorter path and try again.");
    return CStr();
}

CStr updateCheckAddress() {
    char text[512];
    // The arguments fill the %s marks by position: os, version, version code, release date. A
    // longer result would be cut to 511 characters.
    std::snprintf(text, sizeof text, updateCheckLink, "win", versionText, shortVersion, releaseDate);
    return CStr(text);
}

namespace {
struct ProductPage {
    int tag;
    const char* path;
};
const ProductPage kProductPages[] = {
    {6, "products/"},
    {8, "products/drumkits/"},
    {10, "products/soundpacks/"},
    {11, "products/plugins/"},
};
}  // namespace

CStr productPageLink(int tag) {
    for (const ProductPage& p : kProductPages)
        if (p.tag == tag) return CStr(homePageLink) + CStr(p.path);
    return CStr();
}

CStr noSequencerText(const char* verb) {
    return CStr("Can't ") + CStr(verb) + CStr(" without a Sequencer: add one on the Modular page");
}

CStr welcomeTitle() { return CStr("Welcome to ") + CStr(productName) + CStr(" ") + CStr(versionText); }

CStr programTitle() { return CStr(productName) + CStr(" ") + CStr(versionText); }
