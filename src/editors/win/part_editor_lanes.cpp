// The part editor's lane area and keyboard column: painting and the mouse.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "arrangement/paint_record.h"
#include "arrangement/song_drops.h"
#include "arrangement/win/song_lane_drop.h"

#include "editing/lane_edit.h"
#include "editing/small_glyphs.h"
#include "editing/win/canvas_sink.h"
#include "editors/keyboard_column_input.h"
#include "editors/lane_area_paint.h"
#include "engine/audio_file.h"
#include "engine/audio_file_draw.h"
#include "instruments/sample_zone.h"
#include "editors/part_edit_actions.h"
#include "editors/win/event_list_view.h"
#include "editors/win/part_editor.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "instruments/sound.h"
#include "sequencer/edit/audio_splice.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kCursorArrow = 1, kCursorWestEast = 3;

// The sample zone whose waveform an expanded pad row shows, or null.
CSampleZone* expandedPadZone(CSound* pad) {
    if (!padExpanded(pad)) return nullptr;
    CSampleSound* sample = dynamic_cast<CSampleSound*>(pad);
    CSampleZone* z = sample ? sample->firstZone() : nullptr;
    return z && z->frameCount > 0 ? z : nullptr;
}

// The zones of the expanded rows in view that still lack their overview.
// Only the GUI thread frees zones (with the steps that hold them), so the
// ones found stay alive through the paint that builds them.
std::vector<CSampleZone*> zonesWithoutPeaks(CProject* project, CTrack* track, int32_t scrollY, int32_t height) {
    std::vector<CSampleZone*> zones;
    CProjectReadLock lock(project);
    int32_t y = -scrollY;
    for (int32_t i = 0, n = drumPadCount(track); i < n && y < height; ++i) {
        CSound* pad = drumPadAt(track, i);
        const int32_t rowH = padRowHeight(pad);
        CSampleZone* z = y + rowH > 0 ? expandedPadZone(pad) : nullptr;
        if (z && z->loaded && z->peaksNeeded.load() && z->peaks.size() == 0) zones.push_back(z);
        y += rowH;
    }
    return zones;
}

}  // namespace

CLaneAreaView CPartEditor::laneView(CControl* area) {
    editState->scroll.x = hScroll->position;
    editState->scroll.y = vScroll->position;
    CLaneAreaView v;
    v.sequencer = comp->sequencer;
    v.edit = editState;
    v.width = area->width;
    v.height = area->height;
    v.noteHeight = noteHeight;
    return v;
}

void CPartEditor::paintLanes(CControl*, CCanvas* canvas, CRect) {
    CLaneAreaView v = laneView(laneArea);
    CSequencer* seq = comp->sequencer;
    CPart* part = editedPart();
    double position = -1.0;
    const CLaneAreaColors colors = laneAreaColorsFromLook();
    paintRecord->start(v.width, v.height);
    {
        // Steps wait while the walk records (blocks do not); the canvas is
        // drawn after.
        CProjectReadLock lock(seq ? seq->project : nullptr);
        if (part && seq && seq->holdsPart(part)) {
            v.part = part;
            v.track = editedTrack();
            if (CProgram* p = seq->currentProgram()) position = std::trunc(p->position) - part->start;
        }
        paintLaneArea(paintRecord, v, colors);
    }
    replayRecord(canvas);
    // What was painted holds no line. A paint of all the lanes draws it
    // afresh; a paint of a part of them (a popup closed over them) draws the
    // line it covered back at its column, so the line stays whole on the
    // screen where the idle's next XOR moves it from.
    if (!canvas->clipCovers(laneArea->width, laneArea->height)) {
        xorPlayCursor(canvas, lineX);
        return;
    }
    lineX = -1;
    if (v.part) drawPlayCursor(canvas, position);
}

void CPartEditor::paintKeyColumn(CControl*, CCanvas* canvas, CRect) {
    const int32_t w = keyColumn->width, h = keyColumn->height, sy = vScroll->position;
    CPart* part = editedPart();
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    // The rows' arrows, drawn on the canvas after the record.
    struct CRowArrow {
        int32_t y;
        bool open;
    };
    std::vector<CRowArrow> arrows;
    // The waveforms are built first, holding no lock: a build reads the
    // whole sample, and every step would wait for it.
    if (part && seq && part->type != kPartMidi && part->type != kPartAudio && seq->holdsPart(part) && w - 4 > 20)
        for (CSampleZone* z : zonesWithoutPeaks(seq->project, track, sy, h)) z->ensurePeaks();
    paintRecord->start(w, h);
    CPaintRecord* sink = paintRecord;
    {
        // The walk only records under the model lock: no step takes a pad
        // meanwhile, and no block waits.
        CProjectReadLock lock(seq ? seq->project : nullptr);
        if (!part || !seq || !seq->holdsPart(part) || part->type == kPartAudio) {
            sink->setColor(lookWinBkgnd.fillColor);
            sink->fillRect(0, 0, w, h);
        } else if (part->type == kPartMidi) {
            drawPianoKeys(sink, 0, 0, w, h, noteHeight, sy);
        } else {
            sink->setColor(lookWinBkgnd.fillColor);
            sink->fillRect(0, 0, w, h);
            sink->setColor(lookGrid.fillColor);
            sink->fillRect(0, 0, w - 4, h);
            int32_t y = -sy;
            for (int32_t i = 0, n = drumPadCount(track); i < n && y < h; ++i) {
                CSound* pad = drumPadAt(track, i);
                const int32_t rowH = padRowHeight(pad);
                if (y + rowH > 0) {
                    const bool open = padExpanded(pad);
                    arrows.push_back(CRowArrow{y, open});
                    sink->setColor(lookGridBeats.symbolColor);
                    sink->drawText(22, y, w - 6, y + 20, pad ? pad->getName() : CStr(), textLeft);
                    if (open) {
                        // The pad's whole sample across the row below its header.
                        CSampleZone* z = expandedPadZone(pad);
                        if (z && w - 4 > 20) {
                            z->drawWaveSteps(*sink, 20, y + 20, w - 4, y + rowH,
                                             static_cast<double>(w - 24) / z->frameCount, 0, z->frameCount, false, 0);
                        }
                        sink->drawText(4, y + rowH - 20, w - 12, y + rowH, CStr(drumStepParamName(padStepParam(pad))),
                                       textRight);
                    }
                    sink->setColor(lookRowShadingColor);
                    sink->line(0, y + rowH - 1, w - 6, y + rowH - 1);
                }
                y += rowH;
            }
        }
    }
    replayRecord(canvas);
    for (const CRowArrow& a : arrows)
        drawArrow(canvas, lookGridBeats.symbolColor, makeRect(0, a.y, 20, a.y + 20), a.open ? arrowDown : arrowRight, 3);
}

void CPartEditor::laneMouseDown(CControl*, int x, int y, int flags) {
    CPart* part = editedPart();
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    lastMouse = makePoint(x, y);
    lastMouseFlags = flags;
    if (!part || !seq) return;
    setFocusedChild(nullptr);
    if (!track || !seq->holdsPart(part)) return;
    editState->pendingUndo = nullptr;
    editState->laneKind = part->type == kPartDrum ? kKindDrumSteps : kKindNotes;
    editState->controllerLane = nullptr;
    editState->partOriginX = 0;
    editState->laneOriginY = 0;
    editState->noteOffsetY = 0;
    beginLaneEdit(x + hScroll->position, y + vScroll->position, flags, editState, part, seq, noteHeight, track);
    scrollPress = cursorPosition();
    laneArea->repaint();
}

void CPartEditor::laneMouseMove(CControl*, int x, int y, int flags) {
    lastMouse = makePoint(x, y);
    lastMouseFlags = flags;
    CPart* part = editedPart();
    CSequencer* seq = comp->sequencer;
    if (!part || !seq) return;
    const int32_t kind = editState->dragKind;
    if (kind != kEditNone) {
        editState->currentPoint = makePoint(x + hScroll->position, y + vScroll->position);
        if (flags & mouseLeft) {
            if (updateLaneEdit(editState, editState->currentPoint.x, editState->currentPoint.y, flags, seq, noteHeight,
                               part) ||
                kind == kEditRubberBand)
                laneArea->repaint();
        } else if (flags & mouseRight) {
            const CPoint now = cursorPosition();
            if (kind == kEditMenu || kind == kEditDelete) {
                const CPoint press = makePoint(editState->pressPoint.x - hScroll->position,
                                               editState->pressPoint.y - vScroll->position);
                if (std::abs(x - press.x) > 8 || std::abs(y - press.y) > 8) {
                    editState->reset(kEditScroll, now.x, now.y, flags);
                    scrollPress = now;
                }
            } else if (kind == kEditScroll) {
                hScroll->setPosition(hScroll->position - (now.x - scrollPress.x));
                vScroll->setPosition(vScroll->position - (now.y - scrollPress.y));
                scrollPress = now;
                editState->scroll.x = hScroll->position;
                editState->scroll.y = vScroll->position;
                repaintLanes();
                hScroll->repaint();
                vScroll->repaint();
            }
        }
        return;
    }
    int32_t zone = kZoneNone;
    {
        CProjectReadLock lock(seq->project);
        if (seq->holdsPart(part)) {
            const int32_t tick = laneTickAt(editState, x + hScroll->position);
            hitTestEvent(seq, editedTrack(), part, tick, y + vScroll->position, &zone, editState->zoom,
                         laneArea->height, noteHeight, nullptr);
        }
    }
    const bool edge = zone == kZoneEnd || zone == kZoneStart || zone == kZoneRangeStart || zone == kZoneRangeEnd;
    laneArea->cursor = edge ? kCursorWestEast : kCursorArrow;
    setCursor(laneArea->cursor);
}

void CPartEditor::laneMouseUp(CControl*, int x, int y, int flags) {
    CPart* part = editedPart();
    CSequencer* seq = comp->sequencer;
    lastMouse = makePoint(x, y);
    if (part && seq && seq->holdsPart(part)) {
        endLaneEdit(editState, x + hScroll->position, y + vScroll->position, flags, seq, part, actions());
    } else {
        editState->clearKind();
    }
    hScroll->setAutoRepeat(0);
    comp->raiseChange(changeSeqParts | changeSeqSelection);
    laneArea->repaint();
    eventList->repaint();
}

CPartEditor::LaneDrop CPartEditor::laneDrop = nullptr;

// On an audio part the drop takes only audio files and pool samples, which
// become its clips at the tick under the pointer; anything else dropped
// with them is passed over. On a MIDI or drum part the whole drop goes to
// the song view's lane drop, with the edited part's lane and that tick.
void CPartEditor::dropOnLanes(CControl*, int x, int, int modifiers) {
    CPart* part = heldPart();
    CSequencer* seq = comp->sequencer;
    if (!part || !seq || !seq->project || !comp->editedLane) return;
    // The lane only while the song lists it (the idle lets go of it later).
    CProgram* program = seq->currentProgram();
    if (!program || program->lanes.indexOf(comp->editedLane) < 0) return;
    if (part->type == kPartAudio) {
        std::vector<CAudioDrop> clips;
        for (const CDragEntry& d : runningDragEntries(app)) {
            CAudioDrop item;
            if (d.kind == kDragFile && isAudioFileName(d.text))
                item.path = d.text;
            else if (d.kind == kDragPoolEntry && d.object && seq->project->audioFiles.indexOf(d.object) >= 0)
                item.file = static_cast<CAudioFile*>(d.object);
            else
                continue;
            clips.push_back(item);
        }
        dropOnPart(clips, x);
    } else if (laneDrop) {
        const std::vector<CDragEntry> all = runningDragEntries(app);
        if (!all.empty())
            laneDrop(this, comp->editedLane, part->start + laneTickAt(editState, x + hScroll->position), all, modifiers);
    }
    comp->raiseChange(changeSeqParts);
    laneArea->repaint();
    eventList->repaint();
}

// Clips go to the nearest step of the editor's grid whether snapping is on
// or not.
void CPartEditor::dropOnPart(const std::vector<CAudioDrop>& items, int x) {
    CPart* part = heldPart();
    if (!part || part->type != kPartAudio || items.empty()) return;
    const int32_t tick = part->start + laneTickAt(editState, x + hScroll->position);
    ::dropOnPart(comp->sequencer, part, items, tick, editState->grid->stepTicks());
}
