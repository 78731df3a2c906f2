// Renames of the song view without their prompt: the entered text is the
// name, whatever it is; the track menu's prompt opens empty without a
// selected track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrangement/selection_renames.h"
#include "../editing/editor_song.h"
#include "engine/list_items.h"

using namespace edtest;

namespace {

// Checks renames by asking renameTargets which tracks or parts a rename kind reaches, handing that
// result with the entered text to applyRename, and reading the names back from the song. Both
// calls take the same lane list, copied from the current program as plain pointers. The copy is a
// snapshot, so it is taken after the song's tracks are added; a lane made later would be missing
// from it.
std::vector<CLane*> renameTestLanes(Song& song) {
    std::vector<CLane*> v;
    for (CLane* l : listItems<CLane>(song.seq->currentProgram()->lanes)) v.push_back(l);
    return v;
}

}  // namespace

TEST(SelectionRenames, TracksAndPartsTakeTheEnteredTextEvenEmptyOrBlank) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    a->setName("a");
    a->flags |= kTrackSelected;
    CMidiPart* p = song.part<CMidiPart>(a, 0, 3840);
    p->setName("verse");
    const std::vector<CLane*> lanes = renameTestLanes(song);
    for (const char* name : {"", " ", "  \t ", " chorus", "lead bass"}) {
        // With the part deselected, kRenameSelection falls to the selected track, so both kinds in
        // the loop below must rename the track.
        p->flags &= ~kPartSelected;
        for (CRenameKind kind : {kRenameTracks, kRenameSelection}) {
            a->setName("a");
            applyRename(song.seq, lanes, renameTargets(song.seq, lanes, kind), CStr(name));
            EXPECT_STREQ(name, a->getName().text()) << "[" << name << "] " << kind;
        }
        p->flags |= kPartSelected;
        a->setName("a");
        // Now part and track are both selected, and kRenameSelection must prefer the part.
        for (CRenameKind kind : {kRenameSelection, kRenameParts}) {
            // Without this reset the second kind would find the name the first one left, and its
            // check would pass even if it renamed nothing.
            p->setName("verse");
            applyRename(song.seq, lanes, renameTargets(song.seq, lanes, kind), CStr(name));
            EXPECT_STREQ(name, p->getName().text()) << "[" << name << "] " << kind;
            EXPECT_STREQ("a", a->getName().text()) << "a part rename leaves the track";
        }
    }
}

TEST(SelectionRenames, TheTrackMenusPromptOpensEmptyWithoutASelectedTrack) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    a->setName("a");
    const std::vector<CLane*> lanes = renameTestLanes(song);
    const CRenameTargets none = renameTargets(song.seq, lanes, kRenameTracks);
    // Tracks are reported as the target although none is selected, which is why the prompt can
    // open at all.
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
