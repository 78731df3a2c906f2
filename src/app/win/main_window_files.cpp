// Saving, opening and recent projects; project requests; dropped files.
#include "app/main_window.h"

#include <windows.h>

#include "mixer/mixer_page.h"

#include "app/docker.h"

#include <vector>

#include "app/main_bar.h"
#include "app/project_file.h"
#include "app/project_file_link.h"
#include "app/recent_projects.h"
#include "framework/base/safe_save.h"
#include "app/shell_rules.h"
#include "engine/audio_file.h"
#include "engine/comp_blocks.h"
#include "engine/comp_panel.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/app.h"
#include "framework/gui/file_window.h"
#include "setup/looks/look_files.h"
#include "mixer/mixer_page.h"
#include "setup/modular/win/modular_view.h"

namespace {

CStr defaultAskSavePath(CWindow* owner, CStr title, CStr folder, CStr fileName) {
    CSaveFileWindow w(owner, title);
    w.iniPath = settingsFilePath();
    w.saveMode = 1;
    w.setFilter(CStr(".QV"));
    if (!folder.isEmpty()) w.fillList(folder, true);
    w.setPath(fileName, false);
    if (!w.runModal()) return CStr();
    CStr path = w.getPath();
    if (!path.isEmpty() && pathExt(path).upper() != ".QV") path = path + CStr(".qv");
    return path;
}

CStr defaultAskOpenPath(CWindow* owner, CStr title, CStr folder) {
    CFileWindow w(owner, title);
    w.iniPath = settingsFilePath();
    w.setFilter(CStr(".QV"));
    if (!folder.isEmpty()) w.fillList(folder, true);
    w.setPath(CStr(".qv"), false);
    if (!w.runModal()) return CStr();
    return w.getPath();
}

// The disk as a project save sees it: a target that cannot be deleted now
// (another program holds it open without letting it go) is not replaced,
// like a write-protected one; the new project is not left beside it.
class CProjectSaveFiles : public CSaveFiles {
public:
    bool writable(const CStr& path) override { return CSaveFiles::writable(path) && deletable(path); }

private:
    static bool deletable(const CStr& path) {
        HANDLE h = CreateFileA(path.text(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        }
        CloseHandle(h);
        return true;
    }
};

bool writeThroughWindow(void* context, CStream* s) { return static_cast<CMainWindow*>(context)->writeProject(s); }

bool askRetry(void* context) {
    return shellMessageBox(static_cast<CMainWindow*>(context), CStr("Error"), CStr(saveInUseText), 1 | 2) == 1;
}

}  // namespace

// The project file's view of the main window: its pages, messages and the
// clearing of the window before a project is read.
class CWindowFileHost : public CProjectFileHost {
public:
    explicit CWindowFileHost(CMainWindow* w) : window(w) {}
    void showMessage(const CStr& text, const CStr& caption) override {
        messages.add(text);
        shellMessageBox(window, caption, text, 1);
    }
    void clear() override {
        CProjectFileHost::clear();
        window->closeFloatingWindows();
        window->clearViews();
    }
    void showProgress(const CStr& text, int percent) override {
        // Painted at once while the load holds the thread; a block that
        // leaves the text as it was paints nothing.
        if (text == shownProgress) return;
        shownProgress = text;
        window->showProgress(text, !text.isEmpty(), percent);
    }
    void setDisplayText(const CStr& text) override { window->setDisplayText(text, false); }
    void setBusy(bool busy) override {
        if (window->app) window->app->cursorOverride = busy ? 2 : 0;  // the wait cursor
    }
    void placeMainWindow(const CEditorRect& r) override {
        CProjectFileHost::placeMainWindow(r);
        window->placeFromProject(r);
    }
    // Every window saved open: also those of components without the Edit
    // entry (the song window, the part editor, a drum track's, the
    // arpeggiator's and the chord pads').
    void reopenEditor(CComp* c) override {
        CProjectFileHost::reopenEditor(c);
        c->openEditor(1);
    }
    CMainWindow* window;
    CStr shownProgress;
};

CProjectFileHost* newWindowFileHost(CMainWindow* w) { return new CWindowFileHost(w); }

CStr (*shellAskSavePath)(CWindow*, CStr, CStr, CStr) = defaultAskSavePath;
CStr (*shellAskOpenPath)(CWindow*, CStr, CStr) = defaultAskOpenPath;

bool CMainWindow::writeProject(CStream* s) {
    if (CProjectWriter w = projectWriter()) return w(this, project, s);
    // The root's window record is this window's placement now.
    storeRect();
    fileHost->pages.clear();
    for (int i = 0; i < pageCount(); ++i) fileHost->pages.add(pageName(i));
    fileHost->currentPage = currentPage;
    if (modularView) {
        fileHost->modularScroll[0] = modularView->page.scrollX;
        fileHost->modularScroll[1] = modularView->page.scrollY;
    }
    return ::writeProject(project, fileHost, s);
}

void CMainWindow::readProject(CStream* s) {
    if (CProjectReader r = projectReader()) {
        r(this, project, s);
        return;
    }
    if (!::readProject(project, fileHost, s)) return;
    clearPages();
    for (int i = 0; i < fileHost->pages.count(); ++i) addPage(fileHost->pages.getAt(i));
    currentPage = fileHost->currentPage >= 0 && fileHost->currentPage < pageCount() ? fileHost->currentPage : 0;
    if (modularView) modularView->restoreScroll(fileHost->modularScroll[0], fileHost->modularScroll[1]);
    updateScrollRanges();
    // A project saved with its controller map window open opens it again.
    if (fileHost->mapWindowShown) project->showControllerMap(this);
}

void CMainWindow::placeFromProject(const CEditorRect& r) {
    const int32_t reach = 32767;
    if (r.width < 1 || r.height < 1 || r.width > reach || r.height > reach || r.x < -reach || r.x > reach ||
        r.y < -reach || r.y > reach)
        return;
    flags &= ~windowMaximized;
    setBounds(r.x, r.y, r.width, r.height);
    if (r.maximised) maximize();
    resize();
}

void CMainWindow::clearProject() {
    closeFloatingWindows();
    project->clear();
    clearViews();
}

void CMainWindow::clearViews() {
    clearPages();
    project->changeArg = 0;
    project->changeFlags.fetch_or(0x400001);
    // The mixer page outlives projects: the old one's window and programs
    // go with it.
    if (mixerPage) {
        if (CCompPanel* w = mixerPage->editor) {
            docker->dockedWindows->remove(w);
            if (docker->activeWindow == w) docker->activeWindow = nullptr;
            // The bar's titles of the window go with it.
            if (pageMenuOwner == w) pageMenuOwner = nullptr;
            mixerPage->editor = nullptr;
            delete panelLink(w);
        }
        mixerPage->clear();
        mixerPage->currentProgramIndex = 0;
    }
    if (modularView) modularView->restoreScroll(0, 0);
    updateScrollRanges();
    updateCaption();
    resize();
    if (content) content->repaint();
}

void CMainWindow::showProgress(CStr text, bool paintNow, int percent) {
    if (!progressDisplay) return;
    progressDisplay->text = text;
    progressDisplay->percent = percent;
    progressDisplay->setVisible(!text.isEmpty());
    CControl* shown = displayPanel ? static_cast<CControl*>(displayPanel) : progressDisplay;
    if (paintNow && app && hwnd && visible)
        app->paintControlNow(this, shown);
    else
        shown->repaint();
}

void CMainWindow::setDisplayText(CStr text, bool paintNow) {
    if (!displayPanel) return;
    displayPanel->text = text;
    if (paintNow && app && hwnd && visible)
        app->paintControlNow(this, displayPanel);
    else
        displayPanel->repaint();
}

bool CMainWindow::safeSave(CStr target) {
    if (saveBusy || project->requestPending.load()) return false;
    saveBusy = true;
    project->projectPath = target;
    CSaveRequest request;
    request.target = target;
    request.write = writeThroughWindow;
    request.askRetry = askRetry;
    request.context = this;
    CProjectSaveFiles files;
    request.files = &files;
    CSaveResult result = safeSaveFile(request, nullptr);
    if (result == saveWriteFailed) {
        // Nothing reached the disk: the project still holds unsaved work.
        project->modified = true;
        shellMessageBox(this, CStr("Error"), CStr(saveErrorText), 1);
    } else if (result == saveLeftInTemp) {
        project->modified = true;
    } else if (result == saveNotOverwritten) {
        project->modified = true;
        shellMessageBox(this, CStr("Error"), notOverwrittenText(target), 1);
    }
    lastSaveFailed = result != saveDone;
    if (result != saveWriteFailed) setProjectPath(target);
    saveBusy = false;
    return result == saveDone;
}

bool CMainWindow::saveCommand() {
    if (!project->projectPath.isEmpty() && fileExists(project->projectPath)) return safeSave(project->projectPath);
    return saveAsCommand();
}

bool CMainWindow::saveAsCommand() {
    bool exists = !project->projectPath.isEmpty() && fileExists(project->projectPath);
    CStr folder = exists ? pathFolder(project->projectPath) : fileWindowStart();
    CStr fileName = exists ? pathFileName(project->projectPath) : CStr(".qv");
    CStr path = shellAskSavePath(this, CStr("Save as"), folder, fileName);
    if (path.isEmpty()) return false;
    const bool saved = saveWithAudio(path);
    updateRecentList(path);
    projectFolder = pathFolder(path);
    return saved;
}

bool CMainWindow::saveProject(bool askPath) {
    if (!askPath && !project->projectPath.isEmpty() && fileExists(project->projectPath)) {
        safeSave(project->projectPath);
        return true;
    }
    CStr path = shellAskSavePath(this, CStr("Save as"), fileWindowStart(), CStr(".qv"));
    if (path.isEmpty()) return false;
    saveWithAudio(path);
    return true;
}

bool CMainWindow::saveWithAudio(CStr target) {
    if (saveBusy || project->requestPending.load()) return false;
    // Into another folder (or for the first time): the project takes the
    // new path and "<name>_audio" beside it, made now, and its audio is
    // copied there before the write. Takes still in the temporary folder
    // are moved by the write itself.
    if (pathFolder(project->projectPath).upper() != pathFolder(target).upper()) {
        project->projectPath = target;
        project->setAudioFolderName(CStr());
        const CStr folder = project->audioFolder(false);
        if (!folder.isEmpty() && !isDirectory(folder)) makeFolder(folder);
        project->gatherSamples();
    }
    return safeSave(target);
}

void CMainWindow::setAsDefaultProject() {
    // "default.qv" gets the project with copies of its audio; the user's
    // project stays as it was: its path and audio folder, where its files
    // are, the takes that wait for its first save (their temporary files
    // stay), and its unsaved changes.
    struct CKeptFile {
        CAudioFile* file;
        CStr path;
        uint8_t take;
    };
    std::vector<CKeptFile> files;
    for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles)) files.push_back({f, f->path, f->takeFlag});
    const CStr path = project->projectPath;
    const CStr folderName = project->audioFolderName;
    const bool modified = project->modified;
    const int toDelete = project->filesToDelete.count();
    saveWithAudio(programFolder() + CStr("default.qv"));
    for (const CKeptFile& k : files) {
        k.file->path = k.path;
        k.file->takeFlag = k.take;
    }
    while (project->filesToDelete.count() > toDelete) project->filesToDelete.removeAt(toDelete);
    project->projectPath = path;
    project->audioFolderName = folderName;
    project->modified = modified;
    setProjectPath(path);
}

CStr CMainWindow::fileWindowStart() {
    CIniFile ini(settingsFilePath());
    return fileWindowFolder(projectFolder, project->projectPath, ini.readString(CStr("last"), CStr("project"), CStr()),
                            programFolder());
}

void CMainWindow::openCommand() {
    if (project->recording) return;
    CStr path = shellAskOpenPath(this, CStr("Open"), fileWindowStart());
    if (path.isEmpty()) return;
    projectFolder = pathFolder(path);
    requestProjectChange(requestOpenFile, path);
}

void CMainWindow::openLastCommand() {
    CIniFile ini(settingsFilePath());
    CStr last = ini.readString(CStr("last"), CStr("project"), CStr());
    if (!last.isEmpty()) requestProjectChange(requestOpenFile, last);
}

void CMainWindow::newProjectCommand() { showCreateProjectDialog(1, CStr("New project")); }

void CMainWindow::requestProjectChange(int kind, CStr path) {
    if (project->requestPending.load() || saveBusy) return;
    if (kind == requestOpenFile && !usablePath(path)) return;
    if (project->modified && shouldPromptSave()) {
        int answer = shellMessageBox(this, CStr(savePromptCaption), savePromptText(project->projectPath), 4 | 8 | 2);
        // Yes goes on only once the project is saved: a save that failed or
        // was cancelled keeps it, as Cancel does.
        if (answer == 4) {
            if (!saveCommand()) return;
        } else if (answer != 8) {
            return;
        }
    }
    project->requestCode = kind;
    project->requestPath = path;
    project->requestPending.store(true);
}

void CMainWindow::openProject(CStr path, bool remember) {
    if (!fileExists(path)) return;
    if (app) app->cursorOverride = 2;  // the wait cursor
    // One read of the whole file: the reader's many small reads then cost
    // nothing. Until it reads as a project nothing is touched.
    CMemStream s;
    if (s.loadFromFile(path) && isProjectStream(&s)) {
        project->projectPath = path;
        if (remember) CIniFile(settingsFilePath()).writeString(CStr("last"), CStr("project"), path);
        readProject(&s);
        // A read that failed inside left an empty, untitled project: there
        // is nothing to remember.
        if (remember && !project->projectPath.isEmpty()) updateRecentList(project->projectPath);
        setProjectPath(project->projectPath);
    }
    if (app) app->cursorOverride = 0;
    if (pageCount() == 0) docker->addModularPage();
    buildMenuBar();
}

bool CMainWindow::usablePath(const CStr& path) {
    const CStr text = unusablePathText(path);
    if (text.isEmpty()) return true;
    shellMessageBox(this, CStr("Error"), text, 1);
    return false;
}

void CMainWindow::setProjectPath(CStr path) {
    if (!path.isEmpty()) {
        project->projectPath = path;
        project->wakeLoader();
    }
    project->changeFlags.fetch_or(0x408001);
    project->changeArg = 0;
    updateCaption();
    resize();
    repaint();
}

void CMainWindow::updateRecentList(CStr path) {
    CIniFile ini(settingsFilePath());
    ::updateRecentList(&ini, recentProjects, path, fileExists);
}

void CMainWindow::openRecentProject(CControl* item) {
    if (!item || item->tag < 0 || item->tag >= recentProjects->count()) return;
    CStr path = recentProjects->getAt(item->tag);
    if (fileExists(path)) requestProjectChange(requestOpenFile, path);
}

void CMainWindow::filesDropped(CStrList* paths) {
    // A save's questions run the message loop: what is dropped meanwhile is
    // not taken.
    if (saveBusy) return;
    for (int i = 0; i < paths->count(); ++i) {
        CStr path = paths->getAt(i);
        if (isDirectory(path)) continue;
        switch (droppedFileKind(path)) {
            case droppedProject:
                projectFolder = pathFolder(path);
                requestProjectChange(requestOpenFile, path);
                break;
            case droppedLook: {
                if (!usablePath(path)) break;
                // Only a file that loaded is the look of the next start.
                if (!app || !loadLookFile(app->look, path)) {
                    shellMessageBox(this, CStr("Error"), lookLoadFailedText(path), 1);
                    break;
                }
                app->repaintAll();
                CIniFile ini(settingsFilePath());
                ini.writeInt(CStr("options"), CStr("look"), -1);
                ini.writeString(CStr("options"), CStr("theme"), path);
                break;
            }
            default: break;  // control sets and other files: nothing here
        }
    }
}

void CMainWindow::onFilesDropped(CControl* sender, int x, int y, int data) {
    if (!app) return;
    CStrList paths;
    CListNode* n = nullptr;
    if (!app->dragItems()) return;
    while (CDropItem* item = static_cast<CDropItem*>(app->dragItems()->next(n)))
        if (item->object == nullptr && !item->path.isEmpty()) paths.add(item->path);
    filesDropped(&paths);
}
