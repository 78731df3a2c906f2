// GUI thread: the plug-in component's parameters, programs, power, rates,
// idle and copy.
#include "processors/vst/vst_plugin.h"

#include <cstring>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/engine_os.h"
#include "engine/midi_buffer.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/geometry.h"
#include "processors/vst/plugin_library.h"

CVstPlugin::EditorOpener CVstPlugin::editorOpener = nullptr;
CVstPlugin::EditorResizer CVstPlugin::editorResizer = nullptr;

namespace {

// Set on the thread that runs the components' idle and opens their editors
// (the GUI thread): the plug-in's reports from that thread are handled at
// once.
thread_local bool idleThread = false;

int projectBlock(CProject* p) { return p && p->blockSize > 0 ? p->blockSize : 1024; }

}  // namespace

CStr pluginText(const char* buffer, int n) {
    if (!buffer || n <= 0) return CStr();
    int len = 0;
    while (len < n - 1 && buffer[len]) ++len;
    CStr s;
    if (len > 0) s = CStr(buffer).mid(0, len);
    return s;
}

CVstPlugin::CVstPlugin(CProject* p)
    : CComp(p),
      wasOnBeforeSuspend(0),
      midiChannel(-1),
      effect(nullptr),
      editorRectPtr(nullptr),
      inputPointers{},
      outputPointers{},
      timeInfo{},
      libraryHandle(nullptr),
      hasOwnEditor(false),
      editorOpen(false),
      isOpen(false),
      pendingProgram(-1),
      ioChanged(0),
      programRequestTime(0),
      eventList(new uint8_t[kEventListBytes]()),
      midiEvents(new VstMidiEvent[kMidiEvents]()),
      sleepState(2),
      silenceCount(0),
      rangeOffset(0) {
    type = compPlugin;
    setName(CStr("VST"));
    hasEditor = true;
    allocScratch(projectBlock(p));
}

CVstPlugin::~CVstPlugin() {
    // The plug-in's editor lives in the window: it goes first.
    if (editor) delete panelLink(editor);
    editor = nullptr;
    if (isOpen) {
        dispatch(effClose);
        pluginLoader()->release(libraryHandle);
    }
    effect = nullptr;
    libraryHandle = nullptr;
    while (retiredPins.count > 0) {
        CBase* pin = static_cast<CBase*>(retiredPins.getAt(0));
        retiredPins.removeAt(0);
        delete pin;
    }
    delete[] eventList;
    delete[] midiEvents;
    freeScratch();
}

intptr_t CVstPlugin::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (!effect || !effect->dispatcher) return 0;
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void CVstPlugin::allocScratch(int frames) {
    freeScratch();
    if (frames <= 0) return;
    silentInput = new float[frames]();
    discardOutput = new float[frames]();
    scratchFrames = frames;
}

void CVstPlugin::freeScratch() {
    delete[] silentInput;
    delete[] discardOutput;
    silentInput = discardOutput = nullptr;
    scratchFrames = 0;
}

// Parameters.

int CVstPlugin::paramCount() { return isOpen ? effect->numParams : 0; }

void CVstPlugin::setParam(int index, float value) {
    if (index == paramPower) {
        setPower(value > 0.0f ? 1 : 0);
    } else if (index == paramWet) {
        wet = value;
    } else if (isOpen && effect->setParameter) {
        effect->setParameter(effect, index, value);
    }
}

float CVstPlugin::getParam(int index) {
    if (index == paramPower) return power == 1 ? 1.0f : 0.0f;
    if (index == paramWet) return wet;
    if (!isOpen || !effect->getParameter) return 0.0f;
    return effect->getParameter(effect, index);
}

CStr CVstPlugin::paramName(int index) {
    if (index == paramPower) return CStr("Power");
    if (index == paramWet) return CStr("Wet level");
    if (!isOpen) return CStr();
    char text[kNameBytes] = {};
    dispatch(effGetParamName, index, 0, text);
    return pluginText(text, kNameBytes);
}

CStr CVstPlugin::paramDisplay(int index) {
    if (index == paramPower) return CStr(power == 1 ? "On" : "Off");
    if (index == paramWet) return intToStr(roundToInt(wet * 100.0)) + CStr("%");
    if (!isOpen) return CStr();
    char display[kNameBytes] = {};
    char label[kNameBytes] = {};
    dispatch(effGetParamDisplay, index, 0, display);
    dispatch(effGetParamLabel, index, 0, label);
    return pluginText(display, kNameBytes).trim() + CStr(" ") + pluginText(label, kNameBytes).trim();
}

// Programs.

int CVstPlugin::programCount() { return isOpen ? effect->numPrograms : 0; }

void CVstPlugin::setProgram(int index) {
    if (index < 0 || index >= programCount()) return;
    pendingProgram.store(index);
    currentProgramIndex = index;
    programRequestTime = engineClockMs();
}

int CVstPlugin::pluginProgram() { return isOpen ? static_cast<int>(dispatch(effGetProgram)) : 0; }

CStr CVstPlugin::programName(int index) {
    if (!isOpen) return CStr();
    char text[kProgramNameBytes];
    std::memset(text, 0, sizeof text);
    if (dispatch(effGetProgramNameIndexed, index, 0, text) != 1) return CStr();
    return pluginText(text, kProgramNameBytes);
}

void CVstPlugin::setProgramName(int index, CStr name) {
    if (isOpen) {
        // The plug-in may keep the pointer only for the call.
        char text[kProgramNameBytes] = {};
        std::strncpy(text, name.text(), sizeof text - 1);
        dispatch(effSetProgramName, 0, index, text);
    }
    raiseChange(changeProgram);
}

// Power, suspension, rates.

void CVstPlugin::setPower(int on) {
    if (isOpen) {
        if (on == 1 && power != 1) dispatch(effMainsChanged, 0, 1);
        if (on != 1 && power == 1) dispatch(effMainsChanged, 0, 0);
    }
    power = on;
    if (project) project->raiseChange(changeRouting);
}

void CVstPlugin::setSuspended(int s) {
    if (s == 1 && suspended != 1) {
        wasOnBeforeSuspend = power == 1 ? 1 : 0;
        if (wasOnBeforeSuspend) setPower(0);
    } else if (s == 0 && suspended != 0) {
        if (wasOnBeforeSuspend) setPower(1);
    }
    suspended = s;
}

void CVstPlugin::mainsCycle(int opcode, intptr_t value, float opt) {
    if (!isOpen) return;
    const bool on = power == 1;
    if (on) dispatch(effMainsChanged, 0, 0);
    dispatch(opcode, 0, value, nullptr, opt);
    if (on) dispatch(effMainsChanged, 0, 1);
}

void CVstPlugin::setSampleRate(double rate) {
    mainsCycle(effSetSampleRate, 0, static_cast<float>(rate));
    CComp::setSampleRate(rate);
}

void CVstPlugin::setBlockSize(int frames) {
    mainsCycle(effSetBlockSize, frames, 0.0f);
    allocScratch(frames);
    CComp::setBlockSize(frames);
}

int CVstPlugin::latency() { return isOpen && effect->initialDelay > 0 ? effect->initialDelay : 0; }

// Pins, copy, freeze.

void CVstPlugin::clear() { deletePins(); }

void CVstPlugin::createPorts() { createPins(); }

void CVstPlugin::createPins() { addMidiInput(); }

// The copy opens the same library through its own load of the payload,
// asking as a project's load does: a library that was missing may be back,
// or the user may now agree to one outside the plug-in folders.
CComp* CVstPlugin::copy() { return copyThroughPayload(new CVstPlugin(project)); }

bool CVstPlugin::isActiveTarget(CComp*) { return isFrozen(); }

// The editor.

void CVstPlugin::openEditor(int show) {
    // An editor opening may size itself before the first idle has run.
    idleThread = true;
    if (!isOpen || !editorOpener) return;
    editorOpener(this, show);
}

// Idle.

void CVstPlugin::idle() {
    idleThread = true;
    if (isOpen) {
        const int32_t program = pendingProgram.exchange(-1);
        if (program >= 0) {
            currentProgramIndex = program;
            dispatch(effSetProgram, 0, program);
            raiseChange(changeProgram);
        }
        CAutomation a;
        while (automationQueue.pop(&a)) handleAutomation(a.index, a.value);
        int width = 0, height = 0;
        if (editorRequests.takeSize(&width, &height) && editorResizer) editorResizer(this, width, height);
        if (editorRequests.takeIdle()) dispatch(effEditIdle);
        dispatch(effIdle);
        if (ioChanged.load() == 2) rebuildPins();
    }
    // The base idle runs the editor window's idle.
    CComp::idle();
}

void CVstPlugin::rebuildPins() {
    // The graph reads the pin lists on the audio thread: they change only
    // between blocks.
    CProject* p = project;
    {
        CProjectLock lock(p);
        freePinBuffers();
        syncPins();
        allocPinBuffers(projectBlock(p));
        ioChanged.store(0);
    }
    if (p) p->raiseChange(changeStructure);
}

// Automation.

void CVstPlugin::automate(int index, float value) {
    // From the plug-in's processing (or any thread but the GUI's) the
    // report waits for the next idle: what the GUI side does with it
    // (undo steps, recording) happens between blocks, never inside one.
    if (servedHere()) {
        handleAutomation(index, value);
        return;
    }
    if (!automationQueue.push(CAutomation{index, value})) automationDropped.fetch_add(1);
}

bool CVstPlugin::servedHere() const { return idleThread && !processingHere(); }

void CVstPlugin::sizeEditor(int width, int height) {
    if (!servedHere()) {
        editorRequests.askSize(width, height);
        return;
    }
    if (editorResizer) editorResizer(this, width, height);
}

void CVstPlugin::idleEditor() {
    if (!servedHere()) {
        editorRequests.askIdle();
        return;
    }
    dispatch(effEditIdle);
}

void CVstPlugin::handleAutomation(int index, float value) {
    CProject* p = project;
    if (!p) return;
    if (p->paramEditMode) {
        for (CParamRef* r : listItems<CParamRef>(paramRefs))
            if (r->index == index) return;
        CUndoAction* step = p->beginUndoStep(CStr("Add"), p, changeStructure);
        step->recordInsert(new CParamRef(this, index), &paramRefs, -1);
        p->commitUndoStep(step, true);
        return;
    }
    p->parameterTouched(this, index, value);
    p->modified = true;
}
