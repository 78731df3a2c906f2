#include "arrangement/win/external_editor.h"

#include "arrangement/external_editor.h"
#include "framework/base/file_system.h"
#include "framework/base/process.h"
#include "framework/gui/file_window.h"
#include "framework/gui/message_box.h"
#include "sequencer/model/sequencer.h"

namespace {

CStr askWithFileWindow(CWindow* owner) {
    CFileWindow* w = new CFileWindow(owner, CStr("Select external audio editor"));
    w->setPath(CStr(".exe"), false);
    const CStr path = w->runModal() ? w->getPath() : CStr();
    delete w;
    return path;
}

bool askDone(CWindow* owner) {
    return messageBox(owner, CStr("Process"), CStr("Click OK when you are done editing the sample"), 1 | 2) == 1;
}

void tellUser(CWindow* owner, const CStr& caption, const CStr& text) { messageBox(owner, caption, text, 1); }

// The chosen program is stored and used; "" when cancelled.
CStr askForEditor(CWindow* owner) {
    const CStr path = externalEditorDialogs.askProgram(owner);
    if (!path.isEmpty()) storeExternalAudioEditorPath(path);
    return path;
}

}  // namespace

CExternalEditorDialogs externalEditorDialogs = {&askWithFileWindow, &askDone, &tellUser};

void editPartExternally(CSequencer* seq, CPart* part, const CStr& editor, CWindow* owner) {
    if (!canEditExternally(part)) return;
    int temporary = 0;
    const CStr copy = copySampleForEditing(seq, part, &temporary);
    if (copy.isEmpty()) {
        externalEditorDialogs.tell(owner, CStr("Error"), CStr("Could not write file"));
        return;
    }
    // The copy is the one argument, quoted by the command-line rules; no
    // shell sees it, so blanks, "&" and "%" arrive as they are. A program
    // that does not start says nothing: the box below still asks, and OK
    // takes the copy as it is.
    CStrList args;
    args.add(copy);
    runProcess(editor, args);
    if (!externalEditorDialogs.confirmDone(owner)) {
        deleteFile(copy);
        return;
    }
    if (!takeEditedCopy(seq, part, copy, temporary))
        externalEditorDialogs.tell(owner, CStr("Error"), CStr("Could not open file ") + copy);
}

void editInExternalEditor(CSequencer* seq, CWindow* owner) {
    CPart* part = externallyEditablePart(seq, nullptr);
    if (!part) return;
    CStr editor = externalAudioEditorPath();
    if (!usableEditorPath(editor)) editor = askForEditor(owner);
    if (!editor.isEmpty()) editPartExternally(seq, part, editor, owner);
}

void chooseExternalEditor(CSequencer* seq, CWindow* owner) {
    CPart* part = externallyEditablePart(seq, nullptr);
    if (!part) return;
    const CStr editor = askForEditor(owner);
    if (!editor.isEmpty()) editPartExternally(seq, part, editor, owner);
}
