#pragma once
// The "Inserts" and "Sends" sections of a channel strip: a header with a
// fold arrow (and a "+" for the add handler while unfolded), then one row
// per insert (power button and wet level, "FX level") or per FX bus (the
// channel's send level into it). Level and power changes go straight to
// the component or send and are reported to the controller map. Windows
// build only.

#include <cstdint>

#include "engine/release_mark.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/value_box.h"

#include <vector>

#include "mixer/effect_insert.h"

class CApp;
class CChannel;
class CComp;
class CList;
class CMenu;
class CProject;
class CSend;

class CSlotListPanel : public CPanel {
public:
    CSlotListPanel(CWindow* window, CProject* project, CChannel* channel, CList* items, int32_t* sectionBits,
                   CList* refreshList);
    ~CSlotListPanel() override;
    void paint(CCanvas* canvas, CRect r) override;
    void rebuild();
    // A slot list's rows: height rows x 20 compact, else rows x 40.
    void setRows(int rows) { rowCount = rows; }
    bool isSendList() const;
    bool folded() const;
    // Any send above 0 (send list) or insert powered (insert list).
    bool anyActive() const;
    void toggleFold(CControl* sender);
    void paintHeader(CControl* sender, CCanvas* canvas, CRect r);
    // The header's fold button: an arrow down while unfolded, else right.
    void paintFoldArrow(CControl* sender, CCanvas* canvas, CRect r);
    void headerUp(CControl* sender, int x, int y, int buttons);
    void paintRow(CControl* sender, CCanvas* canvas, CRect r);
    // A row's label: its text in the "FX" text colour, 4 pixels in.
    void paintRowLabel(CControl* sender, CCanvas* canvas, CRect r);
    void onSlotPower(CControl* sender);
    void onFxLevel(CControl* sender);
    void onSendLevel(CControl* sender);
    // A row's menu: on a send list first "Input", the outputs that can feed
    // the bus (each toggles its cable, one undo step "Audio Cable"); then
    // "Edit", "Rename...", "Delete" (one undo step with the item's cables).
    void fillRowMenu(CMenu* menu, CComp* item);
    void rowMenu(CComp* item);
    void onRowMenu(CControl* entry);
    void onSourceItem(CControl* entry);
    // A drag over the list: only files ".DLL"/".QVE", plug-ins and dragged
    // slots; the drop row is the first row whose middle lies below the
    // pointer (none: the end). A slot dropped where it already is offers
    // nothing unless Ctrl is held.
    void dragOver(CControl* sender, int x, int y, int buttons);
    // A row's drag: one internal item carrying the component and this list.
    void rowDragStart(CControl* row);
    // The insertion index of the drop row (-1: the end).
    int dropIndex() const;
    // Clears the drop offer (after a drop, or when the drag left).
    void clearDrop();
    // True while the list holds what the rows show, in that order. The
    // caller holds the model lock and knows the list's channel alive.
    bool showsItems() const;

    int32_t showHeader = 1;
    int32_t compact = 0;
    int32_t levelLines = 0;
    int32_t rowCount = 2;
    int32_t* sectionBits;
    CChannel* channel;
    CProject* project;
    CList* items;
    // The items as the last rebuild copied them (rows and lamps read these,
    // never the list that steps change between blocks).
    std::vector<CBase*> shownItems;
    CList* refreshList;
    CDelegate* addHandler = nullptr;  // owned; fired by the header's "+"
    CComp* menuItem = nullptr;        // the row whose menu is open
    CList sourceItems;                // its "Input" entries (CConnectItem, owned)
    CReleaseMark built;               // nothing the rows hold freed since
    bool dropOffered = false;
    CControl* dropRow = nullptr;  // a row child; null: at the end
};

// An insert whose power is on, or a send whose level is above 0.
bool isSlotItemActive(const CBase* object);

// An insert row's power button: the power glyph on "FX", lit in the
// "FXsHighlight" text colour while the insert is on.
class CSlotPowerButton : public CButton {
public:
    CSlotPowerButton(CWindow* window, CComp* comp);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    CComp* comp;
    int32_t lastPower;
};

// The running drag's items as a slot list's drop reads them.
std::vector<CSlotDropItem> slotDropItems(CApp* app);

// A level of 0..1 shown as 0..100, following its target.
class CLevelBox : public CValueBox {
public:
    explicit CLevelBox(CWindow* window) : CValueBox(window) { textAlignment = textRight; }
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    // The target's level now; false without a target.
    virtual bool readLevel(float* level) const = 0;
    // Shows the target's level as it is now.
    void follow();
    float lastSeen = 0.0f;
};

// The wet level of an insert.
class CWetLevelBox : public CLevelBox {
public:
    CWetLevelBox(CWindow* window, CComp* comp);
    bool readLevel(float* level) const override;
    CComp* comp;
};

// The level of a send.
class CSendLevelBox : public CLevelBox {
public:
    CSendLevelBox(CWindow* window, CSend* send);
    bool readLevel(float* level) const override;
    CSend* send;
};
