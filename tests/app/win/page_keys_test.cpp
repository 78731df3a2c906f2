// Keys reach the window the shown page docks: a new project's song window
// lives in the page frame, and a key the main window does not take goes to
// it (a part clicked and Delete pressed is gone), once, without the window
// handing it back to the frame.
#include <windows.h>

#include "app/docker.h"
#include "arrangement/win/song_view.h"
#include "engine/list_items.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "sequencer/model/track.h"
#include "shell_fixture.h"

namespace {

int partCount(CSequencer* s) {
    int n = 0;
    for (CLane* l : listItems<CLane>(s->currentProgram()->lanes)) n += l->parts.count;
    return n;
}

using PageKeys = ShellFixture;

TEST_F(PageKeys, TheSongWindowIsDockedAndTakesTheKeysOfTheMainWindow) {
    registerSongView();
    window->show(true);
    window->requestProjectChange(1, CStr());  // "Default": parts on its tracks
    runIdle();
    runIdle();
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    ASSERT_TRUE(seq && seq->editor);
    CSongView* view = dynamic_cast<CSongView*>(seq->editor);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->window, static_cast<CWindow*>(window->docker));
    EXPECT_GE(window->docker->dockedWindows->indexOf(view), 0);
    EXPECT_EQ(window->docker->activeWindow, static_cast<CWindow*>(view));

    const int before = partCount(seq);
    ASSERT_GT(before, 0);
    CPart* part = nullptr;
    for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes))
        if (!part && l->parts.count) part = static_cast<CPart*>(l->parts.getAt(0));
    seq->deselectAllParts();
    part->flags |= kPartSelected;
    SetFocus(window->hwnd);
    SendMessageA(window->hwnd, WM_KEYDOWN, VK_DELETE, 0);
    SendMessageA(window->hwnd, WM_KEYUP, VK_DELETE, 0xC0000000);
    EXPECT_EQ(partCount(seq), before - 1);
    // One step: one undo brings the part back.
    project->undo();
    EXPECT_EQ(partCount(seq), before);
}

// The page sees a key before the main window's own keys: Backspace in the
// song window deletes the selected notes of its selected part, while a
// component selected on the Modular page stays.
TEST_F(PageKeys, BackspaceIsTheShownPagesBeforeTheMainWindowsOwn) {
    registerSongView();
    window->show(true);
    window->requestProjectChange(1, CStr());
    runIdle();
    runIdle();
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    ASSERT_TRUE(seq && seq->editor);
    CPart* part = nullptr;
    CLane* lane = nullptr;
    for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes))
        if (!part && l->parts.count && l->track && l->track->trackType == kTrackInstrument) {
            part = static_cast<CPart*>(l->parts.getAt(0));
            lane = l;
        }
    ASSERT_TRUE(part);
    lane->track->flags |= kTrackRowsOpen;
    seq->deselectAllParts();
    part->flags |= kPartSelected;
    CMidiEvent* note = newMidiEvent(nullptr);
    note->message = 0x90 | 60 << 8 | 100 << 16;
    note->flags = kEventSelected;
    part->rootPart()->insertEvent(0, note);
    auto events = [&] {
        int n = 0;
        for (CEventNode* e = part->rootPart()->firstEvent(); e; e = e->next) ++n;
        return n;
    };
    const int notes = events();
    const int children = project->children.count;
    CComp* device = static_cast<CComp*>(project->children.getAt(0));
    device->flags |= compSelected;
    SetFocus(window->hwnd);
    sendKeyDown(window, VK_BACK);
    sendKeyUp(window, VK_BACK);
    EXPECT_EQ(events(), notes - 1);
    EXPECT_EQ(project->children.count, children);
    EXPECT_STREQ(project->undoName().text(), "Delete");
    device->flags &= ~compSelected;
}

}  // namespace
