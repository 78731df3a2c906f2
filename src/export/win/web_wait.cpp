// The wait for a web request on the GUI thread. The worker does the
// exchange; here the windows keep painting, and an exchange that lasts
// beyond the request's quiet moment gets a modal window: what it is doing,
// how much has come, and Cancel. The toolkit's modal loop keeps the other
// windows painted and their input from starting anything meanwhile.
#include "export/win/web_wait.h"

#include <windows.h>

#include <cstdio>

#include "export/web_request.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/dialog.h"
#include "framework/gui/look_elements.h"

namespace {

constexpr int kWaitWidth = 320, kWaitHeight = 124;
constexpr int kWaitTimerMs = 50;

CWindow* shownWait = nullptr;
int userCancels = 0;

// "1.2 MB", "512 KB", "300 bytes".
CStr webAmountText(int64_t bytes) {
    char t[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(t, sizeof t, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    else if (bytes >= 1024)
        std::snprintf(t, sizeof t, "%d KB", int(bytes / 1024));
    else
        std::snprintf(t, sizeof t, "%d bytes", int(bytes));
    return CStr(t);
}

class CWebWaitDialog : public CDialog {
public:
    CWebWaitDialog(CWindow* owner, CWebRequest* r) : CDialog(owner, CStr("Download"), windowCaption | windowCentre),
                                                    request(r) {
        // Return must not pass for the end of the exchange.
        ignoreReturn = true;
        label = new CLabel(this);
        label->alignment = textLeft;
        label->name = "status";
        label->setBounds(8, 12, 0, 18);
        label->setAnchors(anchorStretchX, 8, 0);
        addChild(label);
        bar = new CControl(this);
        bar->name = "progress";
        bar->setBounds(8, 40, 0, 16);
        bar->setAnchors(anchorStretchX, 8, 0);
        bar->onPaint = new CPaintDelegate(this, &CWebWaitDialog::paintBar);
        addChild(bar);
        CControl* cancel = addDialogButton(this, CStr(textCancel), resultCancel, 0, 0);
        cancel->setAnchors(anchorRight | anchorBottom, 8, 8);
        setSize(kWaitWidth, kWaitHeight);
        update();
        if (app) app->startTimer(this, kWaitTimerMs, true);
    }
    ~CWebWaitDialog() override {
        if (app) app->stopTimer(this);
    }
    void timer() override {
        if (request->exchangeFinished()) {
            closeWithResult(resultOk);
            return;
        }
        update();
    }
    void update() {
        const int64_t got = request->connection->bodyTaken.load();
        const int64_t all = request->connection->bodyExpected.load();
        CStr text;
        if (request->mode != 2)
            text = CStr("Contacting the web service...");
        else if (got <= 0)
            text = CStr("Connecting...");
        else if (all > 0)
            text = CStr("Downloading... ") + webAmountText(got) + CStr(" of ") + webAmountText(all);
        else
            text = CStr("Downloading... ") + webAmountText(got);
        const float part = all > 0 ? float(double(got) / double(all)) : 0.0f;
        if (text != label->caption) {
            label->caption = text;
            label->repaint();
        }
        if (part != shown) {
            shown = part;
            bar->repaint();
        }
    }
    void paintBar(CControl*, CCanvas* canvas, CRect r) {
        fillRoundRect(canvas, lookListBox.fillColor, r);
        const float p = shown < 0.0f ? 0.0f : shown > 1.0f ? 1.0f : shown;
        const int w = int((r.right - r.left - 2) * p + 0.5f);
        if (w > 0) canvas->fillRect(lookBarColor, makeRect(r.left + 1, r.top + 2, r.left + 1 + w, r.bottom - 2));
    }

    CWebRequest* request;
    CLabel* label;
    CControl* bar;
    float shown = 0.0f;
};

// The program's window the user is at: the active window of this thread
// when it is one of the toolkit's.
CWindow* activeProgramWindow() {
    HWND h = GetActiveWindow();
    if (!h) return nullptr;
    char cls[32] = {0};
    if (!GetClassNameA(h, cls, sizeof cls) || lstrcmpA(cls, windowClassName) != 0) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process != GetCurrentProcessId()) return nullptr;
    return reinterpret_cast<CWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

// Paints until the request's exchange ended or ms passed (ms < 0: no
// limit); true when it ended.
bool waitPainting(CWebRequest* request, HANDLE done, int ms) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms > 0 ? ms : 0);
    for (;;) {
        if (request->exchangeFinished()) return true;
        DWORD slice = 100;
        if (ms >= 0) {
            const ULONGLONG now = GetTickCount64();
            if (now >= end) return false;
            if (end - now < slice) slice = DWORD(end - now);
        }
        if (MsgWaitForMultipleObjects(1, &done, FALSE, slice, QS_PAINT) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
        }
    }
}

}  // namespace

CWindow* webWaitWindow() { return shownWait; }

int webWaitsCancelled() { return userCancels; }

void waitForWebRequest(CWebRequest* request, void* doneEvent) {
    HANDLE done = static_cast<HANDLE>(doneEvent);
    if (waitPainting(request, done, request->quietMs)) return;
    CWindow* owner = request->owner ? request->owner : activeProgramWindow();
    if (owner && owner->app && !request->exchangeFinished()) {
        CWebWaitDialog* d = new CWebWaitDialog(owner, request);
        CWindow* outer = shownWait;
        shownWait = d;
        d->runModal();
        shownWait = outer;
        if (d->result != resultOk) {
            ++userCancels;
            request->cancel();
        }
        delete d;
    }
    // After a cancel the worker lets go within a slice of its waits.
    waitPainting(request, done, -1);
}
