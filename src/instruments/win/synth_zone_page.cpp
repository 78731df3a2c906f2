// The Zone page: the layer's sounds against the keyboard, the zoom of the
// key map and the shown sound's ranges; the sound list's menu and drops.
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/menu.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/sound_edit.h"
#include "instruments/synth.h"
#include "instruments/synth_commands.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "synth_panel.h"

namespace {

// Row height in pixels. The list's painting, its hit tests and the key map share it, so a sound's
// name and its key range stand level. buildZonePage sets the sound bar's range with a literal 16
// that has to change with it.
constexpr int kRow = 16;
const Color kZoneGrey = rgbColor(128, 128, 128);

// The key of the first zone only. A sound that is no sample sound, or one without a zone, gives
// -1, which paintKeyMap takes as nothing to fill.
int rootKeyOf(CSound* s) {
    CSampleSound* ss = dynamic_cast<CSampleSound*>(s);
    return ss && ss->firstZone() ? ss->rootKey(0) : -1;
}

}  // namespace

// Makes the page's controls as children of content. Without a sound only the range fields are left
// out; the zoom, ruler, list, map and bars are still built. The layer must be set, because the
// sound bar's range reads its count.
void CSynthEditor::buildZonePage(CSound* sound) {
    if (sound) {
        CPanel* fields = new CPanel(window);
        fields->name = "zoneFields";
        fields->setBounds(136, 32, 128, 40);
        fields->setAnchors(anchorStretchX, 64, 0);
        content->addChild(fields);
        addTextLabel(fields, 3, 0, 104, "< Key >");
        addNoteBox(fields, 3, 20, 48, 18, fieldKeyLow, sound)->name = "keyLow";
        addNoteBox(fields, 59, 20, 48, 18, fieldKeyHigh, sound)->name = "keyHigh";
        addTextLabel(fields, 115, 0, 104, "< Velocity >");
        addBox(fields, 115, 20, 48, 18, fieldVelLow, 0, 0, 0, 127, sound)->name = "velLow";
        addBox(fields, 171, 20, 48, 18, fieldVelHigh, 0, 0, 0, 127, sound)->name = "velHigh";
        // x runs on so that Group closes up when Org.key is absent: a sample sound has Org.key at
        // 227 and Group at 283, another sound has Group at 227.
        int x = 227;
        if (sound->type == kSoundSample) {
            addTextLabel(fields, x, 0, 48, "Org.key");
            addNoteBox(fields, x, 20, 48, 18, fieldRootKey, sound)->name = "rootKey";
            x += 56;
        }
        addTextLabel(fields, x, 0, 48, "Group");
        CSoundValueBox* group = addBox(fields, x, 20, 48, 18, fieldGroup, 0, 0, 0, 16, sound);
        group->hint = "Group";
        group->name = "Group";
        group->onFormat = new CFormatDelegate(this, &CSynthEditor::formatGroup);
    }
    zoomPanel = new CPanel(window);
    zoomPanel->name = "zoom";
    // The width of 58 holds three buttons of 18 with gaps of 2, and the 4 matches the right
    // anchor's margin.
    zoomPanel->setBounds(width - 58 - 4, 52, 58, 18);
    zoomPanel->setAnchors(anchorRight, 4, 0);
    zoomPanel->onPaint = new CPaintDelegate(this, &CSynthEditor::paintZoomPanel);
    content->addChild(zoomPanel);
    addTagButton(zoomPanel, 0, 0, 18, 18, -5, "")->hint = "Zoom Out";
    CButton* knob = addTagButton(zoomPanel, 20, 0, 18, 18, -4, "");
    knob->hint = "Zoom";
    knob->onMouseDown = new CMouseDelegate(this, &CSynthEditor::zoomKnobDown);
    knob->onMouseMove = new CMouseDelegate(this, &CSynthEditor::zoomKnobMove);
    addTagButton(zoomPanel, 40, 0, 18, 18, -3, "")->hint = "Zoom In";

    CControl* ruler = new CControl(window);
    ruler->name = "ruler";
    ruler->setBounds(139, 72, 384, 24);
    ruler->setAnchors(anchorStretchX, 0, 0);
    ruler->onPaint = new CPaintDelegate(this, &CSynthEditor::paintRuler);
    ruler->clip = true;
    content->addChild(ruler);

    CControl* list = new CControl(window);
    list->name = "soundList";
    list->setBounds(8, 96, 128, height - 96);
    list->setAnchors(anchorStretchY, 0, 0);
    list->onPaint = new CPaintDelegate(this, &CSynthEditor::paintSoundList);
    list->onMouseDown = new CMouseDelegate(this, &CSynthEditor::soundListDown);
    list->onMouseUp = new CMouseDelegate(this, &CSynthEditor::soundListUp);
    list->onWheel = new CWheelDelegate(this, &CSynthEditor::soundListWheel);
    list->onDragOver = new CMouseDelegate(this, &CSynthEditor::soundListDragOver);
    list->onDrop = new CMouseDelegate(this, &CSynthEditor::dropped);
    list->clip = true;
    content->addChild(list);
    soundList = list;

    CControl* map = new CControl(window);
    map->name = "keyMap";
    // Left edge and top have to agree with the neighbours: 139 is also the ruler's and the key
    // bar's left, so keys line up, and 96 is the list's top, so rows do. The 16 kept free at the
    // right and bottom holds the bars.
    map->setBounds(139, 96, width - 139 - 16, height - 96 - 16);
    map->setAnchors(anchorStretch, 16, 16);
    map->onPaint = new CPaintDelegate(this, &CSynthEditor::paintKeyMap);
    map->onWheel = new CWheelDelegate(this, &CSynthEditor::keyMapWheel);
    map->clip = true;
    content->addChild(map);

    keyBar = new CScrollBar(window);
    keyBar->name = "keyBar";
    keyBar->vertical = false;
    keyBar->setBounds(139, height - 16, width - 139 - 16, 16);
    keyBar->setAnchors(anchorStretchX | anchorBottom, 16, 0);
    // The bar counts pixels, 128 keys of zoom pixels each, so a position is subtracted directly
    // when painting. The view starts with key 24 at the left edge.
    keyBar->setRange(128 * zoom, keyBar->width);
    keyBar->setPosition(24 * zoom);
    keyBar->onChange = new CDelegate(this, &CSynthEditor::keyBarChanged);
    content->addChild(keyBar);

    soundBar = new CScrollBar(window);
    soundBar->name = "soundBar";
    soundBar->vertical = true;
    soundBar->setBounds(width - 16, 96, 16, height - 96 - 16);
    soundBar->setAnchors(anchorRight | anchorStretchY, 0, 16);
    soundBar->setRange(16 * layer->sounds.count, soundBar->height);
    // Takes up the scroll kept in soundScroll, so a rebuilt page shows the same rows. The handler
    // is attached only afterwards, so setting up the bar cannot write back into soundScroll.
    soundBar->setPosition(soundScroll);
    soundBar->onChange = new CDelegate(this, &CSynthEditor::soundBarChanged);
    content->addChild(soundBar);
}

void CSynthEditor::paintZoomPanel(CControl* sender, CCanvas* canvas, CRect r) {
    drawRoundFrame(canvas, kZoneGrey, r);
    (void)sender;
}

void CSynthEditor::zoomKnobDown(CControl*, int x, int, int buttons) {
    if (buttons & mouseLeft) zoomPressX = x;
}

// One zoom step for 8 pixels of drag. The division drops the remainder, so pressed at 5, a move to
// 12 does nothing and a move to 13 asks for one step more. The press point moves along only when a
// step is taken, which lets a slow drag add up.
void CSynthEditor::zoomKnobMove(CControl*, int x, int, int buttons) {
    if (!(buttons & mouseLeft)) return;
    const int z = zoom + (x - zoomPressX) / 8;
    if (z == zoom) return;
    zoom = zoomAfterDrag(zoom, x, zoomPressX);
    zoomPressX = x;
    layout();
    repaint();
}

// Nothing is stored here, as the ruler and the key map read the bar's position whenever they
// paint.
void CSynthEditor::keyBarChanged(CControl*) { repaint(); }

// The copy in soundScroll serves the painters while there is no bar and gives the next built bar
// its start.
void CSynthEditor::soundBarChanged(CControl*) {
    soundScroll = soundBar->getPosition();
    repaint();
}

void CSynthEditor::paintRuler(CControl*, CCanvas* canvas, CRect r) {
    // The note strip's drawing: a white rounded ground, then the keys.
    fillRoundRect(canvas, colorWhite, r);
    // Same zoom and key bar position as in paintKeyMap, which keeps the strip's keys above their
    // columns in the map.
    paintKeyStrip(canvas, r, zoom, keyBar ? keyBar->getPosition() : 0, 70);
}

void CSynthEditor::paintSoundList(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookListBox, 0);
    const int scroll = soundBar ? soundBar->getPosition() : soundScroll;
    int row = 0;
    CListNode* n = nullptr;
    while (CSound* s = layer ? static_cast<CSound*>(layer->sounds.next(n)) : nullptr) {
        // Row 3 with a scroll of 20 starts 48 - 20 = 28 pixels below the top.
        const int y = r.top + kRow * row - scroll;
        // Counted before the skip below, since rows scrolled out of view still take up their
        // place.
        ++row;
        // Skips only rows that are wholly outside; one that is partly visible is painted in full
        // and cut by the control's clip.
        if (y + kRow <= r.top || y >= r.bottom) continue;
        const bool current = s == layer->currentSound;
        CRect rowRect = makeRect(r.left + 1, y, r.right - 1, y + kRow);
        if (current) drawSkinItem(canvas, rowRect, &lookListBoxSel, 0);
        canvas->drawText(current ? readableText(&lookListBoxSel, colorWhite) : readableText(&lookListBox, colorWhite), s->getName(),
                         makeRect(r.left + 4, y, r.right - 2, y + kRow), textLeft);
    }
    // A drag this editor takes frames the list in red.
    bool accepted = false;
    // The drag's items are asked for only while a drag has a source, and a single acceptable item
    // among them is enough for the frame.
    if (CList* items = inputState.dragSource ? window->app->dragItems() : nullptr) {
        CListNode* in = nullptr;
        while (CDropItem* item = static_cast<CDropItem*>(items->next(in))) {
            CDropEntry e;
            e.path = item->path;
            e.kind = item->kind;
            e.hasObject = item->object != nullptr;
            if (isAcceptedDrag(e)) accepted = true;
        }
    }
    if (accepted) drawRoundFrame(canvas, rgbColor(255, 0, 0), r);
    (void)sender;
}

// Only repaints: paintSoundList itself finds out whether the drag is acceptable and draws the
// frame.
void CSynthEditor::soundListDragOver(CControl*, int, int, int) { window->repaint(); }

// Any button selects, so a right press has already made the row current when its release opens the
// menu. A place without a sound leaves the selection alone.
void CSynthEditor::soundListDown(CControl*, int, int y, int buttons) {
    if (!layer) return;
    // The inverse of the painter's row position: y 20 with a scroll of 30 is 50 / 16, row 3.
    const int row = (y + (soundBar ? soundBar->getPosition() : 0)) / kRow;
    CSound* s = row >= 0 ? layer->soundAt(row) : nullptr;
    if (!s) return;
    layer->currentSound = s;
    repaint();
    if ((buttons & mouseDouble) && (buttons & mouseLeft)) {
        page = 2;
        raise(changeEditorPage);
    }
}

// A single left press only selects and repaints; the page change is raised here, on release. The
// right button's release opens the menu.
void CSynthEditor::soundListUp(CControl*, int, int y, int buttons) {
    if (buttons & mouseLeft) {
        raise(changeEditorPage);
        return;
    }
    if (!(buttons & mouseRight) || !layer) return;
    const int row = (y + (soundBar ? soundBar->getPosition() : 0)) / kRow;
    // Looked up before the menu runs, so Delete applies to the sound that was clicked, whatever
    // becomes current meanwhile.
    CSound* under = row >= 0 ? layer->soundAt(row) : nullptr;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    // Cleared so that a menu closed without a pick does not repeat the choice of an earlier one.
    menuChoice = 0;
    menu->addItem(menuItemNormal, "Add synth sound", new CDelegate(this, &CSynthEditor::menuPicked))->tag =
        soundAddSynth;
    if (under) {
        menu->addItem(menuItemSeparator, CStr(), nullptr);
        menu->addItem(menuItemNormal, "Delete", new CDelegate(this, &CSynthEditor::menuPicked))->tag = soundDelete;
    }
    CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
    // The menu's loop is over: a rebuild may now delete this list.
    if (menuChoice == soundAddSynth) addSynthSound(synth);
    if (menuChoice == soundDelete && under) deleteSound(synth, under);
}

bool CSynthEditor::soundListWheel(CControl*, int, int, int, int delta, int) {
    if (!soundBar) return false;
    // A positive delta scrolls towards the first sound. The position is then read back from the
    // bar, so soundScroll holds what the bar really took.
    soundBar->setPosition(soundBar->getPosition() - delta);
    soundScroll = soundBar->getPosition();
    repaint();
    return true;
}

// One row per sound at the list's height and scroll, with keys running to the right at zoom pixels
// each.
void CSynthEditor::paintKeyMap(CControl*, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    const int hpos = keyBar ? keyBar->getPosition() : 0;
    const int scroll = soundBar ? soundBar->getPosition() : soundScroll;
    canvas->setPenColor(rgbColor(48, 48, 48));
    // A line every 12 keys, one per octave. With zoom 8 and the bar at 192, key 24 falls on x 0
    // and is left out, and key 36 is drawn at 96.
    for (int key = 0; key < 128; key += 12) {
        const int x = key * zoom - hpos;
        if (x > 0) canvas->line(r.left + x, r.top, r.left + x, r.bottom);
    }
    int row = 0;
    CListNode* n = nullptr;
    while (CSound* s = layer ? static_cast<CSound*>(layer->sounds.next(n)) : nullptr) {
        const int top = r.top + 1 + kRow * row - scroll;
        ++row;
        // A reversed range has no keys to show, but its row is already counted, so the sounds
        // below stay level with their names.
        if (s->keyHigh < s->keyLow) continue;
        const int root = rootKeyOf(s);
        // Filled before the frame so that the outline stays visible on top. The root key is shown
        // even when it lies outside the sound's range.
        if (root >= 0)
            canvas->fillRect(kZoneGrey, makeRect(r.left + root * zoom - hpos, top, r.left + (root + 1) * zoom - hpos, top + 14));
        // keyHigh belongs to the range, hence the + 1: keys 36 to 47 at zoom 8 and position 192
        // span 96 to 192, twelve full keys.
        canvas->frameRect(kZoneGrey, makeRect(r.left + s->keyLow * zoom - hpos, top, r.left + (s->keyHigh + 1) * zoom - hpos,
                                          top + 14));
    }
}

// Turns the wheel into sideways scrolling, as the rows are scrolled from the list.
bool CSynthEditor::keyMapWheel(CControl*, int, int, int, int delta, int) {
    if (!keyBar) return false;
    keyBar->setPosition(keyBar->getPosition() - delta);
    repaint();
    return true;
}

// The drop's position is ignored: the panel takes the items the same way whichever row they land
// on.
void CSynthEditor::dropped(CControl*, int, int, int) {
    if (panel) panel->dropItems();
}
