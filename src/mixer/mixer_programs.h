#pragma once
// The mixer window's program commands on the Mixer page. Add, Duplicate and
// Delete are undo steps (change flags 0x800, target the page), applied on
// the GUI thread: only the GUI reads the program list.

class CMixerPage;
class CStr;

// "Show/hide": a new default program at the end becomes current.
void addMixerProgram(CMixerPage* page);
// "Duplicate": a copy of the current program (its name, all view bits).
void duplicateMixerProgram(CMixerPage* page);
// "Delete Program": removes the current program; the only one is replaced
// by a fresh default. The index stays; the window's idle clamps it.
void deleteMixerProgram(CMixerPage* page);
// The program before or after the current one; nothing at the ends.
void stepMixerProgram(CMixerPage* page, int delta);
// Flips a view bit of the current program (change bit 0x1).
void toggleMixerViewBit(CMixerPage* page, int bit);
// Renames the current program (change bit 0x800); not an undo step.
void renameMixerProgram(CMixerPage* page, const CStr& name);
// The idle's follow-up of a program change: a current index past the end
// goes to the last program (-1 with none).
void clampMixerProgram(CMixerPage* page);
