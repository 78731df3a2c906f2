// The song window's add menus: what the track list's right click on its
// empty area and the "Add New Track" button open, and the track menu's
// "Add New" sub-menu. The recent instruments, the track presets, the
// built-in kinds and the plug-in folders (listed from the disk, each
// folder's sub-menu when it first opens). A menu's tag says whether its
// instruments get a new track (0) or are played by the selected
// instrument tracks (1); it is carried down to the folder sub-menus.
#include "arrangement/add_menu_actions.h"
#include "arrangement/controller_lane_target.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "editing/library_settings.h"
#include "editing/win/folder_menu.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/menu.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

enum { kGroupInstruments = 1, kGroupDrums = 2, kGroupAudio = 4, kGroupMidi = 8, kAllGroups = 0xf };

// The "Add New Track" button's place in the mute/solo bar, kept at the
// bar's right edge (of a track list 128 pixels wide).
constexpr int32_t kAddButtonX = 66, kAddButtonWidth = 32, kAddButtonRightMargin = 30;

// The listing of one kind of file: its items' click and its folders' opening.
CFolderMenuKind folderKind(CSongView* view, const char* extension, void (CSongView::*click)(CControl*),
                           void (CSongView::*open)(CWindow*)) {
    CFolderMenuKind k;
    k.extension = extension;
    k.click = [view, click] { return new CDelegate(view, click); };
    k.open = [view, open] { return new CDelegateOf<void(CWindow*)>(view, open); };
    return k;
}

CFolderMenuKind pluginKind(CSongView* v) {
    return folderKind(v, ".dll", &CSongView::onAddInstrumentItem, &CSongView::onPluginFolderOpen);
}
CFolderMenuKind presetKind(CSongView* v) {
    return folderKind(v, ".qvt", &CSongView::onTrackPresetItem, &CSongView::onTrackPresetFolderOpen);
}

}  // namespace

void CSongView::bindAddMenus() {
    trackList->onMouseUp = new CMouseDelegate(this, &CSongView::onTrackListMouseUp);
    CGlyphButton* b = new CGlyphButton(this, kGlyphAddTrack);
    b->setBounds(kAddButtonX, 3, kAddButtonWidth, 16);
    b->setAnchors(anchorRight, kAddButtonRightMargin, 0);
    b->caption = "+";
    b->hint = CStr("Add New") + " " + "Track";
    b->name = b->hint;
    b->onPaint = new CPaintDelegate(this, &CSongView::paintGlyph);
    b->onChange = new CDelegate(this, &CSongView::onAddTrackButton);
    muteSoloBar->addChild(b);
    setGlyphCommand(b, "addtrack");
    addTrackButton = b;
}

void CSongView::fillAddMenu(CMenu* menu, bool toSelected, int32_t groups) {
    if (!menu) return;
    menu->tag = toSelected ? 1 : 0;
    auto separator = [menu] { menu->addItem(menuItemSeparator, CStr(), nullptr); };
    auto trackItem = [&](const CStr& text, int32_t kind, int32_t tag) {
        CMenuItem* item = menu->addItem(menuItemNormal, text, new CDelegate(this, &CSongView::onAddTrackItem));
        item->data = kind;
        item->tag = tag;
    };
    addCommandItem(menu, "Add...", cmdAddTrack);
    separator();
    const bool recent = buildRecentInstrumentsMenu(menu) != nullptr;
    const bool presets = addTrackPresetMenu(menu) != nullptr;
    if (recent || presets) separator();
    // Set: the drum track gets the built-in kit.
    if (groups & kGroupDrums) trackItem(CStr("Drum Sampler"), kAddMenuDrum, 1);
    if (groups & kGroupInstruments) addSynthesizerItem(menu);
    if (groups & kGroupAudio) {
        trackItem(CStr("Audio recording") + " ", kAddMenuAudio, 0);
        trackItem(CStr("Guitar Amp") + " ", kAddMenuGuitar, 0);
    }
    if (groups & kGroupMidi) trackItem(CStr("MIDI"), kAddMenuMidi, 0);
    if (hasVstFolders()) {
        separator();
        if (groups & kGroupInstruments) addPluginFolderMenus(menu);
    }
}

CMenuItem* CSongView::addSynthesizerItem(CMenu* menu) {
    CMenuItem* item =
        menu->addItem(menuItemNormal, CStr("Synthesizer"), new CDelegate(this, &CSongView::onAddInstrumentItem));
    item->name = "Synthesizer";
    item->data = kAddMenuSynthProgram;
    item->tag = menu->tag;
    return item;
}

void CSongView::fillAddNewMenu(CMenu* menu) {
    menu->tag = 1;
    buildRecentInstrumentsMenu(menu);
    addSynthesizerItem(menu);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    addPluginFolderMenus(menu);
}

void CSongView::showAddMenu(int32_t x, int32_t y) {
    if (!app) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    fillAddMenu(menu, false, kAllGroups);
    menu->move(x, y);
    menu->showPopup();
}

void CSongView::onTrackListMouseUp(CControl*, int, int, int flags) {
    if (!(flags & kMouseRight)) return;
    const CPoint at = cursorPosition();
    showAddMenu(at.x, at.y);
}

void CSongView::onAddTrackButton(CControl* button) {
    if (!button) return;
    const CRect r = button->getRectInWindow();
    const CPoint p = getPosition(false);
    showAddMenu(p.x + r.left, p.y + r.bottom);
}

CMenu* CSongView::buildRecentInstrumentsMenu(CMenu* menu) {
    return addRecentMenu(menu, CStr("recent-instruments"),
                         [this] { return new CDelegate(this, &CSongView::onAddInstrumentItem); });
}

CMenu* CSongView::addTrackPresetMenu(CMenu* menu) {
    CProject* project = sequencer->project;
    const CStr folder = project ? project->trackPresetFolder() : CStr();
    if (folder.isEmpty() || !isDirectory(folder)) return nullptr;
    CMenu* presets = menu->addSubMenu(CStr("Presets"));
    addFolderMenu(presets, pathAddSlash(folder), presetKind(this));
    return presets;
}

void CSongView::addPluginFolderMenus(CMenu* menu) { ::addPluginFolderMenus(menu, pluginKind(this)); }

void CSongView::onPluginFolderOpen(CWindow* submenu) {
    fillFolderMenu(static_cast<CMenu*>(submenu), pluginKind(this));
}

void CSongView::onTrackPresetFolderOpen(CWindow* submenu) {
    fillFolderMenu(static_cast<CMenu*>(submenu), presetKind(this));
}

void CSongView::onAddInstrumentItem(CControl* item) {
    if (!item || item->name.isEmpty()) return;
    addInstrumentFromMenu(sequencer, item->name, item->data, item->tag != 0);
}

void CSongView::onAddTrackItem(CControl* item) {
    // Without an item: the first selected track's kind, else an instrument track.
    CTrack* first = item ? nullptr : sequencer->firstSelectedTrack();
    const int32_t kind = item ? item->data : (first ? first->trackType : kAddMenuInstrument);
    addTrackFromMenu(sequencer, kind, item && item->tag != 0);
}

void CSongView::onTrackPresetItem(CControl* item) {
    if (item && !item->name.isEmpty()) addTrackPresetFromMenu(sequencer, item->name);
}

void CSongView::setControllerLaneTarget(CControl* item) {
    if (item) ::setControllerLaneTarget(sequencer, menuLane, item->tag, item->data);
}
