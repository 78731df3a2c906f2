#pragma once
// What the editing tests share: a song whose new audio files go into a
// fresh folder, WAV files written there, and event lists read back.

#include <cstdio>
#include <string>
#include <vector>

#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "test_support.h"
#include "../playback/song_fixture.h"

namespace edittest {

using seqtest::Song;

struct EditSong : Song {
    EditSong() {
        dir = testTempDir();
        root->tempAudioFolderSetting = CStr(dir.c_str());
    }
    // A 16-bit WAV file in the folder; its path.
    std::string writeWav(const std::string& name, const std::vector<int16_t>& samples, int rate = 1920,
                         int channels = 1) {
        const std::string path = dir + name;
        const std::vector<uint8_t> b = seqtest::waveBytes(samples, rate, channels);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        return path;
    }
    // The same, opened as a streamed song file.
    CAudioFile* wav(const std::string& name, const std::vector<int16_t>& samples, int rate = 1920, int channels = 1) {
        return root->loadAudioFile(CStr(writeWav(name, samples, rate, channels).c_str()), true);
    }
    // An audio part of one clip of the whole file (not owned by the fixture).
    CAudioPart* audioPart(CTrack* t, int32_t start, CAudioFile* file) {
        CAudioPart* p = new CAudioPart;
        p->start = start;
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        e->regionStart = 0;
        e->regionEnd = file->frameCount - 1;
        p->insertEvent(0, e);
        p->length = seq->partLength(p);
        lane(t)->parts.add(p);
        return p;
    }
    std::string dir;
};

struct NoteEv {
    int32_t tick;
    uint32_t message;
    int32_t length;
    bool selected;
    bool operator==(const NoteEv& o) const {
        return tick == o.tick && message == o.message && length == o.length && selected == o.selected;
    }
};
inline std::ostream& operator<<(std::ostream& o, const NoteEv& e) {
    return o << "{" << e.tick << ", 0x" << std::hex << e.message << std::dec << ", " << e.length << ", " << e.selected << "}";
}

inline std::vector<NoteEv> midiEvents(CPart* p) {
    std::vector<NoteEv> r;
    int32_t t = 0;
    for (CEventNode* n = p->firstEvent(); n; n = n->next) {
        t += n->delta;
        const CMidiEvent* m = static_cast<CMidiEvent*>(n);
        r.push_back(NoteEv{t, m->message, m->length, (n->flags & kEventSelected) != 0});
    }
    return r;
}

inline std::vector<CPart*> partsOf(CLane* l) {
    std::vector<CPart*> r;
    for (CPart* p : listItems<CPart>(l->parts)) r.push_back(p);
    return r;
}

}  // namespace edittest
