// The song's messages in a message box of their own caption.
#include "sequencer/model/sequencer_message_box.h"

#include "engine/comp_panel.h"
#include "engine/project.h"
#include "framework/gui/message_box.h"
#include "sequencer/model/sequencer.h"

void showSequencerMessageBox(CSequencer* seq, const CStr& caption, const CStr& text) {
    CWindow* owner = nullptr;
    // The song window the command came from, while it shows; else the
    // main window.
    if (seq && seq->editor && seq->editor->isShown())
        owner = seq->editor;
    else if (seq && seq->project && seq->project->mainWindow)
        owner = seq->project->mainWindow;
    messageBox(owner, caption, text, 1);
}

void registerSequencerMessageBox() { CSequencer::messageHook = &showSequencerMessageBox; }
