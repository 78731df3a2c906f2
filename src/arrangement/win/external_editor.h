#pragma once
// The outside audio editor's windows: asking for the program, starting it
// on a copy of the part's sample and waiting for the user to say editing
// is done ("Process" box).

#include "framework/base/str.h"

class CLane;
class CPart;
class CSequencer;
class CWindow;

// The stored editor when it may be started, else asks for one first.
void editInExternalEditor(CSequencer* sequencer, CWindow* owner);
// Always asks for the editor first.
void chooseExternalEditor(CSequencer* sequencer, CWindow* owner);
// The hand-off itself.
void editPartExternally(CSequencer* sequencer, CPart* part, const CStr& editor, CWindow* owner);

// The modal steps, replaceable by tests: the file window asking for the
// program ("" cancelled) and the "Process" box (true for OK).
struct CExternalEditorDialogs {
    CStr (*askProgram)(CWindow* owner);
    bool (*confirmDone)(CWindow* owner);
    void (*tell)(CWindow* owner, const CStr& caption, const CStr& text);
};
extern CExternalEditorDialogs externalEditorDialogs;
