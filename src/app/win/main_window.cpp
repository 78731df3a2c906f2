// The main window: construction, named options, layout, the first show with
// the start-with choice, the window state written on close, the pages.
#include "app/main_window.h"
#include "editing/menu_title.h"
#include "engine/list_items.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "app/app_startup.h"
#include "app/audio_startup.h"
#include "app/main_bar.h"
#include "app/docker.h"
#include "app/key_commands.h"
#include "app/main_look_elements.h"
#include "app/main_menu_bar.h"
#include "app/startup_look.h"
#include "export/notice_panel.h"
#include "app/project_file.h"
#include "app/shell_rules.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/size_grip.h"
#include "framework/gui/view_look_elements.h"
#include "mixer/drum_row_edits.h"
#include "mixer/mixer_page.h"
#include "mixer/win/param_slider.h"
#include "mixer/win/track_window.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/create_project/create_project_rules.h"
#include "setup/file_map/file_map.h"
#include "setup/looks/look_files.h"
#include "setup/browser/win/browser.h"
#include "setup/modular/win/modular_view.h"

namespace {

int defaultMessageBox(CWindow* owner, CStr title, CStr text, int buttons) {
    return messageBox(owner, title, text, buttons);
}

// The program's look elements come back with every reset of the look; its
// images are built again at every change.
void registerLookElements(CMainWindow*, CLook* look) { registerMainLookElements(look); }
void lookChanged(CMainWindow* w, CLook*) { w->updateImages(); }

}  // namespace

// Messages go through this pointer, so another function can take the place of the standard box
// without a change to the callers.
int (*shellMessageBox)(CWindow*, CStr, CStr, int) = defaultMessageBox;
// Null until a dialog is installed; showCreateProjectDialog tests for that and falls back to the
// default template.
int (*createProjectDialog)(CWindow*, CProject*, int, CStr, CStr*) = nullptr;

const char* templateName(int kind) { return projectTemplateName(kind); }

// Members are initialised in the order of their declaration, so docker has to be declared before
// currentPage, whose initialiser reads through it. The body then builds the options, commands and
// layout first and applies the look and the stored settings to the finished controls.
CMainWindow::CMainWindow(CProject* p, CApp* a, CWindow* parent, int32_t flags, CStr caption, int x, int y, int w,
                         int h)
    : CCompPanel(p, a, parent, flags, CStr("tonavoQV"), x, y, w, h), project(p), docker(new CDocker(this)),
      currentPage(docker->currentPage) {
    name = "tonavoQV";
    // The shown page's window sees the keys first; those it does not take
    // come to the window's own keys, then to the key commands.
    dockFrame = docker;
    onKeyDown = new CKeyDelegate(this, &CMainWindow::onMainKey);
    docker->onChange = new CDelegate(this, &CMainWindow::onDockerChanged);
    fileHost = newWindowFileHost(this);
    fileHost->pageFrame = docker;
    registerSetupHost();
    attachFileMap(project, CFileMap::fileMapsFolder());
    registerOptions();
    buildKeyCommands(project);
    buildLayout();

    CIniFile ini(settingsFilePath());
    if (app && app->look) {
        // The delegate is owned through a raw pointer, so the old one is deleted before it is
        // replaced; the same holds for the other handlers below.
        delete app->look->onReset;
        app->look->onReset = new CLookDelegate(this, &registerLookElements);
        // The delegate only acts at a later reset, so the elements are registered once by hand for
        // the look as it stands.
        registerMainLookElements(app->look);
        delete app->look->onChanged;
        app->look->onChanged = new CLookDelegate(this, &lookChanged);
    }
    delete onPaint;
    onPaint = new CPaintDelegate(this, &CMainWindow::paintClient);
    delete onCaptionIcon;
    onCaptionIcon = new CPaintDelegate(this, &CMainWindow::paintIcon);
    if (captionBar) {
        delete captionBar->onPaint;
        captionBar->onPaint = new CPaintDelegate(this, &CMainWindow::paintCaptionBar);
    }
    if (app) {
        delete app->onHover;
        app->onHover = new CDelegate(this, &CMainWindow::hoverHint);
    }
    // The look the settings name; a chosen file that cannot be read leaves
    // the Dark look and says so once.
    if (app && app->look) {
        // Both look delegates are in place by now, so a reset or change raised while the chosen
        // look is installed reaches this window.
        const CStartupLook chosen = installStartupLook(app->look, settingsFilePath(), programFolder());
        if (!chosen.failedFile.isEmpty())
            shellMessageBox(this, CStr("Error"), lookLoadFailedText(chosen.failedFile), 1);
    }
    onDrop = new CMouseDelegate(this, &CMainWindow::onFilesDropped);
    // Called outright, so the images exist even when there is no look to raise a change.
    updateImages();
    updateCaption();

    recentProjects = new CStrList;
    updateRecentList(CStr());

    project->recordBits = recordBitsSetting(&ini, project->recordBits);
    // New tracks take palette colours only for the value 1; the tracks read
    // the flag from the option table. The entry is not written back at
    // exit: the file keeps what it holds until the user changes it.
    project->setOption("rndTrackCol", ini.readInt(CStr("options"), CStr("rndTrackCol"), 1) == 1 ? 1 : 0);
    // The option has to be in the table before its persistent flag can be cleared, hence the
    // search after setOption.
    for (COption* o : listItems<COption>(project->options))
        if (o->getName() == "rndTrackCol") o->persistent = 0;
    // Read as it is: the options the root writes back at its end must not
    // hold a mode the display has left since.
    if (timeDisplay) timeDisplay->mode = ini.readInt(CStr("options"), CStr("time"), timeDisplay->mode) == 0 ? 0 : 1;

    // [shortcuts] overrides.
    CStrList lines;
    // The overrides act on the command table that buildKeyCommands filled above, so they must come
    // after it.
    ini.readSection(CStr("shortcuts"), &lines);
    applyShortcutOverrides(&project->keyCommands, &lines);

    CStrList names, folders;
    readLibraryFolders(CStr("ProjectFolders"), &names, &folders);
    // The first listed folder becomes the project folder; with an empty list projectFolder keeps
    // the value it had.
    if (folders.count() > 0) projectFolder = folders.getAt(0);

    // Raised at the very end, so whoever answers the change finds the layout, look and options
    // already set.
    project->raiseChange(0x8001);
}

namespace {

// The component windows live under the main window without being its
// children: they go before it, or they would reach back to it when their
// components are deleted later.
void deleteEditorsOf(CComp* c) {
    if (!c) return;
    if (c->editor) delete panelLink(c->editor);
    c->editor = nullptr;
    for (CComp* child : listItems<CComp>(c->children)) deleteEditorsOf(child);
    // A sequencer holds its tracks and its editor component in members of their own, apart from
    // the children list, so they are visited explicitly. Both kind and type are checked before the
    // cast, which itself checks nothing.
    if (c->kind == kindComp && c->type == compSequencer) {
        CSequencer* seq = static_cast<CSequencer*>(c);
        for (CTrack* t : listItems<CTrack>(seq->tracks)) {
            deleteEditorsOf(t);
            deleteEditorsOf(t->arpeggiator);
            deleteEditorsOf(t->chord);
        }
        deleteEditorsOf(seq->editorComp);
    }
    // Inserts hang from the output channels, and the recursion also covers inserts that have
    // children or channels of their own.
    for (CChannel* ch : listItems<CChannel>(c->outputChannels))
        for (CComp* insert : listItems<CComp>(ch->inserts)) deleteEditorsOf(insert);
}

}  // namespace

// The order matters: component editors go first, while the window they reach back to is still
// whole. After that, each helper that another object points to is unhooked there before it is
// deleted, so no one is left with a dangling pointer.
CMainWindow::~CMainWindow() {
    if (project) {
        for (CComp* c : listItems<CComp>(project->children)) deleteEditorsOf(c);
        for (CComp* c : listItems<CComp>(project->buses)) deleteEditorsOf(c);
    }
    // The browser is not deleted here and may outlast its host and pool, so each pointer is
    // cleared just before its object goes.
    if (browser) browser->host = nullptr;
    delete browserHost;
    browserHost = nullptr;
    if (browser) browser->pool = nullptr;
    delete browserPool;
    browserPool = nullptr;
    // The file host lives until near the end of this destructor and must not keep the pointer to
    // the deleted mixer page.
    if (fileHost) fileHost->mixerPage = nullptr;
    delete mixerPage;  // and its window
    mixerPage = nullptr;
    delete docker;
    if (modularView) modularView->shell = nullptr;
    delete modularShell;
    modularShell = nullptr;
    docker = nullptr;
    // Cleared only if it still names this window; another window may have taken the place in the
    // meantime.
    if (project && project->mainWindow == this) project->mainWindow = nullptr;
    // The application's hover and look-change delegates call into this window, so they are removed
    // before it is gone.
    if (app && app->onHover) {
        delete app->onHover;
        app->onHover = nullptr;
    }
    if (app && app->look && app->look->onChanged) {
        delete app->look->onChanged;
        app->look->onChanged = nullptr;
    }
    delete playlistWindow;
    playlistWindow = nullptr;
    delete iconActive;
    delete iconInactive;
    delete recentProjects;
    delete fileHost;
    // The titles are deleted one by one before the list that holds their pointers.
    if (pageMenuTitles) {
        for (CMenuTitle* t : listItems<CMenuTitle>(*pageMenuTitles)) delete t;
        delete pageMenuTitles;
    }
}

// Puts the options into the project's table with their defaults. Where the result of readOption is
// dropped, the call is made only for that; the others also set a field here. For check-updates, -1
// stands for a question not yet answered.
void CMainWindow::registerOptions() {
    project->readOption("modular-tab-always-show", 0);
    project->readOption("part-outline", 0);
    project->readOption("check-updates", -1);
    project->spectrumEnabled = project->readOption("dft", 1) == 1;
    if (app) app->showHints = project->readOption("showHint", 0) == 1;
    project->readOption("rec-latency", 0);
    project->readOption("bounce-selection", 0);
    project->readOption("invert-mouse-wheel-zoom", 0);
    project->readOption("editor-tabs-menu", 1);
    project->multicore = project->readOption("multicore", 1);
    // The file holds whole percent while the project holds a fraction. The default is the present
    // volume turned into percent, so a missing entry changes it by no more than the rounding: 0.8
    // gives 80 and comes back as 0.8. saveWindowState writes the same form.
    const int monitor = CIniFile(settingsFilePath())
                            .readInt(CStr("options"), CStr("monitor-volume"),
                                     static_cast<int>(std::floor(project->monitorVolume * 100.0f + 0.5f)));
    project->monitorVolume = static_cast<float>(monitor) * 0.01f;
}

// Creates the window's parts from top to bottom. The sizes given are only starting values for
// stretching controls; the anchors tie them to the window's edges. The notice panel must exist
// before showStartupNotices runs at the end.
void CMainWindow::buildLayout() {
    editorTabsMenu = project->readOption("editor-tabs-menu", 1);
    mainMenuBar = new CMainMenuBar(this);
    mainMenuBar->setBounds(0, 0, 256, 20);
    mainMenuBar->setAnchors(anchorStretchX, 0, 0);
    setMenuBar(mainMenuBar);

    buildMainBar();
    // Below the bars: the tab strip (4 down, 18 high) when the page tabs
    // are not in the menu bar, then spacers of 2 and 4 pixels; the browser
    // and the scroll bar start at top, the pages below the spacers.
    int top = 0;
    if (!editorTabsMenu) {
        top = 4;
        // The second strip: "Undo", "Redo" and the page tabs.
        tabStrip = new CPanel(this);
        tabStrip->setBounds(0, top, 400, 18);
        tabStrip->setAnchors(anchorStretchX, 0, 0);
        tabStrip->onPaint = new CPaintDelegate(this, &CMainWindow::paintBackground);
        tabStrip->onWheel = new CWheelDelegate(this, &CMainWindow::onTabStripWheel);
        addChild(tabStrip);
        buildTabStrip();
        // With the strip shown, top becomes 4 + 18 + 2 + 4 = 28.
        top += 18 + 2 + 4;
    }
    // With the tabs in the menu bar the pages start at 4 while top stays 0; with the strip both
    // are 28.
    tabSpacerBottom = editorTabsMenu ? 4 : top;
    modularShell = newModularShell(this);
    modularView = new CModularView(this, project, modularShell);
    content = modularView;
    content->setBounds(0, tabSpacerBottom, 200, 200);
    // The margins of 16 at the right and the bottom leave room for the two scroll bars, and the
    // size grip fills the corner where they meet.
    content->setAnchors(anchorStretch, 16, 16);
    addChild(content);

    vScroll = new CScrollBar(this);
    vScroll->vertical = true;
    vScroll->setBounds(0, top, 16, 200);
    vScroll->setAnchors(anchorRight | anchorStretchY, 0, 16);
    vScroll->setRange(400, 380);
    addChild(vScroll);

    hScroll = new CScrollBar(this);
    hScroll->vertical = false;
    hScroll->setBounds(0, top, 200, 16);
    hScroll->setAnchors(anchorStretchX | anchorBottom, 16, 0);
    addChild(hScroll);
    modularView->attachScrollBars(hScroll, vScroll);
    // Replaced after attachScrollBars, so that the window's own handlers are the ones left on the
    // bars whatever was set before.
    delete hScroll->onChange;
    hScroll->onChange = new CDelegate(this, &CMainWindow::onHScroll);
    delete vScroll->onChange;
    vScroll->onChange = new CDelegate(this, &CMainWindow::onVScroll);

    sizeGrip = new CSizeGrip(this);
    sizeGrip->setBounds(0, 0, 16, 16);
    sizeGrip->setAnchors(anchorRight | anchorBottom, 0, 0);
    addChild(sizeGrip);

    buildBrowser(top);
    noticePanel = new CNoticePanel(this, project);
    noticePanel->setBounds(0, 0, 200, 64);
    noticePanel->setAnchors(anchorStretchX | anchorBottom, 0, 0);
    addChild(noticePanel);

    // The modular page is added before the mixer's, which fixes the order in which pages reach the
    // docker.
    docker->addModularPage();
    mixerPage = new CMixerPage(project);
    mixerPage->addProgram();
    // The file host only borrows the mixer page; the destructor clears this pointer before
    // deleting the page.
    fileHost->mixerPage = mixerPage;
    registerMixerKnobs();
    registerDrumSoundDeleter();
    registerTrackWindow();
    buildMenuBar();
    showStartupNotices();
}

// The stored release date is read and compared before it is overwritten, so the update notice
// appears at the first start of a new release and not at the next one. The question about update
// checks depends on the option alone and comes back at each start while that is still -1.
void CMainWindow::showStartupNotices() {
    CIniFile ini(settingsFilePath());
    CStr stored = ini.readString(CStr("version"), CStr("releaseDate"), CStr());
    bool updated = isUpdatedRelease(stored, CStr(releaseDate));
    ini.writeString(CStr("version"), CStr("releaseDate"), CStr(releaseDate));
    if (project->readOption("check-updates", -1) == -1) askAutoUpdateNotice(noticePanel);
    if (updated) showUpdatedNotice(noticePanel);
}

// storeRect comes first, because the rectangle written below is the one it brings up to date in
// project->editorRect.
void CMainWindow::saveWindowState() {
    storeRect();
    CIniFile ini(settingsFilePath());
    const CStr editor("editor");
    CEditorRect& r = project->editorRect;
    ini.writeInt(editor, CStr("maximized"), r.maximised ? 1 : 0);
    ini.writeInt(editor, CStr("left"), r.x);
    ini.writeInt(editor, CStr("top"), r.y);
    ini.writeInt(editor, CStr("width"), r.width);
    ini.writeInt(editor, CStr("height"), r.height);
    saveBrowserState();
    savePlaylistState();
    // Rounded to whole percent, the form registerOptions reads back: 0.756 is stored as 76.
    ini.writeInt(CStr("options"), CStr("monitor-volume"),
                 static_cast<int>(std::floor(project->monitorVolume * 100.0f + 0.5f)));
    // The values this session holds: reading the file again would turn an
    // unanswered update question (-1, no key yet) into "never".
    ini.writeInt(CStr("options"), CStr("part-outline"), project->optionValue("part-outline", 0));
    ini.writeInt(CStr("options"), CStr("check-updates"), project->optionValue("check-updates", 0));
}

// A missing entry counts as 1, so prompting is the default. A window whose project is no longer
// the current one does not ask.
bool CMainWindow::shouldPromptSave() {
    CIniFile ini(settingsFilePath());
    return ini.readInt(CStr("options"), CStr("savePrompt"), 1) == 1 && currentProject.load() == project;
}

// The base class stores the ordinary case. What follows runs only for a visible window that is
// minimised and not flagged as maximised, and replaces the stored rectangle with the one the
// window would be restored to.
void CMainWindow::storeRect() {
    CCompPanel::storeRect();
    if (!visible || !hwnd || !IsIconic(hwnd) || (flags & windowMaximized)) return;
    WINDOWPLACEMENT wp;
    // Windows requires length to be set before the call. If the call fails, the rectangle from the
    // base class stands.
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd, &wp)) return;
    // The normal position counts from the work area's corner.
    RECT r = wp.rcNormalPosition;
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    // Adds the work area's offset to get screen coordinates: with a taskbar 40 pixels high at the
    // top of the screen, a normal top of 100 becomes 140. Without monitor information the
    // rectangle is used unshifted.
    if (GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi))
        OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    CEditorRect& e = project->editorRect;
    e.x = r.left;
    e.y = r.top;
    e.width = r.right - r.left;
    e.height = r.bottom - r.top;
    e.maximised = 0;
}

// Makes the rectangle fit a monitor that exists now, changing it in place. One that touches no
// monitor, or has no size, is replaced by the default position and size on the primary monitor.
void CMainWindow::placeOnMonitor(CEditorRect* e) {
    RECT want = {e->x, e->y, e->x + e->width, e->y + e->height};
    HMONITOR monitor = nullptr;
    // MONITOR_DEFAULTTONULL returns null when nothing overlaps, where the nearest-monitor flag
    // would hide that the old screen is gone.
    if (e->width > 0 && e->height > 0) monitor = MonitorFromRect(&want, MONITOR_DEFAULTTONULL);
    if (!monitor) {
        e->x = kDefaultLeft;
        e->y = kDefaultTop;
        e->width = kDefaultWidth;
        e->height = kDefaultHeight;
        const POINT origin = {0, 0};
        monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    }
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoA(monitor, &mi)) return;
    const RECT& w = mi.rcWork;
    // The size is cut down first, because the position limits below depend on it. On a work area
    // from 0 to 1920, a width of 800 at x = 1500 moves to 1120. As the width then fits, both edges
    // stay inside.
    e->width = std::min<int32_t>(e->width, w.right - w.left);
    e->height = std::min<int32_t>(e->height, w.bottom - w.top);
    e->x = std::max<int32_t>(w.left, std::min<int32_t>(e->x, w.right - e->width));
    e->y = std::max<int32_t>(w.top, std::min<int32_t>(e->y, w.bottom - e->height));
}

// The state before the call decides whether this is the first show. Only then is the position
// checked, the playlist window restored and the start choice carried out; later calls just show
// the window.
void CMainWindow::show(bool activate) {
    bool first = !visible;
    // A rectangle stored on another set of screens (or by an older
    // version, while minimised) must not open the window out of reach.
    if (first) placeOnMonitor(&project->editorRect);
    CCompPanel::show(activate);
    if (!first) return;
    restorePlaylistWindow();
    CIniFile ini(settingsFilePath());
    // A missing entry gives -1 and leads to the create dialog, 0 takes the default template and 2
    // the last project. Other values leave the project as it is.
    int startWith = ini.readInt(CStr("options"), CStr("startwith"), -1);
    switch (startWith) {
        case -1: {
            // The stored mode is combined with two fixed bits, so the default of 1 gives 13. Bit 1
            // is the one showCreateProjectDialog tests before it accepts a template.
            int flags = ini.readInt(CStr("template"), CStr("mode"), 1) | 4 | 8;
            showCreateProjectDialog(flags, welcomeTitle());
            break;
        }
        case 0: requestProjectChange(requestDefault, CStr()); break;
        case 2: {
            // Trimmed, so an entry of blanks counts as no last project and goes on to the demo
            // songs.
            CStr last = ini.readString(CStr("last"), CStr("project"), CStr()).trim();
            if (!last.isEmpty()) {
                requestProjectChange(requestOpenFile, last);
                break;
            }
            CStr folder = programFolder();
            const CStr candidates[3] = {folder + CStr("projects\\demosong.qv"),
                                        pathAddSlash(parentFolder(folder)) + CStr("projects\\demosong.qv"),
                                        folder + CStr("projects\\demosong2.qv")};
            CStr demo;
            // The first candidate that exists wins, since demo is no longer empty after it. If
            // none exists, the default template is requested.
            for (const CStr& c : candidates)
                if (demo.isEmpty() && fileExists(c)) demo = c;
            if (!demo.isEmpty())
                requestProjectChange(requestOpenFile, demo);
            else
                requestProjectChange(requestDefault, CStr());
            break;
        }
        default: break;
    }
}

// Does nothing while recording, so the project cannot be replaced under a running take.
void CMainWindow::showCreateProjectDialog(int flags, CStr title) {
    if (project->recording) return;
    if (!createProjectDialog) {
        // No dialog in this build: the Default template, as a first start
        // without a choice would give.
        if (flags & 1) requestProjectChange(requestDefault, CStr());
        return;
    }
    CStr path;
    int choice = createProjectDialog(this, project, flags, title, &path);
    // A result of -2 ends here without any change, even if a path was filled in.
    if (choice == -2) return;
    // Choices 0 to 6 go on unchanged as the kind of request, provided bit 1 of flags is set. In
    // all other cases a non-empty path is opened, and without one nothing happens.
    if (choice >= 0 && choice <= 6 && (flags & 1))
        requestProjectChange(choice, CStr());
    else if (!path.isEmpty())
        requestProjectChange(requestOpenFile, path);
}

// Takes extra when delta is 0, so a wheel event that carries its movement there still turns the
// pages.
bool CMainWindow::onTabStripWheel(CControl*, int, int, int, int delta, int extra) {
    onTabWheel(delta != 0 ? delta : extra);
    return true;
}

int CMainWindow::addPage(const CStr& pageName) { return docker->appendPage(pageName); }

int CMainWindow::pageCount() const { return docker->pageCount(); }

// Any negative index is looked up as -2, and an index without a page gives an empty name.
CStr CMainWindow::pageName(int i) const {
    CDockPage* p = docker->page(i < 0 ? -2 : i);
    return p ? p->getName() : CStr();
}

// The index goes back to 0 after the deletion, so it does not keep naming a page that has gone.
void CMainWindow::clearPages() {
    docker->deletePages();
    docker->currentPage = 0;
}

// An index outside 0 to pageCount() - 1 is ignored and the current page stays. currentPage is set
// first, so it already names the new page while showPage runs.
void CMainWindow::switchPage(int page) {
    if (page < 0 || page >= pageCount()) return;
    currentPage = page;
    showPage(docker->page(page));
    repaint();
}

// Carries out page switches that were left in pendingPage, outside the handler that asked for
// them; a negative value means none is waiting. The project's idle work runs at each tick, switch
// or not.
void CMainWindow::timer() {
    CCompPanel::timer();
    if (pendingPage >= 0) {
        const int32_t page = pendingPage;
        // Cleared before the switch, so the same request is not carried out twice and a new one
        // made during the switch is kept for the next tick.
        pendingPage = -1;
        switchPage(page);
        project->raiseChange(0x8000);
        // The menu waits for the switch and opens after it, so it comes up over the newly shown
        // page.
        if (pendingPageMenu) {
            pendingPageMenu = false;
            showPageMenuAt(pendingPageMenuAt);
        }
    }
    project->idle();
}

// Also called from the constructor, so the native window and the caption bar are each tested
// first; name is set in either case.
void CMainWindow::updateCaption() {
    name = programTitle();
    if (hwnd) SetWindowTextA(hwnd, name.text());
    if (captionBar) captionBar->repaint();
}
