#pragma once
// An arrangement program ("Mix 1", "Mix 2" ...): one lane per track, its own
// markers, time-signature and tempo changes, patterns, song position, loop
// and locators. The sequencer plays every program each block; the current
// one is the one the views show and whose live input reaches the tracks.

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/shared_value.h"
#include "framework/base/list.h"
#include "tempo_index.h"

class CChord;
class CLane;
class CMarkerPart;
class CTempoPart;
class CTimeSigPart;
class CMidiBuffer;
class CSequencer;
class CTrack;
struct CMidiBufferEvent;

enum { kProgramReseek = 0x40 };

class CProgram : public CBase {
public:
    explicit CProgram(CSequencer* sequencer);
    ~CProgram() override;  // deletes its lanes, markers, changes and patterns
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // The lane of the track among the sequencer's current lanes, or null.
    CLane* findLane(CTrack* track);
    // The lane of the track in this program, or null.
    CLane* laneOf(CTrack* track);
    // The marker or change whose range holds the tick, or null: a change
    // holds the time from its start to the next change.
    CMarkerPart* markerAt(int32_t tick);
    CTimeSigPart* timeSigAt(int32_t tick);
    CTempoPart* tempoAt(int32_t tick);
    // The tick rounded to the nearest beat of the meter in force there,
    // counted from that change's start (the default denominator before
    // the first change).
    int32_t snapToBeat(int32_t tick, int32_t unused = 0, int32_t defaultDenominator = 4);
    // The tick on the nearest multiple of step counted from the start of
    // the time-signature change in force there (edit/).
    int32_t snapToGrid(int32_t tick, int32_t step);
    // Appends every selected part of every lane (edit/).
    void collectSelectedParts(CList* list);
    // Before the first change that starts at or after the change's start.
    void insertTimeSignature(CTimeSigPart* change);
    // Orders the tempo list by start (files may hold it in any order) and
    // rebuilds the index the conversions search. Call it after every change
    // of the list or of a change's start or bpm, holding the engine guard
    // or while the program does not play.
    void tempoListChanged();
    // Forgets markers that left the marker list (the wanted and active
    // references) and patterns that point at them; the wanted marker gone,
    // the active one goes with it.
    void dropStaleMarkers();
    void updateSoloState();
    void clearPlayedPatterns();
    void addPlayedPattern(CMarkerPart* marker);
    // The marker of the pattern at index, or null.
    CMarkerPart* patternMarker(int32_t index);

    // Playback (audio thread).
    void start();
    void process(int frames, int offset);
    void routeLiveEvent(CMidiBuffer* out, CTrack* track, CMidiBufferEvent* event, bool thru);
    void emitEvent(CTrack* track, double tick, uint32_t message, CProgram* program, bool record, bool thru);
    // Jumps to a marker. Outside pattern mode with the loop off the song
    // position moves to its start, and only while the marker track shows
    // (its pattern row not); so does the wanted marker chosen again.
    // Otherwise the marker becomes wanted and, unless a marker loops in
    // playback, active, with the loop over its range and the position at
    // its start; with select in pattern mode a pattern that plays it
    // becomes current.
    void jumpToPart(CMarkerPart* marker, bool select);
    // GUI thread: the wanted pattern plays now instead of after the one
    // playing, from its start (the pattern list's double click).
    void playWantedPatternNow();

    CSequencer* sequencer;
    CList lanes;        // of CLane, owned, in track order
    CList markers;      // of CMarkerPart, owned, by start
    CList timeSigs;     // of CTimeSigPart, owned, by start
    CList tempos;       // of CTempoPart, owned, by start
    CList patterns;     // of CPattern, owned, in play order
    CTempoIndex tempoIndex;  // of tempos, for the conversions
    // Ticks; the blocks move it, views and saves read it meanwhile.
    CSharedValue<double> position;
    // Ticks: where the pass being recorded began (the loop's start after
    // a wrap); the blocks set it, the track idles read it.
    CSharedValue<double> recordStart;
    // Loop wraps while recording: each begins a new automation pass.
    std::atomic<uint32_t> recordPasses{0};
    double previousPosition;
    // Ticks: the position last set (CComp::setPosition); playback leaves it.
    double positionSet = 0.0;
    int32_t samplePosition;
    // A sample count into samplePosition, clamped (a loop a damaged file
    // put before the song's start gives a negative one).
    void setSamplePosition(double s) {
        samplePosition = s < 2.0e9 ? (s > -2.0e9 ? static_cast<int32_t>(s) : -2000000000) : INT32_MAX;
    }
    uint8_t loopOn;
    int32_t loopStart;
    int32_t loopEnd;
    uint8_t solo;
    uint8_t started;
    std::atomic<uint8_t> stopRequest;
    // Computed by every block; the recording idle reads it.
    std::atomic<uint8_t> loopActive;
    // The ranges of the patterns in the order playback reached them, as
    // they were when played (for "Remix"): a fixed array, appended on the
    // audio thread.
    struct CPlayedPattern {
        int32_t start;
        int32_t length;
    };
    static constexpr int32_t kMaxRemix = 1024;
    CPlayedPattern remix[kMaxRemix];
    int32_t remixCount;
    CMarkerPart* wantedMarker;
    CMarkerPart* activeMarker;
    int32_t currentPattern;
    int32_t queuedPattern;  // -1 none

private:
    void liveInput(CLane* lane, int frames, int offset);
    void patternKeys();
    void advance(int frames);
};

// The marker a played note chooses while notes trigger patterns: C, D, E,
// F, G, A, B of the octave from note 36 up give 0..6, 7..13 ...; -1 for a
// black key or a note below.
int32_t patternIndexForNote(int32_t note);

// Adds the pin's left and right samples into the channel's buffers.
class CAudioInPin;
class CChannel;
void addAudioInput(CAudioInPin* pin, CChannel* channel, int frames, int offset);
