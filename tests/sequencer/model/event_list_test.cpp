/*
 * Exercises CEventList, whose nodes store their time as the distance from the node before. The
 * tests tag nodes with an id in the message field, then turn the list back into absolute times and
 * ids, or into raw deltas, and compare that with what is expected. The cases go from single
 * inserts and removals to a long random run against a sorted vector, and end with two lists
 * exchanging their contents. Nodes come from newMidiEvent and are released with freeAll, or with
 * freeEventNode once they have been unlinked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sequencer/model/event_list.h"

namespace {

// The id fills the whole message word, so these are not real MIDI messages. An id of -1 is stored
// as 0xFFFFFFFF and comes back as -1 when contents() casts it to int.
CMidiEvent* note(int id) {
    CMidiEvent* e = newMidiEvent(nullptr);
    e->message = static_cast<uint32_t>(id);
    return e;
}

// (absolute time, id) of every node in list order.
std::vector<std::pair<int64_t, int>> contents(const CEventList& l) {
    std::vector<std::pair<int64_t, int>> out;
    int64_t t = 0;
    for (CEventNode* e = l.head(); e; e = e->next) {
        t += e->delta;
        out.emplace_back(t, static_cast<int>(static_cast<CMidiEvent*>(e)->message));
    }
    return out;
}

// Raw deltas without the sum, so a test sees which node took up a gap: times 100 and 300 show as
// 100 and 200.
std::vector<int> deltas(const CEventList& l) {
    std::vector<int> out;
    for (CEventNode* e = l.head(); e; e = e->next) out.push_back(e->delta);
    return out;
}

TEST(EventList, InsertKeepsDeltas) {
    CEventList l;
    l.insert(0, note(1), false);
    EXPECT_EQ(deltas(l), (std::vector<int>{0}));
    l.freeAll();
    l.insert(300, note(1), false);
    // An insert before the head must shorten the old head's delta: 300 becomes 300 - 100 = 200.
    l.insert(100, note(2), false);
    EXPECT_EQ(deltas(l), (std::vector<int>{100, 200}));
    // 200 falls inside the gap from 100 to 300 and splits it into 100 and 100; 900 goes to the end
    // with 900 - 300 = 600.
    l.insert(200, note(3), false);
    l.insert(900, note(4), false);
    EXPECT_EQ(deltas(l), (std::vector<int>{100, 100, 100, 600}));
    l.freeAll();
    EXPECT_EQ(l.head(), nullptr);
}

TEST(EventList, EqualTimesKeepOrderInMainListsAndReverseInAutomationLists) {
    CEventList main;
    for (int id = 1; id <= 3; id++) main.insert(480, note(id), false);
    main.insert(0, note(9), false);
    EXPECT_EQ(contents(main),
              (std::vector<std::pair<int64_t, int>>{{0, 9}, {480, 1}, {480, 2}, {480, 3}}));
    main.freeAll();

    // The node at 0 goes in first so that the three at 480 are not at the head's time, where the
    // order is different.
    CEventList lane;
    lane.insert(0, note(9), true);
    for (int id = 1; id <= 3; id++) lane.insert(480, note(id), true);
    EXPECT_EQ(contents(lane),
              (std::vector<std::pair<int64_t, int>>{{0, 9}, {480, 3}, {480, 2}, {480, 1}}));
    // At the head's time a new node goes after the head, before the others.
    lane.insert(0, note(7), true);
    lane.insert(0, note(8), true);
    EXPECT_EQ(contents(lane)[0].second, 9);
    EXPECT_EQ(contents(lane)[1].second, 8);
    EXPECT_EQ(contents(lane)[2].second, 7);
    lane.freeAll();
}

// The nodes at 100 and 400 go. The one at 250 had a delta of 150 and takes over the removed head's
// 100, so it stays at 250. The removed tail has no follower to correct.
TEST(EventList, RemovingTheSelectedHeadGivesTheFollowerBothDeltas) {
    CEventList l;
    l.insert(100, note(1), false);
    l.insert(250, note(2), false);
    l.insert(400, note(3), false);
    l.head()->flags = kEventSelected;
    l.head()->next->next->flags = kEventSelected;
    EXPECT_EQ(l.removeSelected(), 2);
    EXPECT_EQ(deltas(l), (std::vector<int>{250}));
    l.freeAll();
}

TEST(EventList, UnlinkNeedsTheRightNodeAndTime) {
    CEventList l;
    CMidiEvent* a = note(1);
    CMidiEvent* b = note(2);
    CMidiEvent* c = note(3);
    l.insert(100, a, false);
    l.insert(100, b, false);
    l.insert(300, c, false);
    // b sits at 100 with a delta of 0. Neither a time without a node (101) nor another node's time
    // (300) may remove it.
    EXPECT_FALSE(l.unlink(b, 101));
    EXPECT_FALSE(l.unlink(b, 300));
    EXPECT_TRUE(l.unlink(b, 100));
    EXPECT_EQ(deltas(l), (std::vector<int>{100, 200}));
    // A node that is no longer in the list is refused. unlink does not free it, so b is still
    // valid here and is released by hand below.
    EXPECT_FALSE(l.unlink(b, 100));
    EXPECT_TRUE(l.unlink(a, 100));
    EXPECT_EQ(deltas(l), (std::vector<int>{300}));
    freeEventNode(a);
    freeEventNode(b);
    int64_t t = 0;
    // With a and b gone, seek(0) gives the first node at or after 0 and writes that node's
    // absolute time, not the time asked for.
    EXPECT_EQ(l.seek(0, &t), c);
    EXPECT_EQ(t, 300);
    l.freeAll();
}

// Random inserts, removals and seeks against a plain model: the index must
// never change what the list holds or what a seek finds.
TEST(EventList, IndexedListMatchesAPlainModel) {
    for (bool lane : {false, true}) {
        // Fixed seeds repeat the same sequence on each run, so a failing step number can be
        // reproduced.
        std::mt19937 rng(lane ? 7 : 3);
        CEventList l;
        std::vector<std::pair<int64_t, int>> model;
        // Indexed by id, which is why ids are handed out in push order. An entry becomes null when
        // its node is freed.
        std::vector<CMidiEvent*> nodes;
        int nextId = 0;
        for (int step = 0; step < 20000; step++) {
            int op = static_cast<int>(rng() % 10);
            // Six in ten steps insert, two remove and two seek. An empty model forces an insert,
            // because the other branches take a remainder by model.size() or read model.back().
            if (op < 6 || model.empty()) {
                // Mostly appends with some random places and many equal times.
                int64_t last = model.empty() ? 0 : model.back().first;
                // The first form lands 0 to 2 ticks after the last node, giving many equal times;
                // the second lands anywhere from 0 to 49 past it.
                int t = op < 3 ? static_cast<int>(last + rng() % 3) : static_cast<int>(rng() % (last + 50));
                int id = nextId++;
                CMidiEvent* e = note(id);
                nodes.push_back(e);
                l.insert(t, e, lane);
                size_t at;
                if (!lane) {
                    // Main lists put a new node behind those of equal time, so the model uses the
                    // upper bound.
                    at = std::upper_bound(model.begin(), model.end(), t,
                                          [](int64_t v, const std::pair<int64_t, int>& p) { return v < p.first; }) -
                         model.begin();
                } else {
                    // Automation lists put it in front of its equals, hence the lower bound; the
                    // line after moves it behind the head when the head has the same time.
                    at = std::lower_bound(model.begin(), model.end(), t,
                                          [](const std::pair<int64_t, int>& p, int64_t v) { return p.first < v; }) -
                         model.begin();
                    if (at == 0 && !model.empty() && model[0].first == t) at = 1;
                }
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {t, id});
            } else if (op < 8) {
                size_t i = rng() % model.size();
                CMidiEvent* e = nodes[static_cast<size_t>(model[i].second)];
                ASSERT_TRUE(l.unlink(e, static_cast<int32_t>(model[i].first)));
                freeEventNode(e);
                nodes[static_cast<size_t>(model[i].second)] = nullptr;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // The time can be up to 9 past the last node, so the case where seek finds nothing
                // is covered too.
                int t = static_cast<int>(rng() % (model.back().first + 10));
                int64_t found = -1;
                CEventNode* n = l.seek(t, &found);
                auto it = std::lower_bound(model.begin(), model.end(), t,
                                           [](const std::pair<int64_t, int>& p, int64_t v) { return p.first < v; });
                if (it == model.end()) {
                    EXPECT_EQ(n, nullptr);
                } else {
                    ASSERT_NE(n, nullptr);
                    EXPECT_EQ(static_cast<int>(static_cast<CMidiEvent*>(n)->message), it->second);
                    EXPECT_EQ(found, it->first);
                }
            }
            // Comparing everything walks the whole list, so it is done on one step in 500; the
            // unlink and seek results are checked as they happen.
            if (step % 500 == 0) {
                ASSERT_EQ(contents(l), model) << "step " << step;
            }
        }
        ASSERT_EQ(contents(l), model);
        // Selected removal rebuilds the index: later inserts stay right.
        int i = 0;
        // Marks nodes 0, 3, 6 and so on, so the head is among those removed.
        for (CEventNode* e = l.head(); e; e = e->next) e->flags = (i++ % 3 == 0) ? kEventSelected : 0;
        std::vector<std::pair<int64_t, int>> kept;
        {
            // The sum runs over the selected nodes too: the survivors must keep their absolute
            // times, whatever is removed before them.
            int64_t t = 0;
            for (CEventNode* e = l.head(); e; e = e->next) {
                t += e->delta;
                if (!(e->flags & kEventSelected))
                    kept.emplace_back(t, static_cast<int>(static_cast<CMidiEvent*>(e)->message));
            }
        }
        l.removeSelected();
        ASSERT_EQ(contents(l), kept);
        // One insert near the front and one just past the last survivor, so both ends are tried
        // after the removal.
        l.insert(5, note(-1), lane);
        l.insert(static_cast<int32_t>(kept.back().first + 1), note(-2), lane);
        EXPECT_EQ(contents(l).back().second, -2);
        l.freeAll();
    }
}

TEST(EventList, SwapExchangesNodesAndCursors) {
    CEventList a, b;
    for (int i = 0; i < 200; i++) a.insert(i * 10, note(i), false);
    b.insert(5, note(1000), false);
    a.swap(b);
    int64_t t = 0;
    // b now holds 200 nodes at 0, 10 up to 1990, so the first at or after 995 is number 100 at
    // 1000. Positions left over from b's old single node would make this seek go wrong.
    EXPECT_EQ(static_cast<CMidiEvent*>(b.seek(995, &t))->message, 100u);
    EXPECT_EQ(t, 1000);
    EXPECT_EQ(static_cast<CMidiEvent*>(a.seek(0, &t))->message, 1000u);
    // An append past 1990 needs the end of the swapped-in nodes, not the old end at 5.
    b.insert(5000, note(7), false);
    EXPECT_EQ(contents(b).back(), (std::pair<int64_t, int>{5000, 7}));
    a.freeAll();
    b.freeAll();
}

}  // namespace
