/*
 * Owns the attached objects through destruction and reset, firing onReset only once the built-in
 * elements are back in place.
 */
#include "framework/gui/look.h"

CLook::~CLook() {
    deleteAttached();
    delete onReset;
    delete onChanged;
}

void CLook::deleteAttached() {
    for (CBase*& object : attached) {
        delete object;
        object = nullptr;
    }
}

void CLook::reset() {
    deleteAttached();
    CLookElements::reset();
    if (onReset) onReset->fire(this);
}

void CLook::changed() {
    if (onChanged) onChanged->fire(this);
}
