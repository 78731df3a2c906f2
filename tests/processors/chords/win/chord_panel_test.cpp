// The chord window driven by real messages under Xvfb: the pads and edit
// mode, the keyboard's clicks, pad keys (a then s, auto-repeat, "ASDF" off,
// a key released after the switch, p and a focus loss), chord sets through
// the program menu, and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../processor_fixture.h"
#include "../../win/processor_gui.h"
#include "engine/engine_links.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/file_paths.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "processors/chords/chord_table.h"
#include "processors/chords/win/chord_panel.h"
#include "processors/win/power_button.h"
#include "processors/win/processor_menus.h"
#include "test_preset_folder.h"
#include "test_support.h"

using namespace proctest;

namespace {

class ChordWindow : public GuiTest {
protected:
    void SetUp() override {
        registerChordEditor();
        // The chord elements as a look sets them: a plain face to tell text
        // from, a highlight apart from the text, a light between two colours.
        lookChordPad.setFillColor(rgbColor(60, 62, 70));
        lookChordPad.setShape(1);
        lookChordPad.setFrame(1, rgbColor(10, 10, 12));
        lookChordPad.setTextColor(rgbColor(230, 230, 230));
        lookChordPadSelected.setTextColor(rgbColor(254, 127, 0));
        lookChordPadLed.setFillColor(rgbColor(20, 40, 20));
        lookChordPadLed.setSymbolColor(rgbColor(100, 250, 140));
        project.reset(newTickProject());
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 20, 20));
        chord.reset(new CChord(project.get()));
        chord->createPorts();
        for (std::vector<int> notes : {std::vector<int>{60, 64, 67}, {62, 65, 69}, {64, 67, 71}}) {
            CChordPad* pad = new CChordPad;
            for (int n : notes) pad->notes.append(n);
            nameChord(pad);
            chord->currentChordProgram()->addChord(pad);
        }
        chord->editorParent = owner;
        chord->editorRect.x = 30;
        chord->editorRect.y = 30;
    }
    void TearDown() override {
        chord.reset();
        project.reset();
        CChord::editorOpener = nullptr;
        GuiTest::TearDown();
    }
    CChordPanel* open() {
        chord->openEditor(1);
        pumpPending();
        CChordPanel* w = dynamic_cast<CChordPanel*>(chord->editor);
        EXPECT_TRUE(w && isShown(w));
        idle();
        return w;
    }
    void idle() {
        chord->idle();
        pumpPending();
    }
    void click(CWindow* w, CControl* c, int dx, int dy) {
        const CPoint o = w->controlOrigin(c);
        clickAt(w, o.x + dx, o.y + dy);
    }
    // What the pads queued for the audio thread, as "on 36" / "off 36".
    std::vector<std::string> queued() {
        std::vector<std::string> out;
        uint32_t m;
        while (chord->padBuffer.pop(&m))
            out.push_back(std::string(midiData2(m) ? "on " : "off ") + std::to_string(midiData1(m)));
        return out;
    }
    int program0Chords() { return chord->currentChordProgram()->chordCount(); }
    std::unique_ptr<CProject> project;
    CWindow* owner = nullptr;
    std::unique_ptr<CChord> chord;
};

TEST_F(ChordWindow, PadsAndTheEditorAreLaidOutAndEditFits) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getSize().x, 590);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w->pads[i]->x, 8 + 72 * i);
        EXPECT_EQ(w->pads[i]->y, 8);
        EXPECT_EQ(w->pads[i]->width, 64);
        EXPECT_EQ(w->pads[i]->height, 48);
    }
    ASSERT_NE(w->keyboard, nullptr);
    EXPECT_EQ(w->keyboard->x, 8);
    EXPECT_EQ(w->keyboard->y, 64);
    EXPECT_EQ(w->scrollBar->width, 488);
    EXPECT_EQ(std::string(w->triggerLabel->caption.text()), "Trigger: C1");
    EXPECT_EQ(w->triggerLabel->width, 68);
    EXPECT_EQ(w->triggerLabel->height, 16);
    EXPECT_EQ(w->getSize().y, chordWindowHeight(w, true));
    // The window ends at the scroll bar's bottom edge, with no margin below.
    EXPECT_EQ(w->client->height, w->scrollBar->y + w->scrollBar->height);
    EXPECT_EQ(w->transpose[1]->y, 64);
    EXPECT_EQ(w->transpose[2]->y, 88);
    saveScreenshot(w, "chord_window_edit");
    // "Edit" off: the pads row alone.
    click(w, w->editButton, 20, 9);
    idle();
    EXPECT_EQ(chord->editMode, 0);
    EXPECT_EQ(w->keyboard, nullptr);
    EXPECT_EQ(w->getSize().y, chordWindowHeight(w, false));
    EXPECT_LT(w->getSize().y, chordWindowHeight(w, true));
    EXPECT_EQ(w->client->height, w->pads[0]->y + w->pads[0]->height);
    saveScreenshot(w, "chord_window_pads");
}

int chordColourDistance(Color a, Color b) {
    int r1, g1, b1, r2, g2, b2;
    splitColor(a, &r1, &g1, &b1);
    splitColor(b, &r2, &g2, &b2);
    return std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2);
}

// Pixels of a pad's face, its light and frame left out, that are not the
// face's fill (its text); or, given a text colour, the pixels nearer to it
// than to the fill and the other text colour (smoothed text blends).
int chordPadTextPixels(CChordPanel* w, const CBitmap& shot, int pad, Color only = 0xffffffff) {
    const CPoint o = w->controlOrigin(w->pads[pad]);
    const Color other = only == lookChordPad.textColor ? lookChordPadSelected.textColor : lookChordPad.textColor;
    int n = 0;
    for (int y = 12; y < w->pads[pad]->height - 3; ++y)
        for (int x = 3; x < w->pads[pad]->width - 3; ++x) {
            const Color c = pixelAt(shot, o.x + x, o.y + y);
            if (only == 0xffffffff) {
                n += c != lookChordPad.fillColor;
                continue;
            }
            const int d = chordColourDistance(c, only);
            n += d < chordColourDistance(c, other) && d < chordColourDistance(c, lookChordPad.fillColor);
        }
    return n;
}

// The selected pad shows "..." when its chord has no name, whether "Edit"
// is on or not; other pads without a name are blank. Only while "Edit" is
// on is the selected pad drawn in the highlight colour.
TEST_F(ChordWindow, TheSelectedPadShowsDotsForNoNameAndIsHighlightedInEditMode) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(chord->editMode, 1);
    // Pad 2 holds a chord whose name is empty; pads 3..7 hold none.
    chord->currentChordProgram()->chordAt(2)->chordName = CStr();
    std::unique_ptr<CBitmap> shot;
    auto textPads = [&] {
        w->repaint();
        pumpPending();
        shot.reset(captureWindow(w));
        std::vector<int> pads;
        for (int i = 0; i < 8; ++i)
            if (chordPadTextPixels(w, *shot, i) > 0) pads.push_back(i);
        return pads;
    };
    const Color highlight = lookChordPadSelected.textColor;
    chord->selectedPadIndex = 0;
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1}));
    EXPECT_GT(chordPadTextPixels(w, *shot, 0, highlight), 0);
    EXPECT_EQ(chordPadTextPixels(w, *shot, 1, highlight), 0);
    EXPECT_GT(chordPadTextPixels(w, *shot, 1, lookChordPad.textColor), 0);
    click(w, w->pads[5], 30, 30);
    idle();
    ASSERT_EQ(chord->selectedPadIndex, 5);
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1, 5}));
    EXPECT_GT(chordPadTextPixels(w, *shot, 5, highlight), 0);
    saveScreenshot(w, "chord_window_selected_empty_pad");
    click(w, w->pads[2], 30, 30);
    idle();
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1, 2}));
    // "Edit" off: the selected pad keeps its "...", in the pads' own colour.
    click(w, w->editButton, 20, 9);
    idle();
    ASSERT_EQ(chord->editMode, 0);
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chordPadTextPixels(w, *shot, 2, highlight), 0);
    EXPECT_GT(chordPadTextPixels(w, *shot, 2, lookChordPad.textColor), 0);
    click(w, w->pads[6], 30, 30);
    idle();
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1, 6}));
    saveScreenshot(w, "chord_window_selected_empty_pad_no_edit");
}

// The pads, their lights and the keyboard's marks take the look's chord
// elements: a change of look shows at the next paint.
TEST_F(ChordWindow, PadsLightsAndMarkedKeysArePaintedFromTheLook) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    chord->selectedPadIndex = 0;  // C E G
    auto check = [&](const char* look) {
        CChordPad* pad1 = chord->currentChordProgram()->chordAt(1);
        pad1->level.store(0.5f);
        w->repaint();
        pumpPending();
        std::unique_ptr<CBitmap> shot(captureWindow(w));
        ASSERT_NE(shot, nullptr);
        const CPoint p = w->controlOrigin(w->pads[1]);
        EXPECT_EQ(pixelAt(*shot, p.x + 6, p.y + 42), lookChordPad.fillColor) << look;
        EXPECT_EQ(pixelAt(*shot, p.x + 32, p.y), lookChordPad.frameColor) << look;
        EXPECT_EQ(pixelAt(*shot, p.x + 5, p.y + 5),
                  mixColor(lookChordPadLed.fillColor, lookChordPadLed.symbolColor, 0.5f))
            << look;
        // E4 of the chord is marked; D4 is not.
        const CPoint k = w->controlOrigin(w->keyboard);
        int x, kw;
        bool black;
        ASSERT_TRUE(chordKeyRect(64, &x, &kw, &black));
        EXPECT_EQ(pixelAt(*shot, k.x + x - chord->scrollX + kw / 2, k.y + 30), lookChordPadSelected.textColor) << look;
        ASSERT_TRUE(chordKeyRect(62, &x, &kw, &black));
        EXPECT_NE(pixelAt(*shot, k.x + x - chord->scrollX + kw / 2, k.y + 30), lookChordPadSelected.textColor) << look;
    };
    check("first");
    lookChordPad.setFillColor(rgbColor(200, 200, 190));
    lookChordPad.setFrame(1, rgbColor(90, 90, 200));
    lookChordPadSelected.setTextColor(rgbColor(0, 110, 230));
    lookChordPadLed.setFillColor(rgbColor(0, 0, 80));
    lookChordPadLed.setSymbolColor(rgbColor(250, 250, 0));
    check("second");
    saveScreenshot(w, "chord_window_other_look");
}

TEST_F(ChordWindow, KeyboardClicksToggleNotesOfTheSelectedPad) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    // Bb3 (note 70): octave 2 of the keyboard, the black key at 390..410.
    click(w, w->keyboard, 2 * 140 + 120 - 10 + 10, 10);
    idle();
    EXPECT_EQ(std::string(chord->currentChordProgram()->chordAt(0)->chordName.text()), "C7");
    EXPECT_EQ(std::string(project->undoName().text()), "Edit chord");
    // The upper part between E and F is no key: nothing changes.
    project->undo();
    idle();
    click(w, w->keyboard, 2 * 140 + 60, 10);
    idle();
    EXPECT_EQ(std::string(project->redoName().text()), "Edit chord");
    EXPECT_EQ(chord->currentChordProgram()->chordAt(0)->notes.count, 3);

    // Pad 5 of three chords: chords 3, 4 and 5 come in one step.
    click(w, w->pads[5], 30, 30);
    idle();
    EXPECT_EQ(chord->selectedPadIndex, 5);
    click(w, w->keyboard, 10, 40);  // C1
    idle();
    ASSERT_EQ(program0Chords(), 6);
    EXPECT_EQ(chord->currentChordProgram()->chordAt(5)->notes[0], 36);
    project->undo();
    idle();
    EXPECT_EQ(program0Chords(), 3);
    // The up button moves the selected chord by a semitone.
    chord->selectedPadIndex = 1;
    click(w, w->transpose[1], 10, 10);
    idle();
    EXPECT_EQ(chord->currentChordProgram()->chordAt(1)->notes[0], 63);
    saveScreenshot(w, "chord_window_edited");
}

TEST_F(ChordWindow, PadKeysCutTheHeldPadAndNeverHang) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    chord->power = 1;
    chord->keyMap = 1;
    // a, then s: pad 0 is released before pad 1 sounds.
    sendKeyDown(w, 'A');
    sendKeyDown(w, 'S');
    EXPECT_EQ(queued(), (std::vector<std::string>{"on 36", "off 36", "on 37"}));
    // a comes up afterwards, s repeats: nothing.
    sendKeyUp(w, 'A');
    sendKeyDown(w, 'S');
    EXPECT_TRUE(queued().empty());
    sendKeyUp(w, 'S');
    EXPECT_EQ(queued(), (std::vector<std::string>{"off 37"}));
    // With "ASDF" off the keys do nothing...
    click(w, w->keyMapButton, 20, 9);
    EXPECT_EQ(chord->keyMap, 0);
    sendKeyDown(w, 'D');
    sendKeyUp(w, 'D');
    EXPECT_TRUE(queued().empty());
    // ...but a key held while it was switched off still comes up.
    click(w, w->keyMapButton, 20, 9);
    sendKeyDown(w, 'D');
    click(w, w->keyMapButton, 20, 9);
    sendKeyUp(w, 'D');
    EXPECT_EQ(queued(), (std::vector<std::string>{"on 38", "off 38"}));

    // p plays the selected pad; a focus loss releases it and held pad keys.
    chord->keyMap = 1;
    chord->selectedPadIndex = 1;
    sendKeyDown(w, 'P');
    sendKeyDown(w, 'A');
    SendMessageA(w->hwnd, WM_KILLFOCUS, 0, 0);
    std::vector<std::string> q = queued();
    EXPECT_EQ(q, (std::vector<std::string>{"on 37", "on 36", "off 36", "off 37"}));
    sendKeyUp(w, 'P');
    sendKeyUp(w, 'A');
    EXPECT_TRUE(queued().empty());
    // Arrows move the selected pad.
    sendKeyDown(w, VK_RIGHT);
    EXPECT_EQ(chord->selectedPadIndex, 2);
}

// Only the pad keys a..k ask that no modifier key is held: the arrows and
// p (character code 112, so not Shift+P) act with Shift, Ctrl or Alt down.
TEST_F(ChordWindow, ArrowsAndPActWithModifiersHeldPadKeysDoNot) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    chord->power = 1;
    chord->keyMap = 1;
    chord->selectedPadIndex = 0;  // pads 0..2 hold chords
    holdKeys({VK_SHIFT});
    sendKeyDown(w, 'A');
    sendKeyUp(w, 'A');
    EXPECT_TRUE(queued().empty());
    sendKeyDown(w, VK_RIGHT);
    EXPECT_EQ(chord->selectedPadIndex, 1);
    holdKeys({VK_CONTROL});
    sendKeyDown(w, 'S');
    sendKeyUp(w, 'S');
    EXPECT_TRUE(queued().empty());
    sendKeyDown(w, VK_RIGHT);
    EXPECT_EQ(chord->selectedPadIndex, 2);
    sendKeyDown(w, 'P');
    sendKeyUp(w, 'P');
    EXPECT_EQ(queued(), (std::vector<std::string>{"on 38", "off 38"}));
    holdKeys({});
    sendKeyDown(w, VK_LEFT, true);
    sendKeyUp(w, VK_LEFT, true);
    EXPECT_EQ(chord->selectedPadIndex, 1);
    sendKeyDown(w, 'P', true);
    sendKeyUp(w, 'P', true);
    EXPECT_EQ(queued(), (std::vector<std::string>{"on 37", "off 37"}));
}

TEST_F(ChordWindow, AChordSetOpensThroughTheProgramMenu) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    const std::string folder = testTempDir();
    project->presetFolder = CStr(folder.c_str());
    chord->currentChordProgram()->setName("three");
    ASSERT_EQ(saveChordSet(chord.get(), CStr((folder + "three.qvh").c_str())), 0);
    bool picked = false, typed = false;
    auto pick = pickWhenShown(&app, "Open...", &picked);
    auto type = typeFileWhenShown(&app, "three.qvh", &picked, &typed);
    CLoopWatchdog watchdog(&app, 8000);
    click(w, w->programChooser, 6, 9);
    EXPECT_TRUE(picked);
    EXPECT_TRUE(typed);
    idle();
    ASSERT_EQ(chord->programs.count, 2);
    EXPECT_EQ(chord->currentProgramIndex, 1);
    EXPECT_EQ(std::string(w->programChooser->selectedText().text()), "three");
    EXPECT_EQ(program0Chords(), 3);
    project->undo();
    idle();
    EXPECT_EQ(chord->programs.count, 1);
    EXPECT_EQ(w->programChooser->selected, 0);
    // Dropped sets come the same way; other files are left alone.
    dropFiles(w, {folder + "three.qvh", folder + "three.qve"}, 100, 30);
    pumpPending();
    idle();
    EXPECT_EQ(chord->programs.count, 2);
    EXPECT_EQ(chord->currentProgramIndex, 1);
}

// "Save as..." opens the save window in the chord folder with no name of
// its own in the name field (only the extension), and writes the current
// program into the typed file.
TEST_F(ChordWindow, SaveAsOpensInTheChordFolderWithNoPresetName) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    const std::string library = testTempDir() + "library";
    ASSERT_TRUE(makeFolder(CStr(library.c_str())));
    TestPresetFolder presets(library);
    const CStr chords = project->chordPresetFolder();
    ASSERT_TRUE(isDirectory(chords));
    chord->currentChordProgram()->setName("three");
    bool picked = false, typed = false;
    std::string title, field, shownFolder;
    auto pick = pickWhenShown(&app, "Save as...", &picked);
    CWhenReady type(
        &app,
        [&] { return picked && dynamic_cast<CSaveFileWindow*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(&app));
            title = f->name.text();
            field = f->nameField->text.text();
            shownFolder = f->getFolder().text();
            f->nameField->text = "set";
            postKey(f, VK_RETURN);
            typed = true;
        },
        [&] {
            if (CWindow* f = lastShownWindow(&app)) postKey(f, VK_ESCAPE);
        });
    CLoopWatchdog watchdog(&app, 8000);
    click(w, w->programChooser, 6, 9);
    ASSERT_TRUE(picked);
    ASSERT_TRUE(typed);
    EXPECT_EQ(title, "Save as");
    EXPECT_EQ(field, ".qvh");
    EXPECT_TRUE(sameFolder(CStr(shownFolder.c_str()), chords)) << shownFolder;
    EXPECT_TRUE(sameFolder(project->presetFolder, chords));
    const CStr saved = pathAddSlash(chords) + "set.qvh";
    ASSERT_TRUE(fileExists(saved));
    idle();
    ASSERT_EQ(loadChordSet(chord.get(), saved), 1);
    ASSERT_EQ(chord->programs.count, 2);
    EXPECT_EQ(std::string(chord->currentChordProgram()->getName().text()), "three");
    EXPECT_EQ(program0Chords(), 3);
}

TEST_F(ChordWindow, PadClicksPlayAndThePadMenuCopiesPastesAndMovesTheRoot) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    chord->power = 1;
    click(w, w->pads[1], 30, 30);
    EXPECT_EQ(queued(), (std::vector<std::string>{"on 37", "off 37"}));
    EXPECT_EQ(chord->selectedPadIndex, 1);
    idle();
    EXPECT_EQ(std::string(w->triggerLabel->caption.text()), "Trigger: C#1");

    // The pad's light follows its chord's level, which the component's idle
    // lowers by 0.15 before the window paints.
    CChordPad* pad1 = chord->currentChordProgram()->chordAt(1);
    pad1->level.store(1.0f);
    idle();
    std::unique_ptr<CBitmap> shot(captureWindow(w));
    const CPoint lightAt = w->controlOrigin(w->pads[1]);
    EXPECT_EQ(pixelAt(*shot, lightAt.x + 5, lightAt.y + 5),
              mixColor(lookChordPadLed.fillColor, lookChordPadLed.symbolColor, 0.85f));

    auto rightMenu = [&](int pad, const char* item) {
        bool picked = false;
        auto pick = pickWhenShown(&app, item, &picked);
        CLoopWatchdog watchdog(&app, 8000);
        const CPoint o = w->controlOrigin(w->pads[pad]);
        sendMouse(w, WM_RBUTTONDOWN, o.x + 30, o.y + 30, MK_RBUTTON);
        sendMouse(w, WM_RBUTTONUP, o.x + 30, o.y + 30);
        idle();
        return picked;
    };
    // The root entries read root, blank, suffix: "E " moves C major to E.
    ASSERT_TRUE(rightMenu(0, "E "));
    EXPECT_EQ(std::string(chord->currentChordProgram()->chordAt(0)->chordName.text()), "E");
    EXPECT_EQ(chord->currentChordProgram()->chordAt(0)->notes[0], 64);
    ASSERT_TRUE(rightMenu(1, "Copy"));
    ASSERT_NE(chord->clipboard, nullptr);
    // Paste onto pad 6 of three chords: chords up to it come with it.
    ASSERT_TRUE(rightMenu(6, "Paste"));
    ASSERT_EQ(program0Chords(), 7);
    EXPECT_EQ(std::string(chord->currentChordProgram()->chordAt(6)->chordName.text()), "Dm");
    ASSERT_TRUE(rightMenu(6, "Clear"));
    EXPECT_EQ(chord->currentChordProgram()->chordAt(6)->notes.count, 0);
    // The key commands "copy", "paste" and "delete" act on the selected pad.
    chord->selectedPadIndex = 2;
    CKeyCommand copy("copy", "Copy", 'C', 32, 0), paste("paste", "Paste", 'V', 32, 0),
        remove("delete", "Delete", -7, 0, 0), other("save", "Save", 'S', 32, 0);
    EXPECT_TRUE(w->runCommand(&copy));
    EXPECT_TRUE(w->runCommand(&remove));
    EXPECT_EQ(chord->currentChordProgram()->chordAt(2)->notes.count, 0);
    chord->selectedPadIndex = 6;
    EXPECT_TRUE(w->runCommand(&paste));
    EXPECT_EQ(std::string(chord->currentChordProgram()->chordAt(6)->chordName.text()), "Em");
    EXPECT_FALSE(w->runCommand(&other));
    idle();
    saveScreenshot(w, "chord_window_menus");
}

}  // namespace
