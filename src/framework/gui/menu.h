#pragma once
// Popup menus: a CMenu is a popup window filled with CMenuItem controls,
// driven by hover (sub-menus open after a delay), release, keys and the
// wheel; it stays on screen and scrolls when taller than the desktop.

#include "framework/gui/button.h"
#include "framework/gui/window.h"

class CMenu;
class CMenuItem;

// The "menu" element over the rectangle: the background of every menu.
void paintMenuBackground(CCanvas* canvas, CRect r);

enum { menuItemNormal = 0, menuItemSeparator = 1, menuItemSubMenu = 2, menuItemChoices = 3 };

// What the item painter's hook receives; it may fill in or change the text,
// and clearing proceed skips the default painting of a normal item.
struct CMenuItemPaint {
    bool proceed;
    CMenuItem* item;
    CCanvas* canvas;
    CRect rect;
    bool checkMark;
    CStr text;
    int32_t choice;  // the line of a choice row, else -1
};
typedef CDelegateOf<void(CMenuItemPaint*)> CMenuItemPaintDelegate;

class CMenuItem : public CControl {
public:
    explicit CMenuItem(CWindow* window) : CControl(window) { enabled = false; }
    ~CMenuItem() override;

    CStr text;
    CStr shortcutText;  // painted only by a hook
    int32_t itemKind = menuItemNormal;
    int32_t choiceCount = 0;
    bool checkMark = false;
    bool checkBox = false;
    bool newColumn = false;
    CMenu* subMenu = nullptr;  // owned
    CMenuItemPaintDelegate* onItemPaint = nullptr;  // owned
};

class CMenu : public CWindow {
public:
    CMenu(CApp* app, CWindow* owner);
    ~CMenu() override;

    void timer() override;
    // Lays out the items, sizes the window and keeps it on screen.
    void show(bool activate) override;
    void close() override;

    CMenuItem* addItem(int kind, const CStr& text, CDelegate* onClick);
    CMenu* addSubMenu(const CStr& text);
    // Empties the menu: its items and their controls.
    void clearItems();
    void selectItem(int index, int column, bool scrollIntoView, bool startDelay);
    void moveSelection(int step, bool startDelay);
    void activate(CMenuItem* item, bool closeAll);
    void openSubMenu(CMenuItem* item);
    CMenuItem* itemAt(int index) const;
    // Selects the first item that can be selected (not a separator).
    void selectFirst();
    // The last item that can be selected (its last choice for a choice row).
    void selectLast();
    bool isSubMenu() const;

    bool keyHandler(CControl* sender, int* key, int modifiers);
    bool wheelHandler(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void clientMouseMove(CControl* sender, int x, int y, int buttons);
    void clientMouseUp(CControl* sender, int x, int y, int buttons);
    void paintItem(CControl* sender, CCanvas* canvas, CRect r);
    // The hook setMenuItemKey installs: the item's key at its right end.
    void paintItemKey(CMenuItemPaint* paint);
    void paintBackground(CControl* sender, CCanvas* canvas, CRect r) { paintMenuBackground(canvas, r); }
    void paintArrow(CControl* sender, CCanvas* canvas, CRect r);
    void scrollArrowPressed(CControl* sender, int x, int y, int buttons);
    void scrollArrowReleased(CControl* sender, int x, int y, int buttons);

    int32_t selected = -1;
    int32_t nextY = 0;
    int32_t selectedColumn = -1;
    CList* items;  // of CMenuItem*, children of the client panel
    int32_t lastMouseX = -1;
    int32_t lastMouseY = -1;
    int32_t scrollRange = 0;
    int32_t scrollDirection = 0;  // 4 while the up arrow is held, 16 the down arrow
    CControl* title = nullptr;  // the menu bar title whose menu this is
    CButton* upArrow = nullptr;
    CButton* downArrow = nullptr;

    static const int32_t subMenuDelay = 250;  // ms
    static const int32_t scrollPeriod = 30;  // ms
    static const int32_t rowHeight = 16;
};

// The text width of a menu item's label in the menu's canvas font.
int menuTextWidth(CWindow* menu, const CStr& text);
// Shows a key beside a normal item of a menu: its shortcutText, drawn at
// the item's right end by the item's paint hook (set here when it has
// none); the item is as much wider as the key needs. "" shows no key.
void setMenuItemKey(CMenuItem* item, const CStr& keyText);
