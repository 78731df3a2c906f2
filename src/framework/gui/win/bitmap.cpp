#include "framework/gui/bitmap.h"

#include <windows.h>

int32_t CBitmap::strideFor(int32_t width, int32_t bits) {
    // Whole 32-bit words per row, which is what GDI lays out (the same as
    // bytes rounded up to 4 for every depth of 8 bits or more).
    return static_cast<int32_t>(((static_cast<int64_t>(width) * bits + 31) / 32) * 4);
}

CBitmap::CBitmap(int w, int h, int b)
    : canvas(nullptr), bits(b), width(w), height(h), pixels(nullptr), previousBitmap(nullptr), bitmap(nullptr) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    canvas = new CCanvas(memory);
    if (bits > 0) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        info.bmiHeader.biCompression = BI_RGB;
        void* data = nullptr;
        bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &data, nullptr, 0);
        if (bitmap) {
            pixels = static_cast<uint8_t*>(data);
            canvas->dibBits = pixels;
            canvas->dibStride = strideFor(width, bits);
        }
    } else {
        bitmap = CreateCompatibleBitmap(screen, width, height);
    }
    ReleaseDC(nullptr, screen);
    if (bitmap) previousBitmap = static_cast<HBITMAP>(SelectObject(memory, bitmap));
    canvas->bitsPerPixel = bits;
    canvas->surfaceWidth = width;
    canvas->surfaceHeight = height;
    canvas->clip = makeRect(0, 0, width, height);
}

CBitmap::~CBitmap() {
    HDC memory = canvas->hdc;
    // The canvas restores its pen before the context goes away.
    delete canvas;
    if (previousBitmap) SelectObject(memory, previousBitmap);
    DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
}
