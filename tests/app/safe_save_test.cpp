#include <gtest/gtest.h>

#include <string>

#include "framework/base/safe_save.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "test_support.h"

namespace {

std::string readAll(const std::string& path) {
    CMemStream m;
    // The marker lets a missing file be compared like any content, and it differs from every text
    // the tests write.
    if (!m.loadFromFile(CStr(path.c_str()))) return "(missing)";
    return std::string(reinterpret_cast<const char*>(m.buffer), m.size);
}

void writeAll(const std::string& path, const std::string& text) {
    CFileStream s(CStr(path.c_str()), 1);
    s.write(text.data(), static_cast<int>(text.size()));
}

// A stream that takes only the first `room` bytes, like a full disk.
class ShortStream : public CFileStream {
public:
    ShortStream(const CStr& path, int room) : CFileStream(path, 1), room(room) {}
    int write(const void* src, int n) override {
        // With room for 99999 bytes, the first half of 50000 fits and leaves 49999; the second
        // half then stores 49999 of its 50000 bytes. Once room is 0, nothing more reaches the
        // file.
        int take = n < room ? n : room;
        room -= take;
        written += n - take;  // counted as handed over, not all stored
        return take > 0 ? CFileStream::write(src, take) : 0;
    }
    int room;
};

// The disk's operations, each of which can be made to fail.
class FailingFiles : public CSaveFiles {
public:
    CStream* create(const CStr& path, bool* taken) override {
        // Null with taken left untouched is a plain failure to create, not a name already in use
        // that would send the save on to the next one.
        if (failCreate) return nullptr;
        // Zero is a real limit, a disk full from the first byte; a negative room means no limit.
        if (room >= 0) return new ShortStream(path, room);
        return CSaveFiles::create(path, taken);
    }
    bool finish(CStream* s) override {
        // The real finish runs even when a failure is wanted, so the stream is handled as usual
        // and only the answer changes.
        bool ok = CSaveFiles::finish(s);
        return failFinish ? false : ok;
    }
    bool replace(const CStr& source, const CStr& target) override {
        // Counted before the failure check, so refused attempts are included. A zero count
        // therefore proves that no move was tried at all.
        ++replaceCalls;
        if (replaceFailures > 0) {
            --replaceFailures;
            return false;
        }
        return CSaveFiles::replace(source, target);
    }
    bool writable(const CStr& path) override { return !protectedTarget && CSaveFiles::writable(path); }
    bool flush(const CStr& path) override { return !failFlush && CSaveFiles::flush(path); }
    bool failCreate = false, failFinish = false, protectedTarget = false, failFlush = false;
    int room = -1, replaceFailures = 0, replaceCalls = 0;
};

// The size fits the room values in the table below: 50000 is exactly the first half and 99999 is
// one byte short of the whole.
const std::string newProject(100000, 'N');

// The results of both writes are ignored and true is returned even when the stream stored less. In
// the disk-full cases the save itself therefore has to notice the missing bytes.
bool writeNew(void* context, CStream* s) {
    const int half = static_cast<int>(newProject.size() / 2);
    s->write(newProject.data(), half);
    if (context) return false;  // the writer caught a failure half way
    s->write(newProject.data() + half, static_cast<int>(newProject.size()) - half);
    return true;
}

// Kept outside the request because answerRetry ignores its context. Each case has to reset both
// values before it saves.
int retries = 0;
int retryAnswers = 0;
bool answerRetry(void*) {
    ++retries;
    // With retryAnswers 2 the first two questions get yes and a third would get no; with 0 the
    // first question already ends the save.
    return retries <= retryAnswers;
}

// One save: the failures to set up, the result expected, and in newFile whether the target must
// hold the new project afterwards or still the old one.
struct Case {
    const char* what;
    bool failCreate, failFinish, writerFails;
    int room, replaceFailures, retryAnswers;
    CSaveResult result;
    bool newFile;
};

TEST(SafeSave, AFailureAtAnyPointLeavesTheOldOrTheNewFileWhole) {
    const Case cases[] = {
        {"complete", false, false, false, -1, 0, 0, saveDone, true},
        {"temporary file not created", true, false, false, -1, 0, 0, saveWriteFailed, false},
        {"disk full at once", false, false, false, 0, 0, 0, saveWriteFailed, false},
        {"disk full half way", false, false, false, 50000, 0, 0, saveWriteFailed, false},
        {"disk full at the last byte", false, false, false, 99999, 0, 0, saveWriteFailed, false},
        {"writer failure", false, false, true, -1, 0, 0, saveWriteFailed, false},
        {"flush to disk failed", false, true, false, -1, 0, 0, saveWriteFailed, false},
        {"file in use, retried", false, false, false, -1, 2, 2, saveDone, true},
        {"file in use, given up", false, false, false, -1, 1, 0, saveLeftInTemp, false},
    };
    for (const Case& c : cases) {
        const std::string dir = testTempDir();
        const std::string target = dir + "song.qv";
        writeAll(target, "old project");
        FailingFiles files;
        files.failCreate = c.failCreate;
        files.failFinish = c.failFinish;
        files.room = c.room;
        files.replaceFailures = c.replaceFailures;
        retries = 0;
        retryAnswers = c.retryAnswers;
        CSaveRequest r;
        r.target = CStr(target.c_str());
        r.write = writeNew;
        // writeNew only tests the context for null, so any non-null pointer makes it fail half
        // way.
        r.context = c.writerFails ? &files : nullptr;
        r.askRetry = answerRetry;
        r.files = &files;
        CStr temp;
        EXPECT_EQ(safeSaveFile(r, &temp), c.result) << c.what;
        EXPECT_EQ(readAll(target), c.newFile ? newProject : std::string("old project")) << c.what;
        // Only a refused move may leave the temporary file behind, since it then holds the one
        // complete copy of the new project. Every other outcome must clear it away.
        if (c.result == saveLeftInTemp)
            EXPECT_EQ(readAll(temp.text()), newProject) << c.what;  // the new project stays beside it
        else
            EXPECT_FALSE(fileExists(temp)) << c.what;
        // Two refusals answered with yes give two questions, and the third move succeeds. One
        // refusal answered with no gives one question. Cases without a refused move must not ask.
        EXPECT_EQ(retries, c.replaceFailures > 0 ? (c.retryAnswers ? c.retryAnswers : 1) : 0) << c.what;
    }
}

// Also shows that the disk layer, the retry question and the returned temporary path can all be
// left out of a request.
TEST(SafeSave, ANewTargetIsCreated) {
    const std::string target = testTempDir() + "fresh.qv";
    CSaveRequest r;
    r.target = CStr(target.c_str());
    r.write = writeNew;
    EXPECT_EQ(safeSaveFile(r, nullptr), saveDone);
    EXPECT_EQ(readAll(target), newProject);
}

TEST(SafeSave, AnExistingTemporaryFileIsLeftAloneAndTheNextNameUsed) {
    const std::string dir = testTempDir();
    writeAll(dir + "temp_file_name.qv", "someone else's");
    writeAll(dir + "temp_file_name1.qv", "and another");
    const std::string target = dir + "song.qv";
    EXPECT_EQ(std::string(saveTempPath(CStr(target.c_str()), nullptr).text()), dir + "temp_file_name2.qv");
    CSaveRequest r;
    r.target = CStr(target.c_str());
    r.write = writeNew;
    CStr temp;
    EXPECT_EQ(safeSaveFile(r, &temp), saveDone);
    // The path is reported even though the file itself has been moved over the target by now.
    EXPECT_EQ(std::string(temp.text()), dir + "temp_file_name2.qv");
    EXPECT_EQ(readAll(dir + "temp_file_name.qv"), "someone else's");
    EXPECT_EQ(readAll(dir + "temp_file_name1.qv"), "and another");
    EXPECT_EQ(readAll(target), newProject);
}

// Another program makes "temp_file_name.qv" between the look for a free
// name and the save's open: the save takes the next name, and the other
// program's file is neither emptied nor moved over the target.
class RacedFiles : public CSaveFiles {
public:
    // Plays the other program: the file appears during the query, which still answers that the
    // name is free. It does so at every query for that name, so only the creation of the file can
    // find out that it is taken.
    bool exists(const CStr& path) override {
        if (raced.empty() || std::string(path.text()) != raced) return CSaveFiles::exists(path);
        writeAll(raced, "someone else's");
        return false;
    }
    std::string raced;
};

TEST(SafeSave, TheTemporaryFileIsCreatedAsANewFile) {
    const std::string dir = testTempDir();
    const std::string target = dir + "song.qv";
    writeAll(target, "old project");
    RacedFiles files;
    files.raced = dir + "temp_file_name.qv";
    CSaveRequest r;
    r.target = CStr(target.c_str());
    r.write = writeNew;
    r.files = &files;
    CStr temp;
    EXPECT_EQ(safeSaveFile(r, &temp), saveDone);
    EXPECT_EQ(std::string(temp.text()), dir + "temp_file_name1.qv");
    EXPECT_EQ(readAll(dir + "temp_file_name.qv"), "someone else's");
    EXPECT_EQ(readAll(target), newProject);
}

TEST(SafeSave, AProtectedTargetIsNeverReplaced) {
    const std::string dir = testTempDir();
    const std::string target = dir + "guarded.qv";
    writeAll(target, "old");
    FailingFiles files;
    files.protectedTarget = true;
    CSaveRequest r;
    r.target = CStr(target.c_str());
    r.write = writeNew;
    r.files = &files;
    CStr temp;
    EXPECT_EQ(safeSaveFile(r, &temp), saveNotOverwritten);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_FALSE(fileExists(temp));
    EXPECT_EQ(files.replaceCalls, 0);
    EXPECT_EQ(std::string(notOverwrittenText(CStr("C:\\a.qv")).text()), "Could not overwrite file: C:\\a.qv");
}

}  // namespace

// A file written some other way (a render) takes the target's place the
// same way: flushed first, and the old file kept at every failure.
TEST(SafeSave, AFinishedFileIsCommittedOverItsTargetOrTheTargetStays) {
    // sourceLeft tells whether the finished file is still there afterwards. A failed flush or a
    // protected target removes it; a refused move keeps it, so that the new content is not lost.
    struct {
        const char* what;
        bool failFlush, protectedTarget;
        int replaceFailures;
        CSaveResult result;
        bool sourceLeft;
    } cases[] = {
        {"committed", false, false, 0, saveDone, false},
        {"flush failed", true, false, 0, saveWriteFailed, false},
        {"target write-protected", false, true, 0, saveNotOverwritten, false},
        {"move refused", false, false, 1, saveLeftInTemp, true},
    };
    for (auto& c : cases) {
        const std::string dir = testTempDir();
        const std::string target = dir + "mix.wav", made = dir + "mix-render.wav";
        // Both files are written again for every case, as a commit that succeeds takes the source
        // away and changes the target.
        writeAll(target, "old mix");
        writeAll(made, "new mix");
        FailingFiles files;
        files.failFlush = c.failFlush;
        files.protectedTarget = c.protectedTarget;
        files.replaceFailures = c.replaceFailures;
        // No retry question is passed, so a single refusal is final, although a second attempt
        // would have succeeded.
        EXPECT_EQ(commitSavedFile(CStr(made.c_str()), CStr(target.c_str()), nullptr, nullptr, &files), c.result)
            << c.what;
        EXPECT_EQ(readAll(target), c.result == saveDone ? "new mix" : "old mix") << c.what;
        EXPECT_EQ(readAll(made), c.sourceLeft ? "new mix" : "(missing)") << c.what;
    }
    // A target that is not there yet is made.
    const std::string dir = testTempDir();
    writeAll(dir + "a.wav", "new");
    EXPECT_EQ(commitSavedFile(CStr((dir + "a.wav").c_str()), CStr((dir + "b.wav").c_str())), saveDone);
    EXPECT_EQ(readAll(dir + "b.wav"), "new");
}
