#pragma once
// The hand-off of an audio part's sample to an outside editor program,
// without the windows: the stored editor, which paths may be started, the
// copy the editor works on and taking the edited copy back in one step.

#include "framework/base/str.h"

class CLane;
class CPart;
class CSequencer;

// [options] "external audio editor" of the settings file; "" when absent.
CStr externalAudioEditorPath();
void storeExternalAudioEditorPath(const CStr& path);
// Whether the path names an existing file: the stored editor is then
// offered by name and used without asking.
bool usableEditorPath(const CStr& path);
// The one selected part when it is an audio part; null otherwise (nothing
// is asked then).
CPart* externallyEditablePart(CSequencer* sequencer, CLane** lane);
// Whether the part can be handed off: a single-clip part whose first event
// has a sample whose file exists.
bool canEditExternally(CPart* part);
// A byte copy of the part's sample in the recording folder (*temporary:
// the project's temporary folder). "" when it could not be written whole;
// a partial copy is deleted.
CStr copySampleForEditing(CSequencer* sequencer, CPart* part, int* temporary);
// "Process": the part plays the edited copy (its region kept within the
// copy's frames). False, with nothing changed, when the copy cannot be opened.
bool takeEditedCopy(CSequencer* sequencer, CPart* part, const CStr& copyPath, int temporary);
