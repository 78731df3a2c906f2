// Renames of the song view without their prompt: a name of nothing but
// blanks leaves tracks and parts as they were; the track menu's prompt
// opens empty without a selected track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrangement/selection_renames.h"
#include "../editing/editor_song.h"
#include "engine/list_items.h"

using namespace edtest;

namespace {

std::vector<CLane*> renameTestLanes(Song& song) {
    std::vector<CLane*> v;
    for (CLane* l : listItems<CLane>(song.seq->currentProgram()->lanes)) v.push_back(l);
    return v;
}

}  // namespace

TEST(SelectionRenames, ANameOfOnlyBlanksIsRefusedForTracksAndParts) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    a->setName("a");
    a->flags |= kTrackSelected;
    CMidiPart* p = song.part<CMidiPart>(a, 0, 3840);
    p->setName("verse");
    const std::vector<CLane*> lanes = renameTestLanes(song);
    for (const char* name : {"", " ", "  \t "}) {
        p->flags &= ~kPartSelected;
        for (CRenameKind kind : {kRenameTracks, kRenameSelection}) {
            applyRename(song.seq, lanes, renameTargets(song.seq, lanes, kind), CStr(name));
            EXPECT_STREQ("a", a->getName().text()) << "[" << name << "] " << kind;
        }
        p->flags |= kPartSelected;
        for (CRenameKind kind : {kRenameSelection, kRenameParts}) {
            applyRename(song.seq, lanes, renameTargets(song.seq, lanes, kind), CStr(name));
            EXPECT_STREQ("verse", p->getName().text()) << "[" << name << "] " << kind;
        }
    }
    // A name with a blank inside or around it is a name.
    applyRename(song.seq, lanes, renameTargets(song.seq, lanes, kRenameParts), CStr(" chorus"));
    EXPECT_STREQ(" chorus", p->getName().text());
    applyRename(song.seq, lanes, renameTargets(song.seq, lanes, kRenameTracks), CStr("lead bass"));
    EXPECT_STREQ("lead bass", a->getName().text());
}

TEST(SelectionRenames, TheTrackMenusPromptOpensEmptyWithoutASelectedTrack) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    a->setName("a");
    const std::vector<CLane*> lanes = renameTestLanes(song);
    const CRenameTargets none = renameTargets(song.seq, lanes, kRenameTracks);
    EXPECT_TRUE(none.tracks);
    EXPECT_STREQ("", none.text.text());
    // Its OK then names no track.
    applyRename(song.seq, lanes, none, CStr("b"));
    EXPECT_STREQ("a", a->getName().text());
    // The part and selection renames still do nothing without a selection.
    const CRenameTargets selection = renameTargets(song.seq, lanes, kRenameSelection);
    EXPECT_FALSE(selection.tracks || selection.parts);
    a->flags |= kTrackSelected;
    EXPECT_STREQ("a", renameTargets(song.seq, lanes, kRenameTracks).text.text());
}
