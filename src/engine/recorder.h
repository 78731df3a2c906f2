#pragma once
// New audio files of the project: takes and renders made like another
// file, and the song's audio functions, which write a processed copy of a
// file (normalize, delete, trim, fades, reverse, cut, mono). A small object
// its callers make on the stack; GUI thread.

#include "framework/base/str.h"

class CAudioFile;
class CProject;

// The audio functions of the song's menu; 3, 4 and 10 are the song's own.
enum {
    audioNormalize = 0,
    audioDelete = 1,
    audioTrim = 2,
    audioFadeIn = 5,
    audioFadeOut = 6,
    audioReverse = 7,
    audioRemoveRange = 8,
    audioToMono = 9,
};

class CRecorder {
public:
    explicit CRecorder(CProject* project) : project(project) {}

    // A new streamed file, not kept (the caller sets keepFile to keep it),
    // with the source's format and its first header; null when it cannot
    // be created. It lies in the project's audio folder or, for an unsaved
    // project, in the temporary one (takeFlag set).
    CAudioFile* createLike(CAudioFile* source);
    CAudioFile* create(const CStr& name, int sampleRate, int bits, int channels);
    // A processed copy of the source: function on the frames [start, end);
    // null when the new file cannot be made or written completely.
    CAudioFile* processSample(int function, CAudioFile* source, int start, int end);

    CProject* project;
};
