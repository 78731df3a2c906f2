// A sample handed to the outside audio editor comes back as a copy the
// program made (not kept unless the project keeps it): saving the project
// keeps it, so closing the project does not remove it and it reopens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "arrangement/external_editor.h"
#include "engine/list_items.h"
#include "framework/base/file_system.h"
#include "project_fixture.h"
#include "test_support.h"

using namespace apptest;

namespace {

// Gives the first sequencer among the project's children, or null when there is none, which the
// reopened project is checked for.
CSequencer* sequencerOf(CProject* p) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

// Takes the first audio part in lane order and returns the first event of its root part. The
// checks before the save dereference the result directly, so they need the clip to be in place.
CAudioEvent* clipOf(CSequencer* seq) {
    for (CLane* l : listItems<CLane>(seq->currentLanes()))
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->type == kPartAudio) return static_cast<CAudioEvent*>(p->rootPart()->firstEvent());
    return nullptr;
}

}  // namespace

TEST(EditedCopyFile, TheEditorsCopySurvivesSaveCloseAndReopen) {
    const std::string dir = testTempDir() + "edited copy" + testPathSep();
    makeFolder(CStr(dir.c_str()));
    const std::string wav = dir + "take.wav";
    const std::vector<uint8_t> bytes = waveBytes(4410, 44100);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened as a sample below.
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    CProject* p = newProject();
    p->tempAudioFolderSetting = CStr(dir.c_str());
    CSequencer* seq = new CSequencer(p);
    seq->createPorts();
    p->children.add(seq);
    CLane* lane = seq->linkTrack(kTrackAudio, nullptr, -1);
    ASSERT_TRUE(lane);
    CAudioFile* original = new CAudioFile;
    original->streamed = 1;
    ASSERT_TRUE(original->open(CStr(wav.c_str())));
    p->audioFiles.add(original);
    CAudioPart* part = new CAudioPart;
    part->length = 3840;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = original;
    // The last of the 4410 frames, counted from 0.
    e->regionEnd = 4409;
    part->insertEvent(0, e);
    lane->parts.add(part);

    int temporary = 0;
    // No editor runs here: the copy goes straight back with the flag filled in by this call, so
    // its length stays 4410 frames.
    const CStr copy = copySampleForEditing(seq, part, &temporary);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(takeEditedCopy(seq, part, copy, temporary));
    // Without this check the test could pass on take.wav, which stays on disk whatever happens to
    // the copy.
    ASSERT_EQ(std::string(clipOf(seq)->sample->path.text()), copy.text());

    CProjectFileHost host;
    const CStr path = CStr((dir + "song.qv").c_str());
    ASSERT_TRUE(saveProjectFile(p, &host, path));
    // Read before the project is deleted, because the clip is reached through it.
    const CStr saved = clipOf(seq)->sample->path;  // maybe moved into the audio folder
    delete p;  // the project closes
    EXPECT_TRUE(fileExists(saved)) << saved.text();

    CProject* again = newProject();
    CProjectFileHost host2;
    ASSERT_TRUE(openProjectFile(again, &host2, path));
    CSequencer* s2 = sequencerOf(again);
    ASSERT_TRUE(s2);
    CAudioEvent* back = clipOf(s2);
    ASSERT_TRUE(back && back->sample);
    // Compared with the path after the save, not with the one the copy was first given.
    EXPECT_EQ(std::string(back->sample->path.text()), saved.text());
    EXPECT_EQ(back->sample->frameCount, 4410);
    delete again;
}
