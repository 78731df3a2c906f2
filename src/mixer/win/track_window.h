#pragma once
// The drum track window: a toolbar (the track's level meter, the kit
// selector with the kit menu, the "mix", "pads" and "wave" buttons) over
// the channel strip panel of the track's kit. It rebuilds on the track's
// change bit 0x40000 (and whenever the kit holds other pads than it shows),
// repaints the lamps and the meter every idle, and the digit keys audition
// pads 1 to 10. Windows build only.

#include "engine/comp_panel.h"
#include "engine/level_meter.h"

class CButton;
class CChannelStripPanel;
class CComboBox;
class CSynthLayer;
class CTrack;

class CTrackWindow : public CCompPanel {
public:
    CTrackWindow(CTrack* track, CApp* app, CWindow* parent, int32_t flags, CStr title, int x, int y, int width,
                 int height);
    void idle() override;

    bool onKey(CControl* sender, int* key, int modifiers);
    void onViewButton(CControl* sender);
    void paintViewButton(CControl* sender, CCanvas* canvas, CRect r);
    void paintViewGroup(CControl* sender, CCanvas* canvas, CRect r);
    void paintMeter(CControl* sender, CCanvas* canvas, CRect r);
    void kitText(CControl* sender, CStr* text, int index);
    // The name kit index goes by: its own, else the track's.
    CStr kitName(int index);
    void kitCount(CControl* sender);
    void showKitMenu(CControl* sender);
    void onKitMenu(CControl* item);
    void renameKit();
    void rebuildPanel();

    CTrack* track;
    CSynthLayer* layer;
    CChannelStripPanel* strip;
    CComboBox* kitSelector;
    CControl* meter;
    CLevelMeter meterBitmaps;
    CButton* viewButtons[3];
};

// Makes a drum track's openEditor open this window.
void registerTrackWindow();
