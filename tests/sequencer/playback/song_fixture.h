#pragma once
// A song for the playback tests: a project root at 1920 Hz and 120 BPM, so
// one sample is one tick, a sequencer with one program, tracks made through
// addTrack, parts and events placed by song tick, and blocks run the way
// the project root runs the sequencer (prepare, then its block).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "engine/worker_pool.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"
#include "test_support.h"

namespace seqtest {

struct Ev {
    double time;  // sample offset in the block, plus the block's start for collected events
    uint32_t message;
    bool operator==(const Ev& o) const { return time == o.time && message == o.message; }
};
// Failures show the time and the message, not the bytes with their padding.
inline void PrintTo(const Ev& e, std::ostream* os) {
    char text[48];
    std::snprintf(text, sizeof text, "{%g, 0x%06X}", e.time, static_cast<unsigned>(e.message));
    *os << text;
}

inline uint32_t on(int note, int vel, int ch = 0) { return packMidi(0x90 | ch, note, vel); }
inline uint32_t off(int note, int vel, int ch = 0) { return packMidi(0x80 | ch, note, vel); }

// A WAV file of 16-bit samples in memory (channels interleaved).
inline std::vector<uint8_t> waveBytes(const std::vector<int16_t>& samples, int rate, int channels = 1) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    id("RIFF");
    put(36 + data, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    id("data");
    put(data, 4);
    for (int16_t v : samples) put(static_cast<uint16_t>(v), 2);
    return b;
}

inline CAudioFile* memoryFile(const std::vector<int16_t>& samples, int rate, int channels = 1) {
    std::vector<uint8_t> bytes = waveBytes(samples, rate, channels);
    CAudioFile* f = new CAudioFile;
    f->openFromMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    return f;
}

#ifndef _WIN32
// Natively the kit comes from the generated files (the Windows test
// program embeds the same files as its resources).
inline bool kitFileSource(int32_t id, const uint8_t** bytes, int64_t* size) {
    static std::map<int32_t, std::vector<uint8_t>> loaded;
    const char* names[] = {"kick", "snare", "clap", "hat-closed", "hat-open"};
    if (id < 113 || id > 117) return false;
    std::vector<uint8_t>& b = loaded[id];
    if (b.empty()) {
        FILE* f = std::fopen((std::string(TONAVOQ_DRUM_KIT_DIR) + "/" + names[id - 113] + ".wav").c_str(), "rb");
        if (!f) return false;
        for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    *bytes = b.data();
    *size = static_cast<int64_t>(b.size());
    return true;
}
#endif

// The built-in kit's sounds while it lives.
struct KitSource {
    KitSource() {
#ifndef _WIN32
        setBuiltInSoundSource(kitFileSource);
#endif
    }
    ~KitSource() { setBuiltInSoundSource(nullptr); }
    KitSource(const KitSource&) = delete;
    KitSource& operator=(const KitSource&) = delete;
};

// The song's messages (caption and text), caught while this lives.
struct SongMessage {
    std::string caption, text;
};
struct SongMessages {
    std::vector<SongMessage> messages;
    SongMessages() {
        current() = this;
        CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& text) {
            current()->messages.push_back(SongMessage{caption.text(), text.text()});
        };
    }
    ~SongMessages() {
        CSequencer::messageHook = nullptr;
        current() = nullptr;
    }
    SongMessages(const SongMessages&) = delete;
    SongMessages& operator=(const SongMessages&) = delete;
    static SongMessages*& current() {
        static SongMessages* c = nullptr;
        return c;
    }
};

class Song {
public:
    // With workers the project runs its graph pass on a pool of that many.
    explicit Song(int block = 64, float rate = 1920.0f, int workers = 0) {
        root = new CProject(nullptr, workers == 0);
        if (workers > 0 && root->pool) {
            root->multicore = 1;
            root->pool->start(workers);
        }
        root->setBlockSize(block);
        root->sampleRate = rate;
        root->tempo = root->setTempoValue = 120.0f;
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
        frames = block;
    }
    ~Song() {
        if (!root) return;
        if (seq) {
            root->children.remove(seq);
            delete seq;
        }
        delete root;
    }
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    CProgram* program() { return seq->currentProgram(); }
    CTrack* addTrack(int32_t type) {
        CLane* l = seq->linkTrack(type, nullptr, -1);
        return l ? l->track : nullptr;
    }
    CLane* lane(CTrack* t) { return program()->laneOf(t); }

    CMidiPart* midiPart(CTrack* t, int32_t start, int32_t length) {
        CMidiPart* p = new CMidiPart;
        p->start = start;
        p->length = length;
        lane(t)->parts.add(p);
        return p;
    }
    // A note at song tick (the part's offset is 0).
    CMidiEvent* note(CPart* p, int32_t tick, int n, int vel, int32_t len, int ch = 0) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = packMidi(0x90 | ch, n, vel);
        e->length = len;
        p->insertEvent(tick - p->start, e);
        return e;
    }
    // An audio part holding one clip of the whole file at tick.
    CAudioEvent* clip(CTrack* t, int32_t tick, CAudioFile* file, int32_t length = 960) {
        CAudioPart* p = new CAudioPart;
        p->start = tick;
        p->length = length;
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        e->regionStart = 0;
        e->regionEnd = file->frameCount - 1;
        e->length = length;
        p->insertEvent(0, e);
        lane(t)->parts.add(p);
        files.push_back(std::unique_ptr<CAudioFile>(file));
        return e;
    }
    CMidiEvent* message(CPart* p, int32_t tick, uint32_t m) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = m;
        e->length = 0;
        p->insertEvent(tick - p->start, e);
        return e;
    }
    // A parameter lane of the track (output kind as given) on automation list.
    CControllerLane* paramLane(CTrack* t, int32_t list, int32_t output = kLaneOutputController, int32_t number = 74) {
        CControllerLane* l = new CControllerLane;
        l->laneKind = kKindParam;
        l->automationList = list;
        l->outputKind = output;
        l->number = number;
        t->controllerLanes.add(l);
        return l;
    }
    CLaneEvent* point(CPart* p, int32_t list, int32_t tick, float value, int32_t mode = 0) {
        CLaneEvent* e = newLaneEvent(nullptr, value);
        e->mode = mode;
        return p->insertLaneEvent(tick - p->start, e, list);
    }

    // As the song's track delete takes a track out: its recording ends,
    // then one "Delete" step removes it, its pins and its lanes.
    void deleteTrack(CTrack* t) {
        seq->endTrackRecording(t);
        CUndoAction* step = root->beginUndoStep(CStr("Delete"), seq, 0x31);
        step->recordRemove(t, &seq->tracks);
        for (CBase* p : listItems<CBase>(t->midiInputs)) step->recordRemove(p, &seq->midiInputs)->ownsHeld = 0;
        for (CBase* p : listItems<CBase>(t->midiOutputs)) step->recordRemove(p, &seq->midiOutputs)->ownsHeld = 0;
        for (CBase* p : listItems<CBase>(t->audioInputs)) step->recordRemove(p, &seq->audioInputs)->ownsHeld = 0;
        for (CBase* p : listItems<CBase>(t->outputChannels))
            step->recordRemove(p, &seq->outputChannels)->ownsHeld = 0;
        for (CProgram* p : listItems<CProgram>(seq->programs))
            if (CLane* l = p->laneOf(t)) step->recordRemove(l, &p->lanes);
        root->commitUndoStep(step, false);
    }

    // The program's close: the root goes with its components.
    void deleteProject() {
        delete root;
        root = nullptr;
        seq = nullptr;
    }

    // The project's play: the sequencer starts its current program.
    void play() { root->play(); }
    // One block: what the track's MIDI output (or input for audio and drum
    // tracks) holds afterwards, with times moved by the block's first sample.
    void block(int n = -1) {
        const int f = n < 0 ? frames : n;
        // As the project root does at each block's start.
        root->tempo = root->setTempoValue;
        seq->prepare(f);
        if (beforeBlock) beforeBlock();
        seq->processBlock(f);
        for (auto& w : watched) collect(w, f);
        done += f;
    }
    void blocks(int count) {
        for (int i = 0; i < count; i++) block();
    }
    // Collects every event the track sends from now on.
    std::vector<Ev>* watch(CTrack* t) {
        watched.push_back(Watch{t, std::make_unique<std::vector<Ev>>()});
        return watched.back().events.get();
    }
    std::vector<Ev> notesOf(const std::vector<Ev>& all) {
        std::vector<Ev> r;
        for (const Ev& e : all)
            if (midiStatus(e.message) == 0x90 || midiStatus(e.message) == 0x80) r.push_back(e);
        return r;
    }

    CProject* root;
    CSequencer* seq;
    int frames;
    // Runs after the preparation, before the sequencer's block (live input).
    std::function<void()> beforeBlock;
    int64_t done = 0;  // samples run

    std::vector<std::unique_ptr<CAudioFile>> files;

private:
    struct Watch {
        CTrack* track;
        std::unique_ptr<std::vector<Ev>> events;
    };
    void collect(Watch& w, int f) {
        CMidiBuffer* b = w.track->trackType == kTrackInstrument ? w.track->firstMidiOutput() : w.track->firstMidiInput();
        if (!b) return;
        for (CMidiBufferEvent* e = b->first(); e; e = e->next)
            if (e->kind == midiEntryMessage) w.events->push_back(Ev{e->time + static_cast<double>(done), e->message});
    }
    std::vector<Watch> watched;
};

}  // namespace seqtest
