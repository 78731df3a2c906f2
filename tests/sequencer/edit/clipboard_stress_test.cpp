// Random runs of the part clipboard's commands (copy, cut, ghost and plain
// copies, paste on lanes and into parts, splicing audio, the part editor's
// copy and paste, undo, redo and edits that drop the redo tail) and of the
// pool's Replace of a file on MIDI, audio (one clip and several) and drum
// parts, while a device thread plays the song through the engine's
// callback. Nothing a dropped step freed may be reached: not by the audio
// thread, not by the clipboard, not by a part pasted from it (ASan; the
// Windows build poisons freed blocks). After every command each ghost of
// the song has its source in the pool, each clip plays a file of the
// project, and each clip of the clipboard one that a paste lists.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "engine/undo.h"
#include "freed_memory.h"
#include "sequencer/edit/clipboard.h"
#include "sequencer/edit/file_replace.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/folders.h"
#include "edit_fixture.h"

using namespace edittest;

namespace {

constexpr int32_t kStressSongEnd = 15360;  // four bars, looped

// A song of a MIDI track, two audio tracks (parts of one clip, parts of
// several) and a drum track on the built-in kit, mixed into an Audio Out.
struct ClipboardStressSong {
    seqtest::KitSource kit;
    EditSong song;
    std::vector<CTrack*> tracks;
    std::vector<CAudioFile*> files;

    ClipboardStressSong() {
        CProject* root = song.root;
        CAudioOut* out = new CAudioOut(root);
        out->channelEnabled[0] = out->channelEnabled[1] = 1;
        out->createPorts();
        out->allocPinBuffers(song.frames);
        root->children.insert(0, out);
        CTrack* midi = song.addTrack(kTrackInstrument);
        CTrack* single = song.addTrack(kTrackAudio);
        CTrack* multi = song.addTrack(kTrackAudio);
        CTrack* drums = song.addTrack(kTrackDrum);
        buildDefaultDrumKit(song.seq, drums);
        drums->syncPadStrip();
        tracks = {midi, single, multi, drums};
        for (CTrack* t : {single, multi, drums})
            out->audioCables.add(out->newAudioCable(t->firstOutputChannel(), out->firstAudioInput()));
        for (int i = 0; i < 3; ++i)
            files.push_back(song.wav("stress" + std::to_string(i) + ".wav",
                                     std::vector<int16_t>(static_cast<size_t>(600 + 300 * i), static_cast<int16_t>(900 * (i + 1)))));
        for (int k = 0; k < 3; ++k) {
            const int32_t start = 3840 * k + 480;
            CMidiPart* m = song.midiPart(midi, start, 1920);
            for (int n = 0; n < 4; ++n) song.note(m, start + 480 * n, 60 + n + k, 100, 240);
            song.audioPart(single, start, files[static_cast<size_t>(k)]);
            CAudioPart* a = song.audioPart(multi, start, files[static_cast<size_t>((k + 1) % 3)]);
            CAudioEvent* second = newAudioEvent(static_cast<CAudioEvent*>(a->firstEvent()));
            second->sample = files[static_cast<size_t>((k + 2) % 3)];
            second->regionEnd = second->sample->frameCount - 1;
            second->delta = 0;
            a->insertEvent(960, second);
            a->multiclip = 1;
            a->length = 1920;
            CDrumPart* d = new CDrumPart;
            d->start = start;
            d->length = 1920;
            for (int n = 0; n < 4; ++n) {
                CDrumEvent* hit = newDrumEvent(nullptr);
                hit->row = n;
                d->insertEvent(480 * n, hit);
            }
            song.lane(drums)->parts.add(d);
        }
        CProgram* program = song.program();
        program->loopOn = 1;
        program->loopStart = 0;
        program->loopEnd = kStressSongEnd;
    }

    std::vector<CPart*> allParts() {
        std::vector<CPart*> r;
        for (CLane* l : shownLanes(song.seq))
            for (CPart* p : listItems<CPart>(l->parts)) r.push_back(p);
        return r;
    }
};

// Whether a paste of a clip of the file plays it listed: the project lists
// it, or a paste brings it back (kept for the clipboard, or out of the song
// with a step that undo took back). A file that only a done step holds
// would stay out of the list, and a save would lose the clip's file.
bool pasteListsFile(CProject* root, CAudioFile* f) {
    if (root->audioFiles.indexOf(f) >= 0 || root->clipboardKept.indexOf(f) >= 0) return true;
    for (int i = root->undoIndex + 1; i < root->undoList.count; ++i)
        for (CUndoChange* c : listItems<CUndoChange>(static_cast<CUndoAction*>(root->undoList.getAt(i))->changes))
            if (c->ownsHeld && c->holding.indexOf(f) >= 0) return true;
    return false;
}

// What every command must leave: each ghost of the song's lanes has its
// source in the pool, each clip of a lane's part or a pooled source plays a
// file of the project's list. The clipboard's parts are read through: their
// sources' events and their clips' files (a freed one is a fault), which a
// paste lists.
void expectClipboardStressReachable(CSequencer* seq, int round) {
    CProject* root = seq->project;
    auto filesListed = [root, round](CPart* p) {
        if (p->type != kPartAudio) return;
        for (CEventNode* n = p->firstEvent(); n; n = n->next) {
            CAudioFile* f = static_cast<CAudioEvent*>(n)->sample;
            ASSERT_GE(root->audioFiles.indexOf(f), 0) << "round " << round;
        }
    };
    for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (p->aliasSource) {
                ASSERT_GE(seq->partPool.indexOf(p->aliasSource), 0) << "round " << round;
            }
            filesListed(p);
        }
    for (CPart* p : listItems<CPart>(seq->partPool)) filesListed(p);
    for (CPart* c : listItems<CPart>(seq->clipboard))
        for (CEventNode* n = c->firstEvent(); n; n = n->next) {
            if (c->type == kPartAudio) {
                CAudioFile* f = static_cast<CAudioEvent*>(n)->sample;
                ASSERT_GT(f->frameCount, 0) << "round " << round;
                ASSERT_TRUE(pasteListsFile(root, f)) << "round " << round;
            }
        }
}

bool isStressSingleClip(CPart* p) {
    return p->type == kPartAudio && static_cast<CAudioPart*>(p->rootPart())->multiclip == 0;
}

// Whether a clipboard part refers to something the song does not list now
// (a source out of the pool, a file out of the project): a paste must bring
// it back.
bool clipboardRefersOutside(CSequencer* seq) {
    for (CPart* c : listItems<CPart>(seq->clipboard)) {
        if (c->aliasSource && seq->partPool.indexOf(c->aliasSource) < 0) return true;
        if (c->type != kPartAudio) continue;
        for (CEventNode* n = c->firstEvent(); n; n = n->next)
            if (seq->project->audioFiles.indexOf(static_cast<CAudioEvent*>(n)->sample) < 0) return true;
    }
    return false;
}

}  // namespace

TEST(ClipboardStress, RandomCopiesPastesSplicesUndoAndRedoWhileTheSongPlays) {
    PoisonedFrees poison;
    ClipboardStressSong s;
    CSequencer* seq = s.song.seq;
    CProject* root = s.song.root;
    seq->grid->snapOn = 0;
    currentProject.store(root);
    root->setPosition(0);
    root->play();
    std::atomic<bool> running{true};
    std::atomic<uint64_t> blocks{0};
    audioDeviceStarted();
    std::thread device([&] {
        std::vector<float> l(static_cast<size_t>(s.song.frames)), r(l.size());
        float* outs[2] = {l.data(), r.data()};
        std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
        while (running.load()) {
            audioProcessCallback(nullptr, outs, 0, 2, s.song.frames, events.data(), 0);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    int revived = 0, splices = 0, ghosts = 0, pastes = 0, replaced = 0;
    int32_t edited = 0;
    int round = 0;
    for (uint32_t seed : {7u, 19u, 2024u}) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        auto randomPart = [&]() -> CPart* {
            const std::vector<CPart*> parts = s.allParts();
            return parts.empty() ? nullptr : parts[static_cast<size_t>(pick(static_cast<int>(parts.size())))];
        };
        auto randomSingleClip = [&]() -> CPart* {
            std::vector<CPart*> parts;
            for (CPart* p : s.allParts())
                if (isStressSingleClip(p)) parts.push_back(p);
            return parts.empty() ? nullptr : parts[static_cast<size_t>(pick(static_cast<int>(parts.size())))];
        };
        auto selectOnly = [&](CPart* p) {
            seq->deselectAllParts();
            CProjectLock lock(root);
            p->flags |= kPartSelected;
        };
        auto ghostCopy = [&]() {
            const int before = seq->partPool.count;
            seq->copySelectedParts(960 * (1 + pick(8)), 0, 0, nullptr);
            return seq->partPool.count > before ? 1 : 0;
        };
        // Into the part under the mouse, its lane's editor open: a single
        // clip into a part of one clip splices.
        auto pasteInto = [&](CPart* target) {
            const bool splice = seq->clipboard.count == 1 && isStressSingleClip(target) &&
                                isStressSingleClip(static_cast<CPart*>(seq->clipboard.getAt(0)));
            const int32_t at = target->start + pick(std::max(1, target->length));
            const bool pasted = pasteParts(seq, seq->findLaneOfPart(target), at, target, true);
            splices += pasted && splice;
            return pasted;
        };
        for (int step = 0; step < 250; ++step, ++round) {
            // A new selection: one part mostly, sometimes a few on several
            // lanes, sometimes with some of its events.
            if (pick(3) == 0) {
                seq->deselectAllParts();
                CProjectLock lock(root);
                const int count = pick(4) == 0 ? 2 + pick(2) : 1;
                for (int i = 0; i < count; ++i)
                    if (CPart* p = randomPart()) {
                        p->flags |= kPartSelected;
                        CPart* source = p->rootPart();
                        source->markEvents(false);
                        if (pick(2) == 0)
                            for (CEventNode* n = source->firstEvent(); n; n = n->next)
                                if (pick(2) == 0) n->flags |= kEventSelected;
                    }
            }
            const int32_t tick = pick(kStressSongEnd / 120) * 120;
            const int op = pick(105);
            if (op < 11) {
                copyParts(seq);
            } else if (op < 16) {
                cutParts(seq);
            } else if (op < 26) {
                ghosts += ghostCopy();
            } else if (op < 29) {
                seq->copySelectedParts(960 * (1 + pick(8)), 0, 16, nullptr);  // independent copies
            } else if (op < 43) {
                const std::vector<CLane*> lanes = shownLanes(seq);
                revived += clipboardRefersOutside(seq);
                pastes += pasteParts(seq, lanes[static_cast<size_t>(pick(static_cast<int>(lanes.size())))], tick, nullptr, false);
            } else if (op < 53) {
                if (CPart* target = randomPart()) {
                    revived += clipboardRefersOutside(seq);
                    const bool pasted = pasteInto(target);
                    pastes += pasted;
                }
            } else if (op < 57) {
                if (CPart* p = randomPart()) copySelection(seq, p);
            } else if (op < 61) {
                if (CPart* p = randomPart()) {
                    revived += clipboardRefersOutside(seq);
                    pastes += pasteAtMouse(seq, p, pick(std::max(1, p->length)));
                }
            } else if (op < 73) {
                for (int n = 1 + pick(3); n > 0; --n) root->undo();
            } else if (op < 80) {
                for (int n = 1 + pick(2); n > 0; --n) root->redo();
            } else if (op < 85) {
                // A new edit: the redo tail goes.
                CUndoAction* edit = root->beginUndoStep(CStr("Edit"), seq, 0);
                edit->setIntValue(&edited, edited + 1);
                root->commitUndoStep(edit, false);
            } else if (op < 98) {
                // What a step just made goes to the clipboard, then the step
                // is undone: ghosts of the selection, or a clip spliced into
                // a part of one clip.
                if (pick(2) == 0) {
                    ghosts += ghostCopy();
                    copyParts(seq);
                } else {
                    CPart* clip = randomSingleClip();
                    CPart* target = randomSingleClip();
                    if (!clip || !target || clip == target) continue;
                    selectOnly(clip);
                    copyParts(seq);
                    if (!pasteInto(target)) continue;
                    selectOnly(target);
                    copyParts(seq);
                }
                root->undo();
            } else if (op < 99) {
                seq->clearClipboard();
            } else if (op < 104) {
                // The pool's Replace of a listed file by a new one.
                CAudioFile* old = static_cast<CAudioFile*>(root->audioFiles.getAt(pick(root->audioFiles.count)));
                const std::string path = s.song.writeWav(
                    "replace" + std::to_string(replaced) + ".wav",
                    std::vector<int16_t>(static_cast<size_t>(500 + 100 * pick(6)), static_cast<int16_t>(700 + replaced)));
                CAudioFile* fresh = new CAudioFile;
                fresh->streamed = 1;
                if (!fresh->open(CStr(path.c_str()))) {
                    delete fresh;
                    ADD_FAILURE() << "round " << round << ": " << path << " does not open";
                    continue;
                }
                replaceAudioFile(root, old, fresh);
                ++replaced;
            } else {
                root->clearUndoHistory();
            }
            // The audio thread plays the song as this command left it.
            const uint64_t seen = blocks.load();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (blocks.load() < seen + 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            expectClipboardStressReachable(seq, round);
            if (HasFatalFailure()) break;
        }
        if (HasFatalFailure()) break;
    }
    running.store(false);
    device.join();
    root->stop();
    currentProject.store(nullptr);
    // The runs reached what they are for.
    EXPECT_GT(blocks.load(), 100u);
    EXPECT_GT(ghosts, 5);
    EXPECT_GT(splices, 3);
    EXPECT_GT(pastes, 50);
    EXPECT_GT(revived, 3);
    EXPECT_GT(replaced, 10);
    RecordProperty("revived", revived);
    RecordProperty("replaced", replaced);
    RecordProperty("ghosts", ghosts);
    RecordProperty("pastes", pastes);
    RecordProperty("splices", splices);
}
