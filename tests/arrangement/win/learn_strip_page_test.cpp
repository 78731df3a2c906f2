// The learn strip's parameter page (button "2") under Xvfb, by real
// clicks: a drum track's pad knobs with the parameter spin, an instrument
// track's published plug-in parameters with the "+"/"x" edit mode, and the
// page painting while another thread publishes and removes parameters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "song_window_fixture.h"
#include "arrangement/win/track_strip_panel.h"
#include "engine/cable.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/param_ref.h"
#include "engine/undo.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/look_elements.h"
#include "engine/project.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "mixer/win/param_slider.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "processors/vst/vst_plugin.h"
#include "test_plugin_folder.h"

using namespace edtest;

namespace {

class LearnStripPageTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        song.seq->options[kOptObjectBar2] = 1;
    }
    void TearDown() override {
        if (plugin) {
            song.root->clearUndoHistory();
            song.root->children.remove(plugin);
            delete plugin;
        }
    }
    void open() { openAt(makeRect(30, 30, 930, 450)); }
    template <typename T>
    std::vector<T*> all() {
        std::vector<T*> v;
        if (view->learnStrip) collect(view->learnStrip, v);
        return v;
    }
    CButton* button(const char* caption) {
        for (CButton* b : all<CButton>())
            if (b->caption == caption && !dynamic_cast<CParamSlider*>(static_cast<CControl*>(b))) return b;
        return nullptr;
    }
    void click(CControl* c, int dx = 4, int dy = 4) {
        ASSERT_NE(c, nullptr);
        const CRect r = c->getRectInWindow();
        clickAt(view, r.left + dx, r.top + dy);
        idle();
    }
    // The test effect on the track, its parameters 0 ("Gain") and 1 published.
    void playPlugin(CTrack* t) {
#ifdef TONAVOQ_TEST_PLUGIN_DIR
        folder.reset(new TestPluginFolder);
        plugin = new CVstPlugin(song.root);
        plugin->pluginPath = CStr(testHostPath(std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/tonavoq_test_effect.dll").c_str());
        plugin->loadPlugin(true, false);
        plugin->allocPinBuffers(song.root->blockSize);
        song.root->children.add(plugin);
        plugin->midiCables.add(plugin->newMidiCable(plugin, t->firstMidiOutput(), plugin->firstMidiInput()));
        plugin->paramRefs.add(new CParamRef(plugin, 0));
        plugin->paramRefs.add(new CParamRef(plugin, 1));
#else
        (void)t;
#endif
    }
    CVstPlugin* plugin = nullptr;
    std::unique_ptr<TestPluginFolder> folder;
};

}  // namespace

TEST_F(LearnStripPageTest, ADrumTracksFirstSixteenPadsGetKnobsOfTheChosenParameter) {
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 20);
    int i = 0;
    for (CDrumPad* pad : listItems<CDrumPad>(drums->drumKitLayer()->sounds)) {
        pad->setName(CStr("pad ") + intToStr(++i) + CStr(".wav"));
        pad->pan = i == 1 ? -0.5f : 0.0f;
        pad->volume = 0.25f;
    }
    drums->flags |= kTrackSelected;
    open();
    click(button("2"));
    EXPECT_EQ(song.root->stripPage.load(), 1);
    std::vector<CPadKnob*> knobs = all<CPadKnob>();
    ASSERT_EQ(knobs.size(), 16u);
    EXPECT_STREQ(knobs[0]->caption().text(), "pad 1");
    EXPECT_EQ(knobs[0]->value, 25);
    EXPECT_EQ(knobs[0]->min, 0);
    saveScreenshot(view, "learn_strip_pad_volume");
    // The spin's arrow steps to "Pan": knobs from -100 to 100.
    std::vector<CComboBox*> spins = all<CComboBox>();
    ASSERT_EQ(spins.size(), 1u);
    spins[0]->selected = 1;
    spins[0]->onChange->fire(spins[0]);
    idle();
    EXPECT_EQ(drums->drumKitLayer()->stripPadParam, 1);
    knobs = all<CPadKnob>();
    ASSERT_EQ(knobs.size(), 16u);
    EXPECT_EQ(knobs[0]->min, -100);
    EXPECT_EQ(knobs[0]->value, -50);
    // A drag up the first knob pans the pad to the right.
    const CRect k = knobs[0]->getRectInWindow();
    sendMouse(view, WM_LBUTTONDOWN, k.left + 10, k.top + 10, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, k.left + 10, k.top - 90, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, k.left + 10, k.top - 90, 0);
    EXPECT_FLOAT_EQ(static_cast<CSound*>(drums->drumKitLayer()->sounds.getAt(0))->pan, 0.0f);
    idle();
    saveScreenshot(view, "learn_strip_pad_pan");
    // An audio track's page holds the page buttons only.
    CTrack* audio = song.addTrack(kTrackAudio);
    drums->flags &= ~kTrackSelected;
    audio->flags |= kTrackSelected;
    view->stripDirty = true;
    idle();
    EXPECT_TRUE(all<CParamSlider>().empty());
    EXPECT_EQ(all<CButton>().size(), 3u);
}

TEST_F(LearnStripPageTest, TheListButtonIsAGlyphAndLabelsAndKnobsTakeTheKnobSize) {
    CTrack* audio = song.addTrack(kTrackAudio);
    audio->flags |= kTrackSelected;
    song.root->stripPage.store(0);
    open();
    CButton* list = button("...");
    ASSERT_NE(nullptr, list);
    const CRect r = list->getRectInWindow();
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(nullptr, shot);
    // Three lines of the list glyph, no frame, no text.
    EXPECT_EQ(lookToolBarControls.symbolColor, pixelAt(*shot, r.left + 8, r.top + 6));
    EXPECT_EQ(lookToolBarControls.symbolColor, pixelAt(*shot, r.left + 8, r.top + 9));
    EXPECT_NE(lookToolBarControls.symbolColor, pixelAt(*shot, r.left + 8, r.top + 7));
    EXPECT_EQ(pixelAt(*shot, r.left + 1, r.top + 1), pixelAt(*shot, r.left, r.top)) << "no frame";
    delete shot;
    const std::vector<CVolumeKnob*> knobs = all<CVolumeKnob>();
    ASSERT_EQ(1u, knobs.size());
    EXPECT_EQ(kKnobSize, knobs[0]->width);
    EXPECT_EQ(kKnobSize, knobs[0]->height);
    EXPECT_EQ(24, knobs[0]->y);
    const std::vector<CLabel*> labels = all<CLabel>();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(kKnobSize, labels[0]->width);
    EXPECT_EQ(24, labels[0]->height);
    // A drum track's pad knobs on page 2: knob size square.
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 2);
    audio->flags &= ~kTrackSelected;
    drums->flags |= kTrackSelected;
    song.root->stripPage.store(1);
    view->stripDirty = true;
    idle();
    const std::vector<CPadKnob*> pads = all<CPadKnob>();
    ASSERT_EQ(2u, pads.size());
    EXPECT_EQ(kKnobSize, pads[0]->width);
    EXPECT_EQ(kKnobSize, pads[0]->height);
    saveScreenshot(view, "learn_strip_knob_size");
}

TEST_F(LearnStripPageTest, WithoutACurrentTrackTheStripTakesItsHeightAndShowsNothing) {
    song.addTrack(kTrackAudio)->flags &= ~kTrackSelected;
    song.root->learnStrip = 1;
    open();
    ASSERT_NE(nullptr, view->learnStrip);
    EXPECT_EQ(0, view->learnStrip->children->count);
    EXPECT_EQ(96, view->stripBar->height);
    // Neither the binding columns nor a background of its own: the strip
    // bar's face shows through.
    CBitmap* shot = captureWindow(view);
    ASSERT_NE(nullptr, shot);
    const CRect r = view->learnStrip->getRectInWindow();
    const Color face = pixelAt(*shot, r.left + 2, r.top + 30);
    EXPECT_EQ(lookObjectBar.fillColor, face);
    int ink = 0;
    for (int y = r.top + 32; y < r.top + 80; ++y)
        for (int x = r.left + 32; x < r.left + 32 + 72 * 4; ++x) ink += pixelAt(*shot, x, y) != face;
    saveScreenshot(*shot, "learn_strip_no_track");
    delete shot;
    EXPECT_EQ(0, ink);
    song.root->learnStrip = 0;
}

// A walk of the song by the strip waits while another thread holds the
// song (as a step's application does).
TEST_F(LearnStripPageTest, TheStripWalksTheSongOnlyUnderItsLock) {
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 2);
    drums->flags |= kTrackSelected;
    song.root->stripPage.store(1);
    open();
    ASSERT_NE(nullptr, view->learnStrip);
    auto whileHeld = [&](const std::function<void()>& walk) {
        std::atomic<int> phase{0};
        std::thread holder([&] {
            CProjectReadLock lock(song.root);
            phase.store(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            phase.store(2);
        });
        while (phase.load() == 0) std::this_thread::yield();
        walk();
        const int seen = phase.load();
        holder.join();
        return seen;
    };
    EXPECT_EQ(2, whileHeld([&] { view->learnStrip->paramsChanged(); }));
    EXPECT_EQ(2, whileHeld([&] { view->updateTrackStrip(); }));
    EXPECT_EQ(2, whileHeld([&] {
        CList lanes;
        CTrackStripPanel panel(view, &lanes, drums, nullptr);
    }));
}

TEST_F(LearnStripPageTest, TheMixerPageShowsTheTracksOfTheTrackListNumberedAsItsRows) {
    // Track list order A, F, H, B, G, X: H lies in the closed folder F, X
    // in the open folder G. The rows: A, F, B, G, X.
    CTrack* a = song.addTrack(kTrackAudio);
    CTrack* f = song.addTrack(kTrackFolder);
    CTrack* h = song.addTrack(kTrackAudio);
    CTrack* b = song.addTrack(kTrackAudio);
    CTrack* g = song.addTrack(kTrackFolder);
    CTrack* x = song.addTrack(kTrackAudio);
    a->setName(CStr("A"));
    h->setName(CStr("H"));
    b->setName(CStr("B"));
    x->setName(CStr("X"));
    h->folder = f;
    x->folder = g;
    f->flags &= ~kTrackRowsOpen;
    g->flags |= kTrackRowsOpen;
    a->flags |= kTrackSelected;
    song.root->stripPage.store(0);
    open();
    std::vector<std::string> labels;
    for (CLabel* l : all<CLabel>()) labels.push_back(l->caption.text());
    // Numbered by row (the folders' rows count), the hidden track left out.
    EXPECT_EQ(labels, (std::vector<std::string>{"1 A", "3 B", "5 X"}));
    EXPECT_EQ(all<CVolumeKnob>().size(), 3u);
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
TEST_F(LearnStripPageTest, PublishedParametersGetKnobsAndThePlusModeRemovesThemUndoably) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    playPlugin(keys);
    ASSERT_TRUE(plugin->isOpen);
    plugin->setParam(0, 0.5f);
    open();
    click(button("2"));
    std::vector<CParamRefKnob*> knobs = all<CParamRefKnob>();
    ASSERT_EQ(knobs.size(), 2u);
    EXPECT_EQ(knobs[0]->caption(), plugin->paramName(0));
    EXPECT_EQ(knobs[0]->value, 50);
    std::vector<CLabel*> labels = all<CLabel>();
    bool named = false;
    for (CLabel* l : labels) named = named || l->caption == plugin->getName();
    EXPECT_TRUE(named) << "the target's name over the knobs";
    ASSERT_NE(button("+"), nullptr);
    EXPECT_EQ(button("x"), nullptr);
    saveScreenshot(view, "learn_strip_plugin_params");
    // A knob dragged by the mouse sets the plug-in's parameter; one moved
    // elsewhere shows at the next idle.
    const CRect k = knobs[0]->getRectInWindow();
    sendMouse(view, WM_LBUTTONDOWN, k.left + 10, k.top + 10, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, k.left + 10, k.top - 30, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, k.left + 10, k.top - 30, 0);
    EXPECT_FLOAT_EQ(plugin->getParam(0), 0.7f);
    plugin->setParam(1, 0.33f);
    idle();
    EXPECT_EQ(all<CParamRefKnob>()[1]->value, 33);
    // "+": the name goes, an "x" over every knob, "Done" instead.
    click(button("+"));
    EXPECT_TRUE(song.root->paramEditMode);
    EXPECT_EQ(button("+"), nullptr);
    ASSERT_NE(button("Done"), nullptr);
    std::vector<CButton*> crosses;
    for (CButton* b : all<CButton>())
        if (b->caption == "x") crosses.push_back(b);
    ASSERT_EQ(crosses.size(), 2u);
    EXPECT_EQ(button("..."), nullptr) << "no list glyph in edit mode";
    saveScreenshot(view, "learn_strip_plugin_edit_mode");
    // "x" over the first knob: one undoable step "Delete".
    click(crosses[0]);
    ASSERT_EQ(plugin->paramRefs.count, 1);
    EXPECT_EQ(static_cast<CParamRef*>(plugin->paramRefs.getAt(0))->index, 1);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    EXPECT_EQ(all<CParamRefKnob>().size(), 1u);
    song.root->undo();
    idle();
    idle();
    EXPECT_EQ(plugin->paramRefs.count, 2);
    EXPECT_EQ(all<CParamRefKnob>().size(), 2u) << "the page follows the undo";
    // "Done" and a page button each end the edit mode.
    click(button("Done"));
    EXPECT_FALSE(song.root->paramEditMode);
    click(button("+"));
    click(button("1"));
    EXPECT_FALSE(song.root->paramEditMode);
    EXPECT_EQ(song.root->stripPage.load(), 0);
}

// The page follows the track's chosen target: a synthesizer shows its
// parameters without the "+" button; a chosen target that is gone falls
// back to the first.
TEST_F(LearnStripPageTest, ThePageShowsTheTracksChosenTarget) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    playPlugin(keys);
    CComp synth(song.root);
    synth.type = compSynth;
    synth.name = "Pads";
    CMidiBuffer* in = synth.addMidiInput();
    song.root->children.add(&synth);
    synth.midiCables.add(synth.newMidiCable(&synth, keys->firstMidiOutput(), in));
    synth.paramRefs.add(new CParamRef(&synth, 0));
    keys->stripTarget = 1;
    song.root->stripPage.store(1);
    open();
    EXPECT_EQ(all<CParamRefKnob>().size(), 1u);
    EXPECT_EQ(button("+"), nullptr) << "a synthesizer publishes nothing by itself";
    bool named = false;
    for (CLabel* l : all<CLabel>()) named = named || l->caption == "Pads";
    EXPECT_TRUE(named);
    keys->stripTarget = 7;
    view->stripDirty = true;
    idle();
    EXPECT_EQ(keys->stripTarget, 0);
    EXPECT_EQ(all<CParamRefKnob>().size(), 2u);
    EXPECT_NE(button("+"), nullptr);
    view->stripDirty = true;
    song.root->children.remove(&synth);
    idle();
}

// Another thread publishes and removes parameters and undoes its steps
// (each under the engine guard, as the GUI thread alone does in the
// program) while this thread's idles rebuild and paint the page.
TEST_F(LearnStripPageTest, ThePageRebuildsAndPaintsWhileStepsRunOnAnotherThread) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    playPlugin(keys);
    song.root->stripPage.store(1);
    open();
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        unsigned n = 3;
        while (!stop.load()) {
            n = n * 1103515245u + 12345u;
            if ((n >> 8) % 3 == 0) {
                song.root->undo();
            } else {
                CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.root, 1);
                CParamRef* victim = nullptr;
                {
                    CProjectLock lock(song.root);
                    if ((n >> 12) % 2 && plugin->paramRefs.count > 0)
                        victim = static_cast<CParamRef*>(plugin->paramRefs.getAt(static_cast<int>((n >> 4) % plugin->paramRefs.count)));
                }
                if (victim)
                    step->recordRemove(victim, &plugin->paramRefs);
                else
                    step->recordInsert(new CParamRef(plugin, static_cast<int32_t>((n >> 5) % 10)), &plugin->paramRefs, -1);
                song.root->commitUndoStep(step, true);
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int paints = 0;
    for (; paints < 200 || (steps.load() < 20 && paints < 5000); ++paints) {
        {
            CProjectLock lock(song.root);
            view->stripDirty = paints % 3 == 0;
            idle();
        }
        // A pause lets the other thread take the guard: a critical section
        // is not fair, and a bare yield can starve it on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    editor.join();
    EXPECT_GE(steps.load(), 20);
    idle();
    EXPECT_EQ(static_cast<int>(all<CParamRefKnob>().size()), plugin->paramRefs.count);
}
#endif
