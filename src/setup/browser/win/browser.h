#pragma once
// The browser panel at the main window's left edge: the search bar, the
// category tree (its branches fill at their first expansion), the search
// result tree in the same place while results show, and the preview
// strip's place at the bottom below its splitter. Trees, the drag list and
// the settings it reads belong to the GUI thread; searches run on threads
// of their own and hand over whole groups at the idle.

#include <cstdint>
#include <vector>

#include "framework/gui/control.h"
#include "setup/audio_pool/pool_menu_plan.h"

class CBrowserSearches;
class CButton;
class CCanvas;
class CEdit;
class CPreviewPlayer;
class CPreviewStrip;
class CProject;
class CSplitter;
class CTreeNode;
class CTreeView;

// What the browser asks of the main window around it.
class CBrowserHost {
public:
    virtual ~CBrowserHost() {}
    // A project file double-clicked in a tree: replace the project.
    virtual void openProjectFile(const CStr& path) = 0;
};

// The audio pool's branch (kind 9): listed at every expansion. The pool
// brings its own; none until then.
class CBrowserPool {
public:
    virtual ~CBrowserPool() {}
    virtual void fillPool(CTreeNode* node) = 0;
    // A pool file no audio event uses ("Remove unused").
    virtual bool hasUnused() = 0;
    virtual void removeUnused() = 0;
    // A pool file (its object) that a drag may carry: streamed from disk.
    virtual bool draggable(CBase* object) = 0;
    // The menu of a pool file (its object) and its commands.
    virtual CPoolMenuPlan planFor(CBase* object) { return CPoolMenuPlan(); }
    virtual void runCommand(int32_t command, CBase* object) {}
};

class CBrowser : public CPanel {
public:
    CBrowser(CWindow* owner, CProject* project, CBrowserHost* host);
    ~CBrowser() override;

    void layout() override;

    // The category tree's expand handler: fills a node at its first
    // expansion (the audio pool at every one).
    void fillTab(CTreeNode* node);
    // Re-reads every node of the kind at or below the node.
    void refreshCategory(CTreeNode* node, int32_t kind);
    // The tab of a library category (11, 12, 13, 20, 21) is re-read.
    void refreshLibrary(int32_t category);
    void refreshSelected();
    // The "Favorites" branch rebuilt from the settings, keeping which of it
    // was expanded.
    void refreshFavorites();
    // The main window's idle: search results handed over, the search
    // button's glyph after a mode change, the preview strip when asked.
    void idle();
    void requestRefresh() { refreshRequested |= 0x40; }

    void onDragStart(CControl* tree);
    void onDoubleClick(CControl* tree);
    void onContextMenu(CControl* tree);
    void onMenuCommand(CControl* item);
    void onAddAsFolder(int32_t category);

    void startSearch();
    void onSearchButton(CControl* sender);
    bool onSearchKey(CControl* field, int* key, int modifiers);
    // The find command: the browser's search field takes the focus.
    void focusSearch();
    // "Show preview": the strip closes, or opens at its last height.
    void togglePreview();
    bool resultsShown() const;

    // The previews of both trees (browser_preview.cpp): a left press on a
    // file previews it, the release stops it; Up and Down preview the row
    // they reach, Escape stops.
    void onTreeMouseDown(CControl* tree, int x, int y, int buttons);
    void onTreeMouseUp(CControl* tree, int x, int y, int buttons);
    bool onTreeKey(CControl* tree, int* key, int modifiers);
    // Hands the node's file to the player (audio, loop and clip files and
    // pool files), or empties the player's info.
    void previewItem(CTreeNode* node);
    void stopPreview();
    // The project's preview player, or null.
    CPreviewPlayer* previewPlayer() const;
    // The player's info changed: the strip rebuilds at the next idle.
    void onPreviewInfo(CPreviewPlayer* player);

    void paintTopBar(CControl* bar, CCanvas* canvas, CRect r);
    void paintSearchButton(CControl* button, CCanvas* canvas, CRect r);
    void paintCategoryGlyph(CTreeNode* node, CCanvas* canvas, CRect r);

    bool buttonStartsSearch = true;
    CProject* project;
    CBrowserHost* host;
    CBrowserPool* pool = nullptr;  // not owned
    int32_t refreshRequested = 0;  // 0x40: rebuild the preview strip
    CTreeView* tabsTree;
    CTreeView* resultsTree;
    CEdit* searchField;
    CPanel* topBar;
    CButton* searchButton;
    // The preview strip: the player's info and its volume fader.
    CPreviewStrip* previewStrip;
    CSplitter* previewSplitter;
    // The strip's height as the user left it ([browser] previewHeight): the
    // strip shows it as far as the browser's height leaves room.
    int32_t previewHeight = 0;
    CBrowserSearches* searches;

    // Runs the "VST plugin setup" dialog modally; tests replace it.
    static void (*runVstSetup)(CWindow* owner);

private:
    // Drops a node's children; a selection or mark among them goes first.
    void dropChildren(CTreeView* tree, CTreeNode* node);
    void reread(CTreeView* tree, CTreeNode* node);
    bool shownButtonMode = true;
    int32_t previewShown = 0;  // the strip's height at the last layout
    bool vstSetupPending = false;  // "Plugins" found no folder: the dialog at the idle
    bool fillingFiles = false;     // a node below the category tree has files pending
};
