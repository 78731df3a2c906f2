#pragma once
// What the rack, arpeggiator and chord pad windows share: their popup
// menus (run modally, answering the chosen item's tag), the program menu,
// the preset file windows and the report of a failed save.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CComboBox;
class CControl;
class CProject;
class CWindow;

// One menu line: a text and its tag (> 0); an empty text is a separator.
struct CMenuLine {
    CStr text;
    int32_t tag;
    bool checked = false;
};

// Shows the lines as a popup at a screen point; the chosen tag, 0 when the
// menu closed without a choice.
int popupChoice(CWindow* owner, int screenX, int screenY, const std::vector<CMenuLine>& lines);
// The same below a control of the window.
int popupBelow(CWindow* owner, CControl* anchor, const std::vector<CMenuLine>& lines);

// The program menu of the choosers: "Add", "Delete", "Open...",
// "Save as...", "Rename...".
enum { programMenuAdd = 1, programMenuDelete, programMenuOpen, programMenuSave, programMenuRename };
int programMenuChoice(CWindow* owner, CControl* chooser);

// A preset file chosen in the open ("Open...") or save ("Save as") window
// for the extension, starting in startFolder (the project's preset folder
// when empty); the shown folder is stored back in the project's preset
// folder. The name field holds name (saving: with the extension unless
// nameAlone) when one is given. "" when cancelled.
CStr choosePresetFile(CWindow* owner, CProject* project, bool save, const char* extension, const CStr& name,
                      const CStr& startFolder = CStr(), bool nameAlone = false);
// Tells the user when a preset save (program_commands.h) failed.
void reportPresetSave(CWindow* owner, int result, const CStr& path);
// The current program's new name from the "Rename" dialog; false when
// cancelled.
bool askProgramName(CWindow* owner, const CStr& current, CStr* name);
// The program chooser of a component window: a 160 x 18 spin box at
// (x, 2) whose entries the owner's delegates give.
CComboBox* newSpinChooser(CWindow* window, int x, int width);
