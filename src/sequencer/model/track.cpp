#include "track.h"

#include <cstring>

#include "controller_lane.h"
#include "engine/channel.h"
#include "engine/audio_file.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "instruments/sound.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "drum_kit.h"
#include "record_ring.h"
#include "sequencer.h"

CTrack::EditorOpener CTrack::editorOpener = nullptr;
CTrack::DrumSoundDeleter CTrack::deleteDrumSoundHook = nullptr;

namespace {

// The pad channels belong to their pads; the strip only runs them.
class CPadStrip : public CComp {
public:
    explicit CPadStrip(CProject* project) : CComp(project) { name = "Pads"; }
    ~CPadStrip() override { outputChannels.clear(); }
};

// The sequencer read the option when it was made: a song of many tracks
// does not read the settings file once per track.
int32_t initialNoteRowHeight(CProject* project) {
    int32_t h = project ? project->optionValue("track-noteh", 8) : 8;
    return h < 2 ? 2 : h;
}
}  // namespace

CTrack::CTrack(CProject* project, CSequencer* seq)
    : CComp(project), sequencer(seq), trackType(0), colour(-1), midiChannel(0), sensitivity(100), recordChannels(2),
      noteViewHeight(256), noteViewScroll(-1), noteRowHeight(initialNoteRowHeight(project)), laneStacking(1),
      laneOverlay(0), monitor(0), folder(nullptr), recordRing(new CRecordRing), takeFile(nullptr), takeReady(0), takeStopped(0), takeFrames(0), takeStopTold(0),
      outputIndex(0), armed(0), recordingPart(nullptr), recordLane(nullptr),
      recordingStarted(0), lastAutomationPos(-1), automationPass(0), pendingVolume(64),
      volumePending(0), pendingReverb(0), reverbPending(0), pendingProgram(0), programPending(0), drumKit(nullptr),
      drumLayer(nullptr), arpeggiator(nullptr), chord(nullptr), heldCount(0), rowHeight(40), padStrip(nullptr) {
    name = "Track";
    kind = kindComp;
    type = compTrack;
    std::memset(keyboardNotes, 0, sizeof keyboardNotes);
    std::memset(soundingNotes, 0, sizeof soundingNotes);
    std::memset(heldNotes, 0, sizeof heldNotes);
    editorRect.width = 456;
    editorRect.height = 301;
    const int block = project ? project->blockSize : 1024;
    const float rate = project ? project->sampleRate : 44100.0f;
    drumKit = new CSynthProgram(this, block, rate);
    drumLayer = new CSynthLayer;
    drumKit->addLayer(drumLayer);
    programs.add(drumKit);
    arpeggiator = new CArpeggiator(project);
    arpeggiator->createPorts();
    arpeggiator->setPower(0);
    chord = new CChord(project);
    chord->createPorts();
    padStrip = new CPadStrip(project);
}

CTrack::~CTrack() {
    endRecordingPass();
    delete recordRing;
    for (CControllerLane* l : listItems<CControllerLane>(controllerLanes)) delete l;
    controllerLanes.clear();
    for (CBase* b : listItems<CBase>(viewList)) delete b;
    viewList.clear();
    // A take whose part was made is the audio file list's (a pass that
    // never ended: the track left the song while it recorded).
    if (!project || project->audioFiles.indexOf(takeFile) < 0) delete takeFile;
    delete padStrip;
    delete arpeggiator;
    delete chord;
    // The drum kit goes with the program list (CComp).
}

void CTrack::createTrackPins() {
    if (midiInputs.count || midiOutputs.count || outputChannels.count || audioInputs.count) return;
    switch (trackType) {
    case kTrackInstrument:
        addMidiInput();
        addMidiOutput();
        break;
    case kTrackAudio:
        // The MIDI input carries the automation of the track's inserts; the
        // output feeds what the track's cables lead to.
        addMidiInput();
        addMidiOutput();
        addAudioInput();
        addOutputChannel();
        break;
    case kTrackDrum:
        addMidiInput();
        addOutputChannel();
        break;
    default:
        break;
    }
}

void CTrack::openEditor(int how) {
    if (trackType != kTrackDrum) return;
    if (editorOpener) editorOpener(this, how);
}

void CTrack::idle() {
    idleRecording();
    // The inserts on a drum track's pad channels (their windows refresh).
    if (trackType == kTrackDrum && padStrip)
        for (CChannel* c : listItems<CChannel>(padStrip->outputChannels)) c->idleInserts();
    // The arpeggiator's and the chord pads' windows, and the pads' lights.
    if (arpeggiator) arpeggiator->idle();
    if (chord) chord->idle();
    CComp::idle();
}

void CTrack::prepare(int frames) {
    if (arpeggiator) arpeggiator->prepare(frames);
    // Only a drum track plays its kit: the send effects' inputs and the pad
    // channels are cleared for the hits of this block.
    if (trackType == kTrackDrum) {
        if (drumKit) drumKit->clearFx(frames);
        if (padStrip) padStrip->prepare(frames);
    }
    CComp::prepare(frames);
}

void CTrack::processChannels(int frames) {
    CChannel* own = firstOutputChannel();
    if (trackType == kTrackDrum && padStrip && own && own->bufferL && !channelsDone() && !isProcessing() &&
        !padStrip->outputDone()) {
        padStrip->processChannels(frames);
        padStrip->outputStage(frames);
        for (CChannel* pad : listItems<CChannel>(padStrip->outputChannels)) {
            if (!pad->bufferL || !pad->bufferR) continue;
            int n = frames < pad->bufferFrames ? frames : pad->bufferFrames;
            if (n > own->bufferFrames) n = own->bufferFrames;
            for (int i = 0; i < n; i++) {
                own->bufferL[i] += pad->bufferL[i];
                own->bufferR[i] += pad->bufferR[i];
            }
        }
    }
    CComp::processChannels(frames);
}

void CTrack::syncPadStrip() {
    if (!padStrip) return;
    padStrip->outputChannels.clear();
    if (!drumLayer) return;
    for (CSound* s : listItems<CSound>(drumLayer->sounds))
        if (CChannel* ch = padChannelOf(s)) padStrip->outputChannels.add(ch);
}

void CTrack::setBlockSize(int frames) {
    if (drumKit) drumKit->setBlockSize(frames);
    if (trackType == kTrackDrum && drumLayer) {
        for (CSound* s : listItems<CSound>(drumLayer->sounds)) {
            CChannel* ch = padChannelOf(s);
            if (!ch) continue;
            ch->allocBuffers(frames);
            for (CComp* ins : listItems<CComp>(ch->inserts)) ins->setBlockSize(frames);
        }
    }
    if (arpeggiator) arpeggiator->setBlockSize(frames);
    CComp::setBlockSize(frames);
}

void CTrack::setSuspended(int on) {
    for (CChannel* ch : listItems<CChannel>(outputChannels))
        for (CComp* ins : listItems<CComp>(ch->inserts)) ins->setSuspended(on);
    CComp::setSuspended(on);
}

void CTrack::load(CStream* stream, int end) {
    // The song blocks restore a track; its own payload is skipped.
    CComp::load(stream, end);
}

void CTrack::deleteItem(CBase* item) {
    if (!item || item->type != 1 || !sequencer) return;
    if (deleteDrumSoundHook) deleteDrumSoundHook(sequencer, item);
}

bool CTrack::isActiveTarget(CComp* channel) { return sequencer && sequencer->isActiveTarget(channel); }

void CTrack::refreshEditors() {
    if (arpeggiator) arpeggiator->raiseChange(changeRedraw);
    if (chord) chord->raiseChange(changeRedraw);
}

int32_t CTrack::setNoteScroll(int32_t y) {
    const int64_t most = static_cast<int64_t>(128) * noteRowHeight - noteViewHeight + 20;
    int64_t s = y > 0 ? y : 0;
    if (s > most) s = most;
    noteViewScroll = static_cast<int32_t>(s);
    return noteViewScroll;
}

int32_t CTrack::noteScroll() const { return trackType == kTrackDrum ? 0 : noteViewScroll; }

void CTrack::setNoteRowHeight(int32_t h) {
    const int32_t old = noteRowHeight > 0 ? noteRowHeight : 1;
    const int32_t centre = (noteViewScroll + noteViewHeight / 2) / old;
    noteRowHeight = h < 2 ? 2 : h;
    setNoteScroll(centre * noteRowHeight - noteViewHeight / 2);
}
