#pragma once
// A project for the audio pool tests: a saved project file with its audio
// folder, a sequencer, and audio files on disk that its events play.

#include <string>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "../preview/preview_fixture.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace pooltest {

struct PoolSong {
    std::string dir = testTempDir();
    CProject* root = new CProject(nullptr, true);
    CSequencer* seq;
    PoolSong() {
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
        root->firstSequencer = seq;
    }
    ~PoolSong() { delete root; }
    PoolSong(const PoolSong&) = delete;
    PoolSong& operator=(const PoolSong&) = delete;

    // The project saved as song.qv with its folder song_audio.
    void save() {
        previewtest::writeBytes(dir + "song.qv", std::vector<uint8_t>(16, 1));
        root->projectPath = CStr((dir + "song.qv").c_str());
        makeFolder(CStr((dir + "song_audio").c_str()));
        root->audioFolderName = CStr("song_audio");
    }
    std::string folderPath(const std::string& name) const { return dir + "song_audio" + testPathSep() + name; }
    // A pool file of n frames written at path.
    CAudioFile* file(const std::string& path, bool streamed = true, int frames = 100) {
        previewtest::monoWav(path, 44100, frames, [](int) { return 0.5f; });
        CAudioFile* f = new CAudioFile;
        f->streamed = streamed ? 1 : 0;
        f->open(CStr(path.c_str()));
        root->audioFiles.add(f);
        return f;
    }
    CLane* lane(int32_t trackType) { return seq->linkTrack(trackType, nullptr, -1); }
    // An audio part at tick holding a clip of each file.
    CAudioPart* part(CLane* l, int32_t tick, std::initializer_list<CAudioFile*> files) {
        CAudioPart* p = new CAudioPart;
        p->start = tick;
        p->length = 3840;
        int32_t at = 0;
        for (CAudioFile* f : files) {
            CAudioEvent* e = newAudioEvent(nullptr);
            e->sample = f;
            e->regionStart = 10;
            e->regionEnd = 20;
            p->insertEvent(at, e);
            at += 960;
        }
        if (l) l->parts.add(p);
        return p;
    }
    std::vector<CAudioEvent*> events(CPart* p) {
        std::vector<CAudioEvent*> v;
        for (CEventNode* e = p->mainList().head(); e; e = e->next) v.push_back(static_cast<CAudioEvent*>(e));
        return v;
    }
};

}  // namespace pooltest
