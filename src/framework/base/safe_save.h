#pragma once
// The one road by which a project file (or another file the user keeps,
// such as a plug-in bank) is written: the whole content goes
// into a fresh temporary file beside the target, which is flushed to the
// disk and only then moved over the target in one step. Until that move
// the old file is untouched; a crash or a failed write at any point leaves
// either the old or the new file whole.

#include "framework/base/str.h"

class CStream;

// The file operations of a save; the disk's by default. Tests fail them at
// chosen points.
class CSaveFiles {
public:
    virtual ~CSaveFiles() {}
    virtual bool exists(const CStr& path);
    // A stream on a new file; null when it cannot be made, with *taken set
    // when a file of that name exists (another program may make one at any
    // time: it is never emptied).
    virtual CStream* create(const CStr& path, bool* taken);
    // Flushes the stream's file to the disk and closes it; true when every
    // byte written reached the file. Deletes the stream.
    virtual bool finish(CStream* stream);
    virtual bool remove(const CStr& path);
    // False for an existing file that may not be written (write-protected):
    // such a target is never replaced.
    virtual bool writable(const CStr& path);
    // Moves source over target in one step (target replaced, or left as
    // it was when the move fails).
    virtual bool replace(const CStr& source, const CStr& target);
    // Puts a closed file's bytes on the disk; false when that fails.
    virtual bool flush(const CStr& path);
};

enum CSaveResult {
    saveDone = 0,
    saveWriteFailed = 1,  // the writer or the disk failed; nothing changed
    saveLeftInTemp = 2,   // the move was refused and the user gave up
    saveNotOverwritten = 3,  // the target is write-protected; it stays as it was
};

struct CSaveRequest {
    CStr target;
    // Writes the whole project; false when it caught a failure.
    bool (*write)(void* context, CStream* stream) = nullptr;
    void* context = nullptr;
    // Asked while the move is refused: true tries again.
    bool (*askRetry)(void* context) = nullptr;
    CSaveFiles* files = nullptr;  // null: the disk
};

// "temp_file_name.qv" in the target's folder, else with 1, 2, ... added:
// the first name that is free. The save creates it as a new file and
// takes the next free name when another program made one meanwhile.
CStr saveTempPath(const CStr& target, CSaveFiles* files);
CSaveResult safeSaveFile(const CSaveRequest& request, CStr* tempPath);
// The last steps of a save for a file written some other way (a render
// that streams into it over minutes, an encoder's output): the finished,
// closed file at source, beside the target, goes to the disk and then over
// the target as safeSaveFile's does. saveWriteFailed: the flush failed and
// the file is removed; saveNotOverwritten: the target is write-protected
// and the file is removed; saveLeftInTemp: the move was refused (and, with
// askRetry, the user gave up) and the file stays at source.
CSaveResult commitSavedFile(const CStr& source, const CStr& target, bool (*askRetry)(void* context) = nullptr,
                            void* context = nullptr, CSaveFiles* files = nullptr);

// The messages of a failed save (caption "Error").
extern const char* const saveErrorText;   // disk full or writer failure
extern const char* const saveInUseText;   // the retry question
CStr notOverwrittenText(const CStr& target);  // "Could not overwrite file: " + target
