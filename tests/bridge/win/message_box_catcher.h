#pragma once
// Watches this process for system message boxes while a test runs: each
// one that appears is read (caption and text) and closed with OK, so a
// code path that shows one can be driven without a user.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

class MessageBoxCatcher {
public:
    struct Box {
        std::string caption;
        std::string text;
    };

    MessageBoxCatcher() : stop(false), watcher([this] { watch(); }) {}
    ~MessageBoxCatcher() {
        stop = true;
        watcher.join();
    }
    std::vector<Box> boxes() {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

private:
    static BOOL CALLBACK visit(HWND w, LPARAM self) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (pid != GetCurrentProcessId() || std::string(cls) != "#32770" || !IsWindowVisible(w)) return TRUE;
        MessageBoxCatcher* c = reinterpret_cast<MessageBoxCatcher*>(self);
        char caption[256] = {}, text[1024] = {};
        GetWindowTextA(w, caption, sizeof caption);
        // The message box's text sits in its static control 0xFFFF.
        GetDlgItemTextA(w, 0xFFFF, text, sizeof text);
        {
            std::lock_guard<std::mutex> guard(c->lock);
            c->seen.push_back(Box{caption, text});
        }
        PostMessageA(w, WM_COMMAND, IDOK, 0);
        c->closed.push_back(w);
        return TRUE;
    }
    void watch() {
        while (!stop) {
            closed.clear();
            EnumWindows(visit, reinterpret_cast<LPARAM>(this));
            // A box being closed stays listed for a moment: wait it out.
            for (HWND w : closed)
                for (int i = 0; i < 200 && IsWindow(w) && IsWindowVisible(w); ++i) Sleep(5);
            Sleep(10);
        }
    }

    std::mutex lock;
    std::vector<Box> seen;
    std::vector<HWND> closed;
    std::atomic<bool> stop;
    std::thread watcher;
};
