// The pages' arithmetic: tab hit test, page numbers after a move, wheel
// and page stepping, the Modular tab rule.
#include <gtest/gtest.h>

#include "app/component_factory.h"
#include "app/page_rules.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "processors/multieffect/multi_effect.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

TEST(PageRules, TheTabHitTestSkipsAHiddenModularTab) {
    const std::vector<int32_t> widths = {70, 50, 40};  // "Modular", "Tracks", "Mixer"
    EXPECT_EQ(pageIndexAtX(widths, false, 0), 1);  // "Tracks" starts at 0
    EXPECT_EQ(pageIndexAtX(widths, false, 49), 1);
    EXPECT_EQ(pageIndexAtX(widths, false, 50), 2);
    EXPECT_EQ(pageIndexAtX(widths, false, 90), -1);  // beyond the last tab
    EXPECT_EQ(pageIndexAtX(widths, true, 0), 0);
    EXPECT_EQ(pageIndexAtX(widths, true, 70), 1);
    EXPECT_EQ(pageIndexAtX(widths, true, -1), -1);
    EXPECT_EQ(pageIndexAtX({}, true, 0), -1);
}

TEST(PageRules, TheModularTabShows) {
    EXPECT_TRUE(modularTabShown(1, 3, 0));
    EXPECT_TRUE(modularTabShown(0, 1, 0));
    EXPECT_TRUE(modularTabShown(0, 3, 1));
    EXPECT_FALSE(modularTabShown(0, 3, 0));
    EXPECT_FALSE(modularTabShown(0, 2, 0));
}

TEST(PageRules, MovingPageThreeOntoOneRenumbersTheWindowsAndUndoRestoresThem) {
    CProject root(nullptr, true);
    CEditorRect r[6] = {};
    const int32_t pages[6] = {1, 2, 3, 4, -1, 0};
    for (int i = 0; i < 6; ++i) r[i].page = pages[i];
    CUndoAction step(CStr("Move"), &root, 0x8000);
    for (CEditorRect& x : r) movePageNumber(&step, &x, 3, 1);
    const int32_t want[6] = {2, 3, 1, 4, -1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i].page, want[i]) << i;
    EXPECT_EQ(step.changes.count, 3);  // the unchanged records make no change
    // Forward moves count down.
    CEditorRect a = {}, b = {};
    a.page = 1;
    b.page = 3;
    movePageNumber(nullptr, &a, 1, 3);
    movePageNumber(nullptr, &b, 1, 3);
    EXPECT_EQ(a.page, 3);
    EXPECT_EQ(b.page, 2);
}

TEST(PageRules, TheWheelMovesOnePageWhateverTheDelta) {
    EXPECT_EQ(wheelPage(2, 3, 5), 1);
    EXPECT_EQ(wheelPage(2, -3, 5), 3);
    EXPECT_EQ(wheelPage(0, 1, 5), 0);   // before page 0: nothing
    EXPECT_EQ(wheelPage(4, -1, 5), 4);  // past the last: nothing
    EXPECT_EQ(wheelPage(1, 1, 5), 0);   // page 0 also with the Modular tab hidden
    EXPECT_EQ(priorPage(1, false), 1);
    EXPECT_EQ(priorPage(1, true), 0);
    EXPECT_EQ(priorPage(3, false), 2);
    EXPECT_EQ(nextPage(3, 4), 3);
    EXPECT_EQ(nextPage(2, 4), 3);
    EXPECT_EQ(cascadeOffset(0), 32);
    EXPECT_EQ(cascadeOffset(2), 96);
}

}  // namespace

// Paged components: each child followed by its channels' inserts, a
// sequencer's tracks and part editor after it. A track's channel is the
// sequencer's too, so an insert on it is listed once (with the sequencer),
// and a page move renumbers its window once.
TEST(PageRules, PagedComponentsListATrackInsertOnce) {
    registerComponentFactory();
    CProject* p = new CProject(nullptr, true);
    p->createPorts();
    CSequencer* seq = new CSequencer(p);
    seq->createPorts();
    p->children.insert(0, seq);
    CTrack* audio = seq->linkTrack(kTrackAudio, nullptr, -1)->track;
    CChannel* ch = audio->firstOutputChannel();
    CMultiEffect* fx = new CMultiEffect(p);
    fx->createPorts();
    fx->place = placeInsert;
    fx->hostChannel = ch;
    ch->inserts.add(fx);
    CList paged;
    collectPagedComponents(p, &paged);
    int listed = 0;
    for (CComp* c : listItems<CComp>(paged)) listed += c == fx;
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(paged.indexOf(fx), paged.indexOf(seq) + 1);
    EXPECT_GT(paged.indexOf(audio), paged.indexOf(fx));
    // Page 3 of five dragged onto page 1: the insert docked on 3 goes to 1.
    fx->editorRect.page = 3;
    for (CComp* c : listItems<CComp>(paged)) movePageNumber(nullptr, &c->editorRect, 3, 1);
    EXPECT_EQ(fx->editorRect.page, 1);
    paged.clear();
    delete p;
}
