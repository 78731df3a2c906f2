// The part editor's numbers, event list rows and commands without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "editing/event_edit.h"
#include "editors/editor_commands.h"
#include "editors/event_list_rows.h"
#include "editors/lane_area_paint.h"
#include "editors/part_editor_view.h"
#include "editors/step_insert.h"
#include "engine/project_options.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "processors/chords/chord_table.h"
#include "sequencer/edit/clipboard.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

// Each case stores raw values in an option block and reads them back. A zoom that is not finite or
// not above zero falls back to 64, while a finite positive one is clamped to 0.001..65565.
// Negative panel sizes become 0, and a note height of 0 means the default of 8.
TEST(PartEditorSettings, StoredValuesAreHeldToRanges) {
    const float inf = std::numeric_limits<float>::infinity();
    // The first four fields are what is stored, the want fields what reading must give. The note
    // height is a single byte in the block, so 255 is the largest that can be stored and no upper
    // limit is needed on reading.
    struct Case {
        float zoom;
        int32_t list, controller;
        uint8_t noteHeight;
        float wantZoom;
        int32_t wantList, wantController, wantNoteHeight;
    } cases[] = {
        {96.0f, 0, 64, 8, 96.0f, 0, 64, 8},
        {std::nanf(""), -5, -1, 0, 64.0f, 0, 0, 8},
        // Widths come back whole, whatever the window's first size; only a
        // damaged value beyond any screen is held.
        {inf, 5000, 5000, 200, 64.0f, 5000, 5000, 200},
        {96.0f, INT32_MAX, INT32_MAX, 255, 96.0f, kMaxStoredPanelSize, kMaxStoredPanelSize, 255},
        {0.0f, 100, 10, 12, 64.0f, 100, 10, 12},
        {-3.0f, 0, 0, 1, 64.0f, 0, 0, 1},
        {1e9f, 0, 0, 8, 65565.0f, 0, 0, 8},
        {1e-9f, 0, 0, 8, 0.001f, 0, 0, 8},
    };
    for (const Case& c : cases) {
        uint8_t o[32] = {};
        setOptionFloat(o, kEdOptZoom, c.zoom);
        setOptionInt(o, kEdOptListWidth, c.list);
        setOptionInt(o, kEdOptControllerHeight, c.controller);
        o[kEdOptNoteHeight] = c.noteHeight;
        const CPartEditorSettings s = readEditorSettings(o);
        EXPECT_FLOAT_EQ(s.zoom, c.wantZoom) << c.zoom;
        EXPECT_EQ(s.listWidth, c.wantList) << c.list;
        EXPECT_EQ(s.controllerHeight, c.wantController) << c.controller;
        // The cast makes a failure print a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(s.noteHeight, c.wantNoteHeight) << int(c.noteHeight);
        // A height corrected on reading must survive being written: a stored 0 reads as 8, is
        // written as 8 and reads as 8 again.
        uint8_t back[32] = {};
        writeEditorSettings(s, back);
        EXPECT_EQ(readEditorSettings(back).noteHeight, s.noteHeight);
    }
}

// A new song already answers 8 before anything is set, and a stored 0 gives the same default.
TEST(PartEditorSettings, NoteHeightOption) {
    Song song;
    EXPECT_EQ(noteHeightOption(song.root), 8);
    // namedValueFor hands back the entry itself, so assigning its value changes what the next
    // noteHeightOption call reads.
    namedValueFor(&song.root->options, CStr("editor-noteh"))->value = 0;
    EXPECT_EQ(noteHeightOption(song.root), 8);
    namedValueFor(&song.root->options, CStr("editor-noteh"))->value = 12;
    EXPECT_EQ(noteHeightOption(song.root), 12);
    // A damaged or hand-edited setting: at least 2 (0 and below the default);
    // only a height beyond any screen is held.
    const int32_t stored[] = {-5, 1, 100, 1000000, INT32_MIN};
    // -5 and INT32_MIN fall back to 8, 1 is raised to 2, and 100 passes unchanged. This differs
    // from the height stored with an editor's settings, where a 1 stays 1.
    const int32_t want[] = {8, 2, 100, kMaxNoteHeight, 8};
    for (int i = 0; i < 5; ++i) {
        namedValueFor(&song.root->options, CStr("editor-noteh"))->value = stored[i];
        EXPECT_EQ(noteHeightOption(song.root), want[i]) << stored[i];
    }
}

// The last argument of verticalScrollTotal is the note height. It scales the MIDI part's range but
// not the drum part's, whose rows have a fixed height.
TEST(PartEditorView, ColumnsAndVerticalRangesByPartType) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* audio = song.addTrack(kTrackAudio);
    // Three pads at 20 pixels a row give the drum part's total of 60 below.
    song.addPads(drums, 3);
    CMidiPart* midi = song.part<CMidiPart>(keys, 0, 3840);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    CAudioPart* mono = song.part<CAudioPart>(audio, 0, 3840);
    song.clip(mono, 0, memoryWave(1000, 44100, 1), 0, 999);
    CAudioPart* stereo = song.part<CAudioPart>(audio, 3840, 3840);
    song.clip(stereo, 0, memoryWave(1000, 44100, 2), 0, 999);
    EXPECT_EQ(keyColumnWidth(beat, drums), 96);
    EXPECT_EQ(keyColumnWidth(midi, keys), 24);
    EXPECT_EQ(keyColumnWidth(mono, audio), 24);
    EXPECT_TRUE(showsNoteHeightControl(midi));
    EXPECT_FALSE(showsNoteHeightControl(beat));
    EXPECT_FALSE(showsNoteHeightControl(mono));
    // 128 keys at 8 pixels each make 1024.
    EXPECT_EQ(verticalScrollTotal(midi, keys, 8), 1024);
    // One channel leaves nothing to scroll; a second one makes the total 128.
    EXPECT_EQ(verticalScrollTotal(mono, audio, 8), 0);
    EXPECT_EQ(verticalScrollTotal(stereo, audio, 8), 128);
    EXPECT_EQ(verticalScrollTotal(beat, drums, 8), 60);
    // With neither a part nor a track the total is 0, so an editor without a part can ask too.
    EXPECT_EQ(verticalScrollTotal(nullptr, nullptr, 8), 0);
}

// Copied clips of a part counted as stereo: mono clips show on one row,
// a stereo first clip on two.
TEST(PartEditorView, CopiedClipsShowTheRowsOfTheirFirstClip) {
    // The part's own channel count is set to 2 in both rounds, so the differing results can only
    // come from the first clip.
    for (int firstChannels : {1, 2}) {
        Song song;
        CTrack* audio = song.addTrack(kTrackAudio);
        audio->flags |= kTrackRowsOpen;  // the clips are selected in the in-track editor
        CAudioPart* p = song.part<CAudioPart>(audio, 0, 4 * 3840);
        p->multiclip = 1;
        p->channels = 2;
        song.clip(p, 0, memoryWave(1000, 44100, firstChannels), 0, 999, true);
        song.clip(p, 3840, memoryWave(1000, 44100, 1), 0, 999, true);
        // This stereo clip is left unselected. The copy must hold just the two clips before it,
        // which the count of 2 below confirms.
        song.clip(p, 7680, memoryWave(1000, 44100, 2), 0, 999);
        p->flags |= kPartSelected;
        copyParts(song.seq);
        ASSERT_EQ(song.seq->clipboard.count, 1);
        CPart* copy = static_cast<CPart*>(song.seq->clipboard.getAt(0));
        ASSERT_EQ(Song::count(copy->firstEvent()), 2);
        EXPECT_EQ(audioPartChannels(copy), firstChannels);
        EXPECT_EQ(verticalScrollTotal(copy, audio, 8), firstChannels == 2 ? 128 : 0);
    }
}

// Zoom is in pixels per quarter of 960 ticks, so a tick lies at tick * zoom / 960 pixels from the
// part's start.
TEST(PartEditorView, ZoomKeepsTheTickUnderTheCentreAndStaysInRange) {
    // Zooming in from 64 around the centre of a 800-pixel lane.
    const float z1 = scaledZoom(64.0f, 1.25);
    EXPECT_FLOAT_EQ(z1, 80.0f);
    // Pixel 400 at zoom 64 shows tick 400 * 960 / 64 = 6000. At zoom 80 that tick lies at 6000 *
    // 80 / 960 = 500, so the scroll must become 500 - 400 = 100 to keep it under the same pixel.
    const int32_t s = scrollAfterZoom(400, 0, 64.0f, z1);
    EXPECT_EQ(s, 100);
    EXPECT_EQ(std::trunc((400.0 + s) * 960 / z1), 6000.0);
    // At the part's start the left edge stays.
    EXPECT_EQ(scrollAfterZoom(0, 0, 64.0f, z1), 0);
    // 100 steps of 0.75 would take 64 far below 0.001, so the lower limit must hold. The climb
    // then starts from that limit, which shows that a zoom held there can still grow up to the
    // upper one.
    float z = 64.0f;
    for (int i = 0; i < 100; i++) z = scaledZoom(z, 0.75);
    EXPECT_FLOAT_EQ(z, 0.001f);
    for (int i = 0; i < 200; i++) z = scaledZoom(z, 1.25);
    EXPECT_FLOAT_EQ(z, 65565.0f);
    // Far scrolls at the largest zoom stay inside a coordinate.
    EXPECT_GT(scrollAfterZoom(800, 2000000000, 64.0f, 65565.0f), 0);
    // 2000000000 * 65565 / 960 is about 1.4e11, far beyond 32 bits. The result is held at 1 << 30,
    // which leaves room to add or subtract a window's width without overflow.
    EXPECT_EQ(horizontalScrollTotal(2000000000, 65565.0f), 1 << 30);
    EXPECT_EQ(tickX(1e12, 65565.0f), 1 << 30);
    EXPECT_EQ(tickX(960, 64.0f), 64);
    // The flag swaps the two directions. The factors are not inverses of each other: one step in
    // and one step out take 64 to 80 and then to 60.
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-120, false), 1.25);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(120, false), 0.75);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-120, true), 0.75);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(120, true), 1.25);
}

// The time text counts quarters from 1, followed by the remaining ticks in three digits: 1000 is
// one whole quarter and 40 ticks, so 002:040.
TEST(EventList, TimesAndRows) {
    struct { int32_t tick; const char* text; } times[] = {{0, "001:000"}, {959, "001:959"}, {960, "002:000"}, {1000, "002:040"}};
    for (const auto& t : times) EXPECT_EQ(formatEventTime(t.tick), CStr(t.text));
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(keys, 0, 3840);
    // A note-off and a note-on with velocity 0 both read as unknown data with empty columns, since
    // a note here is one event with a length. Note-ons show a key name, aftertouch the bare key
    // number, and the pitch wheel leaves its second byte out.
    struct { uint32_t message; const char* type; const char* d1; const char* d2; } rows[] = {
        {packMidi(0x90, 60, 100), "Note-on", "C3", "100"},
        {packMidi(0x83, 60, 0), "Unknown data", "", ""},
        {packMidi(0x90, 62, 0), "Unknown data", "", ""},
        {packMidi(0xB0, 7, 99), "C.Change", "7", "99"},
        {packMidi(0xC1, 5, 0), "Prog.ch", "5", ""},
        {packMidi(0xE0, 0, 64), "Pitch.wh", "0", ""},
        {packMidi(0xD0, 33, 0), "Ch.pre", "33", ""},
        {packMidi(0xA0, 60, 20), "Aftertouch", "60", "20"},
    };
    for (const auto& r : rows) {
        CMidiEvent* e = song.message(p, 0, r.message);
        e->length = 240;
        // The time column comes from the tick passed in, so every row reads 002:040 whatever the
        // event's own place.
        const CEventListRow row = eventListRow(p, keys, e, 1000);
        EXPECT_EQ(row.type, CStr(r.type)) << r.type;
        EXPECT_EQ(row.data1, CStr(r.d1)) << r.type;
        EXPECT_EQ(row.data2, CStr(r.d2)) << r.type;
        // The low four bits of the status byte count channels from 0 and the list shows them from
        // 1: 0x83 gives 4 and 0xC1 gives 2.
        EXPECT_EQ(row.channel, CStr((r.message & 0x0F) == 3 ? "4" : (r.message & 0x0F) == 1 ? "2" : "1"));
        EXPECT_EQ(row.time, CStr("002:040"));
    }
    RasterSink sink(300, 400);
    CLookElement selectedRow;
    selectedRow.fillColor = 3;
    CEventListColors colors{1, 2, &selectedRow};
    // The return value is the number of rows painted. The loop above put eight events into the
    // part, and all of them fit into the height of 400.
    EXPECT_EQ(paintEventRows(&sink, p, keys, 0, 0, 300, 0, 0, 400, colors), 8);
    CMidiPart* empty = song.part<CMidiPart>(keys, 3840, 3840);
    // The texts of the first painting must go, or the check that an empty part draws none would
    // fail.
    sink.clear();
    EXPECT_EQ(paintEventRows(&sink, empty, keys, 0, 0, 300, 0, 0, 400, colors), 0);
    EXPECT_TRUE(sink.texts.empty());
}

TEST(EventList, ClicksAndArrowKeysSelect) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(keys, 0, 3840);
    for (int i = 0; i < 5; i++) song.note(p, i * 240, 60 + i, 100, 120);
    // One digit per event in list order, 1 for selected, so the leftmost digit is row 0.
    auto selected = [&]() {
        std::string s;
        for (CEventNode* e = p->firstEvent(); e; e = e->next) s += (e->flags & kEventSelected) ? '1' : '0';
        return s;
    };
    // The arguments are the row and the held keys: 0 for none, 16 for Shift, 32 for Ctrl. The
    // result tells whether the row holds an event.
    EXPECT_TRUE(clickEventRow(p, 1, 0));
    EXPECT_EQ(selected(), "01000");
    EXPECT_TRUE(clickEventRow(p, 3, 16));  // Shift: from the last selected above
    EXPECT_EQ(selected(), "01110");
    EXPECT_TRUE(clickEventRow(p, 2, 0));  // a selected row keeps the selection
    EXPECT_EQ(selected(), "01110");
    EXPECT_TRUE(clickEventRow(p, 2, 32));  // Ctrl toggles just that row
    EXPECT_EQ(selected(), "01010");
    // Five events fill rows 0 to 4, so row 9 is refused and the selection must stay as it was.
    EXPECT_FALSE(clickEventRow(p, 9, 0));  // below the last row
    EXPECT_EQ(selected(), "01010");
    deselectAllEvents(p);
    // Only row 3 is selected now, so a Shift click on row 0 finds no selected row above it and
    // must fill rows 0 to 3.
    p->firstEvent()->next->next->next->flags |= kEventSelected;
    EXPECT_TRUE(clickEventRow(p, 0, 16));  // Shift with nothing above: forward to the next selected
    EXPECT_EQ(selected(), "11110");
    // Up with the first event selected deselects; again selects the last.
    deselectAllEvents(p);
    p->firstEvent()->flags |= kEventSelected;
    p->selectPreviousEvent(false, 0, 0);
    EXPECT_EQ(selected(), "00000");
    p->selectPreviousEvent(false, 0, 0);
    EXPECT_EQ(selected(), "00001");
}

TEST(EditorCommands, InvertStepRecordOctaveAndListToggle) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* audio = song.addTrack(kTrackAudio);
    song.addPads(drums, 2);
    CMidiPart* midi = song.part<CMidiPart>(keys, 0, 3840);
    song.note(midi, 0, 60, 100, 120, true);
    song.note(midi, 240, 62, 100, 120);
    CLaneEvent* point = song.point(midi, 1, 0, 0.5f, true);
    // The two notes swap their selection: the first was selected and the second was not.
    invertEventSelection(song.seq, midi);
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    EXPECT_TRUE(midi->firstEvent()->next->flags & kEventSelected);
    EXPECT_TRUE(point->flags & kEventSelected);  // automation stays
    CAudioPart* clip = song.part<CAudioPart>(audio, 0, 3840);
    song.clip(clip, 0, memoryWave(100, 44100), 0, 99);
    invertEventSelection(song.seq, clip);  // a single clip as well
    EXPECT_TRUE(clip->firstEvent()->flags & kEventSelected);

    // An audio part has no step recording: the call returns false and the cursor stays without a
    // part.
    EXPECT_FALSE(toggleStepRecording(song.seq, clip));
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    // True means that the part can be step recorded, not that recording is now on: switching it
    // off below returns true as well. Whether it is on shows in the cursor's part.
    EXPECT_TRUE(toggleStepRecording(song.seq, beat));
    EXPECT_EQ(song.seq->stepCursor.part(), beat);
    // For a drum part the cursor's note is a pad index and starts at 0; for a MIDI part it is a
    // key and starts at 60.
    EXPECT_EQ(song.seq->stepCursor.note(), 0);
    EXPECT_TRUE(toggleStepRecording(song.seq, beat));
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);
    EXPECT_TRUE(toggleStepRecording(song.seq, midi));
    EXPECT_EQ(song.seq->stepCursor.note(), 60);
    // 120 + 12 = 132 is held at 127, and 5 - 12 = -7 at 0.
    EXPECT_EQ(stepNoteAfterOctave(120, 12), 127);
    EXPECT_EQ(stepNoteAfterOctave(5, -12), 0);
    // Rows run downwards from key 127, so the key is 127 - row held to 0..127: row 130 gives 0,
    // row -4 gives 127, row 67 gives 60.
    EXPECT_EQ(chordKeyForRow(130), 0);
    EXPECT_EQ(chordKeyForRow(-4), 127);
    EXPECT_EQ(chordKeyForRow(67), 60);

    int32_t remembered = 0;
    // The list is hidden and no width is remembered yet, so it opens at the default of 128.
    int32_t w = toggledEventListWidth(0, &remembered);
    EXPECT_EQ(w, 128);
    w = 200;
    // Hiding the list returns 0 and puts the 200 into remembered; the next toggle gives it back.
    w = toggledEventListWidth(w, &remembered);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(toggledEventListWidth(w, &remembered), 200);
}

TEST(EditorCommands, LaneMenuEntriesPerPartType) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* audio = song.addTrack(kTrackAudio);
    CMidiPart* midi = song.part<CMidiPart>(keys, 0, 3840);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    CAudioPart* single = song.part<CAudioPart>(audio, 0, 3840);
    CAudioPart* multi = song.part<CAudioPart>(audio, 3840, 3840);
    multi->multiclip = 1;
    // Writes a menu as one string: a dash for a separator, a star after a checked entry, and a bar
    // after each. The two names passed in end up behind Undo and Redo, so the empty one leaves
    // "Redo " with its trailing space.
    auto texts = [&](CPart* p) {
        std::string s;
        for (const CLaneMenuEntry& e : laneMenuEntries(song.seq, p, CStr("Move"), CStr(""))) {
            s += e.id == kMenuSeparator ? std::string("-") : std::string(e.text.text());
            if (e.checked) s += "*";
            s += "|";
        }
        return s;
    };
    // Only the MIDI part offers chords. Step recording is for MIDI and drum parts, splitting is
    // missing for drums, and processing is missing for drums and for an audio part of several
    // clips.
    EXPECT_EQ(texts(midi), "Undo Move|Redo |-|Quantize|-|Process|Add chord|-|Split|-|Step record|-|Delete|");
    EXPECT_EQ(texts(beat), "Undo Move|Redo |-|Quantize|-|Step record|-|Delete|");
    EXPECT_EQ(texts(single), "Undo Move|Redo |-|Quantize|-|Process|-|Split|-|Delete|");
    EXPECT_EQ(texts(multi), "Undo Move|Redo |-|Quantize|-|Split|-|Delete|");
    // With the cursor now in the drum part, its step record entry must come back checked.
    toggleStepRecording(song.seq, beat);
    EXPECT_EQ(texts(beat), "Undo Move|Redo |-|Quantize|-|Step record*|-|Delete|");
}

TEST(LaneArea, DrumStepCursorPastTheLastPadSitsOnTheLastPad) {
    CLook look;
    registerViewLookElements(&look);
    Song song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    toggleStepRecording(song.seq, beat);
    // The pads have indices 0 to 2, so 40 lies past the last one.
    song.seq->stepCursor.setNote(40);
    song.seq->stepCursor.setPosition(480);
    CEditState edit;
    edit.zoom = 64.0f;
    edit.grid->stepTicks();
    CLaneAreaView v;
    v.sequencer = song.seq;
    v.part = beat;
    v.track = drums;
    v.edit = &edit;
    v.width = 400;
    v.height = 100;
    RasterSink sink(400, 100);
    // The fourth colour paints the cursor's frame. 77 differs from the others, so a pixel of that
    // value can only be the frame.
    const CLaneAreaColors colors{1, 2, 3, 77, 4, 5};
    paintLaneArea(&sink, v, colors);
    // Painting does more than draw here: it writes the corrected pad back into the cursor, so
    // later users of the cursor see 2 instead of 40.
    EXPECT_EQ(song.seq->stepCursor.note(), 2);
    const int32_t x = 480 * 64 / 960;
    // The frame spans the last pad's row: top 40 + 1 to 40 + 20.
    EXPECT_EQ(sink.at(x + 1, 41), 77);
    EXPECT_EQ(sink.at(x + 1, 59), 77);
    // The row of pad 1 must stay free of the frame.
    EXPECT_NE(sink.at(x + 1, 21), 77);
}

// The step cursor frames the cell where Insert writes: in a part whose start
// was trimmed (content time 0 before the part's left edge) too, so the event
// written appears inside the frame.
TEST(LaneArea, StepCursorFramesTheCellInsertWritesTo) {
    CLook look;
    registerViewLookElements(&look);
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    struct Case {
        const char* what;
        bool drum;
        int32_t offset;
    } cases[] = {
        {"MIDI part", false, 0},
        {"MIDI part, start trimmed", false, -1920},
        {"drum part, start trimmed", true, -1920},
    };
    for (const Case& c : cases) {
        CTrack* track = c.drum ? drums : keys;
        CPart* part = c.drum ? static_cast<CPart*>(song.part<CDrumPart>(drums, 0, 7680))
                             : static_cast<CPart*>(song.part<CMidiPart>(keys, 0, 7680));
        // The cursor holds content time, and the offset is added to reach the place in the part.
        // With -1920 it is set to 480 + 1920 = 2400, which shows at 2400 - 1920 = 480, or pixel
        // 480 * 64 / 960 = 32.
        part->offset = c.offset;
        // The cell at the part's tick 480: x 32..48 at 64 pixels a quarter.
        song.seq->stepCursor.set(part, c.drum ? 1 : 60, 480 - c.offset);
        CEditState edit;
        edit.zoom = 64.0f;
        // Grid index 3 is a step of 240 ticks, so the cell is 16 pixels wide.
        edit.grid->setIndex(3);
        // With rows 8 pixels high, key 60 starts at (127 - 60) * 8 = 536, which a scroll of 500
        // brings to 36.
        edit.scroll.y = c.drum ? 0 : 500;  // key 60's row at 36..44; pad 1's at 20..40
        CLaneAreaView v;
        v.sequencer = song.seq;
        v.part = part;
        v.track = track;
        v.edit = &edit;
        v.width = 400;
        v.height = 100;
        const CLaneAreaColors colors{1, 2, 3, 77, 4, 5};
        // The drum frame lies one pixel inside its cell, hence 33 and 21 rather than 32 and 20.
        // The mid value is a height well inside the row, clear of the frame's top and bottom
        // edges.
        const int32_t left = c.drum ? 33 : 32, top = c.drum ? 21 : 36, mid = c.drum ? 30 : 39;
        RasterSink sink(400, 100);
        paintLaneArea(&sink, v, colors);
        EXPECT_EQ(sink.at(left, mid), 77) << c.what;     // the left edge
        EXPECT_EQ(sink.at(40, top), 77) << c.what;       // the top edge
        // The centre must be plain background before the insert, or the check after it would prove
        // nothing.
        EXPECT_EQ(sink.at(40, mid), 1) << c.what;        // empty inside
        ASSERT_TRUE(insertAtStepCursor(song.seq, part, track, &edit)) << c.what;
        sink.clear();
        paintLaneArea(&sink, v, colors);
        // The frame is still at the same place, so inserting has not moved the cursor on to the
        // next step.
        EXPECT_EQ(sink.at(left, mid), 77) << c.what;
        const Color inside = sink.at(40, mid);
        // 1 is the background, 2 a step line, 5 a beat line and 77 the frame, so any other colour
        // at the centre must be the new event.
        EXPECT_TRUE(inside != 1 && inside != 2 && inside != 5 && inside != 77) << c.what << " " << inside;
        song.seq->stepCursor.clear();
    }
}

// The time grid under a part and in its controller lane: a line every grid
// step, and over them a line every beat of the song's meter.
TEST(LaneArea, TheGridHasStepLinesAndBeatLinesOverThem) {
    CLook look;
    registerViewLookElements(&look);
    Song song;
    CTrack* audio = song.addTrack(kTrackAudio);
    // The part has no clips, so nothing is drawn over the lines at the height that is probed.
    CAudioPart* empty = song.part<CAudioPart>(audio, 0, 3840 * 4);
    CEditState edit;
    edit.zoom = 64.0f;  // a quarter is 64 pixels
    edit.grid->snapOn = 1;
    edit.grid->setIndex(3);  // 240 ticks: 16 pixels
    CLaneAreaView v;
    v.sequencer = song.seq;
    v.part = empty;
    v.track = audio;
    v.edit = &edit;
    v.width = 400;
    v.height = 60;
    CLaneAreaColors colors{1, 2, 3, 4, 5, 9};
    struct Case {
        const char* what;
        int den, scroll;
        std::vector<int> beats, steps;
    };
    // A beat is 3840 / denominator ticks: 960 or 64 pixels for 4, 480 or 32 pixels for 8. Steps
    // come every 16 pixels, so each beat also falls on a step line and must win over it. Scrolling
    // by 40 shifts everything left: the beat at 64 appears at 24 and the step at 48 at 8.
    const Case cases[] = {
        {"4/4", 4, 0, {64, 128, 192, 256, 320, 384}, {16, 32, 48, 80, 96, 112, 144}},
        {"6/8: eighths are beats", 8, 0, {32, 64, 96, 128}, {16, 48, 80, 112}},
        {"4/4 scrolled by 40", 4, 40, {24, 88, 152}, {8, 40, 56, 72, 104}},
    };
    for (const Case& c : cases) {
        song.seq->options[kOptDenominator] = static_cast<uint8_t>(c.den);
        edit.scroll.x = c.scroll;
        // Both areas must show the same grid; the controller area is painted without a lane, which
        // leaves just the grid.
        for (bool controllers : {false, true}) {
            RasterSink sink(400, 60);
            if (controllers)
                paintControllerLaneArea(&sink, v, nullptr, colors);
            else
                paintLaneArea(&sink, v, colors);
            for (int x : c.beats) EXPECT_EQ(sink.at(x, 30), 9) << c.what << " beat at " << x << controllers;
            for (int x : c.steps) EXPECT_EQ(sink.at(x, 30), 2) << c.what << " step at " << x << controllers;
            // Lines are one pixel wide, so the pixel right after a beat is background again.
            EXPECT_EQ(sink.at(c.beats[0] + 1, 30), 1) << c.what << controllers;
        }
    }
    // Snapping off: 240-tick steps still, and the beats.
    edit.grid->snapOn = 0;
    song.seq->options[kOptDenominator] = 4;
    // The last case left the view scrolled by 40, which would shift the positions checked below.
    edit.scroll.x = 0;
    RasterSink sink(400, 60);
    paintLaneArea(&sink, v, colors);
    EXPECT_EQ(sink.at(16, 30), 2);
    EXPECT_EQ(sink.at(64, 30), 9);
}

// A part that an undo took out of the song lives only in the redo tail; a
// command that went on with it would commit a step, drop that tail (freeing
// the part) and then apply the step to it.
TEST(EditorCommands, CommandsLeaveAPartTheSongNoLongerHolds) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    // The part is made by hand instead of through the song helper, so that it enters the lane by a
    // recorded step that undo can take back.
    CMidiPart* gone = new CMidiPart;
    gone->start = 0;
    gone->length = 3840;
    // One note is selected and the other is not, and neither tick is a multiple of 240. A quantize
    // or an inverted selection that went through would therefore show at the end.
    song.note(gone, 10, 60, 100, 500, true);
    song.note(gone, 250, 62, 100, 500);
    CUndoAction* add = song.root->beginUndoStep(CStr("Add"), song.seq, 0x80);
    add->recordInsert(gone, &song.lane(keys)->parts, -1);
    song.root->commitUndoStep(add, false);
    song.root->undo();
    ASSERT_FALSE(song.seq->holdsPart(gone));
    // Counted after the undo, so a step committed by one of the commands below would change it.
    const int steps = song.root->undoList.count;
    CEditState edit;
    song.seq->setPosition(100.0);

    quantizeEditedPart(song.seq, gone, &edit);
    splitEditedPartAtPosition(song.seq, gone);
    // The menu call passes only a chord name and the part; the key has to be set beforehand.
    song.seq->pendingChordKey = 60;
    song.seq->addChordFromMenu(CChordTable().entriesOfSize(3)[0].entryName, gone);
    EXPECT_FALSE(toggleStepRecording(song.seq, gone));
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);
    invertEventSelection(song.seq, gone);

    // An unchanged count together with the redo name shows that nothing was committed and that the
    // redo tail, which keeps the part alive, is still there.
    EXPECT_EQ(song.root->undoList.count, steps);
    EXPECT_EQ(song.root->redoName(), CStr("Add"));
    // Redo puts the same object back, so the pointer is still good and its notes can be compared
    // with what they were before the commands.
    song.root->redo();
    ASSERT_TRUE(song.seq->holdsPart(gone));
    EXPECT_EQ(Song::ticks(gone), (std::vector<int32_t>{10, 250}));
    EXPECT_TRUE(gone->firstEvent()->flags & kEventSelected);
    EXPECT_FALSE(gone->firstEvent()->next->flags & kEventSelected);
}
