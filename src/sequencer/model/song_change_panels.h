#pragma once
// The time-signature and tempo strips of the song window: a toolbar row
// with a "+" button that adds a change at the song position, and a strip
// showing the changes on the song's time scale, where a press drags a
// change, a double click edits one (or adds one on empty space) and a right
// press opens the strip's menu. The song view hosts them; they keep its
// time scale (zoom) and take its horizontal scroll through setScrollX.

#include <cstdint>

#include "framework/gui/control.h"
#include "tempo_changes.h"

class CButton;
class CPart;
class CSequencer;
class CTimeScale;

class CChangeStrip : public CControl {
public:
    CChangeStrip(CWindow* window, CSequencer* seq, CTimeScale* scale, bool timeSignatures);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;

    // The time-signature change at the tick under x rounded to a beat, or
    // the tempo change drawn under x (its line and label); null for none.
    CPart* changeAtX(int32_t x);
    int32_t tickAt(int32_t x) const;
    int32_t xOf(int32_t tick) const;
    CStr labelOf(CPart* change);
    void onMenuItem(CControl* item);

    CSequencer* seq;
    CTimeScale* scale;
    bool timeSignatures;
    CChangeDrag drag;
    CPart* menuChange = nullptr;
    int32_t menuTick = 0;
};

class CTimeSigPanel : public CPanel {
public:
    explicit CTimeSigPanel(CWindow* window) : CPanel(window) {}
    // The "+" button and the strip; the panel is 32 pixels high.
    void build(CSequencer* seq, CTimeScale* scale);
    void setScrollX(int32_t x);
    // A host's row layout: the "+" button left of listX, the strip from
    // listX, listWidth wide, the row's height.
    void place(int32_t listX, int32_t listWidth, int32_t rowHeight);
    bool isListWidget(CControl* c) const { return c && c == strip; }
    void onAdd(CControl* sender);

    CButton* addButton = nullptr;
    CChangeStrip* strip = nullptr;

protected:
    void buildRow(CSequencer* seq, CTimeScale* scale, bool timeSignatures, const char* hint);
};

class CTempoPanel : public CTimeSigPanel {
public:
    explicit CTempoPanel(CWindow* window) : CTimeSigPanel(window) {}
    void build(CSequencer* seq, CTimeScale* scale);
};

// The dialogs behind the edit hooks (win/): installed by the first panel.
bool runTimeSigDialog(CWindow* parent, int32_t* numerator, int32_t* denominator, CStr* name);
bool runTempoDialog(CWindow* parent, float* bpm);
void installSongChangeDialogs();
