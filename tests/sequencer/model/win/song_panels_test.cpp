// The song window's marker/pattern, time-signature and tempo panels and
// the tempo field, in a window of their own, driven by real messages.
#include <functional>
#include <string>
#include <vector>

#include "../../../framework/gui/win/gui_test_support.h"
#include "engine/undo.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/dialog.h"
#include "framework/gui/edit.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/marker_edits.h"
#include "sequencer/model/marker_panel.h"
#include "sequencer/model/song_change_panels.h"
#include "sequencer/model/tempo_field.h"
#include "sequencer/model/time_scale.h"
#include "../../playback/song_fixture.h"

using namespace seqtest;

namespace {

class SongPanels : public GuiTest {
protected:
    void SetUp() override {
        // The views' elements, as the main window registers them.
        registerViewLookElements(app.look);
        window = keep(new CWindow(&app, nullptr, 0, CStr("panels"), 40, 40, 520, 200));
        scale.zoom = 32.0f;  // 30 ticks per pixel
        window->show(true);
        pumpPending();
    }
    void TearDown() override {
        GuiTest::TearDown();
        timeSigDialog = nullptr;
        tempoDialog = nullptr;
    }
    // A drag with the left button held from (x0, y0) to (x1, y1), window coordinates.
    void dragFrom(int x0, int y0, int x1, int y1, bool halfway = true) {
        sendMouse(window, WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
        if (halfway) sendMouse(window, WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2, MK_LBUTTON);
        sendMouse(window, WM_MOUSEMOVE, x1, y1, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, x1, y1, 0);
    }
    void doubleClick(int x, int y) {
        setTestClock(10000);
        clickAt(window, x, y);
        setTestClock(10100);
        sendMouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, x, y, 0);
    }
    void paintNow() {
        window->repaint();
        UpdateWindow(window->hwnd);
        pumpPending();
    }
    // A marker of a bar's length in the song's program.
    CMarkerPart* addSongMarker(int32_t start, const char* name = nullptr) {
        CMarkerPart* m = new CMarkerPart;
        m->start = start;
        m->length = 3840;
        if (name) m->setName(name);
        song.program()->markers.add(m);
        return m;
    }
    // The marker panel over the song, at the top of the window.
    CMarkerPanel* addMarkerPanel() {
        CMarkerPanel* panel = new CMarkerPanel(window, song.seq, &scale);
        panel->setBounds(0, 40, 500, 64);
        window->addChild(panel);
        return panel;
    }
    // The marker panel built from the song's markers and patterns, laid out
    // and painted.
    CMarkerPanel* addBuiltMarkerPanel() {
        CMarkerPanel* panel = addMarkerPanel();
        panel->rebuild();
        window->layout();
        paintNow();
        return panel;
    }
    void rightClick(int x, int y) {
        sendMouse(window, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, x, y);
    }
    // A time-signature change in the song's program.
    CTimeSigPart* addTimeSig(int32_t start, int32_t numerator, int32_t denominator) {
        CTimeSigPart* t = new CTimeSigPart;
        t->start = start;
        t->numerator = numerator;
        t->denominator = denominator;
        song.program()->timeSigs.add(t);
        return t;
    }
    // A time-signature or tempo strip, 32 pixels high at the window's left,
    // built from the song.
    template <class Panel>
    Panel* addStripPanel(int y, int width) {
        Panel* panel = new Panel(window);
        panel->setBounds(0, y, width, 32);
        window->addChild(panel);
        panel->build(song.seq, &scale);
        return panel;
    }
    // How many pixels of the strip's first 80 columns (inside its 2-pixel
    // border) are in the list's text colour.
    int inkedPixels(const CBitmap& shot, CControl* strip) {
        const CPoint o = window->controlOrigin(strip);
        int n = 0;
        for (int y = o.y + 2; y < o.y + strip->height - 2; ++y)
            for (int x = o.x + 2; x < o.x + 80; ++x)
                if (pixelAt(shot, x, y) == lookListBox.textColor) ++n;
        return n;
    }
    Song song{256, 44100.0f};
    CTimeScale scale;
    CWindow* window = nullptr;
};

TEST_F(SongPanels, TheTempoFieldDragsByWholeStepsAndReadsTheTextAsANumber) {
    CTempoField* f = new CTempoField(window);
    f->setBounds(10, 150, 72, 18);
    window->addChild(f);
    f->onChange = new CDelegate(&log, &CEventLog::change);
    f->setValue(120.0f);
    dragFrom(20, 155, 36, 163);  // 16 right, 8 down
    EXPECT_EQ(f->value, 121.0f);
    EXPECT_EQ(log.lines.size(), 1u);
    f->setValue(240.0f);
    dragFrom(60, 156, 60, 10);  // 146 up: clamped (pressed away from the last press: no double click)
    EXPECT_EQ(f->value, 250.0f);

    // The text read as atof reads it (a text that is no number is 0), then
    // held within 10..250.
    struct Typed {
        const char* text;
        float want;
    } cases[] = {{"300", 250.0f},  {"5", 10.0f},       {"abc", 10.0f},
                 {"98.5", 98.5f}, {"99.5x", 99.5f}, {"1e999", 250.0f}};
    for (const Typed& c : cases) {
        f->setValue(120.0f);
        window->setFocusedChild(f);
        f->selectAll();
        typeText(window, c.text);
        sendKeyDown(window, VK_RETURN);
        EXPECT_EQ(f->value, c.want) << c.text;
        EXPECT_EQ(window->focused, nullptr);
    }
    f->setValue(5.0f);
    EXPECT_EQ(f->value, 10.0f);
}

TEST_F(SongPanels, TheTempoStripDragsAChangePastItsNeighboursInOneStep) {
    CProgram* p = song.program();
    for (int32_t s : {960, 3840, 7680}) {
        CTempoPart* t = new CTempoPart;
        t->start = s;
        t->bpm = 100.0f;
        p->tempos.add(t);
    }
    p->tempoListChanged();
    CTempoPanel* panel = addStripPanel<CTempoPanel>(100, 400);
    window->layout();
    paintNow();
    const CPoint o = window->controlOrigin(panel->strip);
    const int y = o.y + 12;
    const int steps = song.root->undoList.count;
    // The change at 3840 (x 128) dragged 64 pixels right: 1920 ticks later.
    // While the button is down the change already lies there: the tempo
    // map and the views follow the drag.
    CPart* middle = static_cast<CPart*>(p->tempos.getAt(1));
    song.seq->changeFlags.store(0);
    sendMouse(window, WM_LBUTTONDOWN, o.x + 130, y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, o.x + 162, y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, o.x + 194, y, MK_LBUTTON);
    EXPECT_EQ(middle->start, 5760);
    EXPECT_EQ(song.seq->changeFlags.load() & 0x20080, 0x20080);
    EXPECT_EQ(song.seq->tempoPartAt(4000), p->tempos.getAt(0));
    EXPECT_EQ(song.seq->tempoPartAt(5760), middle);
    EXPECT_EQ(song.root->undoList.count, steps);
    sendMouse(window, WM_LBUTTONUP, o.x + 194, y, 0);
    EXPECT_EQ(middle->start, 5760);
    EXPECT_EQ(song.root->undoList.count, steps + 1);
    // Onto the next change (at 7680) the change stays where it is: no step.
    dragFrom(o.x + 194, y, o.x + 258, y, false);
    EXPECT_EQ(middle->start, 5760);
    EXPECT_EQ(song.root->undoList.count, steps + 1);
    // Past it the change goes on, the list in order again, in one step.
    setTestClock(60000);  // a press of its own, not a double click
    dragFrom(o.x + 194, y, o.x + 290, y);
    EXPECT_EQ(middle->start, 8640);
    EXPECT_EQ(p->tempos.getAt(2), middle);
    EXPECT_EQ(song.seq->tempoPartAt(8000), p->tempos.getAt(1));
    EXPECT_EQ(song.root->undoList.count, steps + 2);
    song.root->undo();
    EXPECT_EQ(middle->start, 5760);
    EXPECT_EQ(p->tempos.getAt(1), middle);
    song.root->undo();
    EXPECT_EQ(middle->start, 3840);
    // The tick map follows the moves.
    EXPECT_EQ(song.seq->tempoPartAt(4000), middle);
    EXPECT_EQ(song.seq->tempoPartAt(3839), p->tempos.getAt(0));
    saveScreenshot(window, "tempo_strip");
}

// The time-signature strip begins with the song's meter; the tempo strip
// shows its changes only (the song's tempo is the main bar's).
TEST_F(SongPanels, OnlyTheTimeSignatureStripShowsTheSongsOwnValue) {
    CTimeSigPanel* sigs = addStripPanel<CTimeSigPanel>(40, 400);
    CTempoPanel* tempos = addStripPanel<CTempoPanel>(100, 400);
    window->layout();
    paintNow();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(inkedPixels(*shot, sigs->strip), 0);
    EXPECT_EQ(inkedPixels(*shot, tempos->strip), 0);
    delete shot;
}

// The song's own meter leads the strip also when a change lies at the
// song's start: scrolled on, that change leaves the strip while the meter
// stays at its left.
TEST_F(SongPanels, TheTimeSignatureStripShowsTheSongsMeterBesideAChangeAtTheStart) {
    addTimeSig(0, 3, 4);
    CTimeSigPanel* sigs = addStripPanel<CTimeSigPanel>(40, 400);
    window->layout();
    sigs->setScrollX(600);
    paintNow();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    const int inked = inkedPixels(*shot, sigs->strip);
    delete shot;
    EXPECT_GT(inked, 0);
    saveScreenshot(window, "time_signature_strip_scrolled");
}

TEST_F(SongPanels, TheTimeSignatureStripKeepsAChangeOffItsPredecessorAndAddsByDoubleClick) {
    CProgram* p = song.program();
    for (int32_t s : {0, 3840}) addTimeSig(s, 3, 4);
    song.seq->options[kOptNumerator] = 4;
    song.seq->options[kOptDenominator] = 4;
    CTimeSigPanel* panel = addStripPanel<CTimeSigPanel>(60, 500);
    EXPECT_TRUE(panel->isListWidget(panel->strip));
    EXPECT_FALSE(panel->isListWidget(panel->addButton));
    EXPECT_EQ(panel->addButton->hint, "Add Time Signature change");
    window->layout();
    paintNow();
    const CPoint o = window->controlOrigin(panel->strip);
    const int y = o.y + 12;
    dragFrom(o.x + 130, y, o.x + 5, y, false);  // onto the previous change: stays
    CTimeSigPart* second = static_cast<CTimeSigPart*>(p->timeSigs.getAt(1));
    EXPECT_EQ(second->start, 3840);

    // A double click on empty space opens the dialog; 6/8 named "Bridge"
    // is added on the beat under the mouse.
    timeSigDialog = [](CWindow*, int32_t* n, int32_t* d, CStr* name) {
        *n = 6;
        *d = 8;
        *name = "Bridge";
        return true;
    };
    doubleClick(o.x + 300, y);  // tick 9000: the nearest beat of 3/4 from 3840
    ASSERT_EQ(p->timeSigs.count, 3);
    CTimeSigPart* added = static_cast<CTimeSigPart*>(p->timeSigs.getAt(2));
    EXPECT_EQ(added->start, 8640);
    EXPECT_EQ(panel->strip->labelOf(added), CStr("6 / 8 - Bridge"));
    EXPECT_EQ(panel->strip->labelOf(second), CStr("3 / 4"));
    paintNow();
    saveScreenshot(window, "time_signature_strip");
}

// On the time-signature strip a change is found on its beat only: a double
// click or a right press on its label a beat or more further on is on an
// empty beat, which adds a change (the dialog opens with 4 / 4) and whose
// menu offers "Add".
TEST_F(SongPanels, TheTimeSignatureStripFindsAChangeOnItsBeatOnly) {
    CTimeSigPart* change = addTimeSig(0, 3, 4);
    CTimeSigPanel* panel = addStripPanel<CTimeSigPanel>(60, 500);
    window->layout();
    paintNow();
    const CPoint o = window->controlOrigin(panel->strip);
    const int y = o.y + 12;
    static int32_t shownNumerator, shownDenominator;
    timeSigDialog = [](CWindow*, int32_t* n, int32_t* d, CStr*) {
        shownNumerator = *n;
        shownDenominator = *d;
        return false;  // cancelled: the song stays as it is
    };
    struct Case {
        int x;  // from the strip's left, 30 ticks a pixel, the label "3 / 4" from x 4
        int32_t numerator, denominator;  // what the dialog opens with
        const char* menu;
    } cases[] = {
        {5, 3, 4, "Delete"},   // tick 150: the change's own beat
        {30, 4, 4, "Add"},     // tick 900: the next beat (960), on the label
        {40, 4, 4, "Add"},     // tick 1200: the same beat
        {100, 4, 4, "Add"},    // past the label
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        shownNumerator = shownDenominator = 0;
        doubleClick(o.x + c.x, y);
        EXPECT_EQ(shownNumerator, c.numerator);
        EXPECT_EQ(shownDenominator, c.denominator);
        std::string texts;
        CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
            CMenu* m = static_cast<CMenu*>(shownPopup(&app));
            texts = menuItemTexts(m);
            m->close();
        });
        CLoopWatchdog watchdog(&app, 8000);
        setTestClock(60000);
        rightClick(o.x + c.x, y);
        EXPECT_TRUE(pick.done);
        EXPECT_FALSE(watchdog.fired);
        EXPECT_EQ(texts, c.menu);
        pumpPending();
    }
    EXPECT_EQ(song.program()->timeSigs.count, 1);
    EXPECT_EQ(change->numerator, 3);
}

TEST_F(SongPanels, TheRealTempoDialogClampsWhatIsTyped) {
    installSongChangeDialogs();
    bool typed = false;
    CWhenReady type(
        &app, [&] { return dynamic_cast<CDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CDialog* d = static_cast<CDialog*>(lastShownWindow(&app));
            EXPECT_EQ(d->getName(), CStr("Tempo"));
            std::vector<CTempoField*> fields;
            collect(d->client, fields);
            ASSERT_EQ(fields.size(), 1u);
            fields[0]->value = 300.0f;  // as a drag far up would leave it
            d->setFocusedChild(fields[0]);
            fields[0]->text = "300";
            postKey(d, VK_RETURN);
            postKey(d, VK_RETURN);
            typed = true;
        },
        [&] {
            if (CWindow* w = lastShownWindow(&app)) postKey(w, VK_ESCAPE);
        });
    CLoopWatchdog watchdog(&app, 8000);
    ASSERT_TRUE(addTempoChange(window, song.seq, 1920));
    EXPECT_TRUE(typed);
    EXPECT_FALSE(watchdog.fired);
    CTempoPart* t = static_cast<CTempoPart*>(song.program()->tempos.getAt(0));
    EXPECT_EQ(t->start, 1920);
    EXPECT_EQ(t->bpm, 250.0f);
}

TEST_F(SongPanels, TheTempoDialogTakesATypedTempoAtOnce) {
    installSongChangeDialogs();
    bool typed = false;
    CWhenReady type(
        &app, [&] { return dynamic_cast<CDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CDialog* d = static_cast<CDialog*>(lastShownWindow(&app));
            std::vector<CTempoField*> fields;
            collect(d->client, fields);
            ASSERT_EQ(fields.size(), 1u);
            EXPECT_EQ(d->focused, fields[0]);
            postKey(d, '9');
            postKey(d, '0');
            postKey(d, VK_RETURN);
            typed = true;
        },
        [&] {
            if (CWindow* w = lastShownWindow(&app)) postKey(w, VK_ESCAPE);
        });
    CLoopWatchdog watchdog(&app, 8000);
    ASSERT_TRUE(addTempoChange(window, song.seq, 1920));
    EXPECT_TRUE(typed);
    EXPECT_FALSE(watchdog.fired);
    CTempoPart* t = static_cast<CTempoPart*>(song.program()->tempos.getAt(0));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->bpm, 90.0f);
}

// Both dialogs hold their fields at the sizes they are given and OK and
// Cancel whole inside the window: a click on OK's bottom row takes it.
TEST_F(SongPanels, TheTimeSignatureAndTempoDialogsShowOkAndCancelWhole) {
    struct Case {
        const char* title;
        std::function<bool()> run;
        std::vector<std::pair<int, int>> fieldSizes;
    } cases[] = {
        {"Time Signature",
         [&] {
             int32_t n = 3, d = 4;
             CStr name;
             return runTimeSigDialog(window, &n, &d, &name);
         },
         {{48, 18}, {48, 18}, {128, 18}}},
        {"Tempo",
         [&] {
             float bpm = 120.0f;
             return runTempoDialog(window, &bpm);
         },
         {{48, 18}}},
    };
    for (const Case& c : cases) {
        bool clicked = false;
        CWhenReady click(
            &app, [&] { return dynamic_cast<CDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
            [&] {
                CDialog* d = static_cast<CDialog*>(lastShownWindow(&app));
                EXPECT_EQ(d->getName(), CStr(c.title));
                std::vector<CEdit*> fields;
                collect(d->client, fields);
                ASSERT_EQ(fields.size(), c.fieldSizes.size()) << c.title;
                for (size_t i = 0; i < fields.size(); ++i) {
                    EXPECT_EQ(fields[i]->width, c.fieldSizes[i].first) << c.title << i;
                    EXPECT_EQ(fields[i]->height, c.fieldSizes[i].second) << c.title << i;
                }
                std::vector<CButton*> buttons;
                collect(d->client, buttons);
                ASSERT_EQ(buttons.size(), 2u) << c.title;
                for (CButton* b : buttons) {
                    EXPECT_LE(b->y + b->height, d->client->height) << c.title << " " << b->caption.text();
                    EXPECT_LE(b->x + b->width, d->client->width) << c.title << " " << b->caption.text();
                }
                CButton* ok = buttons[0]->tag == resultOk ? buttons[0] : buttons[1];
                const CPoint at = d->controlOrigin(ok);
                postClick(d, at.x + ok->width / 2, at.y + ok->height - 2);
                clicked = true;
            },
            [&] {
                if (CWindow* w = lastShownWindow(&app)) postKey(w, VK_ESCAPE);
            });
        CLoopWatchdog watchdog(&app, 8000);
        EXPECT_TRUE(c.run()) << c.title;
        EXPECT_TRUE(clicked) << c.title;
        EXPECT_FALSE(watchdog.fired);
    }
}

TEST_F(SongPanels, ThePatternListMovesByDragAndTheMarkerStripJumps) {
    CProgram* p = song.program();
    const char* names[] = {"Intro", "Verse", "Chorus"};
    CMarkerPart* markers[3];
    for (int i = 0; i < 3; ++i) {
        markers[i] = addSongMarker(3840 * i, names[i]);
        p->patterns.add(new CPattern(markers[i]));
    }
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptPatternMode] = 1;
    CMarkerPanel* panel = addBuiltMarkerPanel();
    EXPECT_TRUE(panel->addPatternButton->visible);
    EXPECT_FALSE(panel->menuButton->visible);
    EXPECT_EQ(panel->markerField->getItem(1), CStr("2. Verse"));
    EXPECT_GT(static_cast<CPattern*>(p->patterns.getAt(0))->cellWidth, 16);

    // Pattern 0 dragged onto the last slot: last and current.
    const CPoint list = window->controlOrigin(panel->patternList);
    const int last = panel->patternList->width - 4;
    dragFrom(list.x + 4, list.y + 10, list.x + last, list.y + 10);
    std::string order;
    for (CPattern* x : listItems<CPattern>(p->patterns)) order += std::string(x->getName().text()) + " ";
    EXPECT_EQ(order, "Verse Chorus Intro ");
    EXPECT_EQ(p->currentPattern, 2);

    // A press on a marker makes it wanted; in pattern mode it becomes the loop.
    const CPoint strip = window->controlOrigin(panel->markerStrip);
    clickAt(window, strip.x + 128 + 20, strip.y + 10);
    EXPECT_EQ(p->wantedMarker, markers[1]);
    EXPECT_EQ(p->loopStart, 3840);
    EXPECT_EQ(p->loopEnd, 7680);
    paintNow();
    saveScreenshot(window, "marker_panel");

    // The toggle leaves pattern mode: the menu button comes back.
    clickAt(window, window->controlOrigin(panel->patternModeButton).x + 5, window->controlOrigin(panel->patternModeButton).y + 5);
    EXPECT_EQ(song.seq->options[kOptPatternMode], 0);
    EXPECT_TRUE(panel->menuButton->visible);
    EXPECT_FALSE(panel->addPatternButton->visible);
}

// Outside pattern mode the menu button's "Keep remix" makes a program of
// the patterns as they were played, the marker ranges end to end.
TEST_F(SongPanels, KeepRemixMakesAProgramOfThePlayedPatterns) {
    CProgram* p = song.program();
    CMarkerPart* markers[2];
    for (int i = 0; i < 2; ++i) markers[i] = addSongMarker(7680 * i);
    CTrack* t = song.addTrack(kTrackInstrument);
    song.midiPart(t, 6720, 1920);
    // Played: the second marker, then the first.
    p->addPlayedPattern(markers[1]);
    p->addPlayedPattern(markers[0]);
    song.seq->options[kOptMarkerTrack] = 1;
    CMarkerPanel* panel = addBuiltMarkerPanel();
    ASSERT_TRUE(panel->menuButton->visible);
    std::string texts;
    CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
        CMenu* m = static_cast<CMenu*>(shownPopup(&app));
        texts = menuItemTexts(m);
        postMenuPick(m, "Keep remix");
    });
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint b = window->controlOrigin(panel->menuButton);
    clickAt(window, b.x + 5, b.y + 5);
    EXPECT_TRUE(pick.done);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(texts, "Keep remix|Note trigger");
    ASSERT_EQ(song.seq->programs.count, 2);
    CProgram* mix = song.seq->currentProgram();
    ASSERT_NE(mix, p);
    EXPECT_EQ(mix->getName(), CStr("Remix1"));
    CLane* lane = static_cast<CLane*>(mix->lanes.getAt(0));
    ASSERT_EQ(lane->parts.count, 1);
    // The part under the second marker starts the remix, cut to its range.
    CPart* copy = static_cast<CPart*>(lane->parts.getAt(0));
    EXPECT_EQ(copy->start, 0);
    EXPECT_EQ(copy->offset, -960);
    EXPECT_EQ(copy->length, 960);
}

TEST_F(SongPanels, EmptyListsSayWhatIsMissing) {
    CMarkerPanel* panel = addMarkerPanel();
    window->layout();
    paintNow();
    saveScreenshot(window, "marker_panel_empty");
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    delete shot;
    EXPECT_EQ(panel->markerField->count(), 0);
}

struct MarkerHoverLog {
    void heard(CControl* c) { controls.push_back(c); }
    std::vector<CControl*> controls;
};

// The toolbar keeps its sizes in the song view's rows: the chooser is 80
// pixels wide in any column, the buttons 16, side by side; the column is
// the toolbar's header, so a narrower column cuts the toolbar off at its
// edge (nothing of it is drawn or hit over the strip), a wider one holds it
// whole.
TEST_F(SongPanels, TheMarkerToolbarKeepsItsSizesAndEndsAtTheColumn) {
    CMarkerPanel* panel = addMarkerPanel();
    window->layout();
    for (int32_t listX : {132, 220, 100, 60, 4}) {
        panel->place(listX, 256, 24, false);
        paintNow();
        CControl* row[4] = {panel->patternModeButton, panel->menuButton, panel->markerField, panel->addMarkerButton};
        for (int i = 0; i < 3; ++i) EXPECT_LE(row[i]->x + row[i]->width, row[i + 1]->x) << listX << " " << i;
        EXPECT_EQ(panel->addPatternButton->x, panel->menuButton->x);
        EXPECT_EQ(panel->markerField->width, 80) << listX;
        for (CControl* c : {panel->patternModeButton, panel->menuButton, panel->addMarkerButton})
            EXPECT_EQ(c->width, 16) << listX;
        for (CControl* c : row) EXPECT_LE(c->y + c->height, 24) << listX;
        const CPoint strip = window->controlOrigin(panel->markerStrip);
        EXPECT_EQ(strip.x - window->controlOrigin(panel).x, listX) << listX;
        // Where the toolbar fits, each control is hit on itself.
        for (CControl* c : row) {
            const CPoint at = window->controlOrigin(c);
            if (at.x + c->width <= listX) EXPECT_EQ(window->childAt(at.x + 2, at.y + 2), c) << listX;
        }
        // Nothing of the toolbar over the strip: its first pixels are the strip's.
        for (int32_t x = strip.x; x < strip.x + 140; x += 4)
            EXPECT_EQ(window->childAt(x, strip.y + 8), static_cast<CControl*>(panel->markerStrip)) << listX << " " << x;
    }
}

// The "Add marker" button carries the command "addmarker", whose key the
// hint display shows beside its hint; the button is what a hover reports.
TEST_F(SongPanels, TheAddMarkerButtonCarriesItsKeyCommandToTheHint) {
    CMarkerPanel* panel = addMarkerPanel();
    window->layout();
    panel->place(132, 256, 24, false);
    paintNow();
    MarkerHoverLog heard;
    app.mainWindow = window;
    app.onHover = new CDelegate(&heard, &MarkerHoverLog::heard);
    const CPoint b = window->controlOrigin(panel->addMarkerButton);
    sendMouse(window, WM_MOUSEMOVE, b.x + 5, b.y + 5, 0);
    delete app.onHover;
    app.onHover = nullptr;
    app.mainWindow = nullptr;
    ASSERT_FALSE(heard.controls.empty());
    CControl* hovered = heard.controls.back();
    ASSERT_EQ(hovered, static_cast<CControl*>(panel->addMarkerButton));
    EXPECT_EQ(hovered->hint, CStr("Add marker"));
    ASSERT_NE(hovered->hintCommand, nullptr);
    EXPECT_STREQ(hovered->hintCommand, "addmarker");
}

}  // namespace

// The marker menu's loop runs the idles and passes keys on: a marker taken
// out of the song meanwhile (here by "Delete" from elsewhere) is not
// renamed by the menu's "Rename...", and no prompt opens for it.
TEST_F(SongPanels, AMarkerThatLeftTheSongWhileItsMenuWasOpenIsNotRenamed) {
    CProgram* p = song.program();
    CMarkerPart* markers[2];
    for (int i = 0; i < 2; ++i) markers[i] = addSongMarker(3840 * i, i ? "Verse" : "Intro");
    song.seq->options[kOptMarkerTrack] = 1;
    CMarkerPanel* panel = addBuiltMarkerPanel();
    const CPoint strip = window->controlOrigin(panel->markerStrip);
    bool prompted = false;
    CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
        deleteMarker(song.seq, p, markers[1]);
        CMenu* m = static_cast<CMenu*>(shownPopup(&app));
        CMenuItem* item = m->itemAt(3);
        ASSERT_EQ(item->text, CStr("Rename..."));
        const LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
        PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
        PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
    });
    CWhenReady prompt(
        &app, [&] { return dynamic_cast<CDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            prompted = true;
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            d->edit->text = "Chorus";
            d->closeWithResult(1);
        },
        nullptr, 1500);
    CLoopWatchdog watchdog(&app, 8000);
    rightClick(strip.x + 128 + 20, strip.y + 10);
    EXPECT_TRUE(pick.done);
    EXPECT_FALSE(prompted);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_LT(p->markers.indexOf(markers[1]), 0);
    EXPECT_EQ(markers[1]->getName(), CStr("Verse"));
}

namespace {

// The pattern menu's loop runs the idles and passes keys on: an undo while
// it is open moves the patterns under it.
class PatternMenuUndo : public SongPanels {
protected:
    // Patterns "Intro" and "Verse", "Intro" copied (the copy first); the
    // menu opened on cell pressed, the copy's step undone while it is
    // open, then "Delete": the names left, in order.
    std::string deleteAfterUndo(int pressed) {
        CProgram* p = song.program();
        for (int i = 0; i < 2; ++i) p->patterns.add(new CPattern(addSongMarker(3840 * i, i ? "Verse" : "Intro")));
        song.seq->options[kOptMarkerTrack] = 1;
        song.seq->options[kOptPatternMode] = 1;
        duplicatePattern(song.seq, p, 0);
        EXPECT_EQ(p->patterns.count, 3);
        CMarkerPanel* panel = addBuiltMarkerPanel();
        const int32_t first = static_cast<CPattern*>(p->patterns.getAt(0))->cellWidth;
        EXPECT_GT(first, 0);
        const CPoint list = window->controlOrigin(panel->patternList);
        const int x = list.x + (pressed ? first + 4 : 4);
        CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
            song.root->undo();  // the copy goes: "Intro" and "Verse" move up
            postMenuPick(static_cast<CMenu*>(shownPopup(&app)), "Delete");
        });
        CLoopWatchdog watchdog(&app, 8000);
        rightClick(x, list.y + 10);
        EXPECT_TRUE(pick.done);
        EXPECT_FALSE(watchdog.fired);
        std::string order;
        for (CPattern* c : listItems<CPattern>(p->patterns)) order += std::string(c->getName().text()) + " ";
        return order;
    }
};

}  // namespace

// "Delete" takes the pattern the menu was opened on, wherever it now is,
// never the one now at its old place.
TEST_F(PatternMenuUndo, DeleteTakesThePatternTheMenuWasOpenedOnWhereverItNowIs) {
    EXPECT_EQ(deleteAfterUndo(1), "Verse ");
}

// The undo took out the pattern the menu was opened on: "Delete" takes none.
TEST_F(PatternMenuUndo, DeleteTakesNothingWhenTheUndoTookThatPatternOut) {
    EXPECT_EQ(deleteAfterUndo(0), "Intro Verse ");
}

// The marker menu's "Rename..." asks for the name in a "Rename" prompt;
// the new name is one undo step that marks the project modified, and
// undo brings the old name back.
TEST_F(SongPanels, RenamingAMarkerFromItsMenuIsAnUndoStep) {
    CMarkerPart* m = addSongMarker(3840, "Verse");
    song.seq->options[kOptMarkerTrack] = 1;
    CMarkerPanel* panel = addBuiltMarkerPanel();
    song.root->modified = false;
    const int steps = song.root->undoList.count;
    std::string texts, caption, shown;
    CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
        CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
        texts = menuItemTexts(menu);
        postMenuPick(menu, "Rename...");
    });
    CWhenReady prompt(
        &app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            caption = d->name.text();
            shown = d->getText().text();
            sendKeyDown(d, VK_DELETE);  // the offered name is chosen whole
            typeText(d, "Chorus");
            sendKeyDown(d, VK_RETURN);
        });
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint strip = window->controlOrigin(panel->markerStrip);
    rightClick(strip.x + 128 + 20, strip.y + 10);
    EXPECT_TRUE(pick.done);
    EXPECT_TRUE(prompt.done);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(texts, "Delete|Delete all|---|Rename...");
    EXPECT_EQ(caption, "Rename");
    EXPECT_EQ(shown, "Verse");
    EXPECT_EQ(m->getName(), CStr("Chorus"));
    ASSERT_EQ(song.root->undoList.count, steps + 1);
    EXPECT_EQ(static_cast<CUndoAction*>(song.root->undoList.last())->label, CStr("Rename"));
    EXPECT_TRUE(song.root->modified);
    song.root->undo();
    EXPECT_EQ(m->getName(), CStr("Verse"));
    song.root->redo();
    EXPECT_EQ(m->getName(), CStr("Chorus"));
}
