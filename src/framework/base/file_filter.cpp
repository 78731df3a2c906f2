#include "file_system.h"

bool fileMatchesFilter(const CStr& fileName, const CStr& filter) {
    if (filter.isEmpty()) return true;
    CStr ext = pathExt(fileName).upper();
    return !ext.isEmpty() && filter.upper().find(ext.text()) >= 0;
}
