#pragma once
// The song window's MIDI learn strip: in the learn view the sixteen
// controller bindings ("01".."16" over "CC n" or "undefined") with the
// "MIDI Learn"/"Stop" button; in the normal view the page buttons and, on
// page 1, a level meter and a volume knob for each track. The bindings and
// the learn flags belong to the project; the panel only shows and switches
// them. Handlers never rebuild the panel under their own button: they ask
// the song window to rebuild it at its next idle.

#include <cstdint>

#include "framework/gui/control.h"

class CButton;
class CLevelMeter;
class CList;
class CProject;
class CSongView;
class CTrack;

class CTrackStripPanel : public CPanel {
public:
    CTrackStripPanel(CSongView* view, CList* lanes, CTrack* track, CList* polled);
    ~CTrackStripPanel() override;
    void paint(CCanvas* canvas, CRect r) override;
    // The bindings or the learn mode changed since the last paint.
    bool pollChanged() override;

    void onLearnButton(CControl* button);
    void onCloseLearn(CControl* button);
    void showSetupMenu(CControl* button);
    void onPageButton(CControl* button);
    void paintButton(CControl* button, CCanvas* canvas, CRect r);
    void paintMeter(CControl* meter, CCanvas* canvas, CRect r);

    CSongView* view;
    CProject* project;
    CTrack* track;
    CButton* learnButton = nullptr;
    CLevelMeter* meterImages = nullptr;
    int32_t shown[17] = {};  // the controllers and learn mode last painted

private:
    void buildLearnView();
    void buildNormalView(CList* lanes, CList* polled);
    CButton* addButton(const char* text, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h,
                       void (CTrackStripPanel::*click)(CControl*));
    void remember();
};
