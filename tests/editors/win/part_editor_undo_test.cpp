// Undo and redo from the main window while the part editor's own mouse
// edit records into a step: refused until the release, as the song view's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "part_editor_fixture.h"
#include "app/key_commands.h"
#include "engine/engine_links.h"
#include "sequencer/model/drum_rows.h"

namespace {

// The main window's part: it owns the editor and runs the keys the editor
// hands on (Undo, Redo).
class UndoOwnerWindow : public CCompPanel {
public:
    UndoOwnerWindow(CProject* project, CApp* app)
        : CCompPanel(project, app, nullptr, windowNoFrame, CStr("Owner"), 0, 0, 200, 100), root(project) {}
    bool runCommand(CKeyCommand* k) override {
        if (k->command == CStr("undo")) root->undo();
        else if (k->command == CStr("redo")) root->redo();
        else return false;
        ++ran;
        return true;
    }
    CProject* root;
    int ran = 0;
};

class PartEditorUndoTest : public PartEditorTest {
protected:
    void SetUp() override {
        PartEditorTest::SetUp();
        buildKeyCommands(song.root);
    }
    void TearDown() override {
        PartEditorTest::TearDown();
        delete owner;
    }
    // The editor opened as the program opens it, inside its owner.
    void openOwned(CTrack* track, CPart* part) {
        owner = new UndoOwnerWindow(song.root, &app);
        registerPartEditor();
        comp()->editorParent = owner;
        comp()->setPart(song.lane(track), part);
        CEditorComp::editorOpener(comp(), 1);
        editor = dynamic_cast<CPartEditor*>(comp()->editor);
        ASSERT_NE(editor, nullptr);
        idle();
        editor->vScroll->setPosition(0);
        editor->onVScroll(editor->vScroll);
        editor->setZoom(64.0f, true);
        editor->editState->grid->snapOn = 1;
        editor->editState->grid->setIndex(3);  // 240 ticks, 16 pixels
        idle();
    }
    void ctrlKey(int vk) {
        holdKeys({VK_CONTROL});
        sendKeyDown(editor, vk);
        sendKeyUp(editor, vk);
        holdKeys({});
    }
    UndoOwnerWindow* owner = nullptr;
};

}  // namespace

// A drum step drawn with a double click is one "Insert" that exchanges the
// part's events; a drag in its expanded row then records its parameter into
// "Drum param". Ctrl+Z meanwhile would take the insert back, and the release
// would commit a step holding events the undo moved into the redo history:
// it is refused, and after the release both steps undo in turn.
TEST_F(PartEditorUndoTest, CtrlZIsRefusedWhileADrumParameterDragRecords) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    openOwned(drums, beat);
    const CPoint at = inLanes(70, 10);
    press(at);
    release(at);
    setTestClock(clock += 50);
    sendMouse(editor, WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    release(at);
    ASSERT_EQ(Song::count(beat->firstEvent()), 1);
    ASSERT_EQ(lastStep(), CStr("Insert"));
    CSound* pad = drumPadAt(drums, 0);
    setPadFlags(pad, padFlags(pad) | 2);
    idle();
    const int steps = stepCount();
    // 40 pixels down the expanded row: its parameter area.
    press(inLanes(70, 40));
    ASSERT_EQ(editor->editState->dragKind, kEditDrumParam);
    move(inLanes(70, 30));
    ctrlKey('Z');
    EXPECT_EQ(owner->ran, 1);
    EXPECT_EQ(Song::count(beat->firstEvent()), 1);
    EXPECT_EQ(song.root->undoIndex, steps - 1);
    ctrlKey('Y');
    release(inLanes(70, 30));
    EXPECT_EQ(stepCount(), steps + 1);
    EXPECT_EQ(lastStep(), CStr("Drum param"));
    const float drawn = static_cast<CDrumEvent*>(beat->firstEvent())->vol;
    EXPECT_NEAR(drawn, (64.0f - 30.0f) / 44.0f, 1e-5f);
    ctrlKey('Z');
    EXPECT_FLOAT_EQ(static_cast<CDrumEvent*>(beat->firstEvent())->vol, 1.0f);
    ctrlKey('Z');
    EXPECT_EQ(Song::count(beat->firstEvent()), 0);
    ctrlKey('Y');
    ctrlKey('Y');
    ASSERT_EQ(Song::count(beat->firstEvent()), 1);
    EXPECT_NEAR(static_cast<CDrumEvent*>(beat->firstEvent())->vol, drawn, 1e-5f);
}

// Controller values drawn into a step the press began: Ctrl+Z during the
// drag takes nothing back, also when the drag has already committed its
// step for an Alt insert (later values still go into that step).
TEST_F(PartEditorUndoTest, CtrlZIsRefusedWhileControllerValuesAreDrawn) {
    song.message(midi, 0, packMidi(0xB0, 7, 100));
    song.message(midi, 960, packMidi(0xB0, 7, 90));
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindControlChange;
    lane->number = 7;
    keys->controllerLanes.add(lane);
    openOwned(keys, midi);
    // A step the undo could take back meanwhile.
    CUndoAction* longer = song.root->beginUndoStep(CStr("Length"), song.seq, 0x80);
    longer->setIntValue(&midi->length, 7680);
    song.root->commitUndoStep(longer, false);
    editor->controllerArea->height = 90;
    editor->resize();
    idle();
    const int steps = stepCount();
    const CRect r = editor->controllerArea->getRectInWindow();
    auto inControllers = [&](int x, int y) { return makePoint(r.left + x, r.top + y); };
    press(inControllers(2, 20));
    ASSERT_EQ(editor->editState->dragKind, kEditDraw);
    move(inControllers(66, 30));
    ctrlKey('Z');
    ctrlKey('Y');
    EXPECT_EQ(owner->ran, 2);
    EXPECT_EQ(stepCount(), steps);
    EXPECT_EQ(song.root->undoIndex, steps - 1);
    EXPECT_EQ(midi->length, 7680);
    // Alt commits the step early to insert a value at 1920 into it; the
    // drag goes on.
    holdKeys({VK_MENU});
    sendMouse(editor, WM_MOUSEMOVE, inControllers(130, 40).x, inControllers(130, 40).y, MK_LBUTTON);
    holdKeys({});
    ASSERT_EQ(stepCount(), steps + 1);
    ctrlKey('Z');
    EXPECT_EQ(song.root->undoIndex, steps);
    move(inControllers(66, 50));
    release(inControllers(66, 50));
    EXPECT_EQ(stepCount(), steps + 1);
    ctrlKey('Z');
    EXPECT_EQ(song.root->undoIndex, steps - 1);
    EXPECT_EQ(Song::count(midi->firstEvent()), 2);
    EXPECT_EQ(midi->length, 7680);
    EXPECT_EQ(static_cast<CMidiEvent*>(midi->firstEvent())->message, packMidi(0xB0, 7, 100));
}
