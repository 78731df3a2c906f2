#pragma once
// A lane: one track inside one arrangement program. It holds the track's
// parts of that program and plays them: each block it writes their events
// into the track's MIDI buffers at their sample offsets, keeps note-offs
// that fall into later blocks, sends automation and plays audio clips and
// drum hits through its own clip voices (playback/).

#include <cstddef>
#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "sequencer/playback/clip_voice.h"

class CAudioFile;
class CComp;
class CControllerLane;
class CMidiBuffer;
class CPart;
class CProgram;
class CSound;
class CTrack;
struct CAudioEvent;
struct CDrumEvent;
struct CEventNode;
struct CPartCursor;
struct CSynthVoice;

// Lane flag bits (CBase flags). The GUI sets requests, the audio thread
// clears them: both go through laneSetFlags / laneClearFlags.
enum {
    kLaneMuted = 0x4,
    kLaneSoloed = 0x8,
    kLaneSeek = 0x40,
    kLaneStop = 0x80,
    kLaneActive = 0x100,
    kLaneAutomationSeek = 0x200,
};

class CLane : public CBase {
public:
    CLane(CProgram* program, CTrack* track);
    ~CLane() override;  // deletes the freeze entries, the parts and both buffers
    CLane(const CLane&) = delete;
    CLane& operator=(const CLane&) = delete;

    // True when the part's type is the one the track's type plays.
    bool acceptsPart(CPart* part) const;
    // The drum pads' voice records, made for a lane of a drum track (GUI
    // thread; a lane made before its track became a drum track calls it).
    void ensurePadVoices();

    void setFlags(int32_t bits);
    void clearFlags(int32_t bits);
    int32_t readFlags() const;
    bool isMuted() const;  // muted, or another lane of the program is soloed

    // Playback (audio thread, or the GUI thread inside an offline job).
    void schedule(int frames, int offset);
    // automationOnly: the parts' automation cursors alone (a frozen lane's
    // file, playing, is left alone; a whole seek starts it).
    void seek(double tick, double shift, bool automationOnly);
    // first: 0 every cursor of the part, 1 its automation cursors only.
    void seekPart(double tick, CPart* part, int32_t first, double shift = 0.0);
    void sendLaneValue(CControllerLane* lane, CMidiBuffer* buffer, double sampleTime, float value,
                       CPartCursor* cursor, int32_t channel);
    CClipVoice* startVoice(CPart* part, CEventNode* event, CAudioFile* file, int32_t regionBegin,
                           int32_t regionEnd, int32_t mode, uint8_t reverse, int32_t semitones, float fine,
                           int32_t lengthTicks, double startTicks, CBase* owner, uint8_t key,
                           int32_t eventTick = -1);
    // An audio event's voice with its channel, gain and fades (playedFrames:
    // frames of it already heard), or a hit on a drum pad (event may be
    // null: a pad played live), or null.
    CClipVoice* startAudioEvent(CPart* part, CAudioEvent* event, double startTicks, int32_t eventTick,
                                int32_t playedFrames);
    CClipVoice* startPadHit(CPart* part, CEventNode* event, CSound* pad, double startTicks, float gain, float pan,
                            float cutoff);
    void renderVoices(int frames, int offset);
    void advanceVoices(int frames, bool all);
    void stopVoices();
    // Every voice ends at once, without a tail (a lane that left its
    // program; GUI thread, between blocks).
    void freeVoices();
    // Ends at once the clips and drum hits that the part or a ghost of it
    // sounds (a part moved, muted or taken out); the lane's other voices
    // play on.
    void endPartClips(const CPart* part);
    // The same for several parts (sorted by address) in one pass over the voices.
    void endPartClips(const void* const* sortedParts, size_t count);
    // Ends at once, without a tail, every voice that sounds the file (a
    // file that is about to be freed; GUI thread, under the engine guard).
    void endVoicesOf(const CAudioFile* file);
    // Stretched voices give their wrappers back before the pool is
    // replaced (under the engine guard); each takes one of the new pool
    // at its next block and plays on from where it was.
    void giveBackStretches();
    // Whether any voice plays (tests and the views).
    int playingVoices() const;

    double blockStart;  // ticks: where the lane schedules from
    CClipVoice voices[kClipVoices];
    CMidiBuffer* scheduled;  // owned: scratch of the pending note-offs
    CMidiBuffer* pending;    // owned: note-offs due in later blocks (ticks from the block start)
    CProgram* program;
    CTrack* track;
    CList parts;          // of CPart, owned, in start order
    CList freezeEntries;  // of CFreezeEntry, owned
    CSynthVoice* padVoices;  // kClipVoices records of a drum lane, owned

private:
    CMidiBuffer* target() const;
    void scheduleKeyboard();
    void schedulePending(int frames, int offset, double tps, double spt, bool blockEnd);
    void scheduleSegment(int segLen, int segBase, int offset, double loopStart, double loopEnd, bool loopActive,
                         double tps, double spt);
    void scheduleAutomation(CPart* part, CPartCursor* c, int32_t partEnd, int segLen, int segBase, int offset,
                            double tps, double spt);
    void flushPendingTo(int frame);
    void renderPadVoices(int frames, int offset);
    void renderVoice(CClipVoice* v, int frames, int offset);
    void readChunk(CClipVoice* v, int chunk);
    void releaseVoice(CClipVoice* v);
    void cutVoice(CClipVoice* v, int frames);
};
