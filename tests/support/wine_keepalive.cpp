// Holds the Wine session open during a test run: a hidden window keeps the
// desktop process alive, so each test starts in a fraction of a second.
#include <windows.h>

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    HWND w = CreateWindowA("STATIC", "keepalive", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr);
    (void)w;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
