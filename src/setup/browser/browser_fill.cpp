/*
 * Gives tree nodes their children: folders and files from disk, library folders from the settings
 * file, drives, built-in components and favourites. fillBrowserNode picks the source by the node's
 * kind; the library kinds read their section and pass its lines to fillFromFolderLines or
 * fillFromFolderList, which list a lone folder directly through fillFolderNode. fillFolderNode
 * adds the sub-folders at once but leaves the file names in the node's pendingFiles, from which
 * fillPendingFiles makes nodes in shares. The listing is complete only when those later calls have
 * returned false.
 */
#include "setup/browser/browser_fill.h"

#include <algorithm>
#include <memory>
#include <string>

#include "editing/library_settings.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "setup/browser/browser_favorites.h"
#include "setup/browser/browser_node.h"

const char* const kBuiltInDevices[kBuiltInDeviceCount] = {
    "Sequencer", "Synthesizer", "Multi Effect", "Arpeggiator", "Group", "MIDI In", "MIDI Out", "Audio In", "Audio Out",
};

namespace {

// A file lists nothing: it takes no filter. Its path is built in one
// buffer, so a file costs its node, its two texts and its list link.
void addFileNode(CBrowserNode* node, const char* name, int32_t fileKind, std::string* path, size_t dirLength) {
    CBrowserNode* child = new CBrowserNode(CStr(), fileKind);
    if (node->showExtensions) child->text = name;
    else child->text = pathChangeExt(CStr(name), CStr());
    child->showExtensions = node->showExtensions;
    // Cuts off the name the previous call appended and leaves the folder with its separator:
    // "C:\Loops\a.wav" becomes "C:\Loops\" again.
    path->resize(dirLength);
    path->append(name);
    child->path = path->c_str();
    child->expandable = false;
    node->addNode(child);
}

}  // namespace

void fillFolderNode(CBrowserNode* node, const CStr& folder, int32_t folderKind, int32_t fileKind) {
    const CStr dir = pathAddSeparator(folder);
    if (dir.isEmpty()) return;
    // Upper-cased once here rather than for each name; nameMatchesUpperFilter expects it that way.
    const CStr upperFilter = node->filter.upper();
    CNameBlock folders;
    std::unique_ptr<CPendingFiles> files(new CPendingFiles);
    // Only names are gathered during the walk. Nodes are made after sorting, so they can be added
    // in their final order.
    walkFolder(dir, [&](const CFolderEntry& e) {
        if (e.isFolder) folders.add(e.name, e.length);
        else if (nameMatchesUpperFilter(e.name, e.length, upperFilter.text())) files->names.add(e.name, e.length);
        return true;
    });
    folders.sortNoCase();
    files->names.sortNoCase();
    for (int i = 0; i < folders.count(); ++i) {
        const CStr name(folders.at(i));
        if (node->hideFoldersWithoutMatches) {
            // The look-ahead stops at the first match, enters no link and
            // ends at a fixed depth.
            bool found = false;
            folderContainsFiles(dir + name, upperFilter, &found);
            if (!found) continue;
        }
        CBrowserNode* child = node->addInheritingChild(name, folderKind);
        child->path = dir + name;
    }
    // Stored with its separator, so that a file's path is this text plus the name.
    files->dir = dir;
    files->fileKind = fileKind;
    // The node owns the list from here on and files is empty. This has to come before
    // fillPendingFiles, which takes its names from the node.
    node->pendingFiles = std::move(files);
    fillPendingFiles(node, kFilesShownAtOnce);
}

bool fillPendingFiles(CBrowserNode* node, int most) {
    CPendingFiles* files = node->pendingFiles.get();
    if (!files) return false;
    std::string path(files->dir.text());
    const size_t dirLength = path.size();
    // A negative most counts as 0. With 2500 names and 1000 per call, the calls end at 1000, 2000
    // and then 2500, where the list is used up.
    const int end = std::min(files->names.count(), files->next + std::max(most, 0));
    for (int i = files->next; i < end; ++i) addFileNode(node, files->names.at(i), files->fileKind, &path, dirLength);
    files->next = end;
    // Dropped as soon as its last node is made, so a null pendingFiles means that nothing is
    // waiting. The local pointer files must not be used after this.
    if (files->next >= files->names.count()) node->pendingFiles.reset();
    return node->pendingFiles != nullptr;
}

bool fillPendingFilesBelow(CTreeNode* node, int* budget) {
    bool left = false;
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(node->children->next(cursor))) {
        CBrowserNode* b = browserNode(child);
        if (b->pendingFiles && *budget > 0) {
            // Both are read before the fill, which may drop the list; total then stands for the
            // position reached. With 1200 names, 1000 of them shown, and a budget of 500, 200
            // nodes are made and 300 remain for the next folders.
            const int before = b->pendingFiles->next, total = b->pendingFiles->names.count();
            fillPendingFiles(b, *budget);
            *budget -= (b->pendingFiles ? b->pendingFiles->next : total) - before;
        }
        // Also true for a folder that got no share because the budget was already spent, so the
        // caller knows to come again.
        if (b->pendingFiles) left = true;
        if (fillPendingFilesBelow(child, budget)) left = true;
        // Spent, and some left: the rest of the tree need not be walked.
        if (left && *budget <= 0) return true;
    }
    return left;
}

namespace {

void addFolderEntry(CBrowserNode* node, const CStr& name, const CStr& folder, int32_t folderKind) {
    CBrowserNode* child = node->addInheritingChild(name, folderKind);
    child->path = folder;
}

}  // namespace

void fillFromFolderLines(CBrowserNode* node, const CStrList& lines, int32_t folderKind, int32_t fileKind) {
    for (const CStr& line : strListItems(lines)) {
        CStr folder, name;
        if (!readLibraryFolderLine(line, &folder, &name)) continue;
        // The count includes lines that are skipped: one readable line beside an unreadable one
        // gives a folder child, not the folder's content.
        if (lines.count() <= 1) fillFolderNode(node, folder, folderKind, fileKind);
        else addFolderEntry(node, name, folder, folderKind);
    }
}

void fillFromFolderList(CBrowserNode* node, const CStrList& names, const CStrList& folders, int32_t folderKind,
                        int32_t fileKind) {
    const std::vector<CStr> nameItems = strListItems(names), folderItems = strListItems(folders);
    for (size_t i = 0; i < folderItems.size(); ++i) {
        // If the list of names is the shorter one, the folder's path serves as its name.
        if (folderItems.size() <= 1) fillFolderNode(node, folderItems[i], folderKind, fileKind);
        else addFolderEntry(node, i < nameItems.size() ? nameItems[i] : folderItems[i], folderItems[i], folderKind);
    }
}

void addBuiltInDevices(CBrowserNode* node) {
    for (const char* name : kBuiltInDevices) {
        CBrowserNode* child = node->addInheritingChild(CStr(name), kNodeComponent);
        child->path = CStr(name);
        child->expandable = false;
    }
}

namespace {

void fillFromSection(CBrowserNode* node, const char* section, int32_t folderKind, int32_t fileKind) {
    CStrList lines;
    CIniFile(settingsFilePath()).readSection(CStr(section), &lines);
    fillFromFolderLines(node, lines, folderKind, fileKind);
}

void fillFromLibrary(CBrowserNode* node, const char* section, int32_t folderKind, int32_t fileKind) {
    // The section's lines are folder path = display name, as the setup
    // dialog writes them; readLibraryFolders serves for the program's
    // default folder of an empty section.
    CStrList lines;
    CIniFile(settingsFilePath()).readSection(CStr(section), &lines);
    // A single line with "=" is enough to use the section as it stands; only a section with none
    // goes on to readLibraryFolders.
    for (int i = 0; i < lines.count(); ++i)
        if (lines.getAt(i).find("=") >= 0) return fillFromFolderLines(node, lines, folderKind, fileKind);
    CStrList names, folders;
    readLibraryFolders(CStr(section), &names, &folders);
    fillFromFolderList(node, names, folders, folderKind, fileKind);
}

}  // namespace

CBrowserFillResult fillBrowserNode(CBrowserNode* node) {
    // Existing children count as already filled, so a node must be cleared before it can be listed
    // anew. A folder that turned out empty is read again at the next call.
    if (!node || !node->expanded || node->children->count > 0) return kFillDone;
    switch (node->kind) {
        case kNodeDisks: {
            CStrList names, paths;
            listRoots(&names, &paths);
            // Runs to the end of the shorter list, so a name without a path gives no node.
            for (int i = 0; i < names.count() && i < paths.count(); ++i)
                addFolderEntry(node, names.getAt(i), paths.getAt(i), kNodeFolder);
            break;
        }
        case kNodeProjects: fillFromLibrary(node, "ProjectFolders", kNodeFolder, kNodeFile); break;
        case kNodePlugins:
            fillFromSection(node, "VSTFolders", kNodePluginFolder, kNodePlugin);
            // Both tests are needed: a plug-in folder that is set but holds nothing leaves the
            // branch empty without asking for the setup.
            if (node->children->count == 0 && !hasVstFolders()) return kFillAskVstSetup;
            break;
        case kNodePluginFolder: fillFolderNode(node, node->path, kNodePluginFolder, kNodePlugin); break;
        // Read from the section alone, as for plug-ins; projects, presets and loops go through
        // fillFromLibrary, which can fall back on a default folder.
        case kNodeSamples: fillFromSection(node, "SampleFolders", kNodeFolder, kNodeFile); break;
        case kNodePresets: fillFromLibrary(node, "PresetFolders", kNodeFolder, kNodeFile); break;
        case kNodeLoops: fillFromLibrary(node, "ClipFolders", kNodeFolder, kNodeFile); break;
        case kNodeFolder: fillFolderNode(node, node->path, kNodeFolder, kNodeFile); break;
        case kNodeComponents: addBuiltInDevices(node); break;
        case kNodeFavorites: fillFavorites(node); break;
        default: return kFillNotHandled;
    }
    return kFillDone;
}
