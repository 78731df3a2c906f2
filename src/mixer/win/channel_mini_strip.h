#pragma once
// The compact channel strip of the track strips: a short meter, volume and
// pan knobs, mute, solo and a text-only trim in one panel, every control on
// the owner's refresh list. Also the painter of the track strip's program
// chooser (a skinned field with two arrows). Windows build only.

#include "framework/gui/control.h"

class CChannel;
class CComboBox;
class CLevelMeter;
class CList;

class CChannelMiniStrip : public CPanel {
public:
    // The meter painter is the strip row's (not owned); the refresh list
    // the row's (the controls are added, not owned by it).
    CChannelMiniStrip(CWindow* window, CLevelMeter* meter, CChannel* channel, CList* refreshList);
    // The "FXs" element behind the children (the EQ section paints so too).
    void paint(CCanvas* canvas, CRect r) override;

    CChannel* channel;
    CList* refreshList;
    CLevelMeter* meter;
};

// The paint delegate of a chooser: "FXs" behind, the current text in the
// "FX" text colour short of two arrow squares at the right.
void paintSelector(CComboBox* chooser, CCanvas* canvas, CRect r);
