#include "sequencer.h"
#include "engine/comp_panel.h"
#include "sequencer/playback/record_thread.h"

#include <algorithm>
#include <cstring>

#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/sequencer_link.h"
#include "engine/stretch_kit.h"
#include "engine/undo.h"
#include "folders.h"
#include "freeze_entry.h"
#include "drum_kit.h"
#include "edit_state.h"
#include "event_moves.h"
#include "grid.h"
#include "instruments/synth.h"
#include "instruments/drum_pad.h"
#include "instruments/sound.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "lane.h"
#include "part.h"
#include "part_operations.h"
#include "program.h"
#include "program_selector.h"
#include "part_sort.h"
#include "sequencer/edit/file_replace.h"
#include "song_consistency.h"
#include "song_parts.h"
#include "track.h"
#include "unique_name.h"

CSequencer::EditorOpener CSequencer::editorOpener = nullptr;
CEditorComp::EditorOpener CEditorComp::editorOpener = nullptr;

namespace {

// Whether a track's freeze list holds an entry that stands in for the
// instrument: then the instrument skips its own rendering.
bool frozenCheck(CList* entries, CComp* instrument) {
    if (!entries) return false;
    for (CFreezeEntry* f : listItems<CFreezeEntry>(*entries)) {
        if (f->frozen != instrument || !f->channel || !f->clip) continue;
        CAudioFile* file = f->clip->sample;
        if (file && file->loaded) return true;
    }
    return false;
}

void setDefaultOptions(uint8_t* o) {
    std::memset(o, 0, 32);
    o[kOptAutoscroll] = 1;
    o[kOptPartContent] = 1;
    o[kOptMonitorMode] = kModeAuto;
    o[kOptThruMode] = kModeAuto;
    o[kOptNoteSettings] = 1;
    setOptionFloat(o, kOptZoom, 64.0f);
    o[kOptNumerator] = 4;
    o[kOptDenominator] = 4;
}

void swapPartLists(CBase* part, CBase* other) {
    if (part->kind != kindPart || other->kind != kindPart) return;
    static_cast<CPart*>(part)->swapEvents(static_cast<CPart*>(other));
}

// Applies a step's recorded event swaps that are still to be made.
struct CLateSwaps : CCommand {
    explicit CLateSwaps(CSequencer* s) : sequencer(s) {}
    void invoke(void* arg) override {
        CUndoAction* step = static_cast<CUndoAction*>(arg);
        for (CUndoChange* c : listItems<CUndoChange>(step->changes))
            if (c->swapPending) sequencer->objectChanged(c, 1);
        sequencer->changesDone(step, 1);
    }
    CSequencer* sequencer;
};

// The engine's views ask for the selected track (the MIDI In window shows
// its instrument); the song's lanes are walked under the engine guard.
CComp* selectedTrackOf(CComp* comp) {
    if (!comp || comp->type != compSequencer) return nullptr;
    CProjectLock lock(comp->project);
    return static_cast<CSequencer*>(comp)->firstSelectedTrack();
}

}  // namespace

float optionFloat(const uint8_t* o, int at) {
    float v;
    std::memcpy(&v, o + at, sizeof v);
    return v;
}
int32_t optionInt(const uint8_t* o, int at) {
    int32_t v;
    std::memcpy(&v, o + at, sizeof v);
    return v;
}
void setOptionFloat(uint8_t* o, int at, float v) { std::memcpy(o + at, &v, sizeof v); }
void setOptionInt(uint8_t* o, int at, int32_t v) { std::memcpy(o + at, &v, sizeof v); }

int32_t addUniqueInt(int32_t* values, int32_t count, int32_t value) {
    if (value < 0 || count >= 16 || count < 0) return count;
    for (int32_t i = 0; i < count; i++)
        if (values[i] == value) return count;
    values[count] = value;
    return count + 1;
}

CSequencer::CSequencer(CProject* project)
    : CComp(project), externalSyncMode(project && project->externalSync == 1 ? 1 : 0), playingFlag(0),
      recordingFlag(0), recordingFinished(1), previewSwitch(1), autoQuantize(0), runningTime(0.0), blockL(nullptr),
      blockR(nullptr), readWork(nullptr), readWorkFloats(0), blockFrames(0), editorComp(nullptr),
      grid(new CGrid), editState(nullptr), remixCounter(0), stepCounter(0), stepNoteCount(0),
      stepKeysHeld(0), keepLoop(0) {
    name = "Sequencer";
    kind = kindComp;
    type = compSequencer;
    setSelectedTrackHook(selectedTrackOf);
    std::memset(stepNotes, 0, sizeof stepNotes);
    if (project) project->addStreamClient(this);
    setDefaultOptions(options);
    editorRect.width = 480;
    editorRect.height = 400;
    setBlockSize(project ? project->blockSize : 1024);
    editorComp = new CEditorComp(project, this);
    editState = new CEditState(grid);
    grid->setObserver(new CGridObserver(this, &copyTimeSignatureToGrid));
    // Undo and redo exchange a part's events with a copy's through this.
    setPartSwapHook(swapPartLists);
    if (project) {
        project->undoGuardHook = &guardUndoForEdits;
        project->undoGuardContext = this;
        project->readOption("track-noteh", 8);
        project->readOption("editor-noteh", 8);
    }
    setFrozenCheck(frozenCheck);
    loadSettings();
}

CSequencer::~CSequencer() {
    saveSettings();
    // The song window goes while the song it shows still stands: its
    // widgets and strips let go of tracks, lanes and the grid.
    if (editor) delete panelLink(editor);
    editor = nullptr;
    // The record thread ends before the tracks and their takes go.
    delete recordThread;
    recordThread = nullptr;
    if (project) project->removeStreamClient(this);
    if (project && project->undoGuardContext == this) {
        project->undoGuardHook = nullptr;
        project->undoGuardContext = nullptr;
    }
    delete[] blockL;
    delete[] blockR;
    delete[] readWork;
    delete editorComp;
    delete editState;
    // The tracks own the pins that these lists show.
    midiInputs.clear();
    midiOutputs.clear();
    audioInputs.clear();
    outputChannels.clear();
    for (CTrack* t : listItems<CTrack>(tracks)) delete t;
    tracks.clear();
    for (CPart* p : listItems<CPart>(partPool)) delete p;
    partPool.clear();
    for (CAudioFile* f : listItems<CAudioFile>(samplePool)) delete f;
    samplePool.clear();
    for (CPart* p : listItems<CPart>(clipboard)) delete p;
    clipboard.clear();
    delete grid;
    // While the sequencer is whole: their freeze entries take their files
    // out of its stream table.
    for (CBase* p : listItems<CBase>(programs)) delete p;
    programs.clear();
}

void copyTimeSignatureToGrid(CSequencer* seq, CGrid* grid) {
    // A signature no bar can have (a damaged song) leaves the grid's.
    if (seq && grid) grid->setTimeSignature(seq->options[kOptNumerator], seq->options[kOptDenominator]);
}

void CSequencer::openEditor(int how) {
    if (editorOpener) editorOpener(this, how);
}

void CSequencer::idle() {
    for (CTrack* t : listItems<CTrack>(tracks)) t->idle();
    // The song window's idle (through the component's), then the part editor's.
    CComp::idle();
    if (editorComp) editorComp->idle();
    // Told once while the song window exists, shown or hidden (closed, or
    // another page shows): a recording refused from the transport is never
    // refused untold. A song whose window was never opened only clears it.
    if ((changeFlags.fetch_and(~changeSeqTakeFolder) & changeSeqTakeFolder) && editor)
        showMessage(CStr("Record"), CStr("Project must be saved before you can record audio"));
}

void CSequencer::meterDecay(float step) {
    for (CTrack* t : listItems<CTrack>(tracks)) {
        if (t->trackType != kTrackDrum || !t->drumKitProgram()) continue;
        t->drumKitProgram()->decayMeters(step);
        t->drumKitProgram()->forEachSound([step](CSound* s) {
            if (CChannel* c = padChannelOf(s)) c->decayPeaks(step);
        });
    }
    CComp::meterDecay(step);
}

void CSequencer::setBlockSize(int frames) {
    for (CTrack* t : listItems<CTrack>(tracks)) t->setBlockSize(frames);
    delete[] blockL;
    delete[] blockR;
    delete[] readWork;
    blockFrames = frames > 0 ? frames : 0;
    blockL = new float[blockFrames + 1]();
    blockR = new float[blockFrames + 1]();
    // The audio file read's work area: a chunk of up to a block at up to 16
    // source frames per output frame (faster voices read in pieces), or the
    // whole input of a stretch wrapper made for this block size.
    const int n = blockFrames > 0 ? blockFrames : 1;
    const int interpolated = CAudioFile::scratchFloats(n, 16.0);
    const int stretched = CAudioFile::scratchFloats(stretchInputCapacity(n), 1.0);
    readWorkFloats = interpolated > stretched ? interpolated : stretched;
    readWork = new float[readWorkFloats]();
    CComp::setBlockSize(frames);
}

void CSequencer::setSampleRate(double rate) {
    for (CTrack* t : listItems<CTrack>(tracks)) {
        t->setSampleRate(rate);
        // The pads' channels: their inserts and EQ.
        if (t->padStrip) t->padStrip->setSampleRate(rate);
    }
}

void CSequencer::outputStage(int frames) {
    for (CTrack* t : listItems<CTrack>(tracks)) t->outputStage(frames);
}

void CSequencer::processChannels(int frames) {
    for (CTrack* t : listItems<CTrack>(tracks)) t->processChannels(frames);
}

CStr CSequencer::pinName(CBase* pin) {
    for (CTrack* t : listItems<CTrack>(tracks)) {
        if (t->midiInputs.indexOf(pin) >= 0 || t->midiOutputs.indexOf(pin) >= 0 ||
            t->audioInputs.indexOf(pin) >= 0 || t->outputChannels.indexOf(pin) >= 0)
            return t->getName();
    }
    // A track named as the object of a cable.
    if (pin && tracks.indexOf(pin) >= 0) return static_cast<CTrack*>(pin)->getName();
    return CComp::pinName(pin);
}

void CSequencer::reorderPins() {
    // The block's prepare walks these lists: they change between blocks.
    CProjectLock lock(project);
    reorderPinsNow();
}

void CSequencer::reorderPinsNow() {
    int mi = 0, mo = 0, ai = 0, oc = 0;
    for (CTrack* t : listItems<CTrack>(tracks)) {
        const int32_t ty = t->trackType;
        if ((ty == kTrackInstrument || ty == kTrackDrum) && t->firstMidiInput() &&
            midiInputs.indexOf(t->firstMidiInput()) >= mi)
            moveListItem(midiInputs, t->firstMidiInput(), mi++, true);
        if (ty == kTrackInstrument && t->firstMidiOutput() && midiOutputs.indexOf(t->firstMidiOutput()) >= mo)
            moveListItem(midiOutputs, t->firstMidiOutput(), mo++, true);
        if (ty == kTrackAudio && t->firstAudioInput() && audioInputs.indexOf(t->firstAudioInput()) >= ai)
            moveListItem(audioInputs, t->firstAudioInput(), ai++, true);
        if ((ty == kTrackAudio || ty == kTrackDrum) && t->firstOutputChannel() &&
            outputChannels.indexOf(t->firstOutputChannel()) >= oc)
            moveListItem(outputChannels, t->firstOutputChannel(), oc++, true);
    }
}

void CSequencer::prepareSave() {
    CComp::prepareSave();
    reorderPins();
}

void CSequencer::createPorts() {
    CProgram* p = newProgram();
    programs.add(p);
    if (currentProgramIndex < 0 || currentProgramIndex >= programs.count) currentProgramIndex = 0;
    refreshCurrentLanes();
}

CProgram* CSequencer::newProgram() {
    CProgram* p = new CProgram(this);
    p->setName(makeUniqueName(CStr("Mix "), this, 1));
    for (CTrack* t : listItems<CTrack>(tracks)) p->lanes.add(new CLane(p, t));
    return p;
}

CProgram* CSequencer::programAtIndex(int i) {
    if (i < 0 || i >= programs.count) return nullptr;
    return static_cast<CProgram*>(programs.getAt(i));
}

CProgram* CSequencer::currentProgram() { return programAtIndex(currentProgramIndex); }

void CSequencer::setProgram(int i) { selectProgram(this, i); }

void CSequencer::refreshCurrentLanes() {
    // Readers on other threads copy them under the model lock.
    CProjectReadLock lock(project);
    const std::vector<CLane*> shown = shownLanes(currentProgram());
    CListNode* n = shownLaneList.head;
    size_t i = 0;
    for (; n && i < shown.size(); n = n->next, ++i) n->item = shown[i];
    while (shownLaneList.count > static_cast<int32_t>(shown.size())) shownLaneList.removeAt(shownLaneList.count - 1);
    for (; i < shown.size(); ++i) shownLaneList.add(shown[i]);
}

void CSequencer::adoptPins(CTrack* t) {
    for (void* p : listItems<void>(t->midiInputs)) midiInputs.addUnique(p);
    for (void* p : listItems<void>(t->midiOutputs)) midiOutputs.addUnique(p);
    for (void* p : listItems<void>(t->audioInputs)) audioInputs.addUnique(p);
    for (void* p : listItems<void>(t->outputChannels)) outputChannels.addUnique(p);
}

void CSequencer::releasePins(CTrack* t) {
    for (void* p : listItems<void>(t->midiInputs)) midiInputs.remove(p);
    for (void* p : listItems<void>(t->midiOutputs)) midiOutputs.remove(p);
    for (void* p : listItems<void>(t->audioInputs)) audioInputs.remove(p);
    for (void* p : listItems<void>(t->outputChannels)) outputChannels.remove(p);
}

int CSequencer::getLength() {
    CProgram* p = currentProgram();
    if (!p) return 0;
    if (isPatternMode()) {
        int64_t sum = 0;
        for (CPattern* pat : listItems<CPattern>(p->patterns))
            if (pat->marker) sum += pat->marker->length;
        return sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
    }
    int64_t end = 0;
    for (CLane* l : listItems<CLane>(p->lanes))
        for (CPart* part : listItems<CPart>(l->parts)) {
            int64_t e = static_cast<int64_t>(part->start) + partLength(part);
            if (e > end) end = e;
        }
    return end > INT32_MAX ? INT32_MAX : static_cast<int>(end);
}

double CSequencer::transportValue(int k) {
    CProgram* p = currentProgram();
    if (!p) return 0.0;
    switch (k) {
    case 1: return p->positionSet;
    case 2: return p->loopOn;
    case 3: return p->loopStart;
    case 4: return p->loopEnd;
    case 5: return p->previousPosition;
    default: return 0.0;
    }
}

void CSequencer::setLoop(int on) {
    if (CProgram* p = currentProgram()) p->loopOn = on ? 1 : 0;
}

int CSequencer::isLooping() {
    CProgram* p = currentProgram();
    return p ? p->loopOn : 0;
}

void CSequencer::getLocators(int* left, int* right) {
    CProgram* p = currentProgram();
    if (!p) {
        CComp::getLocators(left, right);
        return;
    }
    if (left) *left = p->loopStart;
    if (right) *right = p->loopEnd;
}

void CSequencer::setLocators(int a, int b) {
    CProgram* p = currentProgram();
    if (!p) return;
    CProjectLock lock(project);  // the two ends change together
    p->loopStart = a < b ? a : b;
    p->loopEnd = a < b ? b : a;
    raiseChange(changeSeqTransport);
}

double CSequencer::positionTicks() {
    CProgram* p = currentProgram();
    return p ? p->position : 0.0;
}

double CSequencer::positionInSamples() {
    CProgram* p = currentProgram();
    return p ? p->samplePosition : 0.0;
}

void CSequencer::timeSignature(int* num, int* den) {
    if (num) *num = options[kOptNumerator];
    if (den) *den = options[kOptDenominator];
}

void CSequencer::play() {
    CProjectLock lock(project);
    if (playingFlag.load()) return;
    runningTime = 0.0;
    playingFlag.store(1);
    if (CProgram* p = currentProgram()) p->start();
    raiseChange(changeSeqTransport);
}

void CSequencer::stop() {
    CProjectLock lock(project);
    if (playingFlag.load()) {
        for (CProgram* p : listItems<CProgram>(programs)) {
            if (p->started) p->stopRequest.store(1);
            if (p->queuedPattern >= 0) {
                p->currentPattern = p->queuedPattern;
                p->queuedPattern = -1;
            }
        }
        playingFlag.store(0);
    }
    if (recordingFlag.load()) {
        recordingFlag.store(0);
        // The record thread's cycles end; finishing the pass writes the rest.
        if (recordThread) recordThread->busy.store(0);
    }
    raiseChange(changeSeqTransport);
}

void CSequencer::setPosition(double ticks) {
    CProjectLock lock(project);
    CProgram* p = currentProgram();
    if (recordingFlag.load() || !p) return;
    // A position no song reaches (or NaN) is the start.
    const double t = ticks > 0.0 && ticks < 2.0e9 ? ticks : 0.0;
    p->position = t;
    p->previousPosition = t;
    p->positionSet = t;
    const float rate = project ? project->sampleRate : 44100.0f;
    const double s = ticksToSamples(0, static_cast<int32_t>(t), static_cast<int32_t>(rate));
    p->setSamplePosition(s);
    if (p->started)
        __atomic_fetch_or(&p->flags, kProgramReseek, __ATOMIC_ACQ_REL);
    else
        raiseChange(changeSeqPositionStopped);
}

void CSequencer::playItem(CBase* item, float gain) { previewSound(dynamic_cast<CSampleSound*>(item), gain); }

CComp* CSequencer::findByChannel(CChannel* channel) {
    for (CTrack* t : listItems<CTrack>(tracks))
        if (channel && t->firstOutputChannel() == channel) return t;
    return nullptr;
}

bool CSequencer::isActiveTarget(CComp* comp) {
    // The slot passes the channel as it passes any target.
    CChannel* channel = reinterpret_cast<CChannel*>(comp);
    CTrack* t = static_cast<CTrack*>(findByChannel(channel));
    CProgram* program = currentProgram();
    CLane* lane = t && program ? program->laneOf(t) : nullptr;
    if (!lane) return false;
    for (CFreezeEntry* f : listItems<CFreezeEntry>(lane->freezeEntries))
        if (f->frozen == t && f->channel && f->clip && f->clip->sample) return true;
    return false;
}

bool CSequencer::holdsPart(CPart* part) {
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes))
            if (l->parts.indexOf(part) >= 0) return true;
    return false;
}

void CSequencer::applyLateSwaps(CUndoAction* step) {
    if (!step || !project) return;
    bool pending = false;
    for (CUndoChange* c : listItems<CUndoChange>(step->changes)) pending = pending || c->swapPending;
    // A step not yet applied makes its swaps when it is.
    if (!pending || project->undoList.indexOf(step) < 0) return;
    project->queueCommand(new CLateSwaps(this), step);
}

namespace {

void addSelectedNoteOns(CList* out, CPart* part) {
    for (CEventNode* e = part ? part->mainList().head() : nullptr; e; e = e->next)
        if ((e->flags & kEventSelected) && isNoteOn(static_cast<CMidiEvent*>(e)->message)) out->add(e);
}

}  // namespace

// The selected note-ons of both sides of a MIDI part's event exchange, by
// the change's kind (deleted notes are only in the copy, added ones only in
// the part): made once, at the first application (on the thread that
// commits, between blocks), and matched again by undo and redo, so that a
// selection changed meanwhile does not change which note-offs follow.
void CSequencer::noteAffectedNotes(CUndoChange* change) {
    CPart* c = static_cast<CPart*>(change->item);
    if (!c || c->kind != kindPart || c->type != kPartMidi || change->scratch.count > 0) return;
    // Only the kinds whose note-offs move or end: a transpose or a quantize
    // (kind 0) leaves the sounding notes to end when they were due.
    const int32_t k = change->changeKind;
    if (k == 6 || k == 2 || k == kChangeResized) addSelectedNoteOns(&change->scratch, static_cast<CPart*>(change->partner));
    if (k == 2 || k == kChangeResized || k == kChangeNoteAdded) addSelectedNoteOns(&change->scratch, c);
}

void CSequencer::stopPlayingFile(CAudioFile* file) {
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes)) l->endVoicesOf(file);
}

void CSequencer::giveBackStretches() {
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes)) l->giveBackStretches();
}

void CSequencer::objectChanged(CUndoChange* change, int arg) {
    if (!change) return;
    // A file replaced on the clipboard: nothing of the song changes.
    if (CClipboardFileSwap* swap = dynamic_cast<CClipboardFileSwap*>(change->partner)) {
        swap->exchange(this, arg);
        return;
    }
    // A part made a ghost of a new pooled source (a ghost copy drag).
    if (change->changeKind == kChangeAliasSource && change->item && change->scratch.count == 1) {
        CPart* source = static_cast<CPart*>(change->scratch.getAt(0));
        static_cast<CPart*>(change->item)->aliasSource = arg == 2 ? nullptr : source;
    }
    // Made between blocks: the conversions search the rebuilt index from
    // the next block on, and no program keeps a marker the step took out.
    if (change->changeKind == kChangeTempo || dynamic_cast<CTempoPart*>(change->item))
        for (CProgram* p : listItems<CProgram>(programs)) p->tempoListChanged();
    if (dynamic_cast<CMarkerPart*>(change->item))
        for (CProgram* p : listItems<CProgram>(programs)) p->dropStaleMarkers();
    // A pad that joins as the current one becomes it; a kit whose current
    // pad left takes its first pad (a pad deleted, a kit replaced, undone).
    if (CSound* sound = dynamic_cast<CSound*>(change->item))
        if (CSynthLayer* kit = sound->layer) {
            if (change->changeKind == kChangePadBecomesCurrent && arg != 2 && kit->sounds.indexOf(sound) >= 0)
                kit->currentSound = sound;
            else if (kit->sounds.indexOf(kit->currentSound) < 0)
                kit->currentSound = kit->sounds.count > 0 ? kit->soundAt(0) : nullptr;
        }
    // Recorded on the GUI thread, made here between blocks: a lane never
    // walks one part's lists while they are exchanged.
    if (arg == 1 && change->swapPending) {
        change->swapPending = 0;
        swapPartEvents(change->item, change->partner);
        noteAffectedNotes(change);
    }
    // The same for an edit recorded as its changed nodes: made at the first
    // application and redo, taken back by undo.
    CEventMoves* moves = dynamic_cast<CEventMoves*>(change->partner);
    if (moves && moves->made() == (arg == 2)) moves->exchange();
    // A pad that left its kit (deleted, replaced, an insertion undone) is
    // freed with the undo history: no voice may go on playing it.
    if (CDrumPad* pad = dynamic_cast<CDrumPad*>(change->item))
        for (CTrack* t : listItems<CTrack>(tracks)) {
            // The pad's channel belongs to the track whose kit it left.
            CSynthLayer* kit = t->trackType == kTrackDrum ? t->drumKitLayer() : nullptr;
            if (!kit || pad->channel->owner != t || kit->sounds.indexOf(pad) >= 0) continue;
            for (CProgram* p : listItems<CProgram>(programs))
                if (CLane* l = p->laneOf(t)) l->stopVoices();
        }
    // A program taken out while it plays hands its pending note-offs to the
    // current program's lanes (which send them at their next block, started
    // or not), so no note hangs; it stops where it is, so that an undo brings
    // it back standing still.
    if (CProgram* gone = dynamic_cast<CProgram*>(change->item)) {
        CProgram* cur = currentProgram();
        if (programs.indexOf(gone) < 0) {
            for (CLane* l : listItems<CLane>(gone->lanes)) {
                if (CLane* to = cur && cur != gone ? cur->laneOf(l->track) : nullptr) {
                    for (int i = 0; i < l->pending->count; i++) {
                        const CMidiBufferEvent& e = l->pending->entries[i];
                        to->pending->insertSorted(0.0, e.message, e.kind, e.value, e.index, nullptr, nullptr);
                    }
                    l->pending->clear();
                }
                l->stopVoices();
            }
            // The program that becomes current takes the transport over
            // at the next block (processPrograms).
            if (gone->started && playingFlag.load()) {
                handOverPosition = gone->position;
                handOverSample = gone->samplePosition;
                handOverPending = 1;
            }
            gone->started = 0;
            gone->stopRequest.store(0);
            // Its parts left with it: the part editor lets go of one.
            if (editorComp && editorComp->editedPart) touched.checkEditedPart = true;
        }
        return;
    }
    // A step-record part taken out of the song stops step recording before
    // the step that holds it can be dropped (and the part freed): looked
    // for once the step's changes are made (changesDone).
    touched.checkHeldParts = true;
    // Cursors point into the parts' event lists: every lane that holds an
    // edited part (or whose part list changed) seeks again at its next
    // block, and stops what it plays first.
    CPart* part = change->item && change->item->kind == kindPart ? static_cast<CPart*>(change->item) : nullptr;
    // An instrument lane's note-offs of the changed notes (or of a part that
    // went or moved) fall due or move with them; its other notes sound on,
    // also those of a part copied (a duplicate makes it a ghost).
    if (part && change->partner && (change->partner->kind == kindPart || moves))
        shiftChangedNotes(this, change, arg);
    else if (part && partChangeEndsNotes(change, arg))
        touched.released.push_back(part);
    // An audio part moved, added or taken out replays only its own clips;
    // an exchange of its events (or a change of another kind) has the audio
    // lanes that hold it stop and seek whole.
    if (part && !change->partner && endChangedPartClips(this, change, arg)) {
        touched.replayed.push_back(part);
    } else if (part) {
        touched.wholeParts.push_back(part);
        if (part->aliasSource) touched.wholeParts.push_back(part->aliasSource);
    }
    // A part moved between lane lists that is no ghost and has none needs
    // no search: the lists it left and entered are the lanes it touched.
    // The lanes are found once per step.
    const bool listed = change->applyFrom || change->applyTo || change->forwardFrom || change->forwardTo;
    const bool search = part && (!listed || part->aliasSource || part->aliasCount > 0 || partPool.indexOf(part) >= 0);
    for (const CList* l : {change->applyFrom, change->applyTo, change->forwardFrom, change->forwardTo})
        if (l) touched.lists.push_back(l);
    if (search) {
        touched.parts.push_back(part);
        if (part->aliasSource) touched.sources.push_back(part->aliasSource);
    }
    // A lane that leaves its program (its track deleted) ends what it plays
    // now, note-offs first, its voices without a tail: it plays no further
    // block, and a tail would sound again beside what it starts once back.
    // Back from its removal it seeks (one added is sought by its first
    // block, as a lane not yet active); a lane moved among the rows plays on
    // (a seek would start its clips, or its frozen file, a second time).
    if (CLane* lane = dynamic_cast<CLane*>(change->item)) {
        if (lane->program && lane->program->lanes.indexOf(lane) < 0) {
            lane->stopVoices();
            lane->freeVoices();
        } else if (arg == 2 && change->forwardFrom && !change->forwardTo && lane->program && lane->program->started) {
            lane->setFlags(kLaneSeek);
        }
    }
    // A part that asked to be shown: the window scrolls at its next idle.
    if (part && (part->flags & kPartScrollIntoView)) {
        part->flags &= ~kPartScrollIntoView;
        scrollRequest.store(part);
        raiseChange(changeSeqParts);
    }
    // The part editor lets go of a part no lane holds any more.
    if (editorComp && editorComp->editedPart &&
        (part || change->item == editorComp->editedLane || dynamic_cast<CTrack*>(change->item)))
        touched.checkEditedPart = true;
    // Tracks came or went: their pins move up to their tracks' places.
    if (dynamic_cast<CTrack*>(change->item)) reorderPinsNow();
}

namespace {

bool among(const std::vector<const void*>& sorted, const void* p) {
    return p && std::binary_search(sorted.begin(), sorted.end(), p);
}

void sortUnique(std::vector<const void*>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

void CSequencer::changesDone(CUndoAction* step, int arg) {
    (void)arg;
    // Another program current: other lanes, maybe other frozen tracks, whose
    // paths' latencies change.
    if (step && (step->changeFlags & changeSeqProgram) && project) project->raiseChange(changeRouting);
    CTouchedLanes& t = touched;
    // The notes of the parts that went or moved end at once, found for
    // all of them in one pass over the waiting note-offs.
    if (!t.released.empty()) {
        sortUnique(t.released);
        releasePartNotes(this, t.released.data(), t.released.size());
    }
    // The clips of the parts that went or moved end before any part's
    // clips start again: one pass over each audio lane's voices.
    if (!t.ended.empty()) {
        sortUnique(t.ended);
        for (CProgram* p : listItems<CProgram>(programs))
            for (CLane* l : listItems<CLane>(p->lanes))
                if (l->track && l->track->trackType == kTrackAudio && l->freezeEntries.count == 0)
                    l->endPartClips(t.ended.data(), t.ended.size());
    }
    if (!t.lists.empty() || !t.parts.empty()) {
        sortUnique(t.lists);
        sortUnique(t.parts);
        sortUnique(t.sources);
        sortUnique(t.wholeParts);
        sortUnique(t.replayed);
        for (CProgram* p : listItems<CProgram>(programs))
            for (CLane* l : listItems<CLane>(p->lanes)) {
                // The lane's list was named, or it holds a searched part, its
                // source or a ghost of it.
                bool hit = among(t.lists, &l->parts);
                if (!hit && !t.parts.empty())
                    for (CPart* q : listItems<CPart>(l->parts))
                        if (among(t.parts, q) || among(t.sources, q) || among(t.parts, q->aliasSource)) {
                            hit = true;
                            break;
                        }
                if (!hit) continue;
                // Lanes play their parts in start order; a moved or new part may break it.
                if (!partsInOrder(&l->parts)) sortPartList(&l->parts);
                if (!p->started) continue;
                const int32_t type = l->track ? l->track->trackType : 0;
                if (l->freezeEntries.count > 0) {
                    // A frozen lane plays its file, which a seek would start
                    // a second time: only its parts' automation moves, off
                    // the nodes the step took out.
                    l->setFlags(kLaneAutomationSeek);
                } else if (type == kTrackInstrument) {
                    l->setFlags(kLaneSeek);
                } else if (type != kTrackAudio) {
                    l->setFlags(kLaneStop | kLaneSeek);
                } else {
                    // A part that changed itself starts its own clips where
                    // the song stands, the step's values all written; the
                    // lane's other clips play on.
                    bool whole = false;
                    for (CPart* q : listItems<CPart>(l->parts))
                        whole = whole || among(t.wholeParts, q) || among(t.wholeParts, q->aliasSource);
                    if (whole) {
                        l->setFlags(kLaneStop | kLaneSeek);
                        continue;
                    }
                    for (CPart* q : listItems<CPart>(l->parts))
                        if (among(t.replayed, q)) l->seekPart(p->position, q, 0);
                }
            }
    }
    if (t.checkHeldParts)
        if (CPart* stepped = stepCursor.part())
            if (!holdsPart(stepped)) stepCursor.clear();
    if (t.checkEditedPart && editorComp && editorComp->editedPart && !holdsPart(editorComp->editedPart))
        editorComp->setPart(nullptr, nullptr);
    // Tracks, lanes, folders or the program may have changed.
    refreshCurrentLanes();
    // The vectors keep their room for the next step.
    t.lists.clear();
    t.parts.clear();
    t.sources.clear();
    t.wholeParts.clear();
    t.replayed.clear();
    t.ended.clear();
    t.released.clear();
    t.checkHeldParts = t.checkEditedPart = false;
}

void CSequencer::collectSends(CList* out) {
    CComp::collectSends(out);
    if (!out) return;
    for (CTrack* t : listItems<CTrack>(tracks)) {
        CSynthLayer* kit = t->trackType == kTrackDrum ? t->drumKitLayer() : nullptr;
        if (!kit) continue;
        for (int i = 0; i < kit->sounds.count; ++i) {
            CDrumPad* pad = dynamic_cast<CDrumPad*>(kit->soundAt(i));
            if (!pad || !pad->channel) continue;
            CSendsRecord* r = new CSendsRecord;
            pad->channel->collectSends(r);
            out->add(r);
        }
    }
}

CEditorComp::CEditorComp(CProject* project, CSequencer* seq)
    : CComp(project), sequencer(seq), editedPart(nullptr), editedLane(nullptr) {
    name = "Editor";
    kind = kindComp;
    type = compEditor;
    std::memset(editorOptions, 0, sizeof editorOptions);
    setOptionFloat(editorOptions, 0, 96.0f);
    setOptionInt(editorOptions, 4, 0);
    setOptionInt(editorOptions, 8, 64);
    editorOptions[12] = 0;
    editorOptions[13] = 8;
    editorRect.width = 640;
    editorRect.height = 480;
}

void CEditorComp::openEditor(int how) {
    if (editorOpener) editorOpener(this, how);
}

void CEditorComp::setPosition(double ticks) {
    if (sequencer) sequencer->setPosition(ticks);
}

void CEditorComp::getLocators(int* left, int* right) {
    if (sequencer) sequencer->getLocators(left, right);
    else CComp::getLocators(left, right);
}

void CEditorComp::setLocators(int a, int b) {
    if (sequencer) sequencer->setLocators(a, b);
}

double CEditorComp::positionTicks() { return sequencer ? sequencer->positionTicks() : 0.0; }

void CEditorComp::timeSignature(int* num, int* den) {
    if (sequencer) sequencer->timeSignature(num, den);
    else CComp::timeSignature(num, den);
}

CBase* CEditorComp::programAt(int i) {
    if (!sequencer) return nullptr;
    return i == -1 ? sequencer->currentProgram() : sequencer->programAtIndex(i);
}

void CEditorComp::setPart(CLane* lane, CPart* part) {
    if (part == editedPart) return;
    editedPart = part;
    editedLane = lane;
    raiseChange(changeSeqEditedPart);
}
