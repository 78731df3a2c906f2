#pragma once
// The category tree's context menu as a plan: which entries a node of
// each kind offers. The panel builds the menu from it; a command reads the
// tree's selection when it is chosen, so nothing of the tree is held while
// the menu is open.

#include <cstdint>
#include <vector>

#include "setup/audio_pool/pool_menu_plan.h"

class CBrowserNode;

enum CBrowserMenuCommand : int32_t {
    kMenuSeparator = 0,
    kMenuRefresh,
    kMenuSetupVst,
    kMenuAddAsSubMenu,  // "Add as": the entries marked inSubMenu follow
    kMenuAddAs,         // tag: the library category
    kMenuAddFavorite,
    kMenuRemoveFavorite,
    kMenuRemoveUnused,
    kMenuShowPreview,
    // A pool file's commands.
    kMenuPoolReplace,
    kMenuPoolCopy,
    kMenuPoolCopyAll,
    kMenuPoolDelete,
    kMenuPoolRemove,
    kMenuPoolShow,
};

struct CBrowserMenuEntry {
    int32_t command;
    const char* text;
    int32_t tag;
    bool checked;
    bool inSubMenu;
};

struct CBrowserMenuState {
    bool poolHasUnused = false;  // a pool file no audio event uses
    bool previewShown = false;   // the preview strip is taller than 0
    CPoolMenuPlan poolFile;      // what the selected pool file allows
};

// The entries for the selected node (null: none selected).
std::vector<CBrowserMenuEntry> planBrowserMenu(const CBrowserNode* node, const CBrowserMenuState& state);

// The category tree's root kind that a library category's folders show
// under: 11 "Projects", 12 "Samples", 13 "Plugins", 20 "Presets", 21 "Loops
// & clips"; -1 for other codes.
int32_t rootKindOfLibrary(int32_t category);
