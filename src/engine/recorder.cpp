// GUI thread: new audio files of the project and the song's audio functions.
#include "engine/recorder.h"

#include <cmath>

#include "engine/audio_file.h"
#include "engine/audio_function_render.h"
#include "engine/project.h"

namespace {

CAudioFile* newFile(CProject* project, const CStr& name, int rate, int bits, int channels) {
    if (!project) return nullptr;
    int temporary = 0;
    const CStr path = project->newRecordingPath(name, &temporary);
    CAudioFile* f = new CAudioFile();
    f->setFormat(rate, bits, channels);
    f->streamed = 1;
    f->keepFile = 0;
    f->takeFlag = temporary ? 1 : 0;
    f->peaksNeeded = 0;
    f->create(path);
    if (!f->file || !f->writeHeader()) {
        if (!f->file) f->path = CStr();  // nothing of ours there to remove
        delete f;
        return nullptr;
    }
    project->noteCreatedFile(path);
    return f;
}

}  // namespace

CAudioFile* CRecorder::createLike(CAudioFile* source) {
    if (!source) return nullptr;
    return newFile(project, source->path, static_cast<int>(std::floor(source->sampleRate + 0.5f)), source->bits,
                   source->channels);
}

CAudioFile* CRecorder::create(const CStr& name, int sampleRate, int bits, int channels) {
    return newFile(project, name, sampleRate, bits, channels);
}

CAudioFile* CRecorder::processSample(int function, CAudioFile* source, int start, int end) {
    if (!source || !source->loaded) return nullptr;
    CAudioFile* dst = createLike(source);
    if (!dst) return nullptr;
    if (function == audioToMono) dst->setFormat(static_cast<int>(std::floor(source->sampleRate + 0.5f)), source->bits, 1);
    // A streamed source is read through a reader of its own: the playing
    // clips stream from the source object.
    CAudioFile own;
    CAudioFile* reader = source;
    if (source->streamed) {
        if (!openOwnReader(source, &own)) {
            delete dst;
            return nullptr;
        }
        reader = &own;
    }
    bool ok = renderAudioFunction(reader, dst, start, end, function, false);
    ok = dst->finishWriting() && ok;
    if (!ok) {
        delete dst;  // not kept: the half-written file goes with it
        return nullptr;
    }
    return dst;
}
