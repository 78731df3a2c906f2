// Folder paths, the listing of one folder and the walk down a folder tree
// (pure: walkFolder and the identities are the platform's).
#include <vector>

#include "framework/base/file_system.h"
#include "framework/base/folder_visits.h"
#include "framework/base/locked_file.h"

namespace {

struct CSubFolder {
    CStr name;
    bool isLink;
    uint64_t fileId;
};

void searchForFiles(const CStr& folder, uint64_t volume, const char* upperFilter, bool* found, int depth,
                    CFolderVisits* visits) {
    const CStr dir = pathAddSeparator(folder);
    std::vector<CSubFolder> folders;
    // The first matching file ends the walk; sub-folders are entered after
    // it, so only one folder is open at a time.
    walkFolder(dir, [&](const CFolderEntry& e) {
        if (!e.isFolder) {
            if (nameMatchesUpperFilter(e.name, e.length, upperFilter)) *found = true;
            return !*found;
        }
        if (depth < kMaxFolderWalkDepth) folders.push_back({CStr(e.name), e.isLink, e.fileId});
        return true;
    });
    for (size_t i = 0; i < folders.size() && !*found; ++i) {
        const CStr sub = dir + folders[i].name;
        uint64_t subVolume = volume;
        if (visits->enter(sub, folders[i].isLink, folders[i].fileId, &subVolume))
            searchForFiles(sub, subVolume, upperFilter, found, depth + 1, visits);
    }
}

}  // namespace

uint64_t CFolderVisits::start(const CStr& folder) {
    CFileIdentity id;
    // An index of 0 is no identity: some file systems give it to every file.
    if (!fileIdentityOf(folder, &id) || id.index == 0) return kUnknownVolume;
    seen.insert(std::make_pair(id.volume, id.index));
    return id.volume;
}

bool CFolderVisits::enter(const CStr& path, bool isLink, uint64_t fileId, uint64_t* volume) {
    // A plain sub-folder lies on its parent's volume; a link's id is the
    // link's own, so its target is asked for its identity.
    if (!isLink && fileId != 0 && *volume != kUnknownVolume) return seen.insert(std::make_pair(*volume, fileId)).second;
    CFileIdentity id;
    if (!fileIdentityOf(path, &id) || id.index == 0) {
        *volume = kUnknownVolume;
        return !isLink;
    }
    *volume = id.volume;
    return seen.insert(std::make_pair(id.volume, id.index)).second;
}

CStr pathAddSeparator(const CStr& folder) {
    const int n = folder.length();
    if (n == 0) return folder;
    const char last = folder.text()[n - 1];
    if (last == '\\' || last == '/') return folder;
    const bool forward = folder.find("/") >= 0 && folder.find("\\") < 0;
    return folder + CStr(forward ? "/" : "\\");
}

void folderContainsFiles(const CStr& folder, const CStr& filter, bool* found) {
    if (*found) return;
    CFolderVisits visits;
    const uint64_t volume = visits.start(folder);
    searchForFiles(folder, volume, filter.upper().text(), found, 0, &visits);
}

void listFolder(const CStr& folder, const CStr& filter, CStrList* folders, CStrList* files,
                bool onlyFoldersWithFiles) {
    CStrListBatch sortFolders(folders), sortFiles(files);
    const CStr upperFilter = filter.upper();
    std::vector<CStr> folderNames;
    walkFolder(folder, [&](const CFolderEntry& e) {
        if (e.isFolder) {
            if (folders) folderNames.emplace_back(e.name);
        } else if (files && nameMatchesUpperFilter(e.name, e.length, upperFilter.text())) {
            files->add(CStr(e.name));
        }
        return true;
    });
    for (const CStr& name : folderNames) {
        if (onlyFoldersWithFiles) {
            // Stops at the first match, enters each folder below once and
            // ends at a fixed depth.
            bool found = false;
            folderContainsFiles(folder + name, upperFilter, &found);
            if (!found) continue;
        }
        folders->add(name);
    }
}
