// The synthesizer's editor window driven by real window messages: its
// pages, value boxes and the edit-all rule, drops and program commands as
// undo steps, the sample view's flags, the zone page's zoom, the bank tabs,
// the toolbar's channel box, and notes played from the key strip and
// measured in what the synthesizer renders.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/audio_test_util.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "../sf2_builder.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/dsp.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_window.h"
#include "framework/gui/float_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth.h"
#include "instruments/synth_commands.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/win/synth_panel.h"
#include "page_frame_cases.h"

using namespace audiotest;

namespace {

constexpr int kBlock = 1024;

CControl* findNamed(CPanel* root, const char* name) {
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(root->children->next(n))) {
        if (c->name == name) return c;
        if (CPanel* p = dynamic_cast<CPanel*>(c)) {
            if (CControl* hit = findNamed(p, name)) return hit;
        }
    }
    return nullptr;
}

// Writes a SoundFont whose presets, numbered in their order, all play one
// instrument of one sine sample.
void writeSineSoundFont(const std::string& path, std::initializer_list<const char*> presets) {
    using namespace sf2test;
    Sample sine;
    sine.name = "sine";
    sine.frames = sineCycles(100, 20);
    Bank b;
    b.samples.push_back(sine);
    b.instruments.push_back(Instrument{"inst", {Zone{Gen{kSampleId, 0}}}});
    int number = 0;
    for (const char* name : presets) b.presets.push_back(Preset{name, number++, 0, {Zone{Gen{kInstrument, 0}}}});
    writeFile(path, b.build());
}

class SynthEditorTest : public GuiTest {
protected:
    void SetUp() override {
        project.reset(new CProject(nullptr, true));
        project->setBlockSize(kBlock);
        synth = new CSynth(project.get());
        synth->createPorts();
        while (synth->programs.count > 0) {
            delete static_cast<CSynthProgram*>(synth->programs.getAt(0));
            synth->programs.removeAt(0);
        }
        synth->addProgram(synth->createDefaultProgram());
        synth->currentProgramIndex = 0;
        synth->allocPinBuffers(kBlock);
        synth->place = placeChild;
        project->children.add(synth);
        synth->editorRect.x = 30;
        synth->editorRect.y = 30;
        dir = testTempDir();
    }
    void TearDown() override {
        // The synthesizer deletes its window with the project.
        project.reset();
        GuiTest::TearDown();
    }
    CSynthPanel* open(int page = 0) {
        synth->editorPage = static_cast<uint8_t>(page);
        panel = new CSynthPanel(synth, &app, nullptr, windowCaption | windowResizable | windowMaximizeBox);
        synth->editor = panel;
        panel->show(true);
        idle();
        return panel;
    }
    void idle() {
        synth->idle();
        pumpPending();
    }
    void showPage(int page) {
        CControl* tabs = findNamed(panel->body, "tabs");
        ASSERT_NE(tabs, nullptr);
        const int xs[] = {1, 59, 101, 143, 227, 185, 269};  // by tag
        CPoint o = panel->controlOrigin(tabs);
        clickAt(panel, o.x + xs[page] + 10, o.y + 9);
        idle();
        ASSERT_EQ(panel->body->page, page);
    }
    CControl* named(const char* n) { return findNamed(panel->body, n); }
    CPoint centre(CControl* c) {
        CPoint o = panel->controlOrigin(c);
        return makePoint(o.x + c->width / 2, o.y + c->height / 2);
    }
    CSynthLayer* layer() { return synth->currentLayer(); }
    std::string wav(const char* name, double hz = 440.0, int frames = 4410) {
        std::string path = dir + name;
        writeFile(path, wav16(1, 44100, tone16(hz, 44100, frames)));
        return path;
    }
    // One block of the synthesizer; the output channel's buffers.
    std::vector<float> block() {
        synth->prepare(kBlock);
        synth->processBlock(kBlock);
        CChannel* out = synth->firstOutputChannel();
        return std::vector<float>(out->bufferL, out->bufferL + kBlock);
    }
    // Double click into a box (it takes the focus), type, then Return.
    void typeInto(CControl* box, const char* text, bool pressReturn = true) {
        CPoint c = centre(box);
        setTestClock(clock += 1000);
        clickAt(panel, c.x, c.y);
        setTestClock(clock + 100);
        clickAt(panel, c.x, c.y);
        ASSERT_EQ(panel->focused, box);
        typeText(panel, text);
        if (pressReturn) sendKeyDown(panel, VK_RETURN);
    }
    // The strip of an effect on the shown page.
    CEffectPanel* stripOf(CDsp* fx) {
        std::vector<CEffectPanel*> strips;
        collect(panel->body, strips);
        for (CEffectPanel* s : strips)
            if (s->effect == fx) return s;
        return nullptr;
    }
    // The first child of that name; with skipLabels the box under a label
    // of the same name.
    static CControl* childNamed(CPanel* p, const char* name, bool skipLabels = false) {
        CListNode* n = nullptr;
        while (CControl* c = static_cast<CControl*>(p->children->next(n)))
            if (c->name == name && !(skipLabels && dynamic_cast<CLabel*>(c))) return c;
        return nullptr;
    }

    std::unique_ptr<CProject> project;
    CSynth* synth = nullptr;
    CSynthPanel* panel = nullptr;
    std::string dir;
    uint32_t clock = 10000;
};

}  // namespace

TEST_F(SynthEditorTest, EveryPageBuildsAndIsScreenshotted) {
    CSynthLayer* l = layer();
    l->addSound(synth->programContext().newSound(kSoundSynth));
    open(0);
    EXPECT_NE(named("bank"), nullptr);
    EXPECT_NE(named("bankTabs"), nullptr);
    EXPECT_NE(named("soundStrip"), nullptr);
    saveScreenshot(panel, "synth_page_main");
    showPage(1);
    EXPECT_EQ(named("soundColumn"), nullptr);
    saveScreenshot(panel, "synth_page_master");
    showPage(2);
    EXPECT_NE(named("soundColumn"), nullptr);
    EXPECT_NE(named("oscillator"), nullptr);
    EXPECT_NE(named("Oscillator"), nullptr);
    saveScreenshot(panel, "synth_page_edit");
    showPage(3);
    EXPECT_NE(named("LFO"), nullptr);
    EXPECT_NE(named("Envelope"), nullptr);
    saveScreenshot(panel, "synth_page_mod");
    showPage(5);
    EXPECT_NE(named("FX"), nullptr);
    saveScreenshot(panel, "synth_page_fx");
    showPage(4);
    EXPECT_NE(named("controllers"), nullptr);
    EXPECT_NE(named("P.Bend"), nullptr);
    saveScreenshot(panel, "synth_page_midi");
    showPage(6);
    EXPECT_NE(named("soundList"), nullptr);
    EXPECT_NE(named("keyMap"), nullptr);
    EXPECT_NE(named("Group"), nullptr);
    saveScreenshot(panel, "synth_page_zone");
    // The page survives in the synthesizer for the next window.
    panel->storeRect();
    EXPECT_EQ(synth->editorPage, 6);
}

// The sizes the pages give their controls, and no hint the pages do not
// give ("Reverb send", "On/off", "Mute"); the window keeps no minimum size.
TEST_F(SynthEditorTest, ControlsHaveThePagesSizesAndOnlyTheirHints) {
    CSampleZone* zone = new CSampleZone;
    ASSERT_TRUE(zone->open(wav("z.wav").c_str()));
    synth->samplePool.add(zone);
    CSampleSound* sample = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
    sample->addZone(zone);
    layer()->addSound(sample);
    open(0);
    EXPECT_EQ(panel->minWidth, 16);
    EXPECT_EQ(panel->minHeight, 16);
    auto bounds = [](CControl* c) {
        return c ? std::to_string(c->x) + "," + std::to_string(c->y) + " " + std::to_string(c->width) + "x" +
                       std::to_string(c->height)
                 : std::string("none");
    };
    EXPECT_EQ(bounds(panel->body->editAllButton), "326,8 54x18");
    // Main page: the program's strips at 260, 96 wide, their send boxes
    // without a hint.
    CSynthProgram* program = synth->currentSynthProgram();
    for (int k = 0; k < 2; ++k) {
        CEffectPanel* strip = stripOf(program->fx[k]);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(bounds(strip), k == 0 ? "260,4 96x18" : "260,24 96x18");
        CControl* send = childNamed(strip, k == 0 ? "reverbSend" : "delaySend");
        ASSERT_NE(send, nullptr);
        EXPECT_EQ(std::string(send->hint.text()), "");
    }
    // Each compact strip, the program's and the sound's: the power toggle
    // 18 x 18 at x 4 and the name at x 20, 64 wide, in the 18-px row.
    CSound* current = layer()->currentSound;
    ASSERT_NE(current, nullptr);
    for (CDsp* fx : {program->fx[0], program->fx[1], current->fx[0], current->fx[1]}) {
        CEffectPanel* strip = stripOf(fx);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(bounds(childNamed(strip, "Power")), "4,0 18x18") << strip->name.text();
        EXPECT_EQ(bounds(childNamed(strip, "Name")), "20,0 64x18") << strip->name.text();
    }
    std::vector<CEffectButton*> powers;
    collect(panel->body, powers);
    ASSERT_FALSE(powers.empty());
    for (CEffectButton* b : powers) EXPECT_EQ(std::string(b->hint.text()), "");
    // Mod page: "Trigger" 48 wide; the mute button without a hint.
    showPage(3);
    EXPECT_EQ(bounds(childNamed(static_cast<CPanel*>(named("LFO")), "Trigger", true)), "136,52 48x18");
    std::vector<CButton*> buttons;
    collect(panel->body, buttons);
    for (CButton* b : buttons)
        if (b->tag == 8) EXPECT_EQ(std::string(b->hint.text()), "");
    // Edit page of a sample sound: the sample view 408 x 108.
    layer()->currentSound = sample;
    showPage(2);
    CControl* view = named("sampleView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width, 408);
    EXPECT_EQ(view->height, 108);
    EXPECT_LE(view->y + view->height, view->parent->height);
    for (const char* above : {"Org.key", "Loop"}) {
        CControl* c = childNamed(static_cast<CPanel*>(view->parent), above, true);
        ASSERT_NE(c, nullptr) << above;
        EXPECT_LE(c->y + c->height, view->y) << above;
    }
    EXPECT_LE(view->parent->y + view->parent->height, 168);
}

TEST_F(SynthEditorTest, ASynthWithoutProgramsShowsOnlyTheTabRow) {
    while (synth->programs.count > 0) {
        delete static_cast<CSynthProgram*>(synth->programs.getAt(0));
        synth->programs.removeAt(0);
    }
    open(2);
    EXPECT_NE(named("tabs"), nullptr);
    EXPECT_NE(panel->body->editAllButton, nullptr);
    EXPECT_EQ(panel->body->content->children->count, 2);
}

// The sound column's drop-downs are 48 x 16 and draw their text up to the
// arrow's square (R - h), as every drop-down does: a wide entry ("Band",
// "Mono") is cut there rather than run under the arrow.
TEST_F(SynthEditorTest, SoundColumnDropDownsKeepTheirSizeAndTextArea) {
    open(2);
    CControl* column = named("soundColumn");
    ASSERT_NE(column, nullptr);
    std::vector<CComboBox*> boxes;
    collect(static_cast<CPanel*>(column), boxes);
    std::vector<std::string> shown;
    for (CComboBox* box : boxes) {
        if (box->mode != comboDropDown) continue;
        shown.push_back(box->name.text());
        EXPECT_EQ(box->width, 48) << box->name.text();
        EXPECT_EQ(box->height, 16) << box->name.text();
        const CRect area = box->textArea(makeRect(0, 0, box->width, box->height));
        EXPECT_EQ(area.left, 4);
        EXPECT_EQ(area.right, 48 - 16);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Filter", "Mode"}));
}

TEST_F(SynthEditorTest, PanAndModeShowWhatTheSoundHolds) {
    CSound* s = layer()->soundAt(0);
    struct Case {
        float pan;
        int shown;
    } cases[] = {{1.0f, 63}, {-1.0f, -63}, {0.5f, 32}, {-0.5f, -31}};
    s->mode = 2;  // no such mode: shown and stored as poly
    open(2);
    CSoundCombo* mode = static_cast<CSoundCombo*>(named("Mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->selected, 0);
    EXPECT_EQ(mode->getItem(mode->selected), "Poly");
    EXPECT_EQ(s->mode, 0);
    for (const Case& c : cases) {
        s->pan = c.pan;
        synth->raiseChange(changeEditorPage);
        idle();
        CValueBox* pan = static_cast<CValueBox*>(named("Pan"));
        ASSERT_NE(pan, nullptr);
        EXPECT_EQ(pan->value, c.shown) << c.pan;
    }
    // The box follows the model while nobody holds it.
    s->pan = -1.0f;
    CValueBox* pan = static_cast<CValueBox*>(named("Pan"));
    idle();
    EXPECT_EQ(pan->value, -63);
}

TEST_F(SynthEditorTest, EditAllWritesEverySoundOfTheLayerAndOnlyThen) {
    CSynthLayer* l = layer();
    l->addSound(synth->programContext().newSound(kSoundSynth));
    l->addSound(synth->programContext().newSound(kSoundSynth));
    for (int i = 0; i < 3; ++i) l->soundAt(i)->cutoff = 0.5f;
    open(2);
    CControl* editAll = panel->body->editAllButton;
    CPoint p = centre(editAll);
    clickAt(panel, p.x, p.y);
    EXPECT_EQ(l->editAll, 1);
    CValueBox* cutoff = static_cast<CValueBox*>(named("Cutoff"));
    ASSERT_NE(cutoff, nullptr);
    CPoint c = centre(cutoff);
    // Ctrl+wheel up steps the box by one.
    holdKeys({VK_CONTROL});
    sendWheel(panel, c.x, c.y, 120, MK_CONTROL);
    holdKeys({});
    ASSERT_EQ(cutoff->value, 51);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(l->soundAt(i)->cutoff, 0.51f) << i;
    clickAt(panel, p.x, p.y);
    EXPECT_EQ(l->editAll, 0);
    holdKeys({VK_CONTROL});
    sendWheel(panel, c.x, c.y, 120, MK_CONTROL);
    holdKeys({});
    EXPECT_FLOAT_EQ(l->soundAt(0)->cutoff, 0.52f);
    EXPECT_FLOAT_EQ(l->soundAt(1)->cutoff, 0.51f);
    EXPECT_FLOAT_EQ(l->soundAt(2)->cutoff, 0.51f);
}

TEST_F(SynthEditorTest, OscillatorPageWritesOnlyTheShownSoundEvenWithEditAll) {
    CSynthLayer* l = layer();
    l->addSound(synth->programContext().newSound(kSoundSynth));
    l->editAll = 1;
    open(2);
    std::vector<CSoundValueBox*> boxes;
    collect(static_cast<CPanel*>(named("oscillator")), boxes);
    CSoundValueBox* detune = nullptr;
    for (CSoundValueBox* b : boxes)
        if (b->target == 9) detune = b;
    ASSERT_NE(detune, nullptr);
    const float other = static_cast<CSynthSound*>(l->soundAt(1))->detune;
    detune->setValue(10);
    EXPECT_FLOAT_EQ(static_cast<CSynthSound*>(l->soundAt(0))->detune, 0.1f);
    EXPECT_FLOAT_EQ(static_cast<CSynthSound*>(l->soundAt(1))->detune, other);
}

TEST_F(SynthEditorTest, RateBoxStoresHundredthsOfAHertz) {
    open(3);
    CFloatBox* rate = static_cast<CFloatBox*>(named("Rate"));
    ASSERT_NE(rate, nullptr);
    CSound* s = layer()->soundAt(0);
    rate->setValue(1);
    EXPECT_FLOAT_EQ(s->lfo[0].rate, 0.01f);
    EXPECT_EQ(rate->valueText(), "0.01");
    rate->setValue(5000);
    EXPECT_FLOAT_EQ(s->lfo[0].rate, 50.0f);
    // "Beat" sync rebuilds the panel with the multiplier and divisor.
    CSoundCombo* sync = static_cast<CSoundCombo*>(named("Sync"));
    sync->selected = 1;
    sync->onChange->fire(sync);
    idle();
    EXPECT_EQ(named("Rate"), nullptr);
    EXPECT_EQ(s->lfo[0].sync, 1);
}

TEST_F(SynthEditorTest, EnvelopeRowKeepsItsEnvelopeAfterAnotherIsSelected) {
    open(3);
    CSound* s = layer()->soundAt(0);
    std::vector<CSoundSlider*> sliders;
    collect(static_cast<CPanel*>(named("Envelope")), sliders);
    ASSERT_EQ(sliders.size(), 5u);
    // Select envelope 3 (index 1 of the strip): the page rebuilds.
    std::vector<CButton*> buttons;
    collect(static_cast<CPanel*>(named("Envelope")), buttons);
    CButton* second = nullptr;
    for (CButton* b : buttons)
        if (b->tag == 10 && b->data == 1) second = b;
    ASSERT_NE(second, nullptr);
    CPoint p = centre(second);
    clickAt(panel, p.x, p.y);
    idle();
    EXPECT_EQ(s->selectedEnvelope, 1);
    sliders.clear();
    collect(static_cast<CPanel*>(named("Envelope")), sliders);
    ASSERT_EQ(sliders.size(), 5u);
    EXPECT_EQ(sliders[3]->source, 3);
    sliders[3]->setPosition(25);
    sliders[3]->onChange->fire(sliders[3]);
    EXPECT_FLOAT_EQ(s->envelope[3].sustain, 0.25f);
}

TEST_F(SynthEditorTest, KeyStripWheelStopsAtNoteZero) {
    open(0);
    CSynthKeyboard* k = panel->keyboard;
    CPoint c = centre(k->keys);
    EXPECT_EQ(k->scroll, 504);
    for (int i = 0; i < 6; ++i) sendWheel(panel, c.x, c.y, 120);
    EXPECT_EQ(k->scroll, 0);
    sendWheel(panel, c.x, c.y, -120);
    EXPECT_EQ(k->scroll, 168);
    // Painting pulls a far scroll back so that note 127 ends at the edge.
    k->scroll = 5000;
    k->keys->repaint();
    pumpPending();
    panel->app->paintControlNow(panel, k->keys);
    EXPECT_EQ(k->scroll, 128 * 14 - k->keys->width);
}

TEST_F(SynthEditorTest, NotesFromTheKeyStripSoundAtTheirPitch) {
    open(0);
    CSynthSound* s = static_cast<CSynthSound*>(layer()->soundAt(0));
    s->feed1 = s->detune = s->width = 0.0f;  // a plain sine
    CSynthKeyboard* k = panel->keyboard;
    // Note 69 (A3, 440 Hz) sits at 69 x 14 - 504 = 462 px into the keys.
    CPoint o = panel->controlOrigin(k->keys);
    sendMouse(panel, WM_LBUTTONDOWN, o.x + 462 + 7, o.y + 28, MK_LBUTTON);
    std::vector<float> sound;
    for (int i = 0; i < 8; ++i) {
        std::vector<float> b = block();
        sound.insert(sound.end(), b.begin(), b.end());
    }
    const int n = static_cast<int>(sound.size()) - 2048;
    EXPECT_NEAR(measureFrequency(sound.data() + 2048, n, 44100.0), 440.0, 2.0);
    EXPECT_GT(rms(sound.data() + 2048, n), 0.05);
    sendMouse(panel, WM_LBUTTONUP, o.x + 462 + 7, o.y + 28, 0);
    std::vector<float> tail;
    for (int i = 0; i < 40; ++i) tail = block();
    EXPECT_LT(rms(tail.data(), kBlock), 1e-4);
}

TEST_F(SynthEditorTest, ThreeDroppedWavFilesAreOneUndoStep) {
    open(2);
    const int steps = project->undoList.count;
    const int sounds = layer()->sounds.count;
    dropFiles(panel, {wav("a.wav"), wav("b.wav", 220.0), wav("c.WAV", 330.0)}, 200, 200);
    idle();
    EXPECT_EQ(project->undoList.count, steps + 1);
    ASSERT_EQ(layer()->sounds.count, sounds + 3);
    EXPECT_EQ(synth->samplePool.count, 3);
    CSampleSound* last = dynamic_cast<CSampleSound*>(layer()->soundAt(sounds + 2));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->firstZone()->startFrame, 0);
    EXPECT_EQ(last->firstZone()->endFrame, 4409);
    EXPECT_EQ(layer()->currentSound, last);
    EXPECT_NE(named("sampleView"), nullptr);
    saveScreenshot(panel, "synth_page_edit_sample");
    project->undo();
    idle();
    EXPECT_EQ(layer()->sounds.count, sounds);
    EXPECT_EQ(synth->samplePool.count, 0);
}

TEST_F(SynthEditorTest, SoundFontDropReplacesEveryProgramAndUndoBringsThemBack) {
    synth->addProgram(synth->createDefaultProgram());
    synth->setProgramName(1, "mine");
    const std::string path = dir + "bank.sf2";
    writeSineSoundFont(path, {"Flute", "Oboe"});
    open(0);
    dropFiles(panel, {path}, 200, 100);
    idle();
    ASSERT_EQ(synth->programs.count, 2);
    EXPECT_EQ(synth->programName(0), "Flute");
    EXPECT_EQ(synth->programName(1), "Oboe");
    EXPECT_EQ(synth->currentProgramIndex, 0);
    project->undo();
    idle();
    ASSERT_EQ(synth->programs.count, 2);
    EXPECT_EQ(synth->programName(0), "program");
    EXPECT_EQ(synth->programName(1), "mine");
}

// Files dropped together are taken in their order: a sample dropped after
// a sound file or a SoundFont joins the program that file left current and
// becomes its current sound; undone, the sample leaves, then the old
// program comes back.
TEST_F(SynthEditorTest, ASampleDroppedAfterAProgramFileJoinsTheProgramItLeftCurrent) {
    const std::string qvs = dir + "saved.qvs";
    {
        CSynthProgram* saved = synth->createDefaultProgram();
        saved->name = "saved";
        CFileStream out(qvs.c_str(), 1);
        synth->writeProgramFile(&out, saved);
        ASSERT_TRUE(out.close());
        delete saved;
    }
    const std::string sf2 = dir + "flute.sf2";
    writeSineSoundFont(sf2, {"Flute"});
    struct Case {
        const char* what;
        std::string path;
        const char* program;
    } cases[] = {{"sound file", qvs, "saved"}, {"SoundFont", sf2, "Flute"}};
    synth->setProgramName(0, "mine");
    open(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int steps = project->undoIndex;
        dropFiles(panel, {c.path, wav("after.wav")}, 200, 200);
        idle();
        ASSERT_EQ(synth->programName(synth->currentProgramIndex), c.program);
        CSynthLayer* l = layer();
        ASSERT_NE(l, nullptr);
        CSampleSound* dropped = dynamic_cast<CSampleSound*>(l->currentSound);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(l->sounds.indexOf(dropped), l->sounds.count - 1);
        ASSERT_NE(dropped->firstZone(), nullptr);
        EXPECT_EQ(pathFileName(dropped->firstZone()->path), "after.wav");
        EXPECT_EQ(project->undoIndex, steps + 2);
        project->undo();
        idle();
        EXPECT_EQ(l->sounds.indexOf(dropped), -1);
        project->undo();
        idle();
        EXPECT_EQ(synth->programs.count, 1);
        EXPECT_EQ(synth->programName(synth->currentProgramIndex), "mine");
    }
}

TEST_F(SynthEditorTest, SampleViewBuildsTheOverviewWhenItFirstShowsTheZone) {
    // Pool zones get no overview when they are made (a bank holds
    // thousands); the sample view builds one when it shows the zone.
    CSampleZone* zone = new CSampleZone;
    ASSERT_TRUE(zone->open(wav("z.wav", 440.0, 10000).c_str()));
    synth->samplePool.add(zone);
    CSampleSound* s = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
    s->addZone(zone);
    layer()->addSound(s);
    layer()->currentSound = s;
    EXPECT_EQ(zone->peaks.size(), 0);
    open(0);
    EXPECT_EQ(zone->peaks.size(), 0);  // another page: nothing shows the zone
    showPage(2);
    ASSERT_NE(named("sampleView"), nullptr);
    EXPECT_EQ(zone->peaksNeeded.load(), 0);
    EXPECT_EQ(zone->peaks.size(), 2 * (10000 / 128));
}

TEST_F(SynthEditorTest, SampleViewDragClampsToTheSampleAndUndoes) {
    CSampleZone* zone = new CSampleZone;
    const std::string path = wav("z.wav", 440.0, 10000);
    ASSERT_TRUE(zone->open(path.c_str()));
    zone->buildPeaks();
    synth->samplePool.add(zone);
    CSampleSound* s = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
    s->addZone(zone);
    layer()->addSound(s);
    layer()->currentSound = s;
    zone->startFrame = 2000;
    zone->endFrame = 8000;
    open(2);
    CSampleView* view = static_cast<CSampleView*>(named("sampleView"));
    ASSERT_NE(view, nullptr);
    CPoint o = panel->controlOrigin(view);
    const double scale = sampleViewScale(view->width, 10000);
    const int xs = static_cast<int>(scale * 2000);
    // The start flag, dragged far to the left, stops at frame 0.
    sendMouse(panel, WM_LBUTTONDOWN, o.x + xs + 4, o.y + 5, MK_LBUTTON);
    EXPECT_EQ(view->dragKind, 15);
    sendMouse(panel, WM_MOUSEMOVE, o.x + xs - 300, o.y + 5, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, o.x + xs - 300, o.y + 5, 0);
    idle();
    EXPECT_EQ(zone->startFrame, 0);
    // The end flag, dragged past the right edge, stops at the last frame.
    const int xe = static_cast<int>(scale * 8000);
    sendMouse(panel, WM_LBUTTONDOWN, o.x + xe - 4, o.y + 5, MK_LBUTTON);
    EXPECT_EQ(view->dragKind, 16);
    sendMouse(panel, WM_MOUSEMOVE, o.x + xe + 300, o.y + 5, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, o.x + xe + 300, o.y + 5, 0);
    idle();
    EXPECT_EQ(zone->endFrame, 9999);
    saveScreenshot(panel, "synth_sample_view");
    project->undo();
    EXPECT_EQ(zone->endFrame, 8000);
    project->undo();
    EXPECT_EQ(zone->startFrame, 2000);
}

// A flag drag on a dropped sample whose "Drop" is undone before the release
// (Ctrl+Z with the button held): the release records nothing, so the step
// that would drop the redo tail, and free the zone it writes into, never
// comes; the layer's current sound is the first sound from the undo on.
TEST_F(SynthEditorTest, ASampleFlagReleasedAfterItsDropIsUndoneRecordsNothing) {
    open(2);
    CSound* first = layer()->soundAt(0);
    dropFiles(panel, {wav("gone.wav", 440.0, 10000)}, 200, 200);
    idle();
    ASSERT_EQ(project->undoName(), "Drop");
    CSound* dropped = layer()->currentSound;
    CSampleView* view = static_cast<CSampleView*>(named("sampleView"));
    ASSERT_NE(view, nullptr);
    CPoint o = panel->controlOrigin(view);
    sendMouse(panel, WM_LBUTTONDOWN, o.x + 4, o.y + 5, MK_LBUTTON);
    ASSERT_EQ(view->dragKind, 15);
    sendMouse(panel, WM_MOUSEMOVE, o.x + 100, o.y + 5, MK_LBUTTON);
    const int steps = project->undoList.count;
    project->undo();
    EXPECT_EQ(layer()->currentSound, first);
    EXPECT_NE(layer()->currentSound, dropped);
    sendMouse(panel, WM_MOUSEMOVE, o.x + 120, o.y + 5, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, o.x + 120, o.y + 5, 0);
    idle();
    EXPECT_EQ(project->undoList.count, steps);
    EXPECT_EQ(project->redoName(), "Drop");
    EXPECT_NE(project->undoName(), "Sample start");
}

// A value box held down while "Add synth" is undone: the page is built
// again for the sound now shown before the drag goes on, and the sound that
// left keeps its value.
TEST_F(SynthEditorTest, AValueBoxDraggedAcrossAnUndoLeavesTheRemovedSoundAlone) {
    open(2);
    CSound* first = layer()->soundAt(0);
    CSound* added = addSynthSound(synth);
    idle();
    ASSERT_EQ(layer()->currentSound, added);
    CControl* box = named("Pan");
    ASSERT_NE(box, nullptr);
    const CPoint c = centre(box);
    sendMouse(panel, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    sendMouse(panel, WM_MOUSEMOVE, c.x, c.y - 12, MK_LBUTTON);
    const float before = added->pan;
    EXPECT_GT(before, 0.0f);
    project->undo();
    sendMouse(panel, WM_MOUSEMOVE, c.x, c.y - 60, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, c.x, c.y - 60, 0);
    EXPECT_EQ(added->pan, before);
    EXPECT_EQ(first->pan, 0.0f);
    // The rebuilt page shows the sound that is current now.
    CSoundValueBox* pan = dynamic_cast<CSoundValueBox*>(named("Pan"));
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->sound, first);
}

// The same view on another layer (the drum window's pads): when the shown
// sound changes under a running drag, the release commits nothing into the
// zone now shown.
TEST_F(SynthEditorTest, ASampleDragEndsWhenTheShownZoneChanges) {
    CSampleSound* sounds[2];
    CSampleZone* zones[2];
    for (int i = 0; i < 2; ++i) {
        zones[i] = new CSampleZone;
        ASSERT_TRUE(zones[i]->open(wav(i ? "b.wav" : "a.wav", 440.0, 10000).c_str()));
        synth->samplePool.add(zones[i]);
        sounds[i] = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
        sounds[i]->addZone(zones[i]);
        layer()->addSound(sounds[i]);
    }
    layer()->currentSound = sounds[0];
    CWindow* w = keep(new CWindow(&app, nullptr, windowCaption, CStr("pads"), 40, 40, 440, 160));
    CSampleView* view = new CSampleView(w);
    view->owner = synth;
    view->source = layer();
    view->setBounds(8, 8, 408, 108);
    w->client->addChild(view);
    w->show(true);
    pumpPending();
    const CPoint o = w->controlOrigin(view);
    const int steps = project->undoList.count;
    sendMouse(w, WM_LBUTTONDOWN, o.x + 4, o.y + 5, MK_LBUTTON);
    ASSERT_EQ(view->dragKind, 15);
    sendMouse(w, WM_MOUSEMOVE, o.x + 100, o.y + 5, MK_LBUTTON);
    layer()->currentSound = sounds[1];
    sendMouse(w, WM_MOUSEMOVE, o.x + 150, o.y + 5, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, o.x + 150, o.y + 5, 0);
    EXPECT_EQ(project->undoList.count, steps);
    EXPECT_EQ(zones[0]->startFrame, 0);
    EXPECT_EQ(zones[1]->startFrame, 0);
}

TEST_F(SynthEditorTest, DeletingTheOnlyProgramLeavesADefaultOneAndUndoes) {
    synth->setProgramName(0, "only");
    open(0);
    panel->deleteProgram();
    idle();
    ASSERT_EQ(synth->programs.count, 1);
    EXPECT_EQ(synth->programName(0), "program");
    project->undo();
    idle();
    ASSERT_EQ(synth->programs.count, 1);
    EXPECT_EQ(synth->programName(0), "only");
}

TEST_F(SynthEditorTest, ZoomKnobDragOfEightPixelsStepsTheZoomByOne) {
    open(6);
    CSynthEditor* body = panel->body;
    EXPECT_EQ(body->zoom, 8);
    std::vector<CButton*> buttons;
    collect(body->zoomPanel, buttons);
    CButton* knob = nullptr;
    for (CButton* b : buttons)
        if (b->tag == -4) knob = b;
    ASSERT_NE(knob, nullptr);
    CPoint c = centre(knob);
    sendMouse(panel, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    sendMouse(panel, WM_MOUSEMOVE, c.x + 8, c.y, MK_LBUTTON);
    EXPECT_EQ(body->zoom, 9);
    sendMouse(panel, WM_MOUSEMOVE, c.x + 7 * 8 + 8 + 200, c.y, MK_LBUTTON);
    EXPECT_EQ(body->zoom, 16);
    sendMouse(panel, WM_LBUTTONUP, c.x + 264, c.y, 0);
    EXPECT_EQ(body->keyBar->total > 0 ? body->keyBar->maximum >= 0 : true, true);
    // The buttons stop at the ends of 1..16.
    for (int i = 0; i < 20; ++i) body->onCommand(buttons[0]);
    EXPECT_EQ(body->zoom, 1);
}

// The keyboard ruler writes the octave numbers at every C at every zoom,
// 1 pixel per key too: below the black keys more than the C and F lines
// is drawn in black.
TEST_F(SynthEditorTest, TheRulerNumbersEveryOctaveAtEveryZoom) {
    open(6);
    CSynthEditor* body = panel->body;
    std::vector<CButton*> buttons;
    collect(body->zoomPanel, buttons);
    CButton* zoomOut = nullptr;
    for (CButton* b : buttons)
        if (b->tag == -5) zoomOut = b;
    ASSERT_NE(zoomOut, nullptr);
    const CPoint z = centre(zoomOut);
    for (int i = 0; i < 10; ++i) clickAt(panel, z.x, z.y);
    ASSERT_EQ(body->zoom, 1);
    CControl* ruler = named("ruler");
    ASSERT_NE(ruler, nullptr);
    panel->repaint();
    pumpPending();
    std::unique_ptr<CBitmap> shot(captureWindow(panel));
    const CPoint o = panel->controlOrigin(ruler);
    const int scroll = body->keyBar->getPosition();
    int marks = 0;
    for (int x = 0; x < 127 - scroll && x < ruler->width; ++x) {
        const int note = x + scroll;
        if (note % 12 == 0 || note % 12 == 5) continue;  // the C and F lines
        for (int y = ruler->height * 70 / 100 + 1; y < ruler->height; ++y)
            if (pixelAt(*shot, o.x + x, o.y + y) == colorBlack) ++marks;
    }
    EXPECT_GT(marks, 10);
}

TEST_F(SynthEditorTest, FortyProgramsGiveTwoBankTabs) {
    for (int i = 1; i < 40; ++i) synth->addProgram(synth->createDefaultProgram());
    synth->setProgram(35);
    open(0);
    CBankTabs* tabs = static_cast<CBankTabs*>(named("bankTabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->entries->count(), 2);
    EXPECT_EQ(tabs->entries->getAt(0), "1-32");
    EXPECT_EQ(tabs->entries->getAt(1), "33-40");
    EXPECT_EQ(tabs->selected, 1);
    EXPECT_EQ(panel->body->bankPage, 1);
    saveScreenshot(panel, "synth_bank_second_page");
    // On the second page cell 9 is empty: a release keeps the program, a
    // double click adds none.
    CControl* grid = named("bank");
    CPoint o = panel->controlOrigin(grid);
    const int colWidth = grid->width / 4;
    clickAt(panel, o.x + colWidth + 5, o.y + 25);
    idle();
    EXPECT_EQ(synth->currentProgramIndex, 35);
    setTestClock(1000);
    sendMouse(panel, WM_LBUTTONDOWN, o.x + colWidth + 5, o.y + 25, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, o.x + colWidth + 5, o.y + 25, 0);
    setTestClock(1100);
    sendMouse(panel, WM_LBUTTONDBLCLK, o.x + colWidth + 5, o.y + 25, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, o.x + colWidth + 5, o.y + 25, 0);
    idle();
    EXPECT_EQ(synth->programs.count, 40);
    // The first tab shows programs 1-32; a click on cell 3 selects program 3.
    CPoint t = panel->controlOrigin(tabs);
    clickAt(panel, t.x + 10, t.y + 9);
    idle();
    EXPECT_EQ(panel->body->bankPage, 0);
    grid = named("bank");
    o = panel->controlOrigin(grid);
    clickAt(panel, o.x + 5, o.y + 3 * 20 + 5);
    idle();
    EXPECT_EQ(synth->currentProgramIndex, 3);
}

// A synth holds up to 256 programs, eight bank tabs: every one takes its
// press, the seventh and eighth (right of the grid's 408 px) too, and the
// grid then shows and selects that page's programs.
TEST_F(SynthEditorTest, EveryBankTabOfAFullSynthTakesItsPress) {
    for (int i = 1; i < 256; ++i) synth->addProgram(synth->createDefaultProgram());
    open(0);
    for (int tab : {6, 7, 0}) {
        SCOPED_TRACE(tab);
        CBankTabs* tabs = static_cast<CBankTabs*>(named("bankTabs"));
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->entries->count(), 8);
        const CPoint t = panel->controlOrigin(tabs);
        clickAt(panel, t.x + tab * 64 + 40, t.y + 9);
        idle();
        EXPECT_EQ(panel->body->bankPage, tab);
        CControl* grid = named("bank");
        ASSERT_NE(grid, nullptr);
        const CPoint g = panel->controlOrigin(grid);
        clickAt(panel, g.x + 5, g.y + 20 + 5);
        idle();
        EXPECT_EQ(synth->currentProgramIndex, tab * 32 + 1);
        EXPECT_EQ(panel->body->bankPage, tab);
    }
}

TEST_F(SynthEditorTest, MidiChannelBoxShowsAllForMinusOne) {
    synth->channelFilter = -1;
    open(0);
    CValueBox* box = panel->channelBox;
    CStr text = box->valueText();
    box->onFormat->fire(box, &text, box->value);
    EXPECT_EQ(text, "All");
    // One Ctrl+wheel step up from "All" listens to channel 1 (index 0).
    CPoint c = panel->controlOrigin(box);
    holdKeys({VK_CONTROL});
    sendWheel(panel, c.x + box->width / 2, c.y + box->height / 2, 120, MK_CONTROL);
    holdKeys({});
    EXPECT_EQ(box->value, 0);
    EXPECT_EQ(synth->channelFilter, 0);
    text = box->valueText();
    box->onFormat->fire(box, &text, box->value);
    EXPECT_EQ(text, "1");
}

TEST_F(SynthEditorTest, UpAndDownChangeProgramsOnlyOnTheMainPage) {
    synth->addProgram(synth->createDefaultProgram());
    synth->addProgram(synth->createDefaultProgram());
    open(0);
    sendKeyDown(panel, VK_DOWN);
    sendKeyUp(panel, VK_DOWN);
    EXPECT_EQ(synth->currentProgramIndex, 1);
    showPage(2);
    sendKeyDown(panel, VK_DOWN);
    sendKeyUp(panel, VK_DOWN);
    EXPECT_EQ(synth->currentProgramIndex, 1);
}

TEST_F(SynthEditorTest, ControllerListShowsTargetsAndScrollsToTheLastController) {
    CSound* s = layer()->soundAt(0);
    s->controllerMap[7] = 2;
    open(4);
    CControllerMapList* list = static_cast<CControllerMapList*>(named("controllers"));
    ASSERT_NE(list, nullptr);
    CPoint c = centre(list->rows);
    for (int i = 0; i < 100; ++i) sendWheel(panel, c.x, c.y, -120);
    EXPECT_EQ(list->bar->getPosition() + list->bar->height, 2560);
    const int lastRowTop = 20 * 127 - list->bar->getPosition();
    EXPECT_LE(lastRowTop + 20, list->rows->height);
}

TEST_F(SynthEditorTest, AddSynthNamesTheSoundAfterTheCountAndDeleteUndoes) {
    layer()->addSound(synth->programContext().newSound(kSoundSynth));
    open(6);
    CSound* added = addSynthSound(synth);
    idle();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getName(), "synth2");
    EXPECT_EQ(layer()->currentSound, added);
    EXPECT_TRUE(deleteSound(synth, added));
    idle();
    EXPECT_EQ(layer()->sounds.count, 2);
    project->undo();
    EXPECT_EQ(layer()->sounds.count, 3);
}

TEST_F(SynthEditorTest, SendEffectStripsSwitchAndSetTheProgramsEffects) {
    open(1);
    CSynthProgram* program = synth->currentSynthProgram();
    CDsp* reverb = program->fx[0];
    CEffectPanel* strip = stripOf(reverb);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isExpanded());
    // Each strip shows its own effect's boxes.
    EXPECT_NE(childNamed(strip, "Pre-delay"), nullptr);
    EXPECT_NE(childNamed(strip, "Size"), nullptr);
    EXPECT_EQ(childNamed(strip, "Time"), nullptr);
    const int steps = project->undoList.count;
    const int wasOn = reverb->enabled;
    CPoint p = centre(childNamed(strip, "Power"));
    clickAt(panel, p.x, p.y);
    EXPECT_EQ(reverb->enabled, wasOn == 1 ? 0 : 1);
    clickAt(panel, p.x, p.y);
    EXPECT_EQ(reverb->enabled, wasOn);
    if (reverb->enabled != 1) clickAt(panel, p.x, p.y);
    ASSERT_EQ(reverb->enabled, 1);
    // The power glyph is lit while the effect is on.
    saveScreenshot(panel, "synth_master_reverb_on");
    // A typed wet level goes straight into the program's reverb.
    CControl* wet = childNamed(strip, "Wet", true);
    ASSERT_NE(wet, nullptr);
    typeInto(wet, "35");
    EXPECT_FLOAT_EQ(reverb->wet, 0.35f);
    // These edits write the effect directly: no undo step.
    EXPECT_EQ(project->undoList.count, steps);

    // The delay's "Time" list set to "Beat" reaches the delay, and the page
    // comes back with the multiplier and divisor boxes.
    CDelay* delay = static_cast<CDelay*>(program->fx[1]);
    delay->setSync(0);
    synth->raiseChange(changeEditorPage);
    idle();
    CEffectPanel* d = stripOf(delay);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(childNamed(d, "Left div"), nullptr);
    CControl* time = childNamed(d, "Time", true);
    ASSERT_NE(time, nullptr);
    // (The list's own popup is the toolkit's; its choice is what counts.)
    CComboBox* list = static_cast<CComboBox*>(time);
    list->selected = 1;
    list->onChange->fire(list);
    EXPECT_EQ(delay->getSync(), 1);
    idle();
    d = stripOf(delay);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(childNamed(d, "Left div"), nullptr);
    EXPECT_NE(childNamed(d, "Right div"), nullptr);
    saveScreenshot(panel, "synth_master_delay_beat");
}

TEST_F(SynthEditorTest, EffectStripsFitTheirPagesWhole) {
    CSynthProgram* program = synth->currentSynthProgram();
    static_cast<CDelay*>(program->fx[1])->setSync(1);  // the widest delay row
    struct Page {
        int page;
        int strips;
    } pages[] = {{0, 4}, {1, 2}, {5, 2}};
    open(0);
    for (const Page& pg : pages) {
        showPage(pg.page);
        std::vector<CEffectPanel*> strips;
        collect(panel->body, strips);
        ASSERT_EQ(static_cast<int>(strips.size()), pg.strips) << pg.page;
        for (CEffectPanel* s : strips) {
            CListNode* n = nullptr;
            while (CControl* c = static_cast<CControl*>(s->children->next(n))) {
                // A compact strip's name label keeps its 64 px and is cut at
                // the 80-px strip's edge.
                if (s->height == 18 && c->name == "Name") {
                    EXPECT_LT(c->x, s->width);
                    continue;
                }
                EXPECT_LE(c->x + c->width, s->width) << pg.page << " " << s->name.text() << " " << c->name.text();
                EXPECT_LE(c->y + c->height, s->height) << pg.page << " " << s->name.text() << " " << c->name.text();
            }
            // A strip ends inside the panel that holds it.
            EXPECT_LE(s->x + s->width, s->parent->width) << pg.page;
        }
    }
}

TEST_F(SynthEditorTest, MainPageStripsSwitchTheSoundsEffectAndSetTheSend) {
    open(0);
    CSound* s = layer()->soundAt(0);
    CDsp* phaser = s->fx[0];
    CEffectPanel* strip = stripOf(phaser);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isExpanded());
    EXPECT_EQ(strip->height, 18);
    EXPECT_EQ(phaser->type, effectPhaser);
    EXPECT_EQ(s->fx[1]->type, effectChorus);
    const int wasOn = phaser->enabled;
    CPoint p = centre(childNamed(strip, "Power"));
    clickAt(panel, p.x, p.y);
    EXPECT_EQ(phaser->enabled, wasOn == 1 ? 0 : 1);
    // The reverb strip holds the sound's send into the reverb.
    CEffectPanel* reverb = stripOf(synth->currentSynthProgram()->fx[0]);
    ASSERT_NE(reverb, nullptr);
    CValueBox* send = dynamic_cast<CValueBox*>(childNamed(reverb, "reverbSend"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->x + send->width, reverb->width);
    CPoint c = centre(send);
    holdKeys({VK_CONTROL});
    sendWheel(panel, c.x, c.y, 120, MK_CONTROL);
    holdKeys({});
    EXPECT_FLOAT_EQ(s->sends[0], (send->value) / 100.0f);
    EXPECT_GT(send->value, 0);
}

TEST_F(SynthEditorTest, NoteBoxesTakeTypedNoteNames) {
    CSound* s = layer()->soundAt(0);
    struct Case {
        const char* typed;
        int expect;  // -1: the old value stays
    } cases[] = {{"C#3", 61}, {"c#3", 61}, {"G8", 127}, {"C-2", 0},  {"A3", 69},  {"H3", -1},
                 {"60", -1},  {"", -1},    {"C#", -1},  {"G#8", -1}, {"Db3", -1}, {"C3x", -1}};
    open(6);
    for (const Case& c : cases) {
        s->keyLow = 36;
        synth->raiseChange(changeEditorPage);
        idle();
        CValueBox* box = static_cast<CValueBox*>(named("keyLow"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->valueText(), "C1");
        typeInto(box, c.typed);
        const int want = c.expect >= 0 ? c.expect : 36;
        EXPECT_EQ(s->keyLow, want) << c.typed;
        EXPECT_EQ(box->value, want) << c.typed;
    }
    // Leaving the box for another takes the name too.
    synth->raiseChange(changeEditorPage);
    idle();
    CValueBox* high = static_cast<CValueBox*>(named("keyHigh"));
    typeInto(high, "E4", false);
    typeInto(named("velLow"), "", false);
    EXPECT_EQ(s->keyHigh, 76);
    EXPECT_EQ(high->valueText(), "E4");
    // A synthesizer deleted while a box is being typed into: the window
    // goes before the sounds, so the box's last word reaches a live sound.
    typeInto(named("velLow"), "9", false);
    project.reset();
}

TEST_F(SynthEditorTest, BankTabsTakeTheRightButtonToo) {
    for (int i = 1; i < 40; ++i) synth->addProgram(synth->createDefaultProgram());
    open(0);
    CBankTabs* tabs = static_cast<CBankTabs*>(named("bankTabs"));
    ASSERT_NE(tabs, nullptr);
    // The editor sets no right-button handler: a right press selects.
    EXPECT_EQ(tabs->onRightButton, nullptr);
    CPoint o = panel->controlOrigin(tabs);
    sendMouse(panel, WM_RBUTTONDOWN, o.x + 64 + 10, o.y + 9, MK_RBUTTON);
    sendMouse(panel, WM_RBUTTONUP, o.x + 64 + 10, o.y + 9);
    idle();
    EXPECT_EQ(panel->body->bankPage, 1);
    tabs = static_cast<CBankTabs*>(named("bankTabs"));
    EXPECT_EQ(tabs->selected, 1);
    // With a handler, a right press calls it after the change handler; a
    // left press does not; a right press past the last tab selects nothing
    // but still calls it. (Tabs of their own: the editor's are rebuilt by
    // the change they raise.)
    CWindow* w = keep(new CWindow(&app, nullptr, windowCaption, CStr("tabs"), 40, 40, 300, 80));
    CBankTabs* own = new CBankTabs(w);
    own->setBounds(8, 8, 256, 18);
    own->entries->add("1-32");
    own->entries->add("33-40");
    own->selected = 1;
    w->client->addChild(own);
    w->show(true);
    CEventLog log;
    own->onRightButton = new CDelegate(&log, &CEventLog::change);
    own->name = "tabs";
    const CPoint t = w->controlOrigin(own);
    sendMouse(w, WM_RBUTTONDOWN, t.x + 10, t.y + 9, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, t.x + 10, t.y + 9);
    EXPECT_EQ(own->selected, 0);
    EXPECT_EQ(log.lines.size(), 1u);
    sendMouse(w, WM_LBUTTONDOWN, t.x + 64 + 10, t.y + 9, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, t.x + 64 + 10, t.y + 9);
    EXPECT_EQ(own->selected, 1);
    EXPECT_EQ(log.lines.size(), 1u);
    sendMouse(w, WM_RBUTTONDOWN, t.x + 3 * 64 + 10, t.y + 9, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, t.x + 3 * 64 + 10, t.y + 9);
    EXPECT_EQ(own->selected, 1);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(SynthEditorTest, ReverbSwitchedOnFromItsStripRingsOnAfterTheNote) {
    open(1);
    CSynthSound* s = static_cast<CSynthSound*>(layer()->soundAt(0));
    s->sends[0] = 1.0f;  // all of the sound into the program's reverb
    CDsp* reverb = synth->currentSynthProgram()->fx[0];
    CEffectPanel* strip = stripOf(reverb);
    ASSERT_NE(strip, nullptr);
    CPoint power = centre(childNamed(strip, "Power"));
    if (reverb->enabled == 1) clickAt(panel, power.x, power.y);
    ASSERT_EQ(reverb->enabled, 0);
    // A note from the strip, held for four blocks, then 40 blocks (about a
    // second) after its release.
    auto tailAfterNote = [&]() {
        CPoint o = panel->controlOrigin(panel->keyboard->keys);
        sendMouse(panel, WM_LBUTTONDOWN, o.x + 462 + 7, o.y + 28, MK_LBUTTON);
        for (int i = 0; i < 4; ++i) block();
        sendMouse(panel, WM_LBUTTONUP, o.x + 462 + 7, o.y + 28, 0);
        std::vector<float> tail;
        for (int i = 0; i < 40; ++i) tail = block();
        return rms(tail.data(), kBlock);
    };
    const double dry = tailAfterNote();
    EXPECT_LT(dry, 1e-4);
    clickAt(panel, power.x, power.y);
    ASSERT_EQ(reverb->enabled, 1);
    const double wet = tailAfterNote();
    EXPECT_GT(wet, 1e-3);
    // Off again: the reverb is no longer heard.
    clickAt(panel, power.x, power.y);
    std::vector<float> after = block();
    EXPECT_LT(rms(after.data(), kBlock), 1e-6);
}

// "Save as..." and "Open..." start in the project's preset folder and store
// back the folder the window showed when it closed.
TEST_F(SynthEditorTest, SaveAsAndOpenStartInThePresetFolderAndStoreTheChosenOne) {
    const std::string presets = dir + "presets", other = dir + "other";
    ASSERT_TRUE(makeFolder(presets.c_str()));
    ASSERT_TRUE(makeFolder(other.c_str()));
    synth->setProgramName(0, "Pad");
    open(0);
    // Runs a file window: notes the folder it starts in, moves to another
    // folder as the user would, takes the file name typed there.
    auto runFileWindow = [&](std::function<void()> command, const std::string& moveTo, const char* name) {
        std::string startedIn;
        CWhenReady type(
            &app, [&] { return dynamic_cast<CFileWindow*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
            [&] {
                CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(&app));
                startedIn = f->getFolder().text();
                f->fillList(moveTo.c_str(), true);
                f->nameField->text = name;
                postKey(f, VK_RETURN);
            },
            [&] {
                if (CWindow* w = lastShownWindow(&app)) postKey(w, VK_ESCAPE);
            });
        CLoopWatchdog watchdog(&app, 8000);
        command();
        EXPECT_TRUE(type.done);
        EXPECT_FALSE(watchdog.fired);
        return startedIn;
    };
    auto slashed = [](const std::string& f) { return std::string(pathAddSlash(f.c_str()).text()); };
    project->presetFolder = presets.c_str();
    std::string started = runFileWindow([&] { panel->saveProgram(); }, other, "Pad.qvs");
    EXPECT_EQ(slashed(started), slashed(presets));
    EXPECT_TRUE(fileExists((other + "\\Pad.qvs").c_str()));
    EXPECT_EQ(slashed(project->presetFolder.text()), slashed(other));

    project->presetFolder = presets.c_str();
    started = runFileWindow([&] { panel->openProgram(); }, other, "Pad.qvs");
    EXPECT_EQ(slashed(started), slashed(presets));
    EXPECT_EQ(synth->programs.count, 2);
    EXPECT_EQ(slashed(project->presetFolder.text()), slashed(other));
}

namespace {

// The look's elements the editor paints with, in colours apart from each
// other and from everything else; put back as they were afterwards.
class SynthEditorLookTest : public SynthEditorTest {
protected:
    void SetUp() override {
        SynthEditorTest::SetUp();
        for (CLookElement* e : elements) saved.push_back(*e);
        lookSamplerPanel.setFillColor(kPanel);
        lookEffectPanel.setFillColor(kEffect);
        lookDisplay.setFillColor(kDisplay);
        lookDisplaySelected.setFillColor(kSelected);
        lookFXsHighlight.setTextColor(kLit);
        lookSamplerWave.setSymbolColor(kWave);
    }
    void TearDown() override {
        for (size_t i = 0; i < elements.size(); ++i) *elements[i] = saved[i];
        SynthEditorTest::TearDown();
    }
    // Whether the colour shows anywhere inside the control.
    bool shows(CControl* c, Color colour) {
        std::unique_ptr<CBitmap> shot(captureWindow(panel));
        const CPoint o = panel->controlOrigin(c);
        for (int y = 0; y < c->height; ++y)
            for (int x = 0; x < c->width; ++x)
                if (pixelAt(*shot, o.x + x, o.y + y) == colour) return true;
        return false;
    }
    Color pixelIn(CControl* c, int x, int y) {
        std::unique_ptr<CBitmap> shot(captureWindow(panel));
        const CPoint o = panel->controlOrigin(c);
        return pixelAt(*shot, o.x + x, o.y + y);
    }
    const Color kPanel = rgbColor(10, 60, 110), kEffect = rgbColor(110, 10, 60), kDisplay = rgbColor(60, 110, 10),
                kSelected = rgbColor(200, 30, 30), kLit = rgbColor(30, 200, 200), kWave = rgbColor(250, 250, 0);
    const std::vector<CLookElement*> elements = {&lookSamplerPanel, &lookEffectPanel, &lookDisplay,
                                                 &lookDisplaySelected, &lookFXsHighlight, &lookSamplerWave};
    std::vector<CLookElement> saved;
};

}  // namespace

// Panels are "samplerpanel", expanded effect strips "effectpanel", the bank
// grid and the compact strips "display" with the current program in
// "displayselected"; a lit glyph takes the "FXsHighlight" text colour.
TEST_F(SynthEditorLookTest, PanelsStripsBankAndLitGlyphsTakeTheLooksElements) {
    open(0);
    CControl* bank = named("bank");
    ASSERT_NE(bank, nullptr);
    const int colWidth = bank->width / 4;
    EXPECT_EQ(pixelIn(bank, 3 * colWidth + colWidth / 2, 7 * 20 + 9), kDisplay);  // an empty cell
    EXPECT_EQ(pixelIn(bank, colWidth - 6, 9), kSelected);                         // program 1, current
    CPanel* strip = static_cast<CPanel*>(named("soundStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(pixelIn(strip, strip->width - 8, strip->height - 6), kPanel);
    CEffectPanel* reverb = stripOf(synth->currentSynthProgram()->fx[0]);
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(reverb->element, &lookDisplay);

    showPage(5);
    CEffectPanel* phaser = stripOf(layer()->soundAt(0)->fx[0]);
    ASSERT_NE(phaser, nullptr);
    EXPECT_EQ(phaser->element, &lookEffectPanel);
    CControl* power = childNamed(phaser, "Power");
    ASSERT_NE(power, nullptr);
    layer()->soundAt(0)->fx[0]->setEnabled(1);
    panel->repaint();
    EXPECT_TRUE(shows(power, kLit));

    showPage(2);
    CPanel* column = static_cast<CPanel*>(named("soundColumn"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(pixelIn(column, column->width - 4, column->height - 6), kPanel);
    CControl* mute = nullptr;
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(column->children->next(n)))
        if (c->tag == 8) mute = c;
    ASSERT_NE(mute, nullptr);
    EXPECT_TRUE(shows(mute, kLit));  // the sound plays
}

// The Zone page's ruler stands on a white rounded ground (its corner pixels
// cut); the current sound's row is the "listboxsel" element alone, also
// where that element fills as "listbox" does.
TEST_F(SynthEditorLookTest, TheZoneRulerIsRoundedAndTheCurrentRowTakesListboxsel) {
    struct Restore {
        CLookElement box = lookListBox, sel = lookListBoxSel;
        ~Restore() {
            lookListBox = box;
            lookListBoxSel = sel;
        }
    } restore;
    const Color kList = rgbColor(70, 20, 130);
    lookListBox.setFillColor(kList);
    lookListBoxSel.setFillColor(kList);
    open(6);
    ASSERT_NE(layer()->currentSound, nullptr);
    ASSERT_EQ(layer()->sounds.indexOf(layer()->currentSound), 0);
    CControl* ruler = named("ruler");
    CControl* list = named("soundList");
    ASSERT_NE(ruler, nullptr);
    ASSERT_NE(list, nullptr);
    panel->repaint();
    pumpPending();
    EXPECT_NE(pixelIn(ruler, 0, 0), colorWhite);
    EXPECT_EQ(pixelIn(ruler, 1, 0), colorWhite);
    EXPECT_EQ(pixelIn(ruler, 0, 1), colorWhite);
    EXPECT_EQ(pixelIn(list, 2, 8), kList);
}

// The Edit page of a sample sound: the root key in a plain number box, the
// waveform in the "samplerewave" element's colour.
TEST_F(SynthEditorLookTest, ASampleSoundsRootKeyIsANumberAndItsWaveTheLooksColour) {
    CSampleZone* zone = new CSampleZone;
    const std::string path = wav("z.wav", 440.0, 10000);
    ASSERT_TRUE(zone->open(path.c_str()));
    zone->buildPeaks();
    synth->samplePool.add(zone);
    CSampleSound* s = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
    s->addZone(zone, 60);
    layer()->addSound(s);
    layer()->currentSound = s;
    open(2);
    CValueBox* root = dynamic_cast<CValueBox*>(named("Org.key"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(dynamic_cast<CNoteValueBox*>(root), nullptr);
    EXPECT_STREQ(root->valueText().text(), "60");
    // Typed as a number, taken as one.
    typeInto(root, "72");
    EXPECT_EQ(s->rootKey(), 72);
    CControl* view = named("sampleView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(shows(view, kWave));
}

// A release on a controller's row lists the targets it can take, the empty
// name first, none marked; the one chosen goes into the map.
TEST_F(SynthEditorTest, TheControllerRowsMenuStartsWithTheEmptyTarget) {
    open(4);
    CControllerMapList* list = static_cast<CControllerMapList*>(named("controllers"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> texts;
    CWhenReady pick(
        &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
        [&] {
            CMenu* m = static_cast<CMenu*>(shownPopup(&app));
            for (int i = 0; i < m->items->count; ++i)
                texts.push_back(std::string(m->itemAt(i)->text.text()) + (m->itemAt(i)->checkMark ? "*" : ""));
            m->activate(m->itemAt(3), true);  // "Pan"
        },
        [&] { app.closePopups(nullptr); });
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint o = panel->controlOrigin(list->rows);
    sendMouse(panel, WM_LBUTTONDOWN, o.x + 20, o.y + 20 * 7 + 8, MK_LBUTTON);
    sendMouse(panel, WM_LBUTTONUP, o.x + 20, o.y + 20 * 7 + 8, 0);
    EXPECT_TRUE(pick.done);
    EXPECT_FALSE(watchdog.fired);
    const std::vector<std::string> expected = {"", "Pitch", "Volume", "Pan", "Cutoff", "Q",
                                               "OscFB", "ModFB", "PhaseMod", "Detune"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(layer()->soundAt(0)->controllerTarget(7), 3);
}

// The zone's file name stands at the top left of the sample view, 4 px in,
// in the "display" element's text colour.
TEST_F(SynthEditorLookTest, TheSampleViewsFileNameStandsFourPixelsIn) {
    const Color kName = rgbColor(255, 0, 255);
    lookDisplay.setTextColor(kName);
    CSampleZone* zone = new CSampleZone;
    ASSERT_TRUE(zone->open(wav("named.wav", 440.0, 10000).c_str()));
    synth->samplePool.add(zone);
    zone->startFrame = 5000;  // the start flag away from the name
    CSampleSound* s = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
    s->addZone(zone);
    layer()->addSound(s);
    layer()->currentSound = s;
    open(2);
    CControl* view = named("sampleView");
    ASSERT_NE(view, nullptr);
    std::unique_ptr<CBitmap> shot(captureWindow(panel));
    const CPoint o = panel->controlOrigin(view);
    int left = -1, top = -1;
    for (int x = 0; x < 120 && left < 0; ++x)
        for (int y = 0; y < 24; ++y)
            if (pixelAt(*shot, o.x + x, o.y + y) == kName) {
                left = x;
                break;
            }
    for (int y = 0; y < 24 && top < 0; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixelAt(*shot, o.x + x, o.y + y) == kName) {
                top = y;
                break;
            }
    EXPECT_GE(left, 4);
    EXPECT_LT(left, 8);
    EXPECT_GE(top, 4);
}

// The toolbar: the selector 160 x 18 at (13, 2), the display group 8 px
// after it, 64 x 18 at y 2; the channel box's text in the "toolbarcontrols"
// element's text colour, not the value boxes'.
TEST_F(SynthEditorLookTest, TheToolbarsSelectorAndChannelBoxStandAndPaintAsTheToolbars) {
    const Color kBarText = rgbColor(255, 0, 255), kValueText = rgbColor(0, 255, 255);
    struct Restore {
        CLookElement bar = lookToolBarControls, value = lookValue;
        ~Restore() {
            lookToolBarControls = bar;
            lookValue = value;
        }
    } restore;
    lookToolBarControls.setFillColor(rgbColor(20, 20, 20));
    lookToolBarControls.setTextColor(kBarText);
    lookValue.setTextColor(kValueText);
    synth->channelFilter = 9;  // shown as 10
    open(0);
    CComboBox* selector = panel->programSelector;
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->x, 13);
    EXPECT_EQ(selector->y, 2);
    EXPECT_EQ(selector->width, 160);
    EXPECT_EQ(selector->height, 18);
    CControl* group = panel->channelBox->parent;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->x, 13 + 160 + 8);
    EXPECT_EQ(group->y, 2);
    EXPECT_EQ(group->width, 64);
    EXPECT_TRUE(shows(panel->channelBox, kBarText));
    EXPECT_FALSE(shows(panel->channelBox, kValueText));
}

// The window is made in the main window's page frame when the synth's
// record names a page, else on the main window, whatever parent an earlier
// placing left behind (a copy of a docked synth keeps only its page).
TEST_F(SynthEditorTest, TheWindowIsMadeWhereTheRecordsPageSays) {
    const CSynth::EditorOpener before = CSynth::editorOpener;
    registerSynthEditor();
    expectWindowsMadeByTheirPage(project.get(), &app, [&](int32_t page, CWindow* leftBehind, CWindow*& madeOn) {
        synth->editorRect.page = page;
        synth->editorParent = leftBehind;
        synth->openEditor(0);
        ASSERT_NE(synth->editor, nullptr);
        madeOn = synth->editor->window;
        delete panelLink(synth->editor);
        synth->editor = nullptr;
    });
    synth->editorParent = nullptr;
    CSynth::editorOpener = before;
}
