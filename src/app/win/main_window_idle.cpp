// The main window's idle (project requests, change bits, the update
// notices), its resize layout and its own keys.
#include "app/main_window.h"

#include <cstdio>

#include "app/docker.h"
#include "export/notice_panel.h"
#include "app/project_file.h"
#include "app/project_templates.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/size_grip.h"
#include "mixer/mixer_page.h"
#include "sequencer/model/sequencer.h"
#include "setup/browser/win/browser.h"
#include "setup/dialog/win/setup_dialog.h"

namespace {

// Raises bits on every sequencer child that has an open editor.
void raiseOnSequencers(CProject* p, int32_t bits) {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(p->children.next(n)))
        if (c->type == compSequencer && c->editor && panelLink(c->editor)->isShown()) c->raiseChange(bits);
}

bool takeBit(CProject* p, int32_t bit) {
    if (!(p->changeFlags.load() & bit)) return false;
    p->changeFlags.fetch_and(~bit);
    return true;
}

}  // namespace

void CMainWindow::idle() {
    if (project->requestPending.load() && !pressed) {
        // Blocks are silent from the request on; the one running when it
        // came ends before the graph goes.
        project->waitForBlockEnd();
        const int kind = project->requestCode;
        if (kind >= 0 && kind <= 5) {
            clearProject();
            project->createPorts();
            if (mixerPage) mixerPage->createPorts();
            if (fileHost) fileHost->pageModular = 0;
            CStr defaultProject = programFolder() + CStr("default.qv");
            if (kind == requestDefault && fileExists(defaultProject)) {
                openProject(defaultProject, false);
                project->projectPath = CStr();
                updateCaption();
            } else {
                if (pageCount() == 0) docker->addModularPage();
                CSequencer* seq = new CSequencer(project);
                seq->boxX = 128;
                seq->boxY = 128;
                seq->createPorts();
                CComp* shown = applyProjectTemplate(seq, kind);
                seq->allocPinBuffers(project->blockSize);
                project->children.add(seq);
                int tracksPage = addPage(CStr("Tracks"));
                seq->editorRect.page = tracksPage;
                // Made inside the page frame: a window made on the main
                // window floats there and its keys go to the main window.
                seq->editorParent = docker;
                seq->openEditor(1);
                if (shown) shown->openEditor(1);
                const int mixerTab = addPage(CStr("Mixer"));
                if (mixerPage) mixerPage->editorRect.page = mixerTab;
                // The page placement docks the page's windows.
                setCurrentPage(1);
                buildMenuBar();
                repaint();
            }
        } else if (kind == requestModular) {
            clearProject();
            project->createPorts();
            if (mixerPage) mixerPage->createPorts();
            // Saved with the project ("pageModular"): the Modular tab stays
            // when pages come.
            if (fileHost) fileHost->pageModular = 1;
            if (pageCount() == 0) docker->addModularPage();
            project->raiseChange(0x8000);
            repaint();
        } else if (kind == requestOpenFile) {
            if (!project->requestPath.isEmpty()) {
                CStr path = project->requestPath;
                project->requestPath = CStr();
                // The open runs with the request still pending, so the
                // audio callback stays silent while the project is replaced.
                openProject(path, true);
            }
        }
        project->finishRequest();
        return;
    }

    if (takeBit(project, 0x1)) {
        if (mixerPage) mixerPage->raiseChange(changeStructure);
        if (content) content->repaint();
        resize();
        if (hScroll) hScroll->repaint();
        if (vScroll) vScroll->repaint();
        raiseOnSequencers(project, 0x41001);
    }
    if (takeBit(project, 0x400000)) browserRefresh();
    if (takeBit(project, 0x10000)) {
        if (editorTabsMenu) {
            if (mainMenuBar) mainMenuBar->repaint();
        } else if (tabStrip) {
            tabStrip->repaint();
        }
    }
    if (takeBit(project, 0x80) && content) content->repaint();
    if (takeBit(project, 0x200)) {
        if (content) content->repaint();
        if (mixerPage) mixerPage->raiseChange(changeRelayout);
    }
    if (takeBit(project, 0x4)) raiseOnSequencers(project, 0x80);
    if (takeBit(project, 0x2000)) raiseOnSequencers(project, 0x90);
    if (takeBit(project, changeDeviceFormat)) setupDeviceChanged();
    if (takeBit(project, 0x8000)) {
        placeAllEditors();
        repaint();
    }
    if (takeBit(project, changeLibraryFolders)) browserLibraryChanged(project->takeLibraryChanges());
    if (takeBit(project, 0x400)) repaint();

    if (captionDirty) {
        captionDirty = false;
        updateCaption();
        repaint();
    }
    if (browser && browser->width > 0) browser->idle();
    refreshTransportDisplay();
    if (mixerPage) mixerPage->idle();
    // What the Playlist chose becomes a request, which the next idle performs.
    playlistIdle();

    // The option as this session holds it: the file has not seen an answer
    // to the start-up question yet, and reading it would undo a "No".
    if (!updateCheckStarted && noticePanel && noticePanel->noticeCount() == 0 &&
        project->optionValue("check-updates", 1) == 1) {
        // The automatic check is an empty operation in this program.
        updateCheckStarted = true;
    }
    if (updateAvailable && visible) {
        updateAvailable = false;
        showUpdateAvailableNotice(noticePanel);
    }
}

void CMainWindow::resize() {
    int bottom = noticePanel && noticePanel->visible ? 64 : 0;
    if (tabStrip) tabStrip->x = 0;
    const int left = placeBrowser(bottom);
    if (content) content->x = left;
    if (hScroll) hScroll->x = left;
    if (content) content->setAnchors(anchorStretch, 16, 16 + bottom);
    if (vScroll) vScroll->setAnchors(anchorRight | anchorStretchY, 0, 16 + bottom);
    if (hScroll) hScroll->setAnchors(anchorStretchX | anchorBottom, 16, bottom);
    if (sizeGrip) sizeGrip->setAnchors(anchorRight | anchorBottom, 0, bottom);
    CCompPanel::resize();
    updateScrollRanges();
    // The docker covers the content area on the editor pages.
    if (docker && content) {
        const CPoint at = controlOrigin(content);
        // A maximised front window covers the scroll bars' room as well.
        const CWindow* front = docker->activeWindow;
        const int room = currentPage > 0 && front && (front->flags & windowMaximized) ? 16 : 0;
        docker->setBounds(at.x, at.y, content->width + room, content->height + room);
        if (currentPage > 0 && !docker->visible) docker->show(false);
        if (currentPage == 0 && docker->visible) docker->close();
    }
}

bool CMainWindow::mainKeyDown(int key, int modifiers) {
    const int mods = modifiers & (16 | 32 | 64);
    if (app && app->popups && app->popups->count > 0) {
        // A modal window runs: only Escape, which cancels an offline job
        // (the job stops at its next block; the blocks resume after it).
        if (key != -11) return false;
        if (project->offlineActive.load()) project->offlineCancel.store(true);
        return true;
    }
    if (key == ' ' && mods == 0) {
        togglePlay();
        return true;
    }
    if (key == -11) {
        setFocusedChild(nullptr);
        return true;
    }
    if (key == -8) {
        CConnectItem* none = nullptr;
        project->deleteComps(none);
        return true;
    }
    if (key == -1) {
        project->rewind();
        return true;
    }
    return false;
}

bool CMainWindow::onMainKey(CControl*, int* key, int modifiers) { return key && mainKeyDown(*key, modifiers); }

void CMainWindow::togglePlay() {
    if (project->playing)
        project->stop();
    else
        project->play();
}
