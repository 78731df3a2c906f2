#include "gui_test_support.h"

#include <cstdio>

bool saveBitmapFile(const CBitmap& bmp, const std::string& path) {
    GdiFlush();
    int stride = bmp.canvas->dibStride;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = bmp.width;
    ih.biHeight = -bmp.height;
    ih.biPlanes = 1;
    ih.biBitCount = static_cast<WORD>(bmp.bits);
    ih.biCompression = BI_RGB;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + stride * bmp.height;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&ih, sizeof ih, 1, f) == 1 &&
              fwrite(bmp.pixels, stride, bmp.height, f) == static_cast<size_t>(bmp.height);
    return fclose(f) == 0 && ok;
}
