// The files of a one-file-per-track export: one per captured channel,
// numbered per kind, made safe and unique in the folder, each channel
// captured once however many tracks feed its instrument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "export/export_formats.h"
#include "export/export_targets.h"
#include "export_song_fixture.h"
#include "framework/base/file_system.h"
#include "sequencer/playback/render_job.h"
#include "test_support.h"

using exporttest::ExportSong;

namespace {

std::vector<std::string> exportTargetNames(CRenderJob* job) {
    std::vector<std::string> names;
    for (CChannel* ch : listItems<CChannel>(job->channels))
        names.push_back(ch->renderFile ? pathFileName(ch->renderFile->path).text() : "(none)");
    return names;
}

void releaseExportTargets(CRenderJob* job) {
    std::vector<CAudioFile*> gone;
    for (CChannel* ch : listItems<CChannel>(job->channels)) {
        if (ch->renderFile && std::find(gone.begin(), gone.end(), ch->renderFile) == gone.end())
            gone.push_back(ch->renderFile);
        ch->renderFile = nullptr;
    }
    for (CAudioFile* f : gone) {
        f->finishWriting();
        delete f;
    }
}

}  // namespace

TEST(ExportTargets, TracksAndBusesGetNumberedFilesAndASharedInstrumentOne) {
    ExportSong s;
    CTrack* keys = s.track(kTrackInstrument, "Keys");
    CTrack* lead = s.track(kTrackInstrument, "Lead");
    CTrack* vox = s.track(kTrackAudio, "Vox/Take 2");
    CTrack* empty = s.track(kTrackInstrument, "Empty");
    CTrack* pad = s.track(kTrackInstrument, "Pad");
    for (CTrack* t : {keys, lead, vox, pad}) s.part(t, 0, 3840);
    s.feed(keys, s.instrument("Synth 1"));
    s.feed(lead, s.instrument("Synth 2"));
    s.feed(empty, s.instrument("Unused"));
    // Pad feeds the first synthesizer too: it is Keys' file already.
    s.feed(pad, static_cast<CComp*>(s.comps[0]));
    s.bus("Reverb");
    const std::string folder = testTempDir();
    CRenderJob job(s.root, s.seq);
    job.sampleRate = 48000;
    job.bits = 24;
    job.channelCount = 1;
    const CExportTargets made = captureExportTargets(&job, CStr(folder.c_str()), fileExists);
    EXPECT_EQ(made.made, 4);
    EXPECT_TRUE(made.failed.empty());
    EXPECT_FALSE(job.mixDown());
    EXPECT_STREQ(job.folder.text(), folder.c_str());
    EXPECT_EQ(exportTargetNames(&job), (std::vector<std::string>{"track_01_Keys.wav", "track_02_Lead.wav",
                                                                 "track_03_Vox_Take 2.wav", "fx_01_Reverb.wav"}));
    for (CChannel* ch : listItems<CChannel>(job.channels)) {
        EXPECT_EQ(ch->renderFile->sampleRate, 48000.0f);
        EXPECT_EQ(ch->renderFile->bits, 24);
        EXPECT_EQ(ch->renderFile->channels, 1);
        EXPECT_EQ(ch->renderFile->keepFile, 1);
    }
    releaseExportTargets(&job);

    // Again into the same folder: the names end in 1; an MP3 export's are
    // unique against the ".mp3" an earlier export left too.
    FILE* f = std::fopen((folder + "track_02_Lead1.mp3").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    job.fileType = exportMp3;
    captureExportTargets(&job, CStr(folder.c_str()), fileExists);
    EXPECT_EQ(exportTargetNames(&job), (std::vector<std::string>{"track_01_Keys1.wav", "track_02_Lead2.wav",
                                                                 "track_03_Vox_Take 21.wav", "fx_01_Reverb1.wav"}));
    releaseExportTargets(&job);
    job.fileType = exportAiff;
    captureExportTargets(&job, CStr(folder.c_str()), fileExists);
    EXPECT_EQ(exportTargetNames(&job)[0], "track_01_Keys.aif");
    releaseExportTargets(&job);
}

TEST(ExportTargets, AFileThatCannotBeMadeIsNamed) {
    ExportSong s;
    CTrack* t = s.track(kTrackAudio, "Bass");
    s.part(t, 0, 3840);
    CRenderJob job(s.root, s.seq);
    const std::string folder = testTempDir() + "missing" + testPathSep();
    const CExportTargets made = captureExportTargets(&job, CStr(folder.c_str()), fileExists);
    EXPECT_EQ(made.made, 0);
    ASSERT_EQ(made.failed.size(), 1u);
    EXPECT_EQ(std::string(made.failed[0].text()), folder + "track_01_Bass.wav");
    EXPECT_EQ(job.channels.count, 0);
}

TEST(ExportTargets, TheTracksTheTrackListShowsInItsOrder) {
    // Track list order: Drums, Folder (closed, holding Hidden), Group
    // (open, holding Inner), Bass; the rows: Drums, Folder, Group, Inner,
    // Bass (Inner was made after Bass).
    ExportSong s;
    CTrack* drums = s.track(kTrackAudio, "Drums");
    CTrack* folder = s.track(kTrackFolder, "Folder");
    CTrack* hidden = s.track(kTrackAudio, "Hidden");
    CTrack* group = s.track(kTrackFolder, "Group");
    CTrack* bass = s.track(kTrackAudio, "Bass");
    CTrack* inner = s.track(kTrackAudio, "Inner");
    hidden->folder = folder;
    inner->folder = group;
    folder->flags &= ~kTrackRowsOpen;
    group->flags |= kTrackRowsOpen;
    for (CTrack* t : {drums, hidden, bass, inner}) s.part(t, 0, 3840);
    s.seq->refreshCurrentLanes();  // as the track list's rebuild does
    CRenderJob job(s.root, s.seq);
    captureExportTargets(&job, CStr(testTempDir().c_str()), fileExists);
    // The closed folder's track plays in the mix but gets no file.
    EXPECT_EQ(exportTargetNames(&job),
              (std::vector<std::string>{"track_01_Drums.wav", "track_02_Inner.wav", "track_03_Bass.wav"}));
    releaseExportTargets(&job);
}
