#pragma once
// The row of menu titles and page tabs at the top of a window. The bar owns
// one shared menu that the pressed title's builder refills at every opening.

#include "framework/gui/menu.h"

class CMenuBarItem : public CButton {
public:
    explicit CMenuBarItem(CWindow* window) : CButton(window) {}
    void paint(CCanvas* canvas, CRect r) override;

    int32_t isTab = 0;  // 0 title, 1 tab
    bool tabSelected = false;
};

class CMenuBar : public CPanel {
public:
    explicit CMenuBar(CWindow* window);
    ~CMenuBar() override;

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    bool keyDown(int key, int modifiers) override;
    // Forgets all titles and tabs, then deletes the children.
    void deleteChildren() override;
    void clear() { deleteChildren(); }
    // The "menubar" element under the titles and tabs, then those.
    virtual void paintMenuBarBackground(CCanvas* canvas, CRect r);
    // The tabs' band, the titles and tabs, and the lines between titles.
    void paintMenuBarItems(CCanvas* canvas, CRect r);

    // The builder is fired with the shared menu and adds its items; it can
    // read the title's tag from the menu's tag.
    CMenuBarItem* addMenu(const CStr& text, CDelegate* builder, int32_t tag);
    CMenuBarItem* addTab(const CStr& text, CMouseDelegate* onMouseUp, int32_t tag, bool selected);
    // selection: the item to select first, -1 for none.
    void openMenu(CMenuBarItem* item, int selection);
    CMenuBarItem* titleAt(int x, int y);
    void addWindowButtons();
    // The docked window maximised under the bar, or null: its close and
    // restore buttons act on it and are shown only while there is one.
    void setChildWindow(CWindow* window);
    CMenuBarItem* itemAt(int index) const;
    // Items are placed at the next paint.
    void layoutItems(CCanvas* canvas);
    bool isCurrent(const CMenuBarItem* item) const;

    int32_t tabCount = 0;
    CRect tabRect = {0, 0, 0, 0};
    int32_t firstX = 3;
    bool needsLayout = true;
    int32_t lastMouseX = -1;
    int32_t lastMouseY = -1;
    CMenu* menu;  // owned
    CCaptionButton* closeButton = nullptr;
    CCaptionButton* restoreButton = nullptr;
    CList* items;  // of CMenuBarItem*, also children
    CWindow* childWindow = nullptr;
};
