// "Remove", "Remove unused" and "Delete" against the undo history: what
// they record, and that a file a step still names is never freed under it.
#include <gtest/gtest.h>

#include "pool_fixture.h"
#include "framework/base/str_list.h"
#include "sequencer/edit/file_replace.h"
#include "setup/audio_pool/audio_pool.h"

using namespace pooltest;

namespace {

bool listed(PoolSong& s, CAudioFile* f) { return s.root->audioFiles.indexOf(f) >= 0; }

}  // namespace

TEST(AudioPoolRemove, RemoveIsTheUndoStepCopy) {
    PoolSong s;
    s.save();
    CAudioFile* used = s.file(s.dir + "used.wav");
    CAudioFile* spare = s.file(s.dir + "spare.wav");
    s.part(s.lane(kTrackAudio), 0, {used});
    EXPECT_FALSE(removePoolFile(s.root, used));
    ASSERT_TRUE(removePoolFile(s.root, spare));
    EXPECT_STREQ(s.root->undoName().text(), "Copy");
    EXPECT_FALSE(listed(s, spare));
    EXPECT_TRUE(fileExists(CStr((s.dir + "spare.wav").c_str())));
    s.root->undo();
    EXPECT_TRUE(listed(s, spare));
}

// The folder's unused files go from the disk, the others from the pool,
// and no undo step brings either back.
TEST(AudioPoolRemove, RemoveUnusedRecordsNoStep) {
    PoolSong s;
    s.save();
    CAudioFile* used = s.file(s.folderPath("used.wav"));
    s.file(s.folderPath("gone.wav"));
    s.file(s.dir + "outside.wav");
    s.file(s.dir + "outside2.wav", false);
    s.part(s.lane(kTrackAudio), 0, {used});
    CStrList failed;
    EXPECT_EQ(removeUnusedPoolFiles(s.root, &failed), 3);
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(s.root->audioFiles.count, 1);
    EXPECT_TRUE(listed(s, used));
    EXPECT_FALSE(fileExists(CStr(s.folderPath("gone.wav").c_str())));
    EXPECT_TRUE(fileExists(CStr((s.dir + "outside.wav").c_str())));
    EXPECT_EQ(s.root->undoList.count, 0);
    EXPECT_STREQ(s.root->undoName().text(), "");
}

// A file that an undo or redo step can put back into the pool or take out
// of it stays with that step: taken out undoably (and kept on the disk),
// never freed while the step names it.
TEST(AudioPoolRemove, AFileAStepNamesIsTakenOutUndoably) {
    PoolSong s;
    s.save();
    // An unused file replaced by one of the audio folder: the step names both.
    CAudioFile* old = s.file(s.dir + "old.wav");
    s.file(s.folderPath("new.wav"));
    CAudioFile* fresh = static_cast<CAudioFile*>(s.root->audioFiles.last());
    s.root->audioFiles.remove(fresh);
    replaceAudioFile(s.root, old, fresh);
    ASSERT_TRUE(listed(s, fresh));
    // Removed and brought back: the redo step names the file.
    CAudioFile* back = s.file(s.dir + "back.wav");
    ASSERT_TRUE(removePoolFile(s.root, back));
    s.root->undo();
    ASSERT_TRUE(listed(s, back));
    // The menu offers "Remove" for it, not "Delete".
    const CPoolMenuPlan plan = poolMenuPlan(s.root, fresh, 0);
    EXPECT_FALSE(plan.erase);
    EXPECT_TRUE(plan.remove);
    CAudioFile* plain = s.file(s.dir + "plain.wav");
    EXPECT_FALSE(deletePoolFile(s.root, fresh));
    EXPECT_TRUE(listed(s, fresh));
    CStrList failed;
    EXPECT_EQ(removeUnusedPoolFiles(s.root, &failed), 3);
    EXPECT_FALSE(listed(s, back));
    EXPECT_FALSE(listed(s, fresh));
    EXPECT_FALSE(listed(s, plain));
    EXPECT_TRUE(fileExists(CStr(s.folderPath("new.wav").c_str())));
    EXPECT_STREQ(s.root->undoName().text(), "Remove");
    // The walk reads every step's items.
    CPoolUseCounts uses(s.root);
    EXPECT_EQ(uses.count(old), 0);
    s.root->undo();
    EXPECT_TRUE(listed(s, back));
    EXPECT_TRUE(listed(s, fresh));
    EXPECT_FALSE(listed(s, plain));
    s.root->undo();
    EXPECT_TRUE(listed(s, old));
    EXPECT_FALSE(listed(s, fresh));
    s.root->redo();
    s.root->redo();
    EXPECT_FALSE(listed(s, fresh));
    s.root->clearUndoHistory();
}
