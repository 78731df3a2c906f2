#pragma once
// The rack window's edits of the effect chains and the program list, and
// its preset files (".qve": one "prog" block with its "fx" blocks, no
// "progi"). Every structural edit is an undo step on the rack applied
// between audio blocks. GUI thread.

#include <cstdint>

#include "framework/base/str.h"

class CDsp;
class CMultiEffect;

// The add menu's effect kinds, in menu order.
constexpr int kAddMenuKinds[8] = {1, 0, 7, 2, 3, 4, 5, 6};
// An effect's name for its kind ("Reverb", ...), "" for another kind.
const char* effectKindName(int32_t kind);

// "Add": a new effect of the kind, switched off, appended to the current
// program's chain. False without a current program.
bool addEffect(CMultiEffect* rack, int32_t kind);
// "Move up": the effect goes one place up its chain; the first goes last.
bool moveEffectUp(CMultiEffect* rack, CDsp* effect);
// "Delete": the effect leaves its chain (the step keeps it for undo).
bool deleteEffect(CMultiEffect* rack, CDsp* effect);
// The program menu's "Add" (an empty program "effect", made current) and
// "Delete" (an only program is replaced by an empty "effect").
bool addFxProgram(CMultiEffect* rack);
bool deleteFxProgram(CMultiEffect* rack);
// "Open...": the preset's programs (at most kMaxFilePrograms) are
// appended between blocks, not as an undo step, and the last program of
// the list becomes current (also when the file gave none). Returns the
// number added, -1 when the file cannot be opened.
int openFxPreset(CMultiEffect* rack, const CStr& path);
// "Save as...": the current program as a preset, written through the safe
// save: 0 written, 1 failed, 2 target write-protected, -1 no program.
int saveFxPreset(CMultiEffect* rack, const CStr& path);
