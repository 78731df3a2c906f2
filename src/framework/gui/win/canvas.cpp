#include "framework/gui/canvas.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "framework/gui/bitmap.h"

int screenBitsPerPixel() {
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
}

CCanvas::CCanvas(HDC dc) : hdc(dc) {
    HDC screen = GetDC(nullptr);
    int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    defaultFont = CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    font = defaultFont;
}

CCanvas::~CCanvas() {
    if (pen) {
        if (hdc) SelectObject(hdc, oldPen);
        DeleteObject(pen);
    }
    if (selectedFont && hdc) SelectObject(hdc, oldFont);
    if (brush) DeleteObject(brush);
    if (defaultFont) DeleteObject(defaultFont);
}

void CCanvas::createPen() {
    HPEN fresh = CreatePen(dotted ? PS_DOT : PS_SOLID, 1, static_cast<COLORREF>(penColor));
    HPEN previous = static_cast<HPEN>(SelectObject(hdc, fresh));
    // Keep the pen that was there before the first cached one, to restore it.
    if (!pen) oldPen = previous;
    else DeleteObject(pen);
    pen = fresh;
}

void CCanvas::setPenColor(Color c) {
    if (c == penColor && pen) return;
    penColor = c;
    createPen();
}

void CCanvas::setDotted(bool d) {
    if (d == dotted) return;
    dotted = d;
    if (pen) createPen();
}

void CCanvas::setBrushColor(Color c) {
    if (c == brushColor && brush) return;
    if (brush) DeleteObject(brush);
    brush = CreateSolidBrush(static_cast<COLORREF>(c));
    brushColor = c;
}

void CCanvas::line(int x1, int y1, int x2, int y2) {
    MoveToEx(hdc, x1 + originX, y1 + originY, nullptr);
    LineTo(hdc, x2 + originX, y2 + originY);
    gdiPending = true;
}

void CCanvas::fillRect(Color c, CRect r) {
    orderPair(&r.left, &r.right);
    orderPair(&r.top, &r.bottom);
    r = adjustRect(r, originX, originY, originX, originY);
    if (r.left >= clip.right || r.right < clip.left || r.top >= clip.bottom || r.bottom < clip.top) return;
    RECT rc = {maxInt(r.left, clip.left), maxInt(r.top, clip.top), minInt(r.right, clip.right),
               minInt(r.bottom, clip.bottom)};
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (dibBits && bitsPerPixel == 32) {
        // Straight into the pixels: a view painting thousands of small
        // rectangles (notes at a small zoom) pays a call into GDI for each
        // otherwise. The clip region and the surface bound it as they bound GDI.
        if (paintRect.left || paintRect.top || paintRect.right || paintRect.bottom) {
            rc.left = maxInt(rc.left, paintRect.left);
            rc.top = maxInt(rc.top, paintRect.top);
            rc.right = minInt(rc.right, paintRect.right);
            rc.bottom = minInt(rc.bottom, paintRect.bottom);
        }
        rc.left = maxInt(rc.left, 0);
        rc.top = maxInt(rc.top, 0);
        rc.right = minInt(rc.right, surfaceWidth);
        rc.bottom = minInt(rc.bottom, surfaceHeight);
        if (rc.right <= rc.left || rc.bottom <= rc.top) return;
        // GDI drawing still queued must land before these pixels change.
        if (gdiPending) GdiFlush();
        gdiPending = false;
        // A DIB pixel is blue, green, red, 0; a Color is red, green, blue.
        const uint32_t pixel = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        for (int y = rc.top; y < rc.bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(dibBits + static_cast<size_t>(y) * dibStride) + rc.left;
            for (int x = rc.left; x < rc.right; ++x) *row++ = pixel;
        }
        return;
    }
    setBrushColor(c);
    FillRect(hdc, &rc, brush);
    gdiPending = true;
}

void CCanvas::frameRect(Color c, CRect r) {
    setPenColor(c);
    r = adjustRect(r, originX, originY, originX, originY);
    // Each side as a pixel span [a, b) on one row or column, cut to clip.
    auto hspan = [&](int y, int a, int b) {
        if (y < clip.top || y >= clip.bottom) return;
        a = maxInt(a, clip.left);
        b = minInt(b, clip.right);
        if (a >= b) return;
        MoveToEx(hdc, a, y, nullptr);
        LineTo(hdc, b, y);
        gdiPending = true;
    };
    auto vspan = [&](int x, int a, int b) {
        if (x < clip.left || x >= clip.right) return;
        a = maxInt(a, clip.top);
        b = minInt(b, clip.bottom);
        if (a >= b) return;
        MoveToEx(hdc, x, a, nullptr);
        LineTo(hdc, x, b);
        gdiPending = true;
    };
    hspan(r.top, r.left, r.right - 1);
    vspan(r.right - 1, r.top, r.bottom);
    hspan(r.bottom - 1, r.left, r.right - 1);
    vspan(r.left, r.top, r.bottom - 1);
}

void CCanvas::drawText(Color c, const CStr& text, CRect r, int flags) {
    RECT rc = {r.left + originX, r.top + originY, r.right + originX, r.bottom + originY};
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (flags & textLeft) format |= DT_LEFT;
    else if (flags & textRight) format |= DT_RIGHT;
    else format |= DT_CENTER;
    if (flags & textTop) format |= DT_TOP;
    else if (flags & textBottom) format |= DT_BOTTOM;
    else format |= DT_VCENTER;
    if (flags & textNoClip) format |= DT_NOCLIP;
    selectFont();
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, static_cast<COLORREF>(c));
    DrawTextA(hdc, text.text(), -1, &rc, format);
    gdiPending = true;
}

// The font stays selected until it changes or the canvas goes, as the pen
// does: selecting a font realizes it again, which costs more than the text.
void CCanvas::selectFont() {
    if (selectedFont == font) return;
    HGDIOBJ previous = SelectObject(hdc, font);
    if (!selectedFont) oldFont = static_cast<HFONT>(previous);
    selectedFont = font;
}

int CCanvas::textWidth(const CStr& text) {
    selectFont();
    SIZE size = {0, 0};
    GetTextExtentPoint32A(hdc, text.text(), text.length(), &size);
    return size.cx;
}

bool CCanvas::charWidths(int32_t* widths) {
    selectFont();
    INT w[256];
    if (!GetCharWidth32A(hdc, 0, 255, w)) return false;
    for (int i = 0; i < 256; ++i) widths[i] = w[i];
    return true;
}

CRect CCanvas::intersectClip(CRect r) {
    CRect previous = clip;
    clip.left = maxInt(maxInt(clip.left, r.left), 0);
    clip.top = maxInt(maxInt(clip.top, r.top), 0);
    clip.right = minInt(clip.right, r.right);
    clip.bottom = minInt(clip.bottom, r.bottom);
    return previous;
}

CRect CCanvas::clipToCanvas(CRect r) const {
    CRect local = adjustRect(clip, -originX, -originY, -originX, -originY);
    CRect out = {maxInt(r.left, local.left), maxInt(r.top, local.top), minInt(r.right, local.right),
                 minInt(r.bottom, local.bottom)};
    if (out.right < out.left) out.right = out.left;
    if (out.bottom < out.top) out.bottom = out.top;
    return out;
}

Color CCanvas::getPixel(int x, int y) {
    return static_cast<Color>(GetPixel(hdc, x + originX, y + originY));
}

void CCanvas::setPixel(int x, int y, Color c) { fillRect(c, makeRect(x, y, x + 1, y + 1)); }

void CCanvas::blit(const CBitmap* src, int x, int y, int sx, int sy, int w, int h) {
    if (!src) return;
    BitBlt(hdc, x + originX, y + originY, w, h, src->canvas->hdc, sx, sy, SRCCOPY);
    gdiPending = true;
}

void CCanvas::drawBitmap(const CBitmap* src, int x, int y) {
    if (src) blit(src, x, y, 0, 0, src->width, src->height);
}

namespace {

// What GDI lets a drawing reach, in canvas coordinates: the device
// context's clip box (the clip region, the update region of a paint, the
// bitmap's bounds). False when nothing can be reached.
bool reachable(HDC hdc, int originX, int originY, RECT* out) {
    RECT box;
    const int kind = GetClipBox(hdc, &box);
    if (kind == NULLREGION) return false;
    if (kind == ERROR) box = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    *out = {box.left - originX, box.top - originY, box.right - originX, box.bottom - originY};
    return out->left < out->right && out->top < out->bottom;
}

// The part [*from, *to) of a stretch of the source span [s0, s1) over the
// destination span [d0, d1) that covers [v0, v1): whole source pixels, so
// each destination pixel takes the source pixel it would take from the
// whole stretch.
void stretchedPart(int64_t d0, int64_t d1, int64_t s0, int64_t s1, int64_t v0, int64_t v1, int64_t* dFrom,
                   int64_t* dTo, int64_t* sFrom, int64_t* sTo) {
    const int64_t d = d1 - d0, s = s1 - s0;
    int64_t first = (std::max(v0, d0) - d0) * s / d;
    int64_t last = ((std::min(v1, d1) - d0) * s + d - 1) / d;
    first = std::max<int64_t>(0, std::min(first, s));
    last = std::max(first, std::min(last, s));
    *sFrom = s0 + first;
    *sTo = s0 + last;
    *dFrom = d0 + first * d / s;
    *dTo = d0 + last * d / s;
}

// A stretch no wider or taller than this is drawn whole.
constexpr int64_t kWholeStretch = 16384;

}  // namespace

void CCanvas::tileBitmap(const CBitmap* src, int left, int top, int right, int bottom) {
    if (!src || src->width <= 0 || src->height <= 0) return;
    // Only the tiles that meet what can be reached, in their places counted
    // from the rectangle's corner: a rectangle far larger than the view
    // costs what the view shows of it.
    RECT v;
    if (!reachable(hdc, originX, originY, &v)) return;
    const int64_t w = src->width, h = src->height;
    const int64_t firstY = v.top > top ? top + (int64_t(v.top) - top) / h * h : top;
    const int64_t firstX = v.left > left ? left + (int64_t(v.left) - left) / w * w : left;
    const int64_t endY = std::min<int64_t>(bottom, v.bottom), endX = std::min<int64_t>(right, v.right);
    for (int64_t y = firstY; y < endY; y += h) {
        const int th = static_cast<int>(std::min<int64_t>(h, bottom - y));
        for (int64_t x = firstX; x < endX; x += w)
            blit(src, static_cast<int>(x), static_cast<int>(y), 0, 0, static_cast<int>(std::min<int64_t>(w, right - x)),
                 th);
    }
}

void CCanvas::stretchBitmap(const CBitmap* src, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb) {
    if (!src) return;
    int64_t x0 = dl, x1 = dr, y0 = dt, y1 = db, u0 = sl, u1 = sr, w0 = st, w1 = sb;
    // A stretch far larger than the view (an element laid out over a long
    // part) draws only the source pixels the view shows, in their places.
    RECT v;
    const bool wide = x1 - x0 > kWholeStretch && u1 > u0, tall = y1 - y0 > kWholeStretch && w1 > w0;
    if ((wide || tall) && reachable(hdc, originX, originY, &v)) {
        if (wide) stretchedPart(dl, dr, sl, sr, v.left, v.right, &x0, &x1, &u0, &u1);
        if (tall) stretchedPart(dt, db, st, sb, v.top, v.bottom, &y0, &y1, &w0, &w1);
        if (x1 <= x0 || y1 <= y0) return;
    }
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, static_cast<int>(x0) + originX, static_cast<int>(y0) + originY, static_cast<int>(x1 - x0),
               static_cast<int>(y1 - y0), src->canvas->hdc, static_cast<int>(u0), static_cast<int>(w0),
               static_cast<int>(u1 - u0), static_cast<int>(w1 - w0), SRCCOPY);
    gdiPending = true;
}

void CCanvas::setRop(int mode) {
    SetROP2(hdc, mode == 0 ? R2_COPYPEN : mode == 1 ? R2_XORPEN : mode);
}

CRect CCanvas::setClipRect(int left, int top, int right, int bottom) {
    CRect previous = paintRect;
    paintRect = makeRect(left, top, right, bottom);
    if (left || top || right || bottom) {
        HRGN region = CreateRectRgn(left, top, right, bottom);
        SelectClipRgn(hdc, region);
        DeleteObject(region);
    } else {
        SelectClipRgn(hdc, nullptr);
    }
    return previous;
}
