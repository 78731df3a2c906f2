#pragma once
// The look: the table of the 43 look elements, the palette of the colours
// in use and the look's images; reset to the built-in look, applying
// settings, and the look files (".qvl") it reads and writes.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_image.h"

class CStream;

class CLookElements : public CBase {
public:
    CLookElements();
    ~CLookElements() override;
    CLookElements(const CLookElements&) = delete;
    CLookElements& operator=(const CLookElements&) = delete;

    // Deletes the images, empties table and palette and registers the 43
    // elements with their built-in settings.
    virtual void reset();
    // The notification after a load; the application's look listens.
    virtual void changed() {}

    // False (nothing registered) once 127 elements are registered.
    bool addElement(const CStr& name, CLookElement* e, int32_t flags, int32_t cacheWidth, int32_t cacheHeight);
    void applyElement(CLookElement* e);
    void applyAll();
    // The colour's index when present, else adds it and returns the new
    // count; -1 when the palette is full (128 colours).
    int addPaletteColor(Color c);
    void replaceColor(Color oldColor, Color newColor);
    // Reads a look file; a missing or empty file leaves the reset look and
    // gives false.
    bool load(const CStr& file);
    // Reads a look file from the stream's position to its end.
    void loadFromStream(CStream* s);
    bool save(const CStr& file);
    void saveToStream(CStream* s);
    // The element of that stored name, or none.
    CLookElement* findStoredName(const char* stored) const;

    static constexpr int maxElements = 127;
    static constexpr int maxPaletteColors = 128;

    CStr path;
    CLookElement* elements[128] = {};
    int32_t elementCount = 0;
    Color paletteColors[maxPaletteColors] = {};
    int32_t paletteCount = 0;
    CList images;  // of CLookImage*, owned

private:
    void deleteImages();
};

// The elements, in table order.
extern CLookElement lookWinBkgnd, lookWinClose, lookWinCloseMouseOver, lookWinMin, lookWinMinMouseOver, lookWinMax,
    lookWinMaxMouseOver, lookCaption, lookMenuBar, lookMenuBarSel, lookMenu, lookMenuSel, lookMenuTabs, lookMenuTab,
    lookMenuTabSel, lookRibbon, lookRibbonBar, lookToolBar, lookToolBarControls, lookToolBarControlsPushed, lookPanel,
    lookButton, lookSpeedButton, lookSpeedButtonPushed, lookSpeedButtonMouseOver, lookDropDown, lookDropDownMenu,
    lookDropDownMenuSelected, lookListBox, lookListBoxSel, lookTabs, lookTabsSel, lookTree, lookTreeSel, lookValue,
    lookScrollBarHorz, lookScrollBarVert, lookScrollBarHorzThumb, lookScrollBarVertThumb, lookScrollBarLeft,
    lookScrollBarUp, lookScrollBarRight, lookScrollBarDown;

// Lines and frames drawn outside the element table (the size grip's lines
// at rest) and filled value and progress bars: #808080 until a built-in
// look sets them; look files leave them as they are.
extern Color lookLineColor;
extern Color lookBarColor;

// The element's text colour, or where it stands out less than
// minTextContrast from the element's own fill (the default look draws some
// texts dark on dark) the fallback, or black or white where that would not
// stand out either.
Color readableText(const CLookElement* e, Color fallback);
// The toolbars' text and arrows in the "toolbarcontrols" colours, or light
// where the look would draw them dark on its own dark fill.
Color toolbarText();
Color toolbarSymbol();
