// End to end: a song plays block by block while a script edits it between
// the blocks (tracks added, parts deleted and moved, bars inserted and
// removed, programs added and deleted), then every step is undone and
// redone while it goes on playing. Every note-on gets its note-off, no
// block uses more processor time than its period, and undoing all gives
// back the song as it was, field by field.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/undo.h"
#include "sequencer/model/bar_edits.h"
#include "../playback/song_fixture.h"
#include "test_support.h"

using namespace seqtest;

namespace {

// The song's shape: everything the edits touch, by pointer and value.
struct ReplayShape {
    std::vector<const void*> tracks, programs, midiInputs, midiOutputs, outputChannels;
    std::vector<std::vector<const void*>> lanes;
    std::vector<std::vector<int64_t>> parts;  // per lane: pointer, start, offset, length, events
    std::vector<int32_t> tempos, markers;
    bool operator==(const ReplayShape& o) const {
        return tracks == o.tracks && programs == o.programs && midiInputs == o.midiInputs &&
               midiOutputs == o.midiOutputs && outputChannels == o.outputChannels && lanes == o.lanes &&
               parts == o.parts && tempos == o.tempos && markers == o.markers;
    }
};

template <typename T>
std::vector<const void*> pointersOf(CList& list) {
    std::vector<const void*> v;
    for (T* p : listItems<T>(list)) v.push_back(p);
    return v;
}

ReplayShape replayShape(CSequencer* seq) {
    ReplayShape s;
    s.tracks = pointersOf<CTrack>(seq->tracks);
    s.programs = pointersOf<CProgram>(seq->programs);
    s.midiInputs = pointersOf<CBase>(seq->midiInputs);
    s.midiOutputs = pointersOf<CBase>(seq->midiOutputs);
    s.outputChannels = pointersOf<CBase>(seq->outputChannels);
    for (CProgram* p : listItems<CProgram>(seq->programs)) {
        s.lanes.push_back(pointersOf<CLane>(p->lanes));
        for (CLane* l : listItems<CLane>(p->lanes)) {
            std::vector<int64_t> v;
            for (CPart* part : listItems<CPart>(l->parts)) {
                int64_t n = 0;
                for (CEventNode* e = part->firstEvent(); e; e = e->next) ++n;
                v.insert(v.end(), {reinterpret_cast<intptr_t>(part), part->start, part->offset, part->length, n});
            }
            s.parts.push_back(v);
        }
        for (CPart* t : listItems<CPart>(p->tempos)) s.tempos.push_back(t->start);
        for (CPart* m : listItems<CPart>(p->markers)) s.markers.push_back(m->start);
    }
    return s;
}

}  // namespace

TEST(SongEditReplay, PlayingThroughEditsUndoAndRedoKeepsNotesAndModel) {
    Song song(64, 1920.0f);
    std::vector<CTrack*> tracks;
    std::vector<std::vector<Ev>*> outs;
    for (int k = 0; k < 6; ++k) {
        CTrack* t = song.addTrack(kTrackInstrument);
        tracks.push_back(t);
        // Two parts of notes per track: 0-3840 and 5760-9600, a note every 240 ticks.
        for (int32_t start : {0, 5760}) {
            CMidiPart* p = song.midiPart(t, start, 3840);
            for (int32_t n = 0; n < 16; ++n) song.note(p, start + n * 240, 48 + k * 4 + n % 4, 100, 200);
        }
        outs.push_back(song.watch(t));
    }
    CProgram* first = song.program();
    CTempoPart* tempo = new CTempoPart;
    tempo->start = 7680;
    tempo->bpm = 120.0f;
    first->tempos.add(tempo);
    first->tempoListChanged();
    CMarkerPart* marker = new CMarkerPart;
    marker->start = 4800;
    marker->length = 960;
    first->markers.add(marker);
    const ReplayShape before = replayShape(song.seq);

    CProject* root = song.root;
    const double period = song.frames / 1920.0;
    double slowest = 0.0;
    auto play = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            const double t0 = threadCpuSeconds();
            song.block();
            const double s = threadCpuSeconds() - t0;
            slowest = s > slowest ? s : slowest;
        }
    };
    song.play();
    play(10);
    int steps = 0;
    auto commit = [&](CUndoAction* step) {
        root->commitUndoStep(step, true);
        ++steps;
        play(3);
    };
    // The script.
    {
        CUndoAction* step = root->beginUndoStep(CStr("Add Track"), song.seq, 0x30);
        song.seq->addTrack(kTrackInstrument, first, step, 2);
        commit(step);
    }
    {
        CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
        CLane* lane = song.lane(tracks[1]);
        step->recordRemove(static_cast<CPart*>(lane->parts.getAt(0)), &lane->parts);
        commit(step);
    }
    {
        CUndoAction* step = root->beginUndoStep(CStr("Move"), song.seq, 0x80);
        CPart* p = static_cast<CPart*>(song.lane(tracks[2])->parts.getAt(0));
        CUndoChange* c = step->recordValue(&p->start);
        c->item = p;
        p->start += 480;
        commit(step);
    }
    ++steps;
    ASSERT_TRUE(insertBars(song.seq, first, 1920, 1920));
    play(3);
    ++steps;
    ASSERT_TRUE(removeBars(song.seq, first, 960, 3840));
    play(3);
    {
        CUndoAction* step = root->beginUndoStep(CStr("Add program"), song.seq, 0x800);
        step->recordInsert(song.seq->newProgram(), &song.seq->programs, -1);
        commit(step);
    }
    {
        CUndoAction* step = root->beginUndoStep(CStr("Delete program"), song.seq, 0x800);
        step->recordRemove(song.seq->programAtIndex(1), &song.seq->programs);
        commit(step);
    }
    {
        CUndoAction* step = root->beginUndoStep(CStr("Add Track"), song.seq, 0x30);
        song.seq->addTrack(kTrackDrum, first, step, 0);
        commit(step);
    }
    const ReplayShape edited = replayShape(song.seq);
    ASSERT_EQ(root->undoList.count, steps);

    for (int i = 0; i < steps; ++i) {
        root->undo();
        play(2);
    }
    EXPECT_TRUE(replayShape(song.seq) == before);
    for (int i = 0; i < steps; ++i) {
        root->redo();
        play(2);
    }
    EXPECT_TRUE(replayShape(song.seq) == edited);
    for (int i = 0; i < steps; ++i) root->undo();
    EXPECT_TRUE(replayShape(song.seq) == before);
    // Long enough for every note still sounding to end.
    play(20);
    song.seq->stop();
    play(2);

    for (size_t k = 0; k < outs.size(); ++k) {
        std::map<int, int> sounding;
        int ons = 0;
        for (const Ev& e : song.notesOf(*outs[k])) {
            const int key = (e.message >> 8) & 0x7F;
            const bool on = midiStatus(e.message) == 0x90 && ((e.message >> 16) & 0x7F) > 0;
            if (on) ++ons;
            sounding[key] += on ? 1 : -1;
            EXPECT_GE(sounding[key], 0) << "track " << k << " key " << key << " ended twice";
        }
        EXPECT_GT(ons, 0) << "track " << k;
        for (const auto& s : sounding) EXPECT_EQ(s.second, 0) << "track " << k << " key " << s.first << " hangs";
    }
    // Processor time, not the wall clock: a block stuck or looping breaks
    // it, a loaded machine does not.
    EXPECT_LT(slowest, period);
}
