// Native builds have no message box: the text goes to standard error.
#include <cstdio>
#include <unistd.h>

#include "framework/base/os_messages.h"

void showMessage(const CStr& text) { fprintf(stderr, "%s\n", text.text()); }

CStr programPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return CStr();
    buf[n] = 0;
    return CStr(buf);
}
