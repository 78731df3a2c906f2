/*
 * Builds a project of linked engine and sequencer objects in memory and checks a second project
 * against it with GoogleTest. The small helpers make single events, WAV images, sample zones and
 * audio files; buildProject wires these into one tree and returns raw pointers to its main
 * objects. Order matters there: components exist before their cables, zones before pads, markers
 * before patterns, and the sequencer ends up as child 0. expectSameProject walks both trees side
 * by side by list position and relies on that child 0. Links between objects are compared as list
 * positions or as set or unset, since the addresses differ between two projects.
 */
#pragma once
// A whole project built in code: device components, a synthesizer with a
// Multi Effect insert, an FX bus, a sequencer with a folder, instrument,
// audio and drum track (pads with their own samples, insert, sends and
// EQ), MIDI, audio, drum and alias parts with automation, markers,
// patterns, time signatures and tempos, parameter lanes on a send and an
// insert, a MIDI cable between tracks, a controller map and the remote
// bindings; and a field-by-field comparison of two such projects.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/component_factory.h"
#include "app/project_file.h"
#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/device_components.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "processors/multieffect/multi_effect.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace apptest {

// Copies exactly size bytes from the start of the buffer, so the result stays valid after the
// stream is gone. An empty stream gives an empty vector.
inline std::vector<uint8_t> bytesOf(const CMemStream& s) {
    return std::vector<uint8_t>(s.buffer, s.buffer + s.size);
}

// A mono 16-bit WAV in memory.
inline std::vector<uint8_t> waveBytes(int frames, int rate) {
    std::vector<uint8_t> b;
    // Writes the low n bytes of v, lowest first, as RIFF files need: put(300, 2) adds 0x2C and
    // then 0x01.
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Chunk names are four characters with no terminator, so s must point to at least four.
    auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    id("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk, 8 for the
    // data header, then two bytes a frame. With 100 frames that is 236.
    put(36 + frames * 2, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    // Format 1 is plain PCM; the 1 after it is the channel count.
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    // Bytes per second, 88200 at a rate of 44100. The next two fields must agree with it: 2 bytes
    // per frame and 16 bits per sample.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    id("data");
    put(frames * 2, 4);
    // A ramp of 0, 97, 194 and so on gives neighbouring frames different values, so audio data
    // that is shifted or cut shows up in a byte comparison. At 100 frames the last value is 9603,
    // well inside 16 bits.
    for (int i = 0; i < frames; ++i) put(static_cast<uint16_t>(i * 97), 2);
    return b;
}

// Makes a zone from generated audio at the same 44100 rate that newProject sets. The name goes in
// after the open, as a label only; no file of that name is read.
inline CSampleZone* memoryZone(int frames, const char* name) {
    std::vector<uint8_t> bytes = waveBytes(frames, 44100);
    CSampleZone* z = new CSampleZone;
    z->openMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    z->path = name;
    return z;
}

// A project audio file held in memory (no path: stored with its frames).
inline CAudioFile* memoryAudio(int frames) {
    std::vector<uint8_t> bytes = waveBytes(frames, 44100);
    CAudioFile* f = new CAudioFile;
    f->openFromMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Cleared after the open, so the path is empty whatever the open left in it.
    f->path = CStr();
    return f;
}

// Registers the component factory before the project is constructed, on every call. The block size
// and sample rate are set here because buildProject reads them back from the project for the
// sequencer and the drum pads.
inline CProject* newProject() {
    registerComponentFactory();
    CProject* p = new CProject(nullptr, true);
    p->setBlockSize(256);
    p->sampleRate = 44100.0f;
    return p;
}

// The message packs the MIDI bytes with the status lowest: 0x00403C90 is status 0x90, key 0x3C
// (60), velocity 0x40 (64). The event is not linked to anything yet; chain does that.
inline CMidiEvent* midi(int32_t delta, uint32_t message, int32_t length) {
    CMidiEvent* e = newMidiEvent(nullptr);
    e->delta = delta;
    e->message = message;
    e->length = length;
    return e;
}

// Links fresh nodes in vector order, whatever their deltas, and makes the first one the head of
// the part's main list. For A, B, C it sets A to B and B to C; C's next is not touched, so it must
// already be null. An empty vector gives the part a null head. The links are written directly, so
// reindex has to come last, when the whole chain is in place.
inline void chain(CPart* part, std::vector<CEventNode*> nodes) {
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
    part->setFirstEvent(nodes.empty() ? nullptr : nodes[0]);
    part->mainList().reindex();
}

// Makes one automation point, unlinked. The caller joins the points through next and hands the
// first one to the part.
inline CLaneEvent* point(int32_t delta, float value, float shape, int mode) {
    CLaneEvent* e = newLaneEvent(nullptr, value);
    e->delta = delta;
    e->shape = shape;
    e->mode = mode;
    return e;
}

// Shortcuts into the tree under root, not separate objects: seq and synth are in root->children,
// bus is in root->buses, and fx is an insert on the synth's first output channel. They are usable
// only while those objects live.
struct Built {
    CProject* root;
    CSequencer* seq;
    CSynth* synth;
    CMultiEffect* fx;
    CComp* bus;
};

// Every kind of track, part, event and list the song file stores.
inline Built buildProject() {
    // Starts with null members, which are filled in as each object is made.
    Built b{};
    CProject* root = b.root = newProject();
    // Every component created here gets createPorts before its pins or output channel are asked
    // for.
    root->createPorts();
    root->setTempo(128.0f);
    // The comparison reads tempo, so the value held in setTempoValue is copied there directly.
    root->tempo = root->setTempoValue;
    root->loopOn = 1;
    // Slots 0 and 4 are the first and last of the five that expectSameProject reads.
    root->learnedControllers[0] = 20;
    root->learnedControllers[4] = 24;
    // Only slot 3 has a controller, so a binding that moves to another slot shows up as two
    // mismatches.
    for (int i = 0; i < 16; ++i) root->remote[i].controller = i == 3 ? 70 : -1;
    root->pauseBackgroundThreads();  // the stream thread walks the file list
    // The lengths differ, 100 and 37 frames, so swapped files fail on frameCount. Index 1, the
    // short one, is used by the audio event further down.
    root->audioFiles.add(memoryAudio(100));
    root->audioFiles.add(memoryAudio(37));
    root->resumeBackgroundThreads();

    CGroup* bus = new CGroup(root);
    bus->createPorts();
    bus->setName("FX 1");
    root->buses.add(bus);
    b.bus = bus;

    CSynth* synth = b.synth = new CSynth(root);
    synth->createPorts();
    // One program is enough here: the factory bank would make every
    // saved file (and the fuzzer's seed) large and slow to read.
    while (synth->programs.count > 1) {
        // Works from the end, so program 0 is the one that stays. The program leaves the list
        // before it is deleted; otherwise the list would hold a dangling pointer.
        CBase* last = static_cast<CBase*>(synth->programs.getAt(synth->programs.count - 1));
        synth->programs.remove(last);
        delete last;
    }
    // With one program left, 0 is the only valid index.
    synth->currentProgramIndex = 0;
    synth->setName("Synth 1");
    synth->boxX = 300;
    synth->boxY = 40;
    root->children.add(synth);
    // This channel is used again below as cable source, as host of the insert, and through its
    // first send as the target of a lane and a mapping.
    CChannel* sc = synth->firstOutputChannel();
    sc->volume = 0.75f;
    sc->pan = -0.25f;
    sc->sends[0]->level = 0.5f;
    sc->eq[1]->gain = 3.5f;
    CMultiEffect* fx = b.fx = new CMultiEffect(root);
    fx->createPorts();
    // The effect and the channel refer to each other: hostChannel points to the channel, and the
    // channel's insert list holds the effect. Both sides must be set.
    fx->place = placeInsert;
    fx->hostChannel = sc;
    fx->wet = 0.6f;
    sc->inserts.add(fx);

    CSequencer* seq = b.seq = new CSequencer(root);
    seq->createPorts();
    seq->setBlockSize(root->blockSize);
    // Goes in front of the synthesizer, which was added earlier. expectSameProject casts child 0
    // to CSequencer without a check, so this position must be kept.
    root->children.insert(0, seq);
    seq->options[kOptPatternMode] = 0;
    seq->options[kOptThruMode] = kModeRecord;
    seq->options[kOptMonitorMode] = kModeManual;
    seq->options[kOptNumerator] = 3;
    seq->options[kOptDenominator] = 4;
    seq->externalSyncMode = 1;
    seq->mixerView = 7;
    seq->grid->snapOn = 1;
    seq->grid->dotted = 1;
    seq->grid->setIndex(5);

    // addTrack returns a lane, not a track. Parts are added to the lane, while settings, cables
    // and controller lanes belong to the lane's track.
    CLane* folderLane = seq->addTrack(kTrackFolder, nullptr, -1);
    CLane* instLane = seq->addTrack(kTrackInstrument, nullptr, -1);
    CLane* audioLane = seq->addTrack(kTrackAudio, nullptr, -1);
    CLane* drumLane = seq->addTrack(kTrackDrum, nullptr, -1);
    CTrack* folder = folderLane->track;
    CTrack* inst = instLane->track;
    CTrack* audio = audioLane->track;
    CTrack* drum = drumLane->track;
    inst->folder = folder;
    inst->colour = 0x00336699;
    inst->midiChannel = -1;
    inst->sensitivity = 80;
    inst->monitor = 1;
    inst->recordChannels = 1;
    inst->groove.amount = 0.5f;
    // Three steps cover offsets 0 to 2, so the offset set on the next line is the last one the
    // comparison reads.
    inst->groove.steps = 3;
    inst->groove.offsets[2] = 0.125f;
    inst->editorRect.x = 17;
    inst->arpeggiator->power = 1;
    inst->arpeggiator->latch = 1;
    inst->arpeggiator->currentArpProgram()->setMode(kArpUpDown);
    inst->arpeggiator->currentArpProgram()->octaves = 3;
    inst->arpeggiator->currentArpProgram()->veloSteps[2] = 0.25f;
    audio->colour = 0x00112233;
    audio->noteRowHeight = 10;

    // The instrument track plays the synthesizer; its channel goes out.
    synth->midiCables.add(synth->newMidiCable(synth, inst->firstMidiOutput(), synth->firstMidiInput()));
    // Cables are stored by the receiving component: the audio output and the bus each keep their
    // own cable from sc, just as the synth keeps the one from the instrument track.
    CComp* out = root->findAudioOutComp();
    out->audioCables.add(out->newAudioCable(sc, out->firstAudioInput()));
    bus->audioCables.add(bus->newAudioCable(sc, bus->firstAudioInput()));
    // The drum track listens to the instrument track.
    CMidiCable* between = new CMidiCable;
    // This cable is filled in by hand instead of through a component's newMidiCable, so kind,
    // type, both ends and both pins must all be set before it is added.
    between->kind = kindCable;
    between->type = cableTypeMidi;
    between->source = inst;
    between->sourcePin = inst->firstMidiOutput();
    between->target = drum;
    between->targetPin = drum->firstMidiInput();
    drum->midiCables.add(between);

    // Drum pads: two of three pool samples used, an insert on pad 1.
    CSampleZone* z0 = memoryZone(50, "kick.wav");
    CSampleZone* z1 = memoryZone(60, "snare.wav");
    // Both zones go into the pool, and the same pointers are given to the pads below, one each.
    seq->samplePool.add(z0);
    seq->samplePool.add(z1);
    drum->drumKit->setName("My kit");
    for (int i = 0; i < 2; ++i) {
        CDrumPad* pad = new CDrumPad(drum, root->blockSize, root->sampleRate);
        pad->spare = 1;
        pad->addZone(i == 0 ? z0 : z1);
        pad->setName(i == 0 ? "Kick" : "Snare");
        // Values that depend on i tell the pads apart: pad 0 gets volume 0.5 and integers 0 and 0,
        // pad 1 gets about 0.6 and 2 and 1.
        pad->volume = 0.5f + 0.1f * i;
        pad->padInts[0] = 2 * i;
        pad->padInts[1] = i;
        pad->channel->sends[0]->level = 0.3f;
        pad->channel->eq[0]->power = 1;
        drum->drumLayer->addSound(pad);
    }
    // Only this pad gets an insert, so the insert counts compared per pad also show when an effect
    // lands on the wrong pad.
    CDrumPad* pad1 = static_cast<CDrumPad*>(drum->drumLayer->soundAt(1));
    CMultiEffect* padFx = new CMultiEffect(root);
    padFx->createPorts();
    padFx->place = placeInsert;
    padFx->hostChannel = pad1->channel;
    pad1->channel->inserts.add(padFx);
    // Called once both pads and the insert are in place.
    drum->syncPadStrip();

    // Parameter lanes: a send of the synth channel and the synth's insert.
    CControllerLane* sendLane = new CControllerLane;
    sendLane->setName("Send");
    sendLane->laneKind = -102;
    sendLane->outputKind = kLaneOutputParam;
    // List 2 is also where the Riff part below stores its automation points. The FX lane uses list
    // 5, which gets no points here.
    sendLane->automationList = 2;
    sendLane->target = reinterpret_cast<CComp*>(sc->sends[0]);
    inst->controllerLanes.add(sendLane);
    CControllerLane* fxLane = new CControllerLane;
    fxLane->setName("FX");
    fxLane->laneKind = -102;
    fxLane->outputKind = kLaneOutputParam;
    fxLane->automationList = 5;
    fxLane->target = fx;
    fxLane->muted = 1;
    inst->controllerLanes.add(fxLane);
    CControllerLane* ccLane = new CControllerLane;
    ccLane->setName("Mod");
    // Unlike the two lanes above, this one is identified by its number, controller 1, and is given
    // no target.
    ccLane->laneKind = -1;
    ccLane->number = 1;
    inst->controllerLanes.add(ccLane);

    // Parts.
    CMidiPart* mp = new CMidiPart;
    mp->setName("Riff");
    mp->start = 3840;
    mp->length = 3840;
    mp->colour = 0x0000FF00;
    // In order: note on for key 60 at velocity 64, note on for key 62 at velocity 127, note off
    // for key 60, controller 10 at value 32, pitch bend at its centre (0x40 in the high byte), and
    // a note on with key and velocity both 0. Together they cover several status types and the
    // all-zero data case.
    chain(mp, {midi(0, 0x00403C90, 480), midi(0, 0x007F3E90, 240), midi(480, 0x00403C80, 0),
               midi(10, 0x00200AB0, 0), midi(5, 0x004000E0, 0), midi(0, 0x00000090, 0)});
    mp->flags = kPartSelected;
    std::vector<CEventNode*> points = {point(0, 0.25f, 0.0f, 0), point(960, 0.75f, 0.5f, 1)};
    // chain fills only the main event list, so the automation points are linked by hand and their
    // head is given to list 2.
    points[0]->next = points[1];
    mp->setFirstLaneEvent(static_cast<CLaneEvent*>(points[0]), 2);
    instLane->parts.add(mp);

    // An alias source in the pool and an alias of it.
    CMidiPart* source = new CMidiPart;
    source->setName("Loop");
    // The source goes only into the part pool, not onto a lane. The alias reaches it through
    // aliasSource, has the same length of 960 and gets no events of its own here.
    source->length = 960;
    chain(source, {midi(0, 0x00643090, 120)});
    seq->partPool.add(source);
    CMidiPart* alias = new CMidiPart;
    alias->aliasSource = source;
    // Starts where Riff ends: 3840 + 3840 = 7680.
    alias->start = 7680;
    alias->length = 960;
    instLane->parts.add(alias);

    CAudioPart* ap = new CAudioPart;
    ap->setName("Take");
    ap->start = 0;
    ap->length = 1920;
    ap->multiclip = 1;
    ap->channels = 1;
    CAudioEvent* ae = newAudioEvent(nullptr);
    // Index 1 is the 37-frame file, so 36 on the next line is the index of its last frame. Using
    // index 1 instead of 0 also exposes a reference that falls back to the first file.
    ae->sample = static_cast<CAudioFile*>(root->audioFiles.getAt(1));
    ae->regionEnd = 36;
    ae->gain = 0.8f;
    ae->fadeIn = 5.0f;
    ae->fadeInCurve = 0.5f;
    ae->fadeOut = 7.0f;
    ae->fadeOutCurve = -0.5f;
    ae->semitones = -2;
    ae->fine = 0.25f;
    ae->stretchMode = kStretchRepitch;
    ae->spareInt = 9;
    // The second event is given no sample and differs in direction, so the list holds two unlike
    // events.
    CAudioEvent* ae2 = newAudioEvent(nullptr);
    ae2->delta = 960;
    ae2->direction = 1;
    chain(ap, {ae, ae2});
    audioLane->parts.add(ap);

    CDrumPart* dp = new CDrumPart;
    dp->setName("Beat");
    dp->length = 3840;
    CDrumEvent* d0 = new CDrumEvent();
    d0->row = 0;
    d0->length = 240;
    d0->vol = 1.0f;
    d0->pan = 0.0f;
    d0->cutoff = 1.0f;
    // Differs from d0 in row, volume, pan and cutoff, so swapped events are noticed.
    CDrumEvent* d1 = new CDrumEvent();
    d1->delta = 480;
    d1->row = 1;
    d1->length = 120;
    d1->vol = 0.5f;
    d1->pan = -0.5f;
    d1->cutoff = 0.25f;
    d1->flags = kEventSelected;
    chain(dp, {d0, d1});
    drumLane->parts.add(dp);

    CProgram* prog = seq->currentProgram();
    prog->setName("Main");
    prog->position = 1920.0;
    // The loop spans 3840 to 7680, the same stretch as the Chorus marker and the 7/8 time
    // signature below.
    prog->loopStart = 3840;
    prog->loopEnd = 7680;
    for (int i = 0; i < 2; ++i) {
        CMarkerPart* m = new CMarkerPart;
        m->setName(i == 0 ? "Verse" : "Chorus");
        m->start = 3840 * i;
        m->length = 3840;
        m->options[0] = static_cast<uint8_t>(i);
        prog->markers.add(m);
    }
    // Patterns point to existing markers, so the markers must be added first. The order is
    // reversed: pattern 0 is Chorus and pattern 1 is Verse, which makes currentPattern 1 refer to
    // marker 0.
    prog->patterns.add(new CPattern(static_cast<CMarkerPart*>(prog->markers.getAt(1))));
    prog->patterns.add(new CPattern(static_cast<CMarkerPart*>(prog->markers.getAt(0))));
    prog->currentPattern = 1;
    CTimeSigPart* ts = new CTimeSigPart;
    ts->setName("7/8");
    ts->start = 3840;
    ts->length = 3840;
    ts->numerator = 7;
    ts->denominator = 8;
    prog->timeSigs.add(ts);
    for (int i = 0; i < 2; ++i) {
        CTempoPart* t = new CTempoPart;
        t->start = 1920 * i;
        t->length = 1920;
        // Gives 100 bpm from 0 and 120 bpm from 1920.
        t->bpm = 100.0f + 20.0f * i;
        prog->tempos.add(t);
    }
    // The tempo parts were added straight to the list, so the program is told once, after the last
    // of them.
    prog->tempoListChanged();
    // A second program with its own lanes.
    CProgram* second = seq->newProgram();
    second->setName("Alt");
    second->loopOn = 0;
    seq->programs.add(second);

    // A controller map with a mapping to the synthesizer and one to a send.
    CControllerMap* map = static_cast<CControllerMap*>(root->controllerMaps.getAt(0));
    // The map is fetched, not created, so the project must already hold one at index 0.
    map->setName("Map A");
    CControllerMapping* m1 = new CControllerMapping;
    m1->target = synth;
    m1->owner = synth;
    m1->controller = 74;
    m1->paramIndex = 3;
    m1->rangeMin = 10;
    m1->rangeMax = 100;
    map->mappings.add(m1);
    CControllerMapping* m2 = new CControllerMapping;
    // The target here is a send, not a component, so owner names the synthesizer whose channel
    // holds it. In m1 both are the synthesizer.
    m2->target = sc->sends[0];
    m2->owner = synth;
    m2->controller = 75;
    map->mappings.add(m2);
    return b;
}

// The state of two projects compared field by field.
inline void expectSameProject(CProject* a, CProject* b) {
    // EXPECT records a mismatch and goes on; ASSERT returns from the function at once. List sizes
    // that bound an indexed loop are asserted, because going on would read past the end of the
    // shorter list. Floats are compared exactly, with no tolerance.
    EXPECT_EQ(a->tempo, b->tempo);
    EXPECT_EQ(a->loopOn, b->loopOn);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->learnedControllers[i], b->learnedControllers[i]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a->remote[i].controller, b->remote[i].controller);
    ASSERT_EQ(a->audioFiles.count, b->audioFiles.count);
    for (int i = 0; i < a->audioFiles.count; ++i) {
        CAudioFile* x = static_cast<CAudioFile*>(a->audioFiles.getAt(i));
        CAudioFile* y = static_cast<CAudioFile*>(b->audioFiles.getAt(i));
        EXPECT_EQ(x->frameCount, y->frameCount);
        EXPECT_EQ(x->channels, y->channels);
        // Both buffers must exist before memcmp may read them.
        ASSERT_TRUE(x->data && y->data);
        EXPECT_EQ(0, std::memcmp(x->data, y->data, static_cast<size_t>(x->frameCount * x->frameBytes)));
    }
    ASSERT_EQ(a->children.count, b->children.count);
    ASSERT_EQ(a->buses.count, b->buses.count);
    // An ASSERT inside the lambda leaves only the lambda, so the components after a failed one are
    // still compared.
    auto sameComp = [](CComp* x, CComp* y) {
        EXPECT_EQ(x->type, y->type);
        // Wrapping one side in std::string makes this compare the characters; two plain char
        // pointers would be compared by address.
        EXPECT_EQ(x->getName().text(), std::string(y->getName().text()));
        EXPECT_EQ(x->boxX, y->boxX);
        EXPECT_EQ(x->midiInputs.count, y->midiInputs.count);
        EXPECT_EQ(x->midiOutputs.count, y->midiOutputs.count);
        EXPECT_EQ(x->audioInputs.count, y->audioInputs.count);
        ASSERT_EQ(x->outputChannels.count, y->outputChannels.count);
        for (int k = 0; k < x->outputChannels.count; ++k) {
            CChannel* cx = static_cast<CChannel*>(x->outputChannels.getAt(k));
            CChannel* cy = static_cast<CChannel*>(y->outputChannels.getAt(k));
            EXPECT_EQ(cx->volume, cy->volume);
            EXPECT_EQ(cx->pan, cy->pan);
            for (int e = 0; e < 4; ++e) EXPECT_EQ(cx->eq[e]->gain, cy->eq[e]->gain);
            EXPECT_EQ(cx->sends[0]->level, cy->sends[0]->level);
            EXPECT_EQ(cx->inserts.count, cy->inserts.count);
        }
        EXPECT_EQ(x->audioCables.count, y->audioCables.count);
        EXPECT_EQ(x->midiCables.count, y->midiCables.count);
    };
    for (int i = 0; i < a->children.count; ++i)
        sameComp(static_cast<CComp*>(a->children.getAt(i)), static_cast<CComp*>(b->children.getAt(i)));
    for (int i = 0; i < a->buses.count; ++i)
        sameComp(static_cast<CComp*>(a->buses.getAt(i)), static_cast<CComp*>(b->buses.getAt(i)));

    CSequencer* sa = static_cast<CSequencer*>(a->children.getAt(0));
    CSequencer* sb = static_cast<CSequencer*>(b->children.getAt(0));
    // Compares the first 32 bytes of the options as raw memory, including entries that
    // buildProject does not set.
    EXPECT_EQ(0, std::memcmp(sa->options, sb->options, 32));
    EXPECT_EQ(sa->externalSyncMode, sb->externalSyncMode);
    EXPECT_EQ(sa->mixerView, sb->mixerView);
    EXPECT_EQ(sa->grid->index(), sb->grid->index());
    EXPECT_EQ(sa->grid->dotted, sb->grid->dotted);
    EXPECT_EQ(sa->samplePool.count, sb->samplePool.count);
    EXPECT_EQ(sa->partPool.count, sb->partPool.count);
    ASSERT_EQ(sa->tracks.count, sb->tracks.count);
    for (int i = 0; i < sa->tracks.count; ++i) {
        CTrack* x = sa->trackAt(i);
        CTrack* y = sb->trackAt(i);
        EXPECT_EQ(x->trackType, y->trackType);
        EXPECT_EQ(std::string(x->getName().text()), y->getName().text());
        EXPECT_EQ(x->flags, y->flags);
        EXPECT_EQ(x->colour, y->colour);
        EXPECT_EQ(x->midiChannel, y->midiChannel);
        EXPECT_EQ(x->sensitivity, y->sensitivity);
        EXPECT_EQ(x->monitor, y->monitor);
        EXPECT_EQ(x->recordChannels, y->recordChannels);
        EXPECT_EQ(x->noteRowHeight, y->noteRowHeight);
        // Folder pointers differ between projects, so each is turned into its position in its own
        // track list, with -1 for a track outside any folder.
        EXPECT_EQ(x->folder ? sa->tracks.indexOf(x->folder) : -1, y->folder ? sb->tracks.indexOf(y->folder) : -1);
        EXPECT_EQ(x->groove.steps, y->groove.steps);
        for (int k = 0; k < x->groove.steps; ++k) EXPECT_EQ(x->groove.offsets[k], y->groove.offsets[k]);
        EXPECT_EQ(x->groove.amount, y->groove.amount);
        EXPECT_EQ(x->editorRect.x, y->editorRect.x);
        EXPECT_EQ(x->arpeggiator->power, y->arpeggiator->power);
        EXPECT_EQ(x->arpeggiator->latch, y->arpeggiator->latch);
        ASSERT_EQ(x->arpeggiator->programs.count, y->arpeggiator->programs.count);
        CArpProgram* px = x->arpeggiator->currentArpProgram();
        CArpProgram* py = y->arpeggiator->currentArpProgram();
        // Both current programs are dereferenced next, so a null one stops the comparison here.
        ASSERT_TRUE(px && py);
        EXPECT_EQ(px->mode, py->mode);
        EXPECT_EQ(px->octaves, py->octaves);
        EXPECT_EQ(px->veloSteps[2], py->veloSteps[2]);
        EXPECT_EQ(x->chord->programs.count, y->chord->programs.count);
        EXPECT_EQ(x->midiCables.count, y->midiCables.count);
        ASSERT_EQ(x->controllerLanes.count, y->controllerLanes.count);
        for (int k = 0; k < x->controllerLanes.count; ++k) {
            CControllerLane* lx = static_cast<CControllerLane*>(x->controllerLanes.getAt(k));
            CControllerLane* ly = static_cast<CControllerLane*>(y->controllerLanes.getAt(k));
            EXPECT_EQ(lx->laneKind, ly->laneKind);
            EXPECT_EQ(lx->number, ly->number);
            EXPECT_EQ(lx->automationList, ly->automationList);
            EXPECT_EQ(lx->muted, ly->muted);
            // The addresses cannot match across projects, so only whether a target is set is
            // compared.
            EXPECT_EQ(lx->target == nullptr, ly->target == nullptr);
        }
        // A track without a drum layer counts as having 0 pads. Once the counts are equal, a count
        // above 0 means both layers exist, so the loop can use them without a null check.
        const int padsX = x->drumLayer ? x->drumLayer->sounds.count : 0;
        ASSERT_EQ(padsX, y->drumLayer ? y->drumLayer->sounds.count : 0);
        for (int k = 0; k < padsX; ++k) {
            CDrumPad* dx = static_cast<CDrumPad*>(x->drumLayer->soundAt(k));
            CDrumPad* dy = static_cast<CDrumPad*>(y->drumLayer->soundAt(k));
            EXPECT_EQ(dx->volume, dy->volume);
            EXPECT_EQ(dx->coarse, dy->coarse);
            EXPECT_EQ(dx->padInts[0], dy->padInts[0]);
            EXPECT_EQ(dx->padInts[1], dy->padInts[1]);
            EXPECT_EQ(dx->zoneCount, dy->zoneCount);
            EXPECT_EQ(dx->channel->inserts.count, dy->channel->inserts.count);
            EXPECT_EQ(dx->channel->sends[0]->level, dy->channel->sends[0]->level);
            EXPECT_EQ(dx->channel->eq[0]->power, dy->channel->eq[0]->power);
        }
    }
    EXPECT_EQ(sa->currentProgramIndex, sb->currentProgramIndex);
    ASSERT_EQ(sa->programs.count, sb->programs.count);
    for (int i = 0; i < sa->programs.count; ++i) {
        CProgram* x = sa->programAtIndex(i);
        CProgram* y = sb->programAtIndex(i);
        EXPECT_EQ(std::string(x->getName().text()), y->getName().text());
        EXPECT_EQ(x->position, y->position);
        EXPECT_EQ(x->loopOn, y->loopOn);
        EXPECT_EQ(x->loopStart, y->loopStart);
        EXPECT_EQ(x->loopEnd, y->loopEnd);
        EXPECT_EQ(x->markers.count, y->markers.count);
        EXPECT_EQ(x->patterns.count, y->patterns.count);
        EXPECT_EQ(x->currentPattern, y->currentPattern);
        ASSERT_EQ(x->timeSigs.count, y->timeSigs.count);
        for (int k = 0; k < x->timeSigs.count; ++k) {
            CTimeSigPart* tx = static_cast<CTimeSigPart*>(x->timeSigs.getAt(k));
            CTimeSigPart* ty = static_cast<CTimeSigPart*>(y->timeSigs.getAt(k));
            EXPECT_EQ(tx->numerator, ty->numerator);
            EXPECT_EQ(tx->denominator, ty->denominator);
        }
        ASSERT_EQ(x->tempos.count, y->tempos.count);
        for (int k = 0; k < x->tempos.count; ++k)
            EXPECT_EQ(static_cast<CTempoPart*>(x->tempos.getAt(k))->bpm, static_cast<CTempoPart*>(y->tempos.getAt(k))->bpm);
        ASSERT_EQ(x->lanes.count, y->lanes.count);
        // Lanes belong to a program, so this runs for every program and also covers the lanes of
        // the second one.
        for (int l = 0; l < x->lanes.count; ++l) {
            CLane* lx = static_cast<CLane*>(x->lanes.getAt(l));
            CLane* ly = static_cast<CLane*>(y->lanes.getAt(l));
            ASSERT_EQ(lx->parts.count, ly->parts.count);
            for (int k = 0; k < lx->parts.count; ++k) {
                CPart* px = static_cast<CPart*>(lx->parts.getAt(k));
                CPart* py = static_cast<CPart*>(ly->parts.getAt(k));
                EXPECT_EQ(px->type, py->type);
                EXPECT_EQ(px->start, py->start);
                EXPECT_EQ(px->length, py->length);
                EXPECT_EQ(px->flags, py->flags);
                EXPECT_EQ(px->isAlias(), py->isAlias());
                EXPECT_EQ(std::string(px->getName().text()), py->getName().text());
                CEventNode* ex = px->firstEvent();
                CEventNode* ey = py->firstEvent();
                // Walks both chains together and stops at the end of the shorter one. The part
                // type decides which event class the nodes are cast to; other part types compare
                // only delta and flags.
                for (; ex && ey; ex = ex->next, ey = ey->next) {
                    EXPECT_EQ(ex->delta, ey->delta);
                    EXPECT_EQ(ex->flags, ey->flags);
                    if (px->type == kPartMidi) {
                        EXPECT_EQ(static_cast<CMidiEvent*>(ex)->message, static_cast<CMidiEvent*>(ey)->message);
                    } else if (px->type == kPartAudio) {
                        CAudioEvent* ax = static_cast<CAudioEvent*>(ex);
                        CAudioEvent* ay = static_cast<CAudioEvent*>(ey);
                        // Compares the sample's position in each project's own file list; for the
                        // first event of Take that is 1.
                        EXPECT_EQ(a->audioFiles.indexOf(ax->sample), b->audioFiles.indexOf(ay->sample));
                        EXPECT_EQ(ax->fadeIn, ay->fadeIn);
                        EXPECT_EQ(ax->fadeOutCurve, ay->fadeOutCurve);
                        EXPECT_EQ(ax->semitones, ay->semitones);
                        EXPECT_EQ(ax->fine, ay->fine);
                        EXPECT_EQ(ax->direction, ay->direction);
                        EXPECT_EQ(ax->spareInt, ay->spareInt);
                    } else if (px->type == kPartDrum) {
                        CDrumEvent* dx = static_cast<CDrumEvent*>(ex);
                        CDrumEvent* dy = static_cast<CDrumEvent*>(ey);
                        EXPECT_EQ(dx->row, dy->row);
                        EXPECT_EQ(dx->vol, dy->vol);
                        EXPECT_EQ(dx->pan, dy->pan);
                        EXPECT_EQ(dx->cutoff, dy->cutoff);
                    }
                }
                // Catches chains of different length: with six events against five, the loop ends
                // with ex still set and ey null, and this fails.
                EXPECT_TRUE(ex == nullptr && ey == nullptr);
                // Goes through every automation list, not just those with points. Two empty lists
                // give null heads, skip the loop and pass the check after it.
                for (int j = 0; j < kAutomationLists; ++j) {
                    CLaneEvent* qx = px->firstLaneEvent(j);
                    CLaneEvent* qy = py->firstLaneEvent(j);
                    for (; qx && qy; qx = nextEvent(qx), qy = nextEvent(qy)) {
                        EXPECT_EQ(qx->delta, qy->delta);
                        EXPECT_EQ(qx->value, qy->value);
                        EXPECT_EQ(qx->shape, qy->shape);
                        EXPECT_EQ(qx->mode, qy->mode);
                    }
                    EXPECT_TRUE(qx == nullptr && qy == nullptr);
                }
            }
        }
    }
    ASSERT_EQ(a->controllerMaps.count, b->controllerMaps.count);
    for (int i = 0; i < a->controllerMaps.count; ++i) {
        CControllerMap* x = static_cast<CControllerMap*>(a->controllerMaps.getAt(i));
        CControllerMap* y = static_cast<CControllerMap*>(b->controllerMaps.getAt(i));
        ASSERT_EQ(x->mappings.count, y->mappings.count);
        for (int k = 0; k < x->mappings.count; ++k) {
            CControllerMapping* mx = static_cast<CControllerMapping*>(x->mappings.getAt(k));
            CControllerMapping* my = static_cast<CControllerMapping*>(y->mappings.getAt(k));
            EXPECT_EQ(mx->controller, my->controller);
            EXPECT_EQ(mx->rangeMax, my->rangeMax);
            // Only the target in b is checked, so the project under test belongs in the second
            // argument. Both mappings made by buildProject have a target, so a null here means the
            // link was lost.
            EXPECT_TRUE(my->target != nullptr);
        }
    }
}

}  // namespace apptest
