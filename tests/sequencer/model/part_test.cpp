/*
 * Tests the part model: how a part stores and clones its events and automation lanes, how an alias
 * passes reads and inserts on to its source, and how marking, stepping and seeking treat the
 * events. The helpers build MIDI events and flatten a part's list into vectors, so that a test can
 * compare a whole list at once. The parts live on the stack and are filled with events from the
 * heap; of all these, the tests delete only the clones themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/midi_message.h"
#include "framework/base/list.h"
#include "sequencer/model/part.h"

namespace {

CMidiEvent* midi(uint32_t message) {
    CMidiEvent* e = newMidiEvent(nullptr);
    e->message = message;
    return e;
}

// Walks from firstEvent(), so for an alias it gives the messages of the source. The cast is
// unchecked: call it only for parts whose main list holds MIDI events.
std::vector<uint32_t> messages(CPart* p) {
    std::vector<uint32_t> out;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) out.push_back(static_cast<CMidiEvent*>(e)->message);
    return out;
}

// Gives the masked flag bit of each event, not a bool. The tests compare it with 1, which relies
// on kEventSelected being the lowest bit.
std::vector<int> selection(CPart* p) {
    std::vector<int> out;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) out.push_back(e->flags & kEventSelected);
    return out;
}

TEST(Part, NewPartAndItsCloneWithoutLanes) {
    CMidiPart p;
    EXPECT_EQ(p.kind, 2);
    EXPECT_EQ(p.type, kPartMidi);
    EXPECT_EQ(p.length, 3840);
    EXPECT_EQ(p.colour, -1);
    EXPECT_EQ(p.firstEvent(), nullptr);
    EXPECT_EQ(p.cursorCount, 0);
    p.setName("verse");
    p.start = 1920;
    p.offset = -480;
    p.flags = kPartSelected | kPartMuted;
    p.insertEvent(0, midi(packMidi(0x90, 60, 100)));
    p.insertEvent(480, midi(packMidi(0x90, 64, 90)));
    // The lane event is what tells the two clones below apart: clone(false) carries it over,
    // clone(true) leaves the lanes out but still copies the main list.
    p.insertLaneEvent(0, newLaneEvent(nullptr, 0.25f), 5);

    CPart* full = p.clone(false);
    CPart* bare = p.clone(true);
    for (CPart* c : {full, bare}) {
        EXPECT_EQ(c->type, kPartMidi);
        EXPECT_EQ(c->getName(), "verse");
        EXPECT_EQ(c->start, 1920);
        EXPECT_EQ(c->offset, -480);
        EXPECT_EQ(c->flags, kPartSelected | kPartMuted);
        EXPECT_EQ(messages(c), messages(&p));
        EXPECT_NE(c->firstEvent(), p.firstEvent());  // copies, not shared
        // The source events sit at 0 and 480, so a clone has to carry the timing as well as the
        // messages.
        EXPECT_EQ(c->firstEvent()->next->delta, 480);
    }
    ASSERT_NE(full->firstLaneEvent(5), nullptr);
    EXPECT_FLOAT_EQ(full->firstLaneEvent(5)->value, 0.25f);
    EXPECT_EQ(bare->firstLaneEvent(5), nullptr);
    // List numbers out of range read as null instead of failing. 63, used in the swap test below,
    // still works; 64 and -1 do not.
    EXPECT_EQ(p.firstLaneEvent(64), nullptr);
    EXPECT_EQ(p.firstLaneEvent(-1), nullptr);
    delete full;
    delete bare;
}

TEST(Part, AliasesShowAndEditTheirSource) {
    CMidiPart source;
    source.setName("riff");
    source.insertEvent(0, midi(1));
    CMidiPart alias;
    alias.aliasSource = &source;
    alias.setName("own");
    EXPECT_EQ(alias.getName(), "riff");

    // An insert through an alias lands in the source, seen by every alias.
    alias.insertEvent(240, midi(2));
    alias.insertLaneEvent(0, newLaneEvent(nullptr, 0.5f), 0);
    EXPECT_EQ(messages(&source), (std::vector<uint32_t>{1, 2}));
    // mainList() is the part's own list and does not follow aliasSource, unlike firstEvent(). It
    // shows that the event inserted at 240 was not stored in the alias as well.
    EXPECT_EQ(alias.mainList().head(), nullptr);
    EXPECT_EQ(alias.firstLaneEvent(0), source.firstLaneEvent(0));

    // A clone of an alias is an alias of the same source with no events.
    CPart* c = alias.clone(false);
    EXPECT_EQ(c->aliasSource, &source);
    EXPECT_EQ(c->mainList().head(), nullptr);
    EXPECT_EQ(c->firstEvent(), source.firstEvent());
    EXPECT_EQ(c->getName(), "riff");
    delete c;

    // Deleting and copying lanes do nothing on an alias.
    source.firstEvent()->flags = kEventSelected;
    // The source's first event is selected, so only the alias check keeps it alive here. The same
    // call on the source further down removes it and leaves message 2.
    alias.deleteSelectedEvents();
    EXPECT_EQ(messages(&source).size(), 2u);
    EXPECT_EQ(alias.countSelectedEvents(), 1);
    CMidiPart target;
    alias.copyLanesTo(&target);
    EXPECT_EQ(target.firstLaneEvent(0), nullptr);
    source.deleteSelectedEvents();
    EXPECT_EQ(messages(&alias), (std::vector<uint32_t>{2}));
    // Removing the event at 0 must not move the one behind it, which stays at 240.
    EXPECT_EQ(alias.firstEvent()->delta, 240);
}

TEST(Part, AnAliasChainThatDoesNotEndActsOnThePartItself) {
    CMidiPart a, b;
    a.aliasSource = &b;
    b.aliasSource = &a;  // only a damaged file makes this
    // Following a to b and back to a never reaches a part without a source, so the insert has to
    // give up the search and use a's own list.
    a.insertEvent(10, midi(5));
    EXPECT_EQ(messages(&a), (std::vector<uint32_t>{5}));
    EXPECT_EQ(a.getName(), "");
    // What matters here is that clone() returns at all on such a ring, and that its result can be
    // deleted.
    CPart* c = a.clone(false);
    delete c;
    // The links are cut before the parts go out of scope, so neither is destroyed while the other
    // still points to it.
    a.aliasSource = nullptr;
    b.aliasSource = nullptr;
}

TEST(Part, SingleClipAudioEventsAreNeverSelectedByMarking) {
    CAudioPart single;
    EXPECT_EQ(single.channels, 1);
    single.insertEvent(0, newAudioEvent(nullptr));
    single.insertLaneEvent(0, newLaneEvent(nullptr, 1.0f), 3);
    // Neither the clip nor the lane event takes the selection, as the two checks below show.
    single.markEvents(true);
    EXPECT_EQ(single.countSelectedEvents(), 0);
    EXPECT_EQ(single.firstLaneEvent(3)->flags, 0);
    // Set by hand, since marking will not do it. Unmarking still works on a single clip, so a
    // stray selection can be cleared.
    single.firstEvent()->flags = kEventSelected;
    single.markEvents(false);
    EXPECT_EQ(single.countSelectedEvents(), 0);

    CAudioPart multi;
    multi.multiclip = 1;
    multi.insertEvent(0, newAudioEvent(nullptr));
    multi.insertEvent(960, newAudioEvent(nullptr));
    multi.markEvents(true);
    EXPECT_EQ(multi.countSelectedEvents(), 2);

    // Clones keep multiclip, channels and every audio field.
    multi.channels = 2;
    static_cast<CAudioEvent*>(multi.firstEvent())->fadeIn = 12.5f;
    CPart* c = multi.clone(false);
    EXPECT_EQ(static_cast<CAudioPart*>(c)->multiclip, 1);
    EXPECT_EQ(static_cast<CAudioPart*>(c)->channels, 2);
    EXPECT_FLOAT_EQ(static_cast<CAudioEvent*>(c->firstEvent())->fadeIn, 12.5f);
    EXPECT_EQ(c->firstEvent()->next->delta, 960);
    delete c;
}

TEST(Part, SelectPartsKeepsTheExceptedAliasFamily) {
    CMidiPart source, a1, a2, other;
    a1.aliasSource = &source;
    a2.aliasSource = &source;
    other.insertEvent(0, midi(1));
    CList parts;
    for (CPart* p : {static_cast<CPart*>(&source), static_cast<CPart*>(&a1), static_cast<CPart*>(&a2),
                     static_cast<CPart*>(&other)})
        parts.add(p);
    // The exception is a1, yet a2 stays unselected too because it has the same source. The source
    // itself is selected.
    selectPartsOf(&parts, true, true, &a1);
    EXPECT_EQ(source.flags & kPartSelected, kPartSelected);
    EXPECT_EQ(a1.flags & kPartSelected, 0);
    EXPECT_EQ(a2.flags & kPartSelected, 0);
    EXPECT_EQ(other.flags & kPartSelected, kPartSelected);
    EXPECT_EQ(other.countSelectedEvents(), 1);
    selectPartsOf(&parts, false, true, nullptr);
    for (CPart* p : {static_cast<CPart*>(&source), static_cast<CPart*>(&other)}) EXPECT_EQ(p->flags, 0);
    EXPECT_EQ(other.countSelectedEvents(), 0);
}

TEST(Part, SelectNextAndPreviousAtTheEdges) {
    CMidiPart p;
    // The two controller 7 messages differ in channel, 0xB0 and 0xB1. The filter 0xB0 with 7 must
    // find both, so the channel nibble does not count.
    const uint32_t cc7a = packMidi(0xB0, 7, 1), cc10 = packMidi(0xB0, 10, 2), on = packMidi(0x90, 60, 90),
                   cc7b = packMidi(0xB1, 7, 3);
    int t = 0;
    for (uint32_t m : {cc7a, cc10, on, cc7b}) p.insertEvent(t += 10, midi(m));

    // Nothing selected: next takes the first passing, previous the last.
    EXPECT_EQ(static_cast<CMidiEvent*>(p.selectNextEvent(false, 0xB0, 7))->message, cc7a);
    EXPECT_EQ(selection(&p), (std::vector<int>{1, 0, 0, 0}));
    // Steps on from cc7a past another controller and a note to cc7b, and drops the old selection
    // because keep is false.
    EXPECT_EQ(static_cast<CMidiEvent*>(p.selectNextEvent(false, 0xB0, 7))->message, cc7b);
    EXPECT_EQ(selection(&p), (std::vector<int>{0, 0, 0, 1}));
    // The last passing one selected: null, and without keep it is cleared.
    EXPECT_EQ(p.selectNextEvent(false, 0xB0, 7), nullptr);
    EXPECT_EQ(selection(&p), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(static_cast<CMidiEvent*>(p.selectPreviousEvent(false, 0xB0, 7))->message, cc7b);
    EXPECT_EQ(static_cast<CMidiEvent*>(p.selectPreviousEvent(true, 0xB0, 7))->message, cc7a);
    EXPECT_EQ(selection(&p), (std::vector<int>{1, 0, 0, 1}));
    // At the start: nothing new, and without keep the selection goes.
    EXPECT_EQ(p.selectPreviousEvent(false, 0xB0, 7), nullptr);
    EXPECT_EQ(selection(&p), (std::vector<int>{0, 0, 0, 0}));
    // Keep: next adds to the selection.
    EXPECT_EQ(p.selectNextEvent(true, 0, 0), p.firstEvent());
    p.selectNextEvent(true, 0, 0);
    EXPECT_EQ(selection(&p), (std::vector<int>{1, 1, 0, 0}));
    // Filters that pass nothing.
    EXPECT_EQ(p.selectNextEvent(false, 0x80, 0), nullptr);
    EXPECT_EQ(p.selectPreviousEvent(false, 0xF0, 0), nullptr);
    // The 0 does not ask for key 0: the note found has key 60.
    EXPECT_EQ(p.selectNextEvent(false, 0x90, 0), p.firstEvent()->next->next);

    // -102 walks the automation list named by number.
    p.insertLaneEvent(0, newLaneEvent(nullptr, 0.1f), 9);
    p.insertLaneEvent(100, newLaneEvent(nullptr, 0.2f), 9);
    // With nothing selected in the list, going back starts at its end, so 0.2 comes before 0.1.
    EXPECT_FLOAT_EQ(static_cast<CLaneEvent*>(p.selectPreviousEvent(false, -102, 9))->value, 0.2f);
    EXPECT_FLOAT_EQ(static_cast<CLaneEvent*>(p.selectPreviousEvent(false, -102, 9))->value, 0.1f);
    EXPECT_EQ(p.selectNextEvent(false, -102, 64), nullptr);
}

TEST(Part, SwapAndSeekFollowTheLists) {
    CMidiPart a, b;
    for (int i = 0; i < 500; i++) a.insertEvent(i * 24, midi(static_cast<uint32_t>(i)));
    b.insertLaneEvent(7, newLaneEvent(nullptr, 0.7f), 63);
    // Main list and lanes change places together: b now holds the 500 events and a the lane event.
    a.swapEvents(&b);
    EXPECT_EQ(a.firstEvent(), nullptr);
    EXPECT_FLOAT_EQ(a.firstLaneEvent(63)->value, 0.7f);
    int64_t t = 0;
    // Event i lies at i * 24, so 2400 hits event 100 exactly. Seeking 2401 gives event 101 at
    // 2424, the first at or after the time, and 12000 lies past the last event at 11976.
    CEventNode* e = b.seekEvent(2400, &t);
    EXPECT_EQ(static_cast<CMidiEvent*>(e)->message, 100u);
    EXPECT_EQ(t, 2400);
    EXPECT_EQ(static_cast<CMidiEvent*>(b.seekEvent(2401, &t))->message, 101u);
    EXPECT_EQ(b.seekEvent(500 * 24, &t), nullptr);
    CMidiPart alias;
    alias.aliasSource = &b;
    EXPECT_EQ(alias.seekEvent(2400, &t), e);
    EXPECT_FLOAT_EQ(a.seekLaneEvent(63, 0, &t)->value, 0.7f);
    // The time handed back is that of the event found, not the 0 that was asked for.
    EXPECT_EQ(t, 7);
}

}  // namespace
