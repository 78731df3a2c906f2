#pragma once
// A menu the main window's menu bar shows on behalf of another window (the
// part editor's "Edit", "Part" and "Options", the song view's and the
// mixer's): the title, the window whose menu operation fills and runs it,
// and the menu kind that window asks for.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"

class CWindow;

enum CMenuKind : int32_t { kMenuEdit = 2, kMenuPart = 6, kMenuOptions = 8 };

class CMenuTitle : public CBase {
public:
    CMenuTitle(CStr title, CWindow* owner, int32_t menuKind);
    ~CMenuTitle() override;  // frees the item list, never its items
    CMenuTitle(const CMenuTitle&) = delete;
    CMenuTitle& operator=(const CMenuTitle&) = delete;

    // Replaces the title text.
    void setTitle(CStr text);
    CStr title() const { return name; }

    CList* items;  // owned list, items not owned
    CWindow* owner;
    int32_t menuKind;
};
