// An audio track's MIDI output survives a save and a load: a cable stored
// from it by pin index finds it again, and the pins after it keep theirs.
#include <gtest/gtest.h>

#include "engine/undo.h"
#include "project_fixture.h"

using namespace apptest;

namespace {

CSequencer* audioPinsSequencer(CProject* p) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

// The cable into the component from the pin, or null.
CMidiCable* audioPinsCableFrom(CComp* target, CMidiBuffer* pin) {
    if (!target || !pin) return nullptr;
    for (CMidiCable* c : listItems<CMidiCable>(target->midiCables))
        if (c->sourcePin == pin) return c;
    return nullptr;
}

}  // namespace

TEST(AudioTrackPins, ACableFromAnAudioTracksMidiOutputComesBack) {
    CProject* root = newProject();
    root->createPorts();
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    seq->setBlockSize(root->blockSize);
    root->children.insert(0, seq);
    // As Add Track makes them: an audio track, then an instrument track.
    CUndoAction* step = root->beginUndoStep(CStr("Add"), seq, 0);
    seq->addTrack(kTrackAudio, seq->currentProgram(), step, -1);
    seq->addTrack(kTrackInstrument, seq->currentProgram(), step, -1);
    root->commitUndoStep(step, false);
    CTrack* audio = seq->trackAt(0);
    ASSERT_NE(audio->firstMidiOutput(), nullptr);
    CComp* out = root->findMidiOutComp();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->firstMidiInput(), nullptr);
    out->midiCables.add(out->newMidiCable(seq, audio->firstMidiOutput(), out->firstMidiInput()));
    const int cables = out->midiCables.count;

    CProjectFileHost host;
    CMemStream m;
    ASSERT_TRUE(writeProject(root, &host, &m));
    CProject* loaded = newProject();
    CProjectFileHost host2;
    m.seek(0, 0);
    ASSERT_TRUE(readProject(loaded, &host2, &m));
    CSequencer* back = audioPinsSequencer(loaded);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->trackCount(), 2);
    CTrack* audioBack = back->trackAt(0);
    ASSERT_NE(audioBack->firstMidiOutput(), nullptr);
    CComp* outBack = loaded->findMidiOutComp();
    ASSERT_NE(outBack, nullptr);
    EXPECT_EQ(outBack->midiCables.count, cables);
    CMidiCable* c = audioPinsCableFrom(outBack, audioBack->firstMidiOutput());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->source, audioBack);  // a track pin's cable starts at its track
    // The instrument track's output, after it, keeps its own cables.
    EXPECT_EQ(back->midiOutputs.indexOf(back->trackAt(1)->firstMidiOutput()),
              seq->midiOutputs.indexOf(seq->trackAt(1)->firstMidiOutput()));
    delete loaded;
    delete root;
}
