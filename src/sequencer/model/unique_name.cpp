#include "unique_name.h"

#include "engine/comp.h"

CStr makeUniqueName(const CStr& base, CComp* owner, int32_t first) {
    for (int32_t n = first;; n++) {
        CStr candidate = base + intToStr(n);
        bool taken = false;
        int count = owner ? owner->programCount() : 0;
        for (int i = 0; i < count && !taken; i++) {
            CBase* p = owner->programAt(i);
            taken = p && p->getName() == candidate;
        }
        // Each program can take one number only: the search ends.
        if (!taken) return candidate;
    }
}
