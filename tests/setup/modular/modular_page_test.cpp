// The Modular page's painting, hit tests and gestures, driven by calls as
// the page control makes them: boxes, pins and cables where the layout puts
// them, moves and copies as one step each, the rubber band, cable drags
// with their reach, and gestures that a step from elsewhere ends.
#include <gtest/gtest.h>

#include <array>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "framework/gui/view_look_elements.h"
#include "modular_fixture.h"
#include "setup/modular/modular_paint.h"

using namespace modtest;

namespace {

const CRect kModPageRect = makeRect(0, 0, 1024, 768);

struct PageRig {
    ModularProject p;
    RecordingHost host;
    CModularPage page{p.root, &host};
    RecordingSink sink;
    void paint() {
        sink.ops.clear();
        page.paint(&sink, kModPageRect);
    }
    CPoint pin(CBase* b) {
        int64_t x = -1, y = -1;
        EXPECT_TRUE(page.pins.find(b, &x, &y));
        return makePoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    // A left drag in content coordinates, the pointer following.
    void drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mods = 0) {
        host.pointer = makePoint(x0, y0);
        page.mouseDown(x0, y0, kModularLeft | mods);
        host.pointer = makePoint(x1, y1);
        page.mouseMove(x1, y1, kModularLeft | mods);
        page.mouseUp(x1, y1, mods);
    }
};

}  // namespace

TEST(ModularPage, PinsSitInRowsAboveAndBelowTheBoxAndAudioOutShowsNoOutputs) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(100, 50, "Bus");
    g->addAudioInput();
    r.paint();
    // Input row at y - 12: the MIDI input, then the two audio inputs.
    EXPECT_EQ(r.pin(g->firstMidiInput()).x, 100);
    EXPECT_EQ(r.pin(g->firstMidiInput()).y, 38);
    EXPECT_EQ(r.pin(static_cast<CBase*>(g->audioInputs.getAt(0))).x, 110);
    EXPECT_EQ(r.pin(static_cast<CBase*>(g->audioInputs.getAt(1))).x, 120);
    // Output row at y + 32 + 4.
    EXPECT_EQ(r.pin(g->firstOutputChannel()).x, 100);
    EXPECT_EQ(r.pin(g->firstOutputChannel()).y, 86);
    EXPECT_EQ(r.sink.count("frame", 100, 86, 108, 94), 1);
    int64_t x = 0, y = 0;
    EXPECT_FALSE(r.page.pins.find(r.p.audioOut->firstOutputChannel(), &x, &y));
    // The box in its element, the name to its right, unclipped.
    const Op* name = r.sink.textOp("Bus");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x0, 140);
    EXPECT_EQ(name->x1, 140);
    EXPECT_EQ(name->y0, 50);
    EXPECT_EQ(name->y1, 82);
    EXPECT_EQ(name->color, lookCompsItems.textColor);
}

// A rename may leave a component nameless: its box, pins and empty label
// are drawn as any other's, and a click on the box still selects it.
TEST(ModularPage, ANamelessComponentPaintsAndIsHit) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(100, 50, "");
    r.paint();
    EXPECT_EQ(r.pin(g->firstOutputChannel()).y, 86);
    const Op* name = r.sink.textOp("");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x0, 140);
    r.page.mouseDown(110, 60, kModularLeft);
    r.page.mouseUp(110, 60, 0);
    EXPECT_TRUE(g->flags & compSelected);
}

TEST(ModularPage, AClickOnADrawnPinHitsItOnAScrolledPage) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    r.page.scrollX = 100;
    r.paint();
    const CPoint at = r.pin(g->firstOutputChannel());
    EXPECT_EQ(at.x, 200);  // drawn at content x = 300 - 100
    // The press at the drawn square, in content coordinates.
    r.page.mouseDown(at.x + 3, at.y + 3, kModularLeft);
    EXPECT_EQ(r.page.drag.kind, kModularConnect);
    EXPECT_EQ(r.page.drag.startPin, g->firstOutputChannel());
    EXPECT_EQ(r.page.findAt(at.x + 100, at.y), g->firstOutputChannel());
    EXPECT_EQ(r.page.findAt(300, 200), g);
    EXPECT_EQ(r.page.findAt(332, 200), nullptr);
}

TEST(ModularPage, CablesRunBetweenPinCentresInTheirColours) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    g->midiCables.add(g->newMidiCable(g, r.p.midiIn->firstMidiOutput(), g->firstMidiInput()));
    r.p.audioOut->audioCables.add(r.p.audioOut->newAudioCable(g->firstOutputChannel(), r.p.audioOut->firstAudioInput()));
    r.paint();
    const CPoint a = r.pin(r.p.midiIn->firstMidiOutput()), b = r.pin(g->firstMidiInput());
    ASSERT_EQ(r.sink.count("line", a.x + 4, a.y + 4, b.x + 4, b.y + 4), 1);
    for (const Op& o : r.sink.ops)
        if (o.what == "line" && o.x0 == a.x + 4 && o.y0 == a.y + 4) {
            EXPECT_EQ(o.color, lookCompsMidi.fillColor);
        }
    EXPECT_EQ(r.sink.count("fill", b.x, b.y, b.x + 8, b.y + 8), 1);
    const CPoint c = r.pin(g->firstOutputChannel()), d = r.pin(r.p.audioOut->firstAudioInput());
    EXPECT_EQ(r.sink.count("line", c.x + 4, c.y + 4, d.x + 4, d.y + 4), 1);
    // A bus's cable is no cable on the page.
    EXPECT_EQ(r.sink.textOp("(Modified)"), nullptr);
    r.p.root->modified = true;
    r.paint();
    const Op* m = r.sink.textOp("(Modified)");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x1, 1020);
    EXPECT_EQ(m->y0, 0);
}

TEST(ModularPage, AnyPartOfThePagePaintsTheModifiedMarkAtTheViewsTopRightOnly) {
    PageRig r;
    r.p.root->modified = true;
    r.page.viewWidth = 1024;
    struct Case {
        CRect paint;
        bool drawn;
    } cases[] = {
        {makeRect(0, 0, 1024, 768), true},
        {makeRect(300, 0, 500, 300), true},  // a box's area: the mark where the whole page has it
        {makeRect(0, 0, 200, 10), true},
        {makeRect(600, 16, 1024, 700), false},  // below the mark's line
    };
    for (const Case& c : cases) {
        r.sink.ops.clear();
        r.page.paint(&r.sink, c.paint);
        const Op* m = r.sink.textOp("(Modified)");
        EXPECT_EQ(m != nullptr, c.drawn) << c.paint.left << "," << c.paint.top;
        if (!m) continue;
        EXPECT_EQ(m->x0, 0);
        EXPECT_EQ(m->x1, 1020);
        EXPECT_EQ(m->y0, 0);
        EXPECT_EQ(m->y1, 16);
    }
}

TEST(ModularPage, NothingIsPaintedWhileAProjectRequestIsPending) {
    PageRig r;
    r.p.root->requestPending.store(true);
    r.paint();
    EXPECT_TRUE(r.sink.ops.empty());
    r.p.root->requestPending.store(false);
}

TEST(ModularPage, GlyphsFollowTheirTypes) {
    struct Case {
        int32_t type;
        std::vector<std::array<int, 4>> lines;  // relative to the centre
    } cases[] = {
        {compSynth, {{-6, 4, -6, -4}, {-6, -4, 0, -4}, {0, -4, 0, 4}, {0, 4, 6, 4}, {6, 4, 6, -5}}},
        {compArpeggiator, {{-9, 6, -3, 6}, {-3, 0, 3, 0}, {3, -6, 9, -6}}},
        {compMultiEffect, {{-8, 0, -4, 0}, {4, 0, 8, 0}}},
        {compGroup, {{-5, -6, -5, 0}, {0, 0, 0, 6}, {5, -6, 5, 0}, {-5, 0, 6, 0}}},
        {compAudioOut, {{-5, -1, -5, 2}, {-4, -1, -4, 2}, {-1, -3, -1, 4}, {0, -3, 0, 4}, {3, -5, 3, 6}, {4, -5, 4, 6}}},
        {compPlugin, {{-8, 0, 8, 0}}},
    };
    for (const Case& c : cases) {
        RecordingSink s;
        drawCompGlyph(&s, c.type, 100, 50, 132, 82, 7);
        for (const auto& l : c.lines)
            EXPECT_EQ(s.count("line", 116 + l[0], 66 + l[1], 116 + l[2], 66 + l[3]), 1)
                << c.type << ": " << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
        for (const Op& o : s.ops) EXPECT_EQ(o.color, 7);
    }
    RecordingSink fx;
    drawCompGlyph(&fx, compMultiEffect, 100, 50, 132, 82, 7);
    EXPECT_EQ(fx.count("frame", 112, 62, 120, 70), 1);
    // The sequencer's triangle: 7 lines, the tip at the right.
    RecordingSink seq;
    drawCompGlyph(&seq, compSequencer, 100, 50, 132, 82, 7);
    EXPECT_EQ(seq.ops.size(), 7u);
    EXPECT_EQ(seq.count("line", 119, 66, 119, 67), 1);
    RecordingSink none;
    drawCompGlyph(&none, compTrack, 100, 50, 132, 82, 7);
    EXPECT_TRUE(none.ops.empty());
    RecordingSink keys;
    drawCompGlyph(&keys, compMidiIn, 100, 50, 132, 82, 7);
    EXPECT_EQ(keys.count("frame", 107, 60, 125, 72), 1);
}

TEST(ModularPage, AMoveClampsAtZeroAndIsOneUndoStep) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(20, 30);
    r.paint();
    r.drag(25, 35, 25 - 50, 35 - 50);
    EXPECT_EQ(g->boxX, 0);
    EXPECT_EQ(g->boxY, 0);
    EXPECT_EQ(std::string(r.p.root->undoName().text()), "Move");
    EXPECT_EQ(r.p.root->undoList.count, 1);
    r.p.root->undo();
    EXPECT_EQ(g->boxX, 20);
    EXPECT_EQ(g->boxY, 30);
    // No movement: no step.
    r.drag(25, 35, 25, 35);
    EXPECT_EQ(r.p.root->undoList.count, 1);
}

TEST(ModularPage, ACtrlDragCopiesBeyondEightPixels) {
    PageRig r;
    CGroup* a = r.p.add<CGroup>(100, 100, "A");
    CGroup* b = r.p.add<CGroup>(4, 200, "B");
    a->flags |= compSelected;
    b->flags |= compSelected;
    r.p.audioOut->audioCables.add(r.p.audioOut->newAudioCable(a->firstOutputChannel(), r.p.audioOut->firstAudioInput()));
    r.paint();
    const int before = r.p.root->children.count;
    r.drag(110, 110, 118, 102, kModularCtrl);
    EXPECT_EQ(r.p.root->children.count, before);
    EXPECT_TRUE(r.p.root->undoList.count == 0);
    r.drag(110, 110, 101, 119, kModularCtrl);
    ASSERT_EQ(r.p.root->children.count, before + 2);
    EXPECT_EQ(std::string(r.p.root->undoName().text()), "Copy");
    CComp* ca = static_cast<CComp*>(r.p.root->children.getAt(before));
    CComp* cb = static_cast<CComp*>(r.p.root->children.getAt(before + 1));
    EXPECT_EQ(ca->getName(), CStr("A"));
    EXPECT_EQ(ca->boxX, 91);
    EXPECT_EQ(ca->boxY, 109);
    // Kept on the page like a move, and ready to play.
    EXPECT_EQ(cb->boxX, 0);
    EXPECT_NE(ca->firstOutputChannel(), nullptr);
    EXPECT_NE(ca->firstAudioInput()->bufferL, nullptr);
    // Nothing stays selected: neither the sources nor their copies.
    EXPECT_EQ(r.p.selected(), std::vector<CComp*>{});
    // The copy is wired like its source.
    EXPECT_NE(r.p.audioOut->findAudioCable(ca->firstOutputChannel(), r.p.audioOut->firstAudioInput()), nullptr);
    r.p.root->undo();
    EXPECT_EQ(r.p.root->children.count, before);
}

TEST(ModularPage, TheRubberBandSelectsInEitherDirectionAndShiftToggles) {
    PageRig r;
    CGroup* a = r.p.add<CGroup>(300, 100);
    CGroup* b = r.p.add<CGroup>(400, 100);
    CGroup* c = r.p.add<CGroup>(500, 100);
    r.paint();
    r.drag(290, 90, 540, 140);
    EXPECT_EQ(r.p.selected(), (std::vector<CComp*>{a, b, c}));
    r.drag(540, 140, 290, 90);
    EXPECT_EQ(r.p.selected(), (std::vector<CComp*>{a, b, c}));
    c->flags &= ~compSelected;
    r.drag(290, 90, 540, 140, kModularShift);
    EXPECT_EQ(r.p.selected(), (std::vector<CComp*>{c}));
    // Without Shift a click on empty space first clears the selection.
    r.drag(700, 600, 701, 601);
    EXPECT_TRUE(r.p.selected().empty());
}

TEST(ModularPage, ACableConnectsWithinTwentyThreePixelsAndNeverToItsOwnComponent) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    r.paint();
    const CPoint out = r.pin(r.p.midiIn->firstMidiOutput());
    const CPoint in = r.pin(g->firstMidiInput());
    struct Case {
        int dx, dy;
        bool joined;
    } cases[] = {{20, 3, true}, {-3, -20, true}, {21, 3, false}, {0, 24, false}};
    for (const Case& c : cases) {
        const int x = in.x + 4 + c.dx, y = in.y + 4 + c.dy;
        r.page.mouseDown(out.x + 2, out.y + 2, kModularLeft);
        r.page.mouseMove(x, y, kModularLeft);
        r.page.mouseUp(x, y, 0);
        CMidiCable* cable = g->findMidiCable(r.p.midiIn->firstMidiOutput(), g->firstMidiInput());
        EXPECT_EQ(cable != nullptr, c.joined) << c.dx << "," << c.dy;
        if (cable) {
            EXPECT_EQ(std::string(r.p.root->undoName().text()), "Connection");
            r.p.root->undo();
        }
    }
    // From the group's output to its own input: nothing.
    const CPoint own = r.pin(g->firstOutputChannel());
    const CPoint ownIn = r.pin(g->firstAudioInput());
    r.page.mouseDown(own.x + 2, own.y + 2, kModularLeft);
    r.page.mouseMove(ownIn.x + 4, ownIn.y + 4, kModularLeft);
    EXPECT_EQ(r.page.drag.targetPin, nullptr);
    r.page.mouseUp(ownIn.x + 4, ownIn.y + 4, 0);
    EXPECT_EQ(g->audioCables.count, 0);
}

TEST(ModularPage, AnAudioCableDrawnEitherWayIsTheSameAndTheSameAgainRemovesIt) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    r.paint();
    CBase* ch = g->firstOutputChannel();
    CBase* in = r.p.audioOut->firstAudioInput();
    auto cableDrag = [&](CBase* from, CBase* to) {
        const CPoint a = r.pin(from), b = r.pin(to);
        r.page.mouseDown(a.x + 1, a.y + 1, kModularLeft);
        r.page.mouseMove(b.x + 4, b.y + 4, kModularLeft);
        r.page.mouseUp(b.x + 4, b.y + 4, 0);
    };
    cableDrag(in, ch);
    ASSERT_EQ(r.p.audioOut->audioCables.count, 1);
    CAudioCable* c = static_cast<CAudioCable*>(r.p.audioOut->audioCables.getAt(0));
    EXPECT_EQ(c->sourceChannel, ch);
    EXPECT_EQ(c->targetPin, in);
    cableDrag(ch, in);
    EXPECT_EQ(r.p.audioOut->audioCables.count, 0);
    EXPECT_EQ(r.p.root->undoList.count, 2);
    cableDrag(ch, in);
    EXPECT_EQ(r.p.audioOut->audioCables.count, 1);
}

TEST(ModularPage, ARightClickOnAChannelRemovesItsThreeCablesInOneStep) {
    PageRig r;
    CGroup* src = r.p.add<CGroup>(100, 200);
    std::vector<CGroup*> targets = {r.p.add<CGroup>(300, 200), r.p.add<CGroup>(400, 200), r.p.add<CGroup>(500, 200)};
    for (CGroup* t : targets)
        t->audioCables.add(t->newAudioCable(src->firstOutputChannel(), t->firstAudioInput()));
    r.paint();
    const CPoint at = r.pin(src->firstOutputChannel());
    r.page.mouseDown(at.x + 1, at.y + 1, kModularRight);
    r.page.mouseUp(at.x + 1, at.y + 1, kModularRight);
    for (CGroup* t : targets) EXPECT_EQ(t->audioCables.count, 0);
    EXPECT_EQ(std::string(r.p.root->undoName().text()), "Delete");
    EXPECT_EQ(r.p.root->undoList.count, 1);
    r.p.root->undo();
    for (CGroup* t : targets) EXPECT_EQ(t->audioCables.count, 1);
    // On a component its menu opens, selected; on empty space the add menu.
    r.page.mouseDown(110, 210, kModularRight);
    r.page.mouseUp(110, 210, kModularRight);
    EXPECT_EQ(r.host.menuComp, src);
    EXPECT_EQ(r.p.selected(), (std::vector<CComp*>{src}));
    r.page.mouseDown(900, 700, kModularRight);
    r.page.mouseUp(900, 700, kModularRight);
    EXPECT_EQ(r.host.addMenus, 1);
}

TEST(ModularPage, ADoubleClickOpensTheEditorAndStartsNoGesture) {
    PageRig r;
    CModEditorComp* e = r.p.add<CModEditorComp>(300, 200);
    r.paint();
    r.page.mouseDown(310, 210, kModularLeft | kModularDouble);
    EXPECT_EQ(e->opened, 1);
    EXPECT_EQ(r.page.drag.kind, kModularIdle);
    r.page.mouseMove(400, 300, kModularLeft);
    r.page.mouseUp(400, 300, 0);
    EXPECT_EQ(e->boxX, 300);
    EXPECT_EQ(r.p.root->undoList.count, 0);
}

TEST(ModularPage, AStepAppliedDuringACableDragEndsIt) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    r.paint();
    const CPoint out = r.pin(r.p.midiIn->firstMidiOutput());
    const CPoint in = r.pin(g->firstMidiInput());
    r.page.mouseDown(out.x + 1, out.y + 1, kModularLeft);
    r.page.mouseMove(in.x + 4, in.y + 4, kModularLeft);
    ASSERT_EQ(r.page.drag.targetPin, g->firstMidiInput());
    // Delete (a key command) takes the target away meanwhile.
    g->flags |= compSelected;
    CConnectItem* none = nullptr;
    r.p.root->deleteComps(none);
    ASSERT_EQ(r.p.root->children.indexOf(g), -1);
    r.page.mouseUp(in.x + 4, in.y + 4, 0);
    EXPECT_EQ(g->midiCables.count, 0);
    EXPECT_EQ(r.p.root->undoList.count, 1);
    // The same for an undo during a move: the release moves nothing.
    r.p.root->undo();
    r.paint();
    r.host.pointer = makePoint(310, 210);
    r.page.mouseDown(310, 210, kModularLeft);
    r.p.root->redo();
    r.p.root->undo();
    r.host.pointer = makePoint(350, 250);
    r.page.mouseMove(350, 250, kModularLeft);
    r.page.mouseUp(350, 250, 0);
    EXPECT_EQ(g->boxX, 300);
}

// The squares a paint recorded hold until the next step or project change:
// a hit test before the next paint finds no pin at an old square, since a
// pin may have moved and a freed pin's address may be a new pin's.
TEST(ModularPage, PinSquaresOfTheLastPaintHoldOnlyUntilAStepOrAProjectChange) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    r.paint();
    const CPoint old = r.pin(g->firstOutputChannel());
    ASSERT_EQ(r.page.findAt(old.x + 2, old.y + 2), g->firstOutputChannel());
    // A step moves the box; the paint that would follow has not come yet.
    g->flags |= compSelected;
    CUndoAction* step = r.p.root->beginUndoStep(CStr(), r.p.root, 0);
    moveSelected(r.p.root, 200, 0, step);
    r.p.root->commitUndoStep(step, false);
    EXPECT_EQ(r.page.findAt(old.x + 2, old.y + 2), nullptr);
    EXPECT_EQ(r.page.findPinAt(r.p.audioOut->firstAudioInput(), old.x + 4, old.y + 4), nullptr);
    r.page.mouseDown(old.x + 2, old.y + 2, kModularLeft);
    EXPECT_NE(r.page.drag.kind, kModularConnect);
    r.page.mouseUp(old.x + 2, old.y + 2, 0);
    // The next paint puts the pin where it is now.
    r.paint();
    EXPECT_EQ(r.page.findAt(old.x + 202, old.y + 2), g->firstOutputChannel());
    EXPECT_EQ(r.page.findAt(old.x + 2, old.y + 2), nullptr);

    // A project change: the paint is skipped while it is pending, and the
    // new project's components (which may take the freed addresses) are
    // found only once painted.
    const CPoint moved = r.pin(g->firstOutputChannel());
    r.p.root->requestPending.store(true);
    EXPECT_EQ(r.page.findAt(moved.x + 2, moved.y + 2), nullptr);
    r.p.root->clear();
    CGroup* fresh = r.p.add<CGroup>(40, 400);
    r.paint();
    EXPECT_TRUE(r.sink.ops.empty());
    r.p.root->requestPending.store(false);
    EXPECT_EQ(r.page.findAt(moved.x + 2, moved.y + 2), nullptr);
    r.paint();
    const CPoint now = r.pin(fresh->firstOutputChannel());
    EXPECT_EQ(r.page.findAt(now.x + 2, now.y + 2), fresh->firstOutputChannel());
}

TEST(ModularPage, SelectAllReachesEveryComponentBelowTheRoot) {
    PageRig r;
    CGroup* g = r.p.add<CGroup>(300, 200);
    CGroup* child = new CGroup(r.p.root);
    g->children.add(child);
    r.page.selectAll(true);
    EXPECT_TRUE(r.p.root->flags & compSelected);
    EXPECT_TRUE(child->flags & compSelected);
    r.page.selectAll(false);
    EXPECT_FALSE(child->flags & compSelected);
    EXPECT_GE(r.host.repaints, 2);
}
