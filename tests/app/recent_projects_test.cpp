/*
 * Feeds an ini file and a made-up set of existing paths to updateRecentList and checks the list it
 * fills and the keys it writes back. The fixture stores five numbered entries. The existence check
 * is passed in as a function, so no project file has to be on the disk.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/recent_projects.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "test_support.h"

namespace {

// Shared by the whole test program, so SetUp assigns it anew and one test's paths cannot leak into
// the next.
std::set<std::string> present;
bool fakeExists(const CStr& p) { return present.count(p.text()) > 0; }

class RecentProjects : public testing::Test {
protected:
    void SetUp() override {
        present = {"C:\\a.qv", "C:\\B.qv", "C:\\c.qv", "C:\\new.qv"};
        ini.writeString(CStr("recent"), CStr("0"), CStr("C:\\a.qv"));
        ini.writeString(CStr("recent"), CStr("1"), CStr("C:\\gone.qv"));
        ini.writeString(CStr("recent"), CStr("2"), CStr("C:\\b.QV"));
        ini.writeString(CStr("recent"), CStr("3"), CStr("C:\\c.qv"));
        ini.writeString(CStr("recent"), CStr("4"), CStr("c:\\C.QV"));
        // The lookup in the set is case-sensitive, so each spelling stored in the ini has to be
        // present by itself. Only gone.qv counts as missing.
        present.insert("C:\\b.QV");
        present.insert("c:\\C.QV");
    }
    CIniFile ini{CStr((testTempDir() + "tonavoQV.ini").c_str())};
};

TEST_F(RecentProjects, LoadingTakesExistingFilesInKeyOrder) {
    CStrList list;
    updateRecentList(&ini, &list, CStr(), fakeExists);
    // Five entries less the missing one. On a plain load c.qv and C.QV both stay, as names
    // differing in case are not merged here.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.getAt(0), "C:\\a.qv");
    EXPECT_EQ(list.getAt(1), "C:\\b.QV");
}

// Only entries naming the added file (in any case) are dropped; the others
// keep their order as stored.
TEST_F(RecentProjects, AddedPathGoesFirstAndSameFileInOtherCaseIsDropped) {
    CStrList list;
    updateRecentList(&ini, &list, CStr("C:\\B.qv"), fakeExists);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.getAt(0), "C:\\B.qv");
    EXPECT_EQ(list.getAt(1), "C:\\a.qv");
    EXPECT_EQ(list.getAt(2), "C:\\c.qv");
    EXPECT_EQ(list.getAt(3), "c:\\C.QV");
    EXPECT_EQ(ini.readString(CStr("last"), CStr("project"), CStr()), "C:\\B.qv");
    EXPECT_EQ(ini.readString(CStr("recent"), CStr("1"), CStr()), "C:\\a.qv");
    EXPECT_EQ(ini.readString(CStr("recent"), CStr("3"), CStr()), "c:\\C.QV");
    // The new list has four entries, keys 0 to 3, so the old key 4 must go or a later load would
    // bring it back.
    EXPECT_EQ(ini.readString(CStr("recent"), CStr("4"), CStr()), "");
}

TEST_F(RecentProjects, MissingFileChangesNothing) {
    CStrList list;
    list.add(CStr("kept"));
    updateRecentList(&ini, &list, CStr("C:\\nothere.qv"), fakeExists);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(ini.readString(CStr("last"), CStr("project"), CStr()), "");
}

TEST_F(RecentProjects, TheListKeepsTwentyOneAndReadsBackTwenty) {
    ini.deleteSection(CStr("recent"));
    present.clear();
    for (int i = 0; i < 25; ++i) {
        std::string p = "C:\\p" + std::to_string(i) + ".qv";
        present.insert(p);
        // Keys 0 to 19 hold p0 to p19; p20 to p24 exist but are not stored.
        if (i < 20) ini.writeString(CStr("recent"), intToStr(i), CStr(p.c_str()));
    }
    present.insert("C:\\top.qv");
    CStrList list;
    updateRecentList(&ini, &list, CStr("C:\\top.qv"), fakeExists);
    EXPECT_EQ(list.count(), 21);
    EXPECT_EQ(ini.readString(CStr("recent"), CStr("20"), CStr()), "C:\\p19.qv");
    CStrList again;
    updateRecentList(&ini, &again, CStr(), fakeExists);
    // Key 20 was written with p19, yet reading stops after keys 0 to 19.
    EXPECT_EQ(again.count(), 20);
}

}  // namespace
