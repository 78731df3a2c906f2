// The blocks of one sound: "sound" (settings, ranges, zones or oscillator
// values), "soundmod" (modulation sources and the controller map) and
// "soundfx" (the phaser and the chorus). Readers mirror the writers field
// by field; spare fields are written as zeros and read over.
#include <cstring>

#include "engine/block_fields.h"
#include "engine/chorus.h"
#include "engine/phaser.h"
#include "engine/read_budget.h"
#include "framework/base/block_stream.h"
#include "sample_zone.h"
#include "sound.h"
#include "synth_math.h"
#include "zone_index.h"

namespace {

// Ranges of the stored floats: the sound's own setters' where it has them,
// the effects' (which store what they are given) where they are plain,
// else finite and far beyond any setting.
constexpr float kBound = kFileFloatBound;
// Bounds the coarse and fine tuning of the sound and the second oscillator's coarse2, in both
// directions.
constexpr float kMaxSemitones = 128.0f;
// Limit of send, dry and wet levels, which start at 0. The chorus depth uses it with both signs,
// so it may lie anywhere in -16..16.
constexpr float kMaxLevel = 16.0f;
constexpr float kMaxMs = 1e6f;
// Shared by the LFO rate, both effects' frequencies and the phaser's two range ends.
constexpr float kMaxHz = 1e5f;

// The field's value before the read goes along as current, so callers pass the very field they
// assign to.
float readIn(CStream* s, float lo, float hi, float current) { return readFloatIn(s, lo, hi, current); }
float readAny(CStream* s, float current) { return readFloatIn(s, -kBound, kBound, current); }

// Counts ints, not bytes. The reader must step over the same number with skipInts, or each later
// field of the block is read from the wrong place.
void writeZeros(CStream* s, int ints) {
    for (int i = 0; i < ints; ++i) s->writeInt(0);
}
// Counterpart of spare bytes written one by one with writeByte(0); the values read are dropped.
void skipBytes(CStream* s, int n) {
    for (int i = 0; i < n; ++i) s->readByte();
}
void skipInts(CStream* s, int n) {
    for (int i = 0; i < n; ++i) s->readInt();
}

// Writes no count and no source number. The reader knows which source the slots belong to from
// their place in the block alone, so neither the slot count nor the order of calls may change
// without breaking stored sounds.
void writeSlots(CStream* s, const CModSource& src) {
    for (const CModSlot& p : src.params) {
        s->writeByte(p.enabled);
        s->writeFloat(p.amount);
        s->writeInt(p.index);
    }
}
// Fills the slots of a source that already exists; the field order is that of writeSlots.
void readSlots(CStream* s, CModSource& src) {
    for (CModSlot& p : src.params) {
        p.enabled = static_cast<uint8_t>(s->readByte());
        p.amount = readAny(s, p.amount);
        p.index = s->readInt();
    }
}

// Stores the envelope's own settings without its modulation slots. Where a block holds the slots
// too, the caller writes them right after with writeSlots.
void writeEnvelope(CStream* s, const CEnvelope& e) {
    s->writeByte(e.on);
    // Three spare bytes follow the single on byte; readEnvelope passes over them with skipBytes(s,
    // 3).
    for (int i = 0; i < 3; ++i) s->writeByte(0);
    // This order is the stored order: each curve value follows the stage it belongs to. The
    // pointer list in readEnvelope must name the same fields in the same sequence.
    for (float v : {e.initial, e.attack, e.ac, e.decay, e.dc, e.sustain, e.releaseTime, e.rc}) s->writeFloat(v);
    writeZeros(s, 2);
    s->writeInt(e.timeScale);
}
// Leaves the slots of e untouched, so an envelope whose slots are not in the block keeps the ones
// it had before the read.
void readEnvelope(CStream* s, CEnvelope& e) {
    e.on = s->readByte();
    skipBytes(s, 3);
    for (float* v : {&e.initial, &e.attack, &e.ac, &e.decay, &e.dc, &e.sustain, &e.releaseTime, &e.rc})
        *v = readAny(s, *v);
    skipInts(s, 2);
    e.timeScale = s->readInt();
}

// Settings compared bit for bit: a loaded -0.0 is kept as stored.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares field by field rather than the slots' raw memory, so padding between the byte and the
// float cannot make equal slots differ.
bool sameSlots(const CModSource& a, const CModSource& b) {
    for (int i = 0; i < 4; ++i)
        if (a.params[i].enabled != b.params[i].enabled || a.params[i].index != b.params[i].index ||
            !sameBits(a.params[i].amount, b.params[i].amount))
            return false;
    return true;
}

// Covers each field readEnvelope sets, and the slots. A field added to the block must be added
// here as well: otherwise an envelope that differs in that field alone counts as unchanged and
// readModBlock drops the loaded value.
bool sameEnvelope(const CEnvelope& a, const CEnvelope& b) {
    return a.on == b.on && a.timeScale == b.timeScale && sameBits(a.initial, b.initial) &&
           sameBits(a.attack, b.attack) && sameBits(a.decay, b.decay) && sameBits(a.sustain, b.sustain) &&
           sameBits(a.releaseTime, b.releaseTime) && sameBits(a.ac, b.ac) && sameBits(a.dc, b.dc) &&
           sameBits(a.rc, b.rc) && sameSlots(a, b);
}

// The same duty as sameEnvelope, for what readModBlock reads into an LFO.
bool sameLfo(const CLfo& a, const CLfo& b) {
    return a.wave == b.wave && sameBits(a.rate, b.rate) && a.sync == b.sync && a.mul == b.mul && a.div == b.div &&
           a.delay == b.delay && a.inv == b.inv && a.restart == b.restart && sameSlots(a, b);
}

}  // namespace

// Writes the type byte first, although readBlock starts at the name: the type has to be consumed
// before readBlock runs, because the object must already be of the right class by then. The common
// fields come next, then a tail whose layout depends on the type.
void CSound::writeBlock(CStream* s, const CZoneIndex& pool) {
    // The returned start is what endBlock needs to close this same block, so nothing may return
    // between the two calls.
    const int start = beginBlock(s, "sound");
    s->writeByte(type);
    s->writeString(name);
    s->writeByte(mode);
    s->writeByte(chokeGroup);
    s->writeByte(0);
    s->writeByte(0);
    s->writeFloat(volume);
    s->writeFloat(pan);
    s->writeInt(filter);
    s->writeFloat(cutoff);
    s->writeFloat(q);
    // Stored as exactly 0 or 1; the reader in turn takes any nonzero int as 1.
    s->writeInt(dist ? 1 : 0);
    writeZeros(s, 2);
    s->writeFloat(coarse);
    s->writeFloat(fine);
    s->writeInt(glide);
    s->writeInt(bendRange);
    // Fourteen spare ints, matched by skipInts(s, 14) in readBlock.
    writeZeros(s, 14);
    // Send levels 2..7 live in memory only.
    s->writeFloat(sends[0]);
    s->writeFloat(sends[1]);
    s->writeInt(0);
    // Eight single bytes: three flags, one spare, then the key and velocity limits. The reader
    // takes them one at a time in this order.
    for (int v : {int(mute), int(spare), int(solo), 0, keyLow, keyHigh, velLow, velHigh}) s->writeByte(v);
    // The static_casts below rest on type alone, so type must agree with the object's real class.
    if (type == kSoundSample) {
        const CSampleSound* ss = static_cast<const CSampleSound*>(this);
        s->writeByte(0);
        s->writeByte(ss->zoneCount);
        for (int i = 0; i < ss->zoneCount; ++i) {
            const CSampleZone* z = ss->zones[i];
            // A zone is stored as its position in the pool, not as sample data. The pool given to
            // readBlock must therefore list the zones in the same order as this one.
            s->writeInt(pool.indexOf(z));
            s->writeByte(ss->rootKey(i));
            // This byte and the 127 after it are constants; the reader skips both.
            s->writeByte(0);
            s->writeByte(127);
            s->writeByte(z->loopOn);
            s->writeInt(z->loopStart);
            s->writeInt(0);
        }
    } else if (type == kSoundSynth) {
        const CSynthSound* ss = static_cast<const CSynthSound*>(this);
        for (float v : {ss->feed1, ss->detune, ss->phase, ss->width, ss->feed2, ss->phaseMod, ss->coarse2, ss->phase2})
            s->writeFloat(v);
        s->writeInt(ss->pmMul);
        // The sign is kept as an integer: 1.0 is stored as 1 and -1.0 as -1.
        s->writeInt(truncToInt(ss->oscInv));
        s->writeFloat(ss->oscRing);
        s->writeFloat(ss->modRing);
    }
    s->endBlock(start);
}

// Expects the stream just behind the type byte and type already set, since type selects the tail
// to read. The fields before the tail are assigned straight to the sound; the current value of
// each float is passed to its range reader.
void CSound::readBlock(CStream* s, const CZoneIndex& pool) {
    // Held in a local as well as in name, because addZone further down may rename the sound.
    const CStr stored = s->readString();
    name = stored;
    mode = static_cast<uint8_t>(s->readByte());
    chokeGroup = static_cast<uint8_t>(s->readByte());
    skipBytes(s, 2);
    volume = readIn(s, 0.0f, 1.0f, volume);
    pan = readIn(s, -1.0f, 1.0f, pan);
    filter = s->readInt();
    cutoff = readIn(s, 0.0f, 1.0f, cutoff);
    q = readIn(s, 0.0f, 1.0f, q);
    dist = s->readInt() ? 1 : 0;
    skipInts(s, 2);
    coarse = readIn(s, -kMaxSemitones, kMaxSemitones, coarse);
    fine = readIn(s, -kMaxSemitones, kMaxSemitones, fine);
    glide = s->readInt();
    bendRange = s->readInt();
    skipInts(s, 14);
    sends[0] = readIn(s, 0.0f, kMaxLevel, sends[0]);
    sends[1] = readIn(s, 0.0f, kMaxLevel, sends[1]);
    s->readInt();
    mute = static_cast<uint8_t>(s->readByte());
    spare = static_cast<uint8_t>(s->readByte());
    solo = static_cast<uint8_t>(s->readByte());
    s->readByte();
    keyLow = s->readByte();
    keyHigh = s->readByte();
    velLow = s->readByte();
    velHigh = s->readByte();
    if (type == kSoundSample) {
        CSampleSound* ss = static_cast<CSampleSound*>(this);
        s->readByte();
        // The count decides how many entries are consumed, whether or not the pool knows their
        // zones.
        const int n = s->readByte();
        for (int i = 0; i < n; ++i) {
            CSampleZone* z = pool.at(s->readInt());
            const int root = s->readByte();
            skipBytes(s, 2);
            const int loopMode = s->readByte();
            const int loopStart = s->readInt();
            s->readInt();
            // Tested after the whole entry is read. Leaving earlier would put the next entry's
            // read in the middle of this one. A zone the pool does not have is thus dropped and
            // the others still load.
            if (!z) continue;
            // The key is the sound's own; the loop is the zone's.
            ss->addZone(z, root);
            z->loopOn = loopMode;
            // A negative start becomes 0. When two sounds name the same zone, the one read last
            // sets its loop.
            z->loopStart = loopStart < 0 ? 0 : loopStart;
        }
        // The first zone names a new sound; a stored name is the user's own.
        name = stored;
    } else if (type == kSoundSynth) {
        CSynthSound* ss = static_cast<CSynthSound*>(this);
        for (float* v : {&ss->feed1, &ss->detune, &ss->phase, &ss->width, &ss->feed2, &ss->phaseMod})
            *v = readAny(s, *v);
        // Read outside the loop above because it has the semitone range; its place between
        // phaseMod and phase2 follows the writer's list.
        ss->coarse2 = readIn(s, -kMaxSemitones, kMaxSemitones, ss->coarse2);
        ss->phase2 = readAny(s, ss->phase2);
        ss->pmMul = s->readInt();
        const int inv = s->readInt();
        // Only -1 inverts. Any other stored value, 0 included, gives 1.0, so oscInv is exactly 1.0
        // or -1.0 after a load.
        ss->oscInv = inv == -1 ? -1.0f : 1.0f;
        ss->oscRing = readAny(s, ss->oscRing);
        ss->modRing = readAny(s, ss->modRing);
    }
}

// Lays the sources out in a fixed order: the slots of vel, envelopes 0 and 1 without slots, the
// four LFOs with theirs, envelopes 2 to 5 with theirs, the slots of inert, and the controller map.
// readModBlock depends on each step of it.
void CSound::writeModBlock(CStream* s) {
    // Read through const: saving makes no sound copy its shared sources.
    const CSharedSources<CEnvelope, 6>& envelope = this->envelope;
    const CSharedSources<CLfo, 4>& lfo = this->lfo;
    const int start = beginBlock(s, "soundmod");
    writeSlots(s, vel);
    writeEnvelope(s, envelope[0]);
    writeEnvelope(s, envelope[1]);
    for (const CLfo& l : lfo) {
        s->writeByte(l.wave);
        s->writeFloat(l.rate);
        s->writeByte(l.sync);
        s->writeByte(l.mul);
        s->writeByte(l.div);
        s->writeInt(l.delay);
        s->writeByte(l.inv);
        s->writeByte(l.restart);
        // Two spare bytes sit between the LFO's settings and its slots.
        s->writeByte(0);
        s->writeByte(0);
        writeSlots(s, l);
    }
    for (int i = 2; i < 6; ++i) {
        writeEnvelope(s, envelope[i]);
        writeSlots(s, envelope[i]);
    }
    writeSlots(s, inert);
    // One byte for each controller 0..127, without a count.
    for (int c = 0; c < 128; ++c) s->writeByte(controllerMap[c]);
    s->endBlock(start);
}

// Reads vel, inert and the controller map straight into the sound, but envelopes and LFOs into
// local copies. These are written back only if something in them differs from what the sound has.
void CSound::readModBlock(CStream* s) {
    readSlots(s, vel);
    // Read over copies: a sound still at the shared defaults keeps sharing them.
    const CSound& self = *this;
    CEnvelope env[6];
    CLfo lf[4];
    // The copies start from the current values, not from blank ones: the block holds no slots for
    // envelopes 0 and 1, so theirs must survive the read and compare equal afterwards.
    for (int i = 0; i < 6; ++i) env[i] = self.envelope[i];
    for (int i = 0; i < 4; ++i) lf[i] = self.lfo[i];
    readEnvelope(s, env[0]);
    readEnvelope(s, env[1]);
    for (CLfo& l : lf) {
        l.wave = s->readByte();
        l.rate = readIn(s, 0.0f, kMaxHz, l.rate);
        l.sync = s->readByte();
        l.mul = s->readByte();
        l.div = s->readByte();
        l.delay = s->readInt();
        l.inv = s->readByte();
        l.restart = s->readByte();
        skipBytes(s, 2);
        readSlots(s, l);
    }
    for (int i = 2; i < 6; ++i) {
        readEnvelope(s, env[i]);
        readSlots(s, env[i]);
    }
    readSlots(s, inert);
    for (int c = 0; c < 128; ++c) controllerMap[c] = static_cast<uint8_t>(s->readByte());
    // One difference decides for all six envelopes: if envelope 3 alone changed, all six are
    // assigned, five of them with the values they had. If none changed, the non-const envelope is
    // not touched and the sharing stays.
    bool same = true;
    for (int i = 0; i < 6; ++i) same = same && sameEnvelope(env[i], self.envelope[i]);
    if (!same)
        for (int i = 0; i < 6; ++i) envelope[i] = env[i];
    // The LFOs are judged apart from the envelopes, so a changed LFO does not make the envelopes
    // unshared.
    same = true;
    for (int i = 0; i < 4; ++i) same = same && sameLfo(lf[i], self.lfo[i]);
    if (!same)
        for (int i = 0; i < 4; ++i) lfo[i] = lf[i];
}

// Relies on fx[0] being the phaser and fx[1] the chorus; the casts check nothing. Disabled effects
// are written in full too, which keeps the block's layout the same for each sound.
void CSound::writeFxBlock(CStream* s) {
    const int start = beginBlock(s, "soundfx");
    const CPhaser* ph = static_cast<const CPhaser*>(fx[0]);
    s->writeByte(ph->enabled);
    for (float v : {ph->dry, ph->wet, ph->frequency, ph->feedback, ph->phase, ph->rangeMin, ph->rangeMax})
        s->writeFloat(v);
    writeZeros(s, 4);
    const CChorus* ch = static_cast<const CChorus*>(fx[1]);
    s->writeByte(ch->enabled);
    for (float v : {ch->dry, ch->wet, ch->delay, ch->depth, ch->phase, ch->feedback, ch->frequency}) s->writeFloat(v);
    // Three spare ints here against four after the phaser; the reader's counts differ likewise.
    writeZeros(s, 3);
    s->endBlock(start);
}

void CSound::readFxBlock(CStream* s) {
    // Enabling an effect makes its lines: only while the read's budget has
    // room for them.
    CPhaser* ph = static_cast<CPhaser*>(fx[0]);
    const int phaserOn = s->readByte();
    // The budget is asked only when the effect is to go from off to on. With 1 stored, the effect
    // off and no room, the result is 0; with the effect already on, nothing is taken and 1 is
    // passed on.
    ph->setEnabled(phaserOn && !ph->enabled && !takeReadBufferBudget(effectBuildCost(effectPhaser)) ? 0 : phaserOn);
    // The settings are read and set even if the effect was refused above, so the stream stays in
    // step for the chorus.
    ph->setDry(readIn(s, 0.0f, kMaxLevel, ph->dry));
    ph->setWet(readIn(s, 0.0f, kMaxLevel, ph->wet));
    ph->setFrequency(readIn(s, 0.0f, kMaxHz, ph->frequency));
    ph->setFeedback(readIn(s, -1.0f, 1.0f, ph->feedback));
    ph->setPhase(readAny(s, ph->phase));
    ph->setRangeMin(readIn(s, 0.0f, kMaxHz, ph->rangeMin));
    ph->setRangeMax(readIn(s, 0.0f, kMaxHz, ph->rangeMax));
    skipInts(s, 4);
    CChorus* ch = static_cast<CChorus*>(fx[1]);
    const int chorusOn = s->readByte();
    // The same rule as for the phaser, which has had its turn at the budget first.
    ch->setEnabled(chorusOn && !ch->enabled && !takeReadBufferBudget(effectBuildCost(effectChorus)) ? 0 : chorusOn);
    ch->setDry(readIn(s, 0.0f, kMaxLevel, ch->dry));
    ch->setWet(readIn(s, 0.0f, kMaxLevel, ch->wet));
    ch->setDelay(readIn(s, 0.0f, kMaxMs, ch->delay));
    ch->setDepth(readIn(s, -kMaxLevel, kMaxLevel, ch->depth));
    ch->setPhase(readAny(s, ch->phase));
    ch->setFeedback(readIn(s, -1.0f, 1.0f, ch->feedback));
    ch->setFrequency(readIn(s, 0.0f, kMaxHz, ch->frequency));
    skipInts(s, 3);
}
