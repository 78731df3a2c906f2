#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "../graph_fixture.h"
#include "engine/midi_in_keyboard.h"
#include "engine/midi_in_panel.h"
#include "engine/midi_message.h"
#include "engine/cable.h"
#include "engine/param_ref.h"
#include "engine/sequencer_link.h"
#include "engine/undo.h"

using namespace enginetest;

namespace {

// An instrument with three parameters.
class CTestSynth : public CComp {
public:
    explicit CTestSynth(CProject* p) : CComp(p) {
        name = "Synth";
        type = compPlugin;
        addMidiInput();
    }
    int paramCount() override { return 3; }
    CStr paramName(int i) override {
        static const char* const names[3] = {"Cutoff", "Res", "Drive"};
        return CStr(i >= 0 && i < 3 ? names[i] : "");
    }
    float getParam(int i) override { return i >= 0 && i < 3 ? values[i] : 0.0f; }
    void setParam(int i, float v) override {
        if (i >= 0 && i < 3) values[i] = v;
    }
    float values[3] = {0.25f, 0.5f, 0.75f};
};

CComp* selectedTrack = nullptr;

class MidiInPanelTest : public GuiTest {
protected:
    void SetUp() override {
        p = newProject(true, 256);
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Main", 0, 0, 800, 600));
        owner->show(true);
        in = addChild(p, new CMidiIn(p));
        in->createPorts();
        in->editorParent = owner;
        in->editorRect.x = 20;
        in->editorRect.y = 40;
        CComp* seq = addChild(p, new CComp(p));
        seq->type = compSequencer;
        track = new CComp(p);
        track->name = "Track 1";
        track->type = compTrack;
        track->addMidiOutput();
        seq->children.add(track);
        synth = addChild(p, new CTestSynth(p));
        synth->midiCables.add(synth->newMidiCable(synth, track->firstMidiOutput(), synth->firstMidiInput()));
        synth->paramRefs.add(new CParamRef(synth, 0));
        synth->paramRefs.add(new CParamRef(synth, 2));
        selectedTrack = track;
        setSelectedTrackHook([](CComp*) { return selectedTrack; });
    }
    void TearDown() override {
        setSelectedTrackHook(nullptr);
        delete p;  // the editor goes with its component
        GuiTest::TearDown();
    }
    CMidiInPanel* open() {
        in->openEditor(1);
        CMidiInPanel* e = static_cast<CMidiInPanel*>(in->editor);
        e->idle();
        pumpPending();
        return e;
    }
    CControl* find(CMidiInPanel* e, const char* name) {
        for (CControl* c : listItems<CControl>(*e->client->children))
            if (c->name == name) return c;
        return nullptr;
    }
    void click(CMidiInPanel* e, CControl* c, int dx = -1, int dy = -1) {
        CPoint o = e->controlOrigin(c);
        CPoint at = makePoint(o.x + (dx < 0 ? c->width / 2 : dx), o.y + (dy < 0 ? c->height / 2 : dy));
        setTestClock(clock += 1000);
        clickAt(e, at.x, at.y);
    }
    // The messages the next block puts out.
    std::vector<uint32_t> block() {
        in->prepare(256);
        in->processBlock(256);
        std::vector<uint32_t> out;
        for (CMidiBufferEvent* ev = in->firstMidiOutput()->first(); ev; ev = ev->next) out.push_back(ev->message);
        return out;
    }

    CProject* p = nullptr;
    CWindow* owner = nullptr;
    CMidiIn* in = nullptr;
    CComp* track = nullptr;
    CTestSynth* synth = nullptr;
    uint32_t clock = 10000;
};

}  // namespace

TEST_F(MidiInPanelTest, ShowsTheSelectedTracksInstrumentWithItsKnobs) {
    CMidiInPanel* e = open();
    EXPECT_TRUE(e->visible);
    EXPECT_EQ(e->getSize().x, 566);
    EXPECT_EQ(e->getSize().y, 160);
    EXPECT_EQ(in->selectedTrack, track);
    EXPECT_EQ(in->target, synth);
    CControl* title = find(e, "track");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(static_cast<CLabel*>(title)->caption, "Track 1 - Synth");
    EXPECT_EQ(e->knobs.count, 2);
    ASSERT_NE(e->keyboard, nullptr);
    EXPECT_EQ(in->keyboardHeight, e->keyboard->height);
    EXPECT_GT(e->keyboard->height, 30);
    // The knob follows the parameter, and dragging it sets the parameter.
    synth->values[2] = 0.5f;
    e->idle();
    CControl* knob = static_cast<CControl*>(e->knobs.getAt(1));
    CPoint o = e->controlOrigin(knob);
    const int kx = o.x + 20, ky = o.y + 20;
    sendMouse(e, WM_LBUTTONDOWN, kx, ky, MK_LBUTTON);
    sendMouse(e, WM_MOUSEMOVE, kx, ky - 20, MK_LBUTTON);
    sendMouse(e, WM_LBUTTONUP, kx, ky - 20, 0);
    EXPECT_NEAR(synth->values[2], 0.6f, 1e-6);
    pumpPending();
    saveScreenshot(e, "midi_in_editor");
    // A selected track that feeds no instrument is named alone.
    CComp* drums = new CComp(p);
    drums->name = "Drums";
    drums->type = compTrack;
    selectedTrack = drums;
    e->idle();
    EXPECT_EQ(static_cast<CLabel*>(find(e, "track"))->caption, "Drums");
    EXPECT_EQ(in->target, nullptr);
    EXPECT_EQ(e->knobs.count, 0);
    // Without a selected track the section says so.
    selectedTrack = nullptr;
    e->idle();
    EXPECT_EQ(static_cast<CLabel*>(find(e, "track"))->caption, "No track selected");
    EXPECT_EQ(in->target, nullptr);
    delete drums;
}

// The track section's label is 128 x 20 whatever it names; a text wider
// than that is cut by the label and held whole in its hint.
TEST_F(MidiInPanelTest, TheTrackLabelIs128By20WithTheTrackAndInstrumentNames) {
    track->name = "instrument-1";
    synth->name = "MIDI Out";
    CMidiInPanel* e = open();
    CLabel* title = static_cast<CLabel*>(find(e, "track"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->caption, "instrument-1 - MIDI Out");
    EXPECT_EQ(title->width, 128);
    EXPECT_EQ(title->height, 20);
    // The Edit button of a plug-in stands clear of it.
    CControl* edit = find(e, "Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_GE(edit->x, title->x + title->width);
    std::string longName(300, 'x');
    track->name = longName.c_str();
    in->rebuildEditor = 1;
    e->idle();
    title = static_cast<CLabel*>(find(e, "track"));
    ASSERT_NE(title, nullptr);
    const std::string full = longName + " - MIDI Out";
    EXPECT_EQ(std::string(title->caption.text()), full);
    EXPECT_EQ(title->width, 128);
    EXPECT_EQ(title->height, 20);
    EXPECT_EQ(std::string(title->hint.text()), full);
    edit = find(e, "Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->x, title->x + 128 + 4);
    // No track: the same label says so.
    selectedTrack = nullptr;
    e->idle();
    title = static_cast<CLabel*>(find(e, "track"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->caption, "No track selected");
    EXPECT_EQ(title->width, 128);
    EXPECT_EQ(title->hint, CStr());
}

TEST_F(MidiInPanelTest, KeyboardClicksPlayNotesAndADragScrolls) {
    CMidiInPanel* e = open();
    CKeyboardView* k = e->keyboard;
    EXPECT_EQ(k->scroll, 672);
    // The first key in view is white key 21, the C of note 36.
    click(e, k, 16, k->height - 4);
    std::vector<uint32_t> out = block();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], packMidi(0x90, 36, 100));
    EXPECT_EQ(out[1], packMidi(0x90, 36, 0));
    // Upper zone, right half of that C: C#.
    click(e, k, 20, 4);
    out = block();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], packMidi(0x90, 37, 100));
    CPoint o = e->controlOrigin(k);
    const int x = o.x + 100, y = o.y + k->height - 4;
    // Any button plays: the right and the middle one too (white key 24, the F of note 41).
    const struct {
        UINT down, up;
        WPARAM held;
    } buttons[] = {{WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}, {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}};
    for (const auto& b : buttons) {
        sendMouse(e, b.down, x, y, b.held);
        sendMouse(e, b.up, x, y, 0);
        out = block();
        ASSERT_EQ(out.size(), 2u) << b.down;
        EXPECT_EQ(out[0], packMidi(0x90, 41, 100)) << b.down;
        EXPECT_EQ(out[1], packMidi(0x90, 41, 0)) << b.down;
    }
    EXPECT_EQ(k->scroll, 672);
    sendMouse(e, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    sendMouse(e, WM_MOUSEMOVE, x - 200, y, MK_LBUTTON);
    sendMouse(e, WM_LBUTTONUP, x - 200, y, 0);
    EXPECT_EQ(k->scroll, 872);
    k->setScroll(100000);
    EXPECT_EQ(k->scroll, 75 * 32 - k->width);
    k->setScroll(-5);
    EXPECT_EQ(k->scroll, 0);
}

TEST_F(MidiInPanelTest, TheTrackSwitchShrinksTheWindowAndTheKeyboardKeepsItsHeight) {
    CMidiInPanel* e = open();
    const int h = e->getSize().y;
    const int keys = e->keyboard->height;
    click(e, find(e, "Track"));
    EXPECT_EQ(in->showTrack, 0);
    EXPECT_EQ(e->getSize().y, h - 68);
    e->idle();  // rebuilds
    EXPECT_EQ(find(e, "track"), nullptr);
    EXPECT_EQ(e->keyboard->height, keys);
    click(e, find(e, "Keyb"));
    EXPECT_EQ(in->showKeyboard, 0);
    EXPECT_EQ(e->getSize().y, h - 68 - keys);
    e->idle();
    EXPECT_EQ(e->keyboard, nullptr);
    pumpPending();
    saveScreenshot(e, "midi_in_editor_bar_only");
}

TEST_F(MidiInPanelTest, EditModeAddsRemovesAndChoosesParameters) {
    CMidiInPanel* e = open();
    click(e, find(e, "Edit"));
    EXPECT_TRUE(p->paramEditMode);
    e->idle();
    EXPECT_EQ(find(e, "Track"), nullptr);  // no bar in edit mode
    ASSERT_NE(find(e, "Done"), nullptr);
    ASSERT_NE(find(e, "Setup CC"), nullptr);
    ASSERT_NE(find(e, "+"), nullptr);
    click(e, find(e, "+"));
    EXPECT_EQ(p->undoName(), "Add");
    EXPECT_EQ(synth->paramRefs.count, 3);
    e->idle();
    pumpPending();
    saveScreenshot(e, "midi_in_editor_edit_mode");
    // Each column's remove button is 64 x 20.
    CControl* remove = find(e, "x");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->width, 64);
    EXPECT_EQ(remove->height, 20);
    click(e, find(e, "x"));  // the first column's
    EXPECT_EQ(p->undoName(), "Delete");
    ASSERT_EQ(synth->paramRefs.count, 2);
    EXPECT_EQ(static_cast<CParamRef*>(synth->paramRefs.getAt(0))->index, 2);
    EXPECT_TRUE(p->changeFlags.load() & changeBindings);
    e->idle();
    // Leaving the track ends edit mode.
    selectedTrack = nullptr;
    e->idle();
    EXPECT_FALSE(p->paramEditMode);
}

TEST_F(MidiInPanelTest, ControllerSetupLearnsTheNextControllers) {
    CMidiInPanel* e = open();
    p->paramEditMode = true;
    in->rebuildEditor = 1;
    e->idle();
    CControl* setup = find(e, "Setup CC");
    ASSERT_NE(setup, nullptr);
    std::string title, first, second;
    bool learning = false;
    CTimedAction act(&app, 30, [&] {
        CControllerSetupDialog* d = e->setupDialog;
        if (!d) return;
        title = d->name.text();
        CPoint s = d->getSize();
        EXPECT_EQ(s.x, 256);
        EXPECT_EQ(s.y, 512);
        clickAt(d, d->client->x + 8 + 24, d->client->y + 8 + 10);  // Start
        learning = p->remoteLearn;
        EXPECT_EQ(p->remote[5].controller, -2);
        // What the MIDI remote does when a controller arrives.
        p->remote[0].controller = 7;
        p->remoteLearnSlot = 1;
        first = CControllerSetupDialog::lineText(0, p->remote[0].controller).text();
        second = CControllerSetupDialog::lineText(1, -1).text();
        d->list->repaint();
        pumpPending();
        saveScreenshot(d, "midi_cc_setup_learning");
        sendKeyDown(d, VK_ESCAPE);
    });
    CTimedAction guard(&app, 3000, [&] {
        if (e->setupDialog) e->setupDialog->CDialog::close();
    });
    click(e, setup);  // runs the dialog until the timed action closes it
    EXPECT_TRUE(act.fired);
    EXPECT_EQ(title, "MIDI CC to param setup");
    EXPECT_TRUE(learning);
    EXPECT_EQ(first, "01 - CC 7");
    EXPECT_EQ(second, "02 - undefined");
    EXPECT_FALSE(p->remoteLearn);  // closing ended the learning
    EXPECT_TRUE(p->changeFlags.load() & (changeBindings | changeStructure));
}

// A reference that an undo takes out loses its knob at the next idle: the
// knob never reads it again (a later step that drops the redo history
// frees it).
TEST_F(MidiInPanelTest, AnUndoneReferenceLosesItsKnob) {
    CMidiInPanel* e = open();
    ASSERT_EQ(e->knobs.count, 2);
    CUndoAction* step = p->beginUndoStep(CStr("Add"), p, changeStructure);
    step->recordInsert(new CParamRef(synth, 1), &synth->paramRefs, -1);
    p->commitUndoStep(step, true);
    e->idle();
    EXPECT_EQ(e->knobs.count, 3);
    p->undo();
    e->idle();
    EXPECT_EQ(e->knobs.count, 2);
    // Another step drops the undone one, and its reference with it.
    CUndoAction* other = p->beginUndoStep(CStr("Add"), p, changeStructure);
    other->recordInsert(new CParamRef(synth, 2), &synth->paramRefs, -1);
    p->commitUndoStep(other, true);
    e->idle();
    ASSERT_EQ(e->knobs.count, 3);
    EXPECT_EQ(e->shownRefs.back(), synth->paramRefs.getAt(2));
}

// Another thread changes what the window shows through undo steps and
// cables (each whole under the engine guard, as the GUI thread alone does
// while audio is stopped): parameter references come and go, the track's
// cable to the instrument is made and removed, the selection moves, while
// this thread's idles rebuild the section, poll the knobs and paint.
TEST_F(MidiInPanelTest, TheSectionRebuildsAndPaintsWhileStepsRunOnAnotherThread) {
    CMidiInPanel* e = open();
    CComp* other = new CComp(p);
    other->name = "Track 2";
    other->type = compTrack;
    other->addMidiOutput();
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        unsigned n = 13;
        while (!stop.load()) {
            n = n * 1103515245u + 12345u;
            {
                CProjectLock lock(p);
                // New steps only while nothing waits for a redo: a commit then
                // would free what the undone steps hold, which only the GUI
                // thread does in the program.
                const bool mayCommit = p->undoIndex + 1 >= p->undoList.count;
                unsigned kind = (n >> 16) % 6;
                if (!mayCommit && kind <= 2) kind = 4;
                switch (kind) {
                case 0:
                    if (synth->paramRefs.count < 8) {
                        CUndoAction* step = p->beginUndoStep(CStr("Add"), p, changeStructure);
                        step->recordInsert(new CParamRef(synth, static_cast<int>((n >> 8) % 3)), &synth->paramRefs, -1);
                        p->commitUndoStep(step, false);
                    }
                    break;
                case 1:
                    if (synth->paramRefs.count > 0) {
                        CUndoAction* step = p->beginUndoStep(CStr("Delete"), p, changeStructure);
                        step->recordRemove(static_cast<CParamRef*>(synth->paramRefs.getAt(0)), &synth->paramRefs);
                        p->commitUndoStep(step, false);
                    }
                    break;
                case 2: {
                    CMidiCable* c = synth->findMidiCable(track->firstMidiOutput(), synth->firstMidiInput());
                    CUndoAction* step = p->beginUndoStep(CStr("MIDI Cable"), synth, changeStructure);
                    if (c)
                        step->recordRemove(c, &synth->midiCables);
                    else
                        step->recordInsert(synth->newMidiCable(synth, track->firstMidiOutput(), synth->firstMidiInput()),
                                           &synth->midiCables, -1);
                    p->commitUndoStep(step, false);
                    break;
                }
                case 3: p->undo(); break;
                case 4: p->redo(); break;
                default: selectedTrack = (n & 256) ? other : track; break;
                }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int frames = 0;
    while (frames < 150 || steps.load() < 150) {
        {
            // The hook's answer is read where the sequencer's would be.
            in->rebuildEditor = (frames % 7 == 0) ? 1 : 0;
        }
        e->idle();
        if (frames % 4 == 0) {
            e->repaint();
            pumpPending();
        }
        if (++frames > 5000) break;
    }
    stop.store(true);
    editor.join();
    selectedTrack = track;
    in->rebuildEditor = 1;
    e->idle();
    EXPECT_GE(steps.load(), 150);
    EXPECT_EQ(e->knobs.count, in->target ? in->target->paramRefs.count : 0);
    p->clearUndoHistory();
    delete other;
}
