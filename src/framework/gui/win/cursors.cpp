/*
 * Maps cursor numbers to system cursors, loading the table when a requested slot is empty.
 */
#include "framework/gui/cursors.h"

#include <windows.h>

namespace {
HCURSOR table[cursorCount + 1];
}

void loadCursors() {
    static const LPCSTR ids[cursorCount] = {IDC_ARROW, IDC_WAIT, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE,
                                            IDC_SIZENS, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE};
    for (int i = 0; i < cursorCount; ++i) table[i + 1] = LoadCursorA(nullptr, ids[i]);
}

HICON__* cursorHandle(int n) {
    // Numbers start at 1, so slot 0 stays unused; a number out of range gives the arrow.
    if (n < 1 || n > cursorCount) n = 1;
    if (!table[n]) loadCursors();
    return table[n];
}
