// GUI thread: the plug-in folder list and the searches in it.
#include "processors/vst/plugin_folders.h"

#include "engine/path_checks.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/folder_visits.h"
#include "framework/base/ini_file.h"

const char* const pluginFolderSection = "VSTFolders";

namespace {

// Name is both the file wanted and the result: a hit puts the folder in front of it. Found ends
// the loops of all the callers up the recursion.
void searchFolderTree(CStr& name, CStr folder, bool& found, int depth, CFolderVisits* visits) {
    if (found) return;
    folder = pathAddSeparator(folder);
    CStrList subFolders, files;
    listFolder(folder, CStr(), &subFolders, &files, false);
    const CStr wanted = name.upper();
    for (int i = 0; i < files.count(); ++i) {
        if (files.getAt(i).upper() != wanted) continue;
        name = folder + name;
        found = true;
        return;
    }
    // Tested after the file loop, so a folder at the limit still has its own files searched; only
    // its sub-folders are left out.
    if (depth >= kMaxFolderWalkDepth) return;
    // Junctions and symbolic links are followed; a folder already searched
    // (one a link leads back up to) is not searched again.
    for (int i = 0; i < subFolders.count() && !found; ++i) {
        const CStr sub = folder + subFolders.getAt(i);
        // The listing gives names only: each folder is asked for its identity.
        uint64_t volume = CFolderVisits::kUnknownVolume;
        if (visits->enter(sub, isLinkedPath(sub), 0, &volume)) searchFolderTree(name, sub, found, depth + 1, visits);
    }
}

}  // namespace

// Adds to the list without clearing it. Lines that cannot be read or name no folder are passed
// over.
void readPluginFolders(CStrList* folders) {
    if (!folders) return;
    CIniFile ini(settingsFilePath());
    CStrList lines;
    ini.readSection(CStr(pluginFolderSection), &lines);
    for (int i = 0; i < lines.count(); ++i) {
        CStr folder;
        if (readLibraryFolderLine(lines.getAt(i), &folder, nullptr) && !folder.isEmpty()) folders->add(folder);
    }
}

void pluginFoldersOf(const CProject* project, CStrList* folders) {
    if (!folders) return;
    // Without a project the settings decide as well.
    if (!project || project->readsSettings) {
        readPluginFolders(folders);
        return;
    }
    for (int i = 0; i < project->pluginFolders.count(); ++i) folders->add(project->pluginFolders.getAt(i));
}

// One visit record serves the whole recursion and begins with the start folder, so that a link
// back to the top is recognised too. Each call makes a new record, so a folder may be searched
// again in a later call.
void findFileInFolderTree(CStr& name, CStr folder, bool& found) {
    CFolderVisits visits;
    visits.start(folder);
    searchFolderTree(name, folder, found, 0, &visits);
}

CStr findInPluginFolders(const CStr& fileName, const CStrList& folders) {
    if (fileName.isEmpty()) return CStr();
    for (int i = 0; i < folders.count(); ++i) {
        // The search rewrites its name argument on a hit, so it works on a copy.
        CStr name = fileName;
        bool found = false;
        findFileInFolderTree(name, folders.getAt(i), found);
        if (found) return name;
    }
    return CStr();
}

bool liesInPluginFolder(const CStr& path, const CStrList& folders) {
    const CStr file = canonicalPath(path);
    for (int i = 0; i < folders.count(); ++i) {
        const CStr folder = canonicalPath(folders.getAt(i));
        // The added separator ends the folder's name, so that D:\Vst does not also stand for
        // D:\VstOld. A folder whose canonical form is empty matches nothing.
        if (!folder.isEmpty() && liesUnder(pathAddSeparator(folder), file)) return true;
    }
    return false;
}
