#pragma once
// The browser's "Audio pool" branch: lists the project's audio files with
// their states at every expansion and runs the pool commands of the
// context menu. A node carries its file; every command and preview looks
// the file up in the pool first, so a node listed before an undo took the
// file out (and freed it) reaches nothing.

#include <cstdint>

#include "setup/audio_pool/audio_pool.h"
#include "setup/browser/win/browser.h"

class CAudioFile;
class CProject;
class CWindow;

class CAudioPoolBranch : public CBrowserPool {
public:
    CAudioPoolBranch(CProject* project, CBrowser* browser);

    void fillPool(CTreeNode* node) override;
    bool hasUnused() override;
    void removeUnused() override;
    bool draggable(CBase* object) override;
    CPoolMenuPlan planFor(CBase* object) override;
    void runCommand(int32_t command, CBase* object) override;

    // The file if it is still in the pool, else null.
    CAudioFile* poolFile(CBase* object) const;

    // The modal windows, replaceable by tests: the open-file window of
    // "Replace..." (the chosen path, "" for cancel) and the message boxes
    // (the code they closed with).
    static CStr (*askReplacePath)(CWindow* owner);
    static int (*ask)(CWindow* owner, CStr title, CStr text, int buttons);

    CProject* project;
    CBrowser* browser;
};
