#include <vector>

#include "file_stream.h"
#include "file_system.h"

bool copyFile(const CStr& source, const CStr& target) {
    CFileStream in(source, 0);
    if (!in.isOpen()) return false;
    const bool existed = fileExists(target);
    bool ok;
    {
        CFileStream out(target, 1);
        if (!out.isOpen()) return false;
        std::vector<char> piece(65536);
        ok = true;
        int got;
        while (ok && (got = in.read(piece.data(), static_cast<int>(piece.size()))) > 0)
            ok = out.write(piece.data(), got) == got;
        // A short read is the end only when the source reports no error.
        ok = !in.hasError() && out.close() && ok;
    }
    // A copy cut short is no copy: a target made here goes again.
    if (!ok && !existed) deleteFile(target);
    return ok;
}
