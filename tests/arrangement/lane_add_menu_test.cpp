// The "Add/remove controller" menu: its entries and the steps its choices make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/lane_add_menu.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "instruments/synth.h"
#include "processors/multieffect/multi_effect.h"

using namespace edtest;

namespace {

// Searches one level only, so sub-menu entries are found by passing the holder's items. The first
// entry with exactly this text wins, and the result points into the given vector: it is good only
// while that vector lives unchanged.
const CLaneAddItem* laFind(const std::vector<CLaneAddItem>& items, const char* text) {
    for (const CLaneAddItem& i : items)
        if (std::string(i.text.text()) == text) return &i;
    return nullptr;
}

// Cables the track's MIDI output to a new synth in the song, which is how the menu comes to offer
// that synth's parameters for the track. The ports are made first, because the cable needs the
// synth's MIDI input. The caller takes the synth out of the song and deletes it.
CSynth* laSynthFor(Song& song, CTrack* t) {
    CSynth* s = new CSynth(song.root);
    s->createPorts();
    song.root->children.add(s);
    s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
    return s;
}

}  // namespace

TEST(LaneAddMenu, InstrumentEntriesAndTheControllerColumns) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    const std::vector<CLaneAddItem> menu = buildLaneAddMenu(song.seq, t);
    std::vector<std::string> top;
    for (const CLaneAddItem& i : menu) top.push_back(i.kind == CLaneAddItem::separator ? "-" : i.text.text());
    EXPECT_EQ(top, std::vector<std::string>({"Velocity", "Aftertouch", "Channel pressure", "Control Change",
                                             "Pitch Wheel", "Program Change", "-", "MIDI Envelope"}));
    const CLaneAddItem* cc = laFind(menu, "Control Change");
    ASSERT_NE(cc, nullptr);
    ASSERT_EQ(cc->items.size(), 128u);
    std::vector<int> columns;
    for (size_t n = 0; n < 128; ++n)
        if (cc->items[n].newColumn) columns.push_back(static_cast<int>(n));
    // Entry 0 carries no mark, so three breaks give four columns of 32: 0-31, 32-63, 64-95 and
    // 96-127.
    EXPECT_EQ(columns, std::vector<int>({32, 64, 96}));
    EXPECT_EQ(std::string(cc->items[127].text.text()), "127");
    const CLaneAddItem* env = laFind(menu, "MIDI Envelope");
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->items.size(), 2u);
    EXPECT_EQ(env->items[1].items.size(), 128u);
    // An audio track has no "Velocity".
    CTrack* a = song.addTrack(kTrackAudio);
    // The menu is a temporary here, so the result may only be compared with null, not read.
    EXPECT_EQ(laFind(buildLaneAddMenu(song.seq, a), "Velocity"), nullptr);
}

TEST(LaneAddMenu, ControlChangeSevenShowsThenHides) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    std::vector<CLaneAddItem> menu = buildLaneAddMenu(song.seq, t);
    // A copy, since the menu is rebuilt below. Its own mark stays unchecked, so the second use of
    // it hides the lane because of what the track holds, not because of the item's mark.
    const CLaneAddItem cc7 = laFind(menu, "Control Change")->items[7];
    EXPECT_FALSE(cc7.checked);
    ASSERT_TRUE(applyLaneAddItem(song.seq, t, cc7, 0));
    ASSERT_EQ(t->controllerLanes.count, 1);
    CControllerLane* lane = static_cast<CControllerLane*>(t->controllerLanes.getAt(0));
    EXPECT_EQ(lane->laneKind, kKindControlChange);
    EXPECT_EQ(lane->number, 7);
    EXPECT_TRUE(lane->shown);
    const std::string added = song.root->undoName().text();
    EXPECT_EQ(added.rfind("Add ", 0), 0u);
    menu = buildLaneAddMenu(song.seq, t);
    EXPECT_TRUE(laFind(menu, "Control Change")->items[7].checked);
    ASSERT_TRUE(applyLaneAddItem(song.seq, t, cc7, 0));
    // Hiding keeps the lane in the list and only clears its shown flag, so the pointer stays good
    // for the undo check.
    EXPECT_EQ(t->controllerLanes.count, 1);
    EXPECT_FALSE(lane->shown);
    // Dropping the four characters of "Add " leaves the lane's name, which both steps must share.
    EXPECT_EQ(std::string(song.root->undoName().text()), "Remove " + added.substr(4));
    undoStep(song.root);
    EXPECT_TRUE(lane->shown);
}

TEST(LaneAddMenu, SynthTargetParametersChannelAndRefusedSixtyFifthLane) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CSynth* synth = laSynthFor(song, t);
    CMultiEffect* fx = new CMultiEffect(song.root);
    fx->setName("FX");
    fx->createPins();
    CChannel* ch = synth->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    // Inserted before the menu is built, so that the effect gets its own sub-menu.
    ch->inserts.add(fx);
    const std::vector<CLaneAddItem> menu = buildLaneAddMenu(song.seq, t);
    // Fewer than 64 parameters: directly in the menu; else a sub-menu named after it.
    const CLaneAddItem* holder = synth->paramCount() < 64 ? nullptr : laFind(menu, synth->getName().text());
    const std::vector<CLaneAddItem>& items = holder ? holder->items : menu;
    const CLaneAddItem* volume = laFind(items, "Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->targetKind, kLaneTargetChannel);
    EXPECT_NE(laFind(items, "EQ"), nullptr);
    const CLaneAddItem* fxMenu = laFind(items, "FX");
    ASSERT_NE(fxMenu, nullptr);
    ASSERT_TRUE(applyLaneAddItem(song.seq, t, *volume, 0));
    ASSERT_TRUE(applyLaneAddItem(song.seq, t, fxMenu->items[0], 0));
    // New lanes go to the end of the list: volume is the last but one, the effect's parameter the
    // last.
    CControllerLane* a = static_cast<CControllerLane*>(t->controllerLanes.getAt(t->controllerLanes.count - 2));
    CControllerLane* b = static_cast<CControllerLane*>(t->controllerLanes.getAt(t->controllerLanes.count - 1));
    // The target field is typed as a component but holds a channel here, so the two are compared
    // as base pointers.
    EXPECT_EQ(reinterpret_cast<CBase*>(a->target), static_cast<CBase*>(ch));
    EXPECT_EQ(a->outputKind, kLaneOutputParam);
    EXPECT_NE(a->automationList, b->automationList);
    // Fill every automation list: the next parameter lane is refused.
    for (int k = 0; k < 64; ++k) {
        CControllerLane* l = new CControllerLane;
        l->laneKind = kKindParam;
        l->automationList = k;
        t->controllerLanes.add(l);
    }
    const int before = t->controllerLanes.count;
    // The entry comes from the menu built while lists were still free, so it is the apply call
    // that refuses, and it must add no lane.
    EXPECT_FALSE(applyLaneAddItem(song.seq, t, *laFind(items, "Pan"), 0));
    EXPECT_EQ(t->controllerLanes.count, before);
    // Taken out of the song first, so that the song holds no pointer to a deleted synth.
    song.root->children.remove(synth);
    delete synth;
}
