// The song window, the part editor and a drum track's window are made, on
// their first opening, at their own first rectangles; showing one moves it
// to the rectangle its component keeps.
#include <gtest/gtest.h>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "editors/part_editor_view.h"
#include "editors/win/event_list_view.h"
#include "editors/win/part_editor.h"
#include "engine/project_options.h"
#include "sequencer/model/sequencer.h"
#include "mixer/win/track_window.h"

// The song window's opener (its header clashes with the part editor's).
void registerSongView();

namespace {

class EditorWindowPlacesTest : public GuiTest {};

struct EwpRect {
    int32_t x, y, width, height;
};

EwpRect ewpRectOf(CCompPanel* panel) {
    CWindow* w = panel;
    return EwpRect{w->x, w->y, w->width, w->height};
}

}  // namespace

TEST_F(EditorWindowPlacesTest, FirstOpeningMakesEachWindowAtItsOwnRectangle) {
    edtest::Song* song = new edtest::Song;
    CTrack* drums = song->addTrack(kTrackDrum);
    CWindow* owner = new CWindow(&app, nullptr, windowCaption, CStr("owner"), 0, 0, 900, 700);
    registerSongView();
    registerPartEditor();
    registerTrackWindow();
    CSequencer* seq = song->seq;
    seq->editorParent = owner;
    seq->editorComp->editorParent = owner;
    drums->editorParent = owner;
    // Made only (how 0): the windows stand where they were made.
    seq->openEditor(0);
    seq->editorComp->openEditor(0);
    drums->openEditor(0);
    ASSERT_NE(seq->editor, nullptr);
    ASSERT_NE(seq->editorComp->editor, nullptr);
    ASSERT_NE(drums->editor, nullptr);
    const struct {
        CComp* comp;
        EwpRect first;
    } cases[] = {{seq, {200, 200, 480, 480}}, {seq->editorComp, {200, 200, 256, 400}}, {drums, {200, 200, 244, 384}}};
    for (const auto& c : cases) {
        const EwpRect r = ewpRectOf(c.comp->editor);
        EXPECT_EQ(c.first.x, r.x) << c.comp->getName().text();
        EXPECT_EQ(c.first.y, r.y) << c.comp->getName().text();
        EXPECT_EQ(c.first.width, r.width) << c.comp->getName().text();
        EXPECT_EQ(c.first.height, r.height) << c.comp->getName().text();
        EXPECT_FALSE(c.comp->editor->isShown());
    }
    // Shown, each takes the size its component keeps.
    for (const auto& c : cases) {
        c.comp->openEditor(1);
        pumpPending();
        EXPECT_TRUE(c.comp->editor->isShown()) << c.comp->getName().text();
        const CPoint size = c.comp->editor->windowSize();
        EXPECT_EQ(c.comp->editorRect.width, size.x) << c.comp->getName().text();
        EXPECT_EQ(c.comp->editorRect.height, size.y) << c.comp->getName().text();
    }
    delete song;
    delete owner;
}

// The event list's width and the controller area's height stored with the
// song come back whole when the editor is made at its small first size.
TEST_F(EditorWindowPlacesTest, StoredListWidthAndControllerHeightComeBackWhole) {
    edtest::Song* song = new edtest::Song;
    CTrack* keys = song->addTrack(kTrackInstrument);
    CMidiPart* part = song->part<CMidiPart>(keys, 0, 3840);
    CWindow* owner = new CWindow(&app, nullptr, windowCaption, CStr("owner"), 0, 0, 900, 700);
    registerPartEditor();
    CEditorComp* comp = song->seq->editorComp;
    comp->editorParent = owner;
    comp->editorRect = CEditorRect{20, 20, 860, 640, 0, 0, -1, -1, {0, 0, 0}};
    setOptionInt(comp->editorOptions, kEdOptListWidth, 300);
    setOptionInt(comp->editorOptions, kEdOptControllerHeight, 250);
    comp->setPart(song->lane(keys), part);
    comp->openEditor(1);
    pumpPending();
    CPartEditor* editor = static_cast<CPartEditor*>(comp->editor);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->eventList->visible);
    EXPECT_EQ(editor->eventList->width, 300);
    EXPECT_EQ(editor->controllerArea->height, 250);
    editor->storeRect();
    EXPECT_EQ(optionInt(comp->editorOptions, kEdOptListWidth), 300);
    EXPECT_EQ(optionInt(comp->editorOptions, kEdOptControllerHeight), 250);
    delete song;
    delete owner;
}
