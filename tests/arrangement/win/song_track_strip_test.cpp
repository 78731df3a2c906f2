// The song window's strip column under Xvfb: the selected track's large
// strip while "mixer-panel" is set (nothing for a folder, the first target
// when the chosen one is gone, the target selector), the compact strip
// otherwise, the sequencer's header alone where there is no channel, and
// rebuilds that follow the selection.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "../../mixer/win/mixer_fixture.h"
#include "arrangement/object_bar_actions.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_track_strip.h"
#include "arrangement/win/song_view.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project_options.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/view_look_elements.h"
#include "mixer/strip_row_plan.h"
#include "mixer/win/strip_controls.h"
#include "mixer/win/track_strip.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

class SongStripTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        mixtest::mixerLookColours();
        song.seq->options[kOptMixerStrip] = 1;
        namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 1;
    }
    void open(int width = 900, int height = 640) {
        song.seq->editorRect = CEditorRect{30, 30, width, height, 0, 0, -1, -1, {0, 0, 0}};
        openAt(makeRect(30, 30, 30 + width, 30 + height));
    }
    void select(CTrack* t) {
        for (CTrack* other : listItems<CTrack>(song.seq->tracks)) other->flags &= ~kTrackSelected;
        if (t) t->flags |= kTrackSelected;
        if (view) idle();
    }
    CControl* named(const char* name) {
        std::vector<CControl*> all;
        collect(view->trackStrip->content, all);
        for (CControl* c : all)
            if (c->name == name) return c;
        return nullptr;
    }
    // An instrument the track feeds, with its own output channel.
    CComp* instrument(CTrack* t, const char* name) {
        CComp* c = new CComp(song.root);
        c->name = name;
        c->addOutputChannel()->allocBuffers(song.root->blockSize);
        CMidiBuffer* in = c->addMidiInput();
        song.root->children.add(c);
        c->midiCables.add(c->newMidiCable(c, t->firstMidiOutput(), in));
        return c;
    }
};

}  // namespace

TEST_F(SongStripTest, TheSelectedTracksLargeStripFollowsTheSelection) {
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* drums = song.addTrack(kTrackDrum);
    drums->setName("Beat");
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->setName("Keys");
    CComp* piano = instrument(keys, "Piano");
    CComp* organ = instrument(keys, "Organ");
    keys->stripTarget = 5;  // gone: the first target, stored as 0
    select(nullptr);
    open();
    ASSERT_NE(view->trackStrip, nullptr);
    EXPECT_TRUE(view->mixerStrip->visible);
    EXPECT_EQ(view->mixerStrip->width, 168);
    EXPECT_EQ(view->trackStrip->content->children->count, 0);
    select(folder);
    EXPECT_EQ(view->trackStrip->content->children->count, 0) << "a folder has no strip";
    select(drums);
    EXPECT_NE(named("Beat"), nullptr);
    EXPECT_NE(named("Drum Sampler"), nullptr);
    EXPECT_NE(named("EQ section"), nullptr);
    EXPECT_NE(named("Inserts"), nullptr);
    select(keys);
    EXPECT_EQ(keys->stripTarget, 0);
    EXPECT_NE(named("Keys"), nullptr);
    EXPECT_NE(named("Piano"), nullptr);
    CComboBox* target = dynamic_cast<CComboBox*>(named("target"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->selected, 0);
    EXPECT_EQ(named("Program"), nullptr) << "one program: no box";
    for (int i = 0; i < 10; ++i) idle();
    saveScreenshot(view, "song_window_track_strip");
    // Choosing the second target rebuilds the strip for it.
    const int32_t rebuilds = view->trackStrip->rebuilds;
    target->selected = 1;
    target->onChange->fire(target);
    idle();
    EXPECT_EQ(keys->stripTarget, 1);
    EXPECT_GT(view->trackStrip->rebuilds, rebuilds);
    EXPECT_NE(named("Organ"), nullptr);
    // Nothing changed: no rebuild at the next idles.
    const int32_t settled = view->trackStrip->rebuilds;
    idle();
    idle();
    EXPECT_EQ(view->trackStrip->rebuilds, settled);
    (void)piano;
    (void)organ;
}

TEST_F(SongStripTest, TheCompactStripKeepsItsBottomAfterTheWindowIsSizedSmallAndBack) {
    CTrack* voice = song.addTrack(kTrackAudio);
    voice->setName("Voice");
    select(voice);
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 0;
    open(900, 640);
    CControl* destination = named("destination");
    ASSERT_NE(destination, nullptr);
    const int bottom = destination->y + destination->height + 22;
    ASSERT_LT(bottom, view->mixerStrip->height);
    // Sized small and back in steps, as a frame drag does.
    for (int h : {400, 200, 160, 420, 640}) {
        view->setSize(900, h);
        idle();
        // The strip fills its column at each size.
        EXPECT_EQ(view->trackStrip->height, view->mixerStrip->height) << h;
        EXPECT_EQ(view->trackStrip->content->height, view->mixerStrip->height) << h;
    }
    // The output button and the name below it are inside the strip again.
    destination = named("destination");
    ASSERT_NE(destination, nullptr);
    EXPECT_LE(destination->y + destination->height + 22, view->trackStrip->content->height);
}

TEST_F(SongStripTest, TheSmallViewShowsTheCompactStripAndTheLearnStripThePanel) {
    CTrack* voice = song.addTrack(kTrackAudio);
    voice->setName("Voice");
    select(voice);
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 0;
    open();
    EXPECT_EQ(view->mixerStrip->width, 86);
    EXPECT_EQ(named("Audio recording"), nullptr);
    EXPECT_GT(view->trackStrip->content->children->count, 0);
    for (int i = 0; i < 10; ++i) idle();
    saveScreenshot(view, "song_window_small_strip");
    // The learn strip replaces the large strip with the learn panel.
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 1;
    song.root->learnStrip = 1;
    idle();
    EXPECT_EQ(view->mixerStrip->width, 168) << "the large view widens the column";
    EXPECT_NE(named("learn panel"), nullptr);
    song.root->learnStrip = 0;
    idle();
    EXPECT_EQ(named("learn panel"), nullptr);
    EXPECT_NE(named("Audio recording"), nullptr);
}

// The compact strip stands under a header naming its component; a
// plug-in of several outputs gets an output selector for the track in
// place of its name, whose choice rebuilds the strip on that channel.
TEST_F(SongStripTest, TheCompactStripHasAHeaderAndAPluginsOutputSelector) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->setName("Keys");
    CComp* plugin = instrument(keys, "Plug");
    plugin->type = compPlugin;
    for (int i = 0; i < 3; ++i) plugin->addOutputChannel()->allocBuffers(song.root->blockSize);
    select(keys);
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 0;
    open();
    CStripTitle* title = dynamic_cast<CStripTitle*>(named("Plug"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->comp, plugin);
    EXPECT_EQ(title->y, 0);
    EXPECT_EQ(title->colour, componentTypeColour(plugin));
    CChannelFader* fader = dynamic_cast<CChannelFader*>(named("fader"));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->channel, plugin->outputChannels.getAt(0));
    EXPECT_GE(named("Trim")->y, kHeaderRowHeight);
    CTrackOutputSelector* out = dynamic_cast<CTrackOutputSelector*>(named("output"));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->count(), 4);
    EXPECT_STREQ(out->getItem(0).text(), (CStr("1: ") + plugin->pinName(static_cast<CChannel*>(plugin->outputChannels.getAt(0)))).text());
    EXPECT_EQ(out->selected, 0);
    for (int i = 0; i < 10; ++i) idle();
    saveScreenshot(view, "song_window_compact_plugin_strip");
    out->selected = 2;
    out->onChange->fire(out);
    EXPECT_EQ(keys->outputChannel(), 2);
    idle();
    fader = dynamic_cast<CChannelFader*>(named("fader"));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->channel, plugin->outputChannels.getAt(2));
    EXPECT_EQ(dynamic_cast<CTrackOutputSelector*>(named("output"))->selected, 2);
    // A one-output instrument shows its name instead.
    CTrack* lead = song.addTrack(kTrackInstrument);
    instrument(lead, "Solo");
    select(lead);
    EXPECT_EQ(named("output"), nullptr);
    EXPECT_NE(dynamic_cast<CStripTitle*>(named("Solo")), nullptr);
}

// Without a channel (no track selected, a folder, an instrument track that
// feeds nothing) the compact view shows one header as wide as a strip,
// naming the sequencer, and no strip; the large view shows nothing. An
// instrument track's strip comes once an instrument is cabled.
TEST_F(SongStripTest, WithoutAChannelTheCompactViewShowsOnlyTheSequencersHeader) {
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->setName("Keys");
    song.seq->setName("Song");
    select(nullptr);
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 0;
    open();
    const struct {
        const char* what;
        CTrack* track;
    } cases[] = {{"no track", nullptr}, {"a folder", folder}, {"an instrument that feeds nothing", keys}};
    for (const auto& c : cases) {
        select(c.track);
        for (int large = 0; large < 2; ++large) {
            namedValueFor(&song.root->options, CStr("mixer-panel"))->value = large;
            idle();
            EXPECT_EQ(named("fader"), nullptr) << c.what << " " << large;
            EXPECT_EQ(named("Keys"), nullptr) << c.what << " " << large;
            CStripTitle* title = dynamic_cast<CStripTitle*>(named("Song"));
            if (large) {
                EXPECT_EQ(view->trackStrip->content->children->count, 0) << c.what;
                continue;
            }
            ASSERT_NE(title, nullptr) << c.what;
            EXPECT_EQ(title->comp, song.seq) << c.what;
            EXPECT_EQ(title->colour, componentTypeColour(song.seq)) << c.what;
            const CRect r = title->getRectInWindow();
            const CRect content = view->trackStrip->content->getRectInWindow();
            EXPECT_EQ(r.left, content.left) << c.what;
            EXPECT_EQ(r.top, content.top) << c.what;
            EXPECT_EQ(r.right - r.left, 82) << c.what;
            EXPECT_NE(title->onDragStart, nullptr) << c.what;
        }
    }
    namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 0;
    idle();
    saveScreenshot(view, "song_window_strip_header_only");
    instrument(keys, "Piano");
    idle();
    EXPECT_NE(named("Piano"), nullptr);
    EXPECT_EQ(named("Song"), nullptr);
    EXPECT_NE(named("fader"), nullptr);
}

// Another thread makes and removes cables, undoes and redoes them and moves
// the selection (each step whole under the engine guard, as the GUI thread
// alone does in the program) while this thread's idles rebuild the strip
// column and the object-bar and the window paints.
TEST_F(SongStripTest, StripAndBarRebuildAndPaintWhileStepsRunOnAnotherThread) {
    std::vector<CTrack*> tracks = {song.addTrack(kTrackInstrument), song.addTrack(kTrackAudio),
                                   song.addTrack(kTrackDrum)};
    std::vector<CComp*> comps;
    for (int i = 0; i < 3; ++i) {
        CComp* c = new CComp(song.root);
        c->name = CStr("Comp ") + intToStr(i);
        c->addOutputChannel()->allocBuffers(song.root->blockSize);
        c->addMidiInput();
        c->addAudioInput();
        song.root->children.add(c);
        comps.push_back(c);
    }
    song.seq->options[kOptObjectBar] = 1;
    select(tracks[0]);
    open();
    // The two threads keep pace by counts, not by time: a step waits until
    // this thread has painted about half as many frames, and this thread
    // paints until every step ran, so however the machine schedules them
    // the steps fall between repaints.
    constexpr int kStripSteps = 240;
    std::atomic<int> steps{0}, frames{0};
    std::thread editor([&] {
        unsigned n = 7;
        for (int i = 0; i < kStripSteps; ++i) {
            while (frames.load() < i / 2) std::this_thread::yield();
            n = n * 1103515245u + 12345u;
            CTrack* t = tracks[(n >> 8) % tracks.size()];
            CComp* c = comps[(n >> 12) % comps.size()];
            {
                CProjectLock lock(song.root);
                switch ((n >> 16) % 6) {
                case 0: toggleSourceCables(song.seq, {t}, c->firstOutputChannel()); break;
                case 1: toggleDestinationCables(song.seq, {t}, c->firstMidiInput()); break;
                case 2: toggleDestinationCables(song.seq, {t}, c->firstAudioInput()); break;
                case 3: song.root->undo(); break;
                case 4: song.root->redo(); break;
                default:
                    for (CTrack* other : tracks) other->flags &= ~kTrackSelected;
                    t->flags |= kTrackSelected;
                    song.seq->raiseChange(changeSeqSelection);
                    break;
                }
            }
            steps.fetch_add(1);
        }
    });
    while (frames.load() < 120 || steps.load() < kStripSteps) {
        const int f = frames.load();
        if (f % 3 == 0) namedValueFor(&song.root->options, CStr("mixer-panel"))->value = (f / 3) % 2;
        idle();
        frames.fetch_add(1);
    }
    editor.join();
    idle();
    EXPECT_EQ(steps.load(), kStripSteps);
    EXPECT_GT(view->trackStrip->rebuilds, 2);
}
