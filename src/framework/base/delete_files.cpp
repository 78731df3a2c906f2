/*
 * Empties the list front first, whether or not each deletion succeeds.
 */
#include <cstdio>

#include "str_list.h"

void CStrList::deleteFiles() {
    while (count() > 0) {
        CStr path = getAt(0);
        removeAt(0);
        remove(path.text());
    }
}
