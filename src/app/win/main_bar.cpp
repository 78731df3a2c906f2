// The main bar: its buttons by id, the tempo box, the transport, the
// display panel and the master volume box; the second strip with the page
// tabs when they are not in the menu bar.
#include <windows.h>

#include <cmath>

#include "app/docker.h"
#include "app/main_bar.h"
#include "app/page_tabs.h"
#include "app/main_bar_rules.h"
#include "app/main_look_elements.h"
#include "app/main_window.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/metronome.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/divider.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/toolbar.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/tempo_field.h"
#include "setup/browser/win/browser.h"

namespace {

// The bar is laid out from left to right with a running x, and its controls write to the project
// when used. A button's id sits in its tag, which leads to its hint, its shortcut and, for the
// shared handler, its action. In the other direction, refreshTransportDisplay compares the project
// with the values last shown and repaints only the controls that differ. Handlers that change a
// shown value themselves update the remembered one too, so the refresh does not write it back.
constexpr int kBarHeight = 35, kButtonY = 9, kButtonHeight = 18, kPanelY = 5;

// The command is the name under which the shortcut is looked up; null means the button has none of
// its own in this table.
struct ButtonInfo {
    int id;
    const char* hint;
    const char* command;
};
const ButtonInfo kButtons[] = {
    {barControllerMap, "MIDI controller mapping", nullptr},
    {barPlay, "Playback", "play"},
    {barStop, "Stop", "stop"},
    {barRecord, "Record", "record"},
    {barRewind, "Rewind to start", "rewind"},
    {barMetronome, "Metronome on/off", "metronome"},
    {barBrowser, "Browser", "browser"},
    {barUndo, "Undo", "undo"},
    {barRedo, "Redo", "redo"},
    {barLoop, "Loop", "loop"},
};

const ButtonInfo* infoOf(int id) {
    for (const ButtonInfo& b : kButtons)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace

namespace {

// The id must go into the tag, since hintOf and toolButtonAction read it there. An id without a
// table entry just gets no hint.
CButton* makeButton(CMainWindow* w, CPanel* parent, int id, const char* caption, int x, int y, int width, int height,
                    CDelegate* action) {
    CButton* b = new CButton(w);
    b->tag = id;
    b->caption = caption;
    b->setBounds(x, y, width, height);
    b->hoverAware = true;
    if (const ButtonInfo* info = infoOf(id)) b->hint = info->hint;
    b->onPaint = new CPaintDelegate(w, &CMainWindow::paintToolButton);
    b->onChange = action;
    parent->addChild(b);
    return b;
}

}  // namespace

// Without undo and redo the controls start at x 24 (controller map), 56 (click), 82 (tempo), 162
// (transport), 300 (display) and 564 (volume). With them, each sits 136 further right, for two
// buttons of 64 and their gaps of 4.
void CMainWindow::buildMainBar() {
    CToolbar* bar = new CToolbar(this);
    // The window may have no width yet; 640 then serves as a start, and the spectrum area is
    // placed from it.
    bar->setBounds(0, 0, width > 0 ? width : 640, kBarHeight);
    bar->onPaint = new CPaintDelegate(this, &CMainWindow::paintBackground);
    mainBar = bar;
    int x = 2;
    makeButton(this, bar, barBrowser, "Browser", x, kButtonY, 18, kButtonHeight,
               new CDelegate(this, &CMainWindow::toggleBrowser));
    x = 24;
    // Undo and redo sit here only with the tabs in the menu bar; otherwise buildTabStrip makes
    // them.
    if (editorTabsMenu) {
        makeButton(this, bar, barUndo, "Undo", x, kButtonY, 64, kButtonHeight,
                   new CDelegate(this, &CMainWindow::onUndoButton));
        x += 64 + 4;
        makeButton(this, bar, barRedo, "Redo", x, kButtonY, 64, kButtonHeight,
                   new CDelegate(this, &CMainWindow::onRedoButton));
        x += 64 + 4;
    }
    controllerMapButton = makeButton(this, bar, barControllerMap, "", x, kButtonY, 24, kButtonHeight,
                                     new CDelegate(this, &CMainWindow::toolButtonAction));
    // makeButton has already set a paint delegate, which would leak if it were just overwritten.
    delete controllerMapButton->onPaint;
    controllerMapButton->onPaint = new CPaintDelegate(this, &CMainWindow::paintMidiButton);
    x += 24 + 8;
    CButton* click = makeButton(this, bar, barMetronome, "Click", x, kButtonY, 18, kButtonHeight,
                                new CDelegate(this, &CMainWindow::toggleMetronome));
    click->onMouseUp = new CMouseDelegate(this, &CMainWindow::clickButtonMouseUp);
    x += 18 + 8;
    tempoBox = new CTempoField(this);
    tempoBox->setBounds(x, kButtonY, 72, kButtonHeight);
    tempoBox->hint = "Tempo";
    tempoBox->hoverAware = true;
    // The box shows the tempo within its limits, while shownTempo keeps the project's own value.
    // Otherwise the next refresh would see a difference that is none.
    tempoBox->value = project->setTempoValue < kMinTempo ? kMinTempo
                      : project->setTempoValue > kMaxTempo ? kMaxTempo
                                                          : project->setTempoValue;
    shownTempo = project->setTempoValue;
    tempoBox->onChange = new CDelegate(this, &CMainWindow::onTempoChanged);
    bar->addChild(tempoBox);
    x += 72 + 8;
    transportPanel = new CTransportPanel(this, project);
    transportPanel->setBounds(x, kPanelY, 130, 25);
    bar->addChild(transportPanel);
    buildTransport();
    x += 130 + 8;
    displayPanel = new CDisplayPanel(this, project);
    displayPanel->setBounds(x, kPanelY, 256, 25);
    bar->addChild(displayPanel);
    projectNameBox = new CComboBox(this);
    projectNameBox->setBounds(5, 1, 160, 23);
    projectNameBox->element = &lookMainDisplay;
    projectNameBox->visibleRows = 32;
    projectNameBox->editable = false;
    // The texts come from projectNameText on demand, not from stored entries.
    projectNameBox->useEntries = false;
    projectNameBox->onItemText = new CItemTextDelegate(this, &CMainWindow::projectNameText);
    projectNameBox->onChange = new CDelegate(this, &CMainWindow::onProjectListChoose);
    displayPanel->addChild(projectNameBox);
    timeDisplay = new CTimeDisplay(this, project);
    // 256 - 1 - 80 = 175 leaves one pixel free at the panel's right edge.
    timeDisplay->setBounds(256 - 1 - 80, 1, 80, 23);
    timeDisplay->setAnchors(anchorRight, 1, 0);
    displayPanel->addChild(timeDisplay);
    progressDisplay = new CProgressDisplay(this);
    // Covers the whole inside of the panel, so it starts hidden; while it shows, the refresh
    // leaves the time display alone.
    progressDisplay->setBounds(1, 1, 254, 23);
    progressDisplay->setAnchors(anchorStretch, 1, 1);
    progressDisplay->setVisible(false);
    displayPanel->addChild(progressDisplay);
    x += 256 + 8;
    masterVolumeBox = new CMasterVolumeBox(this, project);
    masterVolumeBox->setBounds(x, kPanelY, 13, 25);
    bar->addChild(masterVolumeBox);
    x += 13 + 8;
    spectrumArea = new CPanel(this);
    spectrumArea->setBounds(bar->width - 4 - 128, 6, 128, 24);
    spectrumArea->setAnchors(anchorRight, 4, 0);
    spectrumArea->setVisible(false);
    spectrumArea->onPaint = new CPaintDelegate(this, &CMainWindow::paintSpectrumDisplay);
    bar->addChild(spectrumArea);
    setToolbar(bar);
}

// Needs transportPanel to exist. Five buttons of 26 fill exactly the 130 pixels given to it in
// buildMainBar.
void CMainWindow::buildTransport() {
    const int ids[5] = {barPlay, barStop, barRewind, barLoop, barRecord};
    for (int i = 0; i < 5; ++i) {
        CButton* b = makeButton(this, transportPanel, ids[i], "", 26 * i, 1, 26, 24,
                                new CDelegate(this, &CMainWindow::toolButtonAction));
        if (ids[i] == barRewind) transportPanel->rewindButton = b;
    }
}

// Each button takes 64 pixels, its divider 3 and the gap 4, so the tabs start at 142. Without a
// strip nothing is built.
void CMainWindow::buildTabStrip() {
    if (!tabStrip) return;
    int x = 0;
    for (int id : {static_cast<int>(barUndo), static_cast<int>(barRedo)}) {
        makeButton(this, tabStrip, id, id == barUndo ? "Undo" : "Redo", x, 0, 64, 18,
                   new CDelegate(this, id == barUndo ? &CMainWindow::onUndoButton : &CMainWindow::onRedoButton));
        x += 64;
        CDivider* d = new CDivider(this);
        d->setBounds(x, 2, 3, 14);
        tabStrip->addChild(d);
        x += 3 + 4;
    }
    pageTabsLeft = x;
    pageTabs = new CPageTabs(this, docker);
    pageTabs->setBounds(x, 0, 200, 18);
    pageTabs->setAnchors(anchorStretchX, 0, 0);
    tabStrip->addChild(pageTabs);
}

void CMainWindow::onUndoButton(CControl*) {
    project->undo();
    repaint();
}

void CMainWindow::onRedoButton(CControl*) {
    project->redo();
    repaint();
}

void CMainWindow::toolButtonAction(CControl* button) {
    // A missing button gets a number that matches no case and so does nothing.
    switch (button ? button->tag : 0x7fffffff) {
        case barControllerMap:
            project->showControllerMap(this);
            // Returns directly, as the controller map changes nothing on the transport panel.
            return;
        case barPlay: project->play(); break;
        case barStop: project->stop(); break;
        case barRecord: toggleRecordCommand(); break;
        case barRewind: project->rewind(); break;
        case barLoop:
            project->setLoop(project->isLooping() ? 0 : 1);
            project->raiseChange(0x1);
            break;
        default: return;
    }
    if (transportPanel) transportPanel->repaint();
}

void CMainWindow::toggleRecordCommand() { project->toggleRecord(); }

void CMainWindow::toggleMetronome(CControl*) {
    if (project->metronome) project->metronome->enabled = project->metronome->enabled ? 0 : 1;
    repaint();
}

// A width of 0 is the hidden state. The last width is remembered on hiding, so 220 comes back as
// 220; 160 is used when none is known.
void CMainWindow::toggleBrowser(CControl*) {
    if (!browser) return;
    if (browser->width > 0) {
        rememberedBrowserWidth = browser->width;
        browser->width = 0;
    } else {
        browser->width = rememberedBrowserWidth > 0 ? rememberedBrowserWidth : 160;
    }
    if (mainBar) mainBar->repaint();
    // The new width takes effect only through a fresh layout.
    resize();
    repaint();
}

// setTempo may settle on another value than the box holds, so the project's tempo before and after
// decides whether it was modified.
void CMainWindow::onTempoChanged(CControl*) {
    if (!tempoBox) return;
    const float before = project->setTempoValue;
    project->setTempo(tempoBox->value);
    // The tempo is saved with the project: a changed one is not dropped unasked.
    if (project->setTempoValue != before) project->modified = true;
    shownTempo = project->setTempoValue;
    // Only sequencers directly under the project are told of the change.
    for (CComp* c : listItems<CComp>(project->children))
        if (c->kind == kindComp && c->type == compSequencer) c->raiseChange(0x80);
}

// Serves both the open list and the closed box: an entry shows its file name without folder or
// extension, the closed box the current project. The count is refreshed on each call, so the list
// follows the recent projects. An index outside them leaves the text as it was.
void CMainWindow::projectNameText(CControl* combo, CStr* text, int index) {
    CComboBox* box = static_cast<CComboBox*>(combo);
    box->virtualCount = recentProjects ? recentProjects->count() : 0;
    if (box->popup) {
        if (recentProjects && index >= 0 && index < recentProjects->count())
            *text = pathChangeExt(pathFileName(recentProjects->getAt(index)), CStr());
        return;
    }
    *text = projectDisplayName(project->projectPath);
}

void CMainWindow::onProjectListChoose(CControl* combo) {
    CComboBox* box = static_cast<CComboBox*>(combo);
    const int chosen = box->selected;
    // The box names the current project, not an entry: the same entry can
    // be chosen again.
    box->selected = -1;
    if (!recentProjects || chosen < 0 || chosen >= recentProjects->count()) return;
    // Fetched by index before the request, since opening a project may reorder the recent list.
    const CStr path = recentProjects->getAt(chosen);
    // A file removed since the list was made opens nothing and asks nothing.
    if (fileExists(path)) requestProjectChange(requestOpenFile, path);
}

void CMainWindow::clickButtonMouseUp(CControl* button, int, int, int buttons) {
    if (buttons & 2) showMetronomeMenu(button);
}

// Meant to be called repeatedly. Each part keeps its last shown value and stores the new one
// before it repaints.
void CMainWindow::refreshTransportDisplay() {
    // Only what changed is painted again: a tick usually moves the time
    // display alone.
    if (timeDisplay && !(progressDisplay && progressDisplay->visible) &&
        timeDisplayText(project, timeDisplay->mode) != timeDisplay->text)
        timeDisplay->repaint();
    // A focused box is left alone so that typing is not overwritten. shownTempo stays old
    // meanwhile, so the change is picked up once the focus has gone.
    if (tempoBox && shownTempo != project->setTempoValue && !tempoBox->isFocused()) {
        shownTempo = project->setTempoValue;
        tempoBox->setValue(shownTempo);
    }
    // Packs three states into one number for a single comparison: playing in a loop without
    // recording gives 1 + 4 = 5.
    const int32_t transport = (project->playing ? 1 : 0) | (project->recording ? 2 : 0) | (project->isLooping() ? 4 : 0);
    if (transportPanel && transport != shownTransport) {
        shownTransport = transport;
        transportPanel->repaint();
    }
    if (masterVolumeBox) {
        float levels[4];
        masterMeterLevels(project, levels);
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            // The loop runs through all four levels even after a difference, so that each one is
            // stored for the next comparison.
            changed = changed || levels[i] != shownLevels[i];
            shownLevels[i] = levels[i];
        }
        if (changed) masterVolumeBox->repaint();
    }
    // "Undo" and "Redo" name the steps they would act on.
    const int32_t steps = project->undoIndex * 65536 + project->undoList.count;
    if (steps != shownUndoSteps) {
        shownUndoSteps = steps;
        if (mainBar) mainBar->repaint();
        if (tabStrip) tabStrip->repaint();
    }
    // Lit from an activity of 1/256 upwards, where the product reaches 0.5 and rounds to 1. Only a
    // change between lit and unlit repaints.
    const bool midiLit = std::lround(project->midiActivity * 128.0f) != 0;
    if (controllerMapButton && midiLit != shownMidiActivity) {
        shownMidiActivity = midiLit;
        controllerMapButton->repaint();
    }
}

CStr CMainWindow::hintOf(CControl* control) {
    if (!control) return CStr();
    if (control->hint.isEmpty()) return CStr();
    // The bar's buttons carry their id in the tag.
    const bool barButton = dynamic_cast<CButton*>(control) &&
                           (control->parent == mainBar || control->parent == transportPanel || control->parent == tabStrip);
    const ButtonInfo* info = barButton ? infoOf(control->tag) : nullptr;
    // Looked up now, so a key changed since the control was made shows.
    const char* command = info && info->command ? info->command : control->hintCommand;
    CKeyCommand* k = command ? findCommandByName(&project->keyCommands, command) : nullptr;
    return hintWithKey(control->hint, k);
}

// A control without a hint yields an empty text, which clears the previous hint. Moving within the
// same text repaints nothing.
void CMainWindow::hoverHint(CControl* control) {
    if (!app || !app->showHints) return;
    const CStr text = hintOf(control);
    if (text == barText) return;
    barText = text;
    if (spectrumArea) spectrumArea->repaint();
}
