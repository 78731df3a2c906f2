/*
 * Runs the synthesizer's editor window: it builds the toolbar, the page body and the key strip,
 * and turns toolbar, key and menu actions into calls on the synth. News travels back through the
 * synth's changeFlags, which idle and settle both consume by refreshing the program selector and
 * rebuilding the body's page. Input and paint handlers settle first, so they work on controls of
 * the current page. A popup menu only stores its choice in the body, and runProgramCommand acts on
 * it after the menu has closed.
 */
#include "synth_panel.h"

#include "engine/channel.h"
#include "engine/comp_toolbar.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/file_window.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "framework/gui/toolbar.h"
#include "instruments/synth.h"
#include "instruments/synth_commands.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"

namespace {

constexpr int kStripHeight = 32;
constexpr int kStripGap = 4;
constexpr int kBodyBottomGap = 40;
constexpr int kMeterSize = 13;
constexpr int kSelectorX = 13;  // over the meter's last 2 px, as the toolbar is laid out
constexpr int kKeyUp = -3;
constexpr int kKeyDown = -5;

// Reuses an editor the synth already has; show only decides whether the window is asked to appear.
// Without a parent window or its app no editor is made.
void openSynthEditor(CSynth* synth, int show) {
    if (!synth || !synth->hasEditor) return;
    if (!synth->editor) {
        CWindow* parent = editorWindowParent(synth);
        CApp* app = parent ? parent->app : nullptr;
        if (!app) return;
        synth->editor = new CSynthPanel(synth, app, parent, windowCaption | windowResizable | windowMaximizeBox);
    }
    if (show) synth->editor->requestShow();
}

// The errors of a drop or an open, one line per file, for the user.
void reportErrors(CWindow* owner, const CDropResult& r) {
    if (r.errors.empty()) return;
    CStr text;
    for (const CStr& e : r.errors) text = text + e + "\n";
    messageBox(owner, "Synthesizer", text, 1);
}

}  // namespace

// The opener is a static pointer shared by all synths, so one call before the first editor is
// opened is enough.
void registerSynthEditor() { CSynth::editorOpener = &openSynthEditor; }

CSynthPanel::CSynthPanel(CSynth* s, CApp* app, CWindow* parent, int32_t flags)
    : CCompPanel(s, app, parent, flags, s->getName(), s->editorRect.x, s->editorRect.y, s->editorRect.width,
                 s->editorRect.height),
      synth(s) {
    // The toolbar is built while body is still null, so nothing called from there may touch body;
    // programCount, which it runs directly, reads only the synth.
    buildToolbar();
    onWindowKey = new CKeyDelegate(this, &CSynthPanel::onKey);
    body = new CSynthEditor(this, synth, this);
    // For a client height of 400 the body ends at 360 and the keys below run from 364 to 396,
    // which leaves gaps of 4 px above and under them.
    body->setBounds(0, 0, client->width, client->height - kBodyBottomGap);
    body->setAnchors(anchorStretch, 0, kBodyBottomGap);
    body->onDrop = new CMouseDelegate(body, &CSynthEditor::dropped);
    client->addChild(body);
    keyboard = new CSynthKeyboard(this, synth);
    keyboard->setBounds(0, client->height - kStripHeight - kStripGap, client->width, kStripHeight);
    keyboard->setAnchors(anchorStretchX | anchorBottom, 0, kStripGap);
    client->addChild(keyboard);
    meter.create(kMeterSize, 18, 32);
    client->layout();
    // The constructor does not call buildPage itself: the raised flag makes the next idle or
    // settle do it.
    synth->raiseChange(changeProgram);
}

CSynthPanel::~CSynthPanel() {}

void CSynthPanel::close() { CCompPanel::close(); }

void CSynthPanel::storeRect() {
    CCompPanel::storeRect();
    // The page index is kept in one byte, so it has to stay within 0..255 to come back unchanged.
    synth->editorPage = static_cast<uint8_t>(body->page);
}

void CSynthPanel::buildToolbar() {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, 22);
    meterControl = new CControl(this);
    meterControl->setBounds(2, 2, kMeterSize, 18);
    meterControl->onPaint = new CPaintDelegate(this, &CSynthPanel::paintMeter);
    bar->addChild(meterControl);

    programSelector = newProgramChooser(this, kSelectorX);
    programSelector->onCount = new CDelegate(this, &CSynthPanel::programCount);
    programSelector->onItemText = new CItemTextDelegate(this, &CSynthPanel::programText);
    programSelector->onChange = new CDelegate(this, &CSynthPanel::selectProgram);
    programSelector->onMenuButton = new CDelegate(this, &CSynthPanel::programMenu);
    programSelector->onPaint = new CPaintDelegate(this, &CSynthPanel::paintProgramSelector);
    // Called directly so that the selector has its count and selection before the first change
    // flag is handled.
    programCount(programSelector);
    bar->addChild(programSelector);

    CPanel* display = new CPanel(this);
    display->setBounds(programSelector->x + programSelector->width + 8, 2, 64, 18);
    display->onPaint = new CPaintDelegate(this, &CSynthPanel::paintDisplay);
    CLabel* caption = addTextLabel(display, 0, 0, 32, "M.Ch");
    caption->textColour = toolbarText();
    channelBox = newChannelBox(this, 32, synth->channelFilter);
    channelBox->backgroundMode = -2;
    channelBox->valueColour = toolbarText();
    channelBox->onFormat = new CFormatDelegate(this, &CSynthPanel::formatChannel);
    channelBox->onChange = new CDelegate(this, &CSynthPanel::setMidiChannel);
    display->addChild(channelBox);
    bar->addChild(display);
    setToolbar(bar);
}

// Both keys count as handled on every page, although only page 0 steps the program. The index is
// not clamped here: up from program 0 passes -1 to setProgram.
bool CSynthPanel::onKey(CControl*, int* key, int) {
    if (*key != kKeyUp && *key != kKeyDown) return false;
    if (body->page == 0) synth->setProgram(synth->currentProgramIndex + (*key == kKeyUp ? -1 : 1));
    return true;
}

// Unlike the arrow keys in onKey, these commands step the program whichever page is showing.
bool CSynthPanel::runCommand(CKeyCommand* command) {
    if (!command) return false;
    if (command->command == "priorprog") {
        synth->setProgram(synth->currentProgramIndex - 1);
        return true;
    }
    if (command->command == "nextprog") {
        synth->setProgram(synth->currentProgramIndex + 1);
        return true;
    }
    return false;
}

// The selector's list is virtual: it gets only a count and a selection here, and asks programText
// for each name it needs.
void CSynthPanel::programCount(CControl*) {
    programSelector->virtualCount = synth->programs.count;
    programSelector->selected = synth->currentProgramIndex;
}

void CSynthPanel::programText(CControl*, CStr* text, int index) { *text = synth->programName(index); }

void CSynthPanel::selectProgram(CControl*) { synth->setProgram(programSelector->selected); }

// Takes effect without an undo step and raises no change flag, since the box already shows the new
// value.
void CSynthPanel::setMidiChannel(CControl*) { synth->channelFilter = channelBox->value; }

void CSynthPanel::formatChannel(CControl*, CStr* text, int value) { *text = formatMidiChannel(value); }

void CSynthPanel::paintMeter(CControl*, CCanvas* canvas, CRect r) {
    CChannel* c = synth->firstOutputChannel();
    if (!c) {
        // Without an output channel the meter is drawn with zero levels, so it does not keep
        // showing the last ones.
        meter.paint(canvas, r.left, r.top, r.right, r.bottom, 0, 0, 0, 0);
        return;
    }
    meter.paint(canvas, r.left, r.top, r.right, r.bottom, c->peakL, c->peakR, c->holdL, c->holdR);
}

void CSynthPanel::paintProgramSelector(CControl* sender, CCanvas* canvas, CRect r) {
    paintToolbarChooser(static_cast<CComboBox*>(sender), canvas, r);
}

void CSynthPanel::paintDisplay(CControl*, CCanvas* canvas, CRect r) { drawSkinItem(canvas, r, &lookToolBarControls, 0); }

void CSynthPanel::paintNow(CControl* control) {
    if (app && control && control->visible && hwnd && visible) app->paintControlNow(this, control);
}

// A programPage of -1 is a request to turn the bank grid to the current program: with 32 programs
// a bank, program 40 gives page 1. Storing the result ends the request, so later program changes
// leave the bank the user picked alone.
void CSynthPanel::followProgram() {
    if (programSelector) {
        programCount(programSelector);
        programSelector->repaint();
    }
    if (synth->programPage == -1) {
        body->bankPage = synth->currentProgramIndex / kBankPrograms;
        synth->programPage = body->bankPage;
    }
}

// Handles one flag per call, program changes first; a second flag stays set for the next idle or
// settle.
void CSynthPanel::idle() {
    const int32_t flags = synth->changeFlags.load();
    if (flags & changeProgram) {
        // The flag is cleared before the work, so a change raised during the rebuild is kept for
        // the next round instead of being lost.
        synth->changeFlags.fetch_and(~changeProgram);
        followProgram();
        body->buildPage(synth->currentLayer());
    } else if (flags & changeRepaint) {
        synth->changeFlags.fetch_and(~changeRepaint);
        repaint();
    } else if (flags & changeEditorPage) {
        synth->changeFlags.fetch_and(~changeEditorPage);
        body->buildPage(synth->currentLayer());
    }
    // A hidden window still consumes its flags above, but spends nothing on live values and the
    // meter.
    if (!visible) return;
    // The live controls may name a sound a step took out: they are read
    // again once the pending rebuild has run.
    if (!(synth->changeFlags.load() & (changeProgram | changeEditorPage))) {
        // A null n starts the walk at the first node. pollChanged stores the value it found, so a
        // control is repainted once per change and not on every idle.
        CListNode* n = nullptr;
        while (CControl* c = static_cast<CControl*>(body->liveControls.next(n)))
            if (c->pollChanged()) paintNow(c);
    }
    // Levels move without raising a flag, so the meter is repainted on each idle while the window
    // is visible.
    paintNow(meterControl);
}

void CSynthPanel::settle() {
    const int32_t rebuild = changeProgram | changeEditorPage;
    // body is null until the constructor has assigned it, so a call arriving earlier must stop
    // here.
    if (!body || !(synth->changeFlags.load() & rebuild)) return;
    // fetch_and returns the bits as they were, so pending holds just what this call took, and one
    // rebuild serves both bits. If they were cleared since the load above, pending is 0 and
    // nothing is built.
    const int32_t pending = synth->changeFlags.fetch_and(~rebuild) & rebuild;
    if (!pending) return;
    // The pressed control goes with its page: its release must not act on
    // what it pointed at.
    for (CControl* c = pressed; c; c = c->parent)
        if (c == body) {
            // Dropped only when body is among the control's parents; a press on the toolbar or the
            // key strip stays held.
            pressed = nullptr;
            break;
        }
    // This can move the body's bankPage, so it comes before the page is rebuilt.
    if (pending & changeProgram) followProgram();
    body->buildPage(synth->currentLayer());
}

// Settling has to come before the base class dispatches, or the click could go to a control of the
// outdated page. The other input handlers below follow the same order.
void CSynthPanel::mouseDown(int x, int y, int buttons) {
    settle();
    CCompPanel::mouseDown(x, y, buttons);
}

void CSynthPanel::mouseMove(int x, int y, int buttons) {
    settle();
    CCompPanel::mouseMove(x, y, buttons);
}

void CSynthPanel::mouseUp(int x, int y, int buttons) {
    settle();
    CCompPanel::mouseUp(x, y, buttons);
}

bool CSynthPanel::wheel(int x, int y, int modifiers, int delta, int extra) {
    settle();
    return CCompPanel::wheel(x, y, modifiers, delta, extra);
}

bool CSynthPanel::keyDown(int key, int modifiers) {
    settle();
    return CCompPanel::keyDown(key, modifiers);
}

// A repaint can arrive before idle has seen the flag; settling here keeps it from drawing controls
// whose sounds or layers are gone.
void CSynthPanel::paintWindow(HDC__* dc, CRect r) {
    settle();
    CCompPanel::paintWindow(dc, r);
}

void CSynthPanel::programMenu(CControl*) {
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    // Reset first, so that closing the menu without a choice leaves 0, which runProgramCommand
    // ignores.
    body->menuChoice = 0;
    auto add = [&](const char* text, int tag) {
        CMenuItem* item = menu->addItem(menuItemNormal, text, new CDelegate(body, &CSynthEditor::menuPicked));
        item->tag = tag;
    };
    add("Add", programAdd);
    add("Delete", programDelete);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Open...", programOpen);
    add("Save as...", programSave);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Rename...", programRename);
    CRect at = programSelector->getRectInWindow();
    CPoint p = getPosition(false);
    // The selector's rectangle is relative to the window, so the window's position is added: a
    // window at 300, 200 and a rectangle with left 13 and bottom 20 open the menu at 313, 220.
    menu->move(p.x + at.left, p.y + at.bottom);
    menu->showPopup();
    runProgramCommand(body->menuChoice);
}

// Shared by the toolbar menu and the bank grid's menu. A 0 from a dismissed menu, or a tag that is
// no program command, does nothing.
void CSynthPanel::runProgramCommand(int command) {
    switch (command) {
        case programAdd: newProgram(); break;
        case programDelete: deleteProgram(); break;
        case programOpen: openProgram(); break;
        case programSave: saveProgram(); break;
        case programRename: renameProgram(); break;
        default: break;
    }
}

void CSynthPanel::newProgram() {
    // The :: picks the free function, which this member's name would otherwise hide. Only on
    // success does -1 ask followProgram to show the bank of the current program.
    if (::newProgram(synth)) synth->programPage = -1;
}

void CSynthPanel::deleteProgram() { ::deleteProgram(synth); }

void CSynthPanel::renameProgram() {
    CBase* p = synth->currentProgram();
    if (!p) return;
    CInputDialog dialog(this, "Rename", p->getName());
    if (!dialog.runModal()) return;
    synth->setProgramName(synth->currentProgramIndex, dialog.getText());
    // The selector and the page show the name, so both are refreshed through the flag.
    synth->raiseChange(changeProgram);
}

void CSynthPanel::saveProgram() {
    CSynthProgram* p = synth->currentSynthProgram();
    if (!p) return;
    CSaveFileWindow w(this, "Save as");
    w.setFilter(".qvs");
    CProject* project = synth->project;
    if (project) w.fillList(project->presetFolder, true);
    w.setPath(pathChangeExt(p->getName(), ".qvs"), false);
    if (!w.runModal()) return;
    // The folder is remembered in the project, so the next open or save dialog starts where this
    // one ended.
    if (project) project->presetFolder = w.getFolder();
    CStr path = w.getPath();
    if (path.isEmpty()) return;
    // Only a name without an extension gets one: "lead" becomes "lead.qvs", while "lead.bak" is
    // kept as typed.
    if (pathExt(path).isEmpty()) path = path + ".qvs";
    CFileStream out(path, 1);
    if (!out.isOpen()) {
        messageBox(this, "Save as", CStr("The file cannot be written:\n") + path, 1);
        return;
    }
    synth->writeProgramFile(&out, p);
    // The result of close is the one sign of an incomplete write that this method checks, so the
    // file is closed explicitly and not left to the destructor.
    if (!out.close()) messageBox(this, "Save as", CStr("The file was not written completely:\n") + path, 1);
}

void CSynthPanel::openProgram() {
    CFileWindow w(this, "Open...");
    w.setFilter(".qvs|.sf2");
    CProject* project = synth->project;
    if (project) w.fillList(project->presetFolder, true);
    if (!w.runModal()) return;
    if (project) project->presetFolder = w.getFolder();
    reportErrors(this, openProgramFile(synth, w.getPath()));
}

// Copies the dragged items into plain entries before anything is loaded. An entry records only
// whether an object was attached, not the object itself, and dropFiles is also told whether page 0
// is showing.
void CSynthPanel::dropItems() {
    CList* items = app ? app->dragItems() : nullptr;
    if (!items) return;
    std::vector<CDropEntry> entries;
    CListNode* n = nullptr;
    while (CDropItem* item = static_cast<CDropItem*>(items->next(n))) {
        CDropEntry e;
        e.path = item->path;
        e.kind = item->kind;
        e.hasObject = item->object != nullptr;
        entries.push_back(e);
    }
    reportErrors(this, dropFiles(synth, entries, body->page == 0));
}
