#pragma once
// A frame window that holds docked child windows and a list of named pages.
// What docking commands do is supplied by the application's page frame.

#include "framework/gui/window.h"

// dockCommand's commands besides a page index n >= 1.
enum { dockUndock = -2, dockNewPage = -1 };

class CDockPage : public CBase {
public:
    explicit CDockPage(CWindow* owner);
    CWindow* owner;
    int32_t value = 0;
};

class CDockWindow : public CWindow {
public:
    CDockWindow(CWindow* owner, int x, int y, int width, int height);
    ~CDockWindow() override;

    // Tab without modifiers cycles the docked windows; other keys go to the
    // active window.
    bool keyDown(int key, int modifiers) override;
    bool keyUp(int key, int modifiers) override;
    // -2 un-dock, -1 dock on a new page, n >= 1 move to page n.
    // The application's page frame does the docking; the base does nothing.
    virtual void dockCommand(CWindow* window, int command) {}
    // A "Dock" item of window's menu: its tag is the command.
    void onDockMenu(CWindow* window, CControl* item);

    // Fires onChange with the frame unless suspended; called whenever a
    // docked window is shown, closed, raised, focused, maximised or restored.
    void changed();
    void clearPages();

    int32_t currentPage = 0;
    bool suspendChanges = false;
    CList* pages;
    CWindow* activeWindow = nullptr;
    bool passingKey = false;  // a key is on its way to the active window
    CList* dockedWindows;
    CDelegate* shellDelegate = nullptr;
};
