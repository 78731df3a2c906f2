/*
 * Shows a track's drum kit as a scrolling grid of pad tiles, handles drags into and within it, and
 * provides the controls that edit one pad's sound. During a drag the panel stores the tile under
 * the pointer in hover, and the grid marks the landing cell from it. The drop works out the tile
 * again, sorts the dragged items into kit files, audio files or a pad, and passes them to the edit
 * functions. Drops, deletions and renames end by raising the rebuild bit on the track's sequencer,
 * while the volume, pan and sound boxes write to the pad directly. Tiles hold plain pad pointers,
 * so the menu commands ask heldPad before they touch one.
 */
#include "mixer/win/pad_grid.h"

#include <vector>

#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/song_drop_item.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "instruments/sound.h"
#include "instruments/synth_layer.h"
#include "mixer/kit_file.h"
#include "mixer/pad_edits.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

enum { padDelete = 1, padRename };
enum { kDragFile = 0, kDragAudio = 10, kDragPad = 16 };
constexpr int32_t kKitRebuild = 0x40000;
// A pad volume box's glyph: three 2-pixel bars 3 apart from x 2, then a gap.
constexpr int kPadGlyphRoom = 2 + 3 * 3 + 1;

// Null when there is no window, no application or no running drag, so callers need a single test.
CList* runningDrag(const CWindow* w) { return w && w->app ? w->app->dragItems() : nullptr; }

// Kind and path must both match what CPadLabel::mouseMove puts in the item.
bool isPadDrag(const CDropItem* d) { return d->kind == kDragPad && d->path == CStr("drumpad"); }

void raiseOnSequencer(CTrack* track) {
    if (track && track->sequencer) track->sequencer->raiseChange(kKitRebuild);
}

}  // namespace

CPadGrid::CPadGrid(CWindow* window) : CPanel(window) {
    name = "pad grid";
    clip = true;
}

// One fitting item is enough, even if the others in the drag are of no use here. A loop counts
// only while it carries its object.
bool CPadGrid::canAccept() const {
    CList* items = runningDrag(window);
    if (!items) return false;
    for (CDropItem* d : listItems<CDropItem>(*items)) {
        if (d->kind == kDragFile && isPadAudioFile(d->path)) return true;
        if (d->kind == kDragAudio && d->object) return true;
        if (isPadDrag(d)) return true;
    }
    return false;
}

// Draws the empty cells first and the tiles over them through CPanel::paint. The mark is worked
// out anew at each paint from the running drag and the panel's hover, so it vanishes once the drag
// is over.
void CPadGrid::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    CPadGridPanel* panel = static_cast<CPadGridPanel*>(parent);
    int index = -1;
    bool files = false;
    CSound* dragged = nullptr;
    if (canAccept()) {
        for (CDropItem* d : listItems<CDropItem>(*runningDrag(window)))
            files = files || d->kind == kDragFile || d->kind == kDragAudio;
        dragged = panel->draggedPad();
        if (panel->hover) index = panel->layer->sounds.indexOf(panel->hover->pad);
        else if (files) index = panel->layer->sounds.count;
    }
    // Cells are numbered left to right, then down, and the number is compared with a pad's index
    // in the layer. Scrolled-off rows are counted too, because y starts at -scrollY; starting at
    // the first visible row would shift the mark.
    int cell = 0;
    const int step = kPadTileHeight + kPadTileGap;
    for (int y = -scrollY; y < height; y += step)
        for (int x = 0; x + kPadTileWidth < width; x += kPadTileWidth + kPadTileGap, ++cell) {
            const CRect c = makeRect(r.left + x, r.top + y, r.left + x + kPadTileWidth, r.top + y + kPadTileHeight);
            drawSkinItem(canvas, c, &lookDrumPad, 0);
            if (cell != index) continue;
            const Color mark = lookSelection.frameColor;
            if (files) {
                drawRoundFrame(canvas, mark, makeRect(c.left - 2, c.top - 2, c.right + 2, c.bottom + 2));
            } else if (dragged && panel->hover) {
                // Where the pad lands: one pixel inside the cell's right edge
                // (dragged from before) or its left edge.
                const bool before = panel->layer->sounds.indexOf(dragged) < index;
                const int lx = before ? c.right - 2 : c.left + 1;
                canvas->fillRect(mark, makeRect(lx, c.top, lx + 1, c.bottom));
            }
        }
    CPanel::paint(canvas, r);
}

// The drag handlers sit on the panel, not on the grid, so positions reach them in the panel's
// coordinates and dragOverGrid converts them.
CPadGridPanel::CPadGridPanel(CWindow* window, CTrack* track, CSynthLayer* layer)
    : CPanel(window), track(track), layer(layer) {
    name = "pads";
    grid = new CPadGrid(window);
    addChild(grid);
    scroll = new CScrollBar(window);
    scroll->name = "pad scroll";
    scroll->vertical = true;
    addChild(scroll);
    scroll->onChange = new CDelegate(this, &CPadGridPanel::onScroll);
    onDragOver = new CMouseDelegate(this, &CPadGridPanel::dragOverGrid);
    onDrop = new CMouseDelegate(this, &CPadGridPanel::dropOnGrid);
}

void CPadGridPanel::layout() {
    // 18 is a border of 1 on each side plus the 16 of the scroll bar: a panel 300 wide gives a
    // grid of 282 and a bar from 283 to 299.
    grid->setBounds(1, 1, width - 18, height - 2);
    grid->setAnchors(anchorStretch, 17, 1);
    scroll->setBounds(width - 17, 1, 16, height - 2);
    scroll->setAnchors(anchorRight | anchorStretchY, 1, 1);
    CPanel::layout();
    std::vector<CPadTile*> tiles;
    for (CPadTile* t : listItems<CPadTile>(*grid->children)) tiles.push_back(t);
    // Also writes gridHeight, which is why the scroll range is set only at the end. The column
    // count depends on the grid's width, so the bounds must be set before.
    const std::vector<CPadTilePlace> places = padTileLayout(static_cast<int>(tiles.size()), grid->width, &gridHeight);
    for (size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->x = places[i].x;
        tiles[i]->y = places[i].y;
        tiles[i]->layout();
    }
    scroll->setRange(gridHeight, scroll->height);
}

void CPadGridPanel::onScroll(CControl*) {
    grid->scrollY = scroll->position;
    grid->repaint();
}

// Takes grid positions with the scroll offset already added. The gap right of and below a tile
// counts as part of it, so the hover does not flicker off while a drag crosses from one tile to
// the next.
CPadTile* CPadGridPanel::tileAt(int x, int y) const {
    for (CPadTile* t : listItems<CPadTile>(*grid->children))
        if (x >= t->x && x < t->x + t->width + kPadTileGap && y >= t->y && y < t->y + t->height + kPadTileGap)
            return t;
    return nullptr;
}

// The object is looked up in the layer by address before it is used as a sound, so a pad that left
// the kit during the drag gives null.
CSound* CPadGridPanel::draggedPad() const {
    CList* items = runningDrag(window);
    if (!items) return nullptr;
    for (CDropItem* d : listItems<CDropItem>(*items))
        if (isPadDrag(d) && d->object && layer->sounds.indexOf(d->object) >= 0) return static_cast<CSound*>(d->object);
    return nullptr;
}

void CPadGridPanel::dragOverGrid(CControl*, int x, int y, int) {
    // The marks follow the drag (a file over empty space marks the first
    // free cell, with nothing hovered).
    if (window) window->repaint();
    CPadTile* found = nullptr;
    if (x >= 0 && y >= 0 && x < width && y < height) {
        // From panel to grid content: with the grid at y 1 and scrolled by 60, a pointer at y 21
        // looks for a tile at 80.
        found = tileAt(x - grid->x, y - grid->y + grid->scrollY);
        // A pad over its own tile hovers nothing, so no mark shows and a drop there moves nothing.
        if (found && found->pad == draggedPad()) found = nullptr;
    }
    if (found != hover) {
        hover = found;
        grid->repaint();
    }
}

void CPadGridPanel::dropOnGrid(CControl* sender, int x, int y, int buttons) {
    // Brings hover up to date with the drop point, which may differ from the last drag position.
    dragOverGrid(sender, x, y, buttons);
    CList* items = runningDrag(window);
    CTrack* t = track;
    // The target pad is noted and hover cleared before any edit and before the early return, so no
    // pointer to a tile stays behind when the kit is rebuilt.
    CSound* onto = hover ? hover->pad : nullptr;
    hover = nullptr;
    if (!items || !t || !t->sequencer) return;
    std::vector<CStr> files, kits;
    CSound* moved = draggedPad();
    for (CDropItem* d : listItems<CDropItem>(*items)) {
        if (d->kind == kDragFile && isPadAudioFile(d->path)) files.push_back(d->path);
        if (d->kind == kDragAudio && d->object) {
            const CStr path = static_cast<CAudioFile*>(d->object)->path;
            // A loop is added by its file, so one whose file no longer exists is left out without
            // a message.
            if (fileExists(path)) files.push_back(path);
        }
        if (d->kind == kDragFile && isDrumKitPath(d->path)) kits.push_back(d->path);
    }
    // Sound and kit files and loops replace the kit, each in a step
    // "Replace" of its own (a synthesizer sound file is refused).
    for (const CStr& kit : kits) openDrumPadFile(t->sequencer, t, kit);
    // Audio files take precedence: a pad is moved only when the drag brought none.
    if (!files.empty()) {
        int refused = 0;
        if (addPadsFromFiles(t->sequencer, t, files, onto, &refused) > 0)
            t->sequencer->showMessage(CStr("Drop"), CStr("An audio file could not be opened."));
        if (refused > 0) t->sequencer->showMessage(CStr("Drop"), CStr(kDrumKitFullText));
    } else if (moved && onto) {
        movePad(t->sequencer, t, moved, onto);
    }
    raiseOnSequencer(t);
    grid->repaint();
}

CPadTile::CPadTile(CWindow* window, CTrack* track, CSound* pad) : CPanel(window), track(track), pad(pad) {
    name = "tile";
    // Marks the moment at which the pad pointer was known to be good; heldPad compares against it
    // later.
    built.take(track ? track->project : nullptr);
}

// The release mark is tested first: once something was freed, track and pad may be gone, and the
// lookup must not run on them. The second test catches a pad that still exists but has left the
// kit.
CSound* CPadTile::heldPad() const {
    if (!built.current() || drumPadIndex(track, pad) < 0) return nullptr;
    return pad;
}

void CPadLed::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookSamplerWave.fillColor, r);
    if (!pad) return;
    // The mean of both channels sets the blend, capped at 1: levels of 0.5 and 1.0 give 0.75,
    // while 1.4 and 1.2 give 1.3, shown as 1.
    const float t = (static_cast<float>(pad->meterL) + static_cast<float>(pad->meterR)) * 0.5f;
    canvas->fillRect(mixColor(lookSamplerWave.fillColor, lookSamplerWave.symbolColor, t > 1.0f ? 1.0f : t), r);
}

CPadLabel::CPadLabel(CWindow* window, CPadTile* tile) : CControl(window), tile(tile) { name = "pad name"; }

void CPadLabel::paint(CCanvas* canvas, CRect r) {
    CSound* pad = tile->pad;
    const bool current = tile->pad && pad->layer && pad->layer->currentSound == pad;
    canvas->drawText(current ? lookDrumPadSelected.textColor : lookDrumPad.textColor, pad->getName(), r, 0);
}

void CPadLabel::mouseDown(int x, int y, int buttons) {
    if (!(buttons & 1)) return;
    CSound* pad = tile->pad;
    // The left 17 pixels, x 0 to 16, select the pad without sounding it; from 17 on the press
    // plays it as well.
    if (x > 16) playDrumPad(tile->track, pad);
    CSynthLayer* layer = tile->track ? tile->track->drumKitLayer() : nullptr;
    // Only a pad still in the kit may become the current one.
    if (layer && layer->sounds.indexOf(pad) >= 0 && layer->currentSound != pad) layer->currentSound = pad;
}

// A drag begins when the pointer leaves the label with the left button held, so small movements
// during a click do not start one. The test for running drag items keeps further moves from
// starting it again.
void CPadLabel::mouseMove(int x, int y, int buttons) {
    CApp* app = window ? window->app : nullptr;
    if (!(buttons & 1) || !app || app->dragItems()) return;
    if (x >= 0 && y >= 0 && x < width && y < height) return;
    // Must come before the item is added, since dragItems gives no list until a drag runs.
    app->beginDrag(this);
    CDropItem* item = new CSongDropItem(tile->track ? tile->track->project : nullptr);
    item->kind = kDragPad;
    item->path = "drumpad";
    item->name = tile->pad->getName();
    // The pad itself, checked to be in the kit at the drop: the tile may be
    // gone by then.
    item->object = tile->pad;
    app->dragItems()->add(item);
}

void CPadLabel::mouseUp(int x, int y, int buttons) {
    if (buttons & 1) {
        // The press may have made another pad current, and mouseDown raises nothing itself, so the
        // sequencer is told here.
        raiseOnSequencer(tile->track);
        return;
    }
    if (!(buttons & 2) || !window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    CMenuItem* del = menu->addItem(menuItemNormal, CStr("Delete"), new CDelegate(this, &CPadLabel::onMenu));
    del->tag = padDelete;
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    CMenuItem* ren = menu->addItem(menuItemNormal, CStr("Rename..."), new CDelegate(this, &CPadLabel::onMenu));
    ren->tag = padRename;
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

void CPadLabel::onMenu(CControl* item) {
    if (!item) return;
    if (item->tag == padDelete) deletePad();
    if (item->tag == padRename) renamePad();
}

// The menu can stay open while the kit changes, hence heldPad rather than the tile's pad.
void CPadLabel::deletePad() {
    CSound* pad = tile->heldPad();
    if (!pad) return;
    tile->track->deleteItem(pad);
    raiseOnSequencer(tile->track);
}

void CPadLabel::renamePad() {
    CSound* pad = tile->heldPad();
    if (!pad) return;
    CInputDialog dialog(window, CStr("Rename..."), pad->getName());
    if (!dialog.runModal()) return;
    // The dialog's loop ran the idles: the pad may have left the kit.
    if (tile->heldPad() != pad) return;
    pad->name = renamedPadName(pad->name, dialog.getText());
    raiseOnSequencer(tile->track);
}

CPadMuteSoloButton::CPadMuteSoloButton(CWindow* window, CSound* pad, bool mute)
    : CControl(window), pad(pad), mute(mute) {
    name = mute ? "M" : "S";
}

// One class serves both buttons; mute chooses which of the pad's two flags is read here and
// toggled in mouseUp.
bool CPadMuteSoloButton::on() const { return pad && (mute ? pad->mute : pad->solo) != 0; }

void CPadMuteSoloButton::paint(CCanvas* canvas, CRect r) {
    const Color frame = lookDrumPad.textColor;
    // When on, the colours swap: the text colour fills the button and the letter takes the pad's
    // fill colour.
    if (on()) fillRoundRect(canvas, frame, r);
    drawRoundFrame(canvas, frame, r);
    canvas->drawText(on() ? lookDrumPad.fillColor : frame, name, r, 0);
}

void CPadMuteSoloButton::mouseUp(int x, int y, int buttons) {
    // Only a left release inside the button counts, so moving off it before letting go cancels the
    // click.
    if (!(buttons & 1) || !pad || x < 0 || y < 0 || x >= width || y >= height) return;
    if (mute)
        pad->toggleMute();
    else
        pad->toggleSolo();
    repaint();
}

// The sign is dropped, so -20 and 20 both read "20"; the bars drawn in CPadVolumeBox::paint show
// the side.
CStr padPanText(int value) { return value == 0 ? CStr("C") : intToStr(value < 0 ? -value : value); }

CPadVolumeBox::CPadVolumeBox(CWindow* window, CSound* pad, bool pan) : CValueBox(window), pad(pad), pan(pan) {
    name = pan ? "pad pan" : "pad volume";
    hint = pan ? "Pan" : "Volume";
    backgroundMode = -2;
    minValue = pan ? -64 : 0;
    maxValue = pan ? 64 : 100;
    // The box works in whole steps: a pan of 0.5 becomes 32 and a volume of 0.8 becomes 80. onPan
    // and onVolume divide by maxValue to get back to 0.5 and 0.8.
    value = pan ? roundToInt(pad->pan * 64.0) : roundToInt(pad->volume * 100.0);
    onChange = pan ? new CDelegate(this, &CPadVolumeBox::onPan) : new CDelegate(this, &CPadVolumeBox::onVolume);
}

CStr CPadVolumeBox::valueText() { return pan ? padPanText(value) : CValueBox::valueText(); }

void CPadVolumeBox::paint(CCanvas* canvas, CRect r) {
    // The value is centred in the room right of the volume glyph, so "100"
    // clears the bars. The box draws no background: only the text moves
    // (the value box insets its text 2 pixels).
    const bool besideGlyph = !pan && !isFocused();
    // The rectangle moves 12 - 2 = 10 pixels to the right, and the box's own inset of 2 brings the
    // text to 12, just past the bars.
    CValueBox::paint(canvas, besideGlyph ? makeRect(r.left + kPadGlyphRoom - 2, r.top, r.right, r.bottom) : r);
    // While the value is being typed the bars are left out and the text has the whole box.
    if (isFocused()) return;
    const Color c = lookDrumPad.textColor;
    auto bars = [&](int left, const int (&h)[3]) {
        for (int i = 0; i < 3; ++i)
            canvas->fillRect(c, makeRect(left + i * 3, r.bottom - 4 - h[i], left + i * 3 + 2, r.bottom - 4));
    };
    const int rising[3] = {3, 5, 7}, falling[3] = {7, 5, 3};
    if (!pan) {
        bars(r.left + 2, rising);
        return;
    }
    // Falling bars on the left mean a pan to the left, rising bars on the right one to the right;
    // 0 meets both tests, so the centre shows both.
    if (value <= 0) bars(r.left + 2, falling);
    // Three bars in steps of 3, each 2 wide, span 8 pixels, so starting at right - 10 leaves the
    // same margin of 2 as on the left.
    if (value >= 0) bars(r.right - 10, rising);
}

void CPadVolumeBox::onVolume(CControl*) {
    // The cast keeps the division from being done in integers, which would turn 80 / 100 into 0;
    // the maxValue test rules out dividing by zero.
    if (pad && maxValue) pad->setVolume(static_cast<float>(value) / maxValue);
}

void CPadVolumeBox::onPan(CControl*) {
    if (pad && maxValue) pad->setPan(static_cast<float>(value) / maxValue);
}

// During editing the plain 0 is shown, so there is a number to change.
CStr CGroupBox::valueText() { return value == 0 && !isFocused() ? CStr("None") : CValueBox::valueText(); }

namespace {
// Links a box made in build to its case in onValue.
enum { soundCutoff = 1, soundQ, soundCoarse, soundFine, soundGroup };
}

CPadSoundPanel::CPadSoundPanel(CWindow* window, CSound* pad) : CPanel(window), pad(pad) { name = "sound panel"; }

void CPadSoundPanel::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookPanel, 0);
    CPanel::paint(canvas, r);
}

// Can be called again for a fresh set of controls, as the old ones are deleted first. Without a
// pad the panel stays empty.
void CPadSoundPanel::build() {
    deleteChildren();
    if (!pad) return;
    auto title = [&](int x, const char* text) {
        CLabel* l = new CLabel(window);
        l->caption = text;
        l->name = text;
        l->setBounds(x, 4, 64, 18);
        addChild(l);
    };
    title(4, "Filter");
    CComboBox* filter = new CComboBox(window);
    filter->name = "filter";
    filter->hint = "Filter";
    filter->mode = comboSpin;
    for (const char* t : {"Low", "Band", "High"}) filter->addItem(CStr(t));
    // Limited to the three entries, so a stored 5 selects "High"; the pad's own value is left
    // alone until the user picks.
    filter->selected = pad->filter < 0 ? 0 : pad->filter > 2 ? 2 : pad->filter;
    filter->setBounds(4, 24, 64, 18);
    filter->onChange = new CDelegate(this, &CPadSoundPanel::onFilter);
    addChild(filter);
    struct Column {
        int x;
        const char* title;
        int min, max, value, tag;
    };
    // Cutoff, Q and fine are shown in hundredths (0.25 as 25), coarse and group as they are.
    // onValue has to undo the same scaling, so a change to a maximum here alters what it stores.
    const Column columns[] = {
        {76, "Cutoff", 0, 100, roundToInt(pad->cutoff * 100.0), soundCutoff},
        {124, "Q", 0, 100, roundToInt(pad->q * 100.0), soundQ},
        {172, "Coarse", -48, 48, roundToInt(pad->coarse), soundCoarse},
        {220, "Fine", -100, 100, roundToInt(pad->fine * 100.0), soundFine},
        {268, "Group", 0, 16, pad->chokeGroup, soundGroup},
    };
    for (const Column& c : columns) {
        title(c.x, c.title);
        CValueBox* box = c.tag == soundGroup ? new CGroupBox(window) : new CValueBox(window);
        box->name = CStr(c.title) + CStr(" box");
        box->hint = c.title;
        box->tag = c.tag;
        box->minValue = c.min;
        box->maxValue = c.max;
        // Set before onChange is installed: limiting a value for display does not write it back to
        // the pad.
        box->value = c.value < c.min ? c.min : c.value > c.max ? c.max : c.value;
        box->setBounds(c.x, 24, 40, 18);
        box->onChange = new CDelegate(this, &CPadSoundPanel::onValue);
        addChild(box);
    }
}

void CPadSoundPanel::onFilter(CControl* sender) {
    if (pad) pad->setFilter(static_cast<CComboBox*>(sender)->selected);
}

// The inverse of the scaling in build: a fine value of -50 is stored as -50 / 100 = -0.5, while
// coarse keeps the number itself.
void CPadSoundPanel::onValue(CControl* sender) {
    CValueBox* b = static_cast<CValueBox*>(sender);
    if (!pad || !b->maxValue) return;
    const float v = static_cast<float>(b->value);
    switch (b->tag) {
    case soundCutoff: pad->setCutoff(v / b->maxValue); break;
    case soundQ: pad->setQ(v / b->maxValue); break;
    case soundCoarse: pad->coarse = v; break;
    case soundFine: pad->fine = v / b->maxValue; break;
    // The box's range of 0 to 16 fits the byte, so the cast loses nothing.
    case soundGroup: pad->chokeGroup = static_cast<uint8_t>(b->value); break;
    default: break;
    }
}
