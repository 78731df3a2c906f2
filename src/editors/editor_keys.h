#pragma once
// The part editor's own keys, tested before the key commands, as a table:
// which action a key and its modifiers ask for, given what the editor
// holds; and the step cursor's moves inside the step-record part.

#include <cstdint>

class CPart;

enum CEditorKeyAction : int32_t {
    kKeyNotHandled = 0,
    kKeyReevaluateMove,  // a modifier alone during a note or drum step move
    kKeyStepHome,
    kKeyStepEnd,
    kKeyResizeStarts,    // amount: -1 or +1 snap steps
    kKeyResizeEnds,      // amount: -1 or +1 snap steps
    kKeyVelocity,        // amount: +-8 or +-1
    kKeyMoveTime,        // amount: -1 or +1 snap steps
    kKeyTranspose,       // amount: +-1 or +-12 keys
    kKeyStepLeft,
    kKeyStepRight,
    kKeySelectPrevious,  // amount: 1 keeps the other selected events (Shift)
    kKeySelectNext,
    kKeyStepNote,        // amount: the step note's change
    kKeyHandledNothing,  // Up or Down without step recording
    kKeyInsert,
    kKeyDelete,
    kKeyCancelEdit,
    kKeyPageStart,       // "," auto-repeat mode 2
    kKeyPageEnd,         // "." auto-repeat mode 4
};

struct CEditorKeyState {
    bool focus = false;
    bool stepRecording = false;
    bool hasPart = false;       // an edited part
    bool trackFound = false;    // the edited part's track
    bool drum = false;          // the edited part is a drum part
    bool noteMoveRunning = false;  // edit kind 2 on the note lane
    bool editRunning = false;
};

struct CEditorKey {
    int32_t action;
    int32_t amount;
};

// The first row of the key table that matches; kKeyNotHandled passes the
// key on to the key commands.
CEditorKey editorKeyAction(int32_t key, int32_t modifiers, const CEditorKeyState& s);

// The step position after Left (-1) or Right (+1): one grid step, held
// to the part from its start (-offset) to its last grid cell.
int32_t steppedCursorPosition(int32_t position, int32_t direction, int32_t gridStep, int32_t partLength,
                              int32_t eventOffset);
