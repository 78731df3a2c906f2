#pragma once
// The notice strip at the bottom of the main window: a newer version is
// available, the program was updated, and the question whether it may
// check for updates. Notices stack; the last one is current (shown and
// answered), and the panel is visible exactly while it holds notices.

#include "framework/base/list.h"
#include "framework/gui/button.h"
#include "framework/gui/control.h"

class CProject;

class CNotice : public CPanel {
public:
    CNotice(CWindow* window, CProject* project);
    CProject* project;
    bool current = false;
};

class CNoticePanel : public CPanel {
public:
    CNoticePanel(CWindow* owner, CProject* project);
    ~CNoticePanel() override;
    void paint(CCanvas* canvas, CRect r) override;

    int noticeCount() const { return notices.count; }
    // -1: the last.
    CNotice* noticeAt(int index) const;
    // The text of the notice at the index.
    CStr noticeText(int index) const;
    void addNotice(CNotice* notice);
    // Removes and deletes the last notice.
    void closeNotice();
    void updateCurrentFlags();
    void onNoticeButton(CControl* sender);

    CWindow* owner;
    CProject* project;
    CList notices;  // of CNotice*, in the order added; also children
    // What "Yes" on the update notice runs (tests put their own).
    void (*updateRun)(CWindow* owner, CProject* project);
};

// The notice buttons, by id.
enum {
    kNoticeUpdateYes = 1,
    kNoticeLater = 2,  // "Later" and "OK"
    kNoticeAskYes = 8,
    kNoticeAskNo = 9
};

extern const char* const updateAvailableNoticeText;
extern const char* const updatedNoticeText;
extern const char* const askAutoUpdateNoticeText;
void showUpdateAvailableNotice(CNoticePanel* panel);
void showUpdatedNotice(CNoticePanel* panel);
void askAutoUpdateNotice(CNoticePanel* panel);
// The outline colour of a notice button.
Color noticeButtonColor(int id);
