// The main window's key commands, its menus (File, Edit, Window, Help, the
// page tabs, the metronome popup), the close with its save question and
// the Modular page's duplicate and find.
#include "app/main_window.h"

#include "app/docker.h"
#include "app/page_tabs.h"

#include <windows.h>

#include <cmath>
#include <vector>

#include "app/export_job.h"
#include "sequencer/playback/render_job.h"
#include "app/main_bar_rules.h"
#include "app/recent_projects.h"
#include "app/win/main_window_midi.h"
#include "app/shell_rules.h"
#include "editing/menu_title.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/metronome.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/process.h"
#include "framework/gui/app.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/size_grip.h"
#include "mixer/mixer_page.h"
#include "app/project_file.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/modular/win/modular_view.h"
#include "setup/browser/win/browser.h"
#include "setup/dialog/win/setup_dialog.h"

namespace {

// Tags of the File menu's fixed entries (recent projects use 0..7).
enum {
    // The tags run on from 100 to editRedo at 112. The Edit menu's two entries share the numbering
    // because onMenuCommand serves both menus with one switch, so a new entry needs a value of its
    // own here and a case there.
    fileNew = 100, fileOpen, fileSave, fileSaveAs, fileSetDefault, fileExport, fileImportMidi, fileExportMidi,
    fileSetup, filePlaylist, fileExit, editUndo, editRedo,
};

// Menu bar tags of the shown page's titles (the bar's own are 1..12).
constexpr int kPageMenuTag = 1000;

// The tag is how the shared handlers tell the entries apart. The result is null when the menu gave
// no item, so a caller that sets more on the item tests it first.
CMenuItem* addTagged(CMenu* menu, const CStr& text, int tag, CDelegate* action) {
    CMenuItem* item = menu->addItem(menuItemNormal, text, action);
    if (item) item->tag = tag;
    return item;
}

// The Window menu's components in its order: each child that has an editor
// followed by the inserts with an editor on its output channels, then the
// FX buses the same way. busesFrom is where the buses begin.
std::vector<CComp*> windowMenuComponents(CProject* project, size_t* busesFrom) {
    std::vector<CComp*> out;
    // No step changes the lists while they are walked.
    CProjectReadLock lock(project);
    // A component without an editor is left out together with its inserts, even where an insert
    // has an editor of its own.
    auto add = [&out](CComp* c) {
        if (!c->hasEditor) return;
        out.push_back(c);
        for (CChannel* ch : listItems<CChannel>(c->outputChannels))
            for (CComp* insert : listItems<CComp>(ch->inserts))
                if (insert->hasEditor) out.push_back(insert);
    };
    for (CComp* c : listItems<CComp>(project->children)) add(c);
    // Taken between the two walks, this is the index of the first bus entry. When no bus is listed
    // it equals the final size, which fillWindowMenu tests for.
    if (busesFrom) *busesFrom = out.size();
    for (CComp* c : listItems<CComp>(project->buses)) add(c);
    return out;
}

// The components whose windows "Close all" looks at, in its order: each
// child (a sequencer's part editor and tracks after it) with the inserts
// of its channels, then each FX bus with its inserts.
std::vector<CComp*> closeAllComponents(CProject* project) {
    // Unlike the Window menu's list, this one takes components whether or not they have an editor;
    // closeFloatingWindows sorts them out by their open windows.
    std::vector<CComp*> out;
    CProjectReadLock lock(project);
    auto inserts = [&out](CComp* c) {
        for (CChannel* ch : listItems<CChannel>(c->outputChannels))
            for (CComp* insert : listItems<CComp>(ch->inserts)) out.push_back(insert);
    };
    for (CComp* c : listItems<CComp>(project->children)) {
        out.push_back(c);
        // Both kind and type are tested before the static_cast, which checks nothing itself and
        // would read sequencer fields from another component.
        if (c->kind == kindComp && c->type == compSequencer) {
            CSequencer* seq = static_cast<CSequencer*>(c);
            if (seq->editorComp) out.push_back(seq->editorComp);
            for (CTrack* t : listItems<CTrack>(seq->tracks)) out.push_back(t);
        }
        inserts(c);
    }
    for (CComp* bus : listItems<CComp>(project->buses)) {
        out.push_back(bus);
        inserts(bus);
    }
    return out;
}

// The stacking of the docked windows becomes their order (0 the front).
void recordDockedOrder(CDockWindow* docker) {
    // The number written is the window's place among all docked windows, so one that is no
    // component panel still uses up a number: panels at 0 and 2 with another window between them
    // get 0 and 2.
    for (int i = 0; i < docker->dockedWindows->count; ++i)
        if (CCompPanel* panel = dynamic_cast<CCompPanel*>(static_cast<CWindow*>(docker->dockedWindows->getAt(i))))
            if (panel->rect) panel->rect->pageAux = i;
}

}  // namespace

// Held as a pointer so that the opener can be exchanged; onHelpChoice opens its addresses through
// it and does not call shellOpen directly.
int (*helpLinkOpener)(const CStr&) = shellOpen;

// Returns true once the name is known here, even if the command then had nothing to do. The last
// group counts only while this window has the focus and shows page 0; otherwise its names give
// false, like unknown ones.
bool CMainWindow::runCommand(CKeyCommand* k) {
    const CStr& c = k->command;
    if (c == "new") newProjectCommand();
    else if (c == "open") openCommand();
    else if (c == "save") saveCommand();
    else if (c == "saveas") saveAsCommand();
    else if (c == "openlast") openLastCommand();
    else if (c == "undo") project->undo();
    else if (c == "redo") project->redo();
    else if (c == "record") toggleRecordCommand();
    else if (c == "setup") openSetupDialog(project, -1);
    else if (c == "browser") toggleBrowser();
    else if (c == "mixer") showMixerWindow();
    else if (c == "rewind") project->rewind();
    else if (c == "rewindToPlay") project->setPosition(project->playStartPosition);
    else if (c == "loop") {
        project->setLoop(project->loopOn ? 0 : 1);
        project->raiseChange(0x1);
    } else if (c == "stop") project->stop();
    else if (c == "play") togglePlay();
    else if (c == "find") findCommand();
    else if (c == "render") renderCommand();
    else if (c == "priorpage") priorPageCommand();
    else if (c == "nextpage") nextPageCommand();
    else if (c == "metronome") toggleMetronome();
    else if (hasFocus() && currentPage == 0 && (c == "selectAll" || c == "rename" || c == "delete" ||
                                                   c == "edit" || c == "duplicate")) {
        if (c == "selectAll") {
            if (modularView) modularView->page.selectAll(true);
        } else if (c == "rename") {
            project->renameComp(nullptr);
        } else if (c == "delete") {
            project->deleteComps(nullptr);
        } else if (c == "edit") {
            // A null node starts the walk at the first child, and next moves n along. Selected
            // components without an editor are passed over.
            CListNode* n = nullptr;
            while (CComp* comp = static_cast<CComp*>(project->children.next(n)))
                if ((comp->flags & compSelected) && comp->hasEditor) comp->openEditor(1);
        } else {
            duplicateComponents();
        }
    } else {
        return false;
    }
    return true;
}

// Nothing is exported in this call. After the three refusals a job is posted to the project, and
// its run comes back to exportProject. The export dialog is asked for before posting, since a
// posted job cannot be refused here any more.
void CMainWindow::renderCommand() {
    if (project->playing) {
        shellMessageBox(this, CStr("Render"), CStr("Can't render while song is playing"), 1);
        return;
    }
    if (!songOf(project)) {
        shellMessageBox(this, CStr("Render"), noSequencerText("render"), 1);
        return;
    }
    // Without the export dialog there is no file to render to: no job is
    // posted, so the song and its position stay as they are.
    if (!hasRenderDialog()) {
        shellMessageBox(this, CStr("Export Project"), CStr(exportUnavailableText), 1);
        return;
    }
    // The job keeps a plain pointer to the window, so the window has to outlive a job that is
    // still waiting.
    struct CExportJob : COfflineJob {
        explicit CExportJob(CMainWindow* w) : window(w) {}
        void run(CProject*) override { window->exportProject(); }
        CMainWindow* window;
    };
    // Getting the same pointer back from postOfflineJob means the project took the job and it is
    // no longer ours. Any other result means it was not taken, and it is deleted here.
    COfflineJob* job = new CExportJob(this);
    // A job already waiting stays.
    if (project->postOfflineJob(job) != job) delete job;
}

void CMainWindow::exportProject() { runExportJob(project); }

// Opens the mixer when it floats (page -1), has no window yet or has a hidden one. A docked mixer
// that is already shown is left as it is. The editor test comes before panelLink, which is given
// that pointer.
void CMainWindow::showMixerWindow() {
    CComp* page = mixerPage;
    if (!page) return;
    if (page->editorRect.page == -1 || !page->editor || !panelLink(page->editor)->isShown()) page->openEditor(1);
}

// Unsaved work is settled before anything is closed, so a cancelled close leaves the windows as
// they were. Answer 4 saves first, 8 goes on without saving, and any other answer keeps the window
// open.
void CMainWindow::close() {
    if (!visible) return;
    if (project->modified && shouldPromptSave()) {
        int answer = shellMessageBox(this, CStr(savePromptCaption), savePromptText(project->projectPath), 4 | 8 | 2);
        // Yes closes only once the project is saved.
        if (answer == 4) {
            if (!saveCommand()) return;
        } else if (answer != 8) {
            return;
        }
    }
    // From here on the close is no longer called off: the floating windows go first, then the
    // window state is saved, then the base class closes this window.
    closeFloatingWindows();
    saveWindowState();
    CCompPanel::close();
}

// Page -1 marks a floating window; docked ones stay open. The Window menu's "Close all" comes
// here, and so do the main window's close and the clearing of a project.
void CMainWindow::closeFloatingWindows() {
    // The mixer's floating window goes also while it is hidden.
    if (mixerPage && mixerPage->editor && mixerPage->editorRect.page == -1) mixerPage->editor->close();
    // The walk runs over a copied list whose read lock ended when closeAllComponents returned, so
    // the windows are closed without holding that lock.
    for (CComp* c : closeAllComponents(project))
        if (c->editor && c->editorRect.page == -1 && panelLink(c->editor)->isShown()) c->editor->close();
}

void CMainWindow::onExit(CControl*) { close(); }

// Builds the bar anew from the present state instead of patching it: the page tabs, the Edit menu
// on page 0 and the titles of a maximised front window all depend on what is shown. Nothing
// happens while the docker holds its changes back.
void CMainWindow::buildMenuBar() {
    if (!docker || docker->suspendChanges) return;
    recordDockedOrder(docker);
    // The front window first: each caption shows whether it is the active one.
    docker->activeWindow = static_cast<CWindow*>(docker->dockedWindows->getAt(0));
    for (int i = 0; i < docker->dockedWindows->count; ++i) static_cast<CWindow*>(docker->dockedWindows->getAt(i))->repaint();
    if (mainMenuBar) {
        mainMenuBar->clear();
        mainMenuBar->addWindowButtons();
        mainMenuBar->addMenu(CStr("File"), new CDelegate(this, &CMainWindow::buildMainMenu), 1);
        if (editorTabsMenu) {
            // Page 0 is the Modular page. When its tab is hidden the loop starts at 1, but each
            // tab's tag stays the page index: of three pages, tabs 1 and 2 are added. onPageTabUp
            // relies on tag and page being the same number.
            const bool modular = docker->isModularTabShown();
            for (int i = modular ? 0 : 1; i < pageCount(); ++i)
                mainMenuBar->addTab(pageName(i), new CMouseDelegate(this, &CMainWindow::onPageTabUp), i,
                                    i == currentPage);
        }
        if (currentPage == 0) mainMenuBar->addMenu(CStr("Edit"), new CDelegate(this, &CMainWindow::buildMainMenu), 2);
        // A maximised front window of the page adds its own titles (the
        // song view's, the mixer's).
        if (!pageMenuTitles) pageMenuTitles = new CList;
        // The titles from the last build belong to this window, so they are deleted before the
        // list is emptied and filled again.
        for (CMenuTitle* t : listItems<CMenuTitle>(*pageMenuTitles)) delete t;
        pageMenuTitles->clear();
        CWindow* front = currentPage > 0 ? docker->activeWindow : nullptr;
        // Remembered beyond this call: buildPageMenu compares a title's owner with it. It is null
        // on page 0 and when the front window is not maximised, and then no page titles are added.
        pageMenuOwner = front && (front->flags & windowMaximized) ? front : nullptr;
        if (CCompPanel* page = dynamic_cast<CCompPanel*>(pageMenuOwner))
            if (page != this) page->addMainMenuTitles(pageMenuTitles);
        // The tag holds the title's place in the list, so the third title gets 1002 and
        // buildPageMenu gets back to index 2.
        for (int k = 0; k < pageMenuTitles->count; ++k)
            mainMenuBar->addMenu(static_cast<CMenuTitle*>(pageMenuTitles->getAt(k))->title(),
                                 new CDelegate(this, &CMainWindow::buildPageMenu), kPageMenuTag + k);
        mainMenuBar->addMenu(CStr("Window"), new CDelegate(this, &CMainWindow::buildMainMenu), 3);
        mainMenuBar->addMenu(CStr("Help"), new CDelegate(this, &CMainWindow::buildMainMenu), 12);
        mainMenuBar->needsLayout = true;
        mainMenuBar->repaint();
    }
    if (pageTabs) pageTabs->repaint();
    // Comes after activeWindow was set to the front window above, because it decides from that
    // window whether the page is maximised.
    fitMaximisedPage();
}

// Every change of the docked windows (shown, closed, brought up, focused,
// maximised, restored) rebuilds the bar, repaints the windows and sets the
// scroll ranges.
void CMainWindow::onDockerChanged(CControl*) { buildMenuBar(); }

void CMainWindow::fitMaximisedPage() {
    // A maximised page window has its own scroll bars and stands in the
    // whole page; the menu bar's buttons stand in for its caption.
    CWindow* front = currentPage > 0 ? docker->activeWindow : nullptr;
    const bool maximisedFront = front && (front->flags & windowMaximized);
    if (mainMenuBar) mainMenuBar->setChildWindow(maximisedFront ? front : nullptr);
    // The scroll bars and the grip may be missing, so each is tested. The casts give the braced
    // list one common type.
    for (CControl* c : {static_cast<CControl*>(hScroll), static_cast<CControl*>(vScroll), static_cast<CControl*>(sizeGrip)})
        if (c) c->setVisible(!maximisedFront);
    updateScrollRanges();
    resize();
    repaint();
    docker->repaint();
}

// The sender is the menu itself, and its tag is the one given in buildMenuBar. The entries are
// made in this call, not with the bar, so key names, recent projects and components are those of
// the moment.
void CMainWindow::buildMainMenu(CControl* sender) {
    CMenu* menu = static_cast<CMenu*>(sender);
    switch (menu->tag) {
        case 1: fillFileMenu(menu); break;
        case 2: fillEditMenu(menu); break;
        case 3: fillWindowMenu(menu); break;
        case 12: fillHelpMenu(menu); break;
        default: break;
    }
}

void CMainWindow::buildPageMenu(CControl* sender) {
    CMenu* menu = static_cast<CMenu*>(sender);
    // Turns the tag back into the place in the title list: 1002 gives 2.
    CMenuTitle* title = pageMenuTitles ? static_cast<CMenuTitle*>(pageMenuTitles->getAt(menu->tag - kPageMenuTag)) : nullptr;
    // The owner may have left the page, or gone, since the bar was built.
    if (!title || !pageMenuOwner || title->owner != pageMenuOwner) return;
    CCompPanel* owner = dynamic_cast<CCompPanel*>(title->owner);
    if (!owner || docker->dockedWindows->indexOf(owner) < 0) return;
    // fillMenu is given nothing but the menu, so the kind wanted goes into the tag first. This has
    // to follow the lookup above, which still needs the old tag.
    menu->tag = title->menuKind;
    owner->fillMenu(menu);
}

// The key comes from the project's key table for this window's context, so the menu shows the
// binding in force and not one written here.
void CMainWindow::showKey(CMenuItem* item, const char* command) {
    setMenuItemKey(item, keyCommandName(commandWithKey(&project->keyCommands, CStr(command), context), "+"));
}

// Each entry gets a delegate of its own from cmd; none is shared between entries.
void CMainWindow::fillFileMenu(CMenu* menu) {
    auto cmd = [this]() { return new CDelegate(this, &CMainWindow::onMenuCommand); };
    showKey(addTagged(menu, CStr("New..."), fileNew, cmd()), "new");
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    showKey(addTagged(menu, CStr("Open..."), fileOpen, cmd()), "open");
    showKey(addTagged(menu, CStr("Save"), fileSave, cmd()), "save");
    showKey(addTagged(menu, CStr("Save as..."), fileSaveAs, cmd()), "saveas");
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addTagged(menu, CStr("Set as Default Project"), fileSetDefault, cmd());
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    showKey(addTagged(menu, CStr("Export Project..."), fileExport, cmd()), "render");
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addTagged(menu, CStr("Import MIDI file..."), fileImportMidi, cmd());
    addTagged(menu, CStr("Export to MIDI file..."), fileExportMidi, cmd());
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    showKey(addTagged(menu, CStr("Setup"), fileSetup, cmd()), "setup");
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addTagged(menu, CStr("Playlist"), filePlaylist, cmd());
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    // The tag is the place in recentProjects, and openRecentProject checks it against the list
    // again. Only the file name is shown, so two projects of the same name in different folders
    // differ by the tag alone.
    for (int i = 0; i < recentProjects->count() && i < kRecentInMenu; ++i)
        addTagged(menu, pathFileName(recentProjects->getAt(i)), i,
                  new CDelegate(this, &CMainWindow::openRecentProject));
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addTagged(menu, CStr("Exit"), fileExit, cmd());
}

void CMainWindow::fillEditMenu(CMenu* menu) {
    showKey(addTagged(menu, CStr("Undo"), editUndo, new CDelegate(this, &CMainWindow::onMenuCommand)), "undo");
    showKey(addTagged(menu, CStr("Redo"), editRedo, new CDelegate(this, &CMainWindow::onMenuCommand)), "redo");
}

// The fixed entries have negative tags. Every component entry has tag 0 and carries its place in
// the list in data instead.
void CMainWindow::fillWindowMenu(CMenu* menu) {
    auto choice = [this]() { return new CDelegate(this, &CMainWindow::onWindowMenuChoice); };
    addTagged(menu, CStr("Close all"), -4, choice());
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    showKey(addTagged(menu, CStr("Browser"), -3, choice()), "browser");
    showKey(addTagged(menu, CStr("Mixer"), -2, choice()), "mixer");
    addTagged(menu, CStr("Modular"), -6, choice());
    // Each entry keeps its place in the list: the choice finds the
    // component again, since steps may delete components meanwhile.
    size_t busesFrom = 0;
    const std::vector<CComp*> comps = windowMenuComponents(project, &busesFrom);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    for (size_t i = 0; i < comps.size(); ++i) {
        // With four child entries and two buses, busesFrom is 4 and the separator goes before
        // entry 4. Without buses the loop ends before reaching 4, and the test after it adds the
        // separator, so one follows the children either way.
        if (i == busesFrom) menu->addItem(menuItemSeparator, CStr(), nullptr);
        if (CMenuItem* item = addTagged(menu, comps[i]->getName(), 0, choice())) item->data = static_cast<int32_t>(i);
    }
    if (busesFrom == comps.size()) menu->addItem(menuItemSeparator, CStr(), nullptr);
}

void CMainWindow::fillHelpMenu(CMenu* menu) {
    auto choice = [this]() { return new CDelegate(this, &CMainWindow::onHelpChoice); };
    addTagged(menu, CStr("Check for updates..."), 5, choice());
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addTagged(menu, CStr("Visit ") + CStr("www.tonavoq.example"), 0, choice());
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addTagged(menu, CStr("About..."), 4, choice());
}

void CMainWindow::onMenuCommand(CControl* item) {
    switch (item->tag) {
        case fileNew: newProjectCommand(); break;
        case fileOpen: openCommand(); break;
        case fileSave: saveCommand(); break;
        case fileSaveAs: saveAsCommand(); break;
        case fileSetDefault: setAsDefaultProject(); break;
        case fileExport: renderCommand(); break;
        case fileImportMidi: importMidiFileCommand(this); break;
        case fileExportMidi: exportMidiFileCommand(this); break;
        case fileSetup: openSetupDialog(project, -1); break;
        // Goes through close, so leaving by the menu asks the same save question.
        case fileExit: onExit(item); break;
        case editUndo: project->undo(); break;
        case editRedo: project->redo(); break;
        case filePlaylist: togglePlaylistWindow(); break;
        default: break;
    }
}

void CMainWindow::onWindowMenuChoice(CControl* item) {
    switch (item->tag) {
        case 0: {
            // Built again by the same function that filled the menu, since data is a place in
            // exactly that order. Changing the order in one place only would open the wrong
            // window.
            const std::vector<CComp*> comps = windowMenuComponents(project, nullptr);
            const size_t i = static_cast<size_t>(item->data);
            // The sign is tested on data itself, because a negative number turned into size_t
            // becomes a huge index.
            CComp* c = item->data >= 0 && i < comps.size() ? comps[i] : nullptr;
            // The list changed since the menu opened: nothing to choose.
            if (!c || !(c->getName() == static_cast<CMenuItem*>(item)->text)) break;
            // A window already on screen is only brought forward; a hidden one, or none yet, goes
            // through openEditor.
            if (c->editor && panelLink(c->editor)->isShown())
                c->editor->bringToFront(true);
            else
                c->openEditor(1);
            break;
        }
        case -4: closeFloatingWindows(); break;
        case -3: toggleBrowser(); break;
        case -2: showMixerWindow(); break;
        case -5: renderCommand(); break;
        case -6: {
            // The Modular tab: hidden again only while another page is
            // left to show.
            int32_t& shown = fileHost->pageModular;
            // With the Modular page as the only one, neither branch applies and the tab stays.
            // Hiding it while it is the current page moves on to page 1, so that no hidden page is
            // left current.
            if (shown && pageCount() > 1) {
                shown = 0;
                if (currentPage == 0) currentPage = 1;
            } else if (!shown) {
                shown = 1;
                currentPage = 0;
            }
            project->raiseChange(0x8000);
            break;
        }
        default: break;
    }
}

void CMainWindow::onHelpChoice(CControl* item) {
    if (item->tag == 4) {
        showAboutBox(this);
        return;
    }
    CStr address;
    if (item->tag == 0) address = CStr(homePageLink);
    else if (item->tag == 5) address = updateCheckAddress();
    else address = productPageLink(item->tag);
    // An empty address opens nothing.
    if (!address.isEmpty()) helpLinkOpener(address);
}

void CMainWindow::onPageTabUp(CControl* tab, int x, int y, int buttons) {
    // The page is only noted here and not switched. This runs from a tab of the bar, and building
    // the bar again clears its tabs.
    pendingPage = tab->tag;
    // A right click inside the tab: the page menu, after the switch.
    if ((buttons & 2) && x >= 0 && x < tab->width && y >= 0 && y < tab->height) {
        pendingPageMenu = true;
        // The cursor's place is taken at the release, since the menu opens only after the switch
        // and the mouse may have moved by then.
        pendingPageMenuAt = cursorPosition();
    }
}

void CMainWindow::showMetronomeMenu(CControl* sender) {
    CMetronome* m = project->metronome;
    if (!m || !app) return;
    CMenu* menu = new CMenu(app, this);
    auto item = [&](const CStr& text, int tag, bool ticked) {
        CMenuItem* it = menu->addItem(menuItemNormal, text, new CDelegate(this, &CMainWindow::onMetronomeItem));
        if (it) {
            it->tag = tag;
            it->checkMark = ticked;
        }
    };
    item(CStr("Enable"), 1, m->enabled != 0);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    // These tags are 10 plus the mode bit they flip: 11, 12 and 14 for bits 1, 2 and 4. There is
    // no 13, which would flip bits 1 and 2 together.
    item(CStr("Playback"), 11, (m->mode & 1) != 0);
    item(CStr("Recording"), 12, (m->mode & 2) != 0);
    item(CStr("Count-in"), 14, (m->mode & 4) != 0);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    item(CStr("Wait note recording"), 2, m->waitForNote == 1);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    for (int b = 1; b <= 8; ++b) item(intToStr(b) + CStr(" beats"), 20 + b, m->beats == b);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    CMenu* volume = menu->addSubMenu(CStr("Volume"));
    for (int v = 10; v <= 100; v += 10) {
        CMenuItem* it = volume->addItem(menuItemNormal, intToStr(v) + CStr("%"),
                                        new CDelegate(this, &CMainWindow::onMetronomeItem));
        if (it) {
            it->tag = 100 + v;
            // The level is a fraction and the entries are percents: 0.7 is rounded to 70 and ticks
            // "70%". A level between the steps, such as 0.75, ticks none.
            it->checkMark = static_cast<int>(std::lround(m->level * 100)) == v;
        }
    }
    // The menu opens under the sender's lower left corner. Its rectangle is relative to the
    // window, so the window's position is added: a window at 200, 100 and a button with left 300
    // and bottom 40 give 500, 140. Without a sender the window's own corner is used.
    CRect r = sender ? sender->getRectInWindow() : makeRect(0, 0, 0, 0);
    CPoint p = getPosition(false);
    menu->move(p.x + r.left, p.y + r.bottom);
    // No member keeps the menu, so it has to delete itself when it closes.
    menu->deleteOnClose = true;
    menu->showPopup();
}

void CMainWindow::onMetronomeItem(CControl* item) {
    CMetronome* m = project->metronome;
    if (!m) return;
    // The tag carries the value: 12 flips mode bit 2, so a mode of 1 becomes 3; 23 sets three
    // beats; 170 sets the level to 0.7. New tags must stay clear of these ranges.
    const int tag = item->tag;
    if (tag == 1) {
        toggleMetronome();
        return;
    } else if (tag >= 11 && tag <= 14) m->mode ^= tag - 10;
    else if (tag == 2) m->waitForNote = m->waitForNote ? 0 : 1;
    else if (tag > 20 && tag <= 28) m->beats = tag - 20;
    else if (tag > 100) m->level = (tag - 100) / 100.0f;
    repaint();
}

// The selected components are gathered before any copy is made. The copies are selected too and go
// into the same children list, so copying during that walk could meet them and copy them again.
void CMainWindow::duplicateComponents() {
    CUndoAction* step = project->beginUndoStep(CStr("Copy"), project, 3);
    CList copies;
    CList originals;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(project->children.next(n)))
        if (c->flags & compSelected) originals.add(c);
    n = nullptr;
    while (CComp* c = static_cast<CComp*>(originals.next(n))) {
        CComp* copy = c->copy();
        // A component that gives no copy is skipped and keeps its selection.
        if (!copy) continue;
        // The copy stands 32 to the right and below, so a box at 100, 60 gets its copy at 132, 92.
        // The selection moves to the copy, and a second duplicate therefore starts from there.
        copy->boxX = c->boxX + 32;
        copy->boxY = c->boxY + 32;
        c->flags &= ~compSelected;
        copy->flags |= compSelected;
        // The copy gets its buffers, sized for the project's block, and its cables before it is
        // recorded into the children. Cables and insert are given the same undo step.
        copy->allocPinBuffers(project->blockSize);
        copy->copyCables(c, step);
        step->recordInsert(copy, &project->children, -1);
        copies.add(copy);
    }
    if (content) content->repaint();
    project->commitUndoStep(step, true);
}

void CMainWindow::findCommand() {
    bringToFront(true);
    // Width 0 stands for a collapsed browser as well as for none. It is opened before the search
    // field is given the focus, and the pointer is still tested after that.
    if (browserWidth() <= 0) toggleBrowser();
    if (browser) browser->focusSearch();
    repaint();
}
