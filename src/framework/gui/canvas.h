#pragma once
// The drawing context over a Windows device context. Widgets paint in local
// coordinates; whoever hands out the canvas sets its origin and clip.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/geometry.h"
#include "framework/gui/color.h"

struct HDC__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
class CBitmap;

// drawText flags
enum {
    textLeft = 2,
    textTop = 4,
    textRight = 8,
    textBottom = 16,
    textNoClip = 16384,
};

class CCanvas : public CBase {
public:
    explicit CCanvas(HDC__* dc);
    ~CCanvas() override;
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    void setPenColor(Color c);
    void setDotted(bool d);
    void setBrushColor(Color c);
    void line(int x1, int y1, int x2, int y2);
    void fillRect(Color c, CRect r);
    void frameRect(Color c, CRect r);
    void drawText(Color c, const CStr& text, CRect r, int flags);
    int textWidth(const CStr& text);
    // The advance widths of the 256 byte values in the font: summed over a
    // text without kerning they give textWidth. False when the font has none.
    bool charWidths(int32_t* widths);
    // clip becomes its intersection with r (device coordinates); returns
    // the previous clip so the caller can restore it.
    CRect intersectClip(CRect r);
    CRect clipToCanvas(CRect r) const;
    Color getPixel(int x, int y);
    void setPixel(int x, int y, Color c);

    void blit(const CBitmap* src, int x, int y, int sx, int sy, int w, int h);
    void drawBitmap(const CBitmap* src, int x, int y);
    void tileBitmap(const CBitmap* src, int left, int top, int right, int bottom);
    void stretchBitmap(const CBitmap* src, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb);
    // 0 copy, 1 XOR, anything else is passed through as a raster-op code.
    void setRop(int mode);
    // Device coordinates; all zero removes the clip region.
    CRect setClipRect(int left, int top, int right, int bottom);
    // True when the clip lets a paint reach every pixel of a w x h control
    // drawn at the origin (no clip, or one holding it all): a paint of part
    // of a control keeps what it drew outside the clip on the screen.
    bool clipCovers(int32_t w, int32_t h) const {
        if (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0) return true;
        return clip.left - originX <= 0 && clip.top - originY <= 0 && clip.right - originX >= w &&
               clip.bottom - originY >= h;
    }

    int32_t originX = 0;
    int32_t originY = 0;
    CRect clip = {0, 0, 0, 0};
    CRect paintRect = {0, 0, 0, 0};
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* dibBits = nullptr;
    int32_t dibStride = 0;
    bool fullRepaint = false;
    // GDI drawing into the DIB that a flush must finish before the pixels
    // are written directly (set by every GDI drawing call of the canvas).
    bool gdiPending = true;
    Color penColor = -1;
    Color brushColor = -1;
    bool dotted = false;
    HDC__* hdc;
    HPEN__* pen = nullptr;
    HPEN__* oldPen = nullptr;
    HBRUSH__* brush = nullptr;
    HFONT__* font = nullptr;
    HFONT__* defaultFont = nullptr;

private:
    void createPen();
    void selectFont();
    HFONT__* selectedFont = nullptr;  // what drawText last selected
    HFONT__* oldFont = nullptr;       // the DC's font before it, restored at the end
};

// gradient kinds
enum {
    gradientLeftRight = 2,
    gradientTopBottom = 4,
    gradientToMiddleV = 2048,
    gradientToMiddleH = 4096,
};

void fillRoundRect(CCanvas* canvas, Color c, CRect r);
void drawRoundFrame(CCanvas* canvas, Color c, CRect r);
void drawGradient(CCanvas* canvas, CRect r, Color c1, Color c2, int kind);
void drawGlossy(CCanvas* canvas, CRect r, Color c, float effect, int inset);
void drawCheckMark(CCanvas* canvas, Color c, CRect r);

int screenBitsPerPixel();
