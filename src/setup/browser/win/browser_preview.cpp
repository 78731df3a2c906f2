// The browser's previews: a file pressed or stepped to in either tree is
// handed to the project's preview player, a release or Escape stops it,
// and the strip below the trees shows what plays.
#include "engine/audio_file.h"
#include "engine/project.h"
#include "framework/gui/control.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/tree_view.h"
#include "setup/browser/browser_node.h"
#include "setup/preview/preview_player.h"
#include "setup/preview/preview_rules.h"
#include "setup/browser/win/browser.h"
#include "setup/preview/win/preview_strip.h"

CPreviewPlayer* CBrowser::previewPlayer() const {
    return project ? dynamic_cast<CPreviewPlayer*>(project->previewPlayer) : nullptr;
}

void CBrowser::previewItem(CTreeNode* node) {
    CPreviewPlayer* player = previewPlayer();
    if (!node || !player) return;
    player->setSampleRateAndTempo(static_cast<int>(project->sampleRate), static_cast<int>(static_cast<float>(project->tempo)));
    CBrowserNode* b = browserNode(node);
    if (b->kind == kNodePoolFile) {
        // Only a file still in the pool: the node may have outlived it.
        if (project->audioFiles.indexOf(b->object) >= 0) player->setFile(static_cast<CAudioFile*>(b->object)->path);
        return;
    }
    if (b->kind == kNodeFile && isPreviewFileName(b->path)) {
        player->setFile(b->path);
        return;
    }
    player->info.clear();
    onPreviewInfo(player);
}

void CBrowser::stopPreview() {
    if (CPreviewPlayer* player = previewPlayer()) player->stop();
}

void CBrowser::onTreeMouseDown(CControl* tree, int, int, int buttons) {
    CTreeView* t = static_cast<CTreeView*>(tree);
    if ((buttons & mouseLeft) && t) previewItem(t->selected);
}

void CBrowser::onTreeMouseUp(CControl*, int, int, int) { stopPreview(); }

bool CBrowser::onTreeKey(CControl* tree, int* key, int) {
    CTreeView* t = static_cast<CTreeView*>(tree);
    if (!key || !t) return false;
    if (*key == keyEscape) {
        stopPreview();
        return true;
    }
    if (*key == ::keyUp || *key == ::keyDown) previewItem(t->selected);
    return false;
}

void CBrowser::onPreviewInfo(CPreviewPlayer*) { requestRefresh(); }
