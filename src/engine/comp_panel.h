#pragma once
// The editor window of a component: a toolkit window bound to one component,
// whose position, size, maximised state and page live in the component's
// editorRect, so they survive closing and are saved with the project. It
// shows and closes deferred (on the next timer pass), routes keys nobody
// handled to the project's key commands for its component's type, and
// declares what every editor offers the main window.

#include <atomic>
#include <cstdint>

#include "framework/gui/window.h"

class CComp;
class CKeyCommand;
class CMenu;
struct CEditorRect;

// What pure engine code asks of a component window. Pure code reaches the
// window only through this interface (panelLink), so the native builds,
// which have no toolkit windows, link without them.
class CPanelLink {
public:
    virtual ~CPanelLink() {}
    virtual bool isShown() = 0;
    virtual CPoint windowPosition() = 0;
    virtual CPoint windowSize() = 0;
    virtual void idle() = 0;
    virtual void storeRect() = 0;
    virtual void requestShow() = 0;
    // Brings the shown window to the front (GUI thread).
    virtual void requestFront() {}
    virtual void requestClose() = 0;
    virtual void serviceRequests() = 0;
    virtual void rebuildRows() = 0;
    virtual int shownPage() = 0;
    virtual void switchPage(int page) = 0;
    // The window's title after a rename (repainted when shown).
    virtual void retitle(CStr title) {}
    // The wait cursor while a long function of the song runs, the arrow after.
    virtual void showWaitCursor(bool wait) {}
};

class CCompPanel : public CWindow, public CPanelLink {
public:
    // Dockable; a child window when the parent is itself a child window
    // with an owner (a page of the main window's page frame).
    CCompPanel(CComp* comp, CApp* app, CWindow* parent, int32_t flags, CStr title, int x, int y, int width,
               int height);
    ~CCompPanel() override;

    bool keyDown(int key, int modifiers) override;  // 8
    void timer() override;                          // 10
    void show(bool activate) override;              // 21
    void bringToFront(bool activate) override;      // 22
    void close() override;                          // 25
    void move(int x, int y) override;               // 29
    virtual void contextMenu(int x, int y) {}       // 33

    void idle() override {}                         // 34
    void storeRect() override;                      // 35
    virtual bool runCommand(CKeyCommand* command) { return false; }  // 36
    virtual void addMenuTitles(CList* titles) {}     // 37
    virtual void addMainMenuTitles(CList* titles) {} // 38
    // Fills the menu of one of those titles (the menu's tag is the title's).
    virtual void fillMenu(CMenu* menu) {}
    virtual bool writeProject() { return true; }     // 39
    virtual void readProject() {}                    // 40
    virtual bool saveProject() { return true; }      // 41
    virtual CStr getTitle() { return name; }         // 42
    bool isShown() override;
    CPoint windowPosition() override;
    CPoint windowSize() override;
    // The controller-map window rebuilds its rows (change bit 0x200000).
    void rebuildRows() override {}
    // The main window answers for its page frame: the page it shows, and
    // switching to another (the editors' openEditor uses them).
    int shownPage() override { return 0; }
    void switchPage(int page) override {}
    void retitle(CStr title) override;
    void showWaitCursor(bool wait) override;

    // Deferred show and close: performed at the application's next timer
    // pass. Callable from any thread (undo steps run on the audio thread):
    // off the GUI thread they only mark the request, and the component's
    // idle starts the timer (serviceRequests).
    void requestShow() override;
    void requestFront() override { bringToFront(true); }
    void requestClose() override;
    void serviceRequests() override;
    // Runs the first key command of the project's table that matches the
    // key (upper-cased), the modifiers and this panel's context.
    bool dispatchKeyCommand(int key, int modifiers);
    // The window's page (1 or more) is the one the main window's page
    // frame shows.
    bool onShownPage();

    CComp* comp;
    std::atomic<bool> showPending;
    std::atomic<bool> closePending;
    std::atomic<bool> timerWanted;
    CEditorRect* rect;
    int32_t context;   // the component's type
    CList* keyCommands;  // the project root's table
};

inline CPanelLink* panelLink(CCompPanel* p) { return p; }

// The window a component's editor is made in: the main window's page frame
// when the component's record names a page (1 or more), else the main
// window. Read from the record each time: a stored parent goes stale when a
// page is deleted or a record copied. With no main window (a window of its
// own, tests) the component's editorParent.
CWindow* editorWindowParent(CComp* comp);

// One timer pass of the application that shows `panel` (the wait of a
// committed undo step while the GUI runs the queue).
void tickPanelTimers(CCompPanel* panel);
