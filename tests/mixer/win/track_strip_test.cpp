// The song window's large strip, built into a strip row under Xvfb: a drum
// track's rows, nothing for a folder, a note for an instrument track that
// plays nothing, and the learn panel's button.
#include <gtest/gtest.h>

#include <functional>

#include "framework/gui/button.h"
#include "framework/gui/menu.h"
#include "mixer/win/slot_list.h"
#include "mixer/win/track_strip.h"
#include "mixer_fixture.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

using namespace mixtest;

namespace {

class TrackStripTest : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        seq = new CSequencer(project);
        seq->createPorts();
        project->children.add(seq);
    }
    void TearDown() override {
        project->children.remove(seq);
        delete seq;
        MixerTest::TearDown();
    }
    int build(CTrack* t) {
        strips()->deleteStrips();
        const int bottom = buildTrackStrip(strips(), strips()->content, t, 0, 0, 200);
        strips()->content->layout();
        window->repaint();
        pumpPending();
        return bottom;
    }
    CSequencer* seq = nullptr;
};

}  // namespace

TEST_F(TrackStripTest, ADrumTrackShowsItsRowsAndAFolderNone) {
    open(420, 600);
    CTrack* folder = seq->linkTrack(kTrackFolder, nullptr, -1)->track;
    build(folder);
    EXPECT_EQ(strips()->content->children->count, 0);
    CTrack* drums = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    drums->setName("Beat");
    const int bottom = build(drums);
    EXPECT_GT(bottom, 100);
    ASSERT_NE(named("section"), nullptr);
    EXPECT_NE(named("Drum Sampler"), nullptr);
    EXPECT_NE(named("Beat"), nullptr);
    EXPECT_NE(named("Output"), nullptr);
    EXPECT_NE(named("EQ section"), nullptr);
    EXPECT_NE(named("Inserts"), nullptr);
    EXPECT_NE(named("Sends"), nullptr);
    // The compact channel strip under the output row, the destination last.
    CControl* mini = named("mini strip");
    ASSERT_NE(mini, nullptr);
    EXPECT_LT(mini->y, named("EQ section")->y);
    EXPECT_GT(mini->y, named("Output")->y);
    CControl* destination = named("destination");
    ASSERT_NE(destination, nullptr);
    EXPECT_GT(destination->y, named("Sends")->y);
    EXPECT_EQ(bottom, destination->y + 18);
    saveScreenshot(window, "track_strip_drum");
}

// A new instrument track plays nothing yet: like a folder track it gets
// no strip.
TEST_F(TrackStripTest, AnInstrumentTrackThatPlaysNothingGetsNoStrip) {
    open(420, 600);
    CTrack* keys = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
    keys->setName("Keys");
    build(keys);
    EXPECT_EQ(strips()->content->children->count, 0);
    EXPECT_EQ(named("Keys"), nullptr);
}

// A track playing a component without output channels (a MIDI port):
// its name and section, no "Output" row, and the strip ends there.
TEST_F(TrackStripTest, ATargetWithoutOutputChannelsShowsNoOutputRow) {
    open(420, 600);
    CTrack* keys = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
    keys->setName("Keys");
    CComp* port = new CComp(project);
    port->name = "Port";
    port->addMidiInput();
    project->children.add(port);
    enginetest::connectMidi(keys, port);
    build(keys);
    EXPECT_NE(named("Keys"), nullptr);
    EXPECT_NE(named("Port"), nullptr);
    EXPECT_EQ(named("Output"), nullptr);
    EXPECT_EQ(named("mini strip"), nullptr);
    strips()->deleteStrips();
    project->children.remove(port);
    delete port;
}

TEST_F(TrackStripTest, TheLearnStripShowsThePanelWhoseButtonStartsAndEndsLearning) {
    open(420, 600);
    CTrack* drums = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    project->learnStrip = 1;
    build(drums);
    EXPECT_EQ(named("section"), nullptr);
    CCcLearnPanel* panel = dynamic_cast<CCcLearnPanel*>(named("learn panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->button->caption, CStr("Start"));
    window->repaint();
    pumpPending();
    const CPoint c = centre(panel->button);
    clickAt(window, c.x, c.y);
    EXPECT_TRUE(project->remoteLearn.load());
    EXPECT_EQ(panel->button->caption, CStr("Done"));
    clickAt(window, c.x, c.y);
    EXPECT_FALSE(project->remoteLearn.load());
    EXPECT_EQ(panel->button->caption, CStr("Start"));
    project->learnStrip = 0;
}

namespace {

// Runs a click on the window and, once the popup it opens shows, chooses
// the popup's item of that text; answers the popup's item texts.
std::string chooseFromPopup(CApp* app, std::function<void()> click, const char* want) {
    std::string texts;
    CWhenReady pick(
        app, [&] { return dynamic_cast<CMenu*>(shownPopup(app)) != nullptr; },
        [&] {
            CMenu* menu = dynamic_cast<CMenu*>(shownPopup(app));
            CMenuItem* chosen = nullptr;
            for (int i = 0; CMenuItem* item = menu->itemAt(i); ++i) {
                texts += std::string(i ? "|" : "") + item->text.text();
                if (item->text == CStr(want)) chosen = item;
            }
            if (chosen)
                menu->activate(chosen, true);
            else
                menu->close();
        },
        [&] {
            if (CWindow* w = shownPopup(app)) w->close();
        });
    click();
    pumpPending();
    return texts;
}

}  // namespace

// The large strip's Inserts and Sends take effects as the mixer's lists do:
// a right click offers the mixer's effect menu, the header's "+" the
// add-effect menu, and a drop goes to the mixer's drop handler.
TEST_F(TrackStripTest, TheLargeStripsSlotListsTakeEffectsFromTheirMenus) {
    open(420, 700);
    CTrack* drums = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    build(drums);
    CChannel* ch = drums->firstOutputChannel();
    std::vector<CSlotListPanel*> lists;
    for (CControl* c : all("Inserts"))
        if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c)) lists.push_back(l);
    for (CControl* c : all("Sends"))
        if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c)) lists.push_back(l);
    ASSERT_EQ(lists.size(), 2u);
    for (CSlotListPanel* l : lists) {
        EXPECT_NE(l->onDrop, nullptr) << l->name.text();
        EXPECT_NE(l->onDragOver, nullptr) << l->name.text();
    }
    CSlotListPanel* inserts = lists[0];
    // A right click under the header: the mixer's menu, "Delay" inserts a
    // rack in one step "Add".
    const CPoint o = window->controlOrigin(inserts);
    const int rx = o.x + 40, ry = o.y + 30;
    const std::string right = chooseFromPopup(&app, [&] {
        sendMouse(window, WM_RBUTTONDOWN, rx, ry, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, rx, ry, 0);
    }, "Delay");
    EXPECT_EQ(right, "Reverb|Delay|Chorus|Phaser|Bit Crusher|Filter|Compressor");
    ASSERT_EQ(ch->inserts.count, 1);
    EXPECT_STREQ(project->undoName().text(), "Add");
    // The header's "+": the add-effect menu, whose rack takes the effect's name.
    const int px = o.x + inserts->width - 9, py = o.y + 10;
    const std::string plus = chooseFromPopup(&app, [&] { clickAt(window, px, py); }, "Reverb");
    EXPECT_NE(plus.find("Guitar Amp"), std::string::npos) << plus;
    ASSERT_EQ(ch->inserts.count, 2);
    EXPECT_STREQ(static_cast<CComp*>(ch->inserts.getAt(1))->getName().text(), "Reverb");
}

namespace {

class CTrackStripPrograms : public CComp {
public:
    explicit CTrackStripPrograms(CProject* p) : CComp(p) { addMidiInput(); }
    int programCount() override { return 3; }
    CStr programName(int i) override { return CStr("prog ") + intToStr(i); }
};

}  // namespace

// An instrument of several programs: the program box is the strip's
// chooser (the "FXs" field and two arrows in its symbol colour), and it
// follows every program change raised, also one to the program it shows.
TEST_F(TrackStripTest, TheProgramBoxIsAChooserThatFollowsEveryProgramChange) {
    const Color savedSymbol = lookFXs.symbolColor, savedDrop = lookDropDown.fillColor;
    lookFXs.setSymbolColor(rgbColor(250, 250, 120));
    lookDropDown.setFillColor(rgbColor(10, 120, 10));
    open(420, 600);
    CTrack* keys = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
    CTrackStripPrograms* inst = new CTrackStripPrograms(project);
    inst->name = "Keys";
    inst->addOutputChannel();
    inst->allocPinBuffers(project->blockSize);
    project->children.add(inst);
    enginetest::connectMidi(keys, inst);
    build(keys);
    CStripProgramBox* box = dynamic_cast<CStripProgramBox*>(named("Program"));
    ASSERT_NE(box, nullptr);
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    const CPoint o = window->controlOrigin(box);
    const int h = box->height;
    EXPECT_EQ(pixelAt(*shot, o.x + box->width / 2, o.y + 1), lookFXs.fillColor);
    int arrows = 0;
    for (int y = o.y; y < o.y + h; ++y)
        for (int x = o.x + box->width - 2 * h; x < o.x + box->width; ++x)
            if (pixelAt(*shot, x, y) == lookFXs.symbolColor) ++arrows;
    delete shot;
    EXPECT_GT(arrows, 0);
    EXPECT_FALSE(box->pollChanged());
    inst->setProgram(2);
    EXPECT_TRUE(box->pollChanged());
    EXPECT_EQ(box->selected, 2);
    EXPECT_FALSE(box->pollChanged());
    inst->raiseChange(changeProgram);  // the same program again (a reload)
    EXPECT_TRUE(box->pollChanged());
    project->children.remove(inst);
    delete inst;
    lookFXs.setSymbolColor(savedSymbol);
    lookDropDown.setFillColor(savedDrop);
}
