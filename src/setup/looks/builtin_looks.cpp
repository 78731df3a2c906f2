/*
 * Keeps the two built-in looks as a table of short setting texts, one row per look element with a
 * Light and a Dark column, and applies one of them to a CLook. installBuiltinLook resets the look,
 * finds each row's element by name and passes the chosen text to applyLookSettings. That function
 * moves a CSettingsReader along the text, and applyOneSetting turns one setting at a time into a
 * setter call on the element. The shared colours lookLineColor and lookBarColor are set along with
 * the look, and the look is told of the change once, after the last row.
 */
#include "setup/looks/builtin_looks.h"

#include <cstring>

namespace {

// Every text of both looks stands out at least 4.5:1 from its ground
// (builtin_look_contrast_test lists them): the Light look's mid greys are a
// shade darker (#707070) and its blue #0066CC, its orange texts on light
// grounds a darker orange; the Dark look's grey texts a shade lighter.
const CBuiltinLookRow kRows[] = {
    {"winbkgnd", "fill #D0D0D0; frame #505050; text #000000", "fill #464646; frame #282828; text #FFFFFF"},
    {"winclose", "no fill; decoration #808080", "no fill; decoration #808080"},
    {"winclosemouseover", "no fill; decoration #FFFFFF", "no fill; decoration #FFFFFF"},
    {"winmin", "no fill; decoration #808080", "no fill; decoration #808080"},
    {"winminmouseover", "no fill; decoration #FFFFFF", "no fill; decoration #FFFFFF"},
    {"winmax", "no fill; decoration #808080", "no fill; decoration #808080"},
    {"winmaxmouseover", "no fill; decoration #FFFFFF", "no fill; decoration #FFFFFF"},
    {"caption", "gradient #F8F8F8 to #D0D0D0, Top; text #000000", "gradient #666666 to #464646, Top; text #FFFFFF"},
    {"menubar", "no fill; separator #808080; text #000000", "fill #464646; separator #282828; text #FFFFFF"},
    {"menubarsel", "fill #C0C0C0; text #000000", "fill #505050; text #FFFFFF"},
    {"menu", "fill #707070; frame #505050; text #FFFFFF; decoration #505050", "fill #464646; frame #282828; text #FFFFFF; decoration #FFFFFF"},
    {"menusel", "fill #0066CC; text #FFFFFF; decoration #FFFFFF", "fill #282828; text #FE7F00; decoration #FE7F00"},
    {"menutabs", "no fill; no frame; separator #505050", "no fill; no frame; separator #282828"},
    {"menutab", "fill #FFFFFF; text #303030", "fill #282828; text #FFFFFF"},
    {"menutabsel", "fill #FFFFFF; text #B05800", "fill #282828; text #FE7F00"},
    {"ribbonbar", nullptr, "fill #282828; frame #000000; text #C0C0C0"},
    {"toolbar", "fill #FFFFFF; Round", "gradient #282828 to #464646, Left; Round; text #FFFFFF"},
    {"toolbarcontrols", "no fill; Round; frame #808080; text #505050; decoration #505050", "no fill; Round; frame #282828; text #FFFFFF; decoration #808080"},
    {"toolbarcontrolspushed", "decoration #FE7F00", "decoration #FE7F00"},
    {"panel", "fill #C0C0C0; text #FF0000", "fill #505050; text #FF0000"},
    {"button", "glossy #505050, 0.10; frame #000000; text #FFFFFF", "glossy #282828, 0.10; frame #000000; text #FFFFFF"},
    {"speedbutton", "no fill; text #000000; decoration #505050", "no fill; text #808080; decoration #808080"},
    {"speedbuttonpushed", "no fill; text #000000; decoration #FFFFFF", "no fill; text #808080; decoration #FFFFFF"},
    {"speedbuttonmouseover", "no fill; frame #505050", "no fill; frame #282828"},
    {"dropdown", "fill #FFFFFF; no frame; text #303030; decoration #808080", "fill #282828; no frame; text #FFFFFF; decoration #808080"},
    {"dropdownmenu", "fill #707070; frame #505050; text #FFFFFF", "fill #464646; frame #282828; text #FFFFFF"},
    {"dropdownmenuselected", "fill #0066CC; text #FFFFFF", "fill #282828; text #FE7F00"},
    {"listbox", "fill #707070; frame #C0C0C0; text #FFFFFF", "fill #464646; frame #505050; text #FFFFFF"},
    {"listboxsel", "fill #0066CC; text #FFFFFF", "fill #282828; text #FE7F00"},
    {"tabs", "fill #D0D0D0; Round; frame #808080; text #303030", "fill #464646; Round; frame #505050; text #C0C0C0"},
    {"tabssel", "fill #707070; text #FFFFFF", "fill #505050; text #FFFFFF"},
    {"tree", "fill #707070; frame #C0C0C0; text #FFFFFF; decoration #C0C0C0", "fill #464646; frame #505050; text #FFFFFF; decoration #808080"},
    {"treesel", "fill #0066CC; text #FFFFFF; decoration #C0C0C0", "fill #282828; text #FE7F00; decoration #808088"},
    {"value", "fill #FFFFFF; Round; no frame; text #303030", "fill #282828; Round; no frame; text #FFFFFF"},
    {"scrollbarhorz", "fill #C0C0C0", "fill #3E3E3E"},
    {"scrollbarvert", "fill #C0C0C0", "fill #3E3E3E"},
    {"scrollbarhorzthumb", "gradient #D8D8D8 to #C8C8C8, Top; Round; frame #B0B0B0", "fill #808080; Round; frame #3E3E3E"},
    {"scrollbarvertthumb", "gradient #D8D8D8 to #C8C8C8, Left; Round; frame #B0B0B0", "fill #808080; Round; frame #3E3E3E"},
    {"scrollbarleft", "fill #C0C0C0; decoration #808080", "fill #3E3E3E; decoration #808080"},
    {"scrollbarup", "fill #C0C0C0; decoration #808080", "fill #3E3E3E; decoration #808080"},
    {"scrollbarright", "fill #C0C0C0; decoration #808080", "fill #3E3E3E; decoration #808080"},
    {"scrollbardown", "fill #C0C0C0; decoration #808080", "fill #3E3E3E; decoration #808080"},
    {"mainbar", "gradient #FFFFFF to #D0D0D0, Top", "gradient #4E4E4E to #3E3E3E, Top"},
    {"grid", "fill #808080", "fill #3E3E3E"},
    {"gridbeats", "fill #404040", "fill #282828"},
    {"gridsnap", "fill #707070", "fill #363636"},
    {"gridflats", "fill #707070", "fill #363636"},
    {"transporter", "glossy #D0D0D0, 0.50; Round; frame #505050", "glossy #282828, 0.10; Round; frame #282828"},
    {"objectbar", "fill #C0C0C0; Round; frame #808080; separator #808080; text #303030; decoration #FE7F00", "fill #282828; Round; no frame; separator #464646; text #A0A0A0; decoration #FE7F00"},
    {"objectbarvalue", "fill #FFFFFF; text #000000; decoration #808080", "text #FFFFFF; decoration #808080"},
    {"track", "fill #C0C0C0; Round; frame #808080; text #000000", "fill #505050; Round; text #FFFFFF"},
    {"trackcontrols", "frame #000000; text #FFFFFF; decoration #000000", "frame #282828; text #FFFFFF; decoration #000000"},
    {"trackcontrolspushed", "fill #303030; frame #000000; text #FFFFFF; decoration #FE7F00", "frame #282828; text #FFFFFF; decoration #FFFFFF"},
    {"tracksel", "glossy #0066CC, 0.10; Round; frame #000000; text #FFFFFF", "fill #282828; Round; no frame; text #FE7F00"},
    {"trackmute", "frame #505050; decoration #808080", "frame #282828; decoration #808080"},
    {"trackmutepushed", "frame #505050; decoration #FFFFFF", "frame #282828; decoration #FFFFFF"},
    {"tracksolo", "frame #505050; decoration #808080", "frame #282828; decoration #808080"},
    {"tracksolopushed", "frame #505050; decoration #FFFFFF", "frame #282828; decoration #FFFFFF"},
    {"part", "fill #C0C0C0; frame #282828; text #303030; decoration #808080", "fill #8D857B; frame #282828; text #000000; decoration #282828"},
    {"partsel", "glossy #0066CC, 0.10; frame #000000; text #FFFFFF; decoration #000000", "fill #282828; frame #000000; text #FE7F00; decoration #484848"},
    {"eventsel", "fill #FE7F00", "fill #FE7F00"},
    {"event", "fill #D0D0D0", "fill #808088"},
    {"meter", "fill #D0D0D0; text #404040", "fill #464646; text #C0C0C0"},
    {"loop", "fill #505050", "fill #282828"},
    {"markers", "fill #D0D0D0", "fill #464646"},
    {"marker", "fill #505050; text #808080", "fill #282828; text #808080"},
    {"markerselected", "fill #505050; text #FFFFFF; decoration #FE7F00", "fill #282828; text #FE7F00; decoration #FE7F00"},
    {"patterns", "fill #D0D0D0; text #000000", "fill #464646; text #FFFFFF"},
    {"pattern", "fill #505050; text #FFFFFF", "fill #282828; text #FE7F00; decoration #FE7F00"},
    {"FXs", "fill #FFFFFF; no frame; text #303030; decoration #707070", "fill #282828; no frame; text #A0A0A0; decoration #A0A0A0"},
    {"FXsHighlight", "text #B05800", "text #FE7F00"},
    {"FX", "fill #FFFFFF; text #303030; decoration #303030", "fill #282828; text #FFFFFF; decoration #FFFFFF"},
    {"DFT", "fill #808080", "fill #808088"},
    {"trackvu", "fill #505050; decoration #C0C0C0", "fill #282828; decoration #808080"},
    {"comps", "fill #707070", "fill #3E3E3E"},
    {"compsitems", "frame #505050; text #FFFFFF; decoration #505050", "frame #808080; text #FFFFFF; decoration #808080"},
    {"compsitemsselected", "fill #0066CC; frame #505050; text #FFFFFF; decoration #505050", "fill #505070; frame #808080; text #FFFFFF; decoration #808080"},
    {"compsmidi", "fill #008000", "fill #008000"},
    {"compsaudio", "fill #0000FF", "fill #0000FF"},
    {"mixvolknob", "glossy #505050, 0.50; Round; frame #000000; decoration #000000", "glossy #000000, 0.24; Round; frame #000000; decoration #808080"},
    {"mixvolrotary", "text #303030", "text #C0C0C0"},
    {"mixmute", "glossy #303030, 0.20; Round; frame #000000; decoration #FFFFFF", "glossy #000000, 0.20; Round; frame #000000; decoration #808080"},
    {"mixmutepushed", "glossy #303030, 0.20; Round; frame #000000; decoration #FE7F00", "glossy #000000, 0.20; Round; frame #000000; decoration #FE7F00"},
    {"mixsolo", "glossy #303030, 0.20; Round; frame #000000; decoration #FFFFFF", "glossy #000000, 0.20; Round; frame #000000; decoration #808080"},
    {"mixsolopushed", "glossy #303030, 0.20; Round; frame #000000; decoration #FE7F00", "glossy #000000, 0.20; Round; frame #000000; decoration #FE7F00"},
    {"samplerewave", "fill #FFFFFF; no frame; text #303030; decoration #FE7F00", "fill #282828; frame #000000; text #FFFFFF; decoration #FE7F00"},
    {"samplerfader", "glossy #505050, 0.25; decoration #000000", "glossy #282828, 0.25; decoration #808080"},
    {"effectpanel", nullptr, "gradient #464646 to #303030, Top; Round"},
    {"display", "fill #D0D0D0; frame #808080; text #303030", "fill #282828; frame #000000; text #FFFFFF"},
    {"displayselected", "fill #505050; text #FE7F00", "fill #282828; text #FE7F00"},
    {"drumpad", nullptr, "glossy #282828, 0.10; Round; frame #000000; text #FFFFFF"},
    {"drumpadselected", "text #8A4500", "text #FF9A33"},
    {"selection", "fill #303030; frame #303030", "fill #282828; frame #000000"},
};

// Taken from the table itself, so a row added above is counted without a second edit.
constexpr int kRowCount = sizeof(kRows) / sizeof(kRows[0]);

struct CLookColors {
    Color line, bar;
};
// Indexed by the look's kind, so builtinLookLight and builtinLookDark have to be 0 and 1, in the
// same order as these pairs.
const CLookColors kLookColors[2] = {{rgbColor(0x40, 0x40, 0x40), rgbColor(0x80, 0xE0, 0x80)},
                                    {rgbColor(0x80, 0x80, 0x80), rgbColor(0x80, 0x80, 0x80)}};

// A cursor over one row's text.
class CSettingsReader {
public:
    // The text is borrowed, not copied: it must not be null and must outlive the reader.
    explicit CSettingsReader(const char* text) : p(text) {}

    bool atEnd() const { return *p == 0; }
    // Takes the word when the text goes on with it.
    bool take(const char* word) {
        // The cursor moves only on a full match, so a failed take leaves the text as it was for
        // the next word to be tried. It is a plain prefix test, which is why words followed by a
        // value are passed with their blank, as in "fill ".
        const size_t n = std::strlen(word);
        if (std::strncmp(p, word, n) != 0) return false;
        p += n;
        return true;
    }
    // Takes "#" and exactly six hex digits, capitals only. "#0066CC" gives the digits 0, 0, 6, 6,
    // 12, 12 and so the colour 0, 102, 204. On a refusal neither the cursor nor *c has changed.
    bool color(Color* c) {
        if (*p != '#') return false;
        int v[6];
        for (int i = 0; i < 6; ++i) {
            // A text that ends early is caught here: its terminator is no hex digit, so the loop
            // returns before reading beyond it.
            const char h = p[1 + i];
            if (h >= '0' && h <= '9') v[i] = h - '0';
            else if (h >= 'A' && h <= 'F') v[i] = h - 'A' + 10;
            else return false;
        }
        // Seven characters: the "#" and its six digits.
        p += 7;
        *c = rgbColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
        return true;
    }
    // "0.10": digits, a point, digits; no locale in the way.
    bool fraction(float* f) {
        int whole = 0;
        // At least one digit has to stand before the point, so ".5" is refused.
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') whole = whole * 10 + (*p++ - '0');
        // Digits over a power of ten, divided once: "0.24" is 0.24f exactly.
        int digits = 0, scale = 1;
        // For "0.24" the loop leaves digits at 24 and scale at 100, and the result is (0 * 100 +
        // 24) / 100. The point is optional: "1" keeps scale at 1 and gives 1.
        if (*p == '.') {
            ++p;
            // The limit on scale stops after five decimals, which keeps digits at 99999 or less. A
            // sixth digit stays unread, and the setting then fails at its end test.
            while (*p >= '0' && *p <= '9' && scale < 100000) {
                digits = digits * 10 + (*p++ - '0');
                scale *= 10;
            }
        }
        *f = (float)(whole * scale + digits) / (float)scale;
        return true;
    }
    // The end of one setting: "; " or the end of the text.
    bool endOfSetting() { return atEnd() || take("; "); }

private:
    const char* p;
};

// Reads one setting together with the "; " behind it and calls the matching setter. False means an
// unknown word, a malformed value or something left over before the separator; the cursor may then
// stand in the middle of the setting, so reading cannot go on from there.
bool applyOneSetting(CLookElement* e, CSettingsReader& r) {
    Color a = 0, b = 0;
    float effect = 0;
    if (r.take("no fill")) {
        // No fill goes through the same setter as a real colour, with -2 in the colour's place.
        e->setFillColor(-2);
    } else if (r.take("no frame")) {
        // The element's present frame colour is handed back, so switching the frame off does not
        // replace it.
        e->setFrame(0, e->frameColor);
    } else if (r.take("Round")) {
        e->setShape(1);
    } else if (r.take("fill ")) {
        if (!r.color(&a)) return false;
        e->setFillColor(a);
    } else if (r.take("gradient ")) {
        // The parts are read from left to right and the first mismatch ends the test. "gradient
        // #F8F8F8 to #D0D0D0, Top" fills a with the first colour and b with the second, and leaves
        // the cursor on the direction word.
        if (!r.color(&a) || !r.take(" to ") || !r.color(&b) || !r.take(", ")) return false;
        // Needs no starting value: each branch below either sets it or returns before setGradient
        // is reached.
        int direction;
        if (r.take("Left")) direction = 2;
        else if (r.take("Top")) direction = 4;
        else if (r.take("Horz")) direction = 2048;
        else if (r.take("Vert")) direction = 4096;
        else return false;
        e->setGradient(a, b, direction);
    } else if (r.take("glossy ")) {
        // "glossy #505050, 0.10" gives the colour and 10 / 100 as the effect; the number is
        // required.
        if (!r.color(&a) || !r.take(", ") || !r.fraction(&effect)) return false;
        e->setGlossy(a, effect);
    } else if (r.take("frame ")) {
        if (!r.color(&a)) return false;
        e->setFrame(1, a);
    } else if (r.take("separator ")) {
        if (!r.color(&a)) return false;
        // The text carries only the colour; the other two arguments are the same for all
        // separators.
        e->setSeparator(1, a, 6);
    } else if (r.take("text ")) {
        if (!r.color(&a)) return false;
        e->setTextColor(a);
    } else if (r.take("decoration ")) {
        if (!r.color(&a)) return false;
        e->setSymbolColor(a);
    } else {
        return false;
    }
    // The setter has already run by now, so "fill #C0C0C0x" sets the fill and still returns false.
    return r.endOfSetting();
}

}  // namespace

// The rows are the static table itself: they stay valid for the whole run and are not the caller's
// to free. count may be null when only the rows are wanted.
const CBuiltinLookRow* builtinLookRows(int* count) {
    if (count) *count = kRowCount;
    return kRows;
}

// Gives the first element whose stored name fits, or null when there is none or an argument is
// null. The pointer is to the look's own element, not to a copy.
CLookElement* findLookElement(const CLookElements* look, const char* registeredName) {
    if (!look || !registeredName) return nullptr;
    const size_t n = std::strlen(registeredName);
    for (int i = 0; i < look->elementCount; ++i) {
        const char* stored = look->elements[i]->name;
        // Names under 16 characters must match exactly. For a longer one such as
        // "winclosemouseover" (17), the stored name has to agree in the first 16 and go on after
        // them; the rest is not compared. Two long names that differ only after the 16th character
        // would therefore find the same element. stored[16] is read only once 16 characters have
        // matched, so it is at worst the terminator.
        if (n < 16 ? std::strcmp(stored, registeredName) == 0
                   : std::strncmp(stored, registeredName, 16) == 0 && stored[16] != 0)
            return look->elements[i];
    }
    return nullptr;
}

// Applies the settings in the order of the text, so a later one wins over an earlier one of the
// same kind. It stops at the first it cannot read, and those before it stay applied. An empty text
// changes nothing and is true.
bool applyLookSettings(CLookElement* e, const char* settings) {
    if (!e || !settings) return false;
    CSettingsReader r(settings);
    // This ends for certain: a setting that succeeds has moved the cursor by at least its own
    // word.
    while (!r.atEnd())
        if (!applyOneSetting(e, r)) return false;
    return true;
}

void installBuiltinLook(CLook* look, int which) {
    if (!look) return;
    // A value other than builtinLookLight becomes Dark, which also keeps the index into
    // kLookColors in range.
    const int kind = which == builtinLookLight ? builtinLookLight : builtinLookDark;
    lookLineColor = kLookColors[kind].line;
    lookBarColor = kLookColors[kind].bar;
    // Has to come before the rows, since they name only some of an element's settings:
    // "toolbarcontrolspushed" gives just a decoration. What a row leaves out stays as the reset
    // left it.
    look->reset();
    for (const CBuiltinLookRow& row : kRows) {
        const char* settings = kind == builtinLookLight ? row.light : row.dark;
        // A null column, as "ribbonbar", "effectpanel" and "drumpad" have for Light, leaves the
        // element as reset. The result is not looked at: a name the look does not have gives a
        // null element, which applyLookSettings turns down, and the other rows still go in.
        if (settings) applyLookSettings(findLookElement(look, row.element), settings);
    }
    // Called once after all the rows, so neither call comes while the look is only partly filled.
    look->applyAll();
    look->changed();
}
