/*
 * Builds and frees a mixer channel with its sends, EQ bands, inserts and block buffers, and gives
 * access to its settings. Indexed parameters translate values in 0..1 to fields and EQ band units
 * and back, without telling the project. Editing operations take values in their own units, and
 * most also report the change to the project in the 0..1 scale and mark it modified. EQ changes
 * stamp changeTime as well. Copying goes through the same parameters, then appends copies of the
 * inserts and takes over send levels.
 */
#include "engine/channel.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/cable.h"
#include "engine/comp.h"
#include "engine/engine_os.h"
#include "engine/eq_band.h"
#include "engine/project.h"

int32_t samplesPerMs = 44;

namespace {

// Atomic, so channels made on different threads still get different order numbers.
std::atomic<uint32_t> channelsMade{0};

}  // namespace

namespace {

// Band b of the parameter index 3..18 (3..6 band 0 ... 15..18 band 3) and
// which of its four values: 0 power, 1 gain, 2 frequency, 3 Q.
inline int bandOf(int i) { return (i - 3) / 4; }
// Index 9 gives band (9 - 3) / 4 = 1 and value (9 - 3) % 4 = 2, the frequency of band 1. Both
// helpers expect 3..18, so callers deal with 0, 1, 2 and 19 first.
inline int bandValueOf(int i) { return (i - 3) % 4; }

CStr formatText(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return CStr(buf);
}

// The names run against the band index: band 0, the high shelf, is EQ4 and band 3, the low shelf,
// is EQ1.
const char* const bandNames[4] = {"EQ4", "EQ3", "EQ2", "EQ1"};
const char* const bandValueNames[4] = {" power", " gain", " freq", " Q"};

}  // namespace

CSend::CSend(CComp* o, CChannel* c) : owner(o), channel(c), level(0), off(0), sendAux(0) {
    kind = kindSend;
    type = sendTypeSend;
}

void CSend::setParam(int i, float v) {
    if (i == 0) level = v;
}

float CSend::getParam(int i) { return i == 0 ? level : 0.0f; }

CStr CSend::paramDisplay(int i) {
    if (i != 0) return CStr();
    // Rounds to the nearest percent: 0.126 becomes floor(12.6 + 0.5) = 13.
    return intToStr(static_cast<int>(std::floor(level * 100.0f + 0.5f))) + CStr("%");
}

// The block buffers stay null until allocBuffers; block operations such as processDsp and
// measurePeaks return at once until then.
CChannel::CChannel(CComp* o)
    : owner(o), removalMark(0), stripFlagA(true), stripFlagB(0), inputGain(0), stripLevel(1), volume(1), gain(1),
      gainStep(0), gainTarget(1), gainRamp(0), pan(0), panL(1), panR(1), panStepL(0), panStepR(0), panTarget(0),
      panRamp(0), mute(false), solo(false), anySolo(0), channels(2), bufferL(nullptr), bufferR(nullptr),
      bufferFrames(0), changeTime(0), sendDelay(new CLatencyDelay),
      tapL(nullptr), tapR(nullptr), tapState(0), order(channelsMade.fetch_add(1)) {
    kind = kindAudioPin;
    type = pinTypeChannel;
    for (int32_t& s : stripSlots) s = -1;
    for (CSend*& s : sends) s = new CSend(o, this);
    static const int types[4] = {CEqBand::HighShelf, CEqBand::Peaking, CEqBand::Peaking, CEqBand::LowShelf};
    static const float freqs[4] = {10000.0f, 2000.0f, 800.0f, 100.0f};
    // A channel without an owner or project sets its bands up for 44100 Hz.
    float rate = (o && o->project) ? o->project->sampleRate : 44100.0f;
    for (int b = 0; b < 4; ++b) {
        eq[b] = new CEqBand(types[b]);
        eq[b]->power = 0;
        eq[b]->sampleRate = rate;
        eq[b]->setFrequency(freqs[b]);
    }
    touch();
}

CChannel::~CChannel() {
    for (CSend* s : sends) delete s;
    while (inserts.count > 0) {
        CComp* c = static_cast<CComp*>(inserts.getAt(0));
        // The insert leaves the list before it is deleted, so the list holds no dangling pointer
        // while the destructor runs.
        inserts.removeAt(0);
        delete c;
    }
    for (CEqBand* b : eq) delete b;
    delete sendDelay;
    freeBuffers();
}

// Gives either all four zeroed buffers or none. The old ones go first, so their contents are lost,
// and bufferFrames is set last: after a failure or a count of 0 it stays 0.
void CChannel::allocBuffers(int frames) {
    freeBuffers();
    if (frames <= 0) return;
    bufferL = static_cast<float*>(std::calloc(frames, sizeof(float)));
    bufferR = static_cast<float*>(std::calloc(frames, sizeof(float)));
    tapL = static_cast<float*>(std::calloc(frames, sizeof(float)));
    tapR = static_cast<float*>(std::calloc(frames, sizeof(float)));
    if (!bufferL || !bufferR || !tapL || !tapR) {
        freeBuffers();
        return;
    }
    bufferFrames = frames;
}

void CChannel::freeBuffers() {
    std::free(bufferL);
    std::free(bufferR);
    std::free(tapL);
    std::free(tapR);
    // Cleared pointers make a second call harmless, as allocBuffers followed by the destructor
    // needs. tapState drops to 0 because the tap no longer holds a block.
    bufferL = bufferR = tapL = tapR = nullptr;
    bufferFrames = 0;
    tapState = 0;
}

void CChannel::touch() { changeTime = engineClockMs(); }

// Values are not clamped here. Volume, pan, mute and solo return early, so touch at the end marks
// EQ changes alone.
void CChannel::setParam(int i, float v) {
    if (i < 0 || i > 19) return;
    switch (i) {
    case 0: volume = v; return;
    case 1: pan = 2.0f * v - 1.0f; return;
    case 2: mute = v > 0.5f; return;
    case 19: solo = v > 0.5f; return;
    default: break;
    }
    CEqBand* b = eq[bandOf(i)];
    switch (bandValueOf(i)) {
    case 0: b->power = v > 0.5f ? 1 : 0; break;
    // 0.75 gives (1.5 - 1) * 24 = 12 dB, and getParam turns that back with 12 / 48 + 0.5 = 0.75.
    // The ranges are -24..24 dB, 20..20000 Hz and Q 0.1..12, all linear; a change to one must be
    // made in both methods.
    case 1: b->setGain((2.0f * v - 1.0f) * 24.0f); break;
    case 2: b->setFrequency(19980.0f * v + 20.0f); break;
    default: b->setQ(11.9f * v + 0.1f); break;
    }
    touch();
}

float CChannel::getParam(int i) {
    if (i < 0 || i > 19) return 0.0f;
    switch (i) {
    case 0: return volume;
    case 1: return (pan + 1.0f) / 2.0f;
    case 2: return mute ? 1.0f : 0.0f;
    case 19: return solo ? 1.0f : 0.0f;
    default: break;
    }
    CEqBand* b = eq[bandOf(i)];
    switch (bandValueOf(i)) {
    case 0: return b->power > 0 ? 1.0f : 0.0f;
    case 1: return b->gain / 48.0f + 0.5f;
    case 2: return (b->frequency - 20.0f) / 19980.0f;
    default: return (b->q - 0.1f) / 11.9f;
    }
}

CStr CChannel::paramName(int i) {
    if (i < 0 || i > 19) return CStr();
    switch (i) {
    case 0: return CStr("Volume");
    case 1: return CStr("Pan");
    case 2: return CStr("Mute");
    case 19: return CStr("Solo");
    default: return CStr(bandNames[bandOf(i)]) + CStr(bandValueNames[bandValueOf(i)]);
    }
}

CStr CChannel::paramDisplay(int i) {
    if (i < 0 || i > 19) return CStr();
    switch (i) {
    case 0: {
        // Squared as the fader is applied: volume 0.5 gives 0.25 and shows -12.04 dB. Zero is
        // caught before the logarithm.
        float g = volume * volume;
        if (g <= 0.0f) return CStr("-inf");
        return formatText("%0.2f dB", 20.0 * std::log10(static_cast<double>(g)));
    }
    case 1:
        if (pan == 0.0f) return CStr("<C>");
        // The cast drops the fraction: -0.5 shows L32, while 0.01 shows R0 and not the centre
        // mark.
        if (pan < 0.0f) return CStr("L") + intToStr(static_cast<int>(-64.0f * pan));
        return CStr("R") + intToStr(static_cast<int>(64.0f * pan));
    case 2: return CStr(mute ? "on" : "off");
    case 19: return CStr(solo ? "on" : "off");
    default: break;
    }
    CEqBand* b = eq[bandOf(i)];
    switch (bandValueOf(i)) {
    case 0: return CStr(b->power > 0 ? "on" : "off");
    case 1: return formatText("%0.1f dB", b->gain);
    case 2: return intToStr(static_cast<int>(b->frequency)) + CStr(" Hz");
    default: return formatText("%0.1f dB", b->q);
    }
}

namespace {

// The value is in the 0..1 scale of setParam, not in dB or Hz. A channel without an owner or
// project reports nothing.
void report(CChannel* c, int index, float value) {
    CProject* p = c->owner ? c->owner->project : nullptr;
    if (!p) return;
    p->parameterTouched(c, index, value);
    p->modified = true;
}

}  // namespace

void CChannel::setVolume(float v) {
    volume = v;
    // The held peaks belong to the old fader level. The GUI only asks for the clear, as the audio
    // thread is the one that writes them.
    requestHoldClear();
    report(this, 0, v);
}

void CChannel::setPan(float p) {
    pan = p;
    report(this, 1, (p + 1.0f) / 2.0f);
}

void CChannel::toggleMute() {
    mute = !mute;
    report(this, 2, mute ? 1.0f : 0.0f);
}

void CChannel::toggleSolo() { solo = !solo; }

void CChannel::toggleEqPower(int band) {
    if (band < 0 || band > 3) return;
    eq[band]->power = eq[band]->power ? 0 : 1;
    report(this, 3 + 4 * band, static_cast<float>(eq[band]->power));
    touch();
}

// db is what the band gets and position is the same setting in 0..1 for the project; the caller
// has to keep them in step, such as 12 dB with 0.75.
void CChannel::setEqGain(int band, float db, float position) {
    if (band < 0 || band > 3) return;
    eq[band]->setGain(db);
    report(this, 4 + 4 * band, position);
    touch();
}

void CChannel::setEqFrequency(int band, float hz, float position) {
    if (band < 0 || band > 3) return;
    eq[band]->setFrequency(hz);
    report(this, 5 + 4 * band, position);
    touch();
}

void CChannel::setEqQ(int band, float q, float position) {
    if (band < 0 || band > 3) return;
    eq[band]->setQ(q);
    report(this, 6 + 4 * band, position);
    touch();
}

void CChannel::setEqType(int band, int t) {
    if (band < 0 || band > 3) return;
    eq[band]->setType(t);
    touch();
}

// Only the capped peaks fall here; the holds stay up until a clear is requested.
void CChannel::decayPeaks(float step) {
    peakL.decay(step);
    peakR.decay(step);
}

void CChannel::idleInserts() {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(inserts.next(n))) c->idle();
}

namespace {

// A copy of each insert of `from` appended to `to`, with its power and wet.
void copyInserts(CChannel* to, CChannel* from) {
    CListNode* n = nullptr;
    while (CComp* ins = static_cast<CComp*>(from->inserts.next(n))) {
        CComp* c = ins->copy();
        // An insert that gives no copy is left out, and the ones after it move up.
        if (!c) continue;
        c->power = ins->power;
        c->wet = ins->wet;
        c->place = placeInsert;
        c->hostChannel = to;
        to->inserts.add(c);
    }
}

int busCount(CChannel* c) { return (c->owner && c->owner->project) ? c->owner->project->buses.count : 0; }

}  // namespace

// The loop covers 0..18, so solo keeps its state here. Inserts are added behind those already
// present, and only sends with an existing bus take a level, which means none without a project.
void CChannel::copyParams(CChannel* other) {
    if (!other || other == this) return;
    for (int i = 0; i < kChannelParamCount; ++i) setParam(i, other->getParam(i));
    inputGain = other->inputGain;
    copyInserts(this, other);
    int n = busCount(this);
    for (int k = 0; k < n && k < kSendCount; ++k) sends[k]->level = other->sends[k]->level;
}

void CChannel::copySettings(CChannel* other) {
    if (!other || other == this) return;
    channels = other->channels;
    volume = other->volume;
    pan = other->pan;
    // Without a ramp, gain and pan jump to the copied values instead of gliding from the old ones.
    setGainTarget(volume, false);
    setPanTarget(pan, false);
    mute = other->mute;
    // Copied by field because the parameter loop below ends at 18, before solo.
    solo = other->solo;
    inputGain = other->inputGain;
    for (int i = 0; i < kChannelParamCount; ++i) setParam(i, other->getParam(i));
    copyInserts(this, other);
    for (int k = 0; k < kSendCount; ++k) sends[k]->level = other->sends[k]->level;
}

// Takes values, so later send changes leave the record as it was. The tail fields are not touched.
void CChannel::collectSends(CSendsRecord* r) {
    r->channel = this;
    for (int k = 0; k < kSendCount; ++k) {
        r->level[k] = sends[k]->level;
        r->off[k] = sends[k]->off;
        r->aux[k] = sends[k]->sendAux;
    }
}
