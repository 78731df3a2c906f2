// The browser panel: its bars and trees, the fill and refresh of the
// category tree, drags, the context menu and the search's hand-over.
#include "setup/browser/win/browser.h"

#include <chrono>

#include "editing/library_settings.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/list.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/divider.h"
#include "framework/gui/edit.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/splitter.h"
#include "framework/gui/tree_view.h"
#include "framework/gui/window.h"
#include "engine/settings_file.h"
#include "processors/vst/win/vst_setup_dialog.h"
#include "setup/browser/browser_drag.h"
#include "setup/browser/browser_favorites.h"
#include "setup/browser/browser_fill.h"
#include "setup/browser/browser_menu.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/browser_search.h"
#include "setup/preview/preview_player.h"
#include "setup/preview/preview_rules.h"
#include "setup/preview/win/preview_strip.h"
#include "setup/dialog/win/setup_dialog.h"

#include <initializer_list>

namespace {

constexpr int kTopBarHeight = 22;
constexpr int kTreeTop = kBrowserTreeTop;  // below the bar and its 4-pixel spacer
constexpr int kSplitterHeight = kPreviewSplitterHeight;
constexpr int kDefaultPreviewHeight = 56;
// A big folder's pending files are added in steps of this many for this
// long at each idle.
constexpr int kFilesPerStep = 100;
constexpr int kFillMicrosPerIdle = 2500;

// The usual target of CBrowser::runVstSetup. It returns only when the dialog has closed, and does
// nothing for a window without an app.
void runVstSetupModal(CWindow* owner) {
    if (!owner || !owner->app) return;
    CVstSetupDialog dialog(owner);
    dialog.runModal();
}

// Both trees get the same handlers, which tell them apart by the sender. The bottom margin given
// here holds until the first layout() replaces it with one for the strip's real height.
CTreeView* makeTree(CBrowser* b, CWindow* w) {
    CTreeView* tree = new CTreeView(w);
    tree->multiSelect = true;
    tree->showSelectionAlways = true;
    tree->setBounds(0, kTreeTop, 100, 100);
    tree->setAnchors(anchorStretch, 0, kSplitterHeight + kDefaultPreviewHeight);
    tree->onDragStart = new CDelegate(b, &CBrowser::onDragStart);
    tree->onMouseDown = new CMouseDelegate(b, &CBrowser::onTreeMouseDown);
    tree->onMouseUp = new CMouseDelegate(b, &CBrowser::onTreeMouseUp);
    tree->onKeyDown = new CKeyDelegate(b, &CBrowser::onTreeKey);
    return tree;
}

void outline(CCanvas* c, int l, int t, int r, int b) {
    c->line(l, t, r, t);
    c->line(r, t, r, b);
    c->line(r, b, l, b);
    c->line(l, b, l, t);
}

struct GlyphStroke {
    int x1, y1, x2, y2;  // from the glyph's corner
};

// The glyphs are drawn as lists of strokes, each from its first point to
// its second as written, so that every pixel stays where it was drawn.
void strokes(CCanvas* c, int x, int y, std::initializer_list<GlyphStroke> list) {
    for (const GlyphStroke& s : list) c->line(x + s.x1, y + s.y1, x + s.x2, y + s.y2);
}

}  // namespace

// Held in a pointer so that another function can take the dialog's place; idle() also accepts null
// and then shows nothing.
void (*CBrowser::runVstSetup)(CWindow* owner) = &runVstSetupModal;

// Builds the children at a nominal size of 160 by 128; the anchors and layout() fit them to the
// real one. The category roots are added before the expand handler is set, and each root's content
// is read only when it is expanded.
CBrowser::CBrowser(CWindow* owner, CProject* p, CBrowserHost* h)
    : CPanel(owner), project(p), host(h), searches(new CBrowserSearches) {
    name = "browser";
    setBounds(0, 0, 160, 128);

    topBar = new CPanel(owner);
    topBar->setBounds(0, 0, 160, kTopBarHeight);
    topBar->setAnchors(anchorStretchX, 0, 0);
    topBar->onPaint = new CPaintDelegate(this, &CBrowser::paintTopBar);
    addChild(topBar);

    searchButton = new CButton(owner);
    searchButton->caption = "...";
    searchButton->setBounds(160 - 18, 3, 16, 16);
    searchButton->setAnchors(anchorRight, 2, 0);
    searchButton->onPaint = new CPaintDelegate(this, &CBrowser::paintSearchButton);
    searchButton->onChange = new CDelegate(this, &CBrowser::onSearchButton);
    topBar->addChild(searchButton);

    searchField = new CEdit(owner);
    searchField->setBounds(1, 3, 160 - 19, 16);
    searchField->setAnchors(anchorStretchX, 18, 0);
    searchField->selectAllOnFocus = true;
    searchField->drawBackground = false;  // the bar's "value" field shows through
    searchField->tabStop = true;
    searchField->onKeyDown = new CKeyDelegate(this, &CBrowser::onSearchKey);
    topBar->addChild(searchField);

    CDivider* spacer = new CDivider(owner);
    spacer->orientation = 0;  // draws no line
    spacer->setBounds(0, kTopBarHeight, 160, 4);
    spacer->setAnchors(anchorStretchX, 0, 0);
    addChild(spacer);

    tabsTree = makeTree(this, owner);
    addBrowserRoots(tabsTree->root);
    tabsTree->onExpand = new CTreeNodeDelegate(this, &CBrowser::fillTab);
    tabsTree->onExpanderPaint = new CTreeNodePaintDelegate(this, &CBrowser::paintCategoryGlyph);
    tabsTree->onRightClick = new CDelegate(this, &CBrowser::onContextMenu);
    tabsTree->onDoubleClick = new CDelegate(this, &CBrowser::onDoubleClick);
    addChild(tabsTree);

    resultsTree = makeTree(this, owner);
    resultsTree->visible = false;
    addChild(resultsTree);

    // The height saved in the settings is only a wish here. It is kept in previewHeight, with a
    // negative value taken as 0, which hides the strip.
    const int stripHeight = CIniFile(settingsFilePath()).readInt(CStr("browser"), CStr("previewHeight"),
                                                                 kDefaultPreviewHeight);
    previewStrip = new CPreviewStrip(owner, project);
    previewStrip->clip = true;
    previewStrip->setBounds(0, 128 - kDefaultPreviewHeight, 160, kDefaultPreviewHeight);
    previewStrip->build();
    // The strip's height and previewShown must start out equal: layout() takes a difference
    // between them for a move of the splitter and would overwrite the saved height with it.
    previewHeight = stripHeight < 0 ? 0 : stripHeight;
    // The layout shows as much of it as the browser's height allows.
    previewStrip->height = previewShown = 0;
    previewStrip->setAnchors(anchorStretchX | anchorBottom, 0, 0);
    addChild(previewStrip);
    // The player has one listener. The delegate it held is deleted before the browser's own
    // replaces it, and the destructor removes that one in turn.
    if (CPreviewPlayer* player = previewPlayer()) {
        delete player->onInfoChanged;
        player->onInfoChanged = new CDelegateOf<void(CPreviewPlayer*)>(this, &CBrowser::onPreviewInfo);
    }

    previewSplitter = new CSplitter(owner);
    previewSplitter->horizontal = false;
    previewSplitter->targetAbove = false;
    previewSplitter->collapseBelow = 40;
    previewSplitter->target = previewStrip;
    previewSplitter->cursor = 6;
    previewSplitter->setBounds(0, 0, 160, kSplitterHeight);
    previewSplitter->setAnchors(anchorStretchX, 0, 0);
    addChild(previewSplitter);
}

CBrowser::~CBrowser() {
    // The searches end before the trees they deliver to.
    delete searches;
    searches = nullptr;
    // The player outlives the browser: it must not call back into it.
    if (CPreviewPlayer* player = previewPlayer()) {
        delete player->onInfoChanged;
        player->onInfoChanged = nullptr;
    }
}

// Keeps the height the user wants (previewHeight) apart from the height there is room for
// (previewShown). If 56 is wanted and previewStripShown allows 30, the strip is 30 high while
// previewHeight stays 56, so the strip grows back once the browser is taller.
void CBrowser::layout() {
    // The splitter sets the strip's height itself: one other than the last
    // layout's is the user's new choice.
    if (previewStrip->height != previewShown) previewHeight = previewStrip->height;
    previewShown = previewStripShown(previewHeight, height);
    previewStrip->height = previewShown;
    previewSplitter->maximum = previewStripMaximum(height);
    const int bottom = kSplitterHeight + previewShown;
    tabsTree->setAnchors(anchorStretch, 0, bottom);
    resultsTree->setAnchors(anchorStretch, 0, bottom);
    CPanel::layout();
    // Set after the panel's own layout so that these positions are the ones that stand: the strip
    // ends at the bottom edge and the splitter sits directly on top of it.
    previewStrip->y = height - previewShown;
    previewSplitter->y = previewStrip->y - kSplitterHeight;
}

bool CBrowser::resultsShown() const { return resultsTree->visible; }

// Empties a node without leaving pointers to what is deleted. A selection below the node is
// cleared first, while isAncestorOf can still follow it.
void CBrowser::dropChildren(CTreeView* tree, CTreeNode* node) {
    if (tree->selected && node->isAncestorOf(tree->selected)) tree->selected = nullptr;
    // Files still pending would come back after the new listing.
    if (node != tree->root) browserNode(node)->pendingFiles.reset();
    node->clear();
}

// Lists a node's content again. A collapsed node is only emptied, and fillTab reads it at the next
// expansion because it then has no children. An expanded one is marked collapsed first, so that
// the toggle counts as an expansion and calls fillTab.
void CBrowser::reread(CTreeView* tree, CTreeNode* node) {
    const bool wasExpanded = node->expanded;
    dropChildren(tree, node);
    if (wasExpanded) {
        node->expanded = false;
        tree->toggleNode(node);  // fills it again; one left empty stays collapsed
    }
}

// Runs when a node is expanded and reads its content on demand. Apart from the pool, a node that
// has children is left as it is, so a new listing needs dropChildren first.
void CBrowser::fillTab(CTreeNode* node) {
    if (!node || !node->expanded) return;
    if (node->kind == kNodePool) {
        // Listed anew at every expansion.
        dropChildren(tabsTree, node);
        if (pool) pool->fillPool(node);
        return;
    }
    if (node->children->count > 0) return;
    const CBrowserFillResult result = fillBrowserNode(browserNode(node));
    // Tells idle() that some node still has files to add; without the flag the rest of a big
    // folder would not appear.
    if (browserNode(node)->pendingFiles) fillingFiles = true;
    if (node->kind == kNodeDisks) tabsTree->repaint();
    // After the expansion's own handling: the dialog's loop must not run
    // inside the tree's mouse handler.
    if (result == kFillAskVstSetup) vstSetupPending = true;
}

// Rereads every node of the given kind at or below the node. At the root, the selection and the
// marks are cleared first, since the rereads delete nodes they may refer to.
void CBrowser::refreshCategory(CTreeNode* node, int32_t kind) {
    if (!node) return;
    if (node == tabsTree->root) {
        tabsTree->selected = nullptr;
        tabsTree->root->clearMarks();
    }
    if (node != tabsTree->root && node->kind == kind) reread(tabsTree, node);
    // The children are walked only after the reread, so the cursor runs over the new nodes and not
    // over deleted ones.
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(node->children->next(cursor))) refreshCategory(child, kind);
}

// A category for which rootKindOfLibrary gives a negative kind has no root to reread; the panel is
// repainted all the same.
void CBrowser::refreshLibrary(int32_t category) {
    const int32_t kind = rootKindOfLibrary(category);
    if (kind >= 0) refreshCategory(tabsTree->root, kind);
    repaint();
}

void CBrowser::refreshSelected() {
    CTreeNode* node = tabsTree->selected;
    if (!node) return;
    // The node itself stays and only its children are replaced, so it can remain selected.
    reread(tabsTree, node);
    tabsTree->repaint();
}

// Rebuilds the favorites and puts back which groups were open. The group nodes are deleted on the
// way, so their state is remembered by text. A favorites node without children is skipped, because
// its next expansion reads the list anyway.
void CBrowser::refreshFavorites() {
    static const char* const kGroups[3] = {"Plugins", "Loops & clips", "Samples"};
    CListNode* cursor = nullptr;
    while (CTreeNode* fav = static_cast<CTreeNode*>(tabsTree->root->children->next(cursor))) {
        if (fav->kind != kNodeFavorites || fav->children->count == 0) continue;
        const bool wasExpanded = fav->expanded;
        bool groupExpanded[3] = {false, false, false};
        CListNode* g = nullptr;
        while (CTreeNode* group = static_cast<CTreeNode*>(fav->children->next(g)))
            for (int i = 0; i < 3; ++i)
                if (group->text == kGroups[i] && group->expanded) groupExpanded[i] = true;
        dropChildren(tabsTree, fav);
        // Marked collapsed so that the toggle expands it and fillTab runs, even if the user had it
        // closed. The line after the toggle restores the user's state, except that a node left
        // empty stays closed.
        fav->expanded = false;
        tabsTree->toggleNode(fav);
        fav->expanded = wasExpanded && fav->children->count > 0;
        g = nullptr;
        while (CTreeNode* group = static_cast<CTreeNode*>(fav->children->next(g)))
            for (int i = 0; i < 3; ++i)
                if (group->text == kGroups[i] && groupExpanded[i]) group->expanded = true;
    }
    tabsTree->repaint();
}

// Does the work that other handlers leave for later: takes over search results, adds pending
// files, repaints the bar after a change of the button's mode, rebuilds the preview strip on
// request and opens the VST setup.
void CBrowser::idle() {
    if (searches->deliver(resultsTree->root)) resultsTree->repaint();
    if (fillingFiles) {
        // A big folder's files beyond its first screens, for a few
        // milliseconds a tick: a node costs several times more under Wine's
        // heap than under Windows'.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kFillMicrosPerIdle);
        bool added = false;
        // At least one step runs per tick, however slow it is, so the filling always moves on. The
        // clock is read between steps only, so a tick can exceed its time by up to one step.
        do {
            int budget = kFilesPerStep;
            fillingFiles = fillPendingFilesBelow(tabsTree->root, &budget);
            // A budget below its start value means that this step used some of it, and only then
            // is a repaint needed.
            added |= budget < kFilesPerStep;
        } while (fillingFiles && std::chrono::steady_clock::now() < until);
        if (added) tabsTree->repaint();
    }
    // The key handler changes the mode without painting; comparing it with the mode last shown
    // repaints the bar once per change.
    if (buttonStartsSearch != shownButtonMode) {
        shownButtonMode = buttonStartsSearch;
        topBar->repaint();
    }
    if (refreshRequested & 0x40) {
        // The bit is cleared before the build, so a request made during the build is kept for the
        // next tick. The other bits are left alone.
        refreshRequested &= ~0x40;
        previewStrip->build();
    }
    if (vstSetupPending) {
        // Cleared before the dialog opens: the dialog runs a message loop, and an idle tick inside
        // it must not open a second one. The folders are checked again because some may have been
        // added since the expansion.
        vstSetupPending = false;
        if (!hasVstFolders() && runVstSetup) runVstSetup(window);
    }
}

// Does nothing while another drag is under way. The items are collected before the drag begins, so
// a selection with nothing to drag never starts one.
void CBrowser::onDragStart(CControl* sender) {
    CTreeView* tree = static_cast<CTreeView*>(sender);
    if (!tree || !tree->selected || !window || !window->app || inputState.dragSource) return;
    CList items;
    CPoolDragTest poolTest;
    if (pool) {
        poolTest.context = pool;
        // The lambda captures nothing, as a plain function pointer requires; the pool reaches it
        // through the context. Without a pool the test keeps its defaults.
        poolTest.draggable = [](void* p, CBase* object) { return static_cast<CBrowserPool*>(p)->draggable(object); };
        poolTest.project = project;
    }
    collectDragItems(tree->root, tree->selected, &items, poolTest);
    if (items.count == 0) return;
    window->app->beginDrag(tree);
    CList* list = window->app->dragItems();
    CListNode* cursor = nullptr;
    // Each item has one owner: it goes to the app's drag list or, if there is none, is deleted
    // here.
    while (void* item = items.next(cursor)) {
        if (list) list->add(item);
        else delete static_cast<CDropItem*>(item);
    }
}

void CBrowser::onDoubleClick(CControl* sender) {
    CTreeView* tree = static_cast<CTreeView*>(sender);
    CTreeNode* node = tree ? tree->selected : nullptr;
    if (!node || node->kind != kNodeFile) return;
    // A copy, so that the path stays valid even if opening the project changes the tree.
    const CStr path = browserNode(node)->path;
    // The extension is compared in upper case, so "song.qv" opens as well as "SONG.QV"; other
    // files are ignored here.
    if (pathExt(path).upper() != ".QV") return;
    if (host) host->openProjectFile(path);
    if (window) window->setFocusedChild(nullptr);
}

// Gathers the state the menu depends on, lets planBrowserMenu choose the entries and turns them
// into menu items. The menu deletes itself when it closes, so no pointer to it is kept.
void CBrowser::onContextMenu(CControl*) {
    if (!window || !window->app) return;
    CBrowserMenuState state;
    state.previewShown = previewStrip->height > 0;
    state.poolHasUnused = pool && pool->hasUnused();
    CTreeNode* node = tabsTree->selected;
    if (pool && node && node->kind == kNodePoolFile) state.poolFile = pool->planFor(browserNode(node)->object);
    const std::vector<CBrowserMenuEntry> plan = planBrowserMenu(node ? browserNode(node) : nullptr, state);
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    CMenu* sub = nullptr;
    for (const CBrowserMenuEntry& e : plan) {
        // An entry meant for the sub-menu goes there only if the sub-menu was created earlier in
        // the plan; otherwise it lands in the main menu.
        CMenu* into = e.inSubMenu && sub ? sub : menu;
        if (e.command == kMenuSeparator) {
            into->addItem(menuItemSeparator, CStr(), nullptr);
        } else if (e.command == kMenuAddAsSubMenu) {
            sub = menu->addSubMenu(CStr(e.text));
        } else {
            CMenuItem* item = into->addItem(menuItemNormal, CStr(e.text), new CDelegate(this, &CBrowser::onMenuCommand));
            if (!item) continue;
            // The item's tag carries the command and its data carries the entry's tag, such as the
            // library category for kMenuAddAs. onMenuCommand reads them back the same way.
            item->tag = e.command;
            item->data = e.tag;
            item->checkMark = e.checked;
        }
    }
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

void CBrowser::onMenuCommand(CControl* item) {
    if (!item) return;
    // The selection as it is now: a refresh while the menu was open may
    // have taken the node it was opened on.
    CTreeNode* node = tabsTree->selected;
    CBrowserNode* b = node ? browserNode(node) : nullptr;
    switch (item->tag) {
        case kMenuRefresh: refreshSelected(); break;
        case kMenuSetupVst: openSetupDialog(project, 4); break;
        case kMenuAddAs: onAddAsFolder(item->data); break;
        case kMenuAddFavorite:
            if (b && addToFavorites(b->kind, b->path)) refreshFavorites();
            if (window) window->repaint();
            break;
        case kMenuRemoveFavorite:
            if (b) {
                // Copied because refreshFavorites deletes the favorites' nodes, and the selected
                // one may be among them.
                const CStr value = b->path;
                removeFromFavorites(value);
                refreshFavorites();
            }
            break;
        case kMenuRemoveUnused:
            if (pool) pool->removeUnused();
            break;
        case kMenuShowPreview: togglePreview(); break;
        case kMenuPoolReplace:
        case kMenuPoolCopy:
        case kMenuPoolCopyAll:
        case kMenuPoolDelete:
        case kMenuPoolRemove:
        case kMenuPoolShow:
            // The kind is checked again because the selection may have changed since the menu
            // opened, and only a pool file's object is meant for these commands.
            if (pool && b && b->kind == kNodePoolFile) pool->runCommand(item->tag, b->object);
            break;
        default: break;
    }
}

void CBrowser::onAddAsFolder(int32_t category) {
    CTreeNode* node = tabsTree->selected;
    if (!node || node->kind != kNodeFolder) return;
    // Path and name are copied out of the node first, since refreshLibrary clears the selection
    // and may delete the node.
    const CStr folder = browserNode(node)->path;
    const CStr name = node->text;
    addLibraryFolder(category, folder, name);
    refreshLibrary(category);
}

// Takes the old root out of the results tree, so the new search delivers into an empty one;
// deliver relies on that to tell whether anything was found. From here on the button closes the
// results instead of starting a search.
void CBrowser::startSearch() {
    // The old results are deleted on the new search's thread.
    searches->discard(resultsTree->takeRoot());
    resultsTree->vbar->setPosition(0);
    CSearchFolders folders;
    readSearchFolders(&folders);
    searches->start(searchField->text, folders);
    tabsTree->visible = false;
    resultsTree->visible = true;
    buttonStartsSearch = false;
    repaint();
}

// The button has two roles. With buttonStartsSearch set it starts a search; otherwise it empties
// the field and returns to the category tree. Returning does not cancel a running search, which
// goes on delivering into the hidden results tree.
void CBrowser::onSearchButton(CControl*) {
    if (buttonStartsSearch) {
        startSearch();
        repaint();
        return;
    }
    searchField->text = CStr();
    searchField->caret = -1;
    searchField->selection = 0;
    searchField->scroll = 0;
    tabsTree->visible = true;
    resultsTree->visible = false;
    if (window) window->setFocusedChild(nullptr);
    buttonStartsSearch = true;
    repaint();
}

bool CBrowser::onSearchKey(CControl*, int* key, int) {
    // Any key in the field may change the text, so the button offers a search again. For Return,
    // startSearch sets the flag back.
    buttonStartsSearch = true;
    if (!key) return false;
    if (*key == keyReturn) {
        searchField->selectAll();
        startSearch();
        return true;
    }
    if (*key == keyEscape) {
        // Cleared so that onSearchButton takes its closing branch instead of starting a search.
        buttonStartsSearch = false;
        onSearchButton(nullptr);
        return true;
    }
    return false;
}

void CBrowser::focusSearch() {
    if (window) window->setFocusedChild(searchField);
    searchField->selectAll();
}

void CBrowser::togglePreview() {
    // Opened at the default height whatever height it had.
    previewHeight = previewStrip->height > 0 ? 0 : kDefaultPreviewHeight;
    // layout() applies the new wish because the strip's height still equals previewShown; a
    // difference would count as a splitter move and replace it.
    layout();
    repaint();
}

void CBrowser::paintTopBar(CControl* bar, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    drawSkinItem(canvas, makeRect(r.left, r.top + 2, r.right, r.bottom - 2), &lookValue, 0);
    // The hint shows only while the field is empty and without focus. It is visible through the
    // field because that draws no background.
    if (searchField->text.isEmpty() && !searchField->isFocused()) {
        // The field paints after the bar: its place from the bar's own.
        const int left = r.left + searchField->x + 4, top = r.top + searchField->y;
        canvas->drawText(quietText(lookValue.textColor, lookValue.fillColor), CStr("Search"),
                         makeRect(left, top, left + searchField->width - 4, top + searchField->height), textLeft);
    }
}

void CBrowser::paintSearchButton(CControl* button, CCanvas* canvas, CRect r) {
    canvas->setPenColor(lookValue.textColor);
    const int x = r.left, y = r.top;
    if (buttonStartsSearch) {
        // A lens and its handle.
        strokes(canvas, x, y, {{4, 3, 8, 3}, {3, 4, 3, 8}, {9, 4, 9, 8}, {4, 9, 8, 9}});
        // The handle is four strokes, each one pixel lower and further right, starting at (9,9)
        // and ending with the one at (12,12).
        for (int i = 0; i < 4; ++i) canvas->line(x + 9 + i, y + 9 + i, x + 11 + i, y + 9 + i);
    } else {
        // Both diagonals of a cross are drawn row by row: row 0 has its strokes at x offsets 4 and
        // 11, row 7 at 11 and 4.
        for (int i = 0; i < 8; ++i) {
            canvas->line(x + 4 + i, y + 4 + i, x + 5 + i, y + 4 + i);
            canvas->line(x + 11 - i, y + 4 + i, x + 12 - i, y + 4 + i);
        }
    }
}

// Draws the symbol in front of a row. Kinds with a case of their own look the same open or closed;
// the others get a triangle that points down when expanded and right when collapsed.
void CBrowser::paintCategoryGlyph(CTreeNode* node, CCanvas* c, CRect r) {
    // The tree chose the pen: the "tree" element's symbol colour, the
    // "treesel" one's on a selected or marked row.
    const int x = r.left, y = r.top;
    switch (node->kind) {
        case kNodeDisks:  // a drive with its light
            outline(c, x + 2, y + 5, x + 13, y + 11);
            c->line(x + 10, y + 8, x + 12, y + 8);
            break;
        case kNodeProjects:  // a page with a folded corner
            strokes(c, x, y,
                    {{3, 2, 9, 2}, {9, 2, 12, 5}, {12, 5, 12, 13}, {12, 13, 3, 13}, {3, 13, 3, 2}, {9, 2, 9, 5},
                     {9, 5, 12, 5}});
            break;
        case kNodeSamples: {  // a waveform
            static const int h[] = {0, 2, -3, 4, -5, 3, -2, 5, -4, 2, -1, 0};
            // Each of the 12 columns runs from the middle line y + 8 by a signed height: column 4
            // (-5) goes up to y + 3, column 7 (5) down to y + 13.
            for (int i = 0; i < 12; ++i) c->line(x + 2 + i, y + 8, x + 2 + i, y + 8 + h[i]);
            break;
        }
        case kNodeLoops:  // a loop with its arrow
            strokes(c, x, y,
                    {{4, 4, 11, 4}, {12, 5, 12, 10}, {11, 11, 4, 11}, {3, 10, 3, 5}, {9, 2, 11, 4}, {9, 6, 11, 4}});
            break;
        case kNodePlugins:  // a plug
            strokes(c, x, y, {{5, 2, 5, 5}, {10, 2, 10, 5}});
            outline(c, x + 3, y + 5, x + 12, y + 9);
            strokes(c, x, y, {{5, 10, 10, 10}, {7, 11, 7, 14}, {8, 11, 8, 14}});
            break;
        case kNodeComponents:  // four boxes
            outline(c, x + 2, y + 2, x + 6, y + 6);
            outline(c, x + 9, y + 2, x + 13, y + 6);
            outline(c, x + 2, y + 9, x + 6, y + 13);
            outline(c, x + 9, y + 9, x + 13, y + 13);
            break;
        case kNodePresets:  // three sliders
            for (int i = 0; i < 3; ++i) {
                const int lx = x + 3 + i * 5;
                c->line(lx, y + 2, lx, y + 14);
                // Puts the three knobs at different heights: i * 4 gives 0, 4 and 8, so they sit
                // at y + 4, y + 8 and y + 12, each two lines thick.
                const int k = y + 4 + (i * 4) % 9;
                c->line(lx - 1, k, lx + 2, k);
                c->line(lx - 1, k + 1, lx + 2, k + 1);
            }
            break;
        case kNodePool:  // stacked clips
            outline(c, x + 2, y + 3, x + 13, y + 6);
            outline(c, x + 2, y + 9, x + 13, y + 12);
            strokes(c, x, y, {{4, 4, 11, 5}, {4, 11, 11, 10}});
            break;
        case kNodeFavorites:  // a star
            // One closed path through the star's five points, starting and ending at the top one
            // (7,2).
            strokes(c, x, y, {{7, 2, 4, 13}, {4, 13, 13, 6}, {13, 6, 2, 6}, {2, 6, 11, 13}, {11, 13, 7, 2}});
            break;
        default:
            if (node->expanded)
                strokes(c, x, y, {{5, 7, 12, 7}, {6, 8, 11, 8}, {7, 9, 10, 9}, {8, 10, 9, 10}});
            else
                strokes(c, x, y, {{7, 5, 7, 12}, {8, 6, 8, 11}, {9, 7, 9, 10}, {10, 8, 10, 9}});
            break;
    }
}
