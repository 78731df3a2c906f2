#pragma once
// The chord pad component of a track: chord programs, each an ordered list
// of chords; chord i of the current program is pad i, played by MIDI note
// 36 + i. It renders nothing itself: while it is on, the track's live input
// routing turns note events into the notes of the matching chord
// (routeEvent), and drains the pads that the chord window plays.

#include <cstdint>

#include "chord_pad.h"
#include "engine/comp.h"
#include "pad_queue.h"

constexpr int32_t kFirstPadNote = 36;

// Where routed chord notes go: the track's output (after its channel and
// output adjustment) and its recording, both the sequencer's.
class CChordSink {
public:
    virtual ~CChordSink() {}
    virtual void send(double time, uint32_t message) = 0;
};

class CChord : public CComp {
public:
    explicit CChord(CProject* project);
    ~CChord() override;

    void openEditor(int show) override;
    void idle() override;
    // Between blocks: a chord edit puts a new chord in a pad's place; when
    // the old one is sounding, the new one takes over its sounding notes
    // (so its release ends them) and becomes the playing chord. A sounding
    // chord that leaves with no chord in its place (its program goes, or
    // the pads appended up to it) leaves its notes to be ended at the next
    // pass: no key can reach them any more, and the chord may be freed.
    void objectChanged(CUndoChange* change, int direction) override;
    void changesDone(CUndoAction* step, int direction) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    void createPorts() override;

    // The current program, null when the index is outside the list.
    CChordProgram* currentChordProgram();
    // Chord note - 36 of the current program, or null.
    CChordPad* chordForNote(int32_t note);
    void selectPad(CChordPad* chord);
    CChordPad* selectedPad() const { return playingChord; }
    // GUI thread: queue a pad's note-on (velocity 100) or note-off at time 0
    // while the component is on and the pad exists.
    void padNoteOn(int32_t i);
    void padNoteOff(int32_t i);
    void writeProgram(CStream* stream, CChordProgram* program);
    // Chord sets (".qvh"): loadSet appends the file's programs in one undo
    // step "Open" (the first becomes current); saveSet writes the current
    // program through the safe save. True when done.
    bool loadSet(const CStr& path);
    bool saveSet(const CStr& path);

    // Makes and shows or closes the chord window; set at start-up by the
    // window layer (chords/win).
    typedef void (*EditorOpener)(CChord* chord, int show);
    static EditorOpener editorOpener;

    // Audio thread, while on: one live event of the track in place of
    // passing it through, then (drainPads) every queued pad event.
    void routeEvent(double time, uint32_t message, CChordSink* sink);
    void drainPads(CChordSink* sink);
    // Audio thread: note-offs for the notes of the sounding chord, which
    // stops sounding (the pads were switched off under it), and for those
    // a chord left behind.
    void releaseChord(double time, CChordSink* sink);
    // A chord sounds, or notes wait for their note-offs.
    bool sounds() const { return playingChord || leftSounding.count > 0; }

    CChordPad* playingChord;  // changed on the audio thread only
    CChordPad* clipboard;     // owned
    int32_t keyMap;           // computer keys a s d f g h j k play pads 0..7
    int32_t editMode;
    CPadQueue padBuffer;
    int32_t selectedPadIndex;  // 0..7, the pad the window edits
    int32_t scrollX;

private:
    // Sends the note-offs of leftSounding and empties it.
    void endLeftNotes(double time, CChordSink* sink);
    void leaveSounding(CChordPad* pad);

    CChordPad* handOver;  // a sounding chord that left during a step
    // Notes of sounding chords that left their program, waiting for their
    // note-offs (audio thread; filled between blocks).
    CIntArray leftSounding;
};
