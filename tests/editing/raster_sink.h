#pragma once
// A paint sink over an image in memory, for the painters' tests in every
// build: lines leave out their last point (as the canvas does), fills and
// frames are cut to the image, texts are recorded with their rectangles.

#include <cstdlib>
#include <string>
#include <vector>

#include "editing/paint_sink.h"

namespace edtest {

class RasterSink : public CPaintSink {
public:
    static constexpr Color kBack = -1;

    RasterSink(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kBack) {}

    void setColor(Color c) override { color = c; }
    void line(int x0, int y0, int x1, int y1) override {
        ++lines;
        int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (!(x0 == x1 && y0 == y1)) {
            plot(x0, y0);
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void fillRect(int x0, int y0, int x1, int y1) override {
        ++fills;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) plot(x, y);
    }
    void frameRect(int x0, int y0, int x1, int y1) override {
        ++frames;
        for (int x = x0; x < x1; x++) plot(x, y0), plot(x, y1 - 1);
        for (int y = y0; y < y1; y++) plot(x0, y), plot(x1 - 1, y);
    }
    void drawText(int x0, int y0, int x1, int y1, const CStr& t, int flags) override {
        texts.push_back(Text{x0, y0, x1, y1, t.text(), flags, color});
    }
    int clipLeft() const override { return 0; }

    Color at(int x, int y) const { return inside(x, y) ? pixels[static_cast<size_t>(y) * width + x] : kBack; }
    bool painted(int x, int y) const { return at(x, y) != kBack; }
    // The columns and rows where anything was painted.
    int leftmost() const {
        for (int x = 0; x < width; x++)
            for (int y = 0; y < height; y++)
                if (painted(x, y)) return x;
        return -1;
    }
    int rightmost() const {
        for (int x = width - 1; x >= 0; x--)
            for (int y = 0; y < height; y++)
                if (painted(x, y)) return x;
        return -1;
    }
    // Rows fully painted in the colour from x0 to x1 (exclusive).
    bool rowIs(int y, int x0, int x1, Color c) const {
        for (int x = x0; x < x1; x++)
            if (at(x, y) != c) return false;
        return true;
    }
    void clear() { pixels.assign(pixels.size(), kBack); texts.clear(); lines = fills = frames = 0; }

    struct Text {
        int x0, y0, x1, y1;
        std::string text;
        int flags;
        Color color;
    };
    int width, height;
    std::vector<Color> pixels;
    std::vector<Text> texts;
    Color color = 0;
    int lines = 0, fills = 0, frames = 0;

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void plot(int x, int y) {
        if (inside(x, y)) pixels[static_cast<size_t>(y) * width + x] = color;
    }
};

}  // namespace edtest
