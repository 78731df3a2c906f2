/*
 * Runs a modal dialog whose choices live in plain members of the dialog object. build() copies the
 * members into the controls, and the change handlers copy each edit back, so the members can be
 * read once the dialog has closed. runAddTrackDialog therefore loads the stored choices before
 * build() and deletes the dialog only after copying the results out.
 */
#include "arrangement/win/add_track_dialog.h"

#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/list_box.h"
#include "framework/gui/value_box.h"
#include "sequencer/model/sequencer.h"

CAddTrackDialog* CAddTrackDialog::running = nullptr;

namespace {

constexpr int kListW = 128, kListH = 66;

// Returns the control with its own type, so that creating, placing and storing it fit in one
// statement.
template <typename T>
T* place(CAddTrackDialog* d, T* c, int x, int y, int w, int h) {
    c->setBounds(x, y, w, h);
    d->addChild(c);
    return c;
}

CLabel* label(CAddTrackDialog* d, const char* text, int x, int y, int w) {
    CLabel* l = new CLabel(d);
    l->caption = text;
    return place(d, l, x, y, w, 18);
}

}  // namespace

CAddTrackDialog::CAddTrackDialog(CWindow* owner) : CDialog(owner, CStr("Add") + " " + "Track", windowCaption | windowCentre) {
    setSize(336, 200);
    resize();
}

void CAddTrackDialog::build() {
    // Old controls go first, so a second call doesn't stack a new set on top; the member pointers
    // are set again below.
    client->deleteChildren();
    label(this, "Track type", 8, 8, 128);
    kindList = place(this, new CListBox(this), 8, 32, kListW, kListH);
    kindList->name = "kind";
    // The selected row's index is used directly as trackKind, so the order of these rows must
    // agree with the kind values. The position entries below follow the same rule.
    for (const char* row : {"Drum", "Instrument", "Audio recording", "MIDI"}) kindList->addItem(CStr(row));
    kindList->selected = trackKind;
    kindList->tabStop = true;
    kindList->onChange = new CDelegate(this, &CAddTrackDialog::onKindSelect);
    kindList->onDoubleClick = new CDelegate(this, &CAddTrackDialog::onKindDoubleClick);
    // The list ends at 32 + 66 = 98, so this label at 106 leaves a gap of 8, and the combo box
    // follows at 130.
    label(this, "Position", 8, kListH + 40, 64);
    positionBox = place(this, new CComboBox(this), 8, kListH + 64, 128, 18);
    positionBox->name = "position";
    for (const char* e : {"Topmost", "Below selected", "Bottom"}) positionBox->addItem(CStr(e));
    positionBox->selected = position;
    positionBox->onChange = new CDelegate(this, &CAddTrackDialog::onPositionSelect);
    CLabel* n = label(this, "Num tracks", kListW + 56, 8, 64);
    n->setAnchors(anchorRight, 8, 0);
    countBox = place(this, new CValueBox(this), kListW + 56, 32, 64, 18);
    countBox->name = "count";
    countBox->minValue = 1;
    countBox->maxValue = 128;
    countBox->setValue(trackCount);
    countBox->tabStop = true;
    countBox->setAnchors(anchorRight, 8, 0);
    countBox->onChange = new CDelegate(this, &CAddTrackDialog::onCountChange);
    for (int code : {resultOk, resultCancel}) {
        // Both buttons get the same bounds; their right margins set them apart. OK, 48 wide at
        // margin 8, reaches 56 from the edge, and Cancel starts at 64.
        CButton* b = place(this, new CButton(this), kListW + 56, 56, 48, 24);
        b->caption = code == resultOk ? "OK" : "Cancel";
        b->name = b->caption;
        // The tag carries the button's result code for the base class handler bound below.
        b->tag = code;
        b->setAnchors(anchorRight | anchorBottom, code == resultOk ? 8 : 64, 8);
        b->onChange = new CDelegate(static_cast<CDialog*>(this), &CDialog::onButton);
    }
    client->layout();
    setFocusedChild(kindList);
}

void CAddTrackDialog::onKindSelect(CControl*) { trackKind = kindList->selected; }

void CAddTrackDialog::onKindDoubleClick(CControl*) { closeWithResult(resultOk); }

void CAddTrackDialog::onPositionSelect(CControl*) { position = positionBox->selected; }

void CAddTrackDialog::onCountChange(CControl*) { trackCount = countBox->getValue(); }

bool CAddTrackDialog::canClose() {
    // This can trigger onCountChange, so trackCount is current before runAddTrackDialog reads it.
    // Closing is never refused.
    setFocusedChild(nullptr);
    return true;
}

void runAddTrackDialog(CSongView* view) {
    CSequencer* seq = view->sequencer;
    CAddTrackDialog* d = new CAddTrackDialog(view);
    const CAddTrackChoices stored = readAddTrackChoices(seq->project);
    // Kind and position must be set before build(), which shows them. The count isn't restored and
    // starts at 1 each time.
    d->trackKind = stored.kind;
    d->position = stored.position;
    d->build();
    CAddTrackDialog::running = d;
    const bool ok = d->runModal();
    CAddTrackDialog::running = nullptr;
    // Cancelling skips this block, so neither the stored choices nor the song change.
    if (ok) {
        CAddTrackChoices c;
        c.kind = d->trackKind;
        c.position = d->position;
        c.count = d->trackCount;
        storeAddTrackChoices(seq->project, c);
        addTracksFromChoices(seq, c);
    }
    delete d;
}
