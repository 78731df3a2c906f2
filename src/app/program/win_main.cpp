// The program's entry point: no command-line arguments are used.
#include <windows.h>

#include "app/app_startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    appInstance = instance;
    appStartup();
    return 0;
}
