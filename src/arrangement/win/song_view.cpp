#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "arrangement/win/track_strip_panel.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_track_strip.h"

#include <algorithm>
#include <initializer_list>

#include "arrangement/song_drops.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/tick_scale.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "editing/lane_edit.h"
#include "editing/lane_event_ops.h"
#include "editing/library_settings.h"
#include "editing/win/canvas_sink.h"
#include "editing/win/time_ruler.h"
#include "arrangement/win/program_tabs.h"
#include "arrangement/grid_paint.h"
#include "sequencer/edit/song_commands.h"
#include "sequencer/files/song_blocks.h"
#include "engine/project_options.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look.h"
#include "framework/gui/list_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/size_grip.h"
#include "framework/gui/splitter.h"
#include "framework/gui/view_look_elements.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "processors/win/processor_panel.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/marker_panel.h"
#include "sequencer/model/song_change_panels.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Change bits the window consumes besides the sequencer's named ones.
enum { changeFull = 0x1, changeToTracks = 0x40000, changeNextPart = 0x1000000,
       changePreviousPart = 0x800000 };

// Made at its first rectangle; its showing moves it to the sequencer's own.
CCompPanel* makeSongView(CComp* comp, CApp* app, CWindow* parent) {
    const CRect rect = makeRect(200, 200, 200 + 480, 200 + 480);
    // Resizable, so that it can be maximised to fill its page; restored,
    // its caption's button maximises it again.
    return new CSongView(static_cast<CSequencer*>(comp), app, parent,
                         windowCaption | windowResizable | windowMaximizeBox, comp->getName(), rect);
}

void openSongView(CSequencer* seq, int how) { toggleComponentWindow(seq, how, makeSongView); }

bool fetchBit(CComp* comp, int32_t bit) { return (comp->changeFlags.fetch_and(~bit) & bit) != 0; }

}  // namespace

void registerSongView() {
    CSequencer::editorOpener = &openSongView;
    registerLaneEventMoves();
    registerSongEditCommands();
}

CTrackListPanel::CTrackListPanel(CWindow* w) : CPanel(w), indicators(new CList), valueBoxes(new CList) {}

CTrackListPanel::~CTrackListPanel() {
    delete indicators;
    delete valueBoxes;
}

void CTrackListPanel::deleteChildren() {
    indicators->clear();
    valueBoxes->clear();
    contentHeight = 0;
    CPanel::deleteChildren();
}

void CSongGrid::paint(CCanvas* canvas, CRect r) { view->paintGrid(canvas, r); }

void CStripBar::paint(CCanvas* canvas, CRect r) {
    const CRect all = makeRect(0, 0, width, height);
    canvas->fillRect(lookWinBkgnd.fillColor, all);
    drawSkinItem(canvas, all, &lookObjectBar, 0);
    if (objectBar && objectBar->visible && firstRow && firstRow->visible)
        canvas->fillRect(lookWinBkgnd.fillColor, makeRect(0, firstRow->y + firstRow->height, width,
                                                          firstRow->y + firstRow->height + 1));
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

CSongView::CSongView(CSequencer* seq, CApp* app, CWindow* parent, int32_t flags, CStr title, CRect r)
    : CCompPanel(seq, app, parent, flags, title, r.left, r.top, r.right - r.left, r.bottom - r.top),
      sequencer(seq), editState(seq->editState) {
    if (app && app->look) {
        registerViewLookElements(app->look);
        registerSongLookElements(app->look);
    }
    editState->zoom = viewZoomFromOptions(seq->options, editState->zoom);
    editState->setObserver(new CTimeScaleObserver(this, &CSongView::onEditBegin));
    addMenuBar(0);
    mixerStrip = addPlainPanel(0);
    trackStrip = new CSongTrackStrip(this, seq);
    trackStrip->setBounds(0, 0, 1, 1);
    trackStrip->setAnchors(anchorStretchX | anchorStretchY, 0, 0);
    mixerStrip->addChild(trackStrip);
    stripBar = new CStripBar(this);
    addChild(stripBar);
    objectBar = new CSongObjectBar(this, seq, editState);
    objectBar->setBounds(0, 0, 256, 41);
    objectBar->setAnchors(anchorStretchX, 0, 0);
    stripBar->addChild(objectBar);
    stripBar->objectBar = objectBar;
    timeSigPanel = new CTimeSigPanel(this);
    timeSigPanel->build(seq, seq->editState);
    // A change dragged past the grid scrolls the view until it is let go.
    if (timeSigPanel->strip) timeSigPanel->strip->onMouseUp = new CMouseDelegate(this, &CSongView::stopAutoScroll);
    markerPanel = new CMarkerPanel(this, seq, seq->editState);
    tempoPanel = new CTempoPanel(this);
    tempoPanel->build(seq, seq->editState);
    for (CPanel* row : {static_cast<CPanel*>(timeSigPanel), static_cast<CPanel*>(markerPanel),
                        static_cast<CPanel*>(tempoPanel)}) {
        row->background = lookWinBkgnd.fillColor;
        addChild(row);
    }
    editBar = new CEditBar(this);
    addChild(editBar);
    timeRuler = new CTimeRuler(this, seq->editState, seq, seq);
    timeRuler->name = "ruler";
    timeRuler->onMouseUp = new CMouseDelegate(this, &CSongView::stopAutoScroll);
    addChild(timeRuler);
    muteSoloBar = addPlainPanel(1);
    spacerBar = addPlainPanel(2);
    patternPanel = addPlainPanel(0);
    patternRows = new CListBox(this);
    patternRows->setBounds(0, 4, 128, 200);
    patternRows->setAnchors(anchorStretchX | anchorStretchY, 0, 8);
    patternPanel->addChild(patternRows);
    patternPanel->width = viewValueInRange(seq->project, "patterns-width", 128, 0, kMaxViewWidth);
    patternSplitter = new CSplitter(this);
    patternSplitter->target = patternPanel;
    patternSplitter->collapseBelow = -1;
    patternSplitter->minimum = 64;
    patternSplitter->onChange = new CDelegate(this, &CSongView::onPatternsWidth);
    addChild(patternSplitter);
    trackList = new CTrackListPanel(this);
    trackList->name = "tracks";
    trackList->background = lookWinBkgnd.fillColor;
    // Rows scrolled above the list would otherwise paint over the ruler and toolbar.
    trackList->clip = true;
    trackList->onMouseDown = new CMouseDelegate(this, &CSongView::onTrackListMouseDown);
    trackList->onWheel = new CWheelDelegate(this, &CSongView::trackListWheel);
    addChild(trackList);
    trackSplitter = new CSplitter(this);
    trackSplitter->target = trackList;
    trackSplitter->collapseBelow = 40;
    trackSplitter->onChange = new CDelegate(this, &CSongView::onTrackSplitter);
    addChild(trackSplitter);
    grid = new CSongGrid(this, this);
    grid->name = "grid";
    grid->clip = true;
    addChild(grid);
    programSelector = addPlainPanel(0);
    selectorSplitter = new CSplitter(this);
    selectorSplitter->target = programSelector;
    selectorSplitter->collapseBelow = -1;
    selectorSplitter->minimum = 16;
    addChild(selectorSplitter);
    hScroll = new CScrollBar(this);
    hScroll->vertical = false;
    // The range grows with the position: the song extent ends with the
    // last part, and the empty song to its right, the song position
    // followed in playback and a drag held past the grid's edge go on.
    hScroll->autoExtend = true;
    hScroll->setRange(400, 400);
    hScroll->setPosition(viewScrollFromOptions(seq->options, kOptScroll));
    hScroll->onChange = new CDelegate(this, &CSongView::onHScroll);
    addChild(hScroll);
    vScroll = new CScrollBar(this);
    vScroll->setRange(400, 400);
    vScroll->setPosition(viewScrollFromOptions(seq->options, kOptScroll + 4));
    vScroll->onChange = new CDelegate(this, &CSongView::onScroll);
    addChild(vScroll);
    sizeGrip = new CSizeGrip(this);
    addChild(sizeGrip);
    editState->scroll.x = hScroll->position;
    editState->scroll.y = vScroll->position;
    createGridEdit();
    buildToolbar();
    bindDrops();
    bindAddMenus();
}

CSongView::~CSongView() {
    delete stripPolled;
    deleteGridEdit();
    // Nothing of the song may point at the rows and widgets that go now.
    editState->resizeTrack = nullptr;
    editState->dragTrack = nullptr;
    editState->setObserver(nullptr);
    if (programSelector) writeSettingInt(CStr("sequencer"), CStr("prog.tabs"), programSelector->width);
}

CPanel* CSongView::addPlainPanel(int32_t tag) {
    CPanel* p = new CPanel(this);
    p->tag = tag;
    p->background = lookWinBkgnd.fillColor;
    addChild(p);
    return p;
}

int32_t CSongView::gridWidth() const { return grid ? grid->width : 0; }

void CSongView::resize() {
    CWindow::resize();
    CSongLayoutInput in;
    // The toolbar sits above the client area, which the children share.
    in.width = client ? client->width : width;
    in.height = client ? client->height : height;
    // The client area starts under the caption, menu bar and toolbar; the
    // toolbar's divider comes first.
    in.top = 3;
    in.options = sequencer->options;
    in.stripBarHeight = songStripBarHeight(sequencer->options[kOptObjectBar] != 0, sequencer->options[kOptObjectBar2] != 0);
    in.mixerPanel = lookupViewValue(sequencer->project, "mixer-panel", 0);
    in.tracksWidth = trackList->width > 0 || layoutTable.trackList.width == 0 ? trackList->width : 0;
    if (!trackList->width && !layoutTable.grid.width)
        in.tracksWidth = viewValueInRange(sequencer->project, "tracks-width", 128, 0, kMaxViewWidth);
    in.selectorWidth = programSelector->width > 0 ? programSelector->width : readSettingInt(CStr("sequencer"), CStr("prog.tabs"), 144);
    in.patternMode = sequencer->isPatternMode();
    computeSongLayout(in, &layoutTable);
    const CSongLayout& l = layoutTable;
    // A panel placed here lays out its children for its new size at once:
    // the window's layout above saw its old size (the strip column sized
    // small and back kept the small strip's height).
    auto place = [](CControl* c, const CLayoutBox& b) {
        c->setBounds(b.x, b.y, b.width, b.height);
        c->visible = b.visible;
        if (c->isContainer()) static_cast<CPanel*>(c)->layout();
    };
    place(stripBar, l.stripBar);
    // The learn strip above, the object-bar in the bar's last 41 pixels,
    // shown by its own option (the learn strip paints no face over it).
    objectBar->setBounds(0, stripBar->height > 41 ? stripBar->height - 41 : 0, stripBar->width,
                         stripBar->height < 41 ? stripBar->height : 41);
    objectBar->visible = l.objectBar.visible;
    objectBar->layout();
    if (learnStrip) {
        learnStrip->setBounds(0, 0, stripBar->width, sequencer->options[kOptObjectBar2] ? 96 : 0);
        learnStrip->layout();
    }
    place(markerPanel, l.markerPanel);
    place(timeSigPanel, l.timeSigPanel);
    place(tempoPanel, l.tempoPanel);
    place(mixerStrip, l.mixerStrip);
    place(trackList, l.trackList);
    place(trackSplitter, l.trackSplitter);
    place(muteSoloBar, l.muteSoloBar);
    place(spacerBar, l.spacerBar);
    place(timeRuler, l.timeRuler);
    place(grid, l.grid);
    place(programSelector, l.programSelector);
    place(selectorSplitter, l.selectorSplitter);
    place(hScroll, l.hScroll);
    place(vScroll, l.vScroll);
    place(editBar, l.editBar);
    // Hidden, the pattern list keeps the width its splitter gave it.
    patternPanel->visible = patternSplitter->visible = l.patternPanel.visible;
    sizeGrip->setBounds(l.vScroll.x, l.hScroll.y, kScrollSize, kScrollSize);
    // The rows' strips start where the grid does and end with it.
    const int32_t row = kSideRowHeight;
    markerPanel->place(l.sideInnerX, l.grid.width, row, sequencer->options[kOptPatternMode] != 0);
    timeSigPanel->place(l.sideInnerX, l.grid.width, row);
    tempoPanel->place(l.sideInnerX, l.grid.width, row);
    for (CControl* row : listItems<CControl>(*trackList->children)) row->width = trackList->width - row->x;
    if (programTabs) programTabs->layout();
    updateScrollRanges();
    repaintSideRows();
}

void CSongView::repaintSideRows() {
    const int32_t x = hScroll->position;
    markerPanel->setScrollX(x);
    timeSigPanel->setScrollX(x);
    tempoPanel->setScrollX(x);
}

void CSongView::rebuildPatternRows() {
    patternRows->clear();
    if (CProgram* p = sequencer->currentProgram())
        for (CPattern* pattern : listItems<CPattern>(p->patterns)) patternRows->addItem(pattern->getName());
    patternRows->repaint();
}

void CSongView::onPatternsWidth(CControl*) {
    if (CProject* root = sequencer->project)
        namedValueFor(&root->options, CStr("patterns-width"))->value = patternPanel->width;
}

void CEditBar::paint(CCanvas* canvas, CRect r) {
    if (width <= 0 || height <= 0) return;
    const Color bar = lookToolBar.fillColor;
    // Bevelled corners: the fill leaves a pixel out at each.
    canvas->fillRect(bar, makeRect(r.left + 1, r.top, r.right - 1, r.bottom));
    canvas->fillRect(bar, makeRect(r.left, r.top + 1, r.right, r.bottom - 1));
    canvas->drawText(readableOn(lookToolBar.textColor, bar), CStr("Editbar"), r, 4);
}

int32_t CSongView::songExtent() {
    CProgram* program = sequencer->currentProgram();
    if (!program) return hScroll->total;
    int64_t end = 0;
    {
        CProjectReadLock lock(sequencer->project);
        for (CLane* l : listItems<CLane>(program->lanes))
            for (CPart* part : listItems<CPart>(l->parts))
                end = std::max(end, static_cast<int64_t>(part->start) + sequencer->partLength(part));
    }
    return clampCoord(std::max<int64_t>(tickToPixel(static_cast<double>(end), editState->zoom), gridWidth()));
}

void CSongView::updateScrollRanges() {
    hScroll->setRange(songExtent(), gridWidth() > 0 ? gridWidth() : 1);
    editState->scroll.x = hScroll->position;
    vScroll->setRange(trackList->contentHeight + 64, vScroll->height > 0 ? vScroll->height : 1);
    editState->scroll.y = vScroll->position;
}

void CSongView::show(bool activate) {
    rebuildReleased();
    // What the song holds when it shows is not played.
    notePreview.update(sequencer, true);
    refreshGlyphKeys();
    sequencer->raiseChange(changeSeqRedraw);
    CCompPanel::show(activate);
}

void CSongView::rebuildReleased() {
    const bool rowsGone = !trackList->built.current();
    const bool stripGone = learnStrip && !learnStrip->built.current();
    const bool barGone = !objectBar->built.current();
    if (!rowsGone && !stripGone && !barGone && trackStrip->built.current()) return;
    // A press on one of them ends here: its release must not reach it.
    if (pressed && !controlUsable(pressed)) pressed = nullptr;
    if (rowsGone) rebuildTrackList();
    if (stripGone) updateTrackStrip();
    if (barGone) objectBar->fill();
    if (!trackStrip->built.current()) trackStrip->rebuild();
}

void CSongView::close() {
    CCompPanel::close();
    notePreview.release(sequencer);
    // A pending step is committed, never dropped with the window.
    cancelGridEdit();
    resetView();
}

void CSongView::resetView() {
    editState->clearKind();
    editState->controllerLane = nullptr;
    editState->pendingUndo = nullptr;
    hScroll->setAutoRepeat(0);
    vScroll->setAutoRepeat(0);
    for (CTrack* t : listItems<CTrack>(sequencer->tracks))
        for (int k = 0; k < 128; ++k)
            if (t->keyboardNotes[k] && t->soundingNotes[k]) t->keyboardNotes[k] = 0;
}

void CSongView::storeRect() {
    setOptionFloat(sequencer->options, kOptZoom, editState->zoom);
    setOptionInt(sequencer->options, kOptScroll, hScroll->position);
    setOptionInt(sequencer->options, kOptScroll + 4, vScroll->position);
    CCompPanel::storeRect();
    // The song's other windows are saved with it: open or not, and where.
    auto keep = [](CComp* c) {
        if (!c || !c->editor) return;
        CPanelLink* w = panelLink(c->editor);
        c->editorRect.open = w->isShown() ? 1 : 0;
        w->storeRect();
    };
    keep(sequencer->editorComp);
    for (CTrack* t : listItems<CTrack>(sequencer->tracks)) {
        keep(t);
        keep(t->arpeggiator);
        keep(t->chord);
    }
}

std::vector<const void*> CSongView::liveRows() const {
    std::vector<const void*> v;
    for (CControl* c : listItems<CControl>(*trackList->children)) v.push_back(c);
    return v;
}

void CSongView::idle() {
    // Hidden (another page shows), the window still hands the song's change
    // bits on: the song's floating windows wait for them. Only its own
    // painting waits until it shows again.
    const bool shown = visible;
    rebuildReleased();
    if (shown) {
        refreshHeaderWidgets();
        if (lineX >= 0 || snapshot.hasProgram) {
            CProgram* p = sequencer->currentProgram();
            if (p) drawPositionLine(nullptr, p->position);
        }
    }
    if (fetchBit(sequencer, changeFull)) sequencer->raiseChange(changeSeqSelection | changeSeqRedraw);
    if (fetchBit(sequencer, changeSeqRedraw)) {
        rebuildTrackList();
        sequencer->raiseChange(changeSeqSelection);
        if (sequencer->editorComp) sequencer->editorComp->raiseChange(changeSeqRedraw);
        // The MIDI In window shows what the selected track plays (the
        // component list walked under the model lock: steps change it).
        if (CProject* root = sequencer->project) {
            CProjectReadLock lock(root);
            if (CMidiIn* in = static_cast<CMidiIn*>(root->findMidiInComp())) in->rebuildEditor = 1;
        }
    }
    if (fetchBit(sequencer, changeRelayout) && sequencer->project) sequencer->project->raiseChange(changeRelayout);
    if (CPart* asked = sequencer->scrollRequest.exchange(nullptr))
        if (sequencer->holdsPart(asked)) scrollToPart(asked);
    if (fetchBit(sequencer, changeSeqParts)) {
        notePreview.update(sequencer, previewQuiet);
        previewQuiet = false;
        grid->repaint();
        timeRuler->repaint();
        if (sequencer->editorComp) sequencer->editorComp->raiseChange(changeSeqParts);
    }
    const bool nextPart = fetchBit(sequencer, changeNextPart);
    if (fetchBit(sequencer, changePreviousPart) || nextPart) stepPartSelection(nextPart);
    if (fetchBit(sequencer, changeSeqPatterns)) {
        markerPanel->rebuild();
        rebuildPatternRows();
        rebuildTrackList();
    }
    if (fetchBit(sequencer, changeToTracks))
        for (CTrack* t : listItems<CTrack>(sequencer->tracks)) t->raiseChange(changeToTracks);
    if (fetchBit(sequencer, changeSeqTransport)) {
        timeRuler->repaint();
        if (sequencer->editorComp) sequencer->editorComp->raiseChange(changeSeqTransport);
        // The time-signature and tempo rows, the current pattern and the markers.
        if (timeSigPanel->visible) timeSigPanel->repaint();
        if (markerPanel->visible) markerPanel->repaint();
        if (tempoPanel->visible) tempoPanel->repaint();
    }
    followPosition(false);
    if (shown && mixerStrip->visible) trackStrip->update();
    if (fetchBit(sequencer, changeSeqProgram)) {
        if (sequencer->currentProgramIndex >= sequencer->programs.count)
            sequencer->currentProgramIndex = sequencer->programs.count - 1;
        programCombo->virtualCount = sequencer->programs.count;
        programCombo->selected = sequencer->currentProgramIndex;
        rebuildTrackList();
        timeRuler->positionX = -1;
        sequencer->raiseChange(changeSeqSelection);
        if (programTabs) programTabs->box->refresh();
        repaint();
    }
    // Taken at the first idle after the user lets go of a control.
    if (!pressed && fetchBit(sequencer, changeSeqSelection)) {
        // A field being typed into keeps its text: the bar waits.
        if (!objectBar->fill()) sequencer->raiseChange(changeSeqSelection);
        // The pointer put where it is: the control under it sets its
        // cursor for what the selection now holds.
        const CPoint at = cursorPosition();
        setCursorPosition(at.x, at.y);
        stripDirty = true;
        if (sequencer->editorComp) sequencer->editorComp->raiseChange(changeSeqSelection);
        if (sequencer->stepCursor.part() && !sequencer->singleSelectedPart()) sequencer->stepCursor.clear();
    }
    if (sequencer->stepCursor.part()) followStepPosition();
    notePreview.tick(sequencer);
    pollTrackStrip();
    clearStaleDropMarks();
    autoScroll();
    if (shown) objectBar->refresh();
}

void CSongView::followPosition(bool) {
    CProgram* p = sequencer->currentProgram();
    const bool asked = fetchBit(sequencer, changeSeqPositionStopped);
    const bool running = p && sequencer->playingFlag.load() && p->started;
    if (!asked && !(running && editState->dragKind == 0 && sequencer->options[kOptAutoscroll])) return;
    if (!p || pressed == hScroll) return;
    const int32_t x = followScrollX(hScroll->position, gridWidth(), p->position, editState->zoom);
    if (x == hScroll->position) return;
    hScroll->setPosition(x);
    editState->scroll.x = hScroll->position;
    grid->repaint();
    timeRuler->repaint();
    repaintSideRows();
    hScroll->repaint();
}

void CSongView::followStepPosition() {
    CStepFollow f;
    if (!followStepRecording(sequencer, hScroll->position, gridWidth(), editState->zoom, &f)) return;
    if (f.noteScrolled) {
        trackList->repaint();
        grid->repaint();
    }
    if (f.scrollX != hScroll->position) {
        hScroll->setPosition(f.scrollX);
        editState->scroll.x = hScroll->position;
        timeRuler->repaint();
        repaintSideRows();
        hScroll->repaint();
        grid->repaint();
    }
    if (f.selectionChanged) grid->repaint();
}

void CSongView::onHScroll(CControl*) {
    editState->scroll.x = hScroll->position;
    grid->repaint();
    timeRuler->repaint();
    repaintSideRows();
}

void CSongView::onScroll(CControl*) {
    editState->scroll.y = vScroll->position;
    trackList->scrollY = vScroll->position;
    grid->repaint();
    trackList->repaint();
}

void CSongView::onTrackSplitter(CControl*) {
    trackList->width = trackListWidthAfterDrag(trackList->width);
    if (CProject* root = sequencer->project) {
        namedValueFor(&root->options, CStr("tracks-width"))->value = trackList->width;
    }
    resize();
    repaint();
}

void CSongView::paintGrid(CCanvas* canvas, CRect r) {
    (void)r;
    editState->scroll.x = hScroll->position;
    editState->scroll.y = vScroll->position;
    takeGridSnapshot(&snapshot, sequencer, rows, grid->width, grid->height, hScroll->position, vScroll->position);
    CCanvasSink sink(canvas);
    const CRect clip = canvas->clip;
    paintGridSnapshot(&sink, snapshot, gridColorsFromLook(), clip.left - canvas->originX, clip.top - canvas->originY,
                      clip.right - canvas->originX, clip.bottom - canvas->originY);
    // What was painted holds no line. A paint of the whole grid draws it
    // afresh at the position; a paint of a part of it (a popup closed over
    // it) draws the line it covered back at its column, so that the line
    // stays whole on the screen where the idle's next XOR moves it from.
    if (!canvas->clipCovers(grid->width, grid->height)) {
        xorPositionLine(canvas, lineX);
        return;
    }
    lineX = -1;
    if (snapshot.hasProgram) drawPositionLine(canvas, snapshot.position);
}

void CSongView::xorPositionLine(CCanvas* c, int32_t x) {
    if (x < 0) return;
    c->setRop(1);
    c->setPenColor(rgbColor(128, 128, 128));
    c->line(x, 0, x, grid->height);
    c->setRop(0);
}

void CSongView::drawPositionLine(CCanvas* canvas, double tick) {
    const int32_t x = positionLineX(tick, editState->zoom, hScroll->position, gridWidth());
    if (canvas) {
        lineX = x;
        xorPositionLine(canvas, lineX);
        return;
    }
    if (x == lineX || !app || !grid->visible) return;
    CCanvas* c = nullptr;
    const CRect gr = grid->getRectInWindow();
    if (!app->beginPaint(this, &c, gr, true) || !c) return;
    const int32_t ox = c->originX, oy = c->originY;
    c->originX = gr.left;
    c->originY = gr.top;
    xorPositionLine(c, lineX);
    xorPositionLine(c, x);
    c->originX = ox;
    c->originY = oy;
    app->endPaint(this, c, gr, true);
    lineX = x;
}

void CSongView::onEditBegin(CTimeScale*) {
    // A move, a copy or an end resize shows what it drags from its start.
    const int32_t kind = editState->dragKind;
    if (kind == kEditMove || kind == kEditCopy || kind == kEditResizeEnd) objectBar->fill();
    // Only the shown lanes the song still holds (a step since the last
    // rebuild may have taken one).
    CList live;
    CProgram* p = sequencer->currentProgram();
    for (CLane* l : rows.currentLanes)
        if (p && p->lanes.indexOf(l) >= 0) live.add(l);
    computeEditLimits(autoScrollPart, editState, editState->dragKind, sequencer, &live);
    live.clear();
}

CPart* CSongView::partAtGridPoint(int32_t x, int32_t y) { return partAtPoint(snapshot, x, y); }
