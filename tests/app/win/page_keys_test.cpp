// Keys reach the window the shown page docks: a new project's song window
// lives in the page frame, and a key the main window does not take goes to
// it (a part clicked and Delete pressed is gone), once, without the window
// handing it back to the frame; a field of its object bar being typed into
// edits what is typed, and no key command of the window runs meanwhile.
#include <windows.h>

#include <string>
#include <vector>

#include "app/docker.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_view.h"
#include "engine/list_items.h"
#include "framework/gui/edit.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/grid.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "sequencer/model/track.h"
#include "shell_fixture.h"

namespace {

int partCount(CSequencer* s) {
    int n = 0;
    for (CLane* l : listItems<CLane>(s->currentProgram()->lanes)) n += l->parts.count;
    return n;
}

// The first part on an instrument track's lane, with its lane.
CPart* firstInstrumentPart(CSequencer* seq, CLane** lane = nullptr) {
    for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes))
        if (l->parts.count && l->track && l->track->trackType == kTrackInstrument) {
            if (lane) *lane = l;
            return static_cast<CPart*>(l->parts.getAt(0));
        }
    return nullptr;
}

class PageKeys : public ShellFixture {
protected:
    // A new "Default" project (parts on its tracks) in the shown main
    // window, sized width x height when given: its sequencer, whose song
    // window the idles made.
    CSequencer* openDefaultSong(int width = 0, int height = 0) {
        registerSongView();
        window->show(true);
        if (width) window->setBounds(0, 0, width, height);
        window->requestProjectChange(1, CStr());
        runIdle();
        runIdle();
        for (CComp* c : listItems<CComp>(project->children))
            if (c->type == compSequencer) return static_cast<CSequencer*>(c);
        return nullptr;
    }
};

TEST_F(PageKeys, TheSongWindowIsDockedAndTakesTheKeysOfTheMainWindow) {
    CSequencer* seq = openDefaultSong();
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
    CSequencer* seq = openDefaultSong();
    ASSERT_TRUE(seq && seq->editor);
    CLane* lane = nullptr;
    CPart* part = firstInstrumentPart(seq, &lane);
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

// A double click on a field of the docked song window's object bar, found
// by its hint, focuses it for typing.
CEdit* focusBarField(CSongView* view, const char* hint, uint32_t* clock) {
    std::vector<CEdit*> all;
    collect(view->client, all);
    CEdit* field = nullptr;
    for (CEdit* c : all)
        if (c->visible && c->hint == hint) field = c;
    if (!field) return nullptr;
    const CRect r = field->getRectInWindow();
    setTestClock(*clock += 1000);
    clickAt(view, r.left + 10, r.top + 5);
    setTestClock(*clock += 100);
    clickAt(view, r.left + 10, r.top + 5);
    restoreClock();
    return field;
}

TEST_F(PageKeys, KeysTypedIntoAnObjectBarFieldOfTheDockedSongWindowEditItAndRunNoCommand) {
    CSequencer* seq = openDefaultSong(1000, 700);  // room for the bar's fields
    ASSERT_TRUE(seq && seq->editor);
    CSongView* view = dynamic_cast<CSongView*>(seq->editor);
    ASSERT_TRUE(view);
    CPart* part = firstInstrumentPart(seq);
    ASSERT_TRUE(part);
    seq->options[kOptObjectBar] = 1;
    seq->deselectAllParts();
    part->flags |= kPartSelected;
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            seq->idle();
            runIdle();
            pumpPending();
        }
    };
    seq->raiseChange(0x1);
    settle();
    // What the song view's keys would change: the position (End), Snap (X),
    // the object bar (O), the selection (Ctrl+A), mute and solo (M, S),
    // the locators (digits 1 and 2), the transport (Return, R, digit 0).
    CProgram* program = seq->currentProgram();
    seq->setPosition(960.0);
    auto state = [&] {
        int selected = 0, laneFlags = 0;
        for (CLane* l : listItems<CLane>(program->lanes)) {
            laneFlags |= l->readFlags() & (kLaneMuted | kLaneSoloed);
            for (CPart* p : listItems<CPart>(l->parts)) selected += (p->flags & kPartSelected) != 0;
        }
        return "position " + std::to_string(static_cast<double>(program->position)) + ", snap " + std::to_string(seq->grid->snapOn) +
               ", object bar " + std::to_string(seq->options[kOptObjectBar]) + ", selected " +
               std::to_string(selected) + ", lanes " + std::to_string(laneFlags) + ", locators " +
               std::to_string(program->loopStart) + "-" + std::to_string(program->loopEnd) + ", playing " +
               std::to_string(project->playing ? 1 : 0) + ", recording " + std::to_string(project->recording);
    };
    const std::string before = state();
    const int32_t length = part->length;
    uint32_t clock = 5000;

    CEdit* name = focusBarField(view, "Part Name", &clock);
    ASSERT_TRUE(name);
    ASSERT_EQ(view->focused, name);
    SetFocus(window->hwnd);  // where the system keeps it: the docked window has none
    holdKeys({VK_CONTROL});
    sendKeyDown(window, 'A');
    holdKeys({});
    typeText(window, "drums");
    sendKeyDown(window, VK_END);
    typeText(window, "x");
    sendKeyDown(window, VK_BACK);
    typeText(window, "o");
    sendKeyDown(window, VK_BACK);
    EXPECT_STREQ(name->text.text(), "drums");
    EXPECT_EQ(state(), before);
    sendKeyDown(window, VK_RETURN);
    EXPECT_STREQ(part->getName().text(), "drums");
    EXPECT_EQ(state(), before);

    settle();
    CEdit* box = focusBarField(view, "Length", &clock);
    ASSERT_TRUE(box);
    ASSERT_EQ(view->focused, box);
    SetFocus(window->hwnd);
    typeText(window, "19200");
    sendKeyDown(window, VK_BACK);
    EXPECT_STREQ(box->text.text(), "1920");
    EXPECT_EQ(state(), before);
    sendKeyDown(window, VK_RETURN);
    EXPECT_EQ(state(), before);
    EXPECT_NE(part->length, length);
    EXPECT_EQ(part->length, 1920);
}

}  // namespace
