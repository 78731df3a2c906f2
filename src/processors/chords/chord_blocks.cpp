#include "chord_blocks.h"

#include "chord_pad.h"
#include "chord_table.h"
#include "framework/base/block_stream.h"
#include "framework/base/stream.h"

void writeChordProgram(CStream* s, CChordProgram* p) {
    int start = beginBlock(s, "prog");
    s->writeString(p->getName());
    s->writeInt(p->chordCount());
    for (int32_t i = 0; i < p->chordCount(); i++) {
        CChordPad* pad = p->chordAt(i);
        s->writeInt(0);
        s->writeInt(pad->notes.count);
        for (int32_t k = 0; k < pad->notes.count; k++) s->writeInt(pad->notes[k]);
    }
    s->endBlock(start);
}

CChordProgram* readChordProgram(CStream* s, int end) {
    CChordProgram* p = new CChordProgram;
    p->setName(s->readString());
    auto remaining = [&]() { return end - s->tell(); };
    int32_t chords = remaining() >= 4 ? s->readInt() : 0;
    // Every chord takes at least 8 bytes: a larger count is damage.
    if (chords < 0 || chords > remaining() / 8) chords = 0;
    for (int32_t i = 0; i < chords; i++) {
        if (remaining() < 8) break;
        s->readInt();  // reserved
        int32_t n = s->readInt();
        if (n < 0 || n > remaining() / 4) break;
        CChordPad* pad = new CChordPad;
        for (int32_t k = 0; k < n; k++) {
            int32_t note = s->readInt();
            // A note outside MIDI's range would spill into the velocity
            // byte of the messages it makes.
            if (note >= 0 && note <= 127) pad->notes.append(note);
        }
        nameChord(pad);
        p->addChord(pad);
    }
    s->seek(end, 0);
    return p;
}
