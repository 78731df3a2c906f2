// The logo, transport strips and knob filmstrip built from the look.
#include <windows.h>

#include "app/builtin_images.h"
#include "app/image_holder.h"
#include "app/look_images.h"
#include "app/main_look_elements.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look.h"
#include "framework/gui/look_image.h"
#include "framework/gui/picture.h"

// Pictures from the look, or built-in ones in their place, are drawn once onto solid backgrounds
// and kept as bitmaps in the look's attached slots. buildLookImages fills the slots, and the
// lookup functions read them back with unchecked casts, so each slot must keep the type its lookup
// expects. The look owns what is attached: a new build deletes the old objects, and pointers
// fetched earlier become invalid. The destructors here free the bitmaps inside those objects.
CImageHolder::~CImageHolder() {
    if (!record) return;
    delete record->bitmap;
    delete record;
}

CTransportStrips::~CTransportStrips() {
    delete unlit;
    delete lit;
}

namespace {

// Null covers an absent, undecoded or empty picture alike, so callers need one test before using
// the fallback.
CPicture* pictureOf(CLookElement* e) {
    CPicture* p = e && e->fillImage ? e->fillImage->picture() : nullptr;
    return p && p->ok && p->width > 0 && p->height > 0 ? p : nullptr;
}

// The fill comes first because the picture is blended, and its transparent parts show the
// background. The caller owns the bitmap.
CBitmap* bitmapOf(CPicture* p, Color background) {
    CBitmap* b = new CBitmap(p->width, p->height, 32);
    b->canvas->fillRect(background, makeRect(0, 0, p->width, p->height));
    p->blendOntoBitmap(b);
    return b;
}

void replaceAttached(CLook* look, int slot, CBase* object) {
    delete look->attached[slot];
    look->attached[slot] = object;
}

}  // namespace

CBitmap* lookLogoBitmap(CLook* look) { return look ? static_cast<CBitmap*>(look->attached[attachedLogo]) : nullptr; }

CTransportStrips* lookTransportStrips(CLook* look) {
    return look ? static_cast<CTransportStrips*>(look->attached[attachedTransport]) : nullptr;
}

CKnobFilmstrip* lookKnobFilmstrip(CLook* look) {
    CImageHolder* h = look ? static_cast<CImageHolder*>(look->attached[attachedKnob]) : nullptr;
    return h ? h->record : nullptr;
}

void buildLookImages(CLook* look) {
    if (!look) return;
    const Color background = lookWinBkgnd.fillColor;
    // The logo: the look's, else the built-in one at the left of 269 x 58.
    if (CPicture* p = pictureOf(&lookLogo)) {
        replaceAttached(look, attachedLogo, bitmapOf(p, background));
    } else {
        CBitmap* b = new CBitmap(269, 58, 32);
        b->canvas->fillRect(background, makeRect(0, 0, 269, 58));
        CPicture builtin(kBuiltinLogoPng, kBuiltinLogoPngSize);
        builtin.blendOntoBitmap(b);
        replaceAttached(look, attachedLogo, b);
    }
    // The transport strips only when both elements have an image.
    CPicture* unlit = pictureOf(&lookTransporter);
    CPicture* lit = pictureOf(&lookTransporterPushed);
    if (unlit && lit) {
        CTransportStrips* s = new CTransportStrips;
        s->unlit = bitmapOf(unlit, background);
        s->lit = bitmapOf(lit, background);
        replaceAttached(look, attachedTransport, s);
    } else {
        // Removes strips left by an earlier build, so the lookup returns null.
        replaceAttached(look, attachedTransport, nullptr);
    }
    // The knob filmstrip: the look's when frames can be cut from it.
    CPicture* knob = pictureOf(&lookMixVolRotary);
    // Declared outside the branch because knob may point to it until the bitmap has been drawn.
    CPicture builtinKnob;
    if (!knob || knobFrameCount(knob->width, knob->height) == 0) {
        builtinKnob.decodeBytes(kBuiltinKnobPng, kBuiltinKnobPngSize);
        knob = builtinKnob.ok ? &builtinKnob : nullptr;
    }
    CImageHolder* holder = new CImageHolder;
    if (knob) {
        holder->record = new CKnobFilmstrip;
        holder->record->bitmap = bitmapOf(knob, lookFXs.fillColor);
        holder->record->colour = lookWinBkgnd.textColor;
        holder->record->frameWidth = knob->width;
        holder->record->frameCount = knobFrameCount(knob->width, knob->height);
    }
    replaceAttached(look, attachedKnob, holder);
}
