/*
 * Edits one element's settings and keeps its rendered fill in step with them. The gradient and
 * glossy setters only mark the cache stale, so no drawing happens here. The fill and text colour
 * setters also drop copyFrom, because a pending link would overwrite the new values when the
 * element is applied.
 */
#include "framework/gui/look_element.h"

#include <cstring>

#include "framework/gui/bitmap.h"

void CLookElement::setFillColor(Color c) {
    if (c == -2) {
        fill = lookFillNone;
    } else {
        fill = lookFillSolid;
        fillColor = c;
    }
    copyFrom = nullptr;
}

void CLookElement::setFrame(int32_t f, Color c) {
    frame = f;
    frameColor = c;
}

void CLookElement::setShape(int32_t s) {
    shape = s;
}

void CLookElement::setTextColor(Color c) {
    textColor = c;
    copyFrom = nullptr;
}

void CLookElement::setSeparator(int32_t kind, Color c, int32_t width) {
    separator = kind;
    separatorColor = c;
    separatorWidth = width;
}

void CLookElement::setSymbolColor(Color c) {
    symbolColor = c;
}

void CLookElement::setGradient(Color c1, Color c2, int32_t kind) {
    fill = lookFillTexture;
    texture = lookTextureGradient;
    fillColor = c1;
    fillColor2 = c2;
    fillAlign = kind;
    cacheStale = true;
    copyFrom = nullptr;
}

void CLookElement::setGlossy(Color c, float fx) {
    fill = lookFillTexture;
    texture = lookTextureGlossy;
    fillColor = c;
    effect = fx;
    cacheStale = true;
    copyFrom = nullptr;
}

void CLookElement::setFillImage(CLookImage* image) {
    fill = lookFillImage;
    fillImage = image;
    releaseCache();
    // Without an image there is nothing to render, so the element is left with no cache and not
    // stale.
    cacheStale = image != nullptr;
    copyFrom = nullptr;
}

void CLookElement::releaseCache() {
    // Deleted through the base: the bitmap's destructor lives in the
    // Windows layer, and only that layer ever creates a cache. A shared
    // cache belongs to the shared caches.
    if (!cacheShared) {
        CBase* b = cache;
        delete b;
    }
    cache = nullptr;
    cacheShared = false;
}

// "toolbarcontrolspushed" with flags 64 becomes "toolbarcontrolsp" plus "@", while the 15
// characters of "toolbarcontrols" stay whole. The zeroed buffer supplies the terminator in both
// cases.
void lookStoredName(const char* registered, int32_t flags, char out[24]) {
    size_t n = std::strlen(registered);
    std::memset(out, 0, 24);
    if (n < 16) {
        std::memcpy(out, registered, n);
        return;
    }
    std::memcpy(out, registered, 16);
    out[16] = (char)flags;
}
