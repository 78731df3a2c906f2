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

}  // namespace
