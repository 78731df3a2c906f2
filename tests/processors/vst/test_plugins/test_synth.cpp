// The test instrument: a VST 2 plug-in that plays a sine per held note on
// two outputs and sends every note it receives back out an octave higher,
// at the same offset. Three programs of two parameters (volume and a
// level for each program), kept as plain parameter lists (no chunk), no
// editor. It records what the host does in its probe.
//
// Exported as "VSTPluginMain" and as "main" (which marks its entry), or
// under the names TEST_PLUGIN_ENTRY and TEST_PLUGIN_CLOSED_PROBE when
// linked into a test program.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "processors/vst/vst_interface.h"
#include "test_plugin_common.h"
#include "test_plugin_probe.h"

#ifndef TEST_PLUGIN_ENTRY
#define TEST_PLUGIN_ENTRY VSTPluginMain
// Defined only when the build has not set TEST_PLUGIN_ENTRY itself, so a test program that
// supplies its own names gets no second entry function unless it defines this macro too.
#define TEST_PLUGIN_MAIN_ENTRY testSynthMainEntry
#define TEST_PLUGIN_CLOSED_PROBE testPluginClosedProbe
#endif

namespace {

using namespace testplugin;

constexpr int kPrograms = 3;
constexpr int kParams = 2;
constexpr int kVoices = 16;
constexpr double kTwoPi = 6.283185307179586;

struct Voice {
    int note = -1;
    double phase = 0.0;
    float level = 0.0f;
};

// One allocation holds the effect structure the host sees, the probe and the sound state, so all
// of it lives from create until effClose.
struct Synth {
    // Has to stay the first member: synthOf casts the AEffect pointer from the host straight to
    // Synth, and effect.object is already taken by the probe.
    AEffect effect;
    CTestPluginProbe probe;
    audioMasterCallback host;
    float params[kPrograms][kParams];
    char names[kPrograms][32];
    int program = 0;
    float sampleRate = 44100.0f;
    Voice voices[kVoices];
    // The events of the coming processing call.
    VstMidiEvent pending[256];
    int pendingCount = 0;
    VstMidiEvent echo[256];
    // The list of echoed notes handed to the host (no allocation while
    // processing).
    union {
        // VstEvents ends in its pointer array, so the bytes member reserves room for 256 pointers
        // behind the header. That is enough because pending holds at most 256 events and each one
        // yields at most one echo.
        VstEvents list;
        char bytes[sizeof(VstEvents) + 256 * sizeof(VstEvent*)];
    } out;
};

// A copy outside the instance, since the probe inside a Synth is freed together with it.
CTestPluginProbe closedProbe;

Synth* synthOf(AEffect* e) { return static_cast<Synth*>(static_cast<void*>(e)); }



// The call is recorded before the switch, so opcodes that are not handled here show up in the
// probe as well.
intptr_t VSTCALL dispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    Synth* s = synthOf(e);
    recordCall(s->probe, opcode);
    switch (opcode) {
    case effOpen:
        s->probe.hostVersion = s->host(e, audioMasterVersion, 0, 0, nullptr, 0.0f);
        s->host(e, audioMasterGetVendorString, 0, 0, s->probe.hostVendor, 0.0f);
        s->host(e, audioMasterGetProductString, 0, 0, s->probe.hostProduct, 0.0f);
        return 0;
    case effClose:
        // What the instance saw stays for the test to read.
        closedProbe = s->probe;
        // Frees the AEffect and the probe too; neither pointer may be used after effClose returns.
        delete s;
        return 0;
    case effSetProgram:
        // A program out of range leaves the current one in place, which keeps s->program a valid
        // index for params and names everywhere else.
        if (value >= 0 && value < kPrograms) s->program = static_cast<int>(value);
        s->probe.program = s->program;
        return 0;
    case effGetProgram: return s->program;
    case effSetProgramName:
        if (ptr) {
            std::snprintf(s->names[s->program], sizeof s->names[0], "%s", static_cast<const char*>(ptr));
            std::snprintf(s->probe.lastProgramName, sizeof s->probe.lastProgramName, "%s", static_cast<const char*>(ptr));
        }
        return 0;
    // The limit counts the terminator: at most 24 characters of the 31 that a stored name can have
    // are handed out.
    case effGetProgramName: copyText(ptr, s->names[s->program], 25); return 0;
    case effGetProgramNameIndexed:
        if (index < 0 || index >= kPrograms) return 0;
        copyText(ptr, s->names[index], 25);
        return 1;
    case effGetParamName: copyText(ptr, index == 0 ? "Volume" : "Level", 9); return 0;
    case effGetParamLabel: copyText(ptr, index == 0 ? "dB" : "%", 9); return 0;
    case effGetParamDisplay: {
        char text[16];
        // Masking the index keeps it within the two parameters for any value. The third program's
        // level of 0.75 gives 75.5, which is cut to 75 and written with two blanks on either side.
        std::snprintf(text, sizeof text, "  %d  ", static_cast<int>(s->params[s->program][index & 1] * 100.0f + 0.5f));
        copyText(ptr, text, 9);
        return 0;
    }
    case effSetSampleRate:
        s->sampleRate = opt;
        s->probe.sampleRate = opt;
        return 0;
    case effSetBlockSize: s->probe.blockSize = static_cast<int32_t>(value); return 0;
    case effMainsChanged: s->probe.mains = static_cast<int32_t>(value); return 0;
    case effProcessEvents: {
        const VstEvents* list = static_cast<const VstEvents*>(ptr);
        // A new list replaces the previous one, and a null list just empties it. Events are copied
        // by value, so processAll does not depend on the host keeping its list. Null entries and
        // other event types are skipped without using up a slot.
        s->pendingCount = 0;
        for (int32_t i = 0; list && i < list->numEvents && s->pendingCount < 256; ++i) {
            const VstEvent* ev = list->events[i];
            if (!ev || ev->type != kVstMidiType) continue;
            s->pending[s->pendingCount++] = *reinterpret_cast<const VstMidiEvent*>(ev);
        }
        return 1;
    }
    case effCanDo: {
        const char* text = static_cast<const char*>(ptr);
        // The answers are 1 for yes, -1 for no and 0 when there is no text to judge.
        if (!text) return 0;
        if (!std::strcmp(text, "sendVstMidiEvent") || !std::strcmp(text, "receiveVstMidiEvent")) return 1;
        return -1;
    }
    case effGetOutputProperties: {
        // Only channel 0 reports properties; its stereo flag covers channel 1 as the other half of
        // the pair.
        if (!ptr || index != 0) return 0;
        VstPinProperties* p = static_cast<VstPinProperties*>(ptr);
        p->flags = kVstPinIsStereo | kVstPinIsActive;
        return 1;
    }
    default: return 0;
    }
}

void VSTCALL setParameter(AEffect* e, int32_t index, float value) {
    Synth* s = synthOf(e);
    if (index >= 0 && index < kParams) s->params[s->program][index] = value;
    // Recorded even when the index is out of range and nothing was stored, so the probe shows what
    // the host really sent.
    recordParam(s->probe, index, value);
}

float VSTCALL getParameter(AEffect* e, int32_t index) {
    Synth* s = synthOf(e);
    return index >= 0 && index < kParams ? s->params[s->program][index] : 0.0f;
}

// Takes the first free voice. With all 16 in use the note is dropped, and a note started twice
// occupies two voices.
void startNote(Synth* s, int note, int velocity) {
    for (Voice& v : s->voices)
        if (v.note < 0) {
            v.note = note;
            v.phase = 0.0;
            v.level = velocity / 127.0f;
            return;
        }
}

// Frees every voice that plays the note, so one note-off ends doubled notes as well. The sound
// stops at once, without a release.
void stopNote(Synth* s, int note) {
    for (Voice& v : s->voices)
        if (v.note == note) v.note = -1;
}

// Fills the samples from "from" up to but not including "to"; an empty range writes nothing. At
// the default volume of 0.8 a note of velocity 127 peaks at 0.8 x 0.5 = 0.4.
void render(Synth* s, float* l, float* r, int from, int to, bool add) {
    const float volume = s->params[s->program][0] * 0.5f;
    for (int i = from; i < to; ++i) {
        float x = 0.0f;
        for (Voice& v : s->voices) {
            if (v.note < 0) continue;
            x += std::sin(v.phase) * v.level * volume;
            // Note 69 advances at 440 Hz and note 81, twelve steps higher, at 880 Hz. The phase
            // moves on after the sample is taken, so a new note begins at sine 0.
            v.phase += kTwoPi * 440.0 * std::pow(2.0, (v.note - 69) / 12.0) / s->sampleRate;
        }
        if (add) {
            l[i] += x;
            r[i] += x;
        } else {
            l[i] = x;
            r[i] = x;
        }
    }
}

// Renders up to each pending event, applies it and goes on from there, so notes begin and end on
// their exact sample. With 512 frames and a note at 100, samples 0 to 99 are rendered without it
// and 100 to 511 with it. This relies on the events arriving in ascending order of their deltas.
void processAll(AEffect* e, float** outputs, int32_t frames, bool replacing) {
    Synth* s = synthOf(e);
    CTestPluginProbe& p = s->probe;
    // Taken before the count goes up, so the events recorded below carry the index of this call's
    // own entry in ranges.
    const int range = p.rangeCount;
    if (p.rangeCount < CTestPluginProbe::kMaxRanges) p.ranges[p.rangeCount++] = frames;
    if (replacing) p.usedReplacing = 1;
    VstEvents* out = &s->out.list;
    out->numEvents = 0;
    out->reserved = 0;
    int done = 0;
    for (int i = 0; i < s->pendingCount; ++i) {
        const VstMidiEvent& m = s->pending[i];
        // Offsets outside the call are pulled to its edges; an event at or past the end is applied
        // after the last sample and is heard from the next call on. The probe still gets the delta
        // as it was sent.
        const int at = m.deltaFrames < 0 ? 0 : (m.deltaFrames > frames ? frames : m.deltaFrames);
        render(s, outputs[0], outputs[1], done, at, !replacing);
        done = at;
        recordEvent(p, m, range);
        const int status = static_cast<uint8_t>(m.midiData[0]) & 0xF0;
        const int note = static_cast<uint8_t>(m.midiData[1]);
        const int velocity = static_cast<uint8_t>(m.midiData[2]);
        // A note-on with velocity 0 counts as a note-off, as usual in MIDI.
        if (status == 0x90 && velocity > 0) startNote(s, note, velocity);
        else if (status == 0x80 || status == 0x90) stopNote(s, note);
        // Note-offs are echoed too, otherwise the receiver's notes would hang. Notes from 116 up
        // have no echo, because 116 + 12 is already past the highest MIDI note, 127.
        if ((status == 0x90 || status == 0x80) && note + 12 < 128) {
            VstMidiEvent& echo = s->echo[out->numEvents];
            echo = m;
            echo.midiData[1] = static_cast<char>(note + 12);
            out->events[out->numEvents++] = reinterpret_cast<VstEvent*>(&echo);
        }
    }
    render(s, outputs[0], outputs[1], done, frames, !replacing);
    // Without this, a processing call that no event list preceded would play the same events
    // again.
    s->pendingCount = 0;
    // Sent once per processing call, after rendering. The echoes and their list live in the Synth
    // and stay intact until the next call rebuilds them.
    if (out->numEvents > 0) s->host(e, audioMasterProcessEvents, 0, 0, out, 0.0f);
}

void VSTCALL processReplacing(AEffect* e, float**, float** outputs, int32_t frames) {
    processAll(e, outputs, frames, true);
}

void VSTCALL process(AEffect* e, float**, float** outputs, int32_t frames) { processAll(e, outputs, frames, false); }

// Builds the instance and passes it to the host as the address of its first member; the host gives
// it back through effClose. A host that answers the early time request with anything but 0 gets no
// plug-in.
AEffect* create(audioMasterCallback host, int entry) {
    // Asks before it has a component: the host answers with 0 then.
    if (host(nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f) != 0) return nullptr;
    Synth* s = new Synth();
    std::memset(&s->effect, 0, sizeof s->effect);
    std::memset(&s->probe, 0, sizeof s->probe);
    s->host = host;
    s->probe.entry = entry;
    // Has to follow the memset: 0 would read as a host that switched mains off.
    s->probe.mains = -1;
    AEffect& e = s->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatcher;
    e.process = process;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = kPrograms;
    e.numParams = kParams;
    e.numInputs = 0;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing | effFlagsIsSynth;
    e.uniqueID = kTestSynthId;
    e.version = 1;
    e.object = &s->probe;
    for (int p = 0; p < kPrograms; ++p) {
        std::snprintf(s->names[p], sizeof s->names[p], "Sine %d", p + 1);
        s->params[p][0] = 0.8f;
        // The levels are 0.25, 0.5 and 0.75, so the value read back tells which program is
        // current.
        s->params[p][1] = 0.25f * (p + 1);
    }
    return &e;
}

}  // namespace

// The entry number passed to create is all that differs between the two entry functions.
extern "C" AEffect* VSTCALL TEST_PLUGIN_ENTRY(audioMasterCallback host) { return create(host, 2); }

#ifdef TEST_PLUGIN_MAIN_ENTRY
// Exported as "main" (the library's .def file names it so).
extern "C" AEffect* VSTCALL TEST_PLUGIN_MAIN_ENTRY(audioMasterCallback host) { return create(host, 1); }
#endif

// The probe of the instance closed last.
extern "C" CTestPluginProbe* TEST_PLUGIN_CLOSED_PROBE() { return &closedProbe; }
