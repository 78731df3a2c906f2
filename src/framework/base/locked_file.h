#pragma once
// A file held open for reading so that, while it is held, no one can write,
// rename or delete it; others may still read it (and load or run it). A
// check made on the bytes read through it therefore still holds for the
// file when the holder loads or runs it before letting go.

#include <cstdint>

#include "stream.h"

// Which file a path or handle leads to: two names of one file (links, short
// names, another spelling) give the same identity, two files never do.
struct CFileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const CFileIdentity& o) const { return volume == o.volume && index == o.index; }
    bool operator!=(const CFileIdentity& o) const { return !(*this == o); }
};

class CLockedFile : public CStream {
public:
    // movable: the holder itself may move the file while holding it
    // (moveTo); others still cannot.
    explicit CLockedFile(const CStr& path, bool movable = false);
    ~CLockedFile() override;
    CLockedFile(const CLockedFile&) = delete;
    CLockedFile& operator=(const CLockedFile&) = delete;

    // False when the file is missing or someone else has it open for
    // writing or deleting.
    bool isOpen() const;
    // Lets go of the file; later reads give nothing.
    void close();
    // Gives the held file the name target (a full path on the same volume;
    // an existing target is left alone and the move fails), holding it on.
    // Needs a movable hold.
    bool moveTo(const CStr& target);
    // The identity of the file held.
    bool identity(CFileIdentity* id) const;
    // The path that leads to the held file now with every junction,
    // symbolic link and mount point on its way resolved: while the file is
    // held, no folder on that path can be renamed or made a link (NTFS
    // keeps a folder that holds an open file, and only an empty one can
    // become a link), so a look-up by that path finds this very file. ""
    // when it cannot be told.
    CStr finalPath() const;

    int read(void* dst, int n) override;
    int seek(int offset, int whence) override;
    int tell() override;
    int getFilePos() override { return tell(); }

private:
    void* handle;  // the platform's handle; none when not open
};

// The identity of the file the path leads to now, without holding it.
bool fileIdentityOf(const CStr& path, CFileIdentity* id);
