#include <algorithm>
#include <vector>

#include "framework/gui/bitmap.h"
#include "framework/gui/look_elements.h"

namespace {

// Gradient and glossy caches: 256 for a size of 0 or less.
int32_t textureSize(int32_t v) {
    return v <= 0 ? 256 : minInt(v, maxLookCacheSize);
}

// Keeps an existing cache of the right size, else makes a new one.
CBitmap* cacheOfSize(CLookElement* e, int32_t w, int32_t h) {
    if (e->cache && !e->cacheShared && e->cache->width == w && e->cache->height == h) return e->cache;
    e->releaseCache();
    e->cache = new CBitmap(w, h, screenBitsPerPixel());
    return e->cache;
}

// An image drawn over a background at one size. An image of a few kilobytes
// can decode to 4096 x 4096, so elements naming it must not each hold a
// copy. Each is drawn once and kept while an element with an image fill
// holds it.
struct SharedImageCache {
    uint32_t image;  // CLookImage::serial
    int32_t width, height;
    Color background;
    CBitmap* bitmap;
    int64_t bytes;
    std::vector<CLookElement*> users;  // elements are static: never dangle
};

// Left to the end of the process, like the elements that point into it.
struct SharedImageCaches {
    SharedImageCache* find(uint32_t image, int32_t w, int32_t h, Color background) const {
        for (SharedImageCache* c : caches)
            if (c->image == image && c->width == w && c->height == h && c->background == background) return c;
        return nullptr;
    }
    // Frees the caches no element with an image fill holds any more (an
    // element gave it up, took another image or size, or left image fills).
    void dropUnused() {
        for (size_t i = 0; i < caches.size();) {
            SharedImageCache* c = caches[i];
            bool held = false;
            for (CLookElement* e : c->users)
                held = held || (e->cache == c->bitmap && e->cacheShared && e->fill == lookFillImage);
            if (held) {
                ++i;
                continue;
            }
            for (CLookElement* e : c->users) {
                if (e->cache != c->bitmap || !e->cacheShared) continue;
                e->cache = nullptr;
                e->cacheShared = false;
            }
            caches.erase(caches.begin() + i);
            bytes -= c->bytes;
            delete c->bitmap;
            delete c;
        }
    }

    std::vector<SharedImageCache*> caches;
    int64_t bytes = 0;
};

SharedImageCaches sharedImageCaches;

CBitmap* sharedImageCache(CLookElement* e, int32_t w, int32_t h) {
    SharedImageCaches& all = sharedImageCaches;
    // A stale cache takes today's window background.
    Color background = lookWinBkgnd.fillColor;
    CLookImage* image = e->fillImage;
    SharedImageCache* c = all.find(image->serial, w, h, background);
    if (!c) {
        if (e->cacheShared) e->releaseCache();
        all.dropUnused();
        int32_t bits = screenBitsPerPixel();
        int64_t bytes = (int64_t)CBitmap::strideFor(w, bits) * h;
        c = new SharedImageCache{image->serial, w, h, background, new CBitmap(w, h, bits), bytes, {}};
        // The image's transparent parts show the window background.
        c->bitmap->canvas->fillRect(background, makeRect(0, 0, image->width, image->height));
        image->draw(c->bitmap->canvas);
        all.caches.push_back(c);
        all.bytes += bytes;
    }
    e->cacheStale = false;
    if (e->cache != c->bitmap) {
        e->releaseCache();
        e->cache = c->bitmap;
        e->cacheShared = true;
        if (std::find(c->users.begin(), c->users.end(), e) == c->users.end()) c->users.push_back(e);
        all.dropUnused();
    }
    return c->bitmap;
}

}  // namespace

CBitmap* lookCache(CLookElement* e) {
    bool texture = e->fill == lookFillTexture &&
                   (e->texture == lookTextureGradient || e->texture == lookTextureGlossy);
    bool image = e->fill == lookFillImage && e->fillImage;
    if (!texture && !image) return nullptr;
    if (e->cache && !e->cacheStale) return e->cache;

    if (texture) {
        e->cacheStale = false;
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
        e->cacheStale = false;
        e->releaseCache();
        return nullptr;
    }
    return sharedImageCache(e, w, h);
}

int64_t lookImageCacheBytes() {
    return sharedImageCaches.bytes;
}
