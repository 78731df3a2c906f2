// The main window's side of the file mapper: the Playlist window made,
// shown, closed and remembered, and the idle step that opens what it chose.
#include "app/main_window.h"

#include <algorithm>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "setup/file_map/file_map.h"
#include "setup/file_map/win/file_mapper_window.h"

namespace {
// Reading and writing both use this section name; changing it would lose the saved placement.
const CStr kPlaylistSection("file mapper");
constexpr int kPlaylistSmallest = 128;
}  // namespace

// Closing keeps the window object, so a later call rebuilds and shows the same one. Saved
// placement is read only when the window is first made.
void CMainWindow::togglePlaylistWindow() {
    if (playlistWindow && playlistWindow->visible) {
        playlistWindow->close();
        return;
    }
    CFileMap* map = projectFileMap(project);
    if (!map) return;
    if (!playlistWindow) {
        CFileMapperWindow* w = new CFileMapperWindow(CStr("Playlist"), map, this, project);
        CIniFile ini(settingsFilePath());
        const int left = ini.readInt(kPlaylistSection, CStr("left"), 100);
        const int top = ini.readInt(kPlaylistSection, CStr("top"), 100);
        // The new window's own size is the default, so it has to exist before the settings are
        // read.
        const int width = ini.readInt(kPlaylistSection, CStr("width"), w->width);
        const int height = ini.readInt(kPlaylistSection, CStr("height"), w->height);
        // Junk values keep the window on a screen the size of one.
        const int most = 16384;
        // A saved left of 50000 becomes 16384, and -50000 becomes -16384.
        w->move(std::max(-most, std::min(left, most)), std::max(-most, std::min(top, most)));
        // The upper limit is applied first and the minimums last, so a saved width of 50 ends as
        // at least 128, or minWidth if that is larger.
        w->setSize(std::max({kPlaylistSmallest, w->minWidth, std::min(width, most)}),
                   std::max({kPlaylistSmallest, w->minHeight, std::min(height, most)}));
        playlistWindow = w;
    } else {
        static_cast<CFileMapperWindow*>(playlistWindow)->rebuild();
    }
    playlistWindow->show(true);
}

// Relies on the window not being shown yet, since the toggle would close a visible one. A missing
// entry reads as 0 and opens nothing.
void CMainWindow::restorePlaylistWindow() {
    CIniFile ini(settingsFilePath());
    if (ini.readInt(kPlaylistSection, CStr("visible"), 0) != 0) togglePlaylistWindow();
}

void CMainWindow::savePlaylistState() {
    CIniFile ini(settingsFilePath());
    const bool shown = playlistWindow && playlistWindow->visible;
    ini.writeInt(kPlaylistSection, CStr("visible"), shown ? 1 : 0);
    // If the window was never made, the placement saved earlier stays in the file and only the
    // visible entry changes.
    if (!playlistWindow) return;
    const CPoint p = playlistWindow->getPosition(false);
    ini.writeInt(kPlaylistSection, CStr("left"), p.x);
    ini.writeInt(kPlaylistSection, CStr("top"), p.y);
    ini.writeInt(kPlaylistSection, CStr("width"), playlistWindow->width);
    ini.writeInt(kPlaylistSection, CStr("height"), playlistWindow->height);
}

// The flag passed on is true while a project request is pending or saveBusy is set. An empty path
// means there is nothing to open, so no request is made.
void CMainWindow::playlistIdle() {
    const CStr path = fileMapperIdle(project, project->requestPending.load() || saveBusy);
    if (!path.isEmpty()) requestProjectChange(requestOpenFile, path);
}
