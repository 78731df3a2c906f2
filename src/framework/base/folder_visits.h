#pragma once
// The folders a walk down a tree has entered, by identity (volume and file
// id). Walks follow junctions and symbolic links (a library folder kept
// behind one, or in a synced folder whose folders are reparse points) and
// enter each folder once: a link back up the tree, or a second way to a
// folder, leads nowhere new. A folder's id comes from its parent's listing
// where it gives one; only the top folder and the folders reached through
// a link are asked for theirs.

#include <cstdint>
#include <set>
#include <utility>

#include "framework/base/str.h"

class CFolderVisits {
public:
    // A volume not known (no volume has this number).
    static constexpr uint64_t kUnknownVolume = ~uint64_t(0);
    // The walk's top folder, entered. Returns its volume for the folders
    // below.
    uint64_t start(const CStr& folder);
    // A sub-folder at path, listed by its parent (on *volume) with that
    // link flag and file id (CFolderEntry): true the first time it is met.
    // *volume becomes the volume of the sub-folder (a link may lead to
    // another). A folder whose identity cannot be read is entered only when
    // it is no link: without its identity nothing tells where a link leads.
    bool enter(const CStr& path, bool isLink, uint64_t fileId, uint64_t* volume);

private:
    std::set<std::pair<uint64_t, uint64_t>> seen;
};
