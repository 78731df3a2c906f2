#pragma once
// One look element: how one kind of surface (window background, caption,
// button, list row ...) is filled and framed and which colours its text and
// symbols use. Every element is a static object of the program (see
// look_elements.h), so widgets refer to an element directly.

#include <cstdint>

#include "framework/base/geometry.h"
#include "framework/gui/color.h"

class CBitmap;
class CCanvas;
class CLookImage;

// What an element offers (flags). 1, 2, 4, 32, 64 and 128 also decide what
// applying and saving touch; 8, 16 and 256 only steer the looks editor.
enum {
    lookHasShape = 1,
    lookHasFrame = 2,
    lookHasFill = 4,
    lookSolidOnly = 8,
    lookOffersNone = 16,
    lookHasText = 32,
    lookHasSymbol = 64,
    lookHasSeparator = 128,
    lookOffersImage = 256,
};

// fill
enum { lookFillNone = 0, lookFillSolid = 1, lookFillTexture = 2, lookFillImage = 3 };
// texture (of lookFillTexture)
enum { lookTextureGlossy = 0, lookTextureGradient = 1 };
// drawSkinItem call flags
enum { skinNoFrame = 2, skinNoFill = 4 };

// Cache sizes above this are clamped: the cache is an offscreen bitmap.
constexpr int32_t maxLookCacheSize = 4096;

// The settings a look file carries and an element's copyFrom link copies.
struct CLookSettings {
    int32_t mode = 0;
    int32_t cacheWidth = 0;   // 0: 256 for gradient and glossy, the image's size for images
    int32_t cacheHeight = 0;
    int32_t shape = 0;        // 0 square corners, 1 cut corners
    int32_t frame = 0;        // 1 a frame is drawn
    Color frameColor = 0;
    int32_t fill = lookFillSolid;
    int32_t texture = lookTextureGlossy;
    Color fillColor = 0;
    Color fillColor2 = 0;
    int32_t fillAlign = 2;    // the drawGradient kind
    float effect = 0.5f;      // the glossy effect
    Color textColor = 0;
    Color symbolColor = 0;
    int32_t separator = 0;
    Color separatorColor = 0;
    int32_t separatorWidth = 0;
    CLookImage* fillImage = nullptr;
};

struct CLookElement : CLookSettings {
    // Fill: -2 gives no fill, any other value a solid fill of that colour.
    void setFillColor(Color c);
    void setFrame(int32_t f, Color c);
    void setShape(int32_t s);
    void setTextColor(Color c);
    void setSeparator(int32_t kind, Color c, int32_t width);
    void setSymbolColor(Color c);
    void setGradient(Color c1, Color c2, int32_t kind);
    void setGlossy(Color c, float fx);
    void setFillImage(CLookImage* image);
    // Deletes the cached fill bitmap.
    void releaseCache();

    // The stored name: the registered name, or for 16 or more characters
    // its first 16 followed by the character whose code is flags.
    char name[24] = {};
    int32_t flags = 0;
    // The rendered gradient, glossy or image fill; drawn when it is first
    // painted after a setter marked it stale (win/look_cache.cpp). An image
    // fill's cache is shared with the elements that would draw the same one
    // and owned by the shared caches.
    CBitmap* cache = nullptr;
    bool cacheStale = false;
    bool cacheShared = false;
    CLookElement* copyFrom = nullptr;
};

// The stored name of a registered name for an element with these flags.
void lookStoredName(const char* registered, int32_t flags, char out[24]);

// Look files store colours as red | green << 8 | blue << 16, top byte 0.
inline int32_t colorToStored(Color c) { return c & 0xffffff; }
inline Color colorFromStored(int32_t v) { return makeColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }

// Paints the element's fill and frame into r (local coordinates). Windows only.
void drawSkinItem(CCanvas* canvas, CRect r, CLookElement* e, int callFlags);
// The element's fill cache, rendered if it is stale; none when the fill
// has no cache. Windows only.
CBitmap* lookCache(CLookElement* e);
// Bytes of the image fills' shared caches. Windows only.
int64_t lookImageCacheBytes();
