/*
 * Shows the chord window and turns mouse, key and menu input into pad notes, chord edits and
 * program changes. The chord component holds the shared state, such as the selected pad, edit mode
 * and scroll position, and the controls read it when they paint. Handlers that change what the
 * body shows raise changeProgram on the component, and idle answers by building the body anew. Pad
 * lights are polled instead, each comparing its chord's level with the one it last drew. Notes
 * started by mouse, pad key or p leave a mark that the matching release checks before it sends the
 * note-off.
 */
#include "processors/chords/win/chord_panel.h"

#include <vector>

#include "engine/engine_links.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/view_look_elements.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "processors/chords/chord_pad.h"
#include "processors/win/power_button.h"
#include "processors/program_commands.h"
#include "processors/win/processor_menus.h"

namespace {

constexpr int kPads = 8;
constexpr int kPadWidth = 64;
constexpr int kPadHeight = 48;
// Pad width plus a gap of 8. Pad 7 starts at 8 + 72 * 7 = 512 and ends at 576, inside the editor
// width of 590.
constexpr int kPadPitch = 72;
constexpr int kKeyboardX = 8;
constexpr int kKeyboardY = 64;
constexpr int kScrollTotal = 700;
constexpr int kCaptionGap = 3;  // the toolkit's gap under the caption
// Root choices take 100 to 111, one for each pitch class. The other ids must stay below 100,
// because padMenu reads anything from kMenuRoot up as a root.
constexpr int kMenuClear = 1, kMenuCopy = 2, kMenuPaste = 3, kMenuRoot = 100;
// The keys a s d f g h j k play pads 0..7.
const char kPadKeys[kPads + 1] = "asdfghjk";


// The position in kPadKeys is the pad's index, so 'f' gives 3. The comparison is exact: a capital
// letter matches no pad.
int padOfKey(int key) {
    for (int i = 0; i < kPads; ++i)
        if (key == kPadKeys[i]) return i;
    return -1;
}

// Only the width is fixed here; build works out the height and stores it in the same editorRect.
CCompPanel* makeChordPanel(CComp* comp, CApp* app, CWindow* parent) {
    comp->editorRect.width = 590;
    return new CChordPanel(static_cast<CChord*>(comp), app, parent, windowCaption);
}

void openChordEditor(CChord* chord, int show) { toggleComponentWindow(chord, show, makeChordPanel); }

}  // namespace

void registerChordEditor() { CChord::editorOpener = &openChordEditor; }

// The body takes 8 + 48 = 56 pixels with the editor closed. In edit mode the 2 and 16 are the
// scroll bar's gap and height as build places it, so both places must change together.
int chordWindowHeight(CWindow* w, bool editMode) {
    const int frame = (w->flags & windowNoFrame) ? 0 : frameWidth;
    const int caption = w->captionBar ? captionHeight + kCaptionGap : 0;
    const int bar = w->toolbar ? w->toolbar->height : 0;
    // Down to the pads row's bottom, or to the scroll bar's under the
    // keyboard: no margin below either.
    const int content = editMode ? kKeyboardY + kChordKeyboardHeight + 2 + 16 : 8 + kPadHeight;
    return caption + bar + content + 2 * frame;
}

CChordPadControl::CChordPadControl(CChordPanel* p, int i) : CControl(p), panel(p), index(i) {}

void CChordPadControl::paint(CCanvas* canvas, CRect r) {
    CChordPad* c = panel->chordAt(index);
    const bool selected = panel->chord->selectedPadIndex == index;
    drawSkinItem(canvas, r, &lookChordPad, 0);
    CStr text = c ? c->chordName : CStr();
    // The selected pad marks that it has no name, with "Edit" on or off;
    // other unnamed pads stay blank.
    if (text.isEmpty() && selected) text = "...";
    const Color colour = selected && panel->chord->editMode ? lookChordPadSelected.textColor : lookChordPad.textColor;
    canvas->drawText(colour, text, makeRect(r.left + 2, r.top + 10, r.right - 2, r.bottom), 0);
}

// The right button is tested first: it selects the pad and opens the menu without playing. The
// left button plays the pad and selects it.
void CChordPadControl::mouseDown(int, int, int buttons) {
    CChord* chord = panel->chord;
    if (buttons & 2) {
        chord->selectedPadIndex = index;
        panel->padMenu(this);
        return;
    }
    if (!(buttons & 1)) return;
    chord->padNoteOn(index);
    chord->selectedPadIndex = index;
    held = true;
}

void CChordPadControl::mouseUp(int, int, int) {
    // The change is raised here and not in mouseDown, because a rebuild in between would replace
    // this control by one whose held is false, and the note-off would be lost.
    if (!held) return;
    held = false;
    panel->chord->padNoteOff(index);
    // The body is rebuilt to show the selected chord.
    panel->chord->raiseChange(changeProgram);
}

CPadLight::CPadLight(CChordPanel* p, int i) : CControl(p), panel(p), index(i) { enabled = false; }

void CPadLight::paint(CCanvas* canvas, CRect r) {
    CChordPad* c = panel->chordAt(index);
    // The audio thread writes this value too. Relaxed order is enough, as no other data is read on
    // the strength of it.
    float level = c ? c->level.load(std::memory_order_relaxed) : 0.0f;
    level = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
    // Kept for pollChanged. It starts at -1, outside the range of a level, so a light that has not
    // been painted yet reports a change.
    drawnLevel = level;
    canvas->fillRect(mixColor(lookChordPadLed.fillColor, lookChordPadLed.symbolColor, level), r);
}

bool CPadLight::pollChanged() {
    CChordPad* c = panel->chordAt(index);
    // A pad without a chord counts as 0, as in paint, so its light is drawn once and then left
    // alone.
    const float level = c ? c->level.load(std::memory_order_relaxed) : 0.0f;
    return level != drawnLevel;
}

CChordKeyboard::CChordKeyboard(CChordPanel* p) : CControl(p), panel(p) {}

void CChordKeyboard::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(rgbColor(236, 236, 236), r);
    CChordPad* c = panel->chordAt(panel->chord->selectedPadIndex);
    bool marked[128] = {};
    // Without a chord nothing is marked; notes outside 0..127 are skipped to stay within the
    // array.
    for (int i = 0; c && i < c->notes.count; ++i)
        if (c->notes[i] >= 0 && c->notes[i] < 128) marked[c->notes[i]] = true;
    const int scroll = panel->chord->scrollX;
    const int h = r.bottom - r.top;
    // The chord's notes are marked in the selected pad's colour.
    const Color mark = lookChordPadSelected.textColor;
    // White keys first, then the black keys over them.
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 36; n <= 127; ++n) {
            int x, w;
            bool black;
            if (!chordKeyRect(n, &x, &w, &black) || black != (pass == 1)) continue;
            // chordKeyRect counts from the left end of the whole keyboard, so a key at 300 with a
            // scroll of 250 is drawn 50 from the edge. Keys partly in view are still drawn.
            const int left = r.left + x - scroll;
            if (left + w < r.left || left > r.right) continue;
            // A black key's zone is 20 wide; it is drawn narrower, centred.
            CRect key = black ? makeRect(left + 4, r.top, left + w - 4, r.top + 22) : makeRect(left, r.top, left + w, r.bottom);
            if (black)
                canvas->fillRect(marked[n] ? mixColor(mark, colorBlack, 0.3f) : rgbColor(20, 20, 20), key);
            else {
                // An unmarked white key gets no fill: the background already has its colour, and
                // only the line on its right edge sets it apart.
                if (marked[n]) canvas->fillRect(mark, key);
                canvas->setPenColor(rgbColor(120, 120, 120));
                canvas->line(left + w - 1, r.top, left + w - 1, r.bottom);
            }
            // Multiples of 12 are the Cs, labelled with their octave: 36 gives 1 and 60 gives 3.
            if (n % 12 == 0)
                canvas->drawText(rgbColor(60, 60, 60), intToStr(n / 12 - 2),
                                 makeRect(left, r.top + h - 16, left + w, r.bottom), textNoClip);
        }
}

void CChordKeyboard::mouseDown(int x, int y, int buttons) {
    if (!(buttons & 1)) return;
    // Adds back the scroll that paint subtracted, so the key found is the one under the pointer. A
    // negative result is no key and changes nothing.
    const int note = chordKeyboardNote(x + panel->chord->scrollX, y);
    if (note >= 0) toggleChordNote(panel->chord, panel->chord->selectedPadIndex, note);
}

void CTransposeButton::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    const Color c = toolbarSymbol();
    const int direction = step > 0 ? arrowUp : arrowDown;
    if (step == 12 || step == -12)
        drawArrowDotted(canvas, c, r, direction, 5);
    else
        drawArrow(canvas, c, r, direction, 5);
}

CChordPanel::CChordPanel(CChord* c, CApp* app, CWindow* parent, int32_t flags)
    : CProcessorPanel(c, app, parent, flags, 200, 200, 256, 64), chord(c), padLights(new CList) {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    powerButton = new CPowerButton(this, chord);
    powerButton->setBounds(2, 2, 18, 18);
    powerButton->hint = "Chords on/off";
    powerButton->name = "Power";
    powerButton->onChange = new CDelegate(this, &CChordPanel::powerClick);
    bar->addChild(powerButton);
    // Must come before the ASDF button, which is placed from the chooser's right edge; Edit is
    // placed from ASDF in turn.
    addProgramChooser(bar, 22);
    keyMapButton = new CSwitchButton(this, "ASDF", &chord->keyMap);
    keyMapButton->setBounds(programChooser->x + programChooser->width + 4, 2, 48, 18);
    keyMapButton->hint = "Trigger with A, S, D, F, G, H, J, K";
    keyMapButton->name = "ASDF";
    keyMapButton->onChange = new CDelegate(this, &CChordPanel::keyMapClick);
    bar->addChild(keyMapButton);
    editButton = new CSwitchButton(this, "Edit", &chord->editMode);
    editButton->setBounds(keyMapButton->x + keyMapButton->width + 8, 2, 48, 18);
    editButton->name = "Edit";
    editButton->onChange = new CDelegate(this, &CChordPanel::editClick);
    bar->addChild(editButton);
    // Must precede build, which counts the toolbar's height into the window's.
    setToolbar(bar);
    onDrop = new CMouseDelegate(this, &CChordPanel::dropped);
    build();
}

CChordPanel::~CChordPanel() {
    // The key-up of a pad still held cannot arrive once the window is gone, so its note is ended
    // here.
    releaseHeldPads();
    delete padLights;
    padLights = nullptr;
}

// Callers must expect null: there may be no current program, or fewer chords in it than pads in
// the window.
CChordPad* CChordPanel::chordAt(int i) {
    CChordProgram* p = chord->currentChordProgram();
    return p && i >= 0 && i < p->chordCount() ? p->chordAt(i) : nullptr;
}

void CChordPanel::deleteChildren() {
    // The lights go with the client's children, so the list is emptied first; otherwise idle would
    // poll deleted controls.
    if (padLights) padLights->clear();
    CCompPanel::deleteChildren();
}

void CChordPanel::build() {
    client->deleteChildren();
    padLights->clear();
    // These pointed to the children just removed. Outside edit mode the editor's pointers stay
    // null until a later build.
    for (CChordPadControl*& p : pads) p = nullptr;
    for (CTransposeButton*& t : transpose) t = nullptr;
    keyboard = nullptr;
    scrollBar = nullptr;
    triggerLabel = nullptr;
    for (int i = 0; i < kPads; ++i) {
        CChordPadControl* pad = new CChordPadControl(this, i);
        pad->setBounds(8 + kPadPitch * i, 8, kPadWidth, kPadHeight);
        pad->name = intToStr(i);
        client->addChild(pad);
        pads[i] = pad;
        CPadLight* light = new CPadLight(this, i);
        light->setBounds(pad->x + 2, pad->y + 2, 8, 8);
        client->addChild(light);
        padLights->add(light);
    }
    if (chord->editMode) {
        keyboard = new CChordKeyboard(this);
        keyboard->setBounds(kKeyboardX, kKeyboardY, kChordKeyboardWidth, kChordKeyboardHeight);
        keyboard->name = "Keyboard";
        client->addChild(keyboard);
        const int bx = kKeyboardX + kChordKeyboardWidth + 4;
        // The buttons form a diamond: octave up on the left, semitone up at the top, semitone down
        // at the bottom, octave down on the right.
        const struct {
            int step, x, y;
        } buttons[4] = {{12, bx, 76}, {1, bx + 20, 64}, {-1, bx + 20, 88}, {-12, bx + 40, 76}};
        for (int i = 0; i < 4; ++i) {
            CTransposeButton* b = new CTransposeButton(this, buttons[i].step);
            b->setBounds(buttons[i].x, buttons[i].y, 20, 20);
            b->name = intToStr(buttons[i].step);
            b->onChange = new CDelegate(this, &CChordPanel::transposeClick);
            client->addChild(b);
            transpose[i] = b;
        }
        scrollBar = new CScrollBar(this);
        scrollBar->vertical = false;
        scrollBar->setBounds(kKeyboardX, kKeyboardY + kChordKeyboardHeight + 2, kChordKeyboardWidth, 16);
        scrollBar->setRange(kScrollTotal, kChordKeyboardWidth);
        scrollBar->setPosition(chord->scrollX);
        // Read back from the bar so that painting, clicks and the bar share one position, whatever
        // the bar made of the stored one.
        chord->scrollX = scrollBar->position;
        // Attached after the position is set, so restoring the scroll does not run the handler.
        scrollBar->onChange = new CDelegate(this, &CChordPanel::scrolled);
        client->addChild(scrollBar);
        triggerLabel = new CLabel(this);
        triggerLabel->setBounds(bx, scrollBar->y, 68, 16);
        triggerLabel->alignment = textLeft;
        // The text is fixed until the next build, so a new selection shows here only after
        // changeProgram.
        triggerLabel->caption = CStr("Trigger: ") + noteName(kFirstPadNote + chord->selectedPadIndex, true);
        triggerLabel->name = "Trigger";
        client->addChild(triggerLabel);
    }
    const int h = chordWindowHeight(this, chord->editMode != 0);
    setSize(getSize().x, h);
    chord->editorRect.height = h;
    layout();
    repaint();
}

void CChordPanel::powerClick(CControl*) {
    chord->setPower(chord->power ? 0 : 1);
    powerButton->repaint();
    if (chord->project) chord->project->raiseChange(changeRedraw);
}

void CChordPanel::keyMapClick(CControl*) {
    // Pads held by key stay held until their keys come up.
    chord->keyMap = chord->keyMap ? 0 : 1;
    keyMapButton->repaint();
}

void CChordPanel::editClick(CControl*) {
    chord->editMode = chord->editMode ? 0 : 1;
    // The editor's controls exist only in edit mode, so the switch needs a full rebuild, which
    // idle does after this click.
    chord->raiseChange(changeProgram);
}

void CChordPanel::programMenu(CControl*) {
    CProject* project = chord->project;
    // Chord sets open in the chord folder when there is one.
    const CStr folder = project ? project->chordPresetFolder() : CStr();
    const CStr start = isDirectory(folder) ? folder : CStr();
    switch (programMenuChoice(this, programChooser)) {
    case programMenuAdd: addChordProgram(chord); break;
    case programMenuDelete: deleteChordProgram(chord); break;
    case programMenuOpen: {
        const CStr path = choosePresetFile(this, project, false, ".qvh", CStr(), start);
        if (!path.isEmpty()) loadChordSet(chord, path);
        break;
    }
    case programMenuSave: {
        if (!chord->currentChordProgram()) break;
        // No name is proposed: the field holds the extension alone.
        const CStr path = choosePresetFile(this, project, true, ".qvh", CStr(), start);
        if (!path.isEmpty()) reportPresetSave(this, saveChordSet(chord, path), path);
        break;
    }
    case programMenuRename: {
        CChordProgram* p = chord->currentChordProgram();
        // The prompt fills a local string, so the program keeps its old name unless every check
        // below passes.
        CStr name;
        // The prompt's loop runs the idles: the program may have gone meanwhile.
        if (!p || !askProgramName(this, p->getName(), &name) || chord->currentChordProgram() != p) break;
        p->setName(name);
        chord->raiseChange(changeProgram);
        break;
    }
    default: break;
    }
}

void CChordPanel::padMenu(CChordPadControl* pad) {
    CChordPad* c = chordAt(pad->index);
    const bool hasNotes = c && c->notes.count > 0;
    std::vector<CMenuLine> lines;
    if (hasNotes) {
        lines.push_back({"Clear", kMenuClear});
        lines.push_back({CStr(), 0});
        lines.push_back({"Copy", kMenuCopy});
    }
    if (chord->clipboard) lines.push_back({"Paste", kMenuPaste});
    // A recognised chord can move to another root and keep its type: with the suffix "m7" the menu
    // offers m7 on all twelve roots and checks the present one.
    if (hasNotes && c->root >= 0) {
        lines.push_back({CStr(), 0});
        for (int r = 0; r < 12; ++r) {
            CMenuLine line{noteName(r, false) + " " + c->suffix, kMenuRoot + r};
            line.checked = r == c->root;
            lines.push_back(line);
        }
    }
    if (lines.empty()) return;
    const CPoint origin = controlOrigin(pad);
    const CPoint at = getPosition(false);
    const int chosen = popupChoice(this, at.x + origin.x, at.y + origin.y + pad->height, lines);
    const int i = pad->index;
    if (chosen == kMenuClear) clearChord(chord, i);
    else if (chosen == kMenuCopy) copyChord(chord, i);
    else if (chosen == kMenuPaste) pasteChord(chord, i);
    else if (chosen >= kMenuRoot) setChordRoot(chord, i, chosen - kMenuRoot);
    // Raised even when nothing was chosen, since the right click has already moved the selection.
    chord->raiseChange(changeProgram);
}

void CChordPanel::transposeClick(CControl* sender) {
    // Build attaches this handler to transpose buttons alone, so the cast holds. The step is in
    // semitones, 1 or 12 either way.
    transposeChord(chord, chord->selectedPadIndex, static_cast<CTransposeButton*>(sender)->step);
}

void CChordPanel::scrolled(CControl*) {
    chord->scrollX = scrollBar->position;
    // Repainting the keyboard is enough; a rebuild would replace the scroll bar while it is in
    // use.
    if (keyboard) keyboard->repaint();
}

void CChordPanel::dropped(CControl*, int, int, int) {
    CList* items = app ? app->dragItems() : nullptr;
    if (!items) return;
    std::vector<CStr> paths;
    CListNode* n = nullptr;
    // Items that carry an object are skipped, and the extension is compared in capitals, so
    // "a.qvh" and "a.QVH" both count. Loading starts once the whole list has been walked.
    while (CDropItem* item = static_cast<CDropItem*>(items->next(n)))
        if (!item->object && pathExt(item->path).upper() == ".QVH") paths.push_back(item->path);
    for (const CStr& path : paths) loadChordSet(chord, path);
}

void CChordPanel::releaseHeldPads() {
    for (int i = 0; i < kPads; ++i)
        if (heldKeys[i]) {
            // The mark is cleared along with the note-off, so a second call, say on closing after
            // the focus was lost, sends nothing twice.
            heldKeys[i] = 0;
            chord->padNoteOff(i);
        }
    if (playedPad >= 0) {
        chord->padNoteOff(playedPad);
        playedPad = -1;
    }
}

void CChordPanel::focus(bool gained) {
    CCompPanel::focus(gained);
    // A key released elsewhere never comes back here: nothing may hang.
    if (!gained) releaseHeldPads();
}

bool CChordPanel::keyDown(int key, int modifiers) {
    // Only the pad keys wait for no modifier key; the arrows and p act
    // whatever is held.
    const bool plain = (modifiers & (modShift | modCtrl | modAlt)) == 0;
    const int pad = padOfKey(key);
    if (pad >= 0 && chord->keyMap && plain) {
        if (heldKeys[pad]) return true;  // auto-repeat
        // Pad keys play one at a time: pressing s while a is down ends pad 0 before pad 1 starts.
        // The later key-up of a finds no mark and sends no second note-off.
        for (int i = 0; i < kPads; ++i)
            if (heldKeys[i]) {
                heldKeys[i] = 0;
                chord->padNoteOff(i);
            }
        heldKeys[pad] = 1;
        chord->padNoteOn(pad);
        return true;
    }
    if (key == keyLeft || key == keyRight) {
        const int next = chord->selectedPadIndex + (key == keyLeft ? -1 : 1);
        // The selection stops at the ends: right from pad 7 stays on 7.
        chord->selectedPadIndex = next < 0 ? 0 : (next >= kPads ? kPads - 1 : next);
        chord->raiseChange(changeProgram);
        return true;
    }
    if (key == 'p') {
        if (playedPad < 0) {
            // The pad is remembered because the arrows can move the selection while p is down, and
            // the note-off must go to the pad that was started. A value of 0 or more also stops
            // auto-repeat from playing it again.
            playedPad = chord->selectedPadIndex;
            chord->padNoteOn(playedPad);
        }
        return true;
    }
    return CCompPanel::keyDown(key, modifiers);
}

bool CChordPanel::keyUp(int key, int modifiers) {
    // Released whatever the switch and the modifiers are now.
    const int pad = padOfKey(key);
    if (pad >= 0 && heldKeys[pad]) {
        heldKeys[pad] = 0;
        chord->padNoteOff(pad);
        return true;
    }
    if (key == 'p' && playedPad >= 0) {
        chord->padNoteOff(playedPad);
        playedPad = -1;
        return true;
    }
    return CCompPanel::keyUp(key, modifiers);
}

bool CChordPanel::runCommand(CKeyCommand* command) {
    if (!command) return false;
    const int i = chord->selectedPadIndex;
    // The "|| true" reports the command as handled whatever the edit returned; only unknown
    // commands give false.
    if (command->command == "copy") return copyChord(chord, i) || true;
    if (command->command == "paste") return pasteChord(chord, i) || true;
    if (command->command == "delete") return clearChord(chord, i) || true;
    return false;
}

void CChordPanel::idle() {
    const int32_t flags = chord->changeFlags.load();
    if (flags & changeProgram) {
        // The flags are cleared before the rebuild, so a change raised during it waits for the
        // next idle. changeRepaint goes too, because build repaints everything; the other bits are
        // left alone.
        chord->changeFlags.fetch_and(~(changeProgram | changeRepaint));
        followProgram();
        build();
    } else if (flags & changeRepaint) {
        chord->changeFlags.fetch_and(~changeRepaint);
        for (CChordPadControl* p : pads) paintNow(p);
    }
    if (powerButton->pollChanged()) paintNow(powerButton);
    // Polled after any rebuild, so the list holds the lights now in the window.
    CListNode* n = nullptr;
    while (CPadLight* light = static_cast<CPadLight*>(padLights->next(n)))
        if (light->pollChanged()) paintNow(light);
}
