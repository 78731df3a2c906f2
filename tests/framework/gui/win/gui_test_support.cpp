/*
 * Drives real windows from tests in two ways: sent messages run the window procedure before the
 * call returns, while posted ones wait in the queue for a modal or popup loop that starts later.
 * Captured or repainted pixels go into a 32-bit bitmap and from there to a BMP file in a folder
 * beside the program. The timer-based controls act from inside a running loop, either to answer it
 * or to end it when it lasts too long. Keyboard state, cursor position and click clock outlast the
 * helper that set them, so a test has to reset what the next one must not see.
 */
#include "gui_test_support.h"

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/menu.h"

namespace {

uint32_t gTestClock = 0;
// 0x8000 + 0x3FFF = 0xBFFF, the last number of the range Windows leaves to applications, so no
// system message carries it.
const UINT kNeverPosted = WM_APP + 0x3FFF;
uint32_t testClock() { return gTestClock; }

// Keeps the trailing separator, so names can be appended directly: "C:\t\a.exe" gives "C:\t\". A
// path without a separator gives an empty string, which makes later paths relative to the current
// directory.
std::string exeFolder() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

// An emulated or very busy machine runs the tests many times slower: the
// waits for a state to come grow with TONAVOQ_TEST_WAIT_SCALE there, so a
// slow dialog is still answered instead of left waiting for ever.
uint64_t scaledWaitMs(int ms) {
    // Read once, at the first call; a later change of the variable has no effect.
    static const uint64_t scale = [] {
        const char* v = getenv("TONAVOQ_TEST_WAIT_SCALE");
        const unsigned long n = v ? strtoul(v, nullptr, 10) : 1;
        // Text that is no number reads as 0 and, like a value above 1000, counts as 1. A value of
        // 20 turns a wait of 5000 ms into 100000.
        return uint64_t(n >= 1 && n <= 1000 ? n : 1);
    }();
    // A negative wait becomes 0 before the unsigned conversion, which would otherwise make it
    // enormous.
    return uint64_t(ms > 0 ? ms : 0) * scale;
}

}  // namespace

bool saveBitmapFile(const CBitmap& bmp, const std::string& path) {
    // GDI batches drawing calls; without the flush the pixel memory could still lack the latest
    // ones.
    GdiFlush();
    int stride = bmp.canvas->dibStride;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = bmp.width;
    // A negative height marks the rows as stored top first, the order in which they are written
    // below; a positive one would show the picture upside down.
    ih.biHeight = -bmp.height;
    ih.biPlanes = 1;
    ih.biBitCount = static_cast<WORD>(bmp.bits);
    ih.biCompression = BI_RGB;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    // The headers take 14 + 40 = 54 bytes, so 180 rows with a stride of 800 give 144054.
    fh.bfSize = fh.bfOffBits + stride * bmp.height;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&ih, sizeof ih, 1, f) == 1 &&
              fwrite(bmp.pixels, stride, bmp.height, f) == static_cast<size_t>(bmp.height);
    // Closing comes first so that the file is closed even after a failed write; buffered data that
    // cannot be written at this point also makes the result false.
    return fclose(f) == 0 && ok;
}

void pumpPending() {
    MSG msg;
    // Never waits: it also takes messages that handlers post meanwhile, and returns once the queue
    // is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        translateKeyMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Time stands still between calls, so a test decides exactly how far apart two clicks are. The
// hook stays in place until restoreClock.
void setTestClock(uint32_t ms) {
    gTestClock = ms;
    clickClock = testClock;
}

void restoreClock() { clickClock = systemClickClock; }

// Replaces the whole key table of the thread, so a key missing from the list counts as released.
// The high bit (0x80) means down; Ctrl, Alt and Shift also set their left-hand key, for code that
// asks for that one.
void holdKeys(std::initializer_list<int> keys) {
    BYTE state[256] = {0};
    for (int k : keys) {
        state[k] = 0x80;
        if (k == VK_CONTROL) state[VK_LCONTROL] = 0x80;
        if (k == VK_MENU) state[VK_LMENU] = 0x80;
        if (k == VK_SHIFT) state[VK_LSHIFT] = 0x80;
    }
    SetKeyboardState(state);
}

LRESULT sendMouse(CWindow* w, UINT msg, int x, int y, WPARAM keys) {
    CPoint p = w->getPosition(false);
    SetCursorPos(p.x + x, p.y + y);
    // The message carries window coordinates while the cursor was set in screen coordinates; both
    // name the same point.
    return SendMessageA(w->hwnd, msg, keys, MAKELPARAM(x, y));
}

void clickAt(CWindow* w, int x, int y) {
    sendMouse(w, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, x, y, 0);
}

LRESULT sendWheel(CWindow* w, int x, int y, int raw, WPARAM keys) {
    CPoint p = w->getPosition(false);
    SetCursorPos(p.x + x, p.y + y);
    // The signed amount travels in the high word: -120 is stored as 0xFF88, with the key flags in
    // the low word.
    WPARAM wp = MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(raw)));
    // Unlike the button messages, a wheel message carries screen coordinates.
    return SendMessageA(w->hwnd, WM_MOUSEWHEEL, wp, MAKELPARAM(p.x + x, p.y + y));
}

LRESULT sendKeyDown(CWindow* w, int vk, bool alt) {
    // Repeat count 1 in the low word, the scan code from bit 16, and bit 29 for a held Alt.
    LPARAM lp = 1 | (MapVirtualKeyA(vk, 0) << 16) | (alt ? (1 << 29) : 0);
    return SendMessageA(w->hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp);
}

LRESULT sendKeyUp(CWindow* w, int vk, bool alt) {
    // Bits 30 and 31 say that the key was down before and is now being released.
    LPARAM lp = 1 | (MapVirtualKeyA(vk, 0) << 16) | (alt ? (1 << 29) : 0) | (1u << 30) | (1u << 31);
    return SendMessageA(w->hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lp);
}

void typeText(CWindow* w, const char* text) {
    for (const char* p = text; *p; ++p) {
        // The low byte is the virtual key and bit 8 asks for Shift; on a US layout 'A' gives
        // 0x141. A character the layout has no key for gives -1 and is skipped.
        SHORT scan = VkKeyScanA(*p);
        if (scan == -1) continue;
        if (scan & 0x100) holdKeys({VK_SHIFT});
        else holdKeys({});
        sendKeyDown(w, scan & 0xFF);
    }
    holdKeys({});
}

void dropFiles(CWindow* w, const std::vector<std::string>& paths, int x, int y) {
    // The shell's drop block: a DROPFILES header, then the paths, each
    // zero-terminated, and one more zero.
    size_t bytes = sizeof(DROPFILES) + 1;
    // Two paths of 8 and 10 characters need 20 + 1 + 9 + 11 = 41 bytes.
    for (const std::string& p : paths) bytes += p.size() + 1;
    // GHND gives zeroed, movable memory: the header fields not set below stay 0, and the block has
    // an address only while it is locked.
    HGLOBAL mem = GlobalAlloc(GHND, bytes);
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = FALSE;
    char* out = reinterpret_cast<char*>(df) + sizeof(DROPFILES);
    for (const std::string& p : paths) {
        memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    *out = 0;
    GlobalUnlock(mem);
    CPoint wp = w->getPosition(false);
    // The drop point inside the block stays zero; only the cursor carries the place.
    SetCursorPos(wp.x + x, wp.y + y);
    // The block is not freed here: by the Windows convention the receiver of the message releases
    // it with DragFinish.
    SendMessageA(w->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
}

CBitmap* captureWindow(CWindow* w) {
    // Has a pending paint carried out at once, so the copy does not show an outdated window.
    UpdateWindow(w->hwnd);
    // Drawing outside a paint message may reach the screen only when the
    // thread next finds its queue empty (Wine flushes its window surfaces
    // then): a look for a message that is never posted always does.
    GdiFlush();
    MSG msg;
    PeekMessageA(&msg, nullptr, kNeverPosted, kNeverPosted, PM_NOREMOVE);
    CPoint p = w->getPosition(false);
    CPoint s = w->getSize();
    CBitmap* bmp = new CBitmap(s.x, s.y, 32);
    HDC screen = GetDC(nullptr);
    // Copies from the screen, not from the window, so anything lying over the window is in the
    // picture too.
    BitBlt(bmp->canvas->hdc, 0, 0, s.x, s.y, screen, p.x, p.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return bmp;
}

std::string saveScreenshot(const CBitmap& bmp, const std::string& name) {
    std::string folder = exeFolder() + "screenshots";
    // The result is ignored because the folder usually exists already; a folder that is really
    // missing shows up when the file cannot be opened, and the caller gets an empty string.
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\" + name + ".bmp";
    return saveBitmapFile(bmp, path) ? path : std::string();
}

std::string savePaintedWindow(CWindow* w, const std::string& name) {
    if (!w || !w->app) return std::string();
    const CPoint size = w->getSize();
    CBitmap* bmp = new CBitmap(size.x, size.y, 32);
    CBitmap* saved = w->app->offscreen;
    w->app->offscreen = bmp;
    w->paintWindow(nullptr, makeRect(0, 0, size.x, size.y));
    // Must come before the bitmap is deleted, or the application would keep a dangling paint
    // buffer.
    w->app->offscreen = saved;
    GdiFlush();
    std::string path = saveScreenshot(*bmp, name);
    delete bmp;
    return path;
}

std::string saveScreenshot(CWindow* w, const std::string& name) {
    CBitmap* bmp = captureWindow(w);
    std::string path = saveScreenshot(*bmp, name);
    delete bmp;
    return path;
}

// The delegates point at this log, so it must outlive the mouse events of the control.
void CEventLog::watchMouse(CControl* c) {
    c->onMouseDown = new CMouseDelegate(this, &CEventLog::mouseDown);
    c->onMouseMove = new CMouseDelegate(this, &CEventLog::mouseMove);
    c->onMouseUp = new CMouseDelegate(this, &CEventLog::mouseUp);
}

// The event name picks the format: a press gives "down box 15,40 b1", a wheel turn "wheel box
// 15,40 m0 d-120". Tests compare these lines literally, so a changed format breaks them. A null
// control is written as "-".
void CEventLog::add(CControl* c, const char* what, int a, int b, int d, int e) {
    char line[160];
    const char* who = c ? c->name.text() : "-";
    if (!strcmp(what, "change") || !strcmp(what, "dragstart") || !strcmp(what, "paint"))
        snprintf(line, sizeof line, "%s %s", what, who);
    else if (!strcmp(what, "key"))
        snprintf(line, sizeof line, "%s %s %d m%d", what, who, a, b);
    else if (!strcmp(what, "wheel"))
        snprintf(line, sizeof line, "%s %s %d,%d m%d d%d", what, who, a, b, d, e);
    else
        snprintf(line, sizeof line, "%s %s %d,%d b%d", what, who, a, b, d);
    lines.push_back(line);
}

std::string CEventLog::joined() const {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "; ") + l;
    return s;
}

namespace {
// The window a new child of parent lives in.
CWindow* windowOf(CPanel* parent) {
    return parent->kind == kindWindow ? static_cast<CWindow*>(parent) : parent->window;
}
}  // namespace

CControl* addControl(CPanel* parent, const char* name, int x, int y, int w, int h) {
    CControl* c = new CControl(windowOf(parent));
    c->name = name;
    c->setBounds(x, y, w, h);
    parent->addChild(c);
    return c;
}

CPanel* addPanel(CPanel* parent, const char* name, int x, int y, int w, int h) {
    CPanel* p = new CPanel(windowOf(parent));
    p->name = name;
    p->setBounds(x, y, w, h);
    parent->addChild(p);
    return p;
}

CModalWatchdog::CModalWatchdog(CWindow* w, int ms) : CControl(w) {
    if (w && w->app) w->app->startTimer(this, ms, false);
}

void CModalWatchdog::timer() {
    fired = true;
    // The qualified call goes straight to the base class, so a window's own close cannot keep the
    // loop alive.
    if (window) window->CWindow::close();
}

// Only queues the messages and, unlike sendMouse, leaves the cursor where it is.
void postClick(CWindow* w, int x, int y) {
    PostMessageA(w->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(w->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void postKey(CWindow* w, int vk) {
    LPARAM lp = 1 | (MapVirtualKeyA(vk, 0) << 16);
    PostMessageA(w->hwnd, WM_KEYDOWN, vk, lp);
    PostMessageA(w->hwnd, WM_KEYUP, vk, lp | (1u << 30) | (1u << 31));
}

namespace {

// Walks the tree depth first and adds one entry for each text wider than its room. A hidden panel
// ends the walk there, so its children are not measured either.
void collectCutTexts(CWindow* w, CControl* c, std::vector<std::string>* out) {
    if (!c->visible) return;
    if (c->isContainer()) {
        CListNode* node = nullptr;
        while (CControl* child = static_cast<CControl*>(static_cast<CPanel*>(c)->children->next(node)))
            collectCutTexts(w, child, out);
        return;
    }
    if (c->onPaint) return;  // painted by its owner
    CStr text;
    int room = 0;
    if (CComboBox* combo = dynamic_cast<CComboBox*>(c)) {
        text = combo->editable ? combo->text : combo->selectedText();
        room = combo->textArea(makeRect(0, 0, combo->width, combo->height)).width();
    } else if (CLabel* label = dynamic_cast<CLabel*>(c)) {
        text = label->caption;
        const bool aligned = label->alignment == textLeft || label->alignment == textRight;
        // Text aligned left or right loses 4 pixels: a label 100 wide has room for 96, a centred
        // one for the full 100.
        room = label->width - (aligned ? 4 : 0);
    } else if (CButton* button = dynamic_cast<CButton*>(c)) {
        if (dynamic_cast<CCaptionButton*>(c)) return;
        text = button->caption;
        room = button->width - 4;  // clear of its frame
    } else {
        return;
    }
    const int need = w->canvas->textWidth(text);
    // A text exactly as wide as its room still fits.
    if (!text.isEmpty() && need > room)
        out->push_back(std::string(text.text()) + ": needs " + std::to_string(need) + ", has " + std::to_string(room));
}

}  // namespace

std::vector<std::string> cutTexts(CWindow* w) {
    std::vector<std::string> out;
    if (!w) return out;
    // Starts at the children, so the visible flag of the window itself plays no part.
    CListNode* node = nullptr;
    while (CControl* child = static_cast<CControl*>(w->children->next(node))) collectCutTexts(w, child, &out);
    return out;
}

// Gives for example "Open|---|Quit"; a null menu gives an empty string.
std::string menuItemTexts(CMenu* menu) {
    std::string s;
    for (int i = 0; menu && menu->itemAt(i); ++i)
        s += std::string(i ? "|" : "") +
             (menu->itemAt(i)->itemKind == menuItemSeparator ? "---" : menu->itemAt(i)->text.text());
    return s;
}

void postMenuPick(CMenu* menu, const char* text) {
    for (int i = 0; menu && menu->itemAt(i); ++i) {
        CMenuItem* item = menu->itemAt(i);
        if (item->text != text) continue;
        // A point 8 pixels inside the item, in the menu window's coordinates: with the client at
        // (2, 2) and the item at (0, 18) it is (10, 28).
        const LPARAM at = MAKELPARAM(menu->client->x + item->x + 8, menu->client->y + item->y + 8);
        PostMessageA(menu->hwnd, WM_MOUSEMOVE, 0, at);
        PostMessageA(menu->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(menu->hwnd, WM_LBUTTONUP, 0, at);
        return;
    }
}

CTimedAction::CTimedAction(CApp* a, int ms, std::function<void()> f) : CControl(nullptr), app(a), action(f) {
    app->startTimer(this, ms, false);
}

// Without this the application's timer would call a deleted object; the application must therefore
// outlive the action.
CTimedAction::~CTimedAction() { app->stopTimer(this); }

void CTimedAction::timer() {
    // Set before the action runs, so the action and any loop it starts already see it.
    fired = true;
    action();
}

CWindow* lastShownWindow(CApp* app) { return static_cast<CWindow*>(app->visibleWindows.last()); }

// The order matters: the pointer and the handle are tested before Windows is asked.
bool isShown(CWindow* w) { return w && w->visible && w->hwnd && IsWindowVisible(w->hwnd); }

CWindow* shownPopup(CApp* app) {
    CWindow* p = app->popups ? static_cast<CWindow*>(app->popups->last()) : nullptr;
    return isShown(p) ? p : nullptr;
}

CWindow* shownAbove(CApp* app, CWindow* below) {
    CWindow* top = lastShownWindow(app);
    return top != below && isShown(top) ? top : nullptr;
}

CLoopWatchdog::CLoopWatchdog(CApp* a, int ms) : CControl(nullptr), app(a), deadline(GetTickCount64() + scaledWaitMs(ms)) {
    // A repeating tick compared with real time, not a count of ticks, so a loop with slow ticks is
    // still ended on time.
    app->startTimer(this, idleSleep, true);
}

CLoopWatchdog::~CLoopWatchdog() { app->stopTimer(this); }

void CLoopWatchdog::timer() {
    if (GetTickCount64() <= deadline) return;
    fired = true;
    // Popups go first; as the timer keeps running, a later tick closes the window if its loop is
    // still there.
    if (app->popups->count > 0) app->closePopups(nullptr);
    else if (CWindow* top = lastShownWindow(app)) top->CWindow::close();
}

CWhenReady::CWhenReady(CApp* a, std::function<bool()> r, std::function<void()> act, std::function<void()> g,
                       int timeoutMs)
    : CControl(nullptr), app(a), ready(r), action(act), giveUp(g), deadline(GetTickCount64() + scaledWaitMs(timeoutMs)) {
    app->startTimer(this, idleSleep, true);
}

CWhenReady::~CWhenReady() { app->stopTimer(this); }

void CWhenReady::timer() {
    if (done || timedOut) return;
    // Asked before the deadline is looked at, so a state that comes late but is there at this tick
    // still counts as reached.
    if (ready()) {
        // The flag is set and the timer stopped before the action, which may run a loop of its own
        // whose ticks must not start it again.
        done = true;
        app->stopTimer(this);
        action();
    } else if (GetTickCount64() > deadline) {
        timedOut = true;
        app->stopTimer(this);
        if (giveUp) giveUp();
    }
}
