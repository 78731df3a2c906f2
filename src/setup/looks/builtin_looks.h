#pragma once
// The two looks built into the program, "Light" and "Dark", as data: per
// element the settings each look makes over the registered defaults. They
// set the main window's elements by registered name, so this library needs
// no header of the shell.

#include "framework/gui/look.h"

enum CBuiltinLook { builtinLookLight = 0, builtinLookDark = 1 };

// One element's settings in each look, as the looks editor would name
// them: "fill #RRGGBB", "no fill", "gradient #RRGGBB to #RRGGBB, Top",
// "glossy #RRGGBB, 0.10", "Round", "frame #RRGGBB", "no frame",
// "separator #RRGGBB", "text #RRGGBB", "decoration #RRGGBB", separated by
// "; ". Null: the look leaves the element at its default.
struct CBuiltinLookRow {
    const char* element;
    const char* light;
    const char* dark;
};

// The rows in the order of registration.
const CBuiltinLookRow* builtinLookRows(int* count);

// The element registered under that name (a name of 16 characters or more
// is stored cut to 16 plus a flag character), or none.
CLookElement* findLookElement(const CLookElements* look, const char* registeredName);

// Makes one row's settings on the element, in the order written; false
// (the element possibly half set) when the text is not of the form above.
bool applyLookSettings(CLookElement* e, const char* settings);

// Installs a built-in look: the look colours, a reset (images dropped,
// every element registered again with its defaults), the look's settings,
// every element applied and the change notification. The caller repaints.
void installBuiltinLook(CLook* look, int which);

// The Dark look's second colour of the effect panel's top-to-bottom
// gradient: a fixed grey below its first.
constexpr Color kDarkEffectPanelShade = rgbColor(0x30, 0x30, 0x30);
