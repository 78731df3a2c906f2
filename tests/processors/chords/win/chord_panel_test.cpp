// The chord window driven by real messages under Xvfb: the pads and edit
// mode, the keyboard's clicks, pad keys (a then s, auto-repeat, "ASDF" off,
// a key released after the switch, p and a focus loss), chord sets through
// the program menu, and screenshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../processor_fixture.h"
#include "../../win/processor_gui.h"
#include "engine/engine_links.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/scroll_bar.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "processors/chords/chord_table.h"
#include "processors/chords/win/chord_panel.h"
#include "processors/win/power_button.h"
#include "processors/win/processor_menus.h"
#include "test_support.h"

using namespace proctest;

namespace {

class ChordWindow : public GuiTest {
protected:
    void SetUp() override {
        registerChordEditor();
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

// Light pixels (the face's text) inside a pad, its light left out.
int padTextPixels(CChordPanel* w, const CBitmap& shot, int pad) {
    const CPoint o = w->controlOrigin(w->pads[pad]);
    int n = 0;
    for (int y = 12; y < w->pads[pad]->height - 2; ++y)
        for (int x = 2; x < w->pads[pad]->width - 2; ++x) {
            int r, g, b;
            splitColor(pixelAt(shot, o.x + x, o.y + y), &r, &g, &b);
            n += r > 150 && g > 150 && b > 150;
        }
    return n;
}

// A pad without a name is blank, except the selected one while "Edit" is
// on, which shows "...": the pad the keyboard builds a chord on.
TEST_F(ChordWindow, OnlyTheSelectedPadInEditModeShowsDotsForNoName) {
    CChordPanel* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(chord->editMode, 1);
    // Pad 2 holds a chord whose name is empty; pads 3..7 hold none.
    chord->currentChordProgram()->chordAt(2)->chordName = CStr();
    auto textPads = [&] {
        w->repaint();
        pumpPending();
        std::unique_ptr<CBitmap> shot(captureWindow(w));
        std::vector<int> pads;
        for (int i = 0; i < 8; ++i)
            if (padTextPixels(w, *shot, i) > 0) pads.push_back(i);
        return pads;
    };
    chord->selectedPadIndex = 0;
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1}));
    click(w, w->pads[5], 30, 30);
    idle();
    ASSERT_EQ(chord->selectedPadIndex, 5);
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1, 5}));
    saveScreenshot(w, "chord_window_selected_empty_pad");
    click(w, w->pads[2], 30, 30);
    idle();
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1, 2}));
    // "Edit" off: the selected pad is a pad like the others.
    click(w, w->editButton, 20, 9);
    idle();
    ASSERT_EQ(chord->editMode, 0);
    EXPECT_EQ(textPads(), (std::vector<int>{0, 1}));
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
    EXPECT_EQ(pixelAt(*shot, lightAt.x + 5, lightAt.y + 5), mixColor(rgbColor(30, 34, 30), rgbColor(120, 255, 120), 0.85f));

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
