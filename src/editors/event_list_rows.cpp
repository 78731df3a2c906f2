/*
 * Builds the event list's texts, paints them and applies clicks to the selection. Events store the
 * distance from the one before, so painting walks the list from its start and adds up the ticks;
 * each visible event then goes through eventListRow for its texts. A row index is a position in
 * that same list, which is why hit testing and clicks walk it from the first event too. Selection
 * lives in the flags of the events themselves.
 */
#include "editors/event_list_rows.h"

#include <cstdio>

#include "editing/event_edit.h"
#include "editing/paint_sink.h"
#include "engine/audio_file.h"
#include "engine/midi_message.h"
#include "framework/gui/canvas.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/events.h"
#include "sequencer/model/part.h"
#include "sequencer/model/track.h"
#include "instruments/sound.h"

namespace {

// Without textLeft a text is centred; without textTop or textBottom
// vertically centred.
enum { kTextLeft = textLeft, kTextCentre = 0, kTextVCentre = 0 };

CStr intText(int32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%d", v);
    return CStr(b);
}

}  // namespace

CStr formatEventTime(int32_t tick) {
    char b[32];
    // Integer division gives a count from 1 and the rest is the tick: 2000 reads 003:080.
    std::snprintf(b, sizeof b, "%.3d:%.3d", tick / 960 + 1, tick % 960);
    return CStr(b);
}

CEventListRow eventListRow(CPart* part, CTrack* track, const CEventNode* e, int64_t tick) {
    CEventListRow r;
    // The running tick is 64 bits wide and the formatter takes 32, so a later time is shown as the
    // largest one.
    r.time = formatEventTime(tick > INT32_MAX ? INT32_MAX : static_cast<int32_t>(tick));
    // Without a part or event the row still carries its time.
    if (!part || !e) return r;
    switch (part->type) {
    case kPartMidi: {
        const CMidiEvent* m = static_cast<const CMidiEvent*>(e);
        const uint32_t msg = m->message;
        // The message packs its status in the low byte and the two data bytes above it: 0x00643C90
        // is a note-on on channel 1 with key 60 and velocity 100.
        const int status = msg & 0xF0, d1 = (msg >> 8) & 0x7F, d2 = (msg >> 16) & 0x7F;
        r.channel = intText((msg & 0x0F) + 1);
        // A note-on with velocity 0 does not match here and falls through to the last branch.
        if (status == 0x90 && d2 > 0) {
            r.type = "Note-on";
            r.data1 = noteName(d1, true);
            r.data2 = intText(d2);
            r.length = intText(m->length);
        } else if (status == 0xA0) {
            r.type = "Aftertouch";
            r.data1 = intText(d1);
            r.data2 = intText(d2);
        } else if (status == 0xD0) {
            r.type = "Ch.pre";
            r.data1 = intText(d1);
        } else if (status == 0xB0) {
            r.type = "C.Change";
            r.data1 = intText(d1);
            r.data2 = intText(d2);
        } else if (status == 0xC0) {
            r.type = "Prog.ch";
            r.data1 = intText(d1);
        } else if (status == 0xE0) {
            r.type = "Pitch.wh";
            // The two 7-bit halves make a 14-bit value centred on 8192: 64 and 0 give 0, 0 and 0
            // give -8192, 127 and 127 give 8191.
            r.data1 = intText(d2 * 128 + d1 - 8192);
            r.pitchWheel = true;
        } else {
            r.type = "Unknown data";
        }
        break;
    }
    case kPartAudio: {
        const CAudioEvent* a = static_cast<const CAudioEvent*>(e);
        if (a->sample) r.name = pathFileName(a->sample->path);
        break;
    }
    case kPartDrum: {
        const CDrumEvent* d = static_cast<const CDrumEvent*>(e);
        // A row without a pad leaves the name empty, and the painter then draws the time alone.
        if (CSound* pad = drumPadAt(track, d->row)) r.name = pad->getName();
        break;
    }
    default:
        break;
    }
    return r;
}

int32_t paintEventRows(CPaintSink* sink, CPart* part, CTrack* track, int32_t left, int32_t top, int32_t right,
                       int32_t scroll, int32_t clipTop, int32_t clipBottom, const CEventListColors& colors) {
    if (!part) return 0;
    // Kept in 64 bits, since a long list can reach far below the visible area; it is narrowed only
    // for rows that meet the clip.
    int64_t y = static_cast<int64_t>(top) - scroll;
    int64_t tick = 0;
    int32_t rows = 0;
    // Drum rows need the track to name them.
    const bool drum = part->type == kPartDrum;
    for (CEventNode* e = part->firstEvent(); e; e = e->next, ++rows, y += kEventRowHeight) {
        // The delta must be added before the clip test, or the rows after a skipped one would show
        // too early a time.
        tick += e->delta;
        // A skipped row still counts, because the loop header advances the count and y. The scroll
        // range therefore covers the whole list.
        if (y + kEventRowHeight <= clipTop || y >= clipBottom || (drum && !track)) continue;
        const int32_t y0 = static_cast<int32_t>(y), y1 = y0 + kEventRowHeight;
        const bool selected = (e->flags & kEventSelected) != 0;
        // The element goes down before the texts, which stand on top of it.
        if (selected) sink->drawElement(colors.selectedRow, left, y0, right, y1);
        sink->setColor(selected ? colors.selectedText : colors.text);
        const CEventListRow r = eventListRow(part, track, e, tick);
        const int32_t x0 = part->type == kPartAudio ? left : left + 4;
        sink->drawText(x0, y0, right, y1, r.time, kTextLeft | kTextVCentre);
        // Audio and drum rows have just a time and a name; the columns below are for MIDI.
        if (part->type != kPartMidi) {
            if (!r.name.isEmpty()) sink->drawText(x0 + 48, y0, right, y1, r.name, kTextLeft | kTextVCentre);
            continue;
        }
        sink->drawText(x0 + 48, y0, x0 + 68, y1, r.channel, kTextCentre | kTextVCentre);
        sink->drawText(x0 + 68, y0, right, y1, r.type, kTextLeft | kTextVCentre);
        // The bend value can need five characters, so it starts further right, left-aligned, and
        // takes the place of both data columns.
        if (r.pitchWheel) {
            sink->drawText(x0 + 124, y0, x0 + 156, y1, r.data1, kTextLeft | kTextVCentre);
            continue;
        }
        if (!r.data1.isEmpty()) sink->drawText(x0 + 108, y0, x0 + 140, y1, r.data1, kTextCentre | kTextVCentre);
        if (!r.data2.isEmpty()) sink->drawText(x0 + 140, y0, x0 + 172, y1, r.data2, kTextCentre | kTextVCentre);
        if (!r.length.isEmpty()) sink->drawText(x0 + 172, y0, x0 + 220, y1, r.length, kTextLeft | kTextVCentre);
    }
    return rows;
}

CEventNode* eventAtRow(CPart* part, int32_t row) {
    if (!part || row < 0) return nullptr;
    CEventNode* e = part->firstEvent();
    // Running off the end leaves e null, which is the answer for a row below the last.
    for (int32_t i = 0; e && i < row; ++i) e = e->next;
    return e;
}

bool clickEventRow(CPart* part, int32_t row, int32_t modifiers) {
    if (!part || row < 0) return false;
    CEventNode* lastSelected = nullptr;
    CEventNode* clicked = part->firstEvent();
    // On the way to the clicked row this remembers the nearest selected event above it, which a
    // Shift click extends from.
    for (int32_t i = 0; clicked && i < row; ++i, clicked = clicked->next)
        if (clicked->flags & kEventSelected) lastSelected = clicked;
    if (!clicked) return false;
    // When the clicked event is itself selected it becomes the anchor, so a Shift click on it
    // changes nothing.
    if (clicked->flags & kEventSelected) lastSelected = clicked;
    if (modifiers & 32) {
        clicked->flags ^= kEventSelected;
    } else if (modifiers & 16) {
        if (lastSelected) {
            for (CEventNode* e = lastSelected; e; e = e->next) {
                e->flags |= kEventSelected;
                if (e == clicked) break;
            }
        } else {
            // Forward to the next selected event, or the clicked one alone.
            CEventNode* next = clicked->next;
            while (next && !(next->flags & kEventSelected)) next = next->next;
            for (CEventNode* e = clicked; e; e = e->next) {
                e->flags |= kEventSelected;
                // With no selected event below, the loop stops after marking the clicked one. With
                // rows 2 clicked and 5 selected, 2 to 5 end up selected.
                if (!next || e == next) break;
            }
        }
    } else if (!(clicked->flags & kEventSelected)) {
        deselectAllEvents(part);
        clicked->flags |= kEventSelected;
    }
    return true;
}
