/*
 * Shows a plug-in through its own editor, opened in a child window, or through a generated panel
 * of value boxes; hasOwnEditor decides when the window is shown. show and close open and end the
 * editor as a pair, with the plug-in's editorOpen flag recording which half is due. Changes made
 * by the user go straight to the plug-in through the handlers. Changes made inside the plug-in
 * come back by polling: idle compares its parameters and current program with what the controls
 * last showed. The plug-in must outlive the window, because the destructor still calls into it.
 */
#include "processors/vst/win/vst_editor_window.h"

#include <windows.h>

#include "engine/comp_toolbar.h"
#include "engine/project.h"
#include "framework/base/geometry.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/toolbar.h"
#include "processors/vst/vst_plugin.h"

namespace {

constexpr int kToolbarHeight = 22;
// Above the editor area: the caption, the gap below it and the toolbar.
constexpr int kEditorTop = captionHeight + 3 + kToolbarHeight;
// Row i starts at kRowTop + 20 * i, so row 3 is at 64; the controls are 18 high, which leaves 2
// pixels between rows.
constexpr int kRowHeight = 20;
constexpr int kRowTop = 4;
constexpr int kBarWidth = 16;

// Value boxes show 0..100 for parameter values 0..1.
int shownValue(float v) { return roundToInt(v * 100.0); }

}  // namespace

// The index is all that ties a box to its parameter, so the same handlers can serve all the rows.
CParamValueBox::CParamValueBox(CWindow* w, int32_t index) : CValueBox(w), paramIndex(index) { type = 1; }

CParamValueBox::~CParamValueBox() {}

// The window starts with the rectangle kept in the plug-in. No editor or parameter panel is made
// here; that waits for show.
CVstEditorWindow::CVstEditorWindow(CVstPlugin* p, CApp* app, CWindow* parent, int32_t flags)
    : CCompPanel(p, app, parent, flags, p->getName(), p->editorRect.x, p->editorRect.y, p->editorRect.width,
                 p->editorRect.height),
      plugin(p) {
    minWidth = 64;
    minHeight = 48;
    buildToolbar();
    onDrop = new CMouseDelegate(this, &CVstEditorWindow::loadPresetFile);
}

// close is called here because a virtual call from the base destructor would no longer reach this
// class, and the plug-in's editor would stay open.
CVstEditorWindow::~CVstEditorWindow() {
    valueBoxes.clear();
    close();
}

void CVstEditorWindow::buildToolbar() {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, kToolbarHeight);
    programChooser = newProgramChooser(this, 2);
    programChooser->name = "program";
    programChooser->textColour = toolbarText();
    programChooser->onCount = new CDelegate(this, &CVstEditorWindow::programCount);
    programChooser->onItemText = new CItemTextDelegate(this, &CVstEditorWindow::programText);
    programChooser->onChange = new CDelegate(this, &CVstEditorWindow::selectProgram);
    programChooser->onMenuButton = new CDelegate(this, &CVstEditorWindow::programMenu);
    // Called by hand once, so that the chooser has its count and selection before it first asks
    // for them.
    programCount(programChooser);
    bar->addChild(programChooser);

    CPanel* channel = new CPanel(this);
    channel->setBounds(programChooser->x + programChooser->width + 10, 2, 64, 18);
    CLabel* caption = new CLabel(this);
    caption->caption = "M.Ch";
    caption->textColour = toolbarText();
    caption->setBounds(0, 0, 32, 18);
    channel->addChild(caption);
    channelBox = newChannelBox(this, 32, plugin->midiChannel);
    channelBox->name = "channel";
    channelBox->onFormat = new CFormatDelegate(this, &CVstEditorWindow::formatChannel);
    channelBox->onChange = new CDelegate(this, &CVstEditorWindow::setMidiChannel);
    channel->addChild(channelBox);
    bar->addChild(channel);
    setToolbar(bar);
}

// Built once and kept: close leaves the panel in place, and a later show returns at the first
// test.
void CVstEditorWindow::buildParamPanel() {
    if (paramPanelBuilt) return;
    paramPanelBuilt = true;
    scrollBar = new CScrollBar(this);
    scrollBar->name = "scroll";
    scrollBar->setBounds(client->width - kBarWidth, 0, kBarWidth, client->height);
    scrollBar->setAnchors(anchorRight | anchorStretchY, 0, 0);
    scrollBar->onChange = new CDelegate(this, &CVstEditorWindow::scrolled);
    client->addChild(scrollBar);
    rows = new CPanel(this);
    rows->name = "rows";
    rows->clip = true;
    rows->background = lookWinBkgnd.fillColor;
    rows->setBounds(0, 0, client->width - kBarWidth, client->height);
    rows->setAnchors(anchorStretch, kBarWidth, 0);
    rows->onWheel = new CWheelDelegate(this, &CVstEditorWindow::rowsWheel);
    client->addChild(rows);
    const int n = plugin->paramCount();
    for (int i = 0; i < n; ++i) {
        const int y = kRowTop + kRowHeight * i;
        CLabel* label = new CLabel(this);
        label->caption = plugin->paramName(i);
        label->setBounds(4, y, 64, 18);
        rows->addChild(label);
        CParamValueBox* box = new CParamValueBox(this, i);
        box->setBounds(132, y, 80, 18);
        box->sensitivity = 3;
        box->liveNotify = true;
        box->lastValue = plugin->getParam(i);
        // The number is only the position on the 0..100 scale, 25 for 0.25; the text shown comes
        // from formatParam.
        box->value = static_cast<int32_t>(box->lastValue * 100.0f);
        box->onFormat = new CFormatDelegate(this, &CVstEditorWindow::formatParam);
        box->onChange = new CDelegate(this, &CVstEditorWindow::paramChanged);
        rows->addChild(box);
        valueBoxes.add(box);
    }
    client->layout();
    // The scroll range can be set only now that both the bar and the rows exist.
    resize();
}

// Also runs before the panel or the child window exists, hence the null tests. For 10 parameters
// the range is 10 * 20 + 8 = 208, and the last row ends at 4 + 180 + 18 = 202.
void CVstEditorWindow::resize() {
    CCompPanel::resize();
    if (scrollBar && rows) {
        scrollBar->setRange(plugin->paramCount() * kRowHeight + 8, rows->height);
        rows->scrollY = scrollBar->position;
    }
    if (editorChild && client) editorChild->move(client->x, client->y);
}

// Works outwards from the editor area: 400 x 300 gives a width of 400 + 2 * frameWidth and a
// height of 300 + 2 * frameWidth + captionHeight + 25. The closing resize puts the child back at
// the client's corner.
void CVstEditorWindow::resizeEditor(int w, int h) {
    const int b = frameWidth;
    setSize(w + 2 * b, h + 2 * b + kEditorTop);
    // The stored rectangle follows, so the next showing keeps the size.
    plugin->editorRect.width = w + 2 * b;
    plugin->editorRect.height = h + 2 * b + kEditorTop;
    if (editorChild) editorChild->setSize(w, h);
    resize();
}

void CVstEditorWindow::show(bool activate) {
    if (visible) return;
    if (plugin->isOpen && !plugin->editorOpen) {
        if (plugin->hasOwnEditor) {
            arrangeBars();
            // 100 x 100 is provisional, as the plug-in is asked for its size only after it has
            // opened in this window.
            editorChild = new CWindow(app, this, windowChild | windowNoFrame, CStr(), client->x, client->y, 100, 100);
            editorChild->show(false);
            plugin->dispatch(effEditOpen, 0, 0, editorChild->hwnd);
            // Cleared first, so that a plug-in that gives no rectangle leaves null and the window
            // keeps its size, rather than using a pointer from an earlier opening.
            plugin->editorRectPtr = nullptr;
            plugin->dispatch(effEditGetRect, 0, 0, &plugin->editorRectPtr);
            if (const ERect* r = plugin->editorRectPtr) resizeEditor(r->right - r->left, r->bottom - r->top);
        } else {
            buildParamPanel();
        }
        plugin->editorOpen = true;
    }
    // Shown last, when the editor is in place and the size is settled.
    CCompPanel::show(activate);
}

void CVstEditorWindow::close() {
    CCompPanel::close();
    if (!plugin->isOpen || !plugin->editorOpen) return;
    if (plugin->hasOwnEditor) {
        // The plug-in must let go of its editor before the child window that holds it is
        // destroyed.
        plugin->dispatch(effEditClose);
        delete editorChild;
        editorChild = nullptr;
    }
    plugin->editorOpen = false;
}

// With the plug-in's own editor valueBoxes is empty, so the loop does nothing.
void CVstEditorWindow::idle() {
    if (!plugin->isOpen || !visible) return;
    plugin->dispatch(effEditIdle);
    for (CParamValueBox* box : listItems<CParamValueBox>(valueBoxes)) {
        const float v = plugin->getParam(box->paramIndex);
        // Compared as the exact float and not as the shown number: a step from 0.501 to 0.502
        // still shows 50 but does refresh the plug-in's text.
        if (v == box->lastValue) continue;
        box->lastValue = v;
        box->value = shownValue(v);
        plugin->raiseChange(changeProgram);
    }
    if (plugin->changeFlags.load() & changeProgram) {
        // Only this bit is cleared, and before the repaint, so other flags survive and a change
        // raised afterwards is seen at the next idle.
        plugin->changeFlags.fetch_and(~changeProgram);
        repaint();
    }
    const int program = plugin->pluginProgram();
    if (programChooser && programChooser->selected != program) {
        // Set directly, without going through selectProgram: the plug-in has already changed
        // program and must not be told to again.
        programChooser->selected = program;
        programChooser->repaint();
    }
}

void CVstEditorWindow::programCount(CControl*) {
    programChooser->virtualCount = plugin->programCount();
    programChooser->selected = plugin->pluginProgram();
}

// The chooser holds only a count; each name is fetched from the plug-in when it is asked for.
void CVstEditorWindow::programText(CControl*, CStr* text, int index) { *text = plugin->programName(index); }

void CVstEditorWindow::selectProgram(CControl*) { plugin->setProgram(programChooser->selected); }

void CVstEditorWindow::setMidiChannel(CControl*) { plugin->midiChannel = channelBox->value; }

// -1 stands for no filtering by channel; for other values the text is left as it came.
void CVstEditorWindow::formatChannel(CControl*, CStr* text, int value) {
    if (value == -1) *text = "All";
}

// The value passed in is ignored, as the plug-in words its own current value. The cast is
// unchecked, so this may be attached only to a CParamValueBox.
void CVstEditorWindow::formatParam(CControl* sender, CStr* text, int) {
    *text = plugin->paramDisplay(static_cast<CParamValueBox*>(sender)->paramIndex);
}

// A box at 50 sets 0.5. lastValue is left alone, so the next idle takes over whatever value the
// plug-in really kept.
void CVstEditorWindow::paramChanged(CControl* sender) {
    CParamValueBox* box = static_cast<CParamValueBox*>(sender);
    const float value = box->value * 0.01f;
    plugin->setParam(box->paramIndex, value);
    if (CProject* p = plugin->project) {
        p->parameterTouched(plugin, box->paramIndex, value);
        p->modified = true;
    }
}

void CVstEditorWindow::scrolled(CControl*) {
    if (!rows || !scrollBar) return;
    rows->scrollY = scrollBar->position;
    rows->repaint();
}

// A positive delta moves towards the start, clamped to the bar's range. At either end the wheel
// still counts as handled; false is returned only when there is no bar.
bool CVstEditorWindow::rowsWheel(CControl*, int, int, int, int delta, int) {
    if (!scrollBar) return false;
    const int old = scrollBar->position;
    scrollBar->setPosition(clampInt(old - delta, scrollBar->minimum, scrollBar->maximum));
    if (scrollBar->position == old) return true;
    rows->scrollY = scrollBar->position;
    rows->repaint();
    scrollBar->repaint();
    return true;
}
