// The "Time Signature" and "Tempo" dialogs behind the edit hooks.
#include <cstdlib>

#include "framework/gui/button.h"
#include "framework/gui/dialog.h"
#include "framework/gui/edit.h"
#include "framework/gui/frame_zones.h"
#include "sequencer/model/song_change_panels.h"
#include "sequencer/model/tempo_field.h"
#include "sequencer/model/tempo_index.h"

namespace {

constexpr int kDialogWidth = 176;
constexpr int kMargin = 8;

// The window's height for a client area that ends with the button row at
// buttonsY and a margin below it: the caption bar and the frame around.
int dialogHeight(int buttonsY) { return buttonsY + buttonHeight + kMargin + captionHeight + 3 * frameWidth; }

CEdit* addField(CDialog* d, const CStr& text, int x, int y, int w) {
    CEdit* e = new CEdit(d);
    e->setBounds(x, y, w, 18);
    e->text = text;
    d->addChild(e);
    return e;
}

// A number field's integer; text that is no number keeps the old value.
int32_t readInt(const CEdit* e, int32_t old) {
    const char* t = e->text.text();
    char* end = nullptr;
    const long v = std::strtol(t, &end, 10);
    if (end == t || v < -2147483647L || v > 2147483647L) return old;
    return static_cast<int32_t>(v);
}

}  // namespace

bool runTimeSigDialog(CWindow* parent, int32_t* numerator, int32_t* denominator, CStr* name) {
    if (!parent || !parent->app) return false;
    CDialog* d = new CDialog(parent, CStr("Time Signature"), windowCaption | windowCentre);
    const int buttonsY = 64;
    d->setSize(kDialogWidth, dialogHeight(buttonsY));
    CEdit* num = addField(d, intToStr(*numerator), 8, 12, 48);
    CEdit* den = addField(d, intToStr(*denominator), 64, 12, 48);
    CEdit* label = addField(d, *name, 8, 38, 128);
    addDialogButton(d, textOk, resultOk, 24, buttonsY);
    addDialogButton(d, textCancel, resultCancel, 88, buttonsY);
    d->setFocusedChild(num);
    const bool ok = d->runModal();
    if (ok) {
        *numerator = readInt(num, *numerator);
        *denominator = readInt(den, *denominator);
        *name = label->text;
    }
    delete d;
    return ok;
}

bool runTempoDialog(CWindow* parent, float* bpm) {
    if (!parent || !parent->app) return false;
    CDialog* d = new CDialog(parent, CStr("Tempo"), windowCaption | windowCentre);
    const int buttonsY = 44;
    d->setSize(kDialogWidth, dialogHeight(buttonsY));
    CTempoField* field = new CTempoField(d);
    // Focused with its text selected, so a tempo typed at once replaces the
    // old one and Return takes it.
    field->setBounds(8, 12, 48, 18);
    field->value = clampTempo(*bpm, 120.0f);
    field->selectAllOnFocus = true;
    d->addChild(field);
    addDialogButton(d, textOk, resultOk, 24, buttonsY);
    addDialogButton(d, textCancel, resultCancel, 88, buttonsY);
    d->setFocusedChild(field);
    const bool ok = d->runModal();
    if (ok) {
        // Text typed and not yet taken counts as entered.
        if (d->focused == field) d->setFocusedChild(nullptr);
        *bpm = field->value;
    }
    delete d;
    return ok;
}

void installSongChangeDialogs() {
    if (!timeSigDialog) timeSigDialog = runTimeSigDialog;
    if (!tempoDialog) tempoDialog = runTempoDialog;
}
