// Any thread a plug-in calls from: the host callback and the time record.
#include "processors/vst/host_callback.h"

#include <cmath>
#include <cstring>

#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "processors/vst/vst_plugin.h"

const char* const hostVendor = "QV Software";
const char* const hostProduct = "tonavoQV";

namespace {

const char* const capabilities[] = {"sizeWindow", "sendVstMidiEvent", "receiveVstMidiEvent", "acceptIOChanges",
                                    "sendVstTimeInfo"};

// The component is found through the effect's resvd1 field, which is null until it has been filled
// in.
CVstPlugin* pluginOf(AEffect* effect) {
    return effect ? reinterpret_cast<CVstPlugin*>(effect->resvd1) : nullptr;
}

// Copies the terminating zero too and relies on the plug-in's buffer being large enough. The
// result is 1 even when there is no buffer.
intptr_t copyText(void* ptr, const char* text) {
    if (ptr) std::memcpy(ptr, text, std::strlen(text) + 1);
    return 1;
}

}  // namespace

int hostCanDo(const char* text) {
    if (!text) return 0;
    // Only an exact, case-sensitive match counts; unknown questions get 0.
    for (const char* c : capabilities)
        if (std::strcmp(text, c) == 0) return 1;
    return 0;
}

intptr_t VSTCALL vstHostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    // These requests need no component, so they are answered before the lookup and work even with
    // a null effect.
    switch (opcode) {
    case audioMasterVersion: return kHostVersion;
    case audioMasterGetVendorString: return copyText(ptr, hostVendor);
    case audioMasterGetProductString: return copyText(ptr, hostProduct);
    case audioMasterCanDo: return hostCanDo(static_cast<const char*>(ptr));
    default: break;
    }
    // A plug-in calling from inside its entry point has no component yet.
    CVstPlugin* plugin = pluginOf(effect);
    if (!plugin) return 0;
    switch (opcode) {
    case audioMasterAutomate:
        plugin->automate(index, opt);
        return 0;
    case audioMasterIdle:
        plugin->idleEditor();
        return 0;
    case audioMasterGetTime:
        plugin->fillTimeInfo(static_cast<int32_t>(value));
        // The plug-in gets a pointer to the component's own record, not a copy, so the next
        // request overwrites what it sees.
        return reinterpret_cast<intptr_t>(&plugin->timeInfo);
    case audioMasterProcessEvents:
        plugin->receiveEvents(static_cast<const VstEvents*>(ptr));
        return 1;
    case audioMasterTempoAt: {
        // Without a project the tempo is taken as 120, which is reported as 1200000.
        const float tempo = plugin->project ? plugin->project->tempo : 120.0f;
        return static_cast<intptr_t>(static_cast<int32_t>(tempo)) * 10000;
    }
    case audioMasterIOChanged:
        plugin->ioChanged.store(1, std::memory_order_release);
        return 1;
    case audioMasterSizeWindow:
        // For this opcode, index carries the width and value the height.
        plugin->sizeEditor(index, static_cast<int>(value));
        return 1;
    case audioMasterGetDirectory: return reinterpret_cast<intptr_t>(plugin->pluginFolder.text());
    default: return 0;
    }
}

void CVstPlugin::fillTimeInfo(int32_t mask) {
    VstTimeInfo& t = timeInfo;
    CProject* p = project;
    // Without a project the record keeps its earlier contents.
    if (!p) return;
    // A feeding sequencer supplies position and cycle in place of the project; tempo, sample
    // position and play state still come from the project.
    CComp* source = feedingSequencer ? feedingSequencer : static_cast<CComp*>(p);
    const double ticks = source->transportValue(5);
    int32_t flags = kVstTempoValid;
    t.samplePos = p->sampleCounter;
    t.sampleRate = p->sampleRate;
    t.nanoSeconds = 0.0;
    // Position is filled in only on request. If it was not asked for, the old value stays in the
    // record and its missing flag marks it as not valid.
    if (mask & kVstPpqPosValid) {
        t.ppqPos = ticks / kTicksPerQuarter;
        flags |= kVstPpqPosValid;
    }
    t.tempo = p->tempo;
    if (mask & kVstBarsValid) {
        // To the nearest quarter, halves to even.
        t.barStartPos = std::nearbyint(ticks / kTicksPerQuarter);
        flags |= kVstBarsValid;
    }
    if (source->transportValue(2) != 0.0) {
        // The cycle's ends are turned from ticks into quarters, like the position above.
        t.cycleStartPos = source->transportValue(3) / kTicksPerQuarter;
        t.cycleEndPos = source->transportValue(4) / kTicksPerQuarter;
        flags |= kVstTransportCycleActive | kVstCyclePosValid;
    }
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.smpteFrameRate = 1;
    t.samplesToNextClock = 1;
    if (p->transportPulse) flags |= kVstTransportChanged;
    if (p->playing) flags |= kVstTransportPlaying;
    // Built up in a local and stored whole, so no bit from an earlier request lingers.
    t.flags = flags;
}

void CVstPlugin::receiveEvents(const VstEvents* events) {
    // Only the thread processing this plug-in may write its output pin.
    CMidiBuffer* out = firstMidiOutput();
    if (!events || !out || !processingHere()) return;
    // Stops when the buffer is full; the remaining events are dropped.
    for (int32_t i = 0; i < events->numEvents && !out->full(); ++i) {
        const VstEvent* e = events->events[i];
        if (!e || e->type != kVstMidiType) continue;
        const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
        // Packs the three bytes with the status lowest: 0x90, 0x3C, 0x64 become 0x643C90. The
        // casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the others.
        const uint32_t message = static_cast<uint8_t>(m->midiData[0]) | static_cast<uint8_t>(m->midiData[1]) << 8 |
                                 static_cast<uint32_t>(static_cast<uint8_t>(m->midiData[2])) << 16;
        // Offsets are moved by rangeOffset, and negative ones count as 0: with rangeOffset 128, a
        // delta of 10 lands at 138 and one of -5 at 128.
        const int32_t at = rangeOffset + (m->deltaFrames > 0 ? m->deltaFrames : 0);
        out->insertSorted(at, message, midiEntryMessage, 0.0f, 0, nullptr, nullptr);
    }
}
