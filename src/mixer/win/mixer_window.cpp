/*
 * Builds the mixer's editor window and turns menu picks, key commands and scroll movements into
 * edits of the page or new offsets for the strip row. A pick in the program selector only stores
 * the index and raises a bit in the page's changeFlags; idle takes the bits and then rebuilds,
 * repaints or lets the selector follow. The selector holds copies of the program count and index,
 * so followPrograms has to refresh them after a change. Scrolling does not involve the page: the
 * bars' positions are copied straight to the strips' content panel.
 */
#include "mixer/win/mixer_window.h"


#include "engine/comp_toolbar.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/divider.h"
#include "framework/gui/look_elements.h"
#include "editing/menu_title.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/size_grip.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/view_look_elements.h"
#include "mixer/mixer_page.h"
#include "mixer/mixer_programs.h"
#include "mixer/win/mixer_strips.h"
#include "processors/win/processor_menus.h"

namespace {

enum { barPlus = 1, barGroup = 2 };
// channelMenu decides by these tags what to put in, so a menu needs its tag before it is filled.
enum { kProgramMenuTag = 4, kEmptyMenuTag = 8, kChannelMenuTag = 9 };
// Starts at 1 because onProgramMenu uses 0 for a missing item, which then matches no command.
enum { programAdd = 1, programDuplicate, programDelete, programRename };

// The program selector: a spin chooser whose right click opens the program
// menu; a left press opens its list of programs.
class CMixerProgramSelector : public CComboBox {
public:
    CMixerProgramSelector(CWindow* window, CMixerWindow* owner) : CComboBox(window), owner(owner) {
        setUpProgramChooser(this, 2);
    }
    // A right release is kept from the combo box, so it opens the program menu and nothing else;
    // the other buttons get the usual handling.
    void mouseUp(int x, int y, int buttons) override {
        if (buttons & mouseRight) {
            owner->programMenu(this);
            return;
        }
        CComboBox::mouseUp(x, y, buttons);
    }
    CMixerWindow* owner;
};

}  // namespace

// The order matters: the toolbar buttons are placed from the selector's width, and the strips are
// rebuilt last, once their page, the scroll bars and the selector exist.
CMixerWindow::CMixerWindow(CMixerPage* page, CApp* app, CWindow* parent, int32_t flags, CStr title, int x, int y,
                           int width, int height)
    : CCompPanel(page, app, parent, flags, title, x, y, width, height), page(page) {
    CMenuBar* menuBar = new CMenuBar(this);
    menuBar->setBounds(0, 0, 256, 20);
    menuBar->setAnchors(anchorStretchX, 0, 0);
    menuBar->addMenu(CStr("Channel"), new CDelegate(this, &CMixerWindow::channelMenu), kChannelMenuTag);
    setMenuBar(menuBar);
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    selector = new CMixerProgramSelector(this, this);
    selector->name = "Program";
    selector->onCount = new CDelegate(this, &CMixerWindow::programCount);
    selector->onItemText = new CItemTextDelegate(this, &CMixerWindow::programText);
    selector->onChange = new CDelegate(this, &CMixerWindow::onProgramComboChange);
    selector->onPaint = new CPaintDelegate(this, &CMixerWindow::paintProgramSelector);
    bar->addChild(selector);
    viewButton = new CButton(this);
    viewButton->name = "+";
    viewButton->caption = "+";
    viewButton->tag = barPlus;
    viewButton->setBounds(selector->width + 10, 2, 18, 18);
    viewButton->onChange = new CDelegate(this, &CMixerWindow::onBarButton);
    viewButton->onPaint = new CPaintDelegate(this, &CMixerWindow::paintBarButton);
    bar->addChild(viewButton);
    groupButton = new CButton(this);
    groupButton->name = "Add group";
    groupButton->caption = "Add group";
    groupButton->tag = barGroup;
    // The view button starts 10 right of the selector and is 18 wide, so 38 leaves another gap of
    // 10: a selector 150 wide puts that button at 160 to 178 and this one at 188.
    groupButton->setBounds(selector->width + 38, 2, 64, 18);
    groupButton->onChange = new CDelegate(this, &CMixerWindow::onBarButton);
    groupButton->onPaint = new CPaintDelegate(this, &CMixerWindow::paintBarButton);
    bar->addChild(groupButton);
    setToolbar(bar);

    CPanel* area = client;
    CDivider* divider = new CDivider(this);
    divider->name = "divider";
    divider->orientation = dividerHorizontal;
    divider->setBounds(0, 0, area->width, 3);
    divider->setAnchors(anchorStretchX, 0, 0);
    area->addChild(divider);
    // The strips keep the address of the page's sectionBits, so both work on one value and the
    // page's field must outlive them.
    strips = new CMixerStrips(this, page->project, &page->sectionBits);
    // Has to be set before the rebuild at the end of the constructor, as the strips start with a
    // null page.
    strips->page = page;
    // The height leaves 3 for the divider above and 16 for the horizontal bar below: an area of
    // 600 by 400 gives strips of 584 by 381.
    strips->setBounds(0, 3, area->width - 16, area->height - 19);
    strips->setAnchors(anchorStretchX | anchorStretchY, 16, 16);
    strips->onWheel = new CWheelDelegate(this, &CMixerWindow::onWheel);
    area->addChild(strips);
    hScroll = new CScrollBar(this);
    hScroll->name = "hscroll";
    hScroll->vertical = false;
    hScroll->setBounds(0, area->height - 16, area->width - 16, 16);
    hScroll->setAnchors(anchorStretchX | anchorBottom, 16, 0);
    hScroll->onChange = new CDelegate(this, &CMixerWindow::onHScroll);
    area->addChild(hScroll);
    vScroll = new CScrollBar(this);
    vScroll->name = "vscroll";
    vScroll->setBounds(area->width - 16, 3, 16, area->height - 19);
    vScroll->setAnchors(anchorRight | anchorStretchY, 0, 16);
    // Just a starting range: resize replaces it with one taken from the strips' content height.
    vScroll->setRange(400, 380);
    vScroll->onChange = new CDelegate(this, &CMixerWindow::onVScroll);
    area->addChild(vScroll);
    CSizeGrip* grip = new CSizeGrip(this);
    grip->setBounds(area->width - 16, area->height - 16, 16, 16);
    grip->setAnchors(anchorRight | anchorBottom, 0, 0);
    area->addChild(grip);
    programCount(selector);
    strips->rebuild();
}

CMixerWindow::~CMixerWindow() {}

// Sets the bars' ranges from the strips' content size, then copies the positions back, so that
// content and bars agree even if a shorter range moved a bar.
void CMixerWindow::resize() {
    CCompPanel::resize();
    if (!strips) return;
    // contentWidth starts at -2, so anything below zero becomes a range of 0. Content 900 wide
    // over a bar 600 wide gives setRange(900, 600).
    hScroll->setRange(strips->contentWidth > 0 ? strips->contentWidth : 0, hScroll->width);
    vScroll->setRange(strips->contentHeight > 0 ? strips->contentHeight : 0, vScroll->height);
    strips->content->scrollX = hScroll->position;
    strips->content->scrollY = vScroll->position;
}

// Clamps first, because programCount copies the index as it stands.
void CMixerWindow::followPrograms() {
    clampMixerProgram(page);
    programCount(selector);
    selector->repaint();
}

// A hidden window leaves changeRelayout raised and polls no strips, but it still rebuilds for
// program and structure changes, so its strips match the page when it is shown again.
void CMixerWindow::idle() {
    // Clears just the tested bit, and does so before the work it stands for: a change raised while
    // a rebuild runs stays set and is taken later instead of being lost.
    auto take = [&](int32_t bit) {
        if (!(page->changeFlags.load() & bit)) return false;
        page->changeFlags.fetch_and(~bit);
        return true;
    };
    paintedLastIdle = 0;
    // A program step raises the rebuild bit with the program bit: the
    // index a deletion left past the end goes to the new last program
    // before the rebuild, which would otherwise make a fresh one.
    if (page->changeFlags.load() & changeProgram) clampMixerProgram(page);
    // Each rebuild lays the window out again (its scroll ranges).
    if (visible) {
        if (take(changeStructure)) strips->rebuild();
        if (take(changeRelayout)) repaint();
        // Comes after the rebuild, which replaces the list of polled controls.
        paintedLastIdle = strips->repaintChanged();
    }
    if (take(changeProgram)) {
        followPrograms();
        strips->rebuild();
        repaint();
    }
    // Outside the visible test, so that a hidden window takes the bit too; in a visible one it
    // catches a bit raised since the first take.
    if (take(changeStructure)) strips->rebuild();
}

// True means the command was used; a null or unknown one gives false and changes nothing.
bool CMixerWindow::runCommand(CKeyCommand* command) {
    if (!command) return false;
    if (command->command == "priorprog") {
        stepMixerProgram(page, -1);
        return true;
    }
    if (command->command == "nextprog") {
        stepMixerProgram(page, 1);
        return true;
    }
    return false;
}

// The title carries the same tag as the entry in the window's own menu bar, the one for which
// channelMenu adds "Add Group".
void CMixerWindow::addMainMenuTitles(CList* titles) {
    if (titles) titles->add(new CMenuTitle(CStr("Channel"), this, kChannelMenuTag));
}

void CMixerWindow::fillMenu(CMenu* menu) { channelMenu(menu); }

// Serves both as a menu callback, where the target arrives as a plain control, and as a helper for
// programMenu. A target that is not a menu is ignored.
void CMixerWindow::channelMenu(CControl* target) {
    CMenu* menu = dynamic_cast<CMenu*>(target);
    if (!menu) return;
    auto add = [&](const char* text, CDelegate* action, int tag) {
        CMenuItem* item = menu->addItem(menuItemNormal, CStr(text), action);
        item->tag = tag;
    };
    switch (menu->tag) {
    case kProgramMenuTag:
        add("Add", new CDelegate(this, &CMixerWindow::onProgramMenu), programAdd);
        add("Duplicate", new CDelegate(this, &CMixerWindow::onProgramMenu), programDuplicate);
        add("Delete", new CDelegate(this, &CMixerWindow::onProgramMenu), programDelete);
        menu->addItem(menuItemSeparator, CStr(), nullptr);
        add("Rename...", new CDelegate(this, &CMixerWindow::onProgramMenu), programRename);
        break;
    case kChannelMenuTag: add("Add Group", new CDelegate(this, &CMixerWindow::onAddGroup), 0); break;
    case kEmptyMenuTag: add("Empty", nullptr, 0); break;
    default: break;
    }
}

void CMixerWindow::onAddGroup(CControl*) {
    if (page->project) page->project->addGroup();
}

void CMixerWindow::paintProgramSelector(CControl* sender, CCanvas* canvas, CRect r) {
    paintToolbarChooser(static_cast<CComboBox*>(sender), canvas, r);
}

// Runs as the selector's onCount and is also called directly. Only the count and the index are
// copied; the names are fetched one by one through programText.
void CMixerWindow::programCount(CControl*) {
    selector->virtualCount = page->programs.count;
    selector->selected = page->currentProgramIndex;
}

void CMixerWindow::programText(CControl*, CStr* text, int index) {
    // A negative index is passed on as -2, not as the -1 with which the rename command and the
    // view menu ask for their program. No program gives an empty text.
    CMixerProgram* p = page->programAt(index < 0 ? -2 : index);
    *text = p ? p->getName() : CStr();
}

// Leaves the rebuild to idle, so the strips are not torn down inside the selector's own handler.
void CMixerWindow::onProgramComboChange(CControl*) {
    page->currentProgramIndex = selector->selected;
    page->raiseChange(changeProgram);
}

void CMixerWindow::programMenu(CControl*) {
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    menu->tag = kProgramMenuTag;
    channelMenu(menu);
    // The rectangle is relative to the window, so the window's position is added: a window at x
    // 300 and a selector at 5 open the menu at 305.
    const CRect at = selector->getRectInWindow();
    const CPoint p = getPosition(false);
    menu->move(p.x + at.left, p.y + at.bottom);
    menu->showPopup();
}

void CMixerWindow::onProgramMenu(CControl* item) {
    switch (item ? item->tag : 0) {
    case programAdd: addMixerProgram(page); break;
    case programDuplicate: duplicateMixerProgram(page); break;
    case programDelete: deleteMixerProgram(page); break;
    case programRename:
        if (CMixerProgram* p = page->programAt(-1)) {
            CStr name;
            // If askProgramName returns false the name stays as it was.
            if (askProgramName(this, p->getName(), &name)) renameMixerProgram(page, name);
        }
        break;
    default: break;
    }
}

// Both toolbar buttons arrive here and are told apart by tag. The view menu needs a program to
// read the check marks from, so without one nothing opens.
void CMixerWindow::onBarButton(CControl* sender) {
    if (sender->tag == barGroup) {
        onAddGroup(sender);
        return;
    }
    CMixerProgram* p = page->programAt(-1);
    if (!p) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    static const struct {
        const char* text;
        int bit;
    } items[] = {{"Inputs", viewInputs},
                 {"Outputs", viewOutputs},
                 {"Sends", viewSends},
                 {"Groups", viewGroups},
                 {"Components", viewComponents}};
    for (const auto& i : items) {
        CMenuItem* item =
            menu->addItem(menuItemNormal, CStr(i.text), new CDelegate(this, &CMixerWindow::onToggleViewBit));
        // The tag is the view bit itself, which onToggleViewBit hands to the page; the check mark
        // shows the bits as they were when the menu opened.
        item->tag = i.bit;
        item->checkMark = (p->viewBits & i.bit) != 0;
    }
    const CRect at = sender->getRectInWindow();
    const CPoint pos = getPosition(false);
    menu->move(pos.x + at.left, pos.y + at.bottom);
    menu->showPopup();
}

void CMixerWindow::paintBarButton(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    canvas->drawText(readableText(&lookButton, rgbColor(220, 220, 220)), static_cast<CButton*>(sender)->caption, r,
                     0);
}

void CMixerWindow::onToggleViewBit(CControl* item) {
    if (item) toggleMixerViewBit(page, item->tag);
}

void CMixerWindow::onHScroll(CControl*) {
    strips->content->scrollX = hScroll->position;
    repaint();
}

void CMixerWindow::onVScroll(CControl*) {
    strips->content->scrollY = vScroll->position;
    repaint();
}

bool CMixerWindow::onWheel(CControl*, int x, int y, int modifiers, int delta, int extra) {
    // The position comes local to whichever control the wheel bubbled up
    // from: where the pointer is in the window decides.
    const int pointerX = cursorPosition().x - getPosition(false).x;
    // The rightmost strip of the window scrolls vertically, the rest sideways: in a window 800
    // wide, a pointer at 737 moves vScroll and one at 736 moves hScroll.
    CScrollBar* bar = pointerX > width - 64 ? vScroll : hScroll;
    // A positive delta lowers the position: from 100, a delta of 30 asks for 70.
    bar->setPosition(bar->position - delta);
    strips->content->scrollX = hScroll->position;
    strips->content->scrollY = vScroll->position;
    repaint();
    return true;
}

// Null for a null page, for a page without an editor and for an editor of another type.
CMixerWindow* mixerWindowOf(CMixerPage* page) { return page ? dynamic_cast<CMixerWindow*>(page->editor) : nullptr; }
