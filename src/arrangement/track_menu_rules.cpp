/*
 * Folds the selected rows of the table into one summary in a single pass: bits for the kinds
 * present, counts per track type and the first pins found. The pointers in the result are borrowed
 * from the song.
 */
#include "arrangement/track_menu_rules.h"

#include "arrangement/track_rows.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/track.h"

CTrackMenuSelection trackMenuSelection(const CTrackRows& rows) {
    CTrackMenuSelection s;
    for (const CTrackRowInfo& r : rows.rows) {
        if (!r.item || !(r.item->flags & 1)) continue;
        // A sub-row's track field names the parent track, which need not be selected itself, so a
        // lane is handled here and never reaches the track counts.
        if (r.subRow) {
            CControllerLane* l = static_cast<CControllerLane*>(r.item);
            if (!s.firstLane) s.firstLane = l;
            if (l->laneKind == kKindParam && !l->target) s.bits |= kSelParamLane;
            if (isControllerKind(l->laneKind)) s.bits |= kSelMidiLane;
            continue;
        }
        CTrack* t = r.track;
        if (!t) continue;
        ++s.tracks;
        switch (t->trackType) {
        case kTrackInstrument:
            ++s.instruments;
            s.bits |= kSelMidiIn | kSelMidiOut;
            if (!s.firstInstrument) s.firstInstrument = t;
            break;
        case kTrackAudio:
            ++s.audio;
            s.bits |= kSelAudioIn | kSelAudioOut;
            if (!s.audioInput) s.audioInput = t->firstAudioInput();
            break;
        case kTrackDrum:
            ++s.drums;
            s.bits |= kSelAudioOut | kSelMidiIn;
            break;
        case kTrackFolder: ++s.folders; break;
        default: break;
        }
        // A drum track passes both this test and the next, so it can supply the MIDI input and the
        // output channel. A null pin leaves the field open for the next selected track.
        if ((t->trackType == kTrackInstrument || t->trackType == kTrackDrum) && !s.midiInput)
            s.midiInput = t->firstMidiInput();
        if ((t->trackType == kTrackAudio || t->trackType == kTrackDrum) && !s.outputChannel)
            s.outputChannel = t->firstOutputChannel();
    }
    return s;
}
