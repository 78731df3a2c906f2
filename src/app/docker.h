#pragma once
// CDocker: the docking area inside the main window. It owns the page list
// (page 0 is always "Modular"); the editor windows of the current page
// are docked in it, the others float or stay closed. Every change of the
// list or of a window's page is an undo step of the project root with
// change flags 0x8000 (applied on the GUI thread), after which the main
// window re-places the editor windows.

#include <cstdint>

#include "framework/gui/dock_window.h"

class CMainWindow;
class CProject;

class CDocker : public CDockWindow {
public:
    explicit CDocker(CMainWindow* owner);
    ~CDocker() override;  // deletes the pages

    void resize() override;
    void dockCommand(CWindow* window, int command) override;

    void addModularPage();
    // A page named so, appended without an undo step (readers, templates).
    int32_t appendPage(const CStr& name);
    void deletePages();
    // -1: the current page; null out of range.
    CDockPage* page(int32_t index);
    int32_t pageCount() const { return pages->count; }
    int32_t indexOf(CDockPage* p) const { return pages->indexOf(p); }
    CDockPage* pageAtX(int32_t x);
    bool isModularTabShown();

    CMainWindow* mainWindow;
    CProject* project;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
};
