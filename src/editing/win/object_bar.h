#pragma once
// The object bar: the 41-pixel strip above the part editor's lanes and the
// song view that shows and edits what is selected, as a row of captioned
// fields, number boxes, spin lists and 16 x 16 glyph buttons between thin
// separators. Skinned by "objectbar" and "objectbarvalue". The views fill
// it with the builder operations and lay it out; showSelection fills it
// from a part's selected events.

#include <initializer_list>

#include "editing/selection_summary.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "framework/gui/value_box.h"
#include "framework/gui/window.h"

class CComp;
class CEditState;
class CPart;
class CSequencer;

class CObjectBarSeparator : public CControl {
public:
    explicit CObjectBarSeparator(CWindow* window) : CControl(window) { enabled = false; }
    void paint(CCanvas* canvas, CRect r) override;
};

class CObjectBarLabel : public CControl {
public:
    explicit CObjectBarLabel(CWindow* window) : CControl(window) { enabled = false; }
    void paint(CCanvas* canvas, CRect r) override;

    CStr text;
    int32_t alignment = 2;  // 2 left, 8 right
};

class CObjectBarField : public CEdit {
public:
    explicit CObjectBarField(CWindow* window) : CEdit(window) {}
    void paint(CCanvas* canvas, CRect r) override;
};

class CObjectBarValueBox : public CValueBox {
public:
    explicit CObjectBarValueBox(CWindow* window) : CValueBox(window) {}
    void paint(CCanvas* canvas, CRect r) override;
};

class CObjectBar : public CPanel {
public:
    CObjectBar(CWindow* window, CComp* owner, CEditState* editState);
    ~CObjectBar() override;

    void paint(CCanvas* canvas, CRect r) override;
    void deleteChildren() override;

    // Builders (x in/out where it is a pointer).
    void addSeparator();
    CObjectBarLabel* addLabel(const CStr& caption);
    CObjectBarField* addField(const CStr& caption, const CStr& text, int32_t width, int32_t height);
    void addCaption(int32_t* x, int32_t y, int32_t width, const CStr& caption);
    CControl* addCaptionedControl(CControl* control, const CStr& caption, int32_t* x, int32_t* y, int32_t width,
                                  int32_t height, bool horizontal);
    CObjectBarField* addCaptionedField(int32_t* x, int32_t y, int32_t width, const CStr& caption, const CStr& text,
                                       CDelegate* onChange);
    CButton* addIconButton(int32_t glyph, int32_t x, int32_t y, CDelegate* onChange);
    void addItem(CControl* widget);
    // Repaints every registered widget whose change poll reports a change.
    void refresh();
    // The glyph buttons' painter: pressed and hovered backgrounds, then
    // the glyph of the button's kind (held in its tag).
    void paintIconButton(CControl* button, CCanvas* canvas, CRect r);

    // The part's selected events (Part of the object bar's selection):
    // stores the part; without one nothing more. The caller lays out.
    void showSelection(CPart* part, CSelectionSummary* summary);

    // Change handlers of the fields and buttons showSelection adds.
    void onChordEdited(CControl* field);
    void onNoteEdited(CControl* field);
    void onVelocityEdited(CControl* box);
    void onProgramEdited(CControl* box);
    void onPitchEdited(CControl* box);
    void onControllerValueEdited(CControl* box);
    void onMoveButton(CControl* button);
    void onTransposeButton(CControl* button);
    void onLengthEdited(CControl* box);
    void onLengthButton(CControl* button);
    void onDirectionChanged(CControl* list);
    void onResampleChanged(CControl* list);
    void onCoarseEdited(CControl* box);
    void onFineEdited(CControl* box);
    void onVolumeEdited(CControl* box);
    void onFadeInEdited(CControl* box);
    void onFadeOutEdited(CControl* box);

    // While a change handler runs, a rebuild of the bar hides the old
    // widgets and deletes them when the handler has returned: the widget
    // whose handler runs is never deleted under it (its window handles,
    // also where the handler is reached from another window).
    class CHandlerScope : public CHandlingScope {
    public:
        explicit CHandlerScope(CObjectBar* bar) : CHandlingScope(bar->window) {}
    };

    // The part the bar shows while the song holds it, else null: what the
    // change handlers act on (an undo may take the part out before the bar
    // is rebuilt).
    CPart* heldPart() const;

    CComp* owner;  // the sequencer
    CPart* part;
    CEditState* editState;
    CCollectedNotes collected;
    bool captionsAbove = true;
    int32_t leftMargin = 4;
    int32_t top = 2;
    int32_t nextX = 4;
    CList items;  // refreshed widgets, not owned

protected:
    // A caption and a number box or spin list at the running x (the caller
    // advances it); handlers of a derived bar are passed cast to this class.
    CObjectBarValueBox* addNumberBox(const CStr& caption, int32_t width, int32_t lo, int32_t hi, int32_t value,
                                     void (CObjectBar::*handler)(CControl*));
    CComboBox* addSpinList(const CStr& caption, int32_t width, std::initializer_list<const char*> entries,
                           int32_t current, const CStr& hint, void (CObjectBar::*handler)(CControl*));

private:
    CSequencer* sequencer() const;
};
