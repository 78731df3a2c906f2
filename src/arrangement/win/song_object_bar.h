#pragma once
// The song window's object-bar: rebuilt whole from the selection (the
// event fields of one part, else the part bar, else the track bar) each
// time the sequencer raises its selection bit. Windows build only.

#include "arrangement/object_bar_plan.h"
#include "editing/win/object_bar.h"
#include "engine/release_mark.h"

class CSequencer;

class CSongObjectBar : public CObjectBar {
public:
    CSongObjectBar(CWindow* window, CSequencer* sequencer, CEditState* editState);
    ~CSongObjectBar() override;

    // Empties and refills the bar, then lays it out and repaints it. While
    // one of its fields is being typed into nothing is rebuilt (false): the
    // text typed so far stays, unless the fields may point at freed objects.
    bool fill();
    // The fields point at tracks, pins and components: not after an undo
    // step holding one was dropped, until the bar is filled again.
    bool childrenUsable() const override { return built.current(); }
    CReleaseMark built;
    bool editing() const;
    void buildPartBar();
    void buildTrackBar();

    void onPartName(CControl* field);
    void onPartDirection(CControl* list);
    void onPartResample(CControl* list);
    void onPartCoarse(CControl* box);
    void onPartFine(CControl* box);
    void onPartVolume(CControl* box);
    void onPartFadeIn(CControl* box);
    void onPartFadeOut(CControl* box);
    void onPartLength(CControl* box);
    // A 16 x 18 glyph button at x on the field row; its face is the song
    // window's glyph painter.
    class CGlyphButton* addGlyphButton(int32_t glyph, int32_t x, const char* hint);
    void onPartButton(CControl* button);
    void onSwatch(CControl* swatch, int x, int y, int buttons);
    void onTrackName(CControl* field);
    void onTrackProgram(CControl* list);
    void onTrackChannel(CControl* list);
    void onTrackShuffle(CControl* box);
    void onTrackShuffleQuantization(CControl* list);
    void onTrackSensitivity(CControl* box);
    void onRecordFormat(CControl* list);
    // The MIDI input field: its connected sources, and the source menu.
    void paintInputField(CControl* field, CCanvas* canvas, CRect r);
    void showSourceMenu(CControl* field, int x, int y, int buttons);
    void onSourceMenu(CControl* item);
    // The chord and arpeggiator sections of a single instrument track, the
    // audio input field and the two output fields (song_object_bar_routing.cpp).
    void addChordArpSections();
    void onChordPower(CControl* button);
    void onArpPower(CControl* button);
    void addRoutingField(const char* caption, const char* hint, int kind, int advance);
    void paintRoutingField(CControl* field, CCanvas* canvas, CRect r);
    void showRoutingMenu(CControl* field, int x, int y, int buttons);
    void onDestinationMenu(CControl* item);
    void onTrackDestinationMenu(CControl* item);

    CSequencer* seq;
    CBarKind kind = CBarKind::kTracks;
    CPartBarPlan partPlan;
    CTrackBarPlan trackPlan;
    CSelectionSummary summary;
    int32_t rebuilds = 0;
    std::vector<CBase*> menuSources;  // the open source menu's pins, by item tag
    CList menuDestinations;           // the open destination menu's entries (CConnectItem, owned)
};

// The program selector of the track bar: the instrument's programs, kept
// in step with program changes made elsewhere (the component's count of
// program changes).
class CProgramSelector : public CComboBox {
public:
    CProgramSelector(CWindow* window, CComp* comp);
    bool pollChanged() override;
    CStr getItem(int index) override;
    CComp* comp;
    uint32_t shownChanges;
    int32_t shownProgram;
};

// The colour swatch (its menus come with the colour commands).
class CColorSwatch : public CControl {
public:
    explicit CColorSwatch(CWindow* window) : CControl(window) {}
    void paint(CCanvas* canvas, CRect r) override;
};
