/*
 * Checks that a generated name takes the first free number, from a given start, among the owner's
 * programs, and that a freeze entry wraps an audio file in a clip covering all of it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio_file.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "sequencer/model/events.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/unique_name.h"

namespace {

TEST(UniqueName, FirstFreeNumberAmongThePrograms) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    CComp* owner = new CComp(project.get());
    project->children.add(owner);
    EXPECT_EQ(makeUniqueName("Mix ", owner, 1), "Mix 1");
    for (const char* n : {"Mix 1", "Mix 2", "mix 3", "Mix 5"}) {
        CBase* p = new CBase;
        p->setName(n);
        owner->programs.add(p);
    }
    // Numbers 1 and 2 are taken, while "mix 3" differs in case and so leaves 3 free.
    EXPECT_EQ(makeUniqueName("Mix ", owner, 1), "Mix 3");
    EXPECT_EQ(makeUniqueName("Mix ", owner, 5), "Mix 6");
    EXPECT_EQ(makeUniqueName("Mix", owner, 1), "Mix1");
    EXPECT_EQ(makeUniqueName("Mix ", nullptr, 4), "Mix 4");
}

TEST(FreezeEntry, ClipSpansTheWholeFileAndOwnsIt) {
    CAudioFile* file = new CAudioFile;
    file->frameCount = 44100;
    CFreezeEntry entry(nullptr, nullptr, file, nullptr);
    EXPECT_EQ(entry.clip->sample, file);
    EXPECT_EQ(entry.clip->regionStart, 0);
    // The end is inclusive: 44100 frames counted from 0 end at 44100 - 1 = 44099.
    EXPECT_EQ(entry.clip->regionEnd, 44099);
    EXPECT_EQ(entry.clip->semitones, 0);
    EXPECT_FLOAT_EQ(entry.clip->gain, 1.0f);
    EXPECT_EQ(entry.text, "");
}  // the file and the clip go with the entry (the leak check sees it)

}  // namespace
