/*
 * Turns a key press into an action and an amount without carrying it out, and works out where the
 * step cursor lands. The key table is a chain of tests in which the first match returns, so the
 * order of the lines is part of the behaviour. It reads the editor's condition from the state it
 * is given and changes nothing.
 */
#include "editors/editor_keys.h"

#include "framework/gui/key_codes.h"
#include "sequencer/edit/edit_math.h"

CEditorKey editorKeyAction(int32_t key, int32_t mods, const CEditorKeyState& s) {
    const bool shift = (mods & modShift) != 0, ctrl = (mods & modCtrl) != 0, alt = (mods & modAlt) != 0;
    const bool lr = key == keyLeft || key == keyRight;
    // These two signs have a value for other keys as well, and mean something only after the lr or
    // ud test.
    const int32_t dir = key == keyLeft ? -1 : 1;
    const int32_t up = key == keyUp ? 1 : -1;
    if (key == 0) return {s.focus && s.noteMoveRunning ? kKeyReevaluateMove : kKeyNotHandled, 0};
    if (key == keyHome && s.stepRecording) return {kKeyStepHome, 0};
    if (key == keyEnd && s.stepRecording) return {kKeyStepEnd, 0};
    const bool ud = key == keyUp || key == keyDown;
    // Alt is tested before Ctrl, so with both held an arrow resizes or changes velocity. Both must
    // precede the plain arrows below, which do not look at Alt or Ctrl.
    if (s.focus && alt && lr) return {shift ? kKeyResizeStarts : kKeyResizeEnds, dir};
    if (s.focus && alt && ud) return {kKeyVelocity, up * (shift ? 1 : 8)};
    if (s.focus && ctrl && lr) return {kKeyMoveTime, dir};
    if (s.focus && ctrl && ud) return {kKeyTranspose, up * (shift ? 12 : 1)};
    if (s.focus && s.hasPart && lr) {
        if (s.stepRecording) return {dir < 0 ? kKeyStepLeft : kKeyStepRight, 0};
        return {dir < 0 ? kKeySelectPrevious : kKeySelectNext, shift ? 1 : 0};
    }
    if (s.focus && s.hasPart && ud) {
        // Reported as handled, so the key does not go on to the key commands.
        if (!s.stepRecording) return {kKeyHandledNothing, 0};
        // A drum part's rows count downwards: Up is the row above.
        return {kKeyStepNote, up * (shift ? 12 : 1) * (s.drum ? -1 : 1)};
    }
    if (key == keyInsert && s.stepRecording && s.hasPart && s.trackFound) return {kKeyInsert, 0};
    if (key == keyBackspace) return {kKeyDelete, 0};
    if (key == keyEscape && s.focus) return {s.editRunning ? kKeyCancelEdit : kKeyNotHandled, 0};
    if (key == ',' && s.focus) return {kKeyPageStart, 0};
    if (key == '.' && s.focus) return {kKeyPageEnd, 0};
    return {kKeyNotHandled, 0};
}

int32_t steppedCursorPosition(int32_t position, int32_t direction, int32_t gridStep, int32_t partLength,
                              int32_t eventOffset) {
    const int64_t lo = -static_cast<int64_t>(eventOffset);
    // The last position leaves room for a whole step: length 960, step 240 and offset 0 give 720,
    // so Right from 700 stops at 720 instead of 940.
    const int64_t hi = static_cast<int64_t>(partLength) - eventOffset - gridStep;
    int64_t p = static_cast<int64_t>(position) + static_cast<int64_t>(direction) * gridStep;
    if (p < lo) p = lo;
    if (p > hi) p = hi;
    return clampInt64(p, INT32_MIN, INT32_MAX);
}
