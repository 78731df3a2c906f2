/*
 * Walks the lanes the track list shows, then the buses, and hangs an audio file writer on the
 * output channels to be recorded. capture() handles one channel and leaves the writer in its
 * renderFile, which also marks the channel as taken for the rest of the walk. The context carries
 * job, folder, extensions and result through the calls; the running number is passed apart from
 * it, because tracks and buses count separately.
 */
#include "export/export_targets.h"

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "export/export_formats.h"
#include "export/export_names.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/render_job.h"

namespace {

struct CCaptureContext {
    CRenderJob* job;
    CStr folder;
    CStr ext;
    CStr alsoExt;
    CFileExistsFn exists;
    CExportTargets* result;
};

// Each captured channel takes the next number.
void capture(CCaptureContext& c, CChannel* ch, const char* prefix, int* number, const CStr& name) {
    // A channel that already has a writer is passed over before the number moves, so it leaves no
    // gap in the numbering.
    if (!ch || ch->renderFile) return;
    // The number is spent even if the file then fails: when 2 cannot be created, the next channel
    // is still 3.
    ++*number;
    const CStr path = uniqueExportPath(exportFileStem(prefix, *number, name), c.ext, c.alsoExt, c.folder, c.exists);
    CAudioFile* writer = path.isEmpty() ? nullptr : createAudioFileForWriting(path);
    if (!writer) {
        // With no path to name, the folder stands in for it in the failure list.
        c.result->failed.push_back(path.isEmpty() ? c.folder : path);
        return;
    }
    writer->keepFile = 1;
    writer->setFormat(c.job->sampleRate, c.job->bits, c.job->channelCount);
    writer->writeHeader();
    ch->renderFile = writer;
    c.job->channels.add(ch);
    c.result->made++;
}

bool capturedAlready(CComp* comp) {
    for (CChannel* ch : listItems<CChannel>(comp->outputChannels))
        if (ch->renderFile) return true;
    return false;
}

}  // namespace

CExportTargets captureExportTargets(CRenderJob* job, const CStr& folder, CFileExistsFn exists) {
    CExportTargets result;
    CSequencer* seq = job ? job->sequencer : nullptr;
    CProject* root = job ? job->project : nullptr;
    // Nothing of the job has been changed yet, and the result says 0 made and none failed.
    if (!seq || !root) return result;
    job->channels.clear();
    job->mode[1] = 0;
    job->folder = folder;
    // An MP3 export renders WAV files first.
    CCaptureContext c{job, folder, CStr(job->fileType == exportAiff ? ".aif" : ".wav"),
                      CStr(job->fileType == exportMp3 ? ".mp3" : ""), exists, &result};
    // Counts channels, not tracks: a component with two outputs takes 1 and 2, and the next track
    // starts at 3.
    int trackNumber = 0;
    // The tracks the track list shows, in its order: a closed folder's
    // tracks play in the mix but get no file of their own.
    for (CLane* lane : shownLanes(seq)) {
        CTrack* t = lane->track;
        if (!t || lane->parts.count == 0) continue;
        if (t->trackType == kTrackInstrument) {
            CList targets;
            root->collectMidiTargets(t, &targets);
            for (CComp* comp : listItems<CComp>(targets)) {
                // A component fed by two tracks is one file.
                if (capturedAlready(comp)) continue;
                for (CChannel* ch : listItems<CChannel>(comp->outputChannels))
                    capture(c, ch, "track_", &trackNumber, t->getName());
            }
            targets.clear();
        } else if (t->trackType == kTrackAudio || t->trackType == kTrackDrum) {
            capture(c, t->firstOutputChannel(), "track_", &trackNumber, t->getName());
        }
    }
    int busNumber = 0;
    for (CComp* bus : listItems<CComp>(root->buses))
        for (CChannel* ch : listItems<CChannel>(bus->outputChannels)) capture(c, ch, "fx_", &busNumber, bus->getName());
    return result;
}
