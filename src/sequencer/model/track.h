#pragma once
// A track: one row of the song (component type 5), owned by the sequencer.
// Its type decides what it plays: a folder groups tracks, an instrument
// track sends MIDI to an instrument, an audio track plays audio parts and
// records audio, a drum track plays drum parts through its own kit of pad
// sounds. The parts live on the track's lanes (one per program), not here.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/comp.h"
#include "framework/base/list.h"
#include "sequencer/model/record_ring.h"

class CArpeggiator;
class CAudioFile;
class CChord;
class CLane;
class CMidiBuffer;
class CPart;
class CProgram;
class CRecordRing;
struct CRecordEntry;
struct CEventNode;
struct CMidiEvent;
class CSequencer;
class CSynthLayer;
class CSynthProgram;

enum : uint8_t { kTakeWriteFailed = 1, kTakeTooLarge = 2 };

enum CTrackType : int32_t {
    kTrackFolder = 1,
    kTrackInstrument = 2,
    kTrackAudio = 3,
    kTrackDrum = 5,
};

// Flag bits of a track (CBase flags).
// kTrackStepEntered: a step was entered on the track at the step cursor.
enum { kTrackSelected = 0x1, kTrackRowsOpen = 0x2, kTrackStepEntered = 0x40 };

constexpr int kGrooveSteps = 128;

// The least open height a track's row keeps, in pixels: a stored height is
// held to it on reading, and collapsing drum rows stops there, so the row
// stays where a click can reach it.
constexpr int32_t kTrackMinOpenHeight = 24;

// Note times shift towards a swung grid: see grooveOffset.
struct CGroove {
    int32_t spare[2] = {1, -1};
    float amount = 0.0f;  // 0: no groove
    int32_t steps = 2;    // 1..128 are used
    int32_t stepLength = 240;  // ticks
    float offsets[kGrooveSteps] = {0.0f, 0.33f};  // fractions of a step
};

class CTrack : public CComp {
public:
    CTrack(CProject* project, CSequencer* sequencer);
    ~CTrack() override;

    void openEditor(int how) override;            // 3
    void idle() override;                         // 4
    void prepare(int frames) override;            // 13
    void setBlockSize(int frames) override;       // 14
    void processChannels(int frames) override;    // 20
    void setSuspended(int on) override;           // 22
    void load(CStream* stream, int end) override; // 34
    void deleteItem(CBase* item) override;        // 50
    // The track's channel is its sequencer's: the sequencer answers.
    bool isActiveTarget(CComp* channel) override; // 51
    void refreshEditors() override;               // 65

    // The pins of the track's type (none for a folder), created once: an
    // instrument track a MIDI input and output; an audio track those, an
    // audio input and an output channel; a drum track a MIDI input and an
    // output channel.
    void createTrackPins();

    // Audio thread, once per block. Before the lanes: what the MIDI and
    // audio cables from outside the song bring (played notes, an audio
    // input). After them: MIDI from other tracks' outputs, into this
    // track's output (instrument tracks) or input (audio and drum tracks).
    void pullLiveInputs(int frames);
    void pullTrackCables(int frames);

    void setOutputChannel(int32_t index) { outputIndex = index; }
    int32_t outputChannel() const { return outputIndex; }
    int32_t setNoteScroll(int32_t y);
    int32_t noteScroll() const;
    void setNoteRowHeight(int32_t h);

    // Live and scheduled MIDI (both threads; pure functions of the fields).
    uint32_t applyMidiChannel(uint32_t message) const;
    uint32_t scaleVelocity(uint32_t message) const;
    // Audio thread: remembers a note played thru (its release), forgets it
    // at its note-off.
    void updateHeldNotes(uint32_t message);

    // Drum rows (drum_rows.h): the index of the row at y in the rows of
    // the kit (0 above the first, the pad count below the last), and the
    // height of all rows; 0 for tracks other than drum tracks.
    int32_t drumRowAtY(int32_t y) const;
    int32_t drumRowsHeight() const;

    // Shows the drum kit's pad channels to the pad strip (GUI thread, while
    // no block runs): call after pads are added to or removed from the kit.
    void syncPadStrip();

    // The drum kit (the first program of the track's own list) and its one layer.
    CSynthProgram* drumKitProgram() const { return drumKit; }
    CSynthLayer* drumKitLayer() const { return drumLayer; }

    CSequencer* sequencer;
    int32_t trackType;
    int32_t colour;        // 0x00BBGGRR, -1 automatic
    int16_t midiChannel;   // 0..15; negative keeps each message's own
    int32_t sensitivity;   // percent
    uint8_t recordChannels;
    int32_t noteViewHeight;
    int32_t noteViewScroll;
    int32_t noteRowHeight;
    int32_t laneStacking;
    int32_t laneOverlay;
    // The shown controller lane that overlays the notes while the lanes
    // are stacked (the song view's lane selector); a view value.
    int32_t currentLaneIndex = 0;
    // Audio thread: counts the blocks in which the track's MIDI output held
    // messages; the header's activity lamp only reads it.
    std::atomic<uint32_t> midiOutBlocks{0};
    uint8_t monitor;
    // The velocity asked for each note by the GUI keyboard, and the
    // velocity of each note the lane has sent; the lane sends the difference.
    uint8_t keyboardNotes[128];
    uint8_t soundingNotes[128];
    CTrack* folder;
    CRecordRing* recordRing;  // owned; times are song ticks
    CList spareList;
    CAudioFile* takeFile;  // owned until the take becomes a part's
    // The take of a pass: created when record is pressed (GUI thread),
    // fed by the audio thread, written out by the record thread, which
    // publishes the frames on disk and stops a take it cannot go on with.
    std::atomic<uint8_t> takeReady;
    std::atomic<uint8_t> takeStopped;  // kTakeWriteFailed, kTakeTooLarge
    std::atomic<int32_t> takeFrames;
    uint8_t takeStopTold;  // GUI side
    int32_t outputIndex;
    // Written between blocks (GUI thread holding the guard); the record
    // thread polls it.
    std::atomic<uint8_t> armed;
    CList controllerLanes;  // of CControllerLane, owned
    CList viewList;         // owned by the views
    CPart* recordingPart;   // the part a recording pass writes into
    // Recording state of the GUI thread (playback/midi_recording.cpp).
    CLane* recordLane;          // the track's lane in the program recorded
    uint8_t recordingStarted;   // the pass's part exists
    int32_t lastAutomationPos;  // ticks; -1: the next recorded value starts a pass
    uint32_t automationPass;    // the loop pass lastAutomationPos belongs to
    struct COpenNote {
        CMidiEvent* event;  // not yet in the part
        int32_t tick;       // content tick of its note-on
    };
    std::vector<COpenNote> openNotes;
    // Recorded parameter values from the GUI thread (the ring's producer
    // is the audio thread); the idle takes them with the ring's entries.
    std::vector<CRecordEntry> touchedValues;
    // Values the lane sends at its next block: controller 7, controller 91
    // and a program change.
    int32_t pendingVolume;
    std::atomic<uint8_t> volumePending;
    int32_t pendingReverb;
    std::atomic<uint8_t> reverbPending;
    int32_t pendingProgram;
    std::atomic<uint8_t> programPending;
    CSynthProgram* drumKit;  // in the program list, owned there
    CSynthLayer* drumLayer;
    CGroove groove;
    CArpeggiator* arpeggiator;  // owned
    CChord* chord;              // owned
    // The release (note-on velocity 0) of every note played thru, 0 = none.
    uint32_t heldNotes[128];
    int32_t heldCount;
    int32_t rowHeight;
    // The target whose strip the song window shows (an instrument track
    // playing several components); stored in the "track" block's first
    // spare word.
    int32_t stripTarget = 0;
    // A drum track's pads as the channels of one strip (not owned), so that
    // each pad channel gets its inserts, fader, pan, meters and sends.
    CComp* padStrip;

    // Recording (GUI thread): empties the record ring into the recording
    // part (or the step-record part), and writes one recorded parameter
    // value into automation list listIndex (tick relative to the content).
    void idleRecording();
    void recordAutomation(int32_t tick, int32_t listIndex, float value);
    using CComp::recordAutomation;
    // Ends the pass's state of the track (notes still open are dropped).
    void endRecordingPass();
    // Audio takes (playback/audio_takes.cpp, GUI thread): a new take file
    // at path for the pass; the take's end when the pass finishes.
    bool createTake(const CStr& path, int temporary);
    void finishTake();

private:
    void recordSteps(const std::vector<CRecordEntry>& entries);
    void prepareRecordingPart(CProgram* program);
    void growRecordingPart(int32_t o);
    void recordDrumHit(int32_t o, uint32_t message);
    void recordMessage(CProgram* program, int32_t o, uint32_t message);
    void scrollToNote(int32_t note);
    void insertAutomationPoint(CPart* part, int32_t tick, int32_t listIndex, float value);
    void prepareTakePart(CProgram* program);
    void followTake();

public:

    // The drum track window (the mixer registers it).
    typedef void (*EditorOpener)(CTrack* track, int how);
    static EditorOpener editorOpener;
    // The sequencer's "Delete" step for a drum row (the arrangement's).
    typedef void (*DrumSoundDeleter)(CSequencer* sequencer, CBase* sound);
    static DrumSoundDeleter deleteDrumSoundHook;
};

// The tick shift of a note at tick t by the groove.
int32_t grooveOffset(const CGroove& groove, int32_t t);
