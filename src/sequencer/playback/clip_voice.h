#pragma once
// A clip voice: one audio clip (an audio event, a drum hit or a frozen
// file) that a lane plays itself, outside the MIDI buffers. Every lane has
// 64 fixed slots; the audio thread starts, renders and cuts them.

#include <cstdint>

class CAudioFile;
class CBase;
class CChannel;
class CPart;
class CTimeStretch;
struct CEventNode;
struct CSynthVoice;

constexpr int kClipVoices = 64;
constexpr int kReleaseTail = 4096;  // samples of the tail after a region's end
constexpr int kFadeChunk = 32;      // samples of one gain step of a fade

enum { kClipFree = 0, kClipPlaying = 1 };

struct CClipVoice {
    float* destL;  // the sequencer's read buffers the chunk goes through
    float* destR;
    int32_t state;
    int32_t mode;      // 0 normal, 1 re-pitch, 2 stretch
    int32_t delay;     // samples still to wait
    int32_t release;   // samples of the release tail left, 0 = not releasing
    double position;   // frames into the file
    double step;       // file frames per output sample
    double stretchFactor;  // region frames x 16 / (length ticks x rate)
    float gain;
    float pan;
    float cutoff;
    CAudioFile* file;
    int32_t regionBegin;
    int32_t regionEnd;  // inclusive
    int32_t lengthTicks;
    int32_t intPosition;
    CTimeStretch* stretch;
    uint8_t stretchLost;  // gave its wrapper back to a pool being replaced
    uint8_t key;  // a new voice of the same key replaces this one (0: none)
    uint8_t reverse;
    float stretchRatio;
    int32_t framesLeft;
    float rateRatio;  // file rate / project rate
    int32_t projectRate;
    int32_t semitones;
    float fine;
    CPart* part;
    CEventNode* event;
    CBase* owner;  // a drum pad that renders the voice, or null
    CSynthVoice* padVoice;  // the pad's voice record (drum lanes)
    float lastL, lastR;     // the tail's values
    CChannel* channel;      // where the voice sounds
    int32_t fadeInLength;
    int32_t fadeInCounter;
    double fadeInCurve;
    int32_t fadeOutLength;
    int32_t fadeOutCounter;  // -1: not started
    double fadeOutCurve;
};

// The pitch factor 2^(semitones / 12) without a library call; exactly 1
// for 0.
double pitchFactor(double semitones);
