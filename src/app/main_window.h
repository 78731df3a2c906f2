#pragma once
// CMainWindow: the program's one top-level window and the editor window of
// the project root. It owns the screen layout (menu bar with page tabs, the
// Modular content area with its scroll bars, the notice panel), the named
// options, the key-command overrides and the recent-project list; its idle
// performs project requests and turns the root's change bits into
// refreshes; its commands save, open and replace projects (only ever
// through a request performed by the idle) and close the program.

#include <cstdint>

#include "engine/comp_panel.h"
#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CApp;
class CBrowser;
class CBrowserPool;
class CBrowserHost;
class CSplitter;
class CBitmap;
class CComp;
class CDockPage;
class CDocker;
class CList;
class CPageTabs;
class CUndoAction;
class CButton;
class CComboBox;
class CDisplayPanel;
class CMasterVolumeBox;
class CMenu;
class CMenuItem;
class CPanel;
class CProgressDisplay;
class CTempoField;
class CTimeDisplay;
class CTransportPanel;
class CMenuBar;
class CNoticePanel;
class CProject;
class CMixerPage;
class CModularShell;
class CModularView;
class CProjectFileHost;
class CScrollBar;
class CSizeGrip;
class CStream;
class CMainWindow;

// The project request kinds: -1 opens the request path, 0..6 the templates.
enum { requestOpenFile = -1, requestEmpty = 0, requestDefault = 1, requestModular = 6 };

// Template names of the request kinds 0..6.
const char* templateName(int kind);

// The project file's host for a main window (its pages and messages).
CProjectFileHost* newWindowFileHost(CMainWindow* window);

// What the Modular page asks of a main window (its pages, docking, project
// requests, the files it leaves to the window).
CModularShell* newModularShell(CMainWindow* window);

// Gives the setup dialog the main window of a project and the program's
// audio device (setup/setup_host.h).
void registerSetupHost();

// The About box, modal.
void showAboutBox(CWindow* owner);

// Message boxes of the shell go through this (tests answer them).
extern int (*shellMessageBox)(CWindow* owner, CStr title, CStr text, int buttons);
// The save file window's choice for "Save as" ("" cancelled); tests replace it.
extern CStr (*shellAskSavePath)(CWindow* owner, CStr title, CStr folder, CStr name);
extern CStr (*shellAskOpenPath)(CWindow* owner, CStr title, CStr folder);
// The create-project dialog: returns the request kind chosen (0..6, -1 with
// *path set), or -2 when cancelled. Without one the start-up asks nothing
// and the Default template is used.
extern int (*createProjectDialog)(CWindow* owner, CProject* project, int flags, CStr title, CStr* path);
// Makes createProjectDialog the setup library's dialog, shown with the
// look's start-up logo (main_window_welcome.cpp).
void registerCreateProjectDialog();
// Opens a Help menu page in the user's browser (shellOpen); its result is
// not looked at. Tests replace it.
extern int (*helpLinkOpener)(const CStr& address);

class CMainWindow : public CCompPanel {
public:
    CMainWindow(CProject* project, CApp* app, CWindow* parent, int32_t flags, CStr caption, int x, int y, int width,
                int height);
    ~CMainWindow() override;

    // Window and component-window slots.
    void timer() override;
    void resize() override;
    void show(bool activate) override;
    void close() override;
    void idle() override;
    bool runCommand(CKeyCommand* command) override;
    // Minimised, the window's own rectangle is its icon's: the record gets
    // the placement it comes back to.
    void storeRect() override;
    int shownPage() override { return currentPage; }
    void switchPage(int page) override;

    // The project file: the writer and reader; the defaults write and read
    // the root, its components and cables (see project_file_link.h).
    virtual bool writeProject(CStream* stream);
    virtual void readProject(CStream* stream);
    void clearProject();
    // The window's half of clearing a project: no pages, no mixer window,
    // an empty mixer page, the Modular page at its origin, the caption and
    // layout renewed.
    void clearViews();
    // The main bar's progress display: shown while text is not empty,
    // painted now or at the next paint.
    void showProgress(CStr text, bool paintNow, int percent);
    // The main bar's message text.
    void setDisplayText(CStr text, bool paintNow);
    // The project root's window record read from a project: position, size
    // and maximised state of this window (the reader asks only when the
    // settings allow it). A record no screen could show is passed over.
    void placeFromProject(const CEditorRect& r);
    // The stored rectangle moved and cut to the monitor it overlaps most;
    // one on no monitor becomes the default rectangle on the first one.
    void placeOnMonitor(CEditorRect* r);

    // Start-up pieces.
    void registerOptions();
    void buildLayout();
    void showStartupNotices();
    void saveWindowState();
    void showCreateProjectDialog(int flags, CStr title);
    bool shouldPromptSave();
    // The window's own keys (Space, Escape, Backspace, Home): its key-down
    // delegate, after the page shown in its frame and a focused field.
    bool mainKeyDown(int key, int modifiers);
    bool onMainKey(CControl* sender, int* key, int modifiers);

    // Saving, opening, recent projects.
    // Each true when the project was written to its file.
    bool saveCommand();
    bool saveAsCommand();
    bool saveProject(bool askPath);
    bool saveWithAudio(CStr target);
    void setAsDefaultProject();
    bool safeSave(CStr target);
    void openCommand();
    // The folder the open and save file windows list first (fileWindowFolder).
    CStr fileWindowStart();
    void openLastCommand();
    void newProjectCommand();
    // Ignored while a request is pending or a save runs (its questions run
    // the message loop).
    void requestProjectChange(int kind, CStr path);
    // Nothing changes unless the file is a project: a file of another kind
    // must not become the project's file (the next save would overwrite it).
    void openProject(CStr path, bool remember);
    // False, after a message naming the file, for a path the program's file
    // calls cannot use.
    bool usablePath(const CStr& path);
    void setProjectPath(CStr path);
    void updateCaption();
    void updateRecentList(CStr path);
    void openRecentProject(CControl* item);
    void onFilesDropped(CControl* sender, int x, int y, int data);
    // Dropped paths in order, as the drop handler takes them.
    void filesDropped(CStrList* paths);

    // Commands and menus.
    void renderCommand();
    void exportProject();  // the offline job renderCommand posts
    // The "mixer" command and the Window menu's "Mixer": a floating mixer
    // window is shown or closed; a docked one is shown on its page (and
    // stays when it is shown already).
    void showMixerWindow();
    void closeFloatingWindows();
    void onExit(CControl* sender);
    void buildMenuBar();
    // The docker's change delegate: a page window maximised or restored
    // takes or gives back the scroll bars' room and the caption buttons.
    void onDockerChanged(CControl* sender);
    void fitMaximisedPage();
    void buildMainMenu(CControl* menu);
    // The shown page's own menus (the song view's "Edit" ... "Options"):
    // its titles, asked at each menu bar build, and their builder.
    void buildPageMenu(CControl* menu);
    CList* pageMenuTitles = nullptr;  // of CMenuTitle, owned
    CWindow* pageMenuOwner = nullptr;
    void fillFileMenu(CMenu* menu);
    // Shows the key of the named key command beside the item.
    void showKey(CMenuItem* item, const char* command);
    void fillEditMenu(CMenu* menu);
    void fillWindowMenu(CMenu* menu);
    void fillHelpMenu(CMenu* menu);
    void onMenuCommand(CControl* item);
    void onWindowMenuChoice(CControl* item);
    void onHelpChoice(CControl* item);
    // The Playlist window (main_window_playlist.cpp): the File menu's
    // "Playlist" shows it or closes a shown one; at start it is shown when
    // [file mapper] visible is not 0; its state goes to that section at
    // close; the idle opens what a double-click or program change chose.
    void togglePlaylistWindow();
    void restorePlaylistWindow();
    void savePlaylistState();
    void playlistIdle();
    CWindow* playlistWindow = nullptr;  // owned, made at its first showing
    void onPageTabUp(CControl* tab, int x, int y, int buttons);
    // A page tab's click switches at the next timer tick: the switch
    // rebuilds the bar, which deletes the tab whose handler runs.
    int32_t pendingPage = -1;
    // A right click's page menu waits with it, at the click's screen point.
    bool pendingPageMenu = false;
    CPoint pendingPageMenuAt = {0, 0};
    void showMetronomeMenu(CControl* sender);
    void onMetronomeItem(CControl* item);
    void duplicateComponents();
    void findCommand();
    void togglePlay();

    // Pages: the docker's list. addPage(name) appends without a step (the
    // readers and templates); the others are the page edits and moves.
    int addPage(const CStr& name);
    int pageCount() const;
    CStr pageName(int i) const;
    void clearPages();
    void showPage(CDockPage* page);
    void placeEditor(CComp* comp);
    void placeAllEditors();
    void collectPagedComponents(CList* out);
    void dockWindow(CWindow* window, int32_t tag, int32_t count, CUndoAction* step);
    void dockSelected(CControl* item);
    void fillDockMenu(CMenu* menu);
    void addPage();
    void deletePage(CDockPage* page);
    void renamePage(CDockPage* page);
    void onPageCommand(CControl* item);
    // The page tabs' right-click menu ("Add", "Delete", "Rename...") at
    // the mouse, or at a screen point.
    void showPageMenu(CControl* sender);
    void showPageMenuAt(CPoint at);
    void priorPageCommand();
    void nextPageCommand();
    void onTabWheel(int delta);
    // The wheel anywhere over the tab strip.
    bool onTabStripWheel(CControl* strip, int x, int y, int modifiers, int delta, int extra);
    void onTabMouseDown(CControl* tabs, int x, int y, int buttons);
    void onTabMouseMove(CControl* tabs, int x, int y, int buttons);
    void onTabMouseUp(CControl* tabs, int x, int y, int buttons);
    void updateScrollRanges();
    // The content area's scroll bars: the Modular page follows them on page
    // 0; on a docker page its windows move by the bar's change.
    void onHScroll(CControl* bar);
    void onVScroll(CControl* bar);
    void paintSpectrumDisplay(CControl* sender, CCanvas* canvas, CRect r);
    // Sets the current page, raising the page bit so the idle shows it.
    void setCurrentPage(int32_t page);

    // Painting: the window's own surface, the caption's icon; the images
    // derived from the look at each change. The Modular content area is a
    // page control of its own (setup/win/modular_view.h).
    void paintClient(CControl* sender, CCanvas* canvas, CRect r);
    void paintIcon(CControl* window, CCanvas* canvas, CRect r);
    // The caption bar: the "caption" element only while active and the main
    // bar has no fill, the icon at the left, then the window's name.
    void paintCaptionBar(CControl* bar, CCanvas* canvas, CRect r);
    // The menu bar's background: its own look only while the main bar has
    // no fill, else the main bar's fill shows through around its titles.
    void paintMenuBarBack(CMenuBar* bar, CCanvas* canvas, CRect r);
    void updateImages();

    // The main bar (35 pixels across the top), its second strip when the
    // page tabs are not in the menu bar, the transport and its displays.
    void buildMainBar();
    void buildTabStrip();
    void buildTransport();
    void paintToolButton(CControl* button, CCanvas* canvas, CRect r);
    void paintMidiButton(CControl* button, CCanvas* canvas, CRect r);
    void paintBackground(CControl* sender, CCanvas* canvas, CRect r);
    void toolButtonAction(CControl* button);
    void onUndoButton(CControl* button);
    void onRedoButton(CControl* button);
    void toggleBrowser(CControl* sender = nullptr);
    void toggleMetronome(CControl* sender = nullptr);
    void onTempoChanged(CControl* tempoField);
    void toggleRecordCommand();
    void projectNameText(CControl* combo, CStr* text, int index);
    void onProjectListChoose(CControl* combo);
    void clickButtonMouseUp(CControl* button, int x, int y, int buttons);
    // The idle's 40 ms refresh: the time display, the tempo box when the
    // tempo changed, the transport and the meter.
    void refreshTransportDisplay();
    // The hint of the control under the mouse, with its key command.
    CStr hintOf(CControl* control);
    // The application's hover delegate: the hint goes to the bar's text.
    void hoverHint(CControl* control);

    CProject* project;
    CControl* content = nullptr;  // the Modular page's control
    CModularView* modularView = nullptr;
    CModularShell* modularShell = nullptr;  // owned: what the page asks of this window
    CScrollBar* hScroll = nullptr;
    CScrollBar* vScroll = nullptr;
    CSizeGrip* sizeGrip = nullptr;
    CMenuBar* mainMenuBar = nullptr;
    CNoticePanel* noticePanel = nullptr;
    CMixerPage* mixerPage = nullptr;       // owned; made by buildLayout
    CProjectFileHost* fileHost = nullptr;  // owned
    CStr barText;
    CPanel* mainBar = nullptr;
    CPanel* tabStrip = nullptr;
    CButton* controllerMapButton = nullptr;
    CTempoField* tempoBox = nullptr;
    CDisplayPanel* displayPanel = nullptr;
    CTimeDisplay* timeDisplay = nullptr;
    CProgressDisplay* progressDisplay = nullptr;
    CMasterVolumeBox* masterVolumeBox = nullptr;
    CTransportPanel* transportPanel = nullptr;
    CPanel* spectrumArea = nullptr;
    CComboBox* projectNameBox = nullptr;
    // The browser's own width, which its bar drags (0: collapsed), and the
    // width the "Browser" button brings it back to.
    int32_t browserWidth() const;
    int32_t rememberedBrowserWidth = 0;
    // The browser at the left edge and the bar that sizes it
    // (main_window_browser.cpp).
    CBrowser* browser = nullptr;
    CSplitter* browserSplitter = nullptr;
    CBrowserHost* browserHost = nullptr;  // owned
    CBrowserPool* browserPool = nullptr;  // owned: the browser's "Audio pool" branch
    void buildBrowser(int top);
    // Places the browser and its splitter; the content's left edge.
    int placeBrowser(int bottom);
    // The idle's browser refresh (change bit 0x400000): the audio pool's
    // branch is read again.
    void browserRefresh();
    // Re-reads the tabs of the library categories in the mask (bit = code).
    void browserLibraryChanged(uint32_t categories);
    void saveBrowserState();
    float shownTempo = -1.0f;
    // What the main bar last showed of the transport, meter and MIDI input.
    int32_t shownTransport = -1;
    float shownLevels[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    bool shownMidiActivity = false;
    int32_t shownUndoSteps = -1;
    int32_t pageTabsLeft = 0;
    CBitmap* iconActive = nullptr;  // 20 x 20, rebuilt after each look change
    CBitmap* iconInactive = nullptr;  // where the page tabs start in the second strip
    CStrList* recentProjects = nullptr;
    CStr projectFolder;
    // The docking area and its page list; currentPage is the docker's.
    CDocker* docker;
    int32_t& currentPage;
    CPageTabs* pageTabs = nullptr;
    int32_t editorTabsMenu = 1;
    // Where the pages start below the bars (the bottom of the spacer under
    // the tab strip): 4, or 28 with the tab strip.
    int32_t tabSpacerBottom = 4;
    bool saveBusy = false;
    bool updateCheckStarted = false;
    bool updateAvailable = false;
    bool captionDirty = false;
    // The last save's outcome, for callers that report it.
    bool lastSaveFailed = false;
};
