/*
 * Builds a menu title with its own empty item list, which the destructor frees.
 */
#include "editing/menu_title.h"

CMenuTitle::CMenuTitle(CStr title, CWindow* w, int32_t kind) : items(new CList), owner(w), menuKind(kind) {
    name = title;
    type = kind;
}

CMenuTitle::~CMenuTitle() { delete items; }

void CMenuTitle::setTitle(CStr text) { name = text; }
