#include <gtest/gtest.h>

#include "../engine/graph_fixture.h"
#include "mixer/mixer_page.h"
#include "mixer/strip_row_plan.h"

using namespace enginetest;

namespace {

// Audio Out (from the fixture), one Audio In, two FX buses (groups), a
// group and a synthesizer with three output channels.
struct Mix {
    Mix() : project(newProject()), page(new CMixerPage(project)) {
        page->addProgram();
        in = addChild(project, new CAudioIn(project));
        in->createPorts();
        bus1 = addBus(project);
        bus2 = addBus(project);
        group = addChild(project, new CGroup(project));
        group->createPorts();
        synth = addChild(project, new CComp(project));
        synth->type = compSynth;
        for (int i = 0; i < 3; ++i) synth->addOutputChannel();
    }
    ~Mix() {
        delete page;
        delete project;
    }
    CStripRowPlan plan() { return planStripRow(project, page); }
    CProject* project;
    CMixerPage* page;
    CComp *in, *bus1, *bus2, *group, *synth;
};

std::vector<int> xs(const CStripRowPlan& p) {
    std::vector<int> v;
    for (const CStripPlace& s : p.strips) v.push_back(s.x);
    return v;
}

}  // namespace

TEST(StripRow, SectionsStripsEvery86AndDividers) {
    Mix m;
    const CStripRowPlan p = m.plan();
    ASSERT_EQ(p.strips.size(), 8u);
    // In | Out | bus bus | group | synth x3
    EXPECT_EQ(xs(p), (std::vector<int>{0, 94, 188, 274, 368, 462, 548, 634}));
    EXPECT_EQ(p.dividers, (std::vector<int>{86, 180, 360, 454}));
    EXPECT_EQ(p.strips[0].comp, m.in);
    EXPECT_EQ(p.strips[0].kind, stripKindDevice);
    EXPECT_EQ(p.strips[1].kind, stripKindDevice);
    EXPECT_EQ(p.strips[2].comp, m.bus1);
    EXPECT_EQ(p.strips[2].kind, stripKindBus);
    EXPECT_EQ(p.strips[4].comp, m.group);
    EXPECT_EQ(p.strips[4].kind, stripKindChannel);
    EXPECT_EQ(p.strips[7].channel, static_cast<CChannel*>(m.synth->outputChannels.getAt(2)));
    EXPECT_EQ(p.contentWidth, 718);
    EXPECT_EQ(p.insertRows, 2);
    // Solo buttons only on the strips of ordinary components.
    std::vector<bool> solo;
    for (const CStripPlace& s : p.strips) solo.push_back(stripHasSolo(s.comp, s.kind));
    EXPECT_EQ(solo, (std::vector<bool>{false, false, false, false, false, true, true, true}));
}

TEST(StripRow, HeadersFollowTheStrips) {
    Mix m;
    const CStripRowPlan p = m.plan();
    ASSERT_EQ(p.headers.size(), 6u);
    // A device or group header spans all its component's channels.
    m.project->findAudioOutComp()->addOutputChannel();
    EXPECT_EQ(m.plan().headers[1].width, 86 * 2 - 4);
    EXPECT_EQ(p.headers[2].width, 82);
    EXPECT_EQ(p.headers[2].colour, kBusHeaderColour);
    EXPECT_EQ(p.headers[5].comp, m.synth);
    EXPECT_EQ(p.headers[5].width, 86 * 3 - 4);
    EXPECT_EQ(p.headers[5].colour, 0 | (128 << 8) | (176 << 16));
    EXPECT_EQ(p.headers[0].colour, 96 | (96 << 8) | (160 << 16));
}

TEST(StripRow, ViewBitsHiddenChannelsAndInsertRows) {
    Mix m;
    // All bits clear: nothing, content width -2.
    m.page->programAt(-1)->viewBits = 0;
    CStripRowPlan p = m.plan();
    EXPECT_TRUE(p.strips.empty());
    EXPECT_TRUE(p.dividers.empty());
    EXPECT_EQ(p.contentWidth, -2);

    // Without Inputs the Outputs start at x 0 with no divider before them.
    m.page->programAt(-1)->viewBits = viewOutputs | viewComponents;
    p = m.plan();
    EXPECT_EQ(p.strips[0].x, 0);
    EXPECT_EQ(p.dividers, (std::vector<int>{86}));

    // hideChs with no cable: neither strip nor header; one cable shows
    // that channel alone.
    m.page->programAt(-1)->viewBits = viewComponents;
    m.synth->hideChannels = 1;
    p = m.plan();
    EXPECT_TRUE(p.strips.empty());
    EXPECT_TRUE(p.headers.empty());
    CChannel* second = static_cast<CChannel*>(m.synth->outputChannels.getAt(1));
    connect(m.synth, m.project->findAudioOutComp(), second);
    p = m.plan();
    ASSERT_EQ(p.strips.size(), 1u);
    EXPECT_EQ(p.strips[0].channel, second);
    ASSERT_EQ(p.headers.size(), 1u);
    EXPECT_EQ(p.headers[0].width, 82);

    // Insert rows: the most inserts of any channel, at least 2, for all.
    CChannel* ch = m.synth->firstOutputChannel();
    for (int i = 0; i < 4; ++i) ch->inserts.add(new CComp(m.project));
    EXPECT_EQ(m.plan().insertRows, 4);

    // No current program: one default is made and used.
    m.page->clear();
    m.page->currentProgramIndex = 5;
    p = m.plan();
    EXPECT_EQ(m.page->programs.count, 1);
    EXPECT_EQ(p.strips.size(), 6u);
}

TEST(StripRow, StripLayoutLinesUpAcrossKinds) {
    // A row shares n and reserves the send area in every strip, so faders
    // of all kinds sit at one y; folding the sends moves them up by 40 m.
    const CStripLayout open = stripLayout(22, eqSectionHeight(true), 2, 2, 7);
    EXPECT_EQ(open.trim, 22);
    EXPECT_EQ(open.eq, 46);
    EXPECT_EQ(open.inserts, 46 + 119 + 4);
    EXPECT_EQ(open.sends, open.inserts + 104);
    EXPECT_EQ(open.pan, open.sends + 104);
    EXPECT_EQ(open.fader, open.pan + 24);
    EXPECT_EQ(open.readout, open.fader + 163);
    const CStripLayout folded = stripLayout(22, eqSectionHeight(true), 2, 2, 3);
    EXPECT_EQ(open.pan - folded.pan, 80);
    EXPECT_EQ(eqSectionHeight(false), 20);
}
