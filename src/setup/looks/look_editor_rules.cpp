/*
 * Translates between an element's editing flags and stored values and the lists that show them.
 * lookFillEntries builds the fill list, and lookFillPosition and lookFillKindAt convert between a
 * stored fill kind and a place in that list, so the three must agree on which entries exist and in
 * what order. The gradient directions and the element tree are constant tables, and the functions
 * keep no state between calls.
 */
#include "setup/looks/look_editor_rules.h"

#include "framework/gui/look_element.h"

// This array and kLookDirections run in parallel: a list position taken from the names indexes the
// stored value, so an entry added or moved in one must be added or moved in the other.
const char* const kLookDirectionNames[kLookDirectionCount] = {"Left", "Top", "Horz", "Vert"};
const int32_t kLookDirections[kLookDirectionCount] = {2, 4, 2048, 4096};

namespace {

// A node's parent is the nearest earlier entry of smaller depth, so the order carries the
// structure: "Pushed" at depth 3 after "Controls" at depth 2 lies under it. Texts repeat, as
// "Selected" does, so a node is told apart by its element name or its place and not by its text.
const CLookTreeEntry kTree[] = {
    {0, "Application", nullptr},
    {1, "Startup logo", "logo"},
    {1, "Main-bar", "mainbar"},
    {0, "Window", "winbkgnd"},
    {1, "Close", "winclose"},
    {2, "Mouseover", "winclosemouseover"},
    {1, "Min", "winmin"},
    {2, "Mouseover", "winminmouseover"},
    {1, "Max", "winmax"},
    {2, "Mouseover", "winmaxmouseover"},
    {1, "Caption", "caption"},
    {1, "Menu-bar", "menubar"},
    {2, "Selected", "menubarsel"},
    {1, "Menu", "menu"},
    {2, "Selected", "menusel"},
    {1, "Menu Tabs", "menutabs"},
    {2, "Tab", "menutab"},
    {2, "Selected Tab", "menutabsel"},
    {1, "Toolbar", "toolbar"},
    {2, "Controls", "toolbarcontrols"},
    {3, "Pushed", "toolbarcontrolspushed"},
    {1, "Text box", "value"},
    {1, "Panel", "panel"},
    {1, "Scroll-horz", "scrollbarhorz"},
    {2, "Thumb", "scrollbarhorzthumb"},
    {2, "Left", "scrollbarleft"},
    {2, "Right", "scrollbarright"},
    {1, "Scroll-vert", "scrollbarvert"},
    {2, "Thumb", "scrollbarvertthumb"},
    {2, "Up", "scrollbarup"},
    {2, "Down", "scrollbardown"},
    {1, "Button", "button"},
    {1, "Speed button", "speedbutton"},
    {2, "Pushed", "speedbuttonpushed"},
    {2, "Mouseover", "speedbuttonmouseover"},
    {1, "Listbox", "listbox"},
    {2, "Selected", "listboxsel"},
    {1, "Dropdown", "dropdown"},
    {2, "Menu", "dropdownmenu"},
    {3, "Selected", "dropdownmenuselected"},
    {1, "Tabs", "tabs"},
    {2, "Selected", "tabssel"},
    {1, "Browser", "tree"},
    {2, "Selected", "treesel"},
    {0, "Sequencer", nullptr},
    {1, "Grid", "grid"},
    {2, "Beats", "gridbeats"},
    {2, "Snap", "gridsnap"},
    {2, "Sharps", "gridflats"},
    {2, "Selection", "selection"},
    {2, "Step rec", "step-rec"},
    {1, "Transporter", "transporter"},
    {2, "Pushed", "transporterpushed"},
    {1, "Display", "maindisplay"},
    {2, "Position", "maindisplayposition"},
    {1, "Objectbar", "objectbar"},
    {2, "Control", "objectbarvalue"},
    {1, "Meter", "meter"},
    {1, "Loop area", "loop"},
    {1, "Markers", nullptr},
    {2, "Bkgnd", "markers"},
    {2, "Marker", "marker"},
    {3, "Selected", "markerselected"},
    {1, "Patterns", "patterns"},
    {2, "Selected", "pattern"},
    {1, "Track", "track"},
    {2, "Controls", "trackcontrols"},
    {3, "Pushed", "trackcontrolspushed"},
    {2, "Selected", "tracksel"},
    {2, "Led", "trackvu"},
    {1, "Part", "part"},
    {2, "Selected", "partsel"},
    {1, "Event", "event"},
    {2, "Selected", "eventsel"},
    {1, "FFT", "DFT"},
    {0, "Synthesizer", nullptr},
    {1, "Wave", "samplerewave"},
    {1, "Fader", "samplerfader"},
    {0, "Multi Effect", nullptr},
    {1, "Panel", "effectpanel"},
    {0, "Drum Sampler", nullptr},
    {1, "Pad", "drumpad"},
    {2, "Selected", "drumpadselected"},
    {0, "Chords", nullptr},
    {1, "Chords", "chordpad"},
    {2, "Selected", "chordpadselected"},
    {2, "Led", "chordpadled"},
    {0, "Mixer", nullptr},
    {1, "Volume fader", "mixvolknob"},
    {1, "Vol/pan Knob", "mixvolrotary"},
    {1, "Mute", "mixmute"},
    {2, "Highlight", "mixmutepushed"},
    {1, "Solo", "mixsolo"},
    {2, "Highlight", "mixsolopushed"},
    {1, "FX section", "FXs"},
    {2, "Highlight", "FXsHighlight"},
    {2, "FX", "FX"},
    {0, "Comps", "comps"},
    {1, "Items", "compsitems"},
    {2, "Selected", "compsitemsselected"},
    {1, "MIDI", "compsmidi"},
    {1, "Audio", "compsaudio"},
    {0, "Display", nullptr},
    {1, "Bkgnd", "display"},
    {1, "Selected", "displayselected"},
};

bool offersNone(int32_t flags) { return (flags & lookOffersNone) != 0; }

}  // namespace

void lookFillEntries(int32_t flags, CStrList* entries) {
    // lookSolidOnly wins over the other flags, here and in both mapping functions below.
    if (flags & lookSolidOnly) {
        entries->add(CStr("Solid"));
        return;
    }
    if (offersNone(flags)) entries->add(CStr("None"));
    entries->add(CStr("Solid"));
    entries->add(CStr("Texture"));
    if (flags & lookOffersImage) entries->add(CStr("Image"));
}

int lookFillPosition(int32_t flags, int32_t fillKind) {
    if (flags & lookSolidOnly) return 0;
    const int count = 2 + (offersNone(flags) ? 1 : 0) + ((flags & lookOffersImage) ? 1 : 0);
    // The kinds run None 0, Solid 1, Texture 2, Image 3, so without "None" a position is one less
    // than its kind: Texture sits at 1. A kind outside the list falls back to 0: with "None" but
    // no "Image" the count is 3, and kind 3 gives position 3, which is out.
    const int position = offersNone(flags) ? fillKind : fillKind - 1;
    return position >= 0 && position < count ? position : 0;
}

// The position is not checked against the list, so the caller must pass one the list really has.
int32_t lookFillKindAt(int32_t flags, int position) {
    if (flags & lookSolidOnly) return lookFillSolid;
    return offersNone(flags) ? position : position + 1;
}

int lookDirectionPosition(int32_t direction) {
    for (int i = 0; i < kLookDirectionCount; ++i)
        if (kLookDirections[i] == direction) return i;
    return 0;
}

int lookEffectPercent(float effect) {
    const float percent = effect * 100.0f;
    // The cast drops the fraction, so a half is added away from zero first: 0.126 gives 12.6, then
    // 13.1, then 13.
    return (int)(percent < 0 ? percent - 0.5f : percent + 0.5f);
}

const CLookTreeEntry* lookTreeEntries(int* count) {
    if (count) *count = (int)(sizeof(kTree) / sizeof(kTree[0]));
    return kTree;
}
