// Every text of the two built-in looks against what it is painted on: at
// least 4.5:1 (the contrast asked of body text), over every colour its
// ground shows (both ends of a gradient, the base and the light of a
// glossy fill).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_look_elements.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "setup/looks/builtin_looks.h"

namespace {

// Adds the program's elements to the toolkit's at a reset. The test does not reset the look
// itself, so it relies on installBuiltinLook() to get them registered.
void contrastLooksRegister(CLook*, CLook* look) { registerMainLookElements(look); }

// What a fill shows; empty for an element without a fill of its own.
std::vector<Color> groundColours(const CLookElement* e) {
    // An image fill ends in the default branch as well, so it is passed over like an element
    // without a fill.
    switch (e->fill) {
        case lookFillSolid: return {e->fillColor};
        case lookFillTexture: {
            if (e->texture == lookTextureGradient) return {e->fillColor, e->fillColor2};
            // The sign of the effect is dropped: -0.5 and 0.5 give the same light colour.
            const float amount = e->effect < 0 ? -e->effect : e->effect;
            return {e->fillColor, mixColor(e->fillColor, colorWhite, amount)};
        }
        default: return {};
    }
}

enum { inkText = 0, inkSymbol = 1 };

// A text the program paints: in the colour of an element, on the fill of
// another (the first of the grounds named that has a fill; a "|" separates
// them: an element without a fill shows what lies below it).
struct CTextUse {
    const char* where;
    const char* element;
    int ink;
    // Tried from left to right, so the order goes from the topmost element down to what lies
    // beneath it.
    const char* grounds;
};

// A text that lies on different grounds needs a row for each, as "toolbarcontrols" has for the
// toolbar and the main bar. Ink and ground may come from different elements: a lit section header
// takes its colour from "FXsHighlight" but is painted on the fill of "FXs".
const CTextUse kTextUses[] = {
    {"labels and readouts of windows", "winbkgnd", inkText, "winbkgnd"},
    {"the active window's caption", "caption", inkText, "caption"},
    {"menu bar titles", "menubar", inkText, "menubar|winbkgnd"},
    {"the open menu's title", "menubarsel", inkText, "menubarsel"},
    {"menu items", "menu", inkText, "menu"},
    {"the lit menu item", "menusel", inkText, "menusel"},
    {"page tabs", "menutab", inkText, "menutab"},
    {"the shown page's tab", "menutabsel", inkText, "menutabsel"},
    {"buttons", "button", inkText, "button"},
    {"drop-down lists", "dropdown", inkText, "dropdown"},
    {"their open lists", "dropdownmenu", inkText, "dropdownmenu"},
    {"the lit entry of an open list", "dropdownmenuselected", inkText, "dropdownmenuselected"},
    {"lists", "listbox", inkText, "listbox"},
    {"a list's chosen row", "listboxsel", inkText, "listboxsel"},
    {"tabs", "tabs", inkText, "tabs"},
    {"the chosen tab", "tabssel", inkText, "tabssel"},
    {"trees (the browser)", "tree", inkText, "tree"},
    {"a tree's chosen node and hints", "treesel", inkText, "treesel"},
    {"value boxes and text fields", "value", inkText, "value"},
    {"toolbar texts (Undo, Redo, choosers)", "toolbarcontrols", inkText, "toolbarcontrols|toolbar"},
    {"main bar texts", "toolbarcontrols", inkText, "toolbarcontrols|mainbar"},
    {"the main display", "maindisplay", inkText, "maindisplay"},
    {"ruler numbers", "meter", inkText, "meter"},
    {"track names", "track", inkText, "track"},
    {"the selected track's name", "tracksel", inkText, "tracksel"},
    {"track controls and markers", "trackcontrols", inkText, "trackcontrols|track"},
    {"part names", "part", inkText, "part"},
    {"a selected part's name", "partsel", inkText, "partsel"},
    {"the object bar's labels", "objectbar", inkText, "objectbar"},
    {"the object bar's values", "objectbarvalue", inkText, "objectbarvalue"},
    {"mixer section headers (Inserts, Sends, EQ)", "FXs", inkText, "FXs"},
    {"a lit section header", "FXsHighlight", inkText, "FXs"},
    {"the header's + and the EQ band numbers", "FXs", inkSymbol, "FXs"},
    {"mixer rows and their values", "FX", inkText, "FX"},
    {"drum pads", "drumpad", inkText, "drumpad"},
    {"the chosen drum pad", "drumpadselected", inkText, "drumpad"},
    {"sample names", "samplerewave", inkText, "samplerewave"},
    {"names beside the Modular page's boxes", "compsitems", inkText, "comps"},
    {"a selected box's name", "compsitemsselected", inkText, "comps"},
    {"knob captions", "mixvolrotary", inkText, "winbkgnd"},
    {"the edit bar's caption", "toolbar", inkText, "toolbar"},
};

std::string rgbText(Color c) {
    // Room for "#", six digits and the closing zero. Red is in the low byte, so the Color 0x007FFE
    // is written as #FE7F00.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

}  // namespace

TEST(BuiltinLookContrast, EveryTextStandsOutFromItsGroundInBothLooks) {
    for (int which : {builtinLookLight, builtinLookDark}) {
        // A fresh look for each pass, so nothing of the light look can carry over into the dark
        // one.
        CLook look;
        look.onReset = new CLookDelegate(&look, &contrastLooksRegister);
        installBuiltinLook(&look, which);
        const char* lookName = which == builtinLookLight ? "Light" : "Dark";
        for (const CTextUse& use : kTextUses) {
            const CLookElement* e = findLookElement(&look, use.element);
            ASSERT_NE(e, nullptr) << use.element;
            const Color ink = use.ink == inkText ? e->textColor : e->symbolColor;
            std::vector<Color> ground;
            std::string grounds = use.grounds;
            // Stops at the first ground with a fill. For "menubar|winbkgnd" the bar is at 7 and
            // the first name is "menubar"; if that has no fill, start becomes 8, no further bar is
            // found, "winbkgnd" is taken and start moves to the size, 16, which ends the loop.
            for (size_t start = 0; ground.empty() && start < grounds.size();) {
                size_t bar = grounds.find('|', start);
                const std::string name = grounds.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                const CLookElement* g = findLookElement(&look, name.c_str());
                ASSERT_NE(g, nullptr) << name;
                ground = groundColours(g);
                start = bar == std::string::npos ? grounds.size() : bar + 1;
            }
            // Needed because the loop below would check nothing, and so pass, on an empty ground.
            ASSERT_FALSE(ground.empty()) << use.where << ": no ground with a fill";
            for (Color c : ground)
                EXPECT_GE(contrastRatio(ink, c), minTextContrast)
                    << lookName << ": " << use.where << " (" << use.element << " " << rgbText(ink) << " on "
                    << rgbText(c) << ")";
        }
    }
}

// The expected values follow the WCAG formula: the lighter luminance plus 0.05, divided by the
// darker plus 0.05. White on black is 1.05 / 0.05 = 21. The grey 0x80 has a luminance of about
// 0.216, so white on it gives 1.05 / 0.266 = 3.95.
TEST(BuiltinLookContrast, RatiosAreThoseOfTheLuminances) {
    struct Case {
        Color a, b;
        double ratio;
    } cases[] = {
        {colorBlack, colorWhite, 21.0},
        {colorWhite, colorWhite, 1.0},
        {rgbColor(0x80, 0x80, 0x80), colorWhite, 3.95},
        {rgbColor(0x80, 0x80, 0x80), rgbColor(0xD0, 0xD0, 0xD0), 2.56},
        {rgbColor(0x30, 0x30, 0x30), rgbColor(0xC0, 0xC0, 0xC0), 7.25},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
        // The order of the two colours must not matter, so callers may pass ink and ground either
        // way round.
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
    // A text that does not stand out from its ground gives way to black or
    // white, whichever stands out more.
    EXPECT_EQ(readableOn(rgbColor(0x80, 0x80, 0x80), rgbColor(0xD0, 0xD0, 0xD0)), colorBlack);
    // Pure blue has a luminance of only 0.0722: white reaches about 8.6:1 on it, black about
    // 2.4:1, and the dark grey asked for about 1.5:1.
    EXPECT_EQ(readableOn(rgbColor(0x30, 0x30, 0x30), rgbColor(0x00, 0x00, 0xFF)), colorWhite);
    // This is the 7.25:1 pair from the table, above the 4.5:1 limit, so the colour comes back
    // unchanged.
    EXPECT_EQ(readableOn(rgbColor(0x30, 0x30, 0x30), rgbColor(0xC0, 0xC0, 0xC0)), rgbColor(0x30, 0x30, 0x30));
}
