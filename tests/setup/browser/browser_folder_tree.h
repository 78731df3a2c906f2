#pragma once
// A small folder tree made by a browser test under its own temporary
// folder: folders and empty files by relative path ("/" separated).

#include <fstream>
#include <string>

#include "framework/base/file_system.h"
#include "test_support.h"

class CBrowserTestTree {
public:
    CBrowserTestTree() : root(testTempDir()) {}
    // The folder's path without its trailing separator.
    std::string path(const std::string& rel = "") const {
        std::string p = root + native(rel);
        while (!p.empty() && p.back() == testPathSep()) p.pop_back();
        return p;
    }
    void folder(const std::string& rel) {
        std::string built;
        size_t start = 0;
        while (start <= rel.size()) {
            size_t slash = rel.find('/', start);
            if (slash == std::string::npos) slash = rel.size();
            built = rel.substr(0, slash);
            makeFolder(CStr(path(built).c_str()));
            start = slash + 1;
        }
    }
    void file(const std::string& rel, const std::string& content = "") {
        const size_t slash = rel.rfind('/');
        if (slash != std::string::npos) folder(rel.substr(0, slash));
        std::ofstream(path(rel), std::ios::binary) << content;
    }
    std::string native(const std::string& rel) const {
        std::string s = rel;
        for (char& c : s)
            if (c == '/') c = testPathSep();
        return s;
    }
    std::string root;  // with its separator
};
