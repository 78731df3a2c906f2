#pragma once
// The Modular page's control: the main window's content area while page 0
// shows. It paints the page through a canvas sink, hands the mouse to the
// page, shows the add and component menus as popups, takes drops and
// follows the main window's scroll bars. What it needs of the main window
// comes through CModularShell.

#include <vector>

#include "framework/gui/control.h"
#include "setup/modular/modular_host.h"
#include "setup/modular/modular_menus.h"

struct CFolderMenuKind;
#include "setup/modular/modular_page.h"

class CMenu;
class CProject;
class CScrollBar;
class CWindow;

class CModularView : public CControl, public CModularHost {
public:
    CModularView(CWindow* window, CProject* project, CModularShell* shell);
    ~CModularView() override;

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    void repaint() override;
    // The main window's scroll bars set the page's scroll offset.
    void attachScrollBars(CScrollBar* horizontal, CScrollBar* vertical);
    void setScroll(int32_t x, int32_t y);
    // A position from a project file, kept within the page's reach (the
    // main window then gives its scroll bars their range).
    void restoreScroll(int32_t x, int32_t y);
    // The drop delegate: the application's drag items at (x, y).
    void onDropped(CControl* sender, int x, int y, int data);

    // CModularHost.
    CPoint pointerOnScreen() override;
    void clearFocus() override;
    void componentMenu(int32_t screenX, int32_t screenY, CComp* comp) override;
    void addMenu(int32_t screenX, int32_t screenY) override;
    int32_t pageCount() override;
    CStr pageName(int32_t page) override;
    void dockSelected(int32_t tag) override;
    void requestProjectChange(int32_t code, const CStr& path) override;
    void renameSelected() override;

    // The device channels and ports the menus list.
    CModularDeviceInfo deviceInfo();
    // Runs the menu with the plan at the screen point (the popup loop).
    void runMenu(std::vector<CModularMenuEntry> plan, int32_t screenX, int32_t screenY);
    void onMenuItem(CControl* item);
    void onPluginItem(CControl* item);
    void onPluginFolderOpen(CWindow* submenu);
    // The "Plugins" menu's folders: ".dll" files, picked through onPluginItem.
    CFolderMenuKind pluginFolderKind();
    void onScroll(CControl* sender);

    CModularPage page;
    CModularShell* shell;
    CScrollBar* hScroll = nullptr;
    CScrollBar* vScroll = nullptr;

private:
    void fillMenu(CMenu* menu, const std::vector<CModularMenuEntry>& entries);
    std::vector<CModularMenuEntry> plan;       // the open menu's
    std::vector<const CModularMenuEntry*> flat;  // its entries by item data
    uint32_t menuGeneration = 0;               // the project's steps when it opened
};
