#include <vector>

#include "file_stream.h"
#include "file_system.h"

bool copyFile(const CStr& source, const CStr& target) {
    CFileStream in(source, 0);
    if (!in.isOpen()) return false;
    CFileStream out(target, 1);
    if (!out.isOpen()) return false;
    std::vector<char> piece(65536);
    bool ok = true;
    int got;
    while ((got = in.read(piece.data(), static_cast<int>(piece.size()))) > 0) {
        if (out.write(piece.data(), got) != got) {
            ok = false;
            break;
        }
    }
    return out.close() && ok;
}
