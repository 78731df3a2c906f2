#pragma once
// What the Modular page needs of the main window around it: repaints, the
// pointer, the focus, the menus it opens, the docker's pages and docking,
// and project replacement. The shell fills it in; tests give their own.

#include <cstdint>

#include "framework/base/geometry.h"
#include "framework/base/str.h"

class CComp;
class CStrList;

class CModularHost {
public:
    virtual ~CModularHost() {}
    // The page's control is painted again.
    virtual void repaint() {}
    // The mouse pointer in screen coordinates (moves and copies follow it).
    virtual CPoint pointerOnScreen() { return makePoint(0, 0); }
    // The main window's focused control is cleared.
    virtual void clearFocus() {}
    // The right-click menus, at a screen position.
    virtual void componentMenu(int32_t screenX, int32_t screenY, CComp* comp) {}
    virtual void addMenu(int32_t screenX, int32_t screenY) {}
    // The docker's pages (page 0 is "Modular") and the dock command of the
    // selected components' editors: a page from 1, -1 a new page, -2 floating.
    virtual int32_t pageCount() { return 1; }
    virtual CStr pageName(int32_t page) { return CStr(); }
    virtual void dockSelected(int32_t tag) {}
    // The one way to replace the project: -1 opens the path.
    virtual void requestProjectChange(int32_t code, const CStr& path) {}
    // "Rename...": the project's own rename of the selected components
    // (CProject::renameComp, which asks for the name).
    virtual void renameSelected() {}
};

// What the page control needs of the main window: its pages and their
// docking, project replacement, the files the page leaves to the window
// (looks), and whether the page is the one shown.
class CModularShell {
public:
    virtual ~CModularShell() {}
    virtual bool pageShown() = 0;
    virtual int32_t pageCount() = 0;
    virtual CStr pageName(int32_t page) = 0;
    virtual void dockSelected(int32_t tag) = 0;
    virtual void requestProjectChange(int32_t code, const CStr& path) = 0;
    virtual void otherFilesDropped(CStrList* paths) {}
};
