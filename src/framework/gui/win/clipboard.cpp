/*
 * Copies plain text to and from the Windows clipboard as CF_TEXT, closing the clipboard on each
 * path that opened it; when it can't be opened, setting does nothing and getting returns an empty
 * string.
 */
#include <windows.h>

#include <cstring>
#include <string>

#include "framework/gui/edit.h"

void setClipboardText(const CStr& text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // CF_TEXT data ends in a zero byte, so it is counted and copied too.
    size_t n = static_cast<size_t>(text.length()) + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n);
    if (mem) {
        void* p = GlobalLock(mem);
        if (p) {
            memcpy(p, text.text(), n);
            GlobalUnlock(mem);
            // On success the system owns the block, so it is freed here only when the call fails.
            if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
        } else {
            GlobalFree(mem);
        }
    }
    CloseClipboard();
}

CStr getClipboardText() {
    if (!OpenClipboard(nullptr)) return CStr();
    CStr out;
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h) {
        const char* p = static_cast<const char*>(GlobalLock(h));
        if (p) {
            // The block may lack a terminator; never read past its size.
            size_t size = GlobalSize(h);
            size_t n = strnlen(p, size);
            out = std::string(p, n).c_str();
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}
