#pragma once
// The song window's MIDI learn strip: in the learn view the sixteen
// controller bindings ("01".."16" over "CC n" or "undefined") with the
// "MIDI Learn"/"Stop" button; in the normal view the page buttons and, on
// page "1", a level meter and a volume knob for each track, on page "2" the
// current track's pad knobs or its instrument's published parameters. The
// bindings and the learn flags belong to the project; the panel only shows
// and switches them. Handlers never rebuild the panel under their own
// button: they ask the song window to rebuild it at its next idle.

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/gui/control.h"
#include "engine/release_mark.h"
#include "mixer/win/param_slider.h"

class CButton;
class CComp;
class CDrumPad;
class CLevelMeter;
class CParamRef;
class CList;
class CProject;
class CSongView;
class CTrack;

// A published parameter's knob: the parameter's own value, polled.
using CStripParamKnob = CParamRefKnob;

// A drum pad's volume, pan (-100..100) or cutoff, 0..100; never polled.
class CPadKnob : public CParamSlider {
public:
    CPadKnob(CWindow* window, CDrumPad* pad, int32_t param);
    void onPadVolumeKnob(CControl* sender);
    void onPadPanKnob(CControl* sender);
    void onPadCutoffKnob(CControl* sender);
    CDrumPad* pad;
};

class CTrackStripPanel : public CPanel {
public:
    CTrackStripPanel(CSongView* view, CList* lanes, CTrack* track, CList* polled);
    ~CTrackStripPanel() override;
    void paint(CCanvas* canvas, CRect r) override;
    // The bindings or the learn mode changed since the last paint.
    bool pollChanged() override;
    // The page's plug-in or track left the song or the list its knobs
    // stand for is not the one shown (a removal undone, a parameter
    // published in "+" mode, pads changed): its knobs must not be polled
    // or moved before the page is built again.
    bool paramsChanged() const;
    // Its meters and knobs point at channels, pads and components: not
    // after an undo step holding one was dropped, until it is built again.
    bool childrenUsable() const override { return built.current(); }
    CReleaseMark built;

    void onLearnButton(CControl* button);
    void onCloseLearn(CControl* button);
    void showSetupMenu(CControl* button);
    void onPageButton(CControl* button);
    void onEditButton(CControl* button);
    void onRemoveParam(CControl* button);
    void onPadParamSpin(CControl* spin);
    void paintButton(CControl* button, CCanvas* canvas, CRect r);
    void paintMeter(CControl* meter, CCanvas* canvas, CRect r);

    CSongView* view;
    CProject* project;
    CTrack* track;
    CButton* learnButton = nullptr;
    bool learnView = false;  // built as the learn view: its columns are painted
    CLevelMeter* meterImages = nullptr;
    int32_t shown[17] = {};  // the controllers and learn mode last painted
    // The parameter page's plug-in or synthesizer (null for a drum
    // track's pads), the list its knobs stand for and the items shown: an
    // undo brings the page up to date.
    CComp* paramTarget = nullptr;
    CList* shownList = nullptr;
    std::vector<void*> shownItems;
    size_t shownLimit = 0;
    std::vector<std::pair<CControl*, CParamRef*>> removeButtons;

private:
    void buildLearnView();
    void buildNormalView(CList* lanes, CList* polled);
    // Page 1: the drum track's pad knobs or the instrument's published
    // parameters (track_strip_params.cpp).
    void buildParamPage(CList* polled);
    CButton* addButton(const char* text, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h,
                       void (CTrackStripPanel::*click)(CControl*));
    void remember();
};
