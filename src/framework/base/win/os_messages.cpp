#include "../os_messages.h"

#include <windows.h>

void showMessage(const CStr& text) {
    MessageBoxA(nullptr, text.text(), "", MB_OK);
}

CStr programPath() {
    // Grow past MAX_PATH so a deep install folder is not cut.
    DWORD size = MAX_PATH;
    for (int tries = 0; tries < 6; ++tries, size *= 2) {
        char* buf = new char[size];
        DWORD n = GetModuleFileNameA(nullptr, buf, size);
        if (n > 0 && n < size) {
            CStr r(buf);
            delete[] buf;
            return r;
        }
        delete[] buf;
        if (n == 0) break;
    }
    return CStr();
}
