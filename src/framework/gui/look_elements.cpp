/*
 * Keeps the table of static elements, the palette of their colours and the images they fill with.
 * Construction and reset register every element with built-in settings, but leave the palette
 * empty and copyFrom links unresolved. Applying an element does both: it copies linked settings,
 * runs the setters on the element's own values and collects its colours. Code that writes fields
 * directly, as the look file reader does, therefore has to apply afterwards. The functions at the
 * end choose text and symbol colours that stand out from an element's fill.
 */
#include "framework/gui/look_elements.h"

#include <cstring>

CLookElement lookWinBkgnd, lookWinClose, lookWinCloseMouseOver, lookWinMin, lookWinMinMouseOver, lookWinMax,
    lookWinMaxMouseOver, lookCaption, lookMenuBar, lookMenuBarSel, lookMenu, lookMenuSel, lookMenuTabs, lookMenuTab,
    lookMenuTabSel, lookRibbon, lookRibbonBar, lookToolBar, lookToolBarControls, lookToolBarControlsPushed, lookPanel,
    lookButton, lookSpeedButton, lookSpeedButtonPushed, lookSpeedButtonMouseOver, lookDropDown, lookDropDownMenu,
    lookDropDownMenuSelected, lookListBox, lookListBoxSel, lookTabs, lookTabsSel, lookTree, lookTreeSel, lookValue,
    lookScrollBarHorz, lookScrollBarVert, lookScrollBarHorzThumb, lookScrollBarVertThumb, lookScrollBarLeft,
    lookScrollBarUp, lookScrollBarRight, lookScrollBarDown;

Color lookLineColor = colorGray;
Color lookBarColor = colorGray;

CLookElements::CLookElements() {
    // During construction the virtual call stays in this class: an override in a derived look does
    // not run, so no reset notification comes from here.
    reset();
}

CLookElements::~CLookElements() {
    // The elements are static and outlive this object, so they must let go of their caches and of
    // the images deleted below.
    for (int i = 0; i < elementCount; i++) {
        elements[i]->releaseCache();
        elements[i]->fillImage = nullptr;
    }
    deleteImages();
}

// Elements may still point at the deleted images; each caller clears their fillImage itself.
void CLookElements::deleteImages() {
    CListNode* node = nullptr;
    while (void* item = images.next(node)) delete static_cast<CLookImage*>(item);
    images.clear();
}

bool CLookElements::addElement(const CStr& name, CLookElement* e, int32_t flags, int32_t cacheWidth,
                               int32_t cacheHeight) {
    if (elementCount >= maxElements) return false;
    // Assigning through the base resets the settings only. The cache pointer and its shared mark
    // survive, so a bitmap from an earlier registration can still be released properly.
    static_cast<CLookSettings&>(*e) = CLookSettings();
    lookStoredName(name.text(), flags, e->name);
    e->flags = flags;
    e->cacheWidth = cacheWidth;
    e->cacheHeight = cacheHeight;
    e->copyFrom = nullptr;
    // A cache kept from before the registration still shows the old fill.
    e->cacheStale = true;
    elements[elementCount++] = e;
    return true;
}

void CLookElements::reset() {
    deleteImages();
    // This has to run before elementCount drops to 0, while the table still lists the elements
    // that may hold a deleted image.
    for (int i = 0; i < elementCount; i++) elements[i]->fillImage = nullptr;
    elementCount = 0;
    paletteCount = 0;

    const Color white = colorWhite, black = colorBlack, grey40 = colorGray40, grey64 = rgbColor(64, 64, 64),
                grey80 = colorGray80, grey128 = colorGray, grey192 = rgbColor(192, 192, 192);
    CLookElement* e;

    // Each call sets e inside its arguments, so the setters after it work on the element just
    // registered. They must follow the call, since registering puts all settings back to their
    // defaults. The flags are sums of the lookHas and lookOffers values: 47 is 1 + 2 + 4 + 8 + 32,
    // that is shape, frame, fill, solid only and text.
    addElement("winbkgnd", e = &lookWinBkgnd, 47, 0, 0);
    e->setFillColor(grey80);
    e->setTextColor(white);
    e->setFrame(1, white);
    e->setShape(1);
    CLookElement* windowButtons[] = {&lookWinClose, &lookWinCloseMouseOver, &lookWinMin,
                                     &lookWinMinMouseOver, &lookWinMax, &lookWinMaxMouseOver};
    const char* windowButtonNames[] = {"winclose", "winclosemouseover", "winmin",
                                       "winminmouseover", "winmax", "winmaxmouseover"};
    for (int i = 0; i < 6; i++) {
        addElement(windowButtonNames[i], e = windowButtons[i], 86, 0, 0);
        e->setFillColor(-2);
        e->setSymbolColor(white);
    }
    addElement("caption", e = &lookCaption, 55, 0, 20);
    e->setGlossy(grey40, 0.25f);
    e->setTextColor(white);
    addElement("menubar", e = &lookMenuBar, 183, 0, 20);
    e->setFillColor(grey64);
    addElement("menubarsel", e = &lookMenuBarSel, 39, 20, 0);
    e->setFillColor(grey64);
    addElement("menu", e = &lookMenu, 103, 0, 0);
    e->setFillColor(black);
    e->setShape(1);
    e->setTextColor(white);
    e->setFrame(1, grey40);
    addElement("menusel", e = &lookMenuSel, 103, 0, 0);
    e->setFillColor(black);
    e->setShape(1);
    e->setTextColor(white);
    addElement("menutabs", e = &lookMenuTabs, 151, 0, 0);
    e->setGradient(grey80, grey40, 4);
    e->setFrame(1, grey40);
    e->setShape(1);
    addElement("menutab", e = &lookMenuTab, 55, 0, 0);
    e->setFillColor(-2);
    e->setTextColor(grey128);
    addElement("menutabsel", e = &lookMenuTabSel, 55, 0, 0);
    e->setFillColor(-2);
    e->setTextColor(white);
    addElement("ribbon", e = &lookRibbon, 119, 0, 0);
    // Only the link is recorded; until the element is applied it holds the default settings. A
    // look file that changes the menu bar without naming the ribbon thus changes the ribbon too,
    // because the copy is made after the file is read.
    e->copyFrom = &lookMenuBar;
    addElement("ribbonbar", e = &lookRibbonBar, 247, 0, 0);
    e->copyFrom = &lookMenuBar;
    addElement("toolbar", e = &lookToolBar, 7, 0, 22);
    e->setFillColor(grey80);
    addElement("toolbarcontrols", e = &lookToolBarControls, 119, 0, 0);
    e->setFillColor(grey80);
    addElement("toolbarcontrolspushed", e = &lookToolBarControlsPushed, 64, 0, 0);
    e->setFillColor(grey80);
    addElement("panel", e = &lookPanel, 15, 0, 0);
    e->setFillColor(grey80);
    e->setShape(1);
    addElement("button", e = &lookButton, 39, 0, 0);
    e->setGlossy(grey40, 0.25f);
    e->setShape(1);
    e->setTextColor(grey192);
    addElement("speedbutton", e = &lookSpeedButton, 119, 0, 0);
    e->setFillColor(black);
    e->setShape(1);
    addElement("speedbuttonpushed", e = &lookSpeedButtonPushed, 119, 0, 0);
    e->setFillColor(black);
    e->setShape(1);
    addElement("speedbuttonmouseover", e = &lookSpeedButtonMouseOver, 23, 0, 0);
    e->setFillColor(black);
    e->setShape(1);
    addElement("dropdown", e = &lookDropDown, 119, 0, 0);
    e->setFillColor(grey40);
    e->setShape(1);
    e->setTextColor(grey192);
    addElement("dropdownmenu", e = &lookDropDownMenu, 39, 0, 0);
    e->setFillColor(grey80);
    e->setShape(1);
    e->setTextColor(grey192);
    addElement("dropdownmenuselected", e = &lookDropDownMenuSelected, 39, 0, 0);
    e->setFillColor(grey40);
    e->setTextColor(grey192);
    addElement("listbox", e = &lookListBox, 39, 0, 0);
    e->setShape(1);
    e->setFillColor(black);
    e->setFrame(1, black);
    e->setTextColor(white);
    addElement("listboxsel", e = &lookListBoxSel, 39, 0, 0);
    e->setShape(1);
    e->setFillColor(black);
    e->setTextColor(white);
    addElement("tabs", e = &lookTabs, 55, 0, 0);
    e->setFillColor(black);
    e->setShape(1);
    addElement("tabssel", e = &lookTabsSel, 39, 0, 0);
    e->setFillColor(black);
    addElement("tree", e = &lookTree, 102, 0, 0);
    e->setShape(1);
    e->setFillColor(grey80);
    e->setTextColor(white);
    e->setSymbolColor(grey128);
    addElement("treesel", e = &lookTreeSel, 103, 0, 18);
    e->setShape(1);
    e->setFillColor(rgbColor(0, 0, 255));
    e->setTextColor(white);
    e->setSymbolColor(grey128);
    addElement("value", e = &lookValue, 39, 0, 0);
    e->setShape(1);
    e->setFillColor(grey40);
    e->setTextColor(white);

    struct Bar {
        const char* name;
        CLookElement* e;
        int32_t flags, w, h;
    };
    // Horizontal parts fix only the height at 16 and vertical ones only the width, with 0 leaving
    // the other side to the default. The four arrow buttons fix both.
    const Bar bars[] = {
        {"scrollbarhorz", &lookScrollBarHorz, 4, 0, 16},
        {"scrollbarvert", &lookScrollBarVert, 4, 16, 0},
        {"scrollbarhorzthumb", &lookScrollBarHorzThumb, 7, 0, 16},
        {"scrollbarvertthumb", &lookScrollBarVertThumb, 7, 16, 0},
        {"scrollbarleft", &lookScrollBarLeft, 71, 16, 16},
        {"scrollbarup", &lookScrollBarUp, 71, 16, 16},
        {"scrollbarright", &lookScrollBarRight, 71, 16, 16},
        {"scrollbardown", &lookScrollBarDown, 71, 16, 16},
    };
    for (const Bar& b : bars) {
        addElement(b.name, b.e, b.flags, b.w, b.h);
        b.e->setFillColor(grey64);
        b.e->setTextColor(white);
    }
}

void CLookElements::applyElement(CLookElement* e) {
    if (e->copyFrom) {
        // Copies settings only, cache size included: the ribbon takes over the menu bar's 0 x 20.
        // Name, flags and cache stay the element's own. The link is then cleared, so later changes
        // to the source are not followed.
        static_cast<CLookSettings&>(*e) = static_cast<const CLookSettings&>(*e->copyFrom);
        e->copyFrom = nullptr;
        e->cacheStale = true;
    }
    if (e->flags & lookHasFill) {
        switch (e->fill) {
        case lookFillSolid:
            e->setFillColor(e->fillColor);
            addPaletteColor(e->fillColor);
            break;
        case lookFillTexture:
            if (e->texture == lookTextureGradient) {
                // Passing the element its own values looks idle, but the setter marks the cache
                // stale. Without that, colours written straight into the fields would not reach a
                // fill that is already rendered.
                e->setGradient(e->fillColor, e->fillColor2, e->fillAlign);
                addPaletteColor(e->fillColor);
                addPaletteColor(e->fillColor2);
            } else if (e->texture == lookTextureGlossy) {
                e->setGlossy(e->fillColor, e->effect);
                addPaletteColor(e->fillColor);
            }
            break;
        case lookFillImage:
            // Drops the cache made from the previous image, which the element may still hold when
            // only the fillImage field was changed.
            e->setFillImage(e->fillImage);
            break;
        default:
            break;
        }
    }
    if (e->flags & lookHasFrame) {
        e->setFrame(e->frame, e->frameColor);
        // The colour of a frame that is not drawn is not in use and stays out of the palette.
        if (e->frame == 1) addPaletteColor(e->frameColor);
    }
    // No built-in element has lookOffersImage, so for them this comparison equals testing the
    // separator bit. The width becomes 6 whatever was stored, even when an old record brought
    // another.
    if (e->flags >= lookHasSeparator) e->setSeparator(e->separator, e->separatorColor, 6);
    if (e->flags & lookHasText) addPaletteColor(e->textColor);
    if (e->flags & lookHasSymbol) addPaletteColor(e->symbolColor);
}

void CLookElements::applyAll() {
    for (int i = 0; i < elementCount; i++) applyElement(elements[i]);
}

// With two colours present, a new one goes to index 2 and the result is 3; asking for the same
// colour again gives 2. A result of 0 or more is therefore an index only if the colour was there
// before.
int CLookElements::addPaletteColor(Color c) {
    for (int i = 0; i < paletteCount; i++)
        if (paletteColors[i] == c) return i;
    if (paletteCount >= maxPaletteColors) return -1;
    paletteColors[paletteCount++] = c;
    return paletteCount;
}

void CLookElements::replaceColor(Color oldColor, Color newColor) {
    // The palette goes first, so that applying the elements below finds the new colour there
    // instead of adding it as another entry.
    for (int i = 0; i < paletteCount; i++)
        if (paletteColors[i] == oldColor) paletteColors[i] = newColor;
    for (int i = 0; i < elementCount; i++) {
        CLookElement* e = elements[i];
        if (e->fillColor == oldColor) e->fillColor = newColor;
        if (e->fillColor2 == oldColor) e->fillColor2 = newColor;
        if (e->textColor == oldColor) e->textColor = newColor;
        if (e->symbolColor == oldColor) e->symbolColor = newColor;
        // An element still linked takes its source's settings here. The built-in links point to an
        // earlier table row, whose colours have been replaced by then.
        applyElement(e);
    }
}

// Compares whole stored names, so a registered name of 16 or more characters must go through
// lookStoredName first: "toolbarcontrolspushed" itself finds nothing.
CLookElement* CLookElements::findStoredName(const char* stored) const {
    for (int i = 0; i < elementCount; i++)
        if (std::strcmp(elements[i]->name, stored) == 0) return elements[i];
    return nullptr;
}

namespace {

bool contrasts(Color text, Color fill) { return contrastRatio(text, fill) >= minTextContrast; }

}  // namespace

// An element without a fill of its own draws on what lies below it, which
// only the look knows: its colours are taken as the look gives them.
Color readableText(const CLookElement* e, Color fallback) {
    if (e->fill == lookFillNone) return e->textColor;
    // Only fillColor is compared. For a gradient that is its first colour, and the second has no
    // influence on the choice.
    if (contrasts(e->textColor, e->fillColor)) return e->textColor;
    return readableOn(fallback, e->fillColor);
}

Color toolbarText() { return readableText(&lookToolBarControls, rgbColor(224, 224, 224)); }

Color toolbarSymbol() {
    // The built-in look gives this element a fill of grey 80 and no text or symbol colour, so both
    // stay at the default 0 and the contrast test decides whether the light grey replaces them.
    const CLookElement& e = lookToolBarControls;
    if (e.fill == lookFillNone) return e.symbolColor;
    return contrasts(e.symbolColor, e.fillColor) ? e.symbolColor : readableOn(rgbColor(200, 200, 200), e.fillColor);
}
