#pragma once
// Components added from the Modular page: a built-in device from the add
// menu, and what is dropped there (plug-in libraries, device entries of
// the browser, synthesizer sounds, effect-rack and arpeggiator presets, a
// project file). Each addition is recorded in one undo step and wired into
// the graph: MIDI from the project's MIDI In, audio into its Audio Out.
// GUI thread.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CComp;
class CModularHost;
class CProject;
class CUndoAction;

// The number of direct children of the component of that component type.
int countCompsOfType(CComp* comp, int32_t type);
// The device type of a browser device entry's name ("Sequencer" 4 ...
// "Audio Out" 13), -1 for another name.
int32_t builtinCompType(const CStr& name);

// "Add comp", renamed "Add " + the new component's name: a component of
// type 3, 4, 6, 7, 9, 10, 11, 12, 13 or 15 at the page point, wired; other
// types commit the empty step and add nothing (null).
CComp* addComp(CProject* project, int32_t type, int32_t x, int32_t y);

// A plug-in component for the library at the page point, recorded at the
// front of the root's children with its cables. Outside the plug-in
// folders the library loads only when the loader's question is answered
// yes; the plug-in is added whatever the load gives (closed when it did
// not open).
CComp* addPluginComp(CProject* project, const CStr& path, int32_t x, int32_t y, CUndoAction* step);

// The plug-in menu's pick: "Add", the plug-in at the page point cabled
// from the MIDI In and into the Audio Out (closed when it did not open),
// then first in [recent-plugins].
CComp* addPluginFromMenu(CProject* project, const CStr& path, int32_t x, int32_t y);

// One dragged item as the page reads it: kind 0 a file, 15 a plug-in
// library, 18 a built-in device entry (its name).
struct CModularDropItem {
    int32_t kind = 0;
    CStr name;
    CStr path;
};

// The drop at a content point of a page scrolled by (scrollX, scrollY):
// one step "Drop" (named after the last plug-in or preset added); a
// project file asks the host to replace the project; other files are
// ignored.
void modularDrop(CProject* project, CModularHost* host, const std::vector<CModularDropItem>& items, int32_t x,
                 int32_t y, int32_t scrollX, int32_t scrollY);
