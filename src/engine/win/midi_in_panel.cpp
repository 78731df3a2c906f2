// The MIDI In editor window, its keyboard and the controller setup dialog.
#include "engine/midi_in_panel.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "engine/cable.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/midi_in_keyboard.h"
#include "engine/midi_message.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/sequencer_link.h"
#include "engine/undo.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"

namespace {

constexpr int kBarHeight = 22;
constexpr int kTrackHeight = 68;
constexpr int kColumn = 64;
constexpr int kTitleWidth = 128;
constexpr int kTitleTextInset = 4;  // a left-aligned label's text starts this far in

const Color kKeyWhite = rgbColor(240, 240, 240);
const Color kKeyBlack = rgbColor(40, 40, 40);
const Color kKeyEdge = rgbColor(90, 90, 90);
const Color kKeyDown = rgbColor(150, 190, 240);

// The engine's own knob: the parameter's name over its value 0..100 and a
// bar; dragging up raises it one step per two pixels.
class CParamKnob : public CControl {
public:
    CParamKnob(CWindow* w, CParamRef* r) : CControl(w), ref(r) {
        shown = current();
        label = ref ? ref->paramName() : CStr("param");
    }
    // Rounds to the nearest step: a value of 0.256 gives 25.6 + 0.5 = 26.1, so 26. It reads the
    // referenced component, which is why build() and idle() hold the project read lock when they
    // get here.
    int current() const { return ref ? static_cast<int>(ref->value() * 100.0f + 0.5f) : 0; }
    // Paints what the build and the polls read (under the guard, while the
    // reference was the window's): never the reference itself.
    void paint(CCanvas* canvas, CRect r) override {
        drawSkinItem(canvas, r, &lookValue, 0);
        const Color text = lookValue.textColor;
        canvas->drawText(text, label, makeRect(2, 2, r.right - 2, 18), 0);
        canvas->drawText(text, intToStr(shown), makeRect(2, 18, r.right - 2, 34), 0);
        const int w = (r.right - 8) * shown / 100;
        canvas->fillRect(lookValue.symbolColor, makeRect(4, r.bottom - 8, 4 + (w > 0 ? w : 0), r.bottom - 4));
    }
    // A drag is measured from the press and not from the previous move, so the division by 2 in
    // mouseMove() does not lose the odd pixels of a slow drag. Pressed at y = 40 with 50 shown, a
    // move to y = 21 gives 50 + 19 / 2 = 59.
    void mouseDown(int x, int y, int buttons) override {
        dragY = y;
        dragValue = shown;
    }
    void mouseMove(int x, int y, int buttons) override {
        if (!(buttons & 1)) return;
        int v = dragValue + (dragY - y) / 2;
        v = v < 0 ? 0 : (v > 100 ? 100 : v);
        // The step is compared first, so mouse movement within one step does not set the parameter
        // again.
        if (v == shown || !ref || !ref->comp) return;
        shown = v;
        ref->comp->setParam(ref->index, v * 0.01f);
        if (ref->comp->project) ref->comp->project->parameterTouched(ref->comp, ref->index, v * 0.01f);
        repaint();
    }
    bool pollChanged() override {
        const int v = current();
        if (v == shown) return false;
        shown = v;
        return true;
    }
    CParamRef* ref;
    CStr label;
    int shown = 0;
    int dragY = 0;
    int dragValue = 0;
};

std::atomic<ParamKnobFactory> knobFactory{nullptr};

CButton* button(CWindow* w, const char* caption, int x, int y, int width, CDelegate* onChange) {
    CButton* b = new CButton(w);
    b->caption = caption;
    b->name = caption;
    b->setBounds(x, y, width, 20);
    b->onChange = onChange;
    w->addChild(b);
    return b;
}

}  // namespace

void setParamKnobFactory(ParamKnobFactory factory) { knobFactory.store(factory); }

CControl* createParamKnob(CWindow* window, CParamRef* ref) {
    // An installed factory is asked first; if it returns null the built-in knob is made, so
    // callers get a control in either case.
    if (ParamKnobFactory f = knobFactory.load())
        if (CControl* c = f(window, ref)) return c;
    return new CParamKnob(window, ref);
}

// ---- keyboard ----

CKeyboardView::CKeyboardView(CWindow* w, CMidiIn* c) : CControl(w), comp(c), scroll(kKeyboardStartScroll) {
    name = "keyboard";
}

void CKeyboardView::setScroll(int offset) {
    // When the view is wider than the whole keyboard, most is negative. The test against 0
    // therefore has to come last.
    const int most = kKeyboardWhiteKeys * kKeyboardWhiteWidth - width;
    scroll = offset > most ? most : offset;
    if (scroll < 0) scroll = 0;
}

void CKeyboardView::paint(CCanvas* canvas, CRect r) {
    const int w = kKeyboardWhiteWidth;
    const int depth = keyboardBlackDepth(height);
    const int held = comp ? comp->heldNote : -1;
    canvas->fillRect(kKeyEdge, r);
    // Starts at the first white key that is at least partly in view: with keys 12 wide and a
    // scroll of 30 that is key 2, drawn from x = -6.
    for (int k = scroll / w; k < kKeyboardWhiteKeys && k * w - scroll < width; ++k) {
        const int x = k * w - scroll;
        const int note = keyboardWhiteNote(k);
        canvas->fillRect(note == held ? kKeyDown : kKeyWhite, makeRect(x + 1, 0, x + w, height));
        if (note % 12 == 0)
            canvas->drawText(rgbColor(60, 60, 60), noteName(note, true), makeRect(x + 1, height - 32, x + w, height),
                             0);
    }
    // Black keys need a second pass, because each overlaps the white key to its right, which would
    // be painted over it. The pass starts one key earlier, since the black key after a hidden
    // white key can still reach into view; at scroll 0 that makes k = -1, which the test below
    // skips.
    for (int k = scroll / w - 1; k < kKeyboardWhiteKeys && k * w - scroll < width; ++k) {
        if (k < 0 || !keyboardHasBlackAfter(k)) continue;
        const int x = (k + 1) * w - kKeyboardBlackWidth / 2 - scroll;
        const int note = keyboardWhiteNote(k) + 1;
        canvas->fillRect(note == held ? kKeyDown : kKeyBlack, makeRect(x, 0, x + kKeyboardBlackWidth, depth));
    }
}

void CKeyboardView::mouseDown(int x, int y, int buttons) {
    // Any button plays the key under it.
    if (!(buttons & 7) || !comp) return;
    // The same press plays a note and can scroll the keyboard, so its position and the scroll
    // offset at that moment are kept for mouseMove().
    pressed = true;
    pressX = x;
    pressScroll = scroll;
    comp->keyboardNote(keyboardNoteAt(x + scroll, y, height), true);
    repaint();
}

void CKeyboardView::mouseMove(int x, int y, int buttons) {
    if (!pressed || !(buttons & 7)) return;
    // Moving right by 20 lowers the offset by 20, so the keys follow the pointer. The note stays
    // the one that was pressed.
    setScroll(pressScroll - (x - pressX));
    repaint();
}

void CKeyboardView::mouseUp(int x, int y, int buttons) {
    if (!pressed) return;
    pressed = false;
    if (comp) comp->keyboardNote(0, false);
    repaint();
}

// ---- controller setup ----

CControllerSetupDialog::CControllerSetupDialog(CWindow* owner, CProject* p)
    : CDialog(owner, CStr("MIDI CC to param setup"), windowCaption | windowCentre), project(p) {
    setSize(256, 512);
    startButton = new CButton(this);
    startButton->setBounds(8, 8, 48, 20);
    // The project may already be learning when the dialog opens, so the caption is taken from its
    // state.
    startButton->caption = project && project->remoteLearn ? "Done" : "Start";
    startButton->name = "Start";
    startButton->onChange = new CDelegate(this, &CControllerSetupDialog::onStartDone);
    addChild(startButton);
    list = new CControl(this);
    list->name = "bindings";
    list->setBounds(8, 36, 232, 16 * 18 + 4);
    list->onPaint = new CPaintDelegate(this, &CControllerSetupDialog::paintList);
    addChild(list);
    if (app) app->startTimer(this, 100, true);
}

CControllerSetupDialog::~CControllerSetupDialog() {
    // The timer was started for this object, which onSetupCC() keeps on the stack, so it has to
    // stop before the object is gone.
    if (app) app->stopTimer(this);
}

CStr CControllerSetupDialog::lineText(int i, int controller) {
    // For i = 0, controller 7 gives "01 - CC 7" and a negative controller gives "01 - undefined".
    char head[16];
    std::snprintf(head, sizeof head, "%.2d - ", i + 1);  // two digits: "01"
    if (controller < 0) return CStr(head) + CStr("undefined");
    return CStr(head) + CStr("CC ") + intToStr(controller);
}

void CControllerSetupDialog::setLearning(bool on) {
    if (!project) return;
    // The dialog's button and its close() both change the state through here, which keeps the
    // caption in step with the project.
    project->setCcLearn(on);
    startButton->caption = on ? "Done" : "Start";
    repaint();
}

void CControllerSetupDialog::onStartDone(CControl* sender) { setLearning(!(project && project->remoteLearn)); }

void CControllerSetupDialog::close() {
    // Closing while learning ends the learning.
    if (project && project->remoteLearn) setLearning(false);
    CDialog::close();
}

void CControllerSetupDialog::timer() {
    // The MIDI remote learns on the audio thread: the list follows.
    if (visible) list->repaint();
}

void CControllerSetupDialog::paintList(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookListBox, 0);
    for (int i = 0; i < 16 && project; ++i)
        canvas->drawText(lookListBox.textColor, lineText(i, project->remote[i].controller),
                         makeRect(6, 2 + 18 * i, r.right - 4, 2 + 18 * i + 18), textLeft);
}

// ---- the editor ----

void CMidiIn::openEditor(int show) {
    // The window is created on the first opening and kept for later ones. Without a parent window
    // or application nothing is changed, so a later call can try again.
    if (!editor) {
        CWindow* parent = editorWindowParent(this);
        CApp* app = parent ? parent->app : nullptr;
        if (!app) return;
        editor = new CMidiInPanel(this, app, parent);
        editor->show(true);
        CComp::openEditor(show);
        return;
    }
    if (editor->visible)
        editor->close();
    else
        editor->show(true);
    CComp::openEditor(show);
}

// The window takes the position and size kept in editorRect, with 566 by 160 where no size is
// stored. The controls come from build(), which idle() calls again whenever they no longer fit the
// state.
CMidiInPanel::CMidiInPanel(CMidiIn* c, CApp* app, CWindow* parent)
    : CCompPanel(c, app, parent, windowCaption, c->getName(), c->editorRect.x, c->editorRect.y,
                 c->editorRect.width > 0 ? c->editorRect.width : 566,
                 c->editorRect.height > 0 ? c->editorRect.height : 160),
      midiIn(c), keyboard(nullptr), setupDialog(nullptr) {
    resize();
    build();
}

CMidiInPanel::~CMidiInPanel() { knobs.clear(); }

void CMidiInPanel::layout() {
    CCompPanel::layout();
    // The test of showKeyboard protects the stored height: onKeybToggle() clears the setting
    // before it shrinks the window, while the old keyboard control stands until the rebuild.
    // Without the test, a layout in between would store the squeezed height instead of the one to
    // restore.
    if (keyboard && midiIn->showKeyboard) midiIn->keyboardHeight = keyboard->height;
}

void CMidiInPanel::paintToggle(CControl* sender, CCanvas* canvas, CRect r) {
    CButton* b = static_cast<CButton*>(sender);
    const bool on = (b->data == 0 && midiIn->showTrack) || (b->data == 1 && midiIn->showKeyboard);
    // Lit in the selection colour while its setting is on.
    CLookElement* e = on ? &lookTreeSel : &lookButton;
    drawSkinItem(canvas, r, e, 0);
    canvas->drawText(e->textColor, b->caption, r, 0);
}

// Makes all child controls anew from the state in midiIn, from top to bottom with y as the height
// used so far: the toggle bar (22, absent in edit mode), the track section (68) and the keyboard
// in the rest. As it deletes the buttons, their handlers set rebuildEditor and leave the call to
// idle().
void CMidiInPanel::build() {
    // The knob list and shownRefs describe the controls that are about to be deleted, so they are
    // emptied first. keyboard is reset as well, because layout() and idle() use it whenever it is
    // not null.
    knobs.clear();
    shownRefs.clear();
    deleteChildren();
    keyboard = nullptr;
    CProject* p = midiIn->project;
    const bool editMode = p && p->paramEditMode;
    int y = 0;
    if (!editMode) {
        CButton* track = button(this, "Track", 2, 1, 40, new CDelegate(this, &CMidiInPanel::onTrackToggle));
        track->data = 0;
        track->onPaint = new CPaintDelegate(this, &CMidiInPanel::paintToggle);
        CButton* keyb = button(this, "Keyb", 44, 1, 40, new CDelegate(this, &CMidiInPanel::onKeybToggle));
        keyb->data = 1;
        keyb->onPaint = new CPaintDelegate(this, &CMidiInPanel::paintToggle);
        y = kBarHeight;
    }
    if (midiIn->showTrack) {
        CComp* target = midiIn->target;
        int x = 2;
        CLabel* title = new CLabel(this);
        title->name = "track";
        // A selected track that feeds nothing (a drum or audio track) is
        // named alone.
        CComp* track = midiIn->selectedTrack;
        const CStr text = !track    ? CStr("No track selected")
                          : target ? track->getName() + CStr(" - ") + target->getName()
                                   : track->getName();
        title->caption = text;
        // Names wider than the label are cut by it and shown whole as its hint.
        if (canvas->textWidth(text) > kTitleWidth - kTitleTextInset) title->hint = text;
        title->setBounds(x, y + 1, kTitleWidth, 20);
        addChild(title);
        x += kTitleWidth + 4;
        if (target && target->type == compPlugin) {
            button(this, editMode ? "Done" : "Edit", x, y + 1, 40, new CDelegate(this, &CMidiInPanel::onEditToggle));
            x += 44;
        }
        if (editMode) button(this, "Setup CC", x, y + 1, 64, new CDelegate(this, &CMidiInPanel::onSetupCC));
        const int rowY = y + 23;
        int cx = 2;
        if (target) {
            // The references as steps leave them between blocks: copied,
            // and read by the columns as they are made, under the model lock
            // (at most 16 columns; blocks go on).
            CProjectReadLock lock(midiIn->project);
            // The copy outlives the build: showsCurrentRefs() compares it with the target's list
            // to find out whether the columns are still right.
            for (CParamRef* ref : listItems<CParamRef>(target->paramRefs)) shownRefs.push_back(ref);
            const std::vector<CParamRef*>& refs = shownRefs;
            int k = 0;
            for (CParamRef* ref : refs) {
                if (editMode) {
                    CButton* remove = button(this, "x", cx, rowY, kColumn, new CDelegate(this, &CMidiInPanel::onRemoveRef));
                    // data holds the column number, with which onRemoveRef() and onParamChosen()
                    // look up the reference in the target's list. It is right only as long as the
                    // columns match that list.
                    remove->data = k;
                    CComboBox* chooser = new CComboBox(this);
                    chooser->name = "param";
                    chooser->data = k;
                    for (int i = 0; i < target->paramCount(); ++i) chooser->addItem(target->paramName(i));
                    // The entries were added in parameter order, so an entry's number is the
                    // parameter index, here and in onParamChosen().
                    chooser->selected = ref->index;
                    chooser->setBounds(cx, rowY + 22, kColumn - 2, 20);
                    chooser->onChange = new CDelegate(this, &CMidiInPanel::onParamChosen);
                    addChild(chooser);
                } else {
                    CControl* knob = createParamKnob(this, ref);
                    knob->name = "knob";
                    knob->setBounds(cx, rowY, kColumn - 2, 42);
                    addChild(knob);
                    knobs.add(knob);
                }
                cx += kColumn;
                ++k;
            }
            if (editMode && refs.size() < 16)
                button(this, "+", cx, rowY, 20, new CDelegate(this, &CMidiInPanel::onAddRef));
        }
        y += kTrackHeight;
    }
    if (midiIn->showKeyboard) {
        keyboard = new CKeyboardView(this, midiIn);
        // The keyboard gets what the sections above leave, but at least 8 pixels: a client height
        // of 160 with toggle bar and track section gives 160 - 90 = 70.
        const int h = client->height - y;
        keyboard->setBounds(0, y, client->width, h > 8 ? h : 8);
        keyboard->setAnchors(anchorStretch, 0, 0);
        keyboard->setScroll(kKeyboardStartScroll);
        addChild(keyboard);
        midiIn->keyboardHeight = keyboard->height;
    }
    repaint();
}

// Brings the window up to date with the project: finds the selected track and the component it
// feeds, rebuilds the controls if they no longer match, then refreshes the binding list and the
// knobs.
void CMidiInPanel::idle() {
    CProject* p = midiIn->project;
    if (!p) return;
    // The request is read and cleared before the work starts, so one made during the rebuild is
    // kept for the next call.
    const bool rebuild = midiIn->rebuildEditor != 0;
    midiIn->rebuildEditor = 0;
    CComp* sequencer = p->findSequencerComp();
    CComp* track = sequencer ? firstSelectedTrack(sequencer) : nullptr;
    if (track != midiIn->selectedTrack || rebuild || !showsCurrentRefs()) {
        // Edit mode ends when another track is selected; a rebuild for the same track keeps it.
        if (track != midiIn->selectedTrack) p->paramEditMode = false;
        // Cleared first, so that a track without an output or a cable ends up with no target
        // instead of the previous one.
        midiIn->target = nullptr;
        CMidiBuffer* out = track ? track->firstMidiOutput() : nullptr;
        if (out) {
            // The cable lists change between blocks: walked under the guard.
            CProjectLock lock(p);
            for (CComp* c : listItems<CComp>(p->children)) {
                for (CMidiCable* cable : listItems<CMidiCable>(c->midiCables))
                    if (cable->sourcePin == out) midiIn->target = c;
                // The first component in the project's order with a cable from the track's output
                // becomes the target; the search stops there.
                if (midiIn->target) break;
            }
        }
        midiIn->selectedTrack = track;
        build();
    }
    if (p->changeFlags.load() & changeBindings) {
        // Clears this one bit in a single atomic step, so other flags survive, even those set
        // since the load. It is cleared whether or not the setup dialog is open.
        p->changeFlags.fetch_and(~changeBindings);
        if (setupDialog) setupDialog->list->repaint();
    }
    // The knobs read their references' components: polled while no step
    // can take one away (a few reads; the repaints follow outside).
    std::vector<CControl*> changed;
    {
        CProjectReadLock lock(p);
        // The references may have changed since the check above. The knobs are then left unread
        // until the next call rebuilds them.
        if (showsCurrentRefs())
            for (CControl* k : listItems<CControl>(knobs))
                if (k->pollChanged()) changed.push_back(k);
    }
    for (CControl* k : changed) k->repaint();
    if (keyboard && midiIn->showKeyboard) midiIn->keyboardHeight = keyboard->height;
}

// Compares the count and then the pointers in order, so an added, removed or moved reference is
// noticed, but not a new parameter index inside the same one. Without a target the answer is true
// only if no references are recorded.
bool CMidiInPanel::showsCurrentRefs() {
    CComp* target = midiIn->target;
    CProject* p = midiIn->project;
    if (!target || !p) return shownRefs.empty();
    // idle() also calls this while it holds a read lock on the same project, so the lock has to
    // allow one thread to take it twice.
    CProjectReadLock lock(p);
    // The target may have left the project, so its pointer has to be found among the children
    // before its list is read.
    if (p->children.indexOf(target) < 0) return false;
    // Without the track section no column stands.
    if (!midiIn->showTrack) return true;
    if (target->paramRefs.count != static_cast<int>(shownRefs.size())) return false;
    int i = 0;
    for (CParamRef* ref : listItems<CParamRef>(target->paramRefs))
        if (ref != shownRefs[static_cast<size_t>(i++)]) return false;
    return true;
}

void CMidiInPanel::onTrackToggle(CControl* sender) {
    midiIn->showTrack = midiIn->showTrack ? 0 : 1;
    CPoint s = getSize();
    // The window changes by exactly the height of the section, so the space left for the keyboard
    // stays the same.
    setSize(s.x, s.y + (midiIn->showTrack ? kTrackHeight : -kTrackHeight));
    midiIn->rebuildEditor = 1;
}

void CMidiInPanel::onKeybToggle(CControl* sender) {
    // Read before the window is resized. With a stored height of 70, hiding the keyboard takes 70
    // off the window and showing it adds 70 again; with none stored the size stays as it is.
    const int h = midiIn->keyboardHeight > 0 ? midiIn->keyboardHeight : 0;
    midiIn->showKeyboard = midiIn->showKeyboard ? 0 : 1;
    CPoint s = getSize();
    setSize(s.x, s.y + (midiIn->showKeyboard ? h : -h));
    midiIn->rebuildEditor = 1;
}

void CMidiInPanel::onEditToggle(CControl* sender) {
    if (CProject* p = midiIn->project) p->paramEditMode = !p->paramEditMode;
    midiIn->rebuildEditor = 1;
}

void CMidiInPanel::onSetupCC(CControl* sender) {
    if (setupDialog) return;
    CControllerSetupDialog dialog(this, midiIn->project);
    // While runModal() runs, idle() can reach the dialog's list through this pointer. It has to be
    // cleared before the dialog, a local object, is destroyed, and until then it keeps a second
    // dialog from opening.
    setupDialog = &dialog;
    dialog.runModal();
    setupDialog = nullptr;
}

void CMidiInPanel::onRemoveRef(CControl* sender) {
    CComp* target = midiIn->target;
    CProject* p = midiIn->project;
    if (!target || !p) return;
    CParamRef* ref;
    {
        CProjectReadLock lock(p);
        ref = static_cast<CParamRef*>(target->paramRefs.getAt(sender->data));
    }
    if (!ref) return;
    // The reference is taken out through an undo step instead of being deleted here. The column on
    // screen stays until idle() rebuilds the window.
    CUndoAction* step = p->beginUndoStep(CStr("Delete"), p, changeBindings | changeStructure);
    step->recordRemove(ref, &target->paramRefs);
    p->commitUndoStep(step, true);
    midiIn->rebuildEditor = 1;  // never from inside the pressed button
}

void CMidiInPanel::onAddRef(CControl* sender) {
    CComp* target = midiIn->target;
    CProject* p = midiIn->project;
    // The limit is tested again here, because the list may have grown since the "+" button was
    // made.
    if (!target || !p || target->paramRefs.count >= 16) return;
    CUndoAction* step = p->beginUndoStep(CStr("Add"), p, changeBindings | changeStructure);
    step->recordInsert(new CParamRef(target, 0), &target->paramRefs, -1);
    p->commitUndoStep(step, true);
    midiIn->rebuildEditor = 1;
}

void CMidiInPanel::onParamChosen(CControl* sender) {
    CComp* target = midiIn->target;
    if (!target) return;
    CParamRef* ref;
    {
        CProjectReadLock lock(midiIn->project);
        ref = static_cast<CParamRef*>(target->paramRefs.getAt(sender->data));
    }
    const int i = static_cast<CComboBox*>(sender)->selected;
    // The range test covers a chooser with no valid selection. The index is written straight into
    // the existing reference, so neither an undo step nor a rebuild follows from it.
    if (ref && i >= 0 && i < target->paramCount()) ref->index = i;
}
