/*
 * Puts notices about updates into a panel of the main window, stacked so that the newest hides the
 * others. The show and ask functions hand their texts and buttons to one builder, which adds the
 * notice both as a child control and to the panel's own list. The last entry of that list is the
 * current notice. A click on a button closes it, uncovers the one before, and then acts on the
 * button's tag. The check box and the two answers to the automatic check question write the same
 * project option.
 */
#include "export/notice_panel.h"

#include "engine/project.h"
#include "export/update_run.h"
#include "export/win/export_controls.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"
#include "framework/gui/window.h"

const char* const updateAvailableNoticeText = "A new version of tonavoQV is available. Update now?";
const char* const updatedNoticeText = "tonavoQV has been updated to a new version.";
const char* const askAutoUpdateNoticeText = "Allow tonavoQV to check for updates automatically?";

namespace {

const char kCheckUpdates[] = "check-updates";
constexpr int kNoticeButtonWidth = 64;
constexpr int kNoticeButtonHeight = 24;

void paintNoticeButton(CNoticePanel*, CControl* control, CCanvas* canvas, CRect r) {
    CButton* b = static_cast<CButton*>(control);
    drawRoundFrame(canvas, noticeButtonColor(b->tag), r);
    canvas->drawText(colorWhite, b->caption, r, 0);
}

// The option is written on the tick itself, so the choice holds whichever button closes the notice
// afterwards.
void onCheckUpdatesBox(CProject* project, CControl* box) {
    project->setOption(kCheckUpdates, static_cast<CCheckBox*>(box)->ticked ? 1 : 0);
}

// The id becomes the button's tag, which picks both its colour and its action. An id of 0 means
// there is no such button.
struct CNoticeButtonText {
    int id;
    const char* caption;
};

// Builds a notice with its text, an optional check box and one or two
// buttons, and adds it to the panel. relayout: the main window is laid
// out and repainted at once (else only when it is already shown).
void buildNotice(CNoticePanel* panel, const char* text, const char* checkCaption, CNoticeButtonText first,
                 CNoticeButtonText second, bool relayoutAlways) {
    CWindow* w = panel->window;
    CNotice* n = new CNotice(w, panel->project);
    n->setBounds(4, 4, 32, 32);
    n->setAnchors(anchorStretch, 4, 4);
    panel->addChild(n);
    panel->addNotice(n);
    const int h = panel->height;
    // Centres the buttons vertically: 8 is the notice's margin of 4 above and below. With a panel
    // 48 high, m is (48 - 24 - 8) / 2 = 8.
    const int m = (h - kNoticeButtonHeight - 8) / 2;
    CLabel* label = new CLabel(w);
    label->caption = CStr(text);
    label->textColour = colorWhite;
    label->setBounds(8, 8, 32, 16);
    label->setAnchors(anchorStretchX, 8, 0);
    // The label has to be the first child added, as noticeText reads child 0 as the label.
    n->addChild(label);
    if (checkCaption) {
        CCheckBox* box = new CCheckBox(w);
        box->textColour = colorWhite;
        box->caption = CStr(checkCaption);
        box->setBounds(8, 8, 128, 16);
        box->setAnchors(anchorStretchX | anchorBottom, 152, 8);
        // A project without the value checks (it reads as 1).
        box->ticked = panel->project->optionValue(kCheckUpdates, 1) == 1;
        box->onChange = new CDelegate(panel->project, &onCheckUpdatesBox);
        n->addChild(box);
    }
    for (const CNoticeButtonText& button : {first, second}) {
        if (!button.id) continue;
        CButton* b = new CButton(w);
        b->tag = button.id;
        b->caption = CStr(button.caption);
        b->setBounds(8, 8, kNoticeButtonWidth, kNoticeButtonHeight);
        // With two buttons the first moves left by 72, a button's width of 64 and a gap of 8. For
        // m = 8 the first lies 80 from the right edge and the second 8; a lone button lies at m.
        b->setAnchors(anchorRight | anchorBottom, second.id && button.id == first.id ? m + 72 : m, m);
        b->onChange = new CDelegate(panel, &CNoticePanel::onNoticeButton);
        b->onPaint = new CPaintDelegate(panel, &paintNoticeButton);
        n->addChild(b);
    }
    panel->visible = true;
    if (panel->owner && (relayoutAlways || panel->owner->visible)) {
        panel->owner->resize();
        panel->owner->repaint();
    }
}

}  // namespace

Color noticeButtonColor(int id) {
    switch (id) {
        case kNoticeUpdateYes:
        case kNoticeAskNo: return rgbColor(254, 127, 0);
        case kNoticeAskYes: return rgbColor(127, 254, 0);
        default: return rgbColor(128, 128, 128);
    }
}

CNotice::CNotice(CWindow* window, CProject* p) : CPanel(window), project(p) {}

// The panel stays hidden until buildNotice adds something to it. updateRun is a pointer that may
// be replaced; when it is null, "Yes" just closes the notice.
CNoticePanel::CNoticePanel(CWindow* w, CProject* p) : CPanel(w), owner(w), project(p), updateRun(&runUpdate) {
    visible = false;
}

CNoticePanel::~CNoticePanel() { notices.clear(); }

void CNoticePanel::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(colorGray48, r);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

// Index -1 asks for the current notice, the last in the list; other values count from the oldest.
CNotice* CNoticePanel::noticeAt(int index) const {
    if (index == -1) return static_cast<CNotice*>(notices.last());
    return static_cast<CNotice*>(notices.getAt(index));
}

CStr CNoticePanel::noticeText(int index) const {
    CNotice* n = noticeAt(index);
    CControl* label = n ? static_cast<CControl*>(n->children->getAt(0)) : nullptr;
    return label ? static_cast<CLabel*>(label)->caption : CStr();
}

void CNoticePanel::addNotice(CNotice* notice) {
    notices.add(notice);
    updateCurrentFlags();
}

void CNoticePanel::updateCurrentFlags() {
    CNotice* last = static_cast<CNotice*>(notices.last());
    CListNode* c = nullptr;
    while (void* it = notices.next(c)) {
        CNotice* n = static_cast<CNotice*>(it);
        n->current = n == last;
        // The notices lie on each other: only the current one paints and
        // takes clicks.
        n->visible = n->current;
    }
}

// Does nothing on an empty list. The notice leaves the list before the flags are updated, so the
// one before it becomes current. After the last one the panel hides and the owner is laid out
// again.
void CNoticePanel::closeNotice() {
    CNotice* last = static_cast<CNotice*>(notices.last());
    if (!last) return;
    notices.remove(last);
    // Its button's click may still be under way: retired, not deleted.
    retireControl(last);
    updateCurrentFlags();
    if (notices.count == 0) {
        visible = false;
        if (owner) {
            owner->resize();
            owner->repaint();
        }
    } else {
        repaint();
    }
}

void CNoticePanel::onNoticeButton(CControl* sender) {
    // The tag is read first because closeNotice retires the notice that holds this button.
    int id = sender->tag;
    closeNotice();
    switch (id) {
        case kNoticeUpdateYes:
            if (updateRun) updateRun(owner, project);
            break;
        case kNoticeAskYes: project->setOption(kCheckUpdates, 1); break;
        case kNoticeAskNo: project->setOption(kCheckUpdates, 0); break;
        default: break;
    }
}

void showUpdateAvailableNotice(CNoticePanel* panel) {
    buildNotice(panel, updateAvailableNoticeText, "Always check for updates", {kNoticeUpdateYes, "Yes"},
                {kNoticeLater, "Later"}, true);
}

// "OK" borrows the id of "Later", so it is grey and only closes the notice.
void showUpdatedNotice(CNoticePanel* panel) {
    buildNotice(panel, updatedNoticeText, "Check for updates automatically", {kNoticeLater, "OK"}, {0, nullptr},
                false);
}

void askAutoUpdateNotice(CNoticePanel* panel) {
    buildNotice(panel, askAutoUpdateNoticeText, nullptr, {kNoticeAskYes, "Yes"}, {kNoticeAskNo, "No"}, false);
}
