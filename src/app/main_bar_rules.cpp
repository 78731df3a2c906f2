/*
 * Works out the texts and levels that the main bar shows, reading the project's state and drawing
 * nothing. timeDisplayText chooses what the time display says and passes the numbers to barsText
 * or clockText for formatting. The other functions read the meter levels, find a command by name
 * and form hints and the project's name. No state is kept between calls.
 */
#include "app/main_bar_rules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/engine_links.h"
#include "engine/engine_os.h"
#include "engine/list_items.h"
#include "engine/metronome.h"
#include "engine/project.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"

namespace {

// Meters that fail this test are never used for dividing, which keeps the bar arithmetic away from
// a zero numerator.
bool usableMeter(int32_t num, int32_t den) { return num >= 1 && num <= 255 && isValidDenominator(den); }

}  // namespace

CSequencer* songOf(CProject* p) {
    return p ? static_cast<CSequencer*>(p->findSequencerComp()) : nullptr;
}

// Counts the bars up to the last meter change before the position, then the beats since that
// change. With beatTicks(4) at 960, tick 5000 in 4/4 is 5 whole beats and 200 ticks: one full bar
// and one beat, shown as "002.02.200".
CStr barsText(double ticks, int32_t num, int32_t den, const std::vector<CMeterMark>& changes) {
    double rounded = std::floor(ticks + 0.5);
    // Written as a negated test so that NaN also becomes 0. Together with the upper limit it keeps
    // the cast to an integer defined.
    if (!(rounded >= 0.0)) rounded = 0.0;
    if (rounded > 2.0e12) rounded = 2.0e12;
    const int64_t position = static_cast<int64_t>(rounded);
    if (!usableMeter(num, den)) {
        num = 4;
        den = 4;
    }
    int64_t bars = 0, from = 0;
    for (const CMeterMark& c : changes) {
        // Changes must come in ascending order of start: one that lies before the last accepted
        // change is skipped. One at the same start adds no bars and replaces the meter.
        if (c.start > position || c.start < from || !usableMeter(c.numerator, c.denominator)) continue;
        const int64_t barLength = static_cast<int64_t>(beatTicks(den)) * num;
        // Rounded up, because a change in mid-bar cuts that bar short and begins a new one: with
        // bars of 3840 ticks, a change at 5000 counts 2 bars and starts bar 3.
        bars += (c.start - from + barLength - 1) / barLength;
        from = c.start;
        num = c.numerator;
        den = c.denominator;
    }
    const int64_t beats = (position - from) / beatTicks(den);
    const int64_t bar = bars + beats / num + 1;
    const int64_t beat = beats % num + 1;
    const int64_t tick = (position - from) % 960;
    char out[48];
    std::snprintf(out, sizeof out, "%.3lld.%.2lld.%.3lld", static_cast<long long>(bar), static_cast<long long>(beat),
                  static_cast<long long>(tick));
    return CStr(out);
}

// Minutes, seconds and milliseconds: 75.25 gives "001:15:250". Minutes are not split into hours
// and may grow beyond three digits.
CStr clockText(double seconds) {
    if (!(seconds >= 0.0)) seconds = 0.0;
    if (seconds > 1.0e9) seconds = 1.0e9;
    const int64_t whole = static_cast<int64_t>(seconds);
    const int64_t ms = static_cast<int64_t>(seconds * 1000.0) % 1000;
    char out[48];
    std::snprintf(out, sizeof out, "%.3lld:%.2lld:%.3lld", static_cast<long long>(whole / 60),
                  static_cast<long long>(whole % 60), static_cast<long long>(ms));
    return CStr(out);
}

CStr timeDisplayText(CProject* p, int32_t mode) {
    if (!p) return CStr();
    // Tested before anything else, so the waiting text replaces the time in both modes.
    if (p->recording && p->metronome && p->metronome->waitForNote && !p->metronome->noteArrived)
        return CStr("Wait note...");
    CSequencer* seq = songOf(p);
    CProgram* program = seq ? seq->currentProgram() : nullptr;
    const double rate = p->sampleRate > 0.0f ? p->sampleRate : 44100.0;
    if (seq && seq->options[kOptMarkerTrack]) {
        // Markers and patterns loop and switch ranges, so the position says
        // little: the time since playback started instead, 0 while stopped.
        // By the clock: ticks played are no time once the tempo changes.
        if (!p->playing) return clockText(0.0);
        // The unsigned difference stays right when the millisecond counter wraps once: from
        // 0xFFFFFF00 to 0x100 it is 512.
        const uint32_t elapsed = engineClockMs() - static_cast<uint32_t>(p->playStartTime);
        return clockText(elapsed / 1000.0);
    }
    // One reading of the position; bars and clock both come from it.
    const double ticks = program ? static_cast<double>(program->position) : 0.0;
    if (mode == 1) {
        std::vector<CMeterMark> changes;
        if (program)
            for (CTimeSigPart* t : listItems<CTimeSigPart>(program->timeSigs))
                changes.push_back({t->start, t->numerator, t->denominator});
        const int32_t num = seq ? seq->options[kOptNumerator] : 4, den = seq ? seq->options[kOptDenominator] : 4;
        return barsText(ticks, num, den, changes);
    }
    // The limit of 2.0e9 keeps the cast to int32_t below in range.
    const double clamped = ticks < 0.0 ? 0.0 : ticks > 2.0e9 ? 2.0e9 : ticks;
    const double samples = seq ? seq->ticksToSamples(0, static_cast<int32_t>(clamped), static_cast<int32_t>(rate))
                               : p->ticksToSamples(clamped);
    return clockText(samples / rate);
}

void masterMeterLevels(CProject* p, float levels[4]) {
    // Cleared first, so a project without an Audio Out or an output channel shows an empty meter,
    // not old values.
    levels[0] = levels[1] = levels[2] = levels[3] = 0.0f;
    CComp* out = p ? p->findAudioOutComp() : nullptr;
    CChannel* ch = out ? out->firstOutputChannel() : nullptr;
    if (!ch) return;
    levels[0] = ch->peakL;
    levels[1] = ch->peakR;
    levels[2] = ch->holdL;
    levels[3] = ch->holdR;
}

CStr hintWithKey(const CStr& hint, const CKeyCommand* command) {
    const CStr keys = keyCommandName(command, " + ");
    if (keys.isEmpty()) return hint;
    return hint + CStr(" [ ") + keys + CStr(" ]");
}

// The comparison is case-sensitive, and the first match in list order wins. Null means no such
// command, or a null table or name.
CKeyCommand* findCommandByName(CList* table, const char* name) {
    if (!table || !name) return nullptr;
    for (CKeyCommand* k : listItems<CKeyCommand>(*table))
        if (std::strcmp(k->command.text(), name) == 0) return k;
    return nullptr;
}

CStr projectDisplayName(const CStr& path) {
    if (path.isEmpty()) return CStr("<new project>");
    return pathChangeExt(pathFileName(path), CStr());
}
