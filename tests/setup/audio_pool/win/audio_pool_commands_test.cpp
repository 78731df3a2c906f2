// The audio pool's node texts, menu plan and commands on a saved project
// with its audio folder (Windows paths: the audio folder is a Windows
// folder name).
#include <windows.h>

#include <gtest/gtest.h>

#include "../pool_fixture.h"
#include "framework/base/str_list.h"
#include "setup/audio_pool/audio_pool.h"

using namespace pooltest;

// Checks what the audio pool shows and offers for a file and what its commands do to the pool
// list, the clips, the undo history and the disk. The tests build a PoolSong, and those that need
// the audio folder call save() first, because that makes the folder and sets the project path.
// Files inside that folder are treated differently from files outside it: the former can be erased
// from disk, the latter are only taken out of the list or copied in. Use counts decide whether
// either may go.
TEST(AudioPoolCommands, NodeTextsCarryTheirDecorationsInOrder) {
    PoolSong s;
    s.save();
    struct Case {
        bool inFolder, streamed, missing, used, cached;
        const char* text;
    };
    const Case cases[] = {
        {false, true, false, true, false, "a.wav"},
        {false, false, false, true, false, "a.wav (RAM)"},
        {false, true, false, false, false, "a.wav (unused)"},
        {false, true, true, true, false, "a.wav (?)"},
        {true, true, false, true, false, "<a.wav>"},
        {true, false, true, false, false, "<a.wav (RAM) (?) (unused)>"},
        {true, true, false, false, true, "<a.wav (unused)> (cached)"},
        {false, false, false, true, true, "a.wav (RAM) (cached)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // folderPath("") ends in a separator, so the name can be appended directly. Rows outside
        // the audio folder each get a folder of their own: x0, x1 and so on.
        const std::string dir = c.inFolder ? s.folderPath("") : s.dir + "x" + std::to_string(n++) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
        const std::string path = dir + "a.wav";
        CAudioFile* f = c.missing ? new CAudioFile : s.file(path, c.streamed);
        if (c.missing) {
            f->streamed = c.streamed ? 1 : 0;
            f->open(CStr(path.c_str()));  // no such file
            // The path is set by hand so that the text has a name to show whatever the failed open
            // left there.
            f->path = CStr(path.c_str());
            s.root->audioFiles.add(f);
        }
        f->cached = c.cached ? 1 : 0;
        // The marks follow the name as (RAM), (?), (unused); the angle brackets of a file in the
        // audio folder enclose them, and (cached) stands outside the brackets.
        EXPECT_STREQ(poolNodeText(s.root, f, c.used ? 1 : 0).text(), c.text);
        s.root->audioFiles.remove(f);
        delete f;
        // Rows in the audio folder share one path. Without this delete, the missing file of the
        // sixth row would be found on disk, left there by the fifth.
        DeleteFileA(path.c_str());
    }
}

TEST(AudioPoolCommands, TheMenuOffersWhatTheFileAllows) {
    PoolSong s;
    s.save();
    CAudioFile* inside = s.file(s.folderPath("in.wav"));
    CAudioFile* outside = s.file(s.dir + "out.wav");
    CAudioFile* ram = s.file(s.dir + "ram.wav", false);
    s.part(s.lane(kTrackAudio), 0, {ram});
    CPoolMenuPlan p = poolMenuPlan(s.root, inside, 0);
    EXPECT_TRUE(p.erase);
    EXPECT_FALSE(p.remove);
    EXPECT_FALSE(p.copyToFolder);
    // copyAll depends on the whole pool, not on the file the menu was opened for: this one is
    // already in the folder.
    EXPECT_TRUE(p.copyAll);  // the streamed file outside
    EXPECT_TRUE(p.showInFolder);
    p = poolMenuPlan(s.root, outside, 0);
    EXPECT_FALSE(p.erase);
    EXPECT_TRUE(p.remove);
    EXPECT_TRUE(p.copyToFolder);
    // A use count of 1 rules out both erase and remove for a file that lies outside the folder.
    p = poolMenuPlan(s.root, ram, 1);
    EXPECT_FALSE(p.erase);
    EXPECT_FALSE(p.remove);
}

TEST(AudioPoolCommands, CopyAllIsOfferedOnlyForASavedProjectWithAStreamedFileOutsideItsFolder) {
    struct Case {
        bool saved, streamed, inFolder;
        int copyable;
    };
    const Case cases[] = {{false, true, false, 0}, {true, false, false, 0}, {true, true, true, 0}, {true, true, false, 1}};
    for (const Case& c : cases) {
        PoolSong s;
        s.save();
        CAudioFile* f = s.file(c.inFolder ? s.folderPath("a.wav") : s.dir + "a.wav", c.streamed);
        // Cleared only after save(), so the audio folder exists and the empty project path alone
        // makes the count 0.
        if (!c.saved) s.root->projectPath = CStr();
        EXPECT_EQ(countCopyablePoolFiles(s.root), c.copyable) << c.saved << c.streamed << c.inFolder;
        EXPECT_EQ(poolMenuPlan(s.root, f, 1).copyAll, c.copyable > 0);
    }
}

TEST(AudioPoolCommands, ReplaceGivesEveryLaneTheWholeNewFileAndOneUndoRestoresEventsAndPool) {
    PoolSong s;
    s.save();
    CAudioFile* old = s.file(s.dir + "old.wav");
    CAudioFile* other = s.file(s.dir + "other.wav");
    CAudioPart* a = s.part(s.lane(kTrackAudio), 0, {old, other, old});
    CAudioPart* b = s.part(s.lane(kTrackInstrument), 3840, {old});
    const std::string fresh = previewtest::monoWav(s.dir + "new.wav", 44100, 1000, [](int) { return 0.25f; });

    // No path (the file window cancelled): nothing changes, no step.
    EXPECT_FALSE(replacePoolFile(s.root, old, CStr()));
    EXPECT_TRUE(s.root->undoName().isEmpty());
    EXPECT_EQ(s.events(a)[0]->sample, old);

    ASSERT_TRUE(replacePoolFile(s.root, old, CStr(fresh.c_str())));
    EXPECT_STREQ(s.root->undoName().text(), "Replace");
    EXPECT_LT(s.root->audioFiles.indexOf(old), 0);
    // The pool was old, other. The new file does not take the old one's place but follows other,
    // at index 1.
    ASSERT_EQ(s.root->audioFiles.count, 2);
    CAudioFile* now = static_cast<CAudioFile*>(s.root->audioFiles.getAt(1));
    EXPECT_STREQ(now->path.text(), fresh.c_str());
    for (CAudioPart* p : {a, b})
        for (CAudioEvent* e : s.events(p)) {
            // Clips of another file in the same part must keep their region from the fixture, 10
            // to 20.
            if (e->sample == other) {
                EXPECT_EQ(e->regionEnd, 20);
                continue;
            }
            EXPECT_EQ(e->sample, now);
            EXPECT_EQ(e->regionStart, 0);
            // The region's end is the last frame, not the frame count: 1000 frames give 999.
            EXPECT_EQ(e->regionEnd, 999);
        }
    // Two clips in the first part and one in the second.
    EXPECT_EQ(CPoolUseCounts(s.root).count(now), 3);

    s.root->undo();
    // Undo restores the old file's position as well: index 0, ahead of other.
    EXPECT_EQ(s.root->audioFiles.indexOf(old), 0);
    EXPECT_LT(s.root->audioFiles.indexOf(now), 0);
    for (CAudioPart* p : {a, b})
        for (CAudioEvent* e : s.events(p)) {
            EXPECT_TRUE(e->sample == old || e->sample == other);
            EXPECT_EQ(e->regionStart, 10);
            EXPECT_EQ(e->regionEnd, 20);
        }
    s.root->redo();
    // Compares the pointer: redo brings back the same file object and does not open the path again
    // as a new one.
    EXPECT_EQ(s.events(b)[0]->sample, now);
}

// A file that cannot be opened (not audio, or not there) is taken all the
// same: listed with " (?)", its clips on the region 0 to -1 (its last frame
// of none); one undo gives the old file back.
TEST(AudioPoolCommands, AFileThatDoesNotOpenIsTakenAndListedWithAQuestionMark) {
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "not audio" : "missing");
        PoolSong s;
        s.save();
        CAudioFile* old = s.file(s.dir + "old.wav");
        CAudioPart* a = s.part(s.lane(kTrackAudio), 0, {old, old});
        const std::string bad = s.dir + "bad.wav";
        if (exists) previewtest::writeBytes(bad, std::vector<uint8_t>(64, 3));
        ASSERT_TRUE(replacePoolFile(s.root, old, CStr(bad.c_str())));
        EXPECT_STREQ(s.root->undoName().text(), "Replace");
        ASSERT_EQ(s.root->audioFiles.count, 1);
        CAudioFile* now = static_cast<CAudioFile*>(s.root->audioFiles.getAt(0));
        EXPECT_NE(now, old);
        EXPECT_STREQ(now->path.text(), bad.c_str());
        EXPECT_FALSE(now->loaded);
        EXPECT_EQ(now->frameCount, 0);
        EXPECT_STREQ(poolNodeText(s.root, now, CPoolUseCounts(s.root).count(now)).text(), "bad.wav (?)");
        for (CAudioEvent* e : s.events(a)) {
            EXPECT_EQ(e->sample, now);
            EXPECT_EQ(e->regionStart, 0);
            EXPECT_EQ(e->regionEnd, -1);
        }
        s.root->undo();
        EXPECT_EQ(s.root->audioFiles.indexOf(old), 0);
        for (CAudioEvent* e : s.events(a)) EXPECT_EQ(e->regionEnd, 20);
        s.root->redo();
        // The user's file stays on disk when the entry goes.
        delete s.root;
        // PoolSong's destructor deletes root too, so the pointer must not keep the address of the
        // project just deleted.
        s.root = nullptr;
        EXPECT_EQ(fileExists(CStr(bad.c_str())), exists);
        s.root = new CProject(nullptr, true);
    }
}

TEST(AudioPoolCommands, RemoveUnusedDeletesTheFoldersUnusedFilesAndTakesTheOthersOut) {
    PoolSong s;
    s.save();
    CAudioFile* used = s.file(s.folderPath("used.wav"));
    s.file(s.folderPath("gone.wav"));
    CAudioFile* outside = s.file(s.dir + "outside.wav");
    CAudioFile* held = s.file(s.folderPath("held.wav"));
    CLane* l = s.lane(kTrackAudio);
    s.part(l, 0, {used});
    // A part deleted by a step still plays held.wav after an undo.
    CAudioPart* deleted = s.part(l, 3840, {held});
    // From here on only the undo step refers to held.wav, and that must be enough to keep both its
    // entry and its file.
    CUndoAction* step = s.root->beginUndoStep(CStr("Delete"), s.seq, 0);
    step->recordRemove(deleted, &l->parts);
    s.root->commitUndoStep(step, true);

    CStrList failed;
    // gone.wav and outside.wav make the 2: the first is also deleted from disk, the second only
    // leaves the list.
    EXPECT_EQ(removeUnusedPoolFiles(s.root, &failed), 2);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(fileExists(CStr(s.folderPath("gone.wav").c_str())));
    EXPECT_TRUE(fileExists(CStr(s.folderPath("held.wav").c_str())));
    EXPECT_TRUE(fileExists(CStr((s.dir + "outside.wav").c_str())));
    ASSERT_EQ(s.root->audioFiles.count, 2);
    EXPECT_GE(s.root->audioFiles.indexOf(used), 0);
    EXPECT_GE(s.root->audioFiles.indexOf(held), 0);
    EXPECT_LT(s.root->audioFiles.indexOf(outside), 0);
    // No step of its own: the part's deletion is still the one to undo.
    EXPECT_STREQ(s.root->undoName().text(), "Delete");
    s.root->undo();
    EXPECT_GE(l->parts.indexOf(deleted), 0);
    EXPECT_EQ(s.events(deleted)[0]->sample, held);
}

TEST(AudioPoolCommands, ADeleteOfAFileOpenElsewhereIsRefusedAndTheEntryKept) {
    PoolSong s;
    s.save();
    CAudioFile* f = s.file(s.folderPath("locked.wav"));
    CAudioFile* used = s.file(s.folderPath("used.wav"));
    s.part(s.lane(kTrackAudio), 0, {used});
    EXPECT_FALSE(deletePoolFile(s.root, used));  // used: never
    // The handle shares reading but not deletion, so Windows refuses to delete the file while it
    // is open.
    HANDLE other = CreateFileA(s.folderPath("locked.wav").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(deletePoolFile(s.root, f));
    EXPECT_EQ(s.root->audioFiles.indexOf(f), 0);
    // After the refusal the entry must still be playable: loaded, with the 100 frames the fixture
    // wrote.
    EXPECT_TRUE(f->loaded);
    EXPECT_EQ(f->frameCount, 100);
    CStrList failed;
    EXPECT_EQ(removeUnusedPoolFiles(s.root, &failed), 0);
    // The path of the file that could not be deleted is reported, and it is not part of the
    // returned count.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_STREQ(failed.getAt(0).text(), s.folderPath("locked.wav").c_str());
    CloseHandle(other);
    // Once the handle is closed the same call succeeds, so the refusal left nothing behind that
    // blocks a later delete.
    EXPECT_TRUE(deletePoolFile(s.root, f));
    EXPECT_FALSE(fileExists(CStr(s.folderPath("locked.wav").c_str())));
    EXPECT_EQ(s.root->audioFiles.count, 1);
}

TEST(AudioPoolCommands, CopyToTheAudioFolderPointsTheFileAtItsCopy) {
    PoolSong s;
    s.save();
    CAudioFile* f = s.file(s.dir + "take.wav");
    ASSERT_EQ(copyPoolFileToAudioFolder(s.root, f), kPoolCopyDone);
    // The copy keeps the file name, and the same pool entry now refers to it; no second entry is
    // needed.
    EXPECT_STREQ(f->path.text(), s.folderPath("take.wav").c_str());
    EXPECT_TRUE(fileExists(f->path));
    EXPECT_EQ(copyPoolFileToAudioFolder(s.root, f), kPoolCopyNothing);  // there already
    // A file gone from the disk is not copied and keeps its path.
    CAudioFile* ram = s.file(s.dir + "ram.wav", false);
    DeleteFileA((s.dir + "ram.wav").c_str());
    // Failed is told apart from Nothing: here a copy was due but its source is gone, while above
    // there was none to make.
    EXPECT_EQ(copyPoolFileToAudioFolder(s.root, ram), kPoolCopyFailed);
    EXPECT_STREQ(ram->path.text(), (s.dir + "ram.wav").c_str());
}

// A project never saved has no audio folder to make: nothing is copied.
TEST(AudioPoolCommands, CopyOfAnUnsavedProjectDoesNothing) {
    PoolSong s;
    CAudioFile* f = s.file(s.dir + "take.wav");
    EXPECT_EQ(copyPoolFileToAudioFolder(s.root, f), kPoolCopyNothing);
    EXPECT_STREQ(f->path.text(), (s.dir + "take.wav").c_str());
    // Doing nothing also means that this bit of the project's change flags stays clear.
    EXPECT_EQ(s.root->changeFlags.load() & 0x400000, 0u);
}
