#pragma once
// The sequencer's handling of applied, undone and redone changes (between
// blocks): pending note-offs of changed notes.

#include <cstddef>

class CLane;
class CList;
class CPart;
struct CMidiBufferEvent;
class CSequencer;
class CUndoChange;

// A drum pad inserted into its kit that becomes the kit's current pad
// when the change is made (a kit replaced from a file: its "<empty>" pads).
enum { kChangePadBecomesCurrent = 22 };

// An event exchange of a part (or a record of its changed nodes, which
// are then the notes meant): by the change's kind, the pending note-offs
// of its selected notes (in the part or its copy) move with them by
// changeValue ticks (kChangeResized, back on undo), fall due at once (the
// notes went or changed in place) or stay; the lanes holding the part
// seek again.
// call: 1 first application, 2 undo, 4 redo.
void shiftChangedNotes(CSequencer* seq, CUndoChange* change, int call);
// Whether a pending note-off was started by the part or by a ghost of it.
// Compares addresses only, so an entry whose part is gone (freed with a
// dropped step) is never read through.
bool pendingOfPart(const CMidiBufferEvent& e, const CPart* part);
// The lane's pending note-offs that one of the parts (sorted addresses) or
// a ghost of one started fall due at once.
void releaseLaneNotes(CLane* lane, const void* const* sorted, size_t count);
// Every pending note-off that one of the parts (sorted addresses) or a
// ghost of one started falls due at once: one pass over the lanes.
void releasePartNotes(CSequencer* seq, const void* const* sorted, size_t count);
// Whether a change of a part itself (no event exchange) ends the notes it
// sounds: it went (removed, or its insertion undone) or moved or changed in
// place; an insertion or a change of another kind leaves them sounding.
bool partChangeEndsNotes(const CUndoChange* change, int call);
// A change of a part itself (moved, inserted or removed, or that undone):
// the clips it or a ghost of it sounds end where it went or moved (the
// lanes' other clips sound on) and the part's own clips then start at the
// song position, both once the whole step is made (CSequencer::changesDone).
// False for a change of another kind, whose audio lanes seek whole.
bool endChangedPartClips(CSequencer* seq, CUndoChange* change, int call);
// Moves item to position `at` of the list by adjacent exchanges, the
// others shifting by one; frontOnly never moves it towards the back.
void moveListItem(CList& list, void* item, int at, bool frontOnly);
