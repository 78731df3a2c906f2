#pragma once
// The notice stack at the bottom of the main window: one line per notice
// (the program was updated, a newer version is available, whether to check
// for updates), hidden while empty. The least the main window needs of the
// export and web services' notice panel.

#include "framework/gui/control.h"
#include "framework/base/str_list.h"

class CMainWindow;
class CProject;

class CNoticePanel : public CPanel {
public:
    CNoticePanel(CMainWindow* window, CProject* project);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;

    void addNotice(const CStr& text);
    int noticeCount() const { return notices.count(); }
    CStr noticeAt(int i) const { return notices.getAt(i); }

    CMainWindow* mainWindow;
    CProject* project;
    CStrList notices;
};

extern const char* const updatedNoticeText;
extern const char* const updateAvailableNoticeText;
extern const char* const askAutoUpdateNoticeText;
void askAutoUpdateNotice(CNoticePanel* panel);
void showUpdatedNotice(CNoticePanel* panel);
void showUpdateAvailableNotice(CNoticePanel* panel);
