/*
 * Builds and tears down the base component and supplies the default behaviour that subclasses
 * override. Block size, sample rate and meter decay travel from a component to its output channels
 * and on to their inserts, not to its child components. Changes raised as bits in changeFlags are
 * picked up later by idle, which clears the bit it handles. Cables are stored with the component
 * they enter, so taking a component out means searching the lists of others, which
 * recordCableRemovals does. At the end, createComponent picks the class for a type unless a hook
 * is registered.
 */
#include "engine/comp.h"

#include <atomic>
#include <new>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/controller_map.h"
#include "engine/device_components.h"
#include "engine/engine_messages.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_stream.h"
#include "framework/base/stream.h"

CComp::CComp(CProject* p)
    : project(p), editorParent(nullptr), hostChannel(nullptr), place(0), currentProgramIndex(0), power(1),
      suspended(0), boxX(32), boxY(32), changeFlags(0), changeArg(0), hasEditor(false), hideChannels(0),
      feedingSequencer(nullptr), editor(nullptr), editorRect{200, 200, 300, 300, 0, 0, -1, -1, {0, 0, 0}},
      mapRect{200, 200, 384, 236, 0, 0, -1, -1, {0, 0, 0}}, wet(1.0f), currentControllerMap(0),
      allNotesOffPending(false), mapWindow(nullptr), graphStamp(0) {
    // These fields belong to CBase, so they are set in the body. A derived constructor runs
    // afterwards and has to set its own type, or the object counts as compPlain.
    name = "comp";
    kind = kindComp;
    type = compPlain;
    for (int32_t& m : macros) m = -1;
}

namespace {

// Each item leaves the list before it is deleted, so a destructor that looks at the list does not
// meet a half-destroyed object. The count is read afresh on every turn.
template <typename T>
void deleteAll(CList& list) {
    while (list.count > 0) {
        T* item = static_cast<T*>(list.getAt(list.count - 1));
        list.removeAt(list.count - 1);
        delete item;
    }
}

}  // namespace

// The order matters: the map window goes before the controller maps, the editor before the
// programs, and the cables before this component's pins that they point to. freePinBuffers walks
// the pins and channels, so it has to run while they still exist.
CComp::~CComp() {
    if (mapWindow) delete panelLink(mapWindow);
    mapWindow = nullptr;
    deleteAll<CControllerMap>(controllerMaps);
    deleteAll<CComp>(children);
    if (editor) delete panelLink(editor);
    editor = nullptr;
    deleteAll<CBase>(programs);
    freePinBuffers();
    deleteAll<CAudioCable>(audioCables);
    deleteAll<CMidiCable>(midiCables);
    deleteAll<CAudioInPin>(audioInputs);
    deleteAll<CChannel>(outputChannels);
    deleteAll<CMidiBuffer>(midiInputs);
    deleteAll<CMidiBuffer>(midiOutputs);
    deleteAll<CParamRef>(paramRefs);
}

// True means only that the file opened; load has no result that could be passed on.
bool CComp::loadStateFile(const CStr& path) {
    CFileStream* stream = new CFileStream(path, 0);
    const bool ok = stream->isOpen();
    // The size at opening is the end of the payload.
    if (ok) load(stream, stream->getSize());
    delete stream;
    return ok;
}

// Brings the main window to the page that holds the editor. It needs an editor that reports itself
// shown and a page above 0, so a record still at page -1 is left alone. If that page is already in
// front, no changePage is raised.
void CComp::openEditor(int show) {
    if (!editor || !panelLink(editor)->isShown() || editorRect.page <= 0 || !project || !project->mainWindow) return;
    CPanelLink* main = panelLink(project->mainWindow);
    if (main->shownPage() == editorRect.page) return;
    editorRect.pageAux = -1;
    main->switchPage(editorRect.page);
    project->raiseChange(changePage);
}

void CComp::idle() {
    CListNode* n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) c->idleInserts();
    if (editor) {
        panelLink(editor)->serviceRequests();
        panelLink(editor)->idle();
    }
    if (changeFlags.load() & changeControllerMaps) {
        // Cleared before the rebuild, so a change raised while the rows are being rebuilt stays
        // set for the next idle. The atomic AND leaves bits set by other threads untouched.
        changeFlags.fetch_and(~changeControllerMaps);
        if (mapWindow) panelLink(mapWindow)->rebuildRows();
    }
    if (mapWindow) panelLink(mapWindow)->idle();
}

void CComp::meterDecay(float step) {
    CListNode* n = nullptr;
    while (CAudioInPin* p = static_cast<CAudioInPin*>(audioInputs.next(n))) {
        p->peakL.decay(step);
        p->peakR.decay(step);
    }
    n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) {
        c->decayPeaks(step);
        CListNode* i = nullptr;
        // Of each insert only the first output channel decays here.
        while (CComp* ins = static_cast<CComp*>(c->inserts.next(i)))
            if (CChannel* o = ins->firstOutputChannel()) o->decayPeaks(step);
    }
}

void CComp::setBlockSize(int frames) {
    freePinBuffers();
    allocPinBuffers(frames);
    CListNode* n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) {
        // allocPinBuffers has already reached the inserts' pins; the virtual call is what lets an
        // insert's class react to the new size with its own override.
        CListNode* i = nullptr;
        while (CComp* ins = static_cast<CComp*>(c->inserts.next(i))) ins->setBlockSize(frames);
    }
}

// A subclass that overrides this has to call it too, or its channels' EQ bands and inserts keep
// the old rate.
void CComp::setSampleRate(double rate) {
    CListNode* n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) {
        CListNode* i = nullptr;
        while (CComp* ins = static_cast<CComp*>(c->inserts.next(i))) ins->setSampleRate(rate);
        for (CEqBand* b : c->eq) b->setSampleRate(static_cast<float>(rate));
    }
}

// Stores the index and raises changeProgram; an index out of range or equal to the current one
// raises nothing. Afterwards programAt(-1) resolves to the new program.
void CComp::setProgram(int i) {
    if (i < 0 || i >= programCount() || i == currentProgramIndex) return;
    currentProgramIndex = i;
    raiseChange(changeProgram);
}

// The base class reads no payload but steps over it, so that the stream stands at the start of
// what follows. The 1 makes the seek relative: at position 120 with end 200 it moves 80 bytes on.
// A position at or past end is left as it is.
void CComp::load(CStream* stream, int end) {
    if (!stream) return;
    int here = stream->tell();
    if (end > here) stream->seek(end - here, 1);
}

void CComp::prepareSave() {
    if (editor) {
        editorRect.open = panelLink(editor)->isShown() ? 1 : 0;
        panelLink(editor)->storeRect();
    }
    if (mapWindow) {
        CPanelLink* map = panelLink(mapWindow);
        mapRect.open = map->isShown() ? 1 : 0;
        // A hidden map window keeps the position and size stored last.
        if (map->isShown()) {
            CPoint pos = map->windowPosition();
            CPoint size = map->windowSize();
            mapRect.x = pos.x;
            mapRect.y = pos.y;
            mapRect.width = size.x;
            mapRect.height = size.y;
        }
        mapRect.maximised = 0;
    }
}

// A number is added only where there is a choice: the third of several channels is "Out 3", but a
// sole channel takes the component's name and a sole audio input gets an empty one. MIDI pins, and
// pins not found in this component's lists, fall through to the component's name.
CStr CComp::pinName(CBase* object) {
    if (object == this) return getName();
    if (object && object->kind == kindAudioPin && object->type == pinTypeChannel) {
        int i = outputChannels.indexOf(object);
        if (i >= 0) {
            if (outputChannels.count == 1) return getName();
            return CStr("Out ") + intToStr(i + 1);
        }
    }
    if (object && object->kind == kindAudioPin && object->type == pinTypeAudioIn) {
        int i = audioInputs.indexOf(object);
        if (i >= 0) {
            if (audioInputs.count < 2) return CStr();
            return CStr("In ") + intToStr(i + 1);
        }
    }
    return getName();
}

// Classes that can be copied override this; callers must allow for the null result.
CComp* CComp::copy() {
    engineMessage(CStr("error: copy() missing in class"));
    return nullptr;
}

void CComp::getLocators(int* left, int* right) {
    if (left) *left = 0;
    if (right) *right = kTicksPerQuarter;
}

void CComp::timeSignature(int* num, int* den) {
    if (num) *num = 4;
    if (den) *den = 4;
}

// A channel without sends gets a record as well, so the records follow the channel order one for
// one.
void CComp::collectSends(CList* out) {
    if (!out) return;
    CListNode* n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) {
        CSendsRecord* r = new CSendsRecord;
        c->collectSends(r);
        out->add(r);
    }
}

CBase* CComp::programAt(int i) {
    if (i == -1) i = currentProgramIndex;
    return static_cast<CBase*>(programs.getAt(i));
}

int CComp::getMacro(int i) { return i >= 0 && i <= 7 ? macros[i] : -1; }

void CComp::setMacro(int i, int v) {
    if (i >= 0 && i < 8) macros[i] = v;
}

// Recurses because an insert's channels can hold inserts of their own. freePinBuffers walks the
// same path, and the two must stay in step.
void CComp::allocPinBuffers(int frames) {
    CListNode* n = nullptr;
    while (CAudioInPin* p = static_cast<CAudioInPin*>(audioInputs.next(n))) p->allocBuffers(frames);
    n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) {
        c->allocBuffers(frames);
        CListNode* i = nullptr;
        while (CComp* ins = static_cast<CComp*>(c->inserts.next(i))) ins->allocPinBuffers(frames);
    }
}

void CComp::freePinBuffers() {
    CListNode* n = nullptr;
    while (CAudioInPin* p = static_cast<CAudioInPin*>(audioInputs.next(n))) p->freeBuffers();
    n = nullptr;
    while (CChannel* c = static_cast<CChannel*>(outputChannels.next(n))) {
        c->freeBuffers();
        CListNode* i = nullptr;
        while (CComp* ins = static_cast<CComp*>(c->inserts.next(i))) ins->freePinBuffers();
    }
}

namespace {

// Gives 0 without a project or before it has a block size; pins made then depend on a later
// setBlockSize for their size.
int projectBlockSize(CComp* c) { return c->project && c->project->blockSize > 0 ? c->project->blockSize : 0; }

}  // namespace

CChannel* CComp::addOutputChannel() {
    CChannel* c = new CChannel(this);
    c->allocBuffers(projectBlockSize(this));
    outputChannels.add(c);
    return c;
}

CAudioInPin* CComp::addAudioInput() {
    CAudioInPin* p = new CAudioInPin(this);
    p->allocBuffers(projectBlockSize(this));
    audioInputs.add(p);
    return p;
}

CMidiBuffer* CComp::addMidiInput() {
    CMidiBuffer* b = new CMidiBuffer(this);
    // One class serves both directions, so the type is what tells an input pin from an output pin.
    b->type = pinTypeMidiIn;
    midiInputs.add(b);
    return b;
}

CMidiBuffer* CComp::addMidiOutput() {
    CMidiBuffer* b = new CMidiBuffer(this);
    b->type = pinTypeMidiOut;
    midiOutputs.add(b);
    return b;
}

// The cable is in no list yet: the caller owns it until it is added to audioCables.
CAudioCable* CComp::newAudioCable(CChannel* source, CAudioInPin* pin) {
    CAudioCable* c = new CAudioCable;
    c->source = source ? source->owner : nullptr;
    c->target = this;
    c->targetPin = pin;
    c->sourceChannel = source;
    return c;
}

CAudioCable* CComp::findAudioCable(CChannel* source, CAudioInPin* pin) {
    CListNode* n = nullptr;
    while (CAudioCable* c = static_cast<CAudioCable*>(audioCables.next(n)))
        if (source && c->source == source->owner && c->sourceChannel == source && c->targetPin == pin) return c;
    return nullptr;
}

// A null pin stands for the first audio input. An existing cable is taken out of the list and
// returned undeleted, so the caller then owns it; a new one is returned while the list owns it.
// The pointer alone does not tell which happened.
CAudioCable* CComp::toggleAudioCable(CChannel* source, CAudioInPin* pin) {
    if (!pin) pin = firstAudioInput();
    if (!pin || !source) return nullptr;
    if (CAudioCable* c = findAudioCable(source, pin)) {
        audioCables.remove(c);
        return c;
    }
    CAudioCable* c = newAudioCable(source, pin);
    audioCables.add(c);
    return c;
}

CMidiCable* CComp::newMidiCable(CComp* target, CMidiBuffer* source, CMidiBuffer* targetPin) {
    CMidiCable* c = new CMidiCable;
    c->source = source ? source->owner : nullptr;
    c->target = target;
    c->targetPin = targetPin;
    c->sourcePin = source;
    return c;
}

// Unlike findAudioCable, which never matches a null source, this compares the pins directly, so
// null finds a cable whose sourcePin is null.
CMidiCable* CComp::findMidiCable(CMidiBuffer* source, CMidiBuffer* targetPin) {
    CListNode* n = nullptr;
    while (CMidiCable* c = static_cast<CMidiCable*>(midiCables.next(n)))
        if (c->sourcePin == source && c->targetPin == targetPin) return c;
    return nullptr;
}

namespace {

// Testing both ends in one condition records a cable once even when it runs from comp back into
// comp. The depth limit ends the recursion should the children ever form a loop.
void recordRemovalsIn(CComp* holder, CComp* comp, CUndoAction* step, int depth) {
    if (!holder || depth > 32) return;
    CListNode* n = nullptr;
    while (CMidiCable* c = static_cast<CMidiCable*>(holder->midiCables.next(n)))
        if ((c->sourcePin && comp->midiOutputs.indexOf(c->sourcePin) >= 0) ||
            (c->targetPin && comp->midiInputs.indexOf(c->targetPin) >= 0))
            step->recordRemove(c, &holder->midiCables);
    n = nullptr;
    while (CAudioCable* c = static_cast<CAudioCable*>(holder->audioCables.next(n)))
        if ((c->sourceChannel && comp->outputChannels.indexOf(c->sourceChannel) >= 0) ||
            (c->targetPin && comp->audioInputs.indexOf(c->targetPin) >= 0))
            step->recordRemove(c, &holder->audioCables);
    n = nullptr;
    while (CComp* child = static_cast<CComp*>(holder->children.next(n))) recordRemovalsIn(child, comp, step, depth + 1);
}

}  // namespace

void CComp::recordCableRemovals(CComp* comp, CUndoAction* step) {
    if (!comp || !step) return;
    recordRemovalsIn(this, comp, step, 0);
    // Cables into the FX buses would be left dangling too.
    if (CProject* root = project) {
        if (root == this) {
            CListNode* n = nullptr;
            while (CComp* bus = static_cast<CComp*>(root->buses.next(n))) recordRemovalsIn(bus, comp, step, 1);
        }
    }
}

namespace {

std::atomic<CreateComponentHook> createHook{nullptr};

}  // namespace

void setCreateComponentHook(CreateComponentHook hook) { createHook.store(hook); }

CreateComponentHook createComponentHook() { return createHook.load(); }

// The hook is loaded once into a local, so the test and the call use the same pointer even if
// another is registered meanwhile. Without a hook, a type not listed, such as compSynth, gives a
// plain CComp whose type is compPlain, not the one asked for. The nothrow form covers only the
// object's own allocation; one made inside a constructor can still throw.
CComp* createComponent(CProject* project, int type) {
    if (CreateComponentHook hook = createHook.load()) return hook(project, type);
    switch (type) {
    case compMidiChannels: return new (std::nothrow) CMidiChannels(project, false);
    case compGroup: return new (std::nothrow) CGroup(project);
    case compMidiIn: return new (std::nothrow) CMidiIn(project);
    case compMidiOut: return new (std::nothrow) CMidiOut(project);
    case compAudioIn: return new (std::nothrow) CAudioIn(project);
    case compAudioOut: return new (std::nothrow) CAudioOut(project);
    default: return new (std::nothrow) CComp(project);
    }
}
