// Where the main window is kept: the normal placement is written on close
// however the window was left, and a stored rectangle is brought onto a
// monitor at the next start.
#include <windows.h>

#include "shell_fixture.h"

namespace {

struct Placement {
    int maximised, left, top, width, height;
    bool operator==(const Placement& o) const {
        return maximised == o.maximised && left == o.left && top == o.top && width == o.width &&
               height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << p.maximised << ": " << p.left << "," << p.top << " " << p.width << "x" << p.height;
}

using MainWindowPlacement = ShellFixture;

Placement storedPlacement(CIniFile* ini) {
    const CStr editor("editor");
    return {ini->readInt(editor, CStr("maximized"), -1), ini->readInt(editor, CStr("left"), -1),
            ini->readInt(editor, CStr("top"), -1), ini->readInt(editor, CStr("width"), -1),
            ini->readInt(editor, CStr("height"), -1)};
}

// Closed while minimised, from the normal or the maximised state: the
// settings keep the rectangle the window comes back to.
TEST_F(MainWindowPlacement, ClosingWhileMinimisedStoresTheNormalPlacement) {
    struct Case {
        const char* what;
        bool maximise, minimise;
        Placement stored;
    };
    const Case cases[] = {
        {"normal", false, false, {0, 120, 90, 800, 480}},
        {"minimised", false, true, {0, 120, 90, 800, 480}},
        {"maximised", true, false, {1, 120, 90, 800, 480}},
        {"maximised, then minimised", true, true, {1, 120, 90, 800, 480}},
    };
    for (const Case& c : cases) {
        window->show(true);
        window->setBounds(120, 90, 800, 480);
        if (c.maximise) window->maximize();
        if (c.minimise) window->minimize();
        window->close();
        EXPECT_FALSE(window->visible) << c.what;
        EXPECT_EQ(storedPlacement(ini), c.stored) << c.what;
        // The next round starts from a normal window.
        if (IsIconic(window->hwnd)) ShowWindow(window->hwnd, SW_RESTORE);
        if (window->isFlagSet(windowMaximized)) window->restore();
        window->flags &= ~windowMinimized;
    }
}

// The stored rectangle of the first show is brought onto the monitor it
// overlaps most (here the one 1024 x 768 screen); one on no monitor at all
// opens at the default place.
TEST_F(MainWindowPlacement, AStoredRectangleIsClampedToAMonitor) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    ASSERT_EQ(work.right - work.left, 1024);
    ASSERT_EQ(work.bottom - work.top, 768);
    struct Case {
        const char* what;
        CEditorRect stored;
        RECT expected;
    };
    const Case cases[] = {
        {"inside", {120, 90, 640, 480, 0, 0, -1, 0, {0, 0, 0}}, {120, 90, 760, 570}},
        {"over the right and bottom edges", {900, 700, 640, 480, 0, 0, -1, 0, {0, 0, 0}}, {384, 288, 1024, 768}},
        {"larger than the screen", {-200, -50, 2000, 2000, 0, 0, -1, 0, {0, 0, 0}}, {0, 0, 1024, 768}},
        {"a minimised window's", {-32000, -32000, 160, 28, 0, 0, -1, 0, {0, 0, 0}}, {64, 100, 1024, 740}},
        {"far off", {5000, 5000, 640, 480, 0, 0, -1, 0, {0, 0, 0}}, {64, 100, 1024, 740}},
    };
    for (const Case& c : cases) {
        CMainWindow* fresh = makeWindow();
        project->editorRect = c.stored;
        fresh->show(true);
        RECT r;
        GetWindowRect(fresh->hwnd, &r);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
        delete fresh;
    }
}

}  // namespace
