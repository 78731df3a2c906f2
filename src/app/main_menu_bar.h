#pragma once
// The main window's menu bar. It lies on the main bar's surface, under
// the caption, so the main window decides what its background shows.

#include "framework/gui/menu_bar.h"

class CMainWindow;

class CMainMenuBar : public CMenuBar {
public:
    explicit CMainMenuBar(CMainWindow* owner);
    void paintMenuBarBackground(CCanvas* canvas, CRect r) override;

    CMainWindow* owner;
};
