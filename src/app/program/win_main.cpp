// The program's entry point: no command-line arguments are used.
#include <windows.h>

#include "app/app_startup.h"
#include "arrangement/win/song_view.h"
#include "editors/window/win/part_editor.h"
#include "mixer/win/controller_map_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    appInstance = instance;
    // The windows of the libraries above the shell.
    registerSongView();
    registerPartEditor();
    registerControllerMapWindow();
    appStartup();
    return 0;
}
