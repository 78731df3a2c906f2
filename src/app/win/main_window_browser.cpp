// The main window's browser: made at the left edge with its splitter, laid
// out beside the content area, refreshed from the root's change bits and
// its width kept in the settings file.
#include "app/main_window.h"

#include <cmath>

#include "app/main_bar.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/gui/splitter.h"
#include "framework/gui/tree_view.h"
#include "setup/browser/browser_node.h"
#include "setup/preview/preview_player.h"
#include "setup/audio_pool/win/audio_pool_branch.h"
#include "setup/preview/win/preview_strip.h"
#include "setup/browser/win/browser.h"

namespace {

constexpr int kBrowserSplitterWidth = 4;
constexpr int kDefaultBrowserWidth = 160;

class CMainBrowserHost : public CBrowserHost {
public:
    explicit CMainBrowserHost(CMainWindow* w) : window(w) {}
    void openProjectFile(const CStr& path) override { window->requestProjectChange(requestOpenFile, path); }
    CMainWindow* window;
};

}  // namespace

void CMainWindow::buildBrowser(int top) {
    browserHost = new CMainBrowserHost(this);
    // The one preview player of the program, kept by the root; its volume
    // as the last session left it.
    if (!project->previewPlayer) {
        CPreviewPlayer* player = new CPreviewPlayer(project);
        const int percent = CIniFile(settingsFilePath()).readInt(CStr("browser"), CStr("previewVolume"), 60);
        player->volume = static_cast<float>(percent < 0 ? 0 : (percent > 100 ? 100 : percent)) * 0.01f;
        project->previewPlayer = player;
    }
    browser = new CBrowser(this, project, browserHost);
    browserPool = new CAudioPoolBranch(project, browser);
    browser->pool = browserPool;
    const int width = CIniFile(settingsFilePath()).readInt(CStr("options"), CStr("width"), kDefaultBrowserWidth);
    browser->setBounds(0, top, width > 0 ? width : 0, 128);
    browser->setAnchors(anchorStretchY, 0, 0);
    addChild(browser);
    rememberedBrowserWidth = width > 0 ? width : kDefaultBrowserWidth;
    browserSplitter = new CSplitter(this);
    browserSplitter->setBounds(browser->width, top, kBrowserSplitterWidth, 200);
    browserSplitter->setAnchors(anchorStretchY, 0, 0);
    browserSplitter->cursor = 5;
    // Its drag lays the window out, which places the content after it.
    browserSplitter->minimum = 40;
    browserSplitter->target = browser;
    addChild(browserSplitter);
}

int32_t CMainWindow::browserWidth() const { return browser ? browser->width : 0; }

int CMainWindow::placeBrowser(int bottom) {
    if (!browser) return 0;
    // Collapsed to width 0 the bar stays at the left edge, to drag it open.
    browser->x = 0;
    browser->setAnchors(anchorStretchY, 0, bottom);
    browserSplitter->x = browser->width;
    browserSplitter->setAnchors(anchorStretchY, 0, bottom);
    return browser->width + kBrowserSplitterWidth;
}

void CMainWindow::browserRefresh() {
    if (!browser) return;
    browser->refreshCategory(browser->tabsTree->root, kNodePool);
    browser->repaint();
}

void CMainWindow::browserLibraryChanged(uint32_t categories) {
    if (!browser) return;
    for (int category = 0; category < 32; ++category)
        if (categories & (1u << category)) browser->refreshLibrary(category);
    browser->repaint();
}

void CMainWindow::saveBrowserState() {
    if (!browser) return;
    CIniFile ini(settingsFilePath());
    ini.writeInt(CStr("options"), CStr("width"), browser->width);
    if (timeDisplay) ini.writeInt(CStr("options"), CStr("time"), timeDisplay->mode);
    if (CPreviewPlayer* player = dynamic_cast<CPreviewPlayer*>(project->previewPlayer))
        ini.writeInt(CStr("browser"), CStr("previewVolume"), static_cast<int>(std::floor(player->volume * 100.0f + 0.5f)));
    ini.writeInt(CStr("browser"), CStr("previewHeight"), browser->previewHeight);
}
