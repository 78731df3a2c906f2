#include "framework/gui/bitmap.h"
#include "framework/gui/look_elements.h"

namespace {

// Gradient and glossy caches: 256 for a size of 0 or less.
int32_t textureSize(int32_t v) {
    return v <= 0 ? 256 : minInt(v, maxLookCacheSize);
}

// Keeps an existing cache of the right size, else makes a new one.
CBitmap* cacheOfSize(CLookElement* e, int32_t w, int32_t h) {
    if (e->cache && e->cache->width == w && e->cache->height == h) return e->cache;
    e->releaseCache();
    e->cache = new CBitmap(w, h, screenBitsPerPixel());
    return e->cache;
}

}  // namespace

CBitmap* lookCache(CLookElement* e) {
    bool texture = e->fill == lookFillTexture &&
                   (e->texture == lookTextureGradient || e->texture == lookTextureGlossy);
    bool image = e->fill == lookFillImage && e->fillImage;
    if (!texture && !image) return nullptr;
    if (e->cache && !e->cacheStale) return e->cache;
    e->cacheStale = false;

    if (texture) {
        CBitmap* b = cacheOfSize(e, textureSize(e->cacheWidth), textureSize(e->cacheHeight));
        CRect all = makeRect(0, 0, b->width, b->height);
        if (e->texture == lookTextureGradient) drawGradient(b->canvas, all, e->fillColor, e->fillColor2, e->fillAlign);
        else drawGlossy(b->canvas, all, e->fillColor, e->effect, 0);
        return b;
    }

    int32_t w = e->cacheWidth >= 1 ? e->cacheWidth : e->fillImage->width;
    int32_t h = e->cacheHeight >= 1 ? e->cacheHeight : e->fillImage->height;
    w = minInt(w, maxLookCacheSize);
    h = minInt(h, maxLookCacheSize);
    if (w < 1 || h < 1) {
        e->releaseCache();
        return nullptr;
    }
    CBitmap* b = cacheOfSize(e, w, h);
    // The image's transparent parts show the window background.
    b->canvas->fillRect(lookWinBkgnd.fillColor, makeRect(0, 0, e->fillImage->width, e->fillImage->height));
    e->fillImage->draw(b->canvas);
    return b;
}
