#pragma once
// The song window's large strip of the selected track: a column of
// full-width rows (name, section with the track type's glyph, the
// instrument's target and programs, the output, EQ, inserts and sends), or
// the controller learn panel while the project's learn strip is on.
// Windows build only.

#include <cstdint>

#include "engine/release_mark.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/control.h"
#include "framework/gui/list_box.h"

struct CTrackStripPlan;

class CComp;
class CMixerStrips;
class CProject;
class CTrack;
class CButton;

// A choice of the instrument's output channel that the track's strip
// shows; a choice rebuilds the views.
class CTrackOutputSelector : public CComboBox {
public:
    CTrackOutputSelector(CWindow* window, CTrack* track);
    void changed(CControl* sender);
    CTrack* track;
};

// The strip's section header: the glyph of the track's type, the section
// component's editor on a double click and its menu on a right click.
class CStripSection : public CPanel {
public:
    CStripSection(CWindow* window, CTrack* track, CComp* comp);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    void onMenu(CControl* item);
    CTrack* track;
    CComp* comp;
    CReleaseMark built;  // nothing the section holds freed since
};

// The instrument's programs as a spin list painted as the strip's chooser,
// following the instrument's count of program changes.
class CStripProgramBox : public CComboBox {
public:
    CStripProgramBox(CWindow* window, CComp* instrument);
    bool pollChanged() override;
    CStr getItem(int index) override;
    void onChange(CControl* sender);
    void paintBox(CControl* sender, CCanvas* canvas, CRect r);
    CComp* instrument;
    uint32_t lastChanges;
};

// The instrument's programs as a list (section bit 8).
class CProgramList : public CListBox {
public:
    CProgramList(CWindow* window, CComp* instrument);
    bool pollChanged() override;
    void onClick(CControl* sender);
    CComp* instrument;
    uint32_t lastChanges;
};

// "MIDI CC to param setup": the 16 controller bindings of the project's
// controller learn mode, with the "Start"/"Done" button at its top right.
class CCcLearnPanel : public CPanel {
public:
    CCcLearnPanel(CWindow* window, CProject* project);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    void onButton(CControl* sender);
    CProject* project;
    CButton* button;
    bool shownLearning = false;
};

// 16 x 16 line glyphs of the track types (1 folder, 2 instrument, 3 audio,
// 5 drum); colour -1 draws grey.
void paintStripGlyph(CCanvas* canvas, int x, int y, int type, Color colour);

// Builds the strip of the track into the parent from y + 4 (nothing for a
// folder track or an instrument track that plays nothing); returns the
// bottom. The plan is taken under the model lock; the build reads only the
// plan and lets each slot list copy its items.
int buildTrackStrip(CMixerStrips* row, CPanel* parent, CTrack* track, int x, int y, int width);
int buildTrackStrip(CMixerStrips* row, CPanel* parent, CTrack* track, const CTrackStripPlan& plan, int x, int y,
                    int width);
