// The Modular page's walks of the component tree while another thread
// applies, undoes and redoes steps: components and cables inserted and
// removed, boxes moved, a redo tail dropped with what it held. The page
// paints, hit-tests and runs gestures (band, move, copy, cable drags, pin
// right clicks) meanwhile; its gestures ending when a step lands. And
// sequencers added from the page while device blocks run through the
// engine callback. Native build, under AddressSanitizer (and
// ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>

#include "../../arrangement/stress_rounds.h"
#include "../../editing/raster_sink.h"
#include "../../engine/graph_fixture.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "modular_fixture.h"
#include "sequencer/model/sequencer.h"
#include "setup/modular/modular_adding.h"

using namespace modtest;

namespace {

CComp* modStressPick(CProject* root, std::mt19937& rng) {
    if (root->children.count == 0) return nullptr;
    return static_cast<CComp*>(root->children.getAt(static_cast<int>(rng() % root->children.count)));
}

void modStressStep(ModularProject& p, std::mt19937& rng) {
    CProject* root = p.root;
    CProjectLock lock(root);
    const int op = static_cast<int>(rng() % 8);
    CComp* a = modStressPick(root, rng);
    CComp* b = modStressPick(root, rng);
    switch (op) {
        case 0: {
            CUndoAction* step = root->beginUndoStep(CStr("Add"), root, 3);
            CGroup* g = new CGroup(root);
            g->createPorts();
            g->allocPinBuffers(root->blockSize);
            g->boxX = static_cast<int32_t>(rng() % 900);
            g->boxY = static_cast<int32_t>(rng() % 700);
            step->recordInsert(g, &root->children, -1);
            root->commitUndoStep(step, false);
            break;
        }
        case 1:
            if (a && a != p.midiIn && a != p.audioOut && root->children.count > 6) {
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), root, 3);
                step->recordRemove(a, &root->children);
                root->recordCableRemovals(a, step);
                root->commitUndoStep(step, false);
            }
            break;
        case 2:
            if (a && b && a != b && a->firstOutputChannel() && b->firstAudioInput()) {
                CUndoAction* step = root->beginUndoStep(CStr("Cable"), root, 0x200);
                step->recordInsert(b->newAudioCable(a->firstOutputChannel(), b->firstAudioInput()), &b->audioCables, -1);
                root->commitUndoStep(step, false);
            }
            break;
        case 3:
            if (b && b->audioCables.count > 0) {
                CUndoAction* step = root->beginUndoStep(CStr("Cable"), root, 0x200);
                step->recordRemove(static_cast<CBase*>(b->audioCables.getAt(0)), &b->audioCables);
                root->commitUndoStep(step, false);
            }
            break;
        case 4:
            if (a) {
                CUndoAction* step = root->beginUndoStep(CStr("Move"), root, 3);
                step->setIntValue(&a->boxX, static_cast<int32_t>(rng() % 900));
                step->setIntValue(&a->boxY, static_cast<int32_t>(rng() % 700));
                root->commitUndoStep(step, false);
            }
            break;
        case 5:
        case 6: root->undo(); break;
        default: root->redo(); break;
    }
}

}  // namespace

TEST(ModularStress, PaintingHitTestsAndGesturesWhileStepsApplyOnAnotherThread) {
    ModularProject p;
    for (int i = 0; i < 24; ++i) p.add<CGroup>(40 + (i % 8) * 110, 80 + (i / 8) * 140);
    RecordingHost host;
    CModularPage page(p.root, &host);
    edtest::RasterSink sink(320, 240);
    int gestures = 0;
    runStressRounds(
        300, [&](std::mt19937& rng) { modStressStep(p, rng); },
        [&](std::mt19937& rng) {
            page.scrollX = static_cast<int32_t>(rng() % 3) * 100;
            sink.clear();
            page.paint(&sink, makeRect(0, 0, 320, 240));
            for (int k = 0; k < 8; ++k) {
                const int32_t x = static_cast<int32_t>(rng() % 1000), y = static_cast<int32_t>(rng() % 800);
                CBase* hit = page.findAt(x, y);
                if (hit && hit->kind != kindComp) page.findPinAt(hit, x - page.scrollX + 20, y);
            }
            // A gesture: each message under the guard, as the GUI thread
            // alone would send them between steps; a paint between moves.
            const int32_t x = static_cast<int32_t>(rng() % 320), y = static_cast<int32_t>(rng() % 240);
            const int32_t mods = rng() % 3 == 0 ? kModularCtrl : (rng() % 4 == 0 ? kModularShift : 0);
            const int32_t button = rng() % 5 == 0 ? kModularRight : kModularLeft;
            {
                CProjectLock lock(p.root);
                host.pointer = makePoint(x, y);
                page.mouseDown(x, y, button | mods);
            }
            for (int k = 0; k < 3; ++k) {
                sink.clear();
                page.paint(&sink, makeRect(0, 0, 320, 240));
                CProjectLock lock(p.root);
                host.pointer = makePoint(x + 12 * k, y + 9 * k);
                page.mouseMove(x + 12 * k, y + 9 * k, button | mods);
            }
            {
                CProjectLock lock(p.root);
                page.mouseUp(x + 24, y + 18, mods);
            }
            ++gestures;
        });
    EXPECT_GE(gestures, 100);
}

TEST(ModularStress, SequencersAddedWhileBlocksRun) {
    // Every device the new sequencer's tracks could be cabled to, each of
    // them walked by every block.
    ModularProject p;
    p.add<CAudioIn>(32, 300);
    enginetest::CurrentProject current(p.root);
    enginetest::DeviceThread device(p.root->blockSize);
    device.start();
    std::mt19937 rng(31);
    int added = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < end || added < 200) {
        CComp* seq = addComp(p.root, compSequencer, static_cast<int32_t>(rng() % 900), static_cast<int32_t>(rng() % 700));
        ASSERT_NE(seq, nullptr);
        ++added;
        ASSERT_TRUE(device.waitBlocks(1));
        // Mostly taken out again (the next add drops it with the redo
        // tail, while blocks run); now and then one stays and plays.
        if (added % 32 != 0) p.root->undo();
    }
    device.stop();
    EXPECT_GE(device.blocks.load(), static_cast<uint64_t>(added));
}
