// The "Audio pool" branch of the browser and its commands (GUI thread).
#include "setup/audio_pool/win/audio_pool_branch.h"

#include <windows.h>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/process.h"
#include "framework/base/str_list.h"
#include "framework/gui/cursors.h"
#include "framework/gui/file_window.h"
#include "framework/gui/message_box.h"
#include "framework/gui/tree_view.h"
#include "setup/browser/browser_menu.h"
#include "setup/browser/browser_node.h"

namespace {

// Fills the browser's pool branch with one node per audio file and carries out the commands of a
// node's menu. Nodes hold a plain object pointer, so the menu, drag and command methods pass it
// through poolFile first, which accepts it only while the pool lists it. Commands that open a
// modal window before changing a file look it up again afterwards.
constexpr int32_t kPoolChanged = 0x400000;

// An empty result means the window was cancelled, and the replace command then does nothing.
CStr askReplaceModal(CWindow* owner) {
    CFileWindow w(owner, CStr("Replace"));
    w.iniPath = settingsFilePath();
    w.setFilter(CStr(".WAV"));
    w.setPath(CStr(".wav"), false);
    if (!w.runModal()) return CStr();
    return w.getPath();
}

// The wait cursor while a command copies or deletes files.
class CWaitCursor {
public:
    // SetCursor returns the cursor it replaces; that one is kept and put back when the scope ends,
    // so the object's scope decides how long the wait cursor shows.
    CWaitCursor() : old(SetCursor(reinterpret_cast<HCURSOR>(cursorHandle(2)))) {}
    ~CWaitCursor() { SetCursor(old); }
    // A copy would restore the old cursor a second time, at the end of its own scope.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR old;
};

}  // namespace

CStr (*CAudioPoolBranch::askReplacePath)(CWindow* owner) = &askReplaceModal;
// Called without a null test, unlike askReplacePath, so it has to point to a function.
int (*CAudioPoolBranch::ask)(CWindow* owner, CStr title, CStr text, int buttons) = &messageBox;

CAudioPoolBranch::CAudioPoolBranch(CProject* p, CBrowser* b) : project(p), browser(b) {}

// The lookup comes before the cast: an object of another kind, or a file that has left the pool,
// gives null.
CAudioFile* CAudioPoolBranch::poolFile(CBase* object) const {
    if (!project || !object) return nullptr;
    return project->audioFiles.indexOf(object) >= 0 ? static_cast<CAudioFile*>(object) : nullptr;
}

void CAudioPoolBranch::fillPool(CTreeNode* node) {
    if (!project || !node) return;
    // One walk of the project serves all the nodes; counting inside the loop would repeat it for
    // each file.
    CPoolUseCounts uses(project);
    CBrowserNode* parent = browserNode(node);
    for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles)) {
        CBrowserNode* child = parent->addInheritingChild(poolNodeText(project, f, uses.count(f)), kNodePoolFile);
        child->path = f->path;
        child->object = f;
        child->expandable = false;
    }
}

bool CAudioPoolBranch::hasUnused() { return poolHasUnusedFiles(project); }

void CAudioPoolBranch::removeUnused() {
    if (!project) return;
    CWindow* owner = browser ? browser->window : nullptr;
    if (ask(owner, CStr("Remove unused"), CStr("Are you sure?"), 1 | 2) == 1) {
        CStrList failed;
        {
            // The inner scope ends before the messages below, so they appear with the normal
            // cursor back.
            CWaitCursor wait;
            removeUnusedPoolFiles(project, &failed);
        }
        for (int i = 0; i < failed.count(); ++i)
            ask(owner, CStr("Remove unused"), CStr("Could not delete ") + failed.getAt(i), 1);
    }
    project->raiseChange(kPoolChanged);
}

bool CAudioPoolBranch::draggable(CBase* object) {
    CAudioFile* f = poolFile(object);
    return f && f->streamed && !f->path.isEmpty();
}

CPoolMenuPlan CAudioPoolBranch::planFor(CBase* object) {
    CAudioFile* f = poolFile(object);
    // An object that is not in the pool gets the default plan, which offers no command.
    return f ? poolMenuPlan(project, f, CPoolUseCounts(project).count(f)) : CPoolMenuPlan();
}

void CAudioPoolBranch::runCommand(int32_t command, CBase* object) {
    CAudioFile* f = poolFile(object);
    CWindow* owner = browser ? browser->window : nullptr;
    // Copying all concerns the whole pool and needs no file; the other commands end here without
    // one.
    if (!f && command != kMenuPoolCopyAll) return;
    switch (command) {
        case kMenuPoolReplace: {
            // The file is chosen before the step begins: the window's loop
            // runs the idle, which may apply other steps meanwhile.
            const CStr path = askReplacePath ? askReplacePath(owner) : CStr();
            if (path.isEmpty()) break;
            // Looked up again, since a step applied while the window was open may have taken the
            // file out of the pool.
            f = poolFile(object);
            if (!f) break;
            replacePoolFile(project, f, path);
            break;
        }
        case kMenuPoolCopy: {
            // Kept from before the copy, which points the file at its new place when it succeeds.
            const CStr path = f->path;
            CPoolCopyResult result = kPoolCopyNothing;
            {
                CWaitCursor wait;
                result = copyPoolFileToAudioFolder(project, f);
            }
            // A copy that failed leaves the file outside the folder: said,
            // so that nobody takes the project's folder to hold it.
            if (result == kPoolCopyFailed) ask(owner, CStr("Copy to Audio Folder"), CStr("Could not copy ") + path, 1);
            break;
        }
        case kMenuPoolCopyAll: {
            CWaitCursor wait;
            project->gatherSamples();
            project->raiseChange(kPoolChanged);
            break;
        }
        case kMenuPoolDelete: {
            // Tested before the question, so that nobody is asked about a file that deletePoolFile
            // would refuse for lying outside the folder.
            if (!project->isInAudioFolder(f)) break;
            if (ask(owner, CStr("Delete"), CStr("Are you sure?"), 1 | 2) != 1) break;
            f = poolFile(object);
            if (!f) break;
            // Copied while the file is known to be listed; after the deletion only this copy is
            // read, not the object.
            const CStr path = f->path;
            if (!deletePoolFile(project, f)) ask(owner, CStr("Delete"), CStr("Could not delete ") + path, 1);
            break;
        }
        case kMenuPoolRemove:
            removePoolFile(project, f);
            // The samples' branch may show the file that left.
            if (browser) browser->refreshCategory(browser->tabsTree->root, kNodeSamples);
            break;
        case kMenuPoolShow:
            shellOpen(pathFolder(f->path));
            break;
        default:
            break;
    }
}
