/*
 * Builds a knob strip as a palette with runs of pixels, and paints such images into a 32-bit
 * buffer. The maker computes each pixel's colour from its distance to the dial and to the pointer,
 * and joins equal neighbours into runs. Painting walks the same runs in the same order, so both
 * sides rely on one layout: rows from left to right, with runs free to cross row and frame ends.
 */
#include "mixer/palette_image.h"

#include <cmath>
#include <map>

void CPaletteImage::drawTo(uint32_t* pixels, int pixelWidth, int pixelHeight, int strideWords) const {
    if (format != 16 || !pixels || width <= 0 || height <= 0) return;
    const int64_t total = static_cast<int64_t>(width) * height;
    // Nothing is clipped: an image larger than the target in either direction is not drawn at all.
    if (total < 2 || width > pixelWidth || height > pixelHeight) return;
    int64_t covered = 0;
    int x = 0, y = 0;
    for (uint32_t run : runs) {
        const int length = static_cast<int>(run & 0xffff);
        const uint32_t index = run >> 16;
        if (length == 0) continue;
        // An index past the palette reads as 0, whose alpha of 0 leaves the colour below as it is.
        const uint32_t c = index < palette.size() ? palette[index] : 0;
        const uint32_t a = c >> 24;
        // The palette holds 0x00BBGGRR; the pixels 0x00RRGGBB.
        const uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
        for (int i = 0; i < length; ++i) {
            // Runs that add up to more than the image stop here, before they can write below its
            // last row.
            if (covered >= total) return;
            uint32_t& p = pixels[static_cast<int64_t>(y) * strideWords + x];
            if (a == 255) {
                p = (r << 16) | (g << 8) | b;
            } else {
                const uint32_t pr = (p >> 16) & 0xff, pg = (p >> 8) & 0xff, pb = p & 0xff;
                // Each product is cut to a whole number by itself: 200 at alpha 128 over 100 gives
                // 100 + 49 = 149.
                const uint32_t nr = r * a / 255 + (255 - a) * pr / 255;
                const uint32_t ng = g * a / 255 + (255 - a) * pg / 255;
                const uint32_t nb = b * a / 255 + (255 - a) * pb / 255;
                p = (nr << 16) | (ng << 8) | nb;
            }
            ++covered;
            if (++x >= width) {
                x = 0;
                ++y;
            }
        }
    }
}

namespace {

// Red goes in the lowest byte, as the palette wants it: argb(255, 254, 127, 0) is 0xFF007FFE.
uint32_t argb(int a, int r, int g, int b) {
    return (static_cast<uint32_t>(a) << 24) | static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
           (static_cast<uint32_t>(b) << 16);
}

// Coverage 0..1 of a pixel by a disc edge at distance d from the pixel centre.
double edge(double d) { return d <= -0.5 ? 1.0 : d >= 0.5 ? 0.0 : 0.5 - d; }

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    // t is the nearest point's place along the segment, held to 0..1 so that the ends count as
    // round caps. A segment of no length is measured from its first point.
    double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

CPaletteImage makeKnobImage(int size, int frames) {
    CPaletteImage img;
    if (size < 4 || frames < 1) return img;
    img.width = size;
    img.height = size * frames;
    std::map<uint32_t, uint32_t> indexOf;
    auto colourIndex = [&](uint32_t c) {
        auto it = indexOf.find(c);
        if (it != indexOf.end()) return it->second;
        const uint32_t i = static_cast<uint32_t>(img.palette.size());
        img.palette.push_back(c);
        indexOf[c] = i;
        return i;
    };
    uint32_t runColour = 0, runLength = 0;
    auto emit = [&](uint32_t c) {
        // A run's length has 16 bits, so a run of 0xffff pixels is closed even when the colour
        // goes on.
        if (runLength > 0 && (c != runColour || runLength == 0xffff)) {
            img.runs.push_back((colourIndex(runColour) << 16) | runLength);
            runLength = 0;
        }
        runColour = c;
        ++runLength;
    };
    const double pi = 3.14159265358979323846;
    const double centre = (size - 1) * 0.5;
    const double radius = size * 0.5 - 1.5;
    for (int f = 0; f < frames; ++f) {
        // 0 at lower left (-150 degrees from the top), the last at lower right.
        const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 0.5;
        // Five frames give -150, -75, 0, 75 and 150 degrees; a single frame points straight up.
        const double angle = (-150.0 + 300.0 * t) * pi / 180.0;
        const double tipX = centre + std::sin(angle) * radius * 0.8;
        const double tipY = centre - std::cos(angle) * radius * 0.8;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x - centre, y - centre);
                const double body = edge(d - radius);
                // The rim is what remains of the disc once one with a radius 1.5 smaller is taken
                // out.
                const double rim = body * (1.0 - edge(d - (radius - 1.5)));
                const double pointer = body * edge(distanceToSegment(x, y, centre, centre, tipX, tipY) - 1.0);
                // Quantised so the palette stays small.
                int a = static_cast<int>(body * 255.0 + 0.5) & ~7;
                // The rounding above turns 255 into 248, so full coverage is set back to 255 to
                // overwrite and not blend.
                if (body >= 1.0) a = 255;
                int shade = 70 + static_cast<int>(30.0 * (1.0 - (y - centre + radius) / (2.0 * radius)));
                int r = shade, g = shade, b = shade;
                if (rim > 0.5) r = g = b = 40;
                if (pointer > 0.0) {
                    // Partial coverage falls to quarter steps: 0.6 becomes 0.5, which takes a
                    // shade of 80 to 167, 103, 40.
                    const double k = pointer >= 1.0 ? 1.0 : static_cast<int>(pointer * 4) / 4.0;
                    r = static_cast<int>(r + (254 - r) * k);
                    g = static_cast<int>(g + (127 - g) * k);
                    b = static_cast<int>(b + (0 - b) * k);
                }
                // Fully transparent pixels share the colour 0 whatever their shade, which keeps
                // the ground in long runs.
                emit(a == 0 ? 0 : argb(a, r, g, b));
            }
        }
    }
    // A run is stored only when the next one starts, so the last has to be stored here.
    if (runLength > 0) img.runs.push_back((colourIndex(runColour) << 16) | runLength);
    return img;
}
