#pragma once
// Which files of a package are its content: the files at the archive's top,
// or, when the archive holds a folder named like the package ("scloud" in
// "scloud.zip"), the files of that folder instead. Folders below are not
// content. Names are the entries' safe names without the folder.

#include <vector>

#include "framework/base/str.h"
#include "framework/base/str_list.h"

struct CZipArchive;

struct CPackageContent {
    CStrList names;
    std::vector<int> entries;  // the entry of each name
};

// Reads every entry's information; kZipOk, or the code of the first entry
// that cannot be read or whose name would leave the target folder (the
// whole package is refused then). A name given twice (in any letter case,
// as the file system sees it) is the later entry's, as unpacking would leave it.
int32_t listPackageContent(CZipArchive* zip, const CStr& packageName, CPackageContent* content);
