/*
 * Decides which context menu entries a tree node offers, from its kind, its path and the state
 * passed in. planBrowserMenu collects them in display order, with separators as entries of their
 * own; it asks favoriteCategory whether the node fits the favourites and underFavorites whether it
 * already stands in that branch. rootKindOfLibrary turns the category that an "Add as" entry
 * carries as its tag into the root branch where such folders show.
 */
#include "setup/browser/browser_menu.h"

#include "editing/library_settings.h"
#include "setup/browser/browser_favorites.h"
#include "setup/browser/browser_node.h"

namespace {

bool underFavorites(const CBrowserNode* node) {
    // Starts at the parent, so the "Favorites" root does not count as being under itself.
    for (const CTreeNode* p = node->parent; p; p = p->parent)
        if (p->kind == kNodeFavorites) return true;
    return false;
}

}  // namespace

std::vector<CBrowserMenuEntry> planBrowserMenu(const CBrowserNode* node, const CBrowserMenuState& state) {
    std::vector<CBrowserMenuEntry> plan;
    auto add = [&plan](int32_t command, const char* text, int32_t tag = 0, bool sub = false) {
        plan.push_back({command, text, tag, false, sub});
    };
    if (node) {
        const int32_t k = node->kind;
        if (k == kNodeProjects || k == kNodeSamples || k == kNodeLoops || k == kNodePlugins || k == kNodePresets ||
            k == kNodeFolder)
            add(kMenuRefresh, "Refresh");
        if (k == kNodePlugins) {
            add(kMenuSeparator, "");
            add(kMenuSetupVst, "Setup VST folder...");
        }
        if (k == kNodeFolder) {
            add(kMenuAddAsSubMenu, "Add as");
            add(kMenuAddAs, "Project Folder", kLibraryProjects, true);
            add(kMenuAddAs, "Plugin Folder", kLibraryPlugins, true);
            add(kMenuAddAs, "Preset Folder", kLibraryPresets, true);
            add(kMenuAddAs, "Clip Folder", kLibraryClips, true);
            add(kMenuAddAs, "Sample Folder", kLibrarySamples, true);
        }
        if (favoriteCategory(k, node->path) >= 0) {
            // Decided by the node's place in the tree, not by the settings: a file that is already
            // a favourite still offers "Add to favorites" when it is selected in a disk folder.
            if (underFavorites(node)) add(kMenuRemoveFavorite, "Remove");
            else add(kMenuAddFavorite, "Add to favorites");
        }
        if (k == kNodePool && state.poolHasUnused) add(kMenuRemoveUnused, "Remove unused");
        if (k == kNodePoolFile) {
            const CPoolMenuPlan& p = state.poolFile;
            add(kMenuPoolReplace, "Replace...");
            if (p.copyToFolder) {
                add(kMenuSeparator, "");
                add(kMenuPoolCopy, "Copy to Audio Folder");
            }
            if (p.copyAll) {
                add(kMenuSeparator, "");
                add(kMenuPoolCopyAll, "Copy All to Audio Folder");
            }
            // One separator serves both cases, and erase wins over remove, so a file never offers
            // the two together.
            if (p.erase || p.remove) add(kMenuSeparator, "");
            if (p.erase) add(kMenuPoolDelete, "Delete");
            else if (p.remove) add(kMenuPoolRemove, "Remove");
            if (p.showInFolder) add(kMenuPoolShow, "Show in folder");
        }
    }
    // Separates only when something stands above; without a selected node the plan is "Show
    // preview" alone.
    if (!plan.empty()) add(kMenuSeparator, "");
    // Pushed directly because add leaves every entry unchecked.
    plan.push_back({kMenuShowPreview, "Show preview", 0, state.previewShown, false});
    return plan;
}

int32_t rootKindOfLibrary(int32_t category) {
    switch (category) {
        case kLibraryProjects: return kNodeProjects;
        case kLibrarySamples: return kNodeSamples;
        case kLibraryPlugins: return kNodePlugins;
        case kLibraryPresets: return kNodePresets;
        case kLibraryClips: return kNodeLoops;
        default: return -1;
    }
}
