#pragma once
// The mixer window: the Mixer page's editor. A toolbar with the mixer
// program selector, "+" (the view menu: which kinds of strips show) and
// "Add group"; the row of channel strips with scroll bars and a size grip.
// Everything follows the page's change word in the idle: 0x1 rebuild,
// 0x200 repaint, 0x800 programs changed. Windows build only.

#include <cstdint>

#include "engine/comp_panel.h"

class CButton;
class CComboBox;
class CMixerPage;
class CMixerStrips;
class CScrollBar;

class CMixerWindow : public CCompPanel {
public:
    CMixerWindow(CMixerPage* page, CApp* app, CWindow* parent, int32_t flags, CStr title, int x, int y, int width,
                 int height);
    ~CMixerWindow() override;

    void resize() override;
    void idle() override;
    bool runCommand(CKeyCommand* command) override;
    void addMainMenuTitles(CList* titles) override;
    void fillMenu(CMenu* menu) override;

    // Fills a menu by its tag: 4 the program commands, 9 "Add Group", 8
    // "Empty"; others nothing.
    void channelMenu(CControl* menu);
    void onAddGroup(CControl* item);

    void programCount(CControl* sender);
    void programText(CControl* sender, CStr* text, int index);
    void onProgramComboChange(CControl* sender);
    void programMenu(CControl* sender);
    void onProgramMenu(CControl* item);
    void onBarButton(CControl* sender);
    void paintBarButton(CControl* sender, CCanvas* canvas, CRect r);
    // A skinned field with the program's name and the arrows.
    void paintProgramSelector(CControl* sender, CCanvas* canvas, CRect r);
    void onToggleViewBit(CControl* item);
    void onHScroll(CControl* sender);
    void onVScroll(CControl* sender);
    bool onWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    // The selector follows the page's programs.
    void followPrograms();

    CMixerPage* page;
    CMixerStrips* strips;
    CComboBox* selector;
    CButton* viewButton;
    CButton* groupButton;
    CScrollBar* hScroll;
    CScrollBar* vScroll;
    // Controls painted by the last idle (what a refresh costs).
    int32_t paintedLastIdle = 0;
};

// Makes CMixerPage::openEditor open this window.
CMixerWindow* mixerWindowOf(CMixerPage* page);
