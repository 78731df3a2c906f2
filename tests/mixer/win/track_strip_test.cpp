// The song window's large strip, built into a strip row under Xvfb: a drum
// track's rows, nothing for a folder, and the learn panel's button.
#include <gtest/gtest.h>

#include "framework/gui/button.h"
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
