/*
 * Builds an object bar in a real window from selected notes, controllers and audio clips, works it
 * through mouse and key messages, and checks the widgets, the edited events and the undo steps
 * that result. The fixture holds the song, the window and a test clock; a test adds events, fills
 * the bar, finds a widget by the caption before it and acts on it. Filling the bar replaces its
 * widgets, so pointers to them have to be fetched again afterwards. Button clicks are observed
 * through a global hook that records the requested move. The zoom control is driven the same way
 * in a window of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "../editor_song.h"
#include "editing/object_bar_edits.h"
#include "editing/win/canvas_painters.h"
#include "editing/win/object_bar.h"
#include "editing/win/zoom_control.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"

using namespace edtest;

namespace {

// The window is a raw pointer deleted in TearDown, which runs before the members are destroyed, so
// app and song still exist while it goes away.
class ObjectBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerViewLookElements(app.look);
        w = new CWindow(&app, nullptr, windowNoFrame, "bar", 40, 40, 760, 120);
        bar = new CObjectBar(w, song.seq, song.seq->editState);
        bar->setBounds(0, 0, 760, 41);
        w->addChild(bar);
        track = song.addTrack(kTrackInstrument);
        part = song.part<CMidiPart>(track, 0, 7680);
        w->show(true);
        holdKeys({});
    }
    void TearDown() override {
        // The hook is set through a free function and so outlasts the fixture; left in place, it
        // would go on calling Moves::record in the tests that follow.
        setMoveOrEditEventsHook(nullptr);
        // The bar was handed to the window with addChild and is not deleted separately here.
        delete w;
        holdKeys({});
        restoreClock();
    }
    // Refills the bar from the MIDI part's current selection. The old widgets go first, which also
    // takes nextX back to 4, so the new ones start at the left edge. The audio tests fill the bar
    // by hand instead, because this method shows the fixture's MIDI part.
    void show() {
        bar->deleteChildren();
        CSelectionSummary s;
        bar->showSelection(part, &s);
        bar->layout();
        w->repaint();
        pumpPending();
    }
    // The widgets of the bar as "caption" or "field:text" lines, in order.
    std::vector<std::string> widgets() {
        std::vector<std::string> v;
        CListNode* n = nullptr;
        // next() advances n itself, starting from null, and returns null after the last child.
        // Buttons, lists and separators match none of the casts and give no line, which is why
        // "Move" is directly followed by the next caption in the expected lists.
        while (CControl* c = static_cast<CControl*>(bar->children->next(n))) {
            if (CObjectBarLabel* l = dynamic_cast<CObjectBarLabel*>(c)) v.push_back(l->text.text());
            else if (CObjectBarValueBox* b = dynamic_cast<CObjectBarValueBox*>(c)) v.push_back("box:" + std::to_string(b->value));
            else if (CObjectBarField* f = dynamic_cast<CObjectBarField*>(c)) v.push_back(std::string("field:") + f->text.text());
        }
        return v;
    }
    // Finds the first T between the given caption and the next one. Each label sets seen anew, so
    // a T that belongs to a later caption is not returned by mistake; the result is null when the
    // caption is absent or has no T of its own.
    template <typename T>
    T* widgetAfter(const char* caption) {
        bool seen = false;
        CListNode* n = nullptr;
        while (CControl* c = static_cast<CControl*>(bar->children->next(n))) {
            if (CObjectBarLabel* l = dynamic_cast<CObjectBarLabel*>(c)) seen = l->text == caption;
            else if (seen && dynamic_cast<T*>(c)) return static_cast<T*>(c);
        }
        return nullptr;
    }
    // An icon button carries its glyph kind as its tag, so the kind is enough to find it; null
    // means the bar has no such button.
    CButton* glyph(int32_t kind) {
        CListNode* n = nullptr;
        while (CControl* c = static_cast<CControl*>(bar->children->next(n)))
            if (dynamic_cast<CButton*>(c) && c->tag == kind) return static_cast<CButton*>(c);
        return nullptr;
    }
    // Clicks the middle of the control. The clock jumps by 1000 first so that two calls in a row
    // are two single clicks; without the jump they would share one time and could count as a
    // double click, which the Fine test uses on purpose.
    void click(CControl* c) {
        setTestClock(clock += 1000);
        const CRect r = c->getRectInWindow();
        clickAt(w, r.left + c->width / 2, r.top + c->height / 2);
    }

    CApp app;
    Song song;
    CWindow* w = nullptr;
    CObjectBar* bar = nullptr;
    CTrack* track = nullptr;
    CMidiPart* part = nullptr;
    uint32_t clock = 10000;
};

// Records the moves that the bar's buttons ask for. The hook is a plain function without an
// object, so its state has to be static; it carries over between tests, and a test clears calls
// before it counts them.
struct Moves {
    static void record(CSequencer*, CEditState*, CPart*, int32_t, int32_t time, int32_t key) {
        calls.push_back(std::to_string(time) + "/" + std::to_string(key));
        // With rebuild set, the bar is emptied and refilled while the clicked button's handler is
        // still on the stack. The retired count is read at that moment, because it is back to zero
        // by the time the click returns.
        if (rebuild) {
            // The song view refills the bar while the button's handler runs.
            rebuild->deleteChildren();
            CSelectionSummary s;
            rebuild->showSelection(rebuild->part, &s);
            retiredDuringHandler = rebuild->window->retiredCount();
        }
    }
    static std::vector<std::string> calls;
    static CObjectBar* rebuild;
    static int retiredDuringHandler;
};
std::vector<std::string> Moves::calls;
CObjectBar* Moves::rebuild = nullptr;
int Moves::retiredDuringHandler = 0;

}  // namespace

TEST_F(ObjectBarTest, ChordOfThreeNotesWithItsFields) {
    song.note(part, 0, 64, 90, 480, true);
    song.note(part, 0, 67, 100, 480, true);
    song.note(part, 0, 72, 110, 480, true);
    show();
    // Keys 64, 67 and 72 are E, G and C, so the chord is named C although its lowest note is E.
    // The Velocity box shows 110, the note added last; the next test, where 70 follows 90 and 70
    // is shown, rules out the highest value.
    EXPECT_EQ(widgets(), (std::vector<std::string>{"Chord", "field:C", "Velocity", "box:110", "Move", "Transpose",
                                                   "Length", "box:480"}));
    CObjectBarField* chord = widgetAfter<CObjectBarField>("Chord");
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->x, 4);
    EXPECT_EQ(chord->y, 18);
    EXPECT_EQ(chord->width, 44);
    CObjectBarValueBox* velocity = widgetAfter<CObjectBarValueBox>("Velocity");
    EXPECT_FALSE(velocity->liveNotify);
    // With this off, leaving the box runs its handler even when the number is unchanged; the chord
    // typing test counts on that for its second undo step.
    EXPECT_FALSE(velocity->notifyOnlyIfChanged);
    saveScreenshot(w, "editors_object_bar_chord");
    // The bar's background, and the window's below its last 3 pixels.
    CBitmap* shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, 700, 10), lookObjectBar.fillColor);
    EXPECT_EQ(pixelAt(*shot, 700, 39), lookWinBkgnd.fillColor);
    // The captured bitmap belongs to the caller.
    delete shot;
}

TEST_F(ObjectBarTest, NoteFieldWhenAControllerIsSelectedToo) {
    song.note(part, 0, 60, 90, 480, true);
    // Two notes on the same key 60 still make a "Note" and not a "Chord".
    song.note(part, 0, 60, 70, 480, true);
    // Status 0xB0 is a control change, here controller 7 with value 33, which becomes the caption
    // "CC 7" and a box with 33. The Length box still takes its 480 from the notes.
    song.message(part, 0, packMidi(0xB0, 7, 33), true);
    show();
    EXPECT_EQ(widgets(), (std::vector<std::string>{"Note", "field:C3", "Velocity", "box:70", "CC 7", "box:33", "Move",
                                                   "Transpose", "Length", "box:480"}));
    // The box keeps the controller number apart from its value: data is 7 while value is 33.
    EXPECT_EQ(widgetAfter<CObjectBarValueBox>("CC 7")->data, 7);
}

// The Note field takes a note name typed as the bar shows it, in any case;
// a space before it makes it no name: the field empties, nothing moves.
TEST_F(ObjectBarTest, TypedNoteNamesAreTheWholeText) {
    song.note(part, 0, 60, 90, 480, true);
    show();
    CObjectBarField* note = widgetAfter<CObjectBarField>("Note");
    ASSERT_NE(note, nullptr);
    // Selecting the old text first makes the typing replace it. No Return is sent; taking the
    // focus away is what makes the field act on its text.
    auto type = [&](const char* text) {
        click(note);
        note->selectAll();
        typeText(w, text);
        w->setFocusedChild(nullptr);
    };
    type(" d3");
    EXPECT_EQ(note->text, CStr());
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(part->firstEvent())->message), 60u);
    EXPECT_EQ(song.root->undoList.count, 0);
    type("d3");
    // The bar shows key 60 as C3, so D3 is two semitones up, 62. The refused name before it left
    // no undo step behind.
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(part->firstEvent())->message), 62u);
    EXPECT_EQ(song.root->undoName(), "Transpose");
}

TEST_F(ObjectBarTest, SeparatorsFollowTheLook) {
    song.note(part, 0, 60, 90, 480, true);
    // The look is read when the bar is built, so a changed value shows after the next show().
    lookObjectBar.separator = 0;
    show();
    int separators = 0;
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(bar->children->next(n))) separators += dynamic_cast<CObjectBarSeparator*>(c) != nullptr;
    EXPECT_EQ(separators, 0);
    // Remembers where the Length box stands without separators. The same x with separators on
    // proves that their room is reserved either way and that the look decides just whether they
    // appear.
    const int32_t without = widgetAfter<CObjectBarValueBox>("Length")->x;
    lookObjectBar.separator = 1;
    show();
    EXPECT_EQ(widgetAfter<CObjectBarValueBox>("Length")->x, without);  // x advanced all the same
    EXPECT_GT(bar->children->count, 0);
    bar->deleteChildren();
    EXPECT_EQ(bar->items.count, 0);
    EXPECT_EQ(bar->nextX, 4);
}

TEST_F(ObjectBarTest, MoveButtonsByRealClicksAndARebuildDuringTheHandler) {
    song.note(part, 100, 60, 90, 480, true);
    show();
    setMoveOrEditEventsHook(&Moves::record);
    Moves::calls.clear();
    click(glyph(13));
    click(glyph(14));
    // The hook receives distances, not positions: -100 is what takes the note from tick 100 to 0.
    // The second number is the key change, 0 for a move in time and 12 for an octave.
    EXPECT_EQ(Moves::calls, (std::vector<std::string>{"-100/0", "240/0"}));
    click(glyph(43));  // transpose up an octave
    EXPECT_EQ(Moves::calls.back(), "0/12");
    // Set for this one click, so the earlier clicks do not refill the bar. The pointer must be
    // null again before the bar is deleted.
    Moves::rebuild = bar;
    click(glyph(14));
    Moves::rebuild = nullptr;
    // The clicked button was hidden while its handler ran, deleted after.
    EXPECT_GT(Moves::retiredDuringHandler, 0);
    EXPECT_EQ(w->retiredCount(), 0);
    EXPECT_NE(glyph(14), nullptr);
    pumpPending();
}

TEST_F(ObjectBarTest, TypingAChordAndLeavingTheVelocityBox) {
    // Keys 62, 65 and 69 are D, F and A, a D minor chord.
    song.note(part, 0, 62, 90, 480, true);
    song.note(part, 0, 65, 90, 480, true);
    song.note(part, 0, 69, 90, 480, true);
    show();
    CObjectBarField* chord = widgetAfter<CObjectBarField>("Chord");
    click(chord);
    ASSERT_EQ(w->focused, chord);
    chord->selectAll();
    typeText(w, "am");
    // Leaving the box without a change still runs its handler: one step.
    CObjectBarValueBox* velocity = widgetAfter<CObjectBarValueBox>("Velocity");
    // Moving the focus to the Velocity box makes the chord field act on "am"; taking it away again
    // runs the Velocity handler.
    w->setFocusedChild(velocity);
    w->setFocusedChild(nullptr);
    std::vector<int> keys;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) keys.push_back(midiData1(static_cast<CMidiEvent*>(n)->message));
    // A minor is reached with small steps: 62 goes to 60, 65 to 64, and 69 already fits and stays.
    EXPECT_EQ(keys, (std::vector<int>{60, 64, 69}));
    EXPECT_EQ(song.root->undoList.count, 2);
    EXPECT_EQ(song.root->undoName(), "Velocity");
}

TEST_F(ObjectBarTest, AudioPartFieldsByMode) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* a = song.part<CAudioPart>(t, 0, 3840);
    a->multiclip = 1;
    CAudioEvent* e = song.clip(a, 0, memoryWave(1000, 44100), 0, 999, true);
    // The Volume box counts in percent, so a gain of 0.8 reads 80.
    e->gain = 0.8f;
    bar->deleteChildren();
    CSelectionSummary s;
    bar->showSelection(a, &s);
    std::vector<std::string> normal = widgets();
    EXPECT_EQ(normal, (std::vector<std::string>{"Sample", "field:", "Move", "Direction", "Resample", "Coarse", "box:0",
                                                "Fine", "box:0", "Volume", "box:80", "Fade In", "box:0", "Fade Out",
                                                "box:0"}));
    // In this mode the clip has a Length box and loses Coarse and Fine. The bar does not notice
    // the changed clip by itself, so it is emptied and filled again.
    e->stretchMode = kStretchRepitch;
    e->length = 960;
    bar->deleteChildren();
    bar->showSelection(a, &s);
    EXPECT_EQ(widgets(), (std::vector<std::string>{"Sample", "field:", "Move", "Length", "box:960", "Direction",
                                                   "Resample", "Volume", "box:80", "Fade In", "box:0", "Fade Out",
                                                   "box:0"}));
    // The Resample list follows the clip's stretch mode: entry 1 stands for kStretchRepitch.
    EXPECT_EQ(widgetAfter<CComboBox>("Resample")->selected, 1);
    EXPECT_EQ(widgetAfter<CObjectBarValueBox>("Fade In")->suffix, "ms");
}

// The Direction list clicked on its right arrow and the Volume box clicked
// with the right button on its right half (one up) change the clips of the
// part the bar shows and of the other selected audio part alike.
TEST_F(ObjectBarTest, AudioFieldsByRealClicksReachTheOtherSelectedAudioParts) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* shown = song.part<CAudioPart>(t, 0, 3840);
    shown->multiclip = 1;
    CAudioEvent* mine = song.clip(shown, 0, memoryWave(1000, 44100), 0, 999, true);
    mine->gain = 0.8f;
    CAudioPart* picked = song.part<CAudioPart>(t, 3840, 3840);
    // The other part takes part in the edit through this flag. Its clip is made without the final
    // true that the shown clip gets, and is changed all the same.
    picked->flags |= kPartSelected;
    CAudioEvent* theirs = song.clip(picked, 0, memoryWave(1000, 44100), 0, 999);
    theirs->gain = 0.5f;
    bar->deleteChildren();
    CSelectionSummary s;
    bar->showSelection(shown, &s);
    bar->layout();
    w->repaint();
    pumpPending();
    CComboBox* direction = widgetAfter<CComboBox>("Direction");
    ASSERT_NE(direction, nullptr);
    const CRect d = direction->getRectInWindow();
    setTestClock(clock += 1000);
    clickAt(w, d.right - 4, d.top + 9);
    EXPECT_EQ(mine->direction, 1);
    EXPECT_EQ(theirs->direction, 1);
    EXPECT_EQ(song.root->undoList.count, 1);
    EXPECT_EQ(song.root->undoName(), "Direction");
    CObjectBarValueBox* volume = widgetAfter<CObjectBarValueBox>("Volume");
    ASSERT_NE(volume, nullptr);
    // The box starts from the shown part's 0.8 and takes no notice of the other part's 0.5.
    ASSERT_EQ(volume->value, 80);
    const CRect v = volume->getRectInWindow();
    setTestClock(clock += 1000);
    sendMouse(w, WM_RBUTTONDOWN, v.right - 4, v.top + 9, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, v.right - 4, v.top + 9);
    EXPECT_FLOAT_EQ(mine->gain, 0.81f);
    // The box writes its new value into both clips and does not add one to each: 80 becomes 81, so
    // 0.5 turns into 0.81 and not 0.51.
    EXPECT_FLOAT_EQ(theirs->gain, 0.81f);
}

// A Fine value set through the box reads back as typed once the bar is
// built again (as after a selection change): the clip holds it as a float
// a hair below the hundredth (29 x 0.01 is 0.28999999).
TEST_F(ObjectBarTest, FineReadsBackAsTypedAfterTheBarIsBuiltAgain) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* a = song.part<CAudioPart>(t, 0, 3840);
    a->multiclip = 1;
    CAudioEvent* e = song.clip(a, 0, memoryWave(1000, 44100), 0, 999, true);
    // Builds the bar anew from the clip and returns the new Fine box. The box returned by an
    // earlier call is gone after this, so its pointer must not be used again.
    auto rebuild = [&] {
        bar->deleteChildren();
        CSelectionSummary s;
        bar->showSelection(a, &s);
        bar->layout();
        w->repaint();
        pumpPending();
        return widgetAfter<CObjectBarValueBox>("Fine");
    };
    // One up by the right button on the box's right half.
    CObjectBarValueBox* fine = rebuild();
    ASSERT_NE(fine, nullptr);
    CRect r = fine->getRectInWindow();
    setTestClock(clock += 1000);
    sendMouse(w, WM_RBUTTONDOWN, r.right - 4, r.top + 9, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, r.right - 4, r.top + 9);
    ASSERT_FLOAT_EQ(e->fine, 0.01f);
    EXPECT_EQ(rebuild()->value, 1);
    // Typed: a double click (two clicks at one time) edits the number,
    // Return takes it.
    for (int typed : {29, 57, 100, -7, -61, -100, 0, 35}) {
        SCOPED_TRACE(typed);
        fine = rebuild();
        r = fine->getRectInWindow();
        // The clock moves once for both clicks, which makes them a double click and opens the
        // number for typing.
        setTestClock(clock += 1000);
        clickAt(w, r.left + 10, r.top + 9);
        clickAt(w, r.left + 10, r.top + 9);
        ASSERT_EQ(w->focused, fine);
        fine->selectAll();
        typeText(w, std::to_string(typed).c_str());
        sendKeyDown(w, VK_RETURN);
        EXPECT_FLOAT_EQ(e->fine, typed * 0.01f);
        EXPECT_EQ(rebuild()->value, typed);
    }
}

TEST(ZoomControl, ButtonsDragAndMenuByRealMessages) {
    CApp app;
    CWindow* w = new CWindow(&app, nullptr, windowNoFrame, "zoom", 60, 60, 100, 100);
    CEditorZoomControl* z = new CEditorZoomControl(w);
    z->setBounds(10, 10, 16, 56);
    z->dragEnabled = true;
    CEventLog log;
    z->onChange = new CDelegate(&log, &CEventLog::change);
    w->addChild(z);
    w->show(true);
    uint32_t clock = 10000;
    // Presses at y counted from the control's top, which lies 10 pixels down in the window; x 18
    // is the middle of its 16 pixels. On release a button acts if the pointer is still on it: the
    // one at 5 lowers the value, the one at 45 raises it.
    auto press = [&](int y) {
        setTestClock(clock += 1000);
        sendMouse(w, WM_LBUTTONDOWN, 18, 10 + y, MK_LBUTTON);
    };
    press(5);
    sendMouse(w, WM_LBUTTONUP, 18, 10 + 45, 0);  // released on the other button: nothing
    EXPECT_EQ(z->value(), 0);
    press(45);
    sendMouse(w, WM_LBUTTONUP, 18, 10 + 45, 0);
    EXPECT_EQ(z->value(), 1);
    press(5);
    sendMouse(w, WM_LBUTTONUP, 18, 10 + 5, 0);
    EXPECT_EQ(z->value(), 0);
    press(20);  // the handle
    sendMouse(w, WM_MOUSEMOVE, 18, 10 + 33, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 18, 10 + 46, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 18, 10 + 46, 0);
    EXPECT_EQ(z->value(), 2);
    // The press at 20 and the anchor at 44 are 24 pixels apart for two steps of the value, 12
    // each. The pointer ended at 46, so 2 pixels are left unused.
    EXPECT_EQ(z->anchor.y, 44);
    EXPECT_EQ(log.lines.size(), 4u);
    saveScreenshot(w, "editors_zoom_control");
    // The window goes first, while the log its control reports to still exists.
    delete w;
    restoreClock();
}

namespace {

// A control whose answer to pollChanged is set by the test. Its repaint counts the call and draws
// nothing.
class CPolled : public CControl {
public:
    explicit CPolled(CWindow* w) : CControl(w) {}
    bool pollChanged() override { return changed; }
    void repaint() override { ++repaints; }
    bool changed = false;
    int repaints = 0;
};

}  // namespace

TEST_F(ObjectBarTest, BuildersPlaceAndRefreshRepaintsWhatChanged) {
    bar->captionsAbove = false;
    CObjectBarField* f = bar->addField(CStr("A longer caption"), CStr("x"), 30, 18);
    EXPECT_EQ(f->y, bar->top);
    EXPECT_GT(f->x, 4 + 8);  // beside the caption's text, whatever the label's width
    // The next item starts right at the field's right edge; the builder adds no gap of its own to
    // nextX.
    EXPECT_EQ(bar->nextX, f->x + 30);
    int32_t x = 300, y = 0;
    CPolled* polled = new CPolled(w);
    // x and y are passed by address so that a column can be stacked. The caption takes 16 pixels,
    // the control 18, and 6 more follow: 0 + 16 + 18 + 6 = 40 is the y for the next one.
    bar->addCaptionedControl(polled, CStr("Polled"), &x, &y, 50, 18, false);
    EXPECT_EQ(polled->x, 300);
    EXPECT_EQ(polled->y, 16);
    EXPECT_EQ(y, 40);
    bar->addItem(polled);
    CPolled* other = new CPolled(w);
    bar->addChild(other);
    bar->addItem(other);
    polled->changed = true;
    // Both controls are in the item list and get asked; other answers false and must be left
    // alone.
    bar->refresh();
    EXPECT_EQ(polled->repaints, 1);
    EXPECT_EQ(other->repaints, 0);
    // A glyph kind outside the table: an empty button that still fires.
    CEventLog log;
    CButton* b = bar->addIconButton(99, 600, 17, new CDelegate(&log, &CEventLog::change));
    w->repaint();
    pumpPending();
    click(b);
    EXPECT_EQ(log.lines.size(), 1u);
}

