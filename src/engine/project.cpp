#include "engine/project.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/background_threads.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/controller_map.h"
#include "engine/engine_callback.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/engine_os.h"
#include "engine/metronome.h"
#include "engine/midi_buffer.h"
#include "engine/undo.h"
#include "engine/worker_pool.h"
#include "framework/base/thread.h"

const char* const productName = "tonavoQV";
const char* const versionText = "3.0";
const char* const shortVersion = "30";
const char* const releaseDate = "20160510";

CStr getVersionString() { return CStr(versionText); }

std::atomic<CProject*> currentProject{nullptr};

namespace {

template <typename T>
void deleteAll(CList& list) {
    while (list.count > 0) {
        T* item = static_cast<T*>(list.getAt(list.count - 1));
        list.removeAt(list.count - 1);
        delete item;
    }
}

float* newScratch(int n) { return n > 0 ? static_cast<float*>(std::calloc(n, sizeof(float))) : nullptr; }

}  // namespace

CProject::CProject(CComp* owner, bool single)
    : CComp(this), blockSize(1024), sampleRate(44100.0f), inverseSampleRate(1.0f / 44100.0f), position(0),
      sampleCounter(0), tempo(kDefaultTempo), setTempoValue(kDefaultTempo), playing(0), recording(0), loopOn(0), loopStart(0),
      loopEnd(3840), transportRequest(false), transportPulse(0), externalSync(0), playStartTime(0),
      playStartPosition(0), singleCore(single), multicore(0), pool(nullptr), firstSequencer(nullptr),
      firstAudioOut(nullptr), lastAudioOut(nullptr), scratch{nullptr, nullptr, nullptr, nullptr}, masterVolume(1.0f), midiActivity(0),
      offlinePosted(false), offlineActive(0), offlineJob(nullptr), skipAudioOutStrips(false), requestPending(false),
      requestCode(0), modified(false), undoIndex(-1), undoStepOpen(false),
      metronome(nullptr), previewPlayer(nullptr), mainWindow(nullptr),
      audioDevice(nullptr), spectrumEnabled(true), editorX(100), editorY(100), editorWidth(800), editorHeight(600),
      idleRunning(false), recordStep(nullptr), blockStamp(0) {
    sendTaps.store(false);
    tapCount.store(0);
    taps = new CChannel*[kMaxTaps];
    (void)owner;
    for (std::atomic<int32_t>& c : learnedControllers) c.store(-1);
    name = "tonavo";
    kind = kindComp;
    type = compProject;
    metronome = new CMetronome(this);
    pool = new CWorkerPool(this);
    if (!singleCore) pool->start(processorCount() - 1);
    stretchPool.rebuild(sampleRate, blockSize);
    for (float*& s : scratch) s = newScratch(blockSize);
    spectrumSamples = newScratch(blockSize);
}

CProject::~CProject() {
    // The device stops before its root goes; a block that still found this
    // root ends before anything is freed.
    CProject* self = this;
    currentProject.compare_exchange_strong(self, nullptr);
    waitForBlockEnd();
    // The program closed while recording (or stopped, before the next
    // idle): the pass ends as the idle ends it, its takes whole and kept.
    recording = 0;
    endRecordingPass();
    stopBackgroundThreads();
    saveOptions();
    delete pool;  // no worker may run a job while the graph goes away
    pool = nullptr;
    delete metronome;
    metronome = nullptr;
    clearUndoHistory();
    delete previewPlayer;
    previewPlayer = nullptr;
    delete fileMap;
    fileMap = nullptr;
    // The components go while the root is still whole: they reach it as
    // they go (a sequencer leaves the stream thread's table).
    deleteAll<CComp>(children);
    deleteAll<CComp>(buses);
    deleteAll<CAudioFile>(audioFiles);
    // Kept for clipboards that went with their components.
    deleteAll<CBase>(clipboardKept);
    stretchPool.clear();
    for (float*& s : scratch) {
        std::free(s);
        s = nullptr;
    }
    std::free(spectrumSamples);
    spectrumSamples = nullptr;
    filesToDelete.deleteFiles();
    deleteAll<CAudioCable>(removedCables);
    deleteAll<CKeyCommand>(keyCommands);
    deleteAll<CBase>(options);
    delete offlineJob;
    offlineJob = nullptr;
    delete[] taps;
    taps = nullptr;
    if (currentProject.load() == this) currentProject.store(nullptr);
}

void CProject::setBlockSize(int n) {
    if (n <= 0 || n == blockSize) return;
    // The new stretch wrappers size their kits' buffers (milliseconds)
    // before blocks wait; the old ones go after.
    CTimeStretchPool stretches;
    stretches.rebuild(sampleRate, n);
    CEngineLock lock(engine);  // every block buffer is replaced
    blockSize = n;
    // No voice keeps a wrapper of the pool replaced below.
    for (CComp* c : listItems<CComp>(children)) c->giveBackStretches();
    stretchPool.swap(stretches);
    for (float*& s : scratch) {
        std::free(s);
        s = newScratch(n);
    }
    std::free(spectrumSamples);
    spectrumSamples = newScratch(n);
    spectrumState.store(0);  // a copy of the old size is not read
    freePinBuffers();
    allocPinBuffers(n);
    CListNode* node = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(node))) c->setBlockSize(n);
    node = nullptr;
    while (CComp* c = static_cast<CComp*>(buses.next(node))) c->setBlockSize(n);
}

void CProject::setSampleRate(double rate) {
    if (!(rate > 0) || static_cast<float>(rate) == sampleRate) return;
    CEngineLock lock(engine);
    sampleRate = static_cast<float>(rate);
    inverseSampleRate = 1.0f / sampleRate;
    samplesPerMs = static_cast<int32_t>(std::floor(rate * 0.001 + 0.5));
    if (samplesPerMs < 1) samplesPerMs = 1;
    CListNode* node = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(node))) c->setSampleRate(rate);
    node = nullptr;
    while (CComp* c = static_cast<CComp*>(buses.next(node))) c->setSampleRate(rate);
}

void CProject::applyDeviceFormat() {
    if (audioDevice) {
        setBlockSize(audioDevice->blockSize());
        setSampleRate(audioDevice->sampleRate());
    }
    raiseChange(changeDeviceFormat);
}

void CProject::markPinForRemoval(CBase* pin) {
    if (!pin || pin->kind != kindAudioPin) return;
    if (pin->type == pinTypeAudioIn)
        static_cast<CAudioInPin*>(pin)->removalMark = 1;
    else if (pin->type == pinTypeChannel)
        static_cast<CChannel*>(pin)->removalMark = 1;
    else
        return;
    // The cables that touch a marked pin leave the graph between blocks.
    CEngineLock lock(engine);
    auto takeOut = [this](CComp* c) {
        int i = 0;
        while (i < c->audioCables.count) {
            CAudioCable* cable = static_cast<CAudioCable*>(c->audioCables.getAt(i));
            if ((cable->targetPin && cable->targetPin->removalMark) ||
                (cable->sourceChannel && cable->sourceChannel->removalMark)) {
                c->audioCables.removeAt(i);
                removedCables.add(cable);
            } else {
                ++i;
            }
        }
    };
    for (CComp* c : listItems<CComp>(children)) takeOut(c);
    for (CComp* c : listItems<CComp>(buses)) takeOut(c);
    raiseChange(changeStructure);
}

void CProject::pinAudioThread() {
    if (!pool || pool->workerCount <= 0 || !pool->pinThreads) return;
    const uint32_t generation = audioDeviceGeneration();
    if (pinnedGeneration == generation) return;
    pinToUsableProcessor(0);
    pinnedGeneration = generation;
}

void CProject::clear() {
    // Blocks stay silent while the graph goes (a project request already
    // silences them; a direct clear must too).
    SilenceScope silence(this);
    name = "tonavo";
    projectPath = CStr();
    playing = 0;
    recording = 0;
    // A pass still open ends before its song goes (a project opened while
    // recording): its takes are finished whole and kept.
    endRecordingPass();
    modified = false;
    firstSequencer = nullptr;
    firstAudioOut = nullptr;
    lastAudioOut = nullptr;
    setPosition(0);
    // A new project plays at the root's tempo, without a loop, until its
    // file or template says otherwise: not as the last song did.
    tempo = kDefaultTempo;
    setTempoValue = kDefaultTempo;
    loopOn = 0;
    raiseChange(changeTransport);
    clearUndoHistory();
    freePinBuffers();
    // The stream thread walks the children for their streams.
    pauseBackgroundThreads();
    deleteAll<CMidiBuffer>(midiOutputs);
    deleteAll<CMidiCable>(midiCables);
    deleteAll<CAudioInPin>(audioInputs);
    deleteAll<CChannel>(outputChannels);
    deleteAll<CAudioCable>(audioCables);
    deleteAll<CComp>(children);
    deleteAll<CComp>(buses);
    deleteAll<CAudioCable>(removedCables);
    // No file goes while a background thread may be reading it.
    while (loaderThread && loaderThread->building.load()) sleepMs(1);
    deleteAll<CAudioFile>(audioFiles);
    deleteAll<CBase>(clipboardKept);
    resumeBackgroundThreads();
    // The audio pool's branch lists the files that just went.
    raiseChange(changeToProject);
    filesToDelete.deleteFiles();
    createdFiles.clear();
    audioFolderName = CStr();
    deleteAll<CControllerMap>(controllerMaps);
    currentControllerMap = 0;
    if (editor) delete panelLink(editor);
    editor = nullptr;
    for (CRemoteBinding& b : remote) b = CRemoteBinding();
    editorWidth = 384;
    editorHeight = 236;
}

namespace {

// The enabled device channels 0..31, in order; without a device two outputs.
int enabledChannels(CAudioDeviceLink* device, bool inputs, int* list) {
    int n = 0;
    for (int i = 0; i < 32; ++i) {
        bool on = device ? (inputs ? device->isInputEnabled(i) : device->isOutputEnabled(i)) : (!inputs && i < 2);
        if (on) list[n++] = i;
    }
    return n;
}

template <typename T>
void addDeviceComps(CProject* p, bool inputs) {
    int list[32];
    int n = enabledChannels(p->audioDevice, inputs, list);
    for (int k = 0; k < n; k += 2) {
        T* c = new T(p);
        // The engine gets the enabled channels' buffers only, in order: a
        // component uses a channel's position among them. Its name gives
        // the device's own numbers.
        c->channelEnabled[k] = 1;
        if (k + 1 < n) c->channelEnabled[k + 1] = 1;
        if (n > 2) {
            CStr prefix = CStr("[") + intToStr(list[k] + 1);
            if (k + 1 < n) prefix = prefix + CStr("+") + intToStr(list[k + 1] + 1);
            c->name = prefix + CStr("] ") + c->name;
        }
        c->createPorts();
        c->allocPinBuffers(p->blockSize);
        p->children.add(c);
    }
}

}  // namespace

void CProject::createPorts() {
    // The device may run already (start-up): blocks stay silent meanwhile.
    SilenceScope silence(this);
    freePinBuffers();
    projectPath = CStr();
    loadOptions();
    filesToDelete.deleteFiles();
    for (std::atomic<int32_t>& c : learnedControllers) c.store(-1);
    CMidiIn* in = new CMidiIn(this);
    in->boxX += 64;
    in->createPorts();
    children.add(in);
    CMidiOut* out = new CMidiOut(this);
    out->boxX += 64;
    out->boxY += 256;
    out->createPorts();
    children.add(out);
    addDeviceComps<CAudioIn>(this, true);
    addDeviceComps<CAudioOut>(this, false);
    controllerMaps.add(new CControllerMap);
    startBackgroundThreads();
}

CStr CProject::pinName(CBase* object) {
    if (object == this) return CStr("Master");
    int i = audioInputs.indexOf(object);
    if (i >= 0) return CStr("Out ") + intToStr(i + 1);
    i = outputChannels.indexOf(object);
    if (i >= 0) return CStr("In ") + intToStr(i + 1);
    return CComp::pinName(object);
}

double CProject::transportValue(int k) { return k == 1 || k == 5 ? position : 0.0; }

void CProject::setLoop(int on) {
    if ((on != 0) == (loopOn != 0)) return;
    CEngineLock lock(engine);
    loopOn = on ? 1 : 0;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) c->setLoop(on);
    raiseChange(changeTransport);
}

namespace {

CComp* firstOfType(CList& list, int type) {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(list.next(n)))
        if (c->type == type) return c;
    return nullptr;
}

}  // namespace

CComp* CProject::findMidiInComp() { return firstOfType(children, compMidiIn); }
CComp* CProject::findMidiOutComp() { return firstOfType(children, compMidiOut); }
CComp* CProject::findAudioInComp() { return firstOfType(children, compAudioIn); }
CComp* CProject::findAudioOutComp() { return firstOfType(children, compAudioOut); }
CComp* CProject::findSequencerComp() { return firstOfType(children, compSequencer); }

void CProject::collectMidiTargets(CComp* comp, CList* out) {
    if (!comp || !out) return;
    CMidiBuffer* pin = comp->firstMidiOutput();
    if (!pin) return;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) {
        CListNode* m = nullptr;
        while (CMidiCable* cable = static_cast<CMidiCable*>(c->midiCables.next(m)))
            if (cable->sourcePin == pin) out->add(c);
    }
}

bool CProject::hasMidiTarget(CComp* comp) {
    CList targets;
    collectMidiTargets(comp, &targets);
    return targets.count > 0;
}
