// The main bar driven by real messages: its layout with and without the
// page tabs in the menu bar, the transport buttons, the tempo box, the
// time display, the project name, the browser toggle and the hints.
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/main_bar.h"
#include "app/main_bar_rules.h"
#include "app/main_look_elements.h"
#include "arrangement/win/song_view.h"
#include "engine/comp_panel.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"
#include "engine/list_items.h"
#include "engine/metronome.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/window.h"
#include "sequencer/model/marker_panel.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "mixer/win/controller_map_window.h"
#include "sequencer/model/tempo_field.h"
#include "setup/browser/win/browser.h"
#include "shell_fixture.h"

namespace {

CButton* barButton(CPanel* panel, int id) {
    std::vector<CButton*> all;
    collect(panel, all);
    for (CButton* b : all)
        if (b->tag == id && !dynamic_cast<CCaptionButton*>(b)) return b;
    return nullptr;
}

class MainBar : public ShellFixture {
protected:
    void show() {
        window->show(true);  // the first show places the window from the project's record
        window->setSize(900, 400);
        pumpPending();
        window->resize();
        pumpPending();
    }
    void paintNow() {
        window->repaint();
        UpdateWindow(window->hwnd);
        pumpPending();
    }
    // A song: the transport acts on the project's sequencer.
    CSequencer* makeSong() {
        window->requestProjectChange(3, CStr());
        runIdle();
        for (CComp* c : listItems<CComp>(project->children))
            if (c->type == compSequencer) return static_cast<CSequencer*>(c);
        return nullptr;
    }
    // The window painted into a bitmap of its size, saved for looking at.
    CPoint at(CControl* c, int dx, int dy) {
        CPoint o = window->controlOrigin(c);
        return makePoint(o.x + dx, o.y + dy);
    }
};

TEST_F(MainBar, ItemsSitWhereTheBarPutsThem) {
    ASSERT_NE(window->mainBar, nullptr);
    EXPECT_EQ(window->mainBar->height, 35);
    CButton* map = window->controllerMapButton;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->x, 160);  // after Browser, Undo and Redo
    EXPECT_EQ(map->y, 9);
    EXPECT_EQ(window->tempoBox->x, 160 + 24 + 8 + 18 + 8);
    EXPECT_EQ(window->transportPanel->x, window->tempoBox->x + 72 + 8);
    EXPECT_EQ(window->transportPanel->width, 130);
    EXPECT_EQ(window->displayPanel->x, window->transportPanel->x + 138);
    EXPECT_EQ(window->masterVolumeBox->x, window->displayPanel->x + 264);
    EXPECT_EQ(barButton(window->transportPanel, barRecord)->x, 104);
    EXPECT_EQ(barButton(window->transportPanel, barRewind)->x, 52);
    EXPECT_EQ(window->transportPanel->rewindButton, barButton(window->transportPanel, barRewind));
    EXPECT_NE(barButton(window->mainBar, barUndo), nullptr);
    EXPECT_EQ(window->tabStrip, nullptr);
    EXPECT_FALSE(window->progressDisplay->visible);
    EXPECT_FALSE(window->spectrumArea->visible);
}

class MainBarWithoutTabsMenu : public MainBar {
protected:
    void writeSettings(CIniFile& i) override { i.writeInt(CStr("options"), CStr("editor-tabs-menu"), 0); }
};

TEST_F(MainBarWithoutTabsMenu, UndoAndRedoMoveToTheStripBelow) {
    EXPECT_EQ(window->controllerMapButton->x, 24);
    EXPECT_EQ(barButton(window->mainBar, barUndo), nullptr);
    ASSERT_NE(window->tabStrip, nullptr);
    CButton* undo = barButton(window->tabStrip, barUndo);
    CButton* redo = barButton(window->tabStrip, barRedo);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->x, 0);
    EXPECT_EQ(undo->width, 64);
    EXPECT_EQ(redo->x, 64 + 3 + 4);
    show();
    paintNow();
    savePaintedWindow(window, "main_bar_tab_strip");
}

TEST_F(MainBar, TransportButtonsRunTheirActions) {
    ASSERT_NE(makeSong(), nullptr);
    show();
    CButton* play = barButton(window->transportPanel, barPlay);
    CButton* stop = barButton(window->transportPanel, barStop);
    CButton* loop = barButton(window->transportPanel, barLoop);
    CPoint p = at(play, 13, 12);
    EXPECT_EQ(window->childAt(p.x, p.y), play);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(project->playing, 1);
    p = at(stop, 13, 12);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(project->playing, 0);
    const int looping = project->isLooping();
    p = at(loop, 13, 12);
    clickAt(window, p.x, p.y);
    EXPECT_NE(project->isLooping(), looping);
    EXPECT_TRUE(project->changeFlags.load() & 0x1);
    // The metronome button and the browser toggle.
    const int metronome = project->metronome->enabled;
    CButton* click = barButton(window->mainBar, barMetronome);
    p = at(click, 9, 9);
    clickAt(window, p.x, p.y);
    EXPECT_NE(project->metronome->enabled, metronome);
    CButton* browser = barButton(window->mainBar, barBrowser);
    p = at(browser, 9, 9);
    EXPECT_EQ(window->browserWidth(), 160);  // shown from the start, 160 without a stored width
    clickAt(window, p.x, p.y);
    EXPECT_EQ(window->browserWidth(), 0);
    EXPECT_EQ(window->content->x, 4);  // after the bar, which stays
    clickAt(window, p.x, p.y);
    EXPECT_EQ(window->browserWidth(), 160);
    window->browser->width = 220;
    clickAt(window, p.x, p.y);
    EXPECT_EQ(window->browserWidth(), 0);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(window->browserWidth(), 220);
    EXPECT_TRUE(window->browser->visible);
    EXPECT_EQ(window->browser->width, 220);
}

// The keyboard button draws the speed button's element, pushed while held,
// mouse-over while MIDI activity shows on a scale of 128 steps (a level
// that rounds to none leaves it idle), and its keyboard in the symbol
// colour of the element it drew.
TEST_F(MainBar, TheKeyboardGlyphTakesTheSymbolColourOfItsElement) {
    show();
    CButton* keys = window->controllerMapButton;
    const CPoint o = window->controlOrigin(keys);
    CLookElement* elements[3] = {&lookSpeedButton, &lookSpeedButtonMouseOver, &lookSpeedButtonPushed};
    Color keptSymbol[3], keptText[3];
    const Color symbol[3] = {rgbColor(10, 160, 220), rgbColor(230, 60, 20), rgbColor(90, 240, 70)};
    for (int i = 0; i < 3; ++i) {
        keptSymbol[i] = elements[i]->symbolColor;
        keptText[i] = elements[i]->textColor;
        elements[i]->symbolColor = symbol[i];
        elements[i]->textColor = rgbColor(250, 0, 250);  // never the glyph's
    }
    // The glyph's pixels: a black key, the gap between the third and fourth
    // white keys below the black ones, the outline's bottom edge.
    const CPoint glyph[3] = {makePoint(6, 6), makePoint(12, 12), makePoint(10, 13)};
    auto glyphColours = [&](float level) {
        project->midiActivity = level;
        CBitmap shot(window->width, window->height, 32);
        CBitmap* saved = app->offscreen;
        app->offscreen = &shot;
        window->paintWindow(nullptr, makeRect(0, 0, window->width, window->height));
        app->offscreen = saved;
        std::vector<Color> out;
        for (const CPoint& g : glyph) out.push_back(pixelAt(shot, o.x + g.x, o.y + g.y));
        return out;
    };
    // Lit and held both take the pushed element, as the bar's buttons that
    // are on: its symbol colour, never the mouse-over element's.
    const std::vector<Color> idle(3, symbol[0]), active(3, symbol[2]), pushed(3, symbol[2]);
    EXPECT_EQ(glyphColours(0.0f), idle);
    EXPECT_EQ(glyphColours(0.003f), idle);  // 0.38 of a step
    EXPECT_EQ(glyphColours(0.01f), active);  // 1.28 steps
    // Held by the mouse: pushed, with or without activity; released off
    // the button so that nothing opens.
    sendMouse(window, WM_LBUTTONDOWN, o.x + 12, o.y + 9, MK_LBUTTON);
    ASSERT_EQ(window->pressed, keys);
    EXPECT_EQ(glyphColours(0.0f), pushed);
    EXPECT_EQ(glyphColours(0.01f), pushed);
    sendMouse(window, WM_MOUSEMOVE, o.x + 12, o.y + 200, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, o.x + 12, o.y + 200);
    pumpPending();
    EXPECT_EQ(window->pressed, nullptr);
    EXPECT_EQ(glyphColours(0.0f), idle);
    project->midiActivity = 0.0f;
    for (int i = 0; i < 3; ++i) {
        elements[i]->symbolColor = keptSymbol[i];
        elements[i]->textColor = keptText[i];
    }
}

// The record button's dot is drawn in the look's highlight colour while
// the project records, in the symbol colour otherwise.
TEST_F(MainBar, TheRecordDotIsHighlightedWhileRecording) {
    show();
    CButton* record = barButton(window->transportPanel, barRecord);
    ASSERT_NE(record, nullptr);
    const CPoint o = window->controlOrigin(record);
    const Color saved = lookMainDisplay.symbolColor;
    const Color highlight = rgbColor(12, 200, 99);
    lookMainDisplay.symbolColor = highlight;
    auto dot = [&](int recording) {
        project->recording = recording;
        CBitmap shot(window->width, window->height, 32);
        CBitmap* kept = app->offscreen;
        app->offscreen = &shot;
        window->paintWindow(nullptr, makeRect(0, 0, window->width, window->height));
        app->offscreen = kept;
        return pixelAt(shot, o.x + 13, o.y + record->height / 2);
    };
    EXPECT_EQ(dot(1), highlight);
    EXPECT_NE(dot(0), highlight);
    project->recording = 0;
    lookMainDisplay.symbolColor = saved;
}

// The MIDI button opens the controller map window, again after it was
// closed; a project saved with the window open opens it when loaded.
TEST_F(MainBar, TheMidiButtonOpensTheControllerMapAndALoadReopensIt) {
    registerControllerMapWindow();
    show();
    const CPoint p = at(window->controllerMapButton, 12, 9);
    clickAt(window, p.x, p.y);
    pumpPending();
    CControllerMapWindow* map = dynamic_cast<CControllerMapWindow*>(project->mapWindow);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->visible);
    char title[64] = {};
    GetWindowTextA(map->hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Controller map");
    savePaintedWindow(map, "controller_map_from_main_bar");
    map->close();
    EXPECT_FALSE(map->visible);
    clickAt(window, p.x, p.y);
    app->tickTimers();
    pumpPending();
    EXPECT_EQ(project->mapWindow, map) << "the same window, shown again";
    EXPECT_TRUE(map->visible);

    CMemStream saved;
    ASSERT_TRUE(window->writeProject(&saved));
    window->clearProject();
    if (project->mapWindow) project->mapWindow->close();
    saved.seek(0, 0);
    window->readProject(&saved);
    app->tickTimers();
    pumpPending();
    map = dynamic_cast<CControllerMapWindow*>(project->mapWindow);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->visible);
    // Saved closed, loaded closed.
    map->close();
    CMemStream closed;
    ASSERT_TRUE(window->writeProject(&closed));
    window->clearProject();
    closed.seek(0, 0);
    window->readProject(&closed);
    app->tickTimers();
    pumpPending();
    EXPECT_TRUE(!project->mapWindow || !project->mapWindow->visible);
    CProject::controllerMapFactory = nullptr;
}

TEST_F(MainBar, TheTempoBoxClampsAndSetsTheProjectsTempo) {
    project->setTempoValue = 5.0f;
    window->refreshTransportDisplay();
    EXPECT_EQ(window->tempoBox->value, 10.0f);
    project->setTempoValue = 300.0f;
    window->refreshTransportDisplay();
    EXPECT_EQ(window->tempoBox->value, 250.0f);
    show();
    // Dragged 16 right and 8 down: one bpm less than 250 would be clamped; from 100.
    project->setTempoValue = 100.0f;
    project->modified = false;
    window->refreshTransportDisplay();
    EXPECT_FALSE(project->modified) << "showing the tempo changes nothing";
    CPoint p = at(window->tempoBox, 10, 9);
    sendMouse(window, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, p.x + 16, p.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, p.x + 16, p.y + 8, 0);
    EXPECT_EQ(window->tempoBox->value, 101.0f);
    EXPECT_EQ(project->setTempoValue, 101.0f);
    EXPECT_TRUE(project->modified) << "a new project asks before it drops the tempo";
}

TEST_F(MainBar, TheTimeDisplayShowsBarsOrTimeAndSwitchesOnAPress) {
    CSequencer* seq = makeSong();
    ASSERT_NE(seq, nullptr);
    seq->options[kOptMarkerTrack] = 0;
    seq->options[kOptNumerator] = 6;
    seq->options[kOptDenominator] = 8;
    project->sampleRate = 44100.0f;
    project->setTempoValue = project->tempo = 120.0f;
    seq->setPosition(1440);
    EXPECT_EQ(timeDisplayText(project, 1), CStr("001.04.480"));
    seq->setPosition(120.0 * 1920.0);  // 120 seconds at 120 bpm
    EXPECT_EQ(timeDisplayText(project, 0), CStr("002:00:000"));
    show();
    window->timeDisplay->mode = 1;
    const CPoint p = at(window->timeDisplay, 40, 12);
    clickAt(window, p.x, p.y);
    EXPECT_EQ(window->timeDisplay->mode, 0);
    paintNow();
    EXPECT_EQ(window->timeDisplay->text, CStr("002:00:000"));
    savePaintedWindow(window, "main_bar");
}

TEST_F(MainBar, TheMarkerTrackShowsThePlayTime) {
    registerSongView();  // the song window's page adds "Options" to the bar
    show();
    CSequencer* seq = makeSong();
    ASSERT_NE(seq, nullptr);
    runIdle();
    // Its titles join the bar while the song window fills its page.
    ASSERT_NE(seq->editor, nullptr);
    seq->editor->maximize();
    pumpPending();
    runIdle();
    seq->options[kOptMarkerTrack] = 0;
    seq->options[kOptPatternMode] = 0;
    seq->setPosition(0);
    window->timeDisplay->mode = 1;
    paintNow();
    EXPECT_EQ(window->timeDisplay->text, CStr("001.01.000"));
    // "Options", then "Show Marker/Pattern Track", clicked in the open menu.
    CMenuBar* bar = window->mainMenuBar;
    ASSERT_NE(bar, nullptr);
    paintNow();  // titles are placed by a paint
    CMenuBarItem* options = nullptr;
    for (int i = 0; bar->itemAt(i); ++i)
        if (bar->itemAt(i)->caption == CStr("Options")) options = bar->itemAt(i);
    ASSERT_NE(options, nullptr);
    bool clicked = false;
    CWhenReady choose(
        app, [&] { return shownPopup(app) != nullptr; },
        [&] {
            CMenu* m = static_cast<CMenu*>(shownPopup(app));
            for (int i = 0; m->itemAt(i); ++i) {
                if (m->itemAt(i)->text != CStr("Show Marker/Pattern Track")) continue;
                const CPoint at = m->controlOrigin(m->itemAt(i));
                PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 10, at.y + 8));
                postClick(m, at.x + 10, at.y + 8);
                clicked = true;
            }
            if (!clicked) app->closePopups(nullptr);
        },
        [&] { app->closePopups(nullptr); });
    CLoopWatchdog guard(app, 8000);
    const CRect title = options->getRectInWindow();
    clickAt(window, title.left + 4, title.top + 4);
    pumpPending();
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(seq->options[kOptMarkerTrack], 1);
    // Markers and patterns loop ranges: the display shows the time played,
    // 0 while stopped, with or without pattern mode.
    seq->setPosition(1920);
    runIdle();
    paintNow();
    EXPECT_EQ(window->timeDisplay->text, CStr("000:00:000"));
    seq->options[kOptPatternMode] = 1;
    paintNow();
    EXPECT_EQ(window->timeDisplay->text, CStr("000:00:000"));
}

// The song window's "Add marker" button shows the key of "addmarker" in
// the hint, as the table has it when the mouse comes: a key changed since
// shows at the next hover.
TEST_F(MainBar, TheAddMarkerHintShowsTheKeyTheCommandHasNow) {
    registerSongView();
    show();
    CSequencer* seq = makeSong();
    ASSERT_NE(seq, nullptr);
    runIdle();
    CSongView* view = dynamic_cast<CSongView*>(seq->editor);
    ASSERT_NE(view, nullptr);
    seq->options[kOptMarkerTrack] = 1;
    view->resize();
    pumpPending();
    app->showHints = true;
    app->mainWindow = window;  // the program's hover reports go to it
    CControl* add = view->markerPanel->addMarkerButton;
    auto hover = [&] {
        sendMouse(view, WM_MOUSEMOVE, 1, 1);  // off the button first
        const CPoint o = view->controlOrigin(add);
        sendMouse(view, WM_MOUSEMOVE, o.x + 5, o.y + 5);
        return std::string(window->barText.text());
    };
    EXPECT_EQ(hover(), "Add marker [ CTRL + T ]");
    CKeyCommand* k = project->findCommand(CStr("addmarker"));
    ASSERT_NE(k, nullptr);
    k->modifiers = 64;
    EXPECT_EQ(hover(), "Add marker [ ALT + T ]");
    k->key = 0;
    EXPECT_EQ(hover(), "Add marker");
    app->mainWindow = nullptr;
}

TEST_F(MainBar, TheProjectNameBoxShowsTheFileNameWithoutItsExtension) {
    CStr text;
    window->projectNameText(window->projectNameBox, &text, -1);
    EXPECT_EQ(text, CStr("<new project>"));
    project->projectPath = "C:\\songs\\demo.qv";
    window->projectNameText(window->projectNameBox, &text, -1);
    EXPECT_EQ(text, CStr("demo"));
}

// The progress display: the status icon 4 pixels in, vertically centred
// over the display's background, then the text.
TEST_F(MainBar, TheProgressDisplayShowsTheStatusIconBeforeItsText) {
    CProgressDisplay* d = window->progressDisplay;
    ASSERT_NE(d, nullptr);
    d->text = "Saving";
    CBitmap b(254, 23, 32);
    b.canvas->fillRect(rgbColor(1, 2, 3), makeRect(0, 0, 254, 23));
    d->paint(b.canvas, makeRect(0, 0, 254, 23));
    GdiFlush();
    EXPECT_EQ(pixelAt(b, 2, 11), lookMainDisplay.fillColor);
    EXPECT_EQ(pixelAt(b, 14, 11) & 0xFF, 255);  // the icon's orange middle
    EXPECT_NE(pixelAt(b, 14, 11), lookMainDisplay.fillColor);
    EXPECT_EQ(pixelAt(b, 14, 0), lookMainDisplay.fillColor);  // centred: one row above it
    // Built once for a background; a new background builds it again.
    ASSERT_NE(d->icon, nullptr);
    const Color before = lookMainDisplay.fillColor;
    lookMainDisplay.fillColor = rgbColor(0, 0, 200);
    d->paint(b.canvas, makeRect(0, 0, 254, 23));
    GdiFlush();
    EXPECT_EQ(d->iconBackground, rgbColor(0, 0, 200));
    EXPECT_EQ(pixelAt(b, 4, 1), pixelAt(*d->icon, 0, 0));
    lookMainDisplay.fillColor = before;
}

TEST_F(MainBar, HintsCarryTheirKeyCommand) {
    app->showHints = true;
    CButton* play = barButton(window->transportPanel, barPlay);
    EXPECT_EQ(window->hintOf(play), CStr("Playback [ ENTER ]"));
    window->hoverHint(play);
    EXPECT_EQ(window->barText, CStr("Playback [ ENTER ]"));
    EXPECT_EQ(window->hintOf(window->controllerMapButton), CStr("MIDI controller mapping"));
    EXPECT_EQ(window->hintOf(nullptr), CStr());
    // The master volume box has no hint of its own.
    EXPECT_EQ(window->hintOf(window->masterVolumeBox), CStr());
    // Undo's hint is its own with its key; the step's name is on the button.
    CButton* undo = barButton(window->mainBar, barUndo);
    ASSERT_NE(undo, nullptr);
    const CStr step("Rename My synthesizer with a very long name");
    CUndoAction* rename = project->beginUndoStep(step, project, 0);
    rename->setName(project, project->getName());
    project->commitUndoStep(rename, true);
    EXPECT_EQ(window->hintOf(undo), hintWithKey(CStr("Undo"), findCommandByName(&project->keyCommands, "undo")));
    EXPECT_EQ(std::string(window->hintOf(undo).text()).find("Rename"), std::string::npos);
}

// The main window has no least size of its own: a program's bounds and a
// drag of its frame's corner make it as small as they say, the bar cut off
// at its right edge.
TEST_F(MainBar, TheWindowTakesAnySizeItIsGiven) {
    show();
    window->setBounds(0, 0, 500, 320);
    pumpPending();
    EXPECT_EQ(window->getSize().x, 500);
    EXPECT_EQ(window->getSize().y, 320);
    window->setBounds(10, 10, 900, 500);
    pumpPending();
    const CPoint before = window->getPosition(false);
    // The drag follows the pointer on the screen.
    SetCursorPos(before.x + 898, before.y + 498);
    sendMouse(window, WM_LBUTTONDOWN, 898, 498, MK_LBUTTON);
    SetCursorPos(before.x + 200, before.y + 100);
    sendMouse(window, WM_MOUSEMOVE, 200, 100, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, 200, 100, 0);
    pumpPending();
    EXPECT_EQ(window->getSize().x, 202);
    EXPECT_EQ(window->getSize().y, 102);
    EXPECT_EQ(window->getPosition(false).x, before.x);
    EXPECT_EQ(window->getPosition(false).y, before.y);
}

// A step's name longer than the Undo button: the text is
// clipped at the button's edge, not shortened to end in dots. The letters
// reach the right end of the button above the line where dots would sit.
TEST_F(MainBar, ALongStepNameIsClippedToTheUndoButton) {
    CButton* undo = barButton(window->mainBar, barUndo);
    ASSERT_NE(undo, nullptr);
    const CRect r = makeRect(0, 0, undo->width, undo->height);
    auto painted = [&](CBitmap& b) {
        b.canvas->fillRect(rgbColor(1, 2, 3), r);
        window->paintToolButton(undo, b.canvas, r);
        GdiFlush();
    };
    CBitmap plain(r.right, r.bottom, 32);
    painted(plain);  // the arrow alone: nothing to undo yet
    CUndoAction* step = project->beginUndoStep(CStr("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), project, 0);
    step->setName(project, project->getName());
    project->commitUndoStep(step, true);
    CBitmap named(r.right, r.bottom, 32);
    painted(named);
    int lettersAtTheEnd = 0;
    for (int y = 2; y < r.bottom / 2; ++y)
        for (int x = r.right - 16; x < r.right - 2; ++x) lettersAtTheEnd += pixelAt(named, x, y) != pixelAt(plain, x, y);
    EXPECT_GT(lettersAtTheEnd, 0);
}

// The Undo and Redo buttons carry the arrow and the name of the step they
// would act on, nothing else: no step, no letters; a one-letter step, one
// letter's width of them (not the caption before it).
TEST_F(MainBar, UndoAndRedoShowOnlyTheirStepsName) {
    struct Case {
        int id;
        bool withStep;
        int leastColumns, mostColumns;  // columns right of the arrow with ink
    };
    const Case cases[] = {
        {barUndo, false, 0, 0},
        {barRedo, false, 0, 0},
        {barUndo, true, 1, 5},
        {barRedo, true, 1, 5},
    };
    CButton* anyButton = barButton(window->mainBar, barUndo);
    ASSERT_NE(anyButton, nullptr);
    const CRect r = makeRect(0, 0, anyButton->width, anyButton->height);
    // The bare button: its element alone, as drawn while not hovered.
    CBitmap bare(r.right, r.bottom, 32);
    bare.canvas->fillRect(rgbColor(1, 2, 3), r);
    drawSkinItem(bare.canvas, r, &lookSpeedButton, 0);
    GdiFlush();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", step " << c.withStep);
        project->clearUndoHistory();
        if (c.withStep) {
            CUndoAction* step = project->beginUndoStep(CStr("I"), project, 0);
            step->setName(project, project->getName());
            project->commitUndoStep(step, true);
            if (c.id == barRedo) project->undo();
        }
        ASSERT_EQ(c.id == barUndo ? project->undoName() : project->redoName(), CStr(c.withStep ? "I" : ""));
        CButton* button = barButton(window->mainBar, c.id);
        ASSERT_NE(button, nullptr);
        CBitmap b(r.right, r.bottom, 32);
        b.canvas->fillRect(rgbColor(1, 2, 3), r);
        window->paintToolButton(button, b.canvas, r);
        GdiFlush();
        int columns = 0;
        for (int x = 11; x < r.right; ++x) {
            bool ink = false;
            for (int y = 0; y < r.bottom; ++y) ink = ink || pixelAt(b, x, y) != pixelAt(bare, x, y);
            columns += ink;
        }
        EXPECT_GE(columns, c.leastColumns);
        EXPECT_LE(columns, c.mostColumns);
    }
}

}  // namespace
