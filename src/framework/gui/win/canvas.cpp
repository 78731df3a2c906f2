#include "framework/gui/canvas.h"

#include <windows.h>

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

void CCanvas::tileBitmap(const CBitmap* src, int left, int top, int right, int bottom) {
    if (!src || src->width <= 0 || src->height <= 0) return;
    for (int y = top; y < bottom; y += src->height) {
        int h = minInt(src->height, bottom - y);
        for (int x = left; x < right; x += src->width) blit(src, x, y, 0, 0, minInt(src->width, right - x), h);
    }
}

void CCanvas::stretchBitmap(const CBitmap* src, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb) {
    if (!src) return;
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, dl + originX, dt + originY, dr - dl, db - dt, src->canvas->hdc, sl, st, sr - sl, sb - st, SRCCOPY);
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
