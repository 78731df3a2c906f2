// The mixer's walks against a running audio callback: components, FX buses,
// inserts and cables come and go through undo steps (and dropped undo
// history frees them) while this thread plans the strip row, checks that
// its strips are still in the project and reads what the strip controls
// poll. Run natively under AddressSanitizer and ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "../engine/graph_fixture.h"
#include "engine/engine_callback.h"
#include "engine/undo.h"
#include "mixer/effect_insert.h"
#include "mixer/mixer_edits.h"
#include "mixer/mixer_page.h"
#include "mixer/mixer_programs.h"
#include "mixer/strip_row_plan.h"

using namespace enginetest;

namespace {

// What the strip controls compare with what they show.
float pollStrip(const CStripPlace& s) {
    CChannel* c = s.channel;
    float sum = c->volume + c->pan + c->inputGain + (c->mute ? 1.0f : 0.0f) + (c->solo ? 1.0f : 0.0f);
    sum += c->peakL + c->peakR + c->holdL + c->holdR;
    for (CComp* insert : listItems<CComp>(c->inserts)) sum += insert->wet + static_cast<float>(insert->power);
    for (int i = 0; i < kSendCount; ++i)
        if (c->sends[i]) sum += c->sends[i]->level;
    return sum + static_cast<float>(s.comp->outputChannels.count);
}

CComp* randomChild(CProject* root, std::mt19937& rng, bool withChannel) {
    std::vector<CComp*> pick;
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compGroup || (c->type == compPlain && (!withChannel || c->firstOutputChannel())))
            pick.push_back(c);
    return pick.empty() ? nullptr : pick[rng() % pick.size()];
}

}  // namespace

TEST(MixerStress, StripWalksWhileStepsAndBlocksRun) {
    samplesPerMs = 44;
    CProject* root = newProject(true, 64);
    CMixerPage page(root);
    page.addProgram();
    for (int i = 0; i < 3; ++i) {
        CComp* c = addChild(root, new CComp(root));
        c->addMidiInput();
        c->addOutputChannel();
        c->addOutputChannel();
        connect(c, root->findAudioOutComp());
    }
    addBus(root);
    CurrentProject current(root);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread device([&] {
        std::vector<float> l(64), r(64);
        float* outs[2] = {l.data(), r.data()};
        while (!stop.load()) {
            audioProcessCallback(nullptr, outs, 0, 2, 64, nullptr, 0);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    std::mt19937 rng(11);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int steps = 0, polls = 0;
    float seen = 0;
    std::vector<CStripPlace> strips;
    while (std::chrono::steady_clock::now() < end || steps < 60) {
        switch (rng() % 9) {
        case 0:
            root->addGroup();
            break;
        case 1: {  // a component leaves with its cables
            if (CComp* c = randomChild(root, rng, false)) {
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), root, changeStructure | changeStructure2);
                step->recordRemove(c, &root->children);
                root->recordCableRemovals(c, step);
                root->commitUndoStep(step, true);
            }
            break;
        }
        case 2: {  // an insert added to a channel
            CComp* c = randomChild(root, rng, true);
            if (!c) break;
            CChannel* ch = c->firstOutputChannel();
            CComp* fx = new CComp(root);
            fx->addOutputChannel();
            fx->allocPinBuffers(64);
            CUndoAction* step = root->beginUndoStep(CStr("Drop"), root, changeStructure);
            step->recordInsert(fx, &ch->inserts, -1);
            root->commitUndoStep(step, true);
            break;
        }
        case 3:
            root->undo();
            break;
        case 4:
            root->redo();
            break;
        case 5:  // dropped history frees what the steps held
            if (rng() % 4 == 0) root->clearUndoHistory();
            break;
        case 6:
            if (rng() % 2)
                addMixerProgram(&page);
            else
                deleteMixerProgram(&page);
            clampMixerProgram(&page);
            break;
        case 7:
            if (CMixerProgram* p = page.currentOrNewProgram()) p->viewBits = static_cast<int32_t>(rng() % 32);
            break;
        default: {  // a bus comes or goes
            if (root->buses.count < 3) {
                CUndoAction* step = root->beginUndoStep(CStr("Add"), root, changeStructure);
                CGroup* g = new CGroup(root);
                g->createPorts();
                g->allocPinBuffers(64);
                step->recordInsert(g, &root->buses, -1);
                root->commitUndoStep(step, true);
            } else {
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), root, changeStructure);
                step->recordRemove(static_cast<CComp*>(root->buses.getAt(0)), &root->buses);
                root->commitUndoStep(step, true);
            }
            break;
        }
        }
        ++steps;
        // The refresh: a rebuild when the strips left the project, then the
        // polls, as the strip row does 25 times a second.
        if (!stripsStillInProject(root, strips) || rng() % 3 == 0) strips = planStripRow(root, &page).strips;
        for (const CStripPlace& s : strips) seen += pollStrip(s);
        ++polls;
    }
    stop.store(true);
    device.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(polls, 0);
    EXPECT_TRUE(seen == seen);
    delete root;
}

// A drag over the mixer's header row asks where the dragged component
// would land while another thread moves components by their headers and
// takes them out and back through undo and redo: the question reads the
// project's lists under the model lock, so no step changes them meanwhile.
TEST(MixerStress, HeaderDropQuestionsWhileStepsRunOnAnotherThread) {
    CProject* root = newProject(true, 64);
    std::vector<CComp*> comps;
    for (int i = 0; i < 6; ++i) comps.push_back(addChild(root, new CComp(root)));
    addBus(root);
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(5);
        while (!stop.load()) {
            CComp* a = comps[rng() % comps.size()];
            CComp* b = comps[rng() % comps.size()];
            switch (rng() % 4) {
            case 0: moveByHeader(root, a, b, rng() % 2 == 0); break;
            case 1:
                if (root->children.indexOf(a) >= 0) {
                    CUndoAction* step = root->beginUndoStep(CStr("Delete"), root, changeStructure);
                    step->recordRemove(a, &root->children);
                    root->commitUndoStep(step, true);
                }
                break;
            case 2: root->undo(); break;
            default: root->redo(); break;
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::mt19937 rng(9);
    int answered = 0;
    for (int i = 0; i < 20000 || steps.load() < 200; ++i) {
        CComp* a = comps[rng() % comps.size()];
        CComp* b = comps[rng() % comps.size()];
        if (headerDropIndex(root, a, b, rng() % 2 == 0, nullptr) >= 0) ++answered;
    }
    stop.store(true);
    editor.join();
    EXPECT_GT(answered, 0);
    root->clearUndoHistory();
    delete root;
}

// Inserts dragged between a channel's insert list and the FX bus list and
// built-in effects added as buses, while another thread changes, between
// blocks, lists that the drop walks: an insert comes and goes inside the
// dragged one's insert chain, a component among a component's own, a MIDI
// cable among its cables. The drop's walks (the insert chains, the cables
// touching the dragged one) read under the model lock.
TEST(MixerStress, SlotDropsAndAddsWalkTheListsWhileAnotherThreadChangesThem) {
    CProject* root = newProject(true, 64);
    CComp* host = addChild(root, new CComp(root));
    host->addOutputChannel();
    host->addMidiInput();
    host->allocPinBuffers(64);
    CChannel* channel = host->firstOutputChannel();
    CComp* fx = new CComp(root);
    fx->addOutputChannel();
    fx->allocPinBuffers(64);
    channel->inserts.add(fx);
    CComp* inner = new CComp(root);
    inner->addOutputChannel();
    inner->allocPinBuffers(64);
    fx->firstOutputChannel()->inserts.add(inner);
    CList& deepInserts = inner->firstOutputChannel()->inserts;
    CComp* deep = new CComp(root);
    CComp* child = new CComp(root);
    child->addMidiOutput();
    CMidiCable* cable = host->newMidiCable(host, child->firstMidiOutput(), host->firstMidiInput());
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    bool in = false;
    auto toggle = [&] {
        CProjectLock lock(root);
        if (in) {
            deepInserts.remove(deep);
            host->children.remove(child);
            host->midiCables.remove(cable);
        } else {
            deepInserts.add(deep);
            host->children.add(child);
            host->midiCables.add(cable);
        }
        in = !in;
    };
    std::thread editor([&] {
        while (!stop.load()) {
            toggle();
            changes.fetch_add(1);
            std::this_thread::yield();
        }
        if (in) toggle();
    });
    int moved = 0;
    for (int i = 0; i < 200 || changes.load() < 200; ++i) {
        const bool inBuses = root->buses.indexOf(fx) >= 0;
        CSlotDropItem item;
        item.kind = 18;
        item.comp = fx;
        item.source = inBuses ? &root->buses : &channel->inserts;
        dropOnSlotList(root, inBuses ? &channel->inserts : &root->buses, -1, {item}, false);
        moved += (root->buses.indexOf(fx) >= 0) != inBuses;
        if (i % 8 == 0) {
            addEffectToList(root, &root->buses, CStr("Delay"), CStr(), true);
            root->undo();
        }
    }
    stop.store(true);
    editor.join();
    EXPECT_GT(moved, 100);
    root->clearUndoHistory();
    delete cable;
    delete child;
    delete deep;
    delete root;
}
