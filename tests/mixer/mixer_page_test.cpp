/*
 * Checks how a mixer page keeps its list of programs, through the stream format it is saved in and
 * through the edits made on it. The stream tests build the expected bytes by hand, compare them
 * with what the page saves, and load them or damaged variants into fresh pages. The edit tests
 * call the free functions that add, duplicate, delete, step, toggle and rename, then walk the
 * project's undo history. Those edits act on the program that currentProgramIndex points at, so
 * the tests set or check that index around them.
 */
#include <gtest/gtest.h>

#include "../engine/graph_fixture.h"
#include "expected_bytes.h"
#include "mixer/mixer_page.h"
#include "mixer/mixer_programs.h"
#include "stream_bytes.h"

using namespace enginetest;

namespace {

// Builds a stream by chained calls, with the finished vector taken from b at the end. A header's
// size counts only the payload after it, and a string is a 4-byte length plus its characters, so
// "Drums" takes 4 + 5 = 9.
struct Bytes : ExpectedBytes<Bytes> {};

// Owns a project and a page that already holds one default program, so counts in the tests start
// at 1 rather than 0.
struct Page {
    Page() : project(newProject()), page(new CMixerPage(project)) { page->addProgram(); }
    ~Page() {
        // The page was built on the project, so it goes first, while the project still exists.
        delete page;
        delete project;
    }
    std::vector<uint8_t> saved() {
        CMemStream m;
        page->save(&m);
        return bytesOf(m);
    }
    void load(const std::vector<uint8_t>& b) {
        CMemStream m;
        fillStream(m, b);
        page->load(&m, m.size);
    }
    CMixerProgram* at(int i) { return page->programAt(i); }
    CProject* project;
    CMixerPage* page;
};

}  // namespace

TEST(MixerPage, Defaults) {
    Page p;
    EXPECT_STREQ(p.page->getName().text(), "Mixer");
    EXPECT_EQ(p.page->type, 0);
    EXPECT_EQ(p.page->sectionBits, 7);
    EXPECT_EQ(p.page->editorRect.width, 256);
    EXPECT_EQ(p.page->editorRect.height, 480);
    EXPECT_EQ(p.page->editorRect.maximised, 0);
    ASSERT_EQ(p.page->programs.count, 1);
    EXPECT_STREQ(p.at(0)->getName().text(), "program");
    // 31 is binary 11111: the five low bits are all set in a new program.
    EXPECT_EQ(p.at(0)->viewBits, 31);
    // -1 is accepted as an index and gives a program, here the only one; -2 and an index equal to
    // the count give null.
    EXPECT_EQ(p.page->programAt(-1), p.at(0));
    EXPECT_EQ(p.page->programAt(1), nullptr);
    EXPECT_EQ(p.page->programAt(-2), nullptr);
}

TEST(MixerPage, BlockBytesAndBack) {
    Page p;
    p.page->sectionBits = 5;
    p.at(0)->setName("Drums");
    p.at(0)->viewBits = 9;
    CMixerProgram* second = p.page->addProgram();
    second->setName("all");
    p.page->currentProgramIndex = 1;
    const std::vector<uint8_t> expected = Bytes()
                                              .header("mxv", 4)
                                              .i32(5)
                                              .header("progi", 4)
                                              .i32(1)
                                              .header("prog", 9)
                                              .str("Drums")
                                              .header("sh", 4)
                                              .i32(9)
                                              .header("prog", 7)
                                              .str("all")
                                              .header("sh", 4)
                                              .i32(31)
                                              .b;
    EXPECT_EQ(p.saved(), expected);

    Page q;
    // Cleared so that the changeProgram bit checked below can only have been set by the load.
    q.page->changeFlags = 0;
    q.load(expected);
    EXPECT_EQ(q.page->sectionBits, 5);
    EXPECT_EQ(q.page->currentProgramIndex, 1);
    // The page had its own default program before the load, so 2 rather than 3 shows that loading
    // replaces the list instead of adding to it.
    ASSERT_EQ(q.page->programs.count, 2);
    EXPECT_STREQ(q.at(0)->getName().text(), "Drums");
    EXPECT_EQ(q.at(0)->viewBits, 9);
    EXPECT_STREQ(q.at(1)->getName().text(), "all");
    EXPECT_EQ(q.at(1)->viewBits, 31);
    EXPECT_TRUE(q.page->changeFlags.load() & changeProgram);
    // Saving what was loaded must give the same bytes, which also covers fields not compared one
    // by one.
    EXPECT_EQ(q.saved(), expected);
}

TEST(MixerPage, LoadEdgeCases) {
    // No "prog": the list stays empty until the rebuild adds one default.
    Page p;
    p.load(Bytes().header("mxv", 4).i32(3).header("progi", 4).i32(7).b);
    EXPECT_EQ(p.page->programs.count, 0);
    EXPECT_EQ(p.page->currentProgramIndex, 7);  // kept as read
    CMixerProgram* made = p.page->currentOrNewProgram();
    EXPECT_STREQ(made->getName().text(), "program");
    EXPECT_EQ(made->viewBits, 31);
    EXPECT_EQ(p.page->currentProgramIndex, 0);

    // Two "sh" after one "prog": the second wins; an "sh" before any "prog"
    // is read and dropped; unknown blocks ("filename") are skipped.
    Page q;
    q.load(Bytes()
               .header("sh", 4)
               .i32(1)
               .header("filename", 6)
               .str("ab")
               .header("prog", 5)
               .str("x")
               .header("sh", 4)
               .i32(2)
               .header("sh", 4)
               .i32(4)
               .b);
    ASSERT_EQ(q.page->programs.count, 1);
    EXPECT_EQ(q.at(0)->viewBits, 4);

    // A size of 0 ends the payload; what was read stays.
    Page r;
    // The "mxv" value and program "b" lie behind the zero size, so sectionBits keeps its default 7
    // and only "a" is in the list.
    r.load(Bytes().header("prog", 5).str("a").header("mxv", 0).i32(1).header("prog", 5).str("b").b);
    ASSERT_EQ(r.page->programs.count, 1);
    EXPECT_STREQ(r.at(0)->getName().text(), "a");
    EXPECT_EQ(r.page->sectionBits, 7);

    // Reading stops at the given end, not the stream's.
    Page s;
    const std::vector<uint8_t> two = Bytes().header("prog", 5).str("a").header("prog", 5).str("b").b;
    CMemStream m;
    fillStream(m, two);
    // The first block is 4 + 4 bytes of name, 4 of size and 5 of payload, which makes 17.
    s.page->load(&m, 17);  // the end of the first block
    EXPECT_EQ(s.page->programs.count, 1);
    EXPECT_EQ(m.tell(), 17);
}

TEST(MixerPage, LoadOfCutAndLyingBlocksEnds) {
    // A name longer than the stream, a cut size, a size that points far
    // past the end: each ends the walk without reading outside the bytes.
    const std::vector<std::vector<uint8_t>> damaged = {
        Bytes().i32(1000).b,
        Bytes().str("prog").u8(9).b,
        Bytes().header("prog", 5).i32(1 << 30).b,
        Bytes().header("zz", 0x7fffffff).b,
        Bytes().header("prog", -5).b,
    };
    for (const auto& d : damaged) {
        Page p;
        p.load(d);
        // Only an upper bound is checked: a damaged "prog" block may or may not leave a program
        // behind, but none of these streams can yield two.
        EXPECT_LE(p.page->programs.count, 1);
    }
}

TEST(MixerPrograms, AddDuplicateDeleteAsUndoSteps) {
    Page p;
    p.at(0)->setName("mine");
    p.at(0)->viewBits = 3;
    addMixerProgram(p.page);
    ASSERT_EQ(p.page->programs.count, 2);
    EXPECT_EQ(p.page->currentProgramIndex, 1);
    EXPECT_EQ(p.at(1)->viewBits, 31);
    EXPECT_STREQ(p.project->undoName().text(), "Show/hide");
    p.page->currentProgramIndex = 0;
    duplicateMixerProgram(p.page);
    ASSERT_EQ(p.page->programs.count, 3);
    EXPECT_STREQ(p.at(2)->getName().text(), "mine");
    EXPECT_EQ(p.at(2)->viewBits, 31);  // not the original's bits
    EXPECT_EQ(p.page->currentProgramIndex, 2);
    p.project->undo();
    EXPECT_EQ(p.page->programs.count, 2);
    // Undo restores the index from before the duplicate along with the list: 0, not the 1 that the
    // add had left.
    EXPECT_EQ(p.page->currentProgramIndex, 0);
    p.project->redo();
    EXPECT_EQ(p.page->programs.count, 3);

    // Deleting the last of several leaves the index past the end until the
    // idle's clamp.
    deleteMixerProgram(p.page);
    EXPECT_STREQ(p.project->undoName().text(), "Delete Program");
    EXPECT_EQ(p.page->programs.count, 2);
    EXPECT_EQ(p.page->currentProgramIndex, 2);
    clampMixerProgram(p.page);
    EXPECT_EQ(p.page->currentProgramIndex, 1);
    p.project->undo();
    EXPECT_EQ(p.page->programs.count, 3);
    // The clamp is not an undo step of its own: undo takes back the delete and restores the index
    // 2 recorded with it, not the clamped 1.
    EXPECT_EQ(p.page->currentProgramIndex, 2);
}

TEST(MixerPrograms, DeletingTheOnlyProgramLeavesAFreshDefault) {
    Page p;
    p.at(0)->setName("only");
    p.at(0)->viewBits = 1;
    // Kept to compare identity. The undo step holds the removed program, so the address stays in
    // use and the fresh default cannot be given the same one.
    CMixerProgram* old = p.at(0);
    deleteMixerProgram(p.page);
    ASSERT_EQ(p.page->programs.count, 1);
    EXPECT_NE(p.at(0), old);
    EXPECT_STREQ(p.at(0)->getName().text(), "program");
    EXPECT_EQ(p.at(0)->viewBits, 31);
    p.project->undo();
    ASSERT_EQ(p.page->programs.count, 1);
    EXPECT_EQ(p.at(0), old);
}

TEST(MixerPrograms, PriorNextAtTheEndsViewBitsAndRename) {
    Page p;
    p.page->addProgram();
    p.page->addProgram();
    p.page->currentProgramIndex = 0;
    stepMixerProgram(p.page, -1);
    EXPECT_EQ(p.page->currentProgramIndex, 0);
    stepMixerProgram(p.page, 1);
    stepMixerProgram(p.page, 1);
    // Three steps forward from 0 in a list of three go 1, 2, 2: stepping stops at the end and does
    // not wrap.
    stepMixerProgram(p.page, 1);
    EXPECT_EQ(p.page->currentProgramIndex, 2);
    p.page->changeFlags = 0;
    toggleMixerViewBit(p.page, viewInputs);
    // The toggle clears the lowest bit of the default: 31 - 1 = 30.
    EXPECT_EQ(p.at(2)->viewBits, 30);
    EXPECT_TRUE(p.page->changeFlags.load() & changeStructure);
    renameMixerProgram(p.page, CStr("Bus view"));
    EXPECT_STREQ(p.at(2)->getName().text(), "Bus view");
    EXPECT_TRUE(p.page->changeFlags.load() & changeProgram);
    // Without a current program these do nothing.
    p.page->currentProgramIndex = 9;
    toggleMixerViewBit(p.page, viewInputs);
    duplicateMixerProgram(p.page);
    deleteMixerProgram(p.page);
    // Neither the duplicate nor the delete fell back to another program for the index 9; either
    // one alone would have changed the count.
    EXPECT_EQ(p.page->programs.count, 3);
}
