// The main window's export job: the format read from [render] (checked),
// the job the export dialog gets (caption, Audio Out channels, loops
// wrapping), the format written back, and the writers the dialog leaves
// on the channels taken away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/export_job.h"
#include "engine/audio_file.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "instruments/synth.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/render_job.h"
#include "test_support.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBar = 3840;

// One note in the first bar of a synthesizer track, the loop over that bar.
struct ExportSong {
    CProject* root = new CProject(nullptr, true);
    CSequencer* seq;
    CAudioOut* out;
    CSynth* synth;
    ExportSong() {
        root->setBlockSize(256);
        root->sampleRate = kRate;
        root->tempo = root->setTempoValue = 120.0f;
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
        out = new CAudioOut(root);
        out->channelEnabled[0] = out->channelEnabled[1] = 1;
        out->createPorts();
        out->allocPinBuffers(256);
        root->children.insert(0, out);
        CTrack* t = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
        synth = new CSynth(root);
        synth->createPins();
        synth->addProgram(synth->createDefaultProgram());
        synth->midiCables.add(synth->newMidiCable(synth, t->firstMidiOutput(), synth->firstMidiInput()));
        out->audioCables.add(out->newAudioCable(synth->firstOutputChannel(), out->firstAudioInput()));
        root->children.add(synth);
        CProgram* program = seq->currentProgram();
        CMidiPart* p = new CMidiPart;
        p->length = kBar;
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = packMidi(0x90, 60, 100);
        e->length = 960;
        p->insertEvent(480, e);
        program->laneOf(t)->parts.add(p);
        root->setLoop(1);
        program->loopStart = 0;
        program->loopEnd = kBar;
    }
    ~ExportSong() {
        root->children.remove(seq);
        root->children.remove(synth);
        root->children.remove(out);
        delete seq;
        delete synth;
        delete out;
        delete root;
    }
};

// What the dialog saw, and a file it renders into as the real one would.
struct Seen {
    std::string caption;
    CRenderJob job{nullptr, nullptr};
    std::vector<CChannel*> channels;
    int keepLoop = -1, bounce = -1, freeze = -1;
    std::string path;
    bool rendered = false;
};
Seen* seen = nullptr;

bool fakeDialog(CRenderJob* job, const CStr& caption, bool prepared, CAudioFile* renderFile) {
    EXPECT_FALSE(prepared);
    seen->caption = caption.text();
    seen->job.source = job->source;
    seen->job.bits = job->bits;
    seen->job.channelCount = job->channelCount;
    seen->job.sampleRate = job->sampleRate;
    seen->job.fileType = job->fileType;
    seen->job.bitrate = job->bitrate;
    seen->job.multitrack = job->multitrack;
    seen->keepLoop = job->sequencer->keepLoop;
    seen->bounce = job->sequencer->bounceRender;
    seen->freeze = job->sequencer->freezeRender;
    for (CChannel* ch : listItems<CChannel>(job->channels)) seen->channels.push_back(ch);
    EXPECT_EQ(renderFile, nullptr);
    // The user's choices, and the mix of two bars into a file.
    job->bits = 32;
    job->source = 1;
    CChannel* ch = static_cast<CChannel*>(job->channels.getAt(0));
    CAudioFile* f = createAudioFileForWriting(CStr(seen->path.c_str()));
    if (!f) return false;
    f->setFormat(kRate, 16, 2);
    f->writeHeader();
    f->keepFile = 1;
    ch->renderFile = f;
    seen->rendered = renderOffline(job, 0, 2 * kBar);

    f->finishWriting();
    return seen->rendered;
}

float peakOf(const std::vector<float>& v, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < v.size(); i++) p = std::max(p, std::fabs(v[i]));
    return p;
}

}  // namespace

TEST(ExportJob, TheFormatComesFromTheSettingsCheckedAndGoesBackAsTheDialogLeftIt) {
    const std::string dir = testTempDir();
    const CStr ini = CStr((dir + "tonavoQV.ini").c_str());
    setSettingsFilePath(ini);
    CIniFile settings(ini);
    // 0 Hz would divide by zero; the other keys are taken as they are.
    settings.writeInt(CStr("render"), CStr("rate"), 0);
    settings.writeInt(CStr("render"), CStr("bits"), 24);
    settings.writeInt(CStr("render"), CStr("chs"), 1);
    settings.writeInt(CStr("render"), CStr("ext"), 2);
    settings.writeInt(CStr("render"), CStr("bitrate"), 192);
    settings.writeInt(CStr("render"), CStr("multitrack"), 1);
    settings.writeInt(CStr("render"), CStr("source"), 3);
    ExportSong song;
    Seen s;
    s.path = dir + "export.wav";
    seen = &s;
    setRenderDialog(fakeDialog);
    song.seq->bounceRender = 1;
    // As the idle runs it: the audio thread is out of the way, and loops
    // wrap only when the job asks for it.
    song.root->offlineActive.store(1);
    EXPECT_TRUE(runExportJob(song.root));
    song.root->offlineActive.store(0);
    setRenderDialog(nullptr);
    seen = nullptr;

    EXPECT_EQ(s.caption, "Export Project");
    EXPECT_EQ(s.job.sampleRate, 44100);
    EXPECT_EQ(s.job.bits, 24);
    EXPECT_EQ(s.job.channelCount, 1);
    EXPECT_EQ(s.job.fileType, 2);
    EXPECT_EQ(s.job.bitrate, 192);
    EXPECT_EQ(s.job.multitrack, 1);
    EXPECT_EQ(s.job.source, 0);  // off the list
    EXPECT_EQ(s.keepLoop, 1);
    EXPECT_EQ(s.bounce, 0);
    EXPECT_EQ(s.freeze, 0);
    ASSERT_EQ(s.channels.size(), 1u);
    EXPECT_EQ(s.channels[0], song.out->firstOutputChannel());
    // The writer left on the channel is gone; the file it finished stays.
    EXPECT_EQ(song.out->firstOutputChannel()->renderFile, nullptr);
    EXPECT_EQ(song.seq->keepLoop, 0);

    EXPECT_EQ(settings.readInt(CStr("render"), CStr("rate"), -1), 44100);
    EXPECT_EQ(settings.readInt(CStr("render"), CStr("bits"), -1), 32);
    EXPECT_EQ(settings.readInt(CStr("render"), CStr("source"), -1), 1);
    EXPECT_EQ(settings.readInt(CStr("render"), CStr("chs"), -1), 1);
    EXPECT_EQ(settings.readInt(CStr("render"), CStr("ext"), -1), 2);
    EXPECT_EQ(settings.readInt(CStr("render"), CStr("bitrate"), -1), 192);
    EXPECT_EQ(settings.readInt(CStr("render"), CStr("multitrack"), -1), 1);

    // An export keeps the loop wrapping: the note of the first bar sounds
    // again in the second.
    CAudioFile f;
    ASSERT_TRUE(f.open(CStr(s.path.c_str())));
    const int bar = kRate * 2;  // 4/4 at 120
    ASSERT_EQ(f.frameCount, 2 * bar);
    std::vector<float> v(static_cast<size_t>(f.frameCount + 5) * 2);
    f.readRaw(v.data(), 0, f.frameCount, 1.0);
    const size_t quarter = 2 * bar / 4;
    const float first = peakOf(v, 2 + quarter / 2, 2 + quarter * 3 / 2);
    EXPECT_GT(first, 0.01f);
    EXPECT_GT(peakOf(v, 2 + 2 * bar + quarter / 2, 2 + 2 * bar + quarter * 3 / 2), first / 2);
    setSettingsFilePath(CStr());
}

TEST(ExportJob, WithoutASequencerNothingIsRendered) {
    CProject root(nullptr, true);
    bool called = false;
    static bool* flag = nullptr;
    flag = &called;
    setRenderDialog([](CRenderJob*, const CStr&, bool, CAudioFile*) { return *flag = true; });
    EXPECT_FALSE(runExportJob(&root));
    EXPECT_FALSE(runExportJob(nullptr));
    setRenderDialog(nullptr);
    EXPECT_FALSE(called);
}

TEST(ExportJob, WithoutTheExportDialogTheSongIsNeitherRenderedNorMoved) {
    // Rendered into no file, the song would only be played to its end.
    ExportSong song;
    song.seq->setPosition(960.0);
    const double before = song.seq->positionTicks();
    setRenderDialog(nullptr);
    EXPECT_FALSE(hasRenderDialog());
    EXPECT_FALSE(runExportJob(song.root));
    EXPECT_EQ(song.seq->positionTicks(), before);
    EXPECT_FALSE(song.root->playing);
}
