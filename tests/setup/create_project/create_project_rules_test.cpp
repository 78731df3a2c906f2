// The create-project dialog's rules: the recent rows and its answer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/base/str_list.h"
#include "setup/create_project/create_project_rules.h"

namespace {

// Stands in for the disk: recentProjectRows asks cprExists about a path, and that looks here. The
// set outlives a single call, so it has to be refilled before each one.
std::set<std::string> cprExisting;
bool cprExists(const CStr& path) { return cprExisting.count(path.text()) > 0; }

// Each entry is closed by a bar, so one string comparison checks count, order and empty entries
// together.
std::string cprJoined(const CStrList& list) {
    std::string s;
    for (int i = 0; i < list.count(); ++i) s += std::string(list.getAt(i).text()) + "|";
    return s;
}

}  // namespace

TEST(CreateProjectRules, RecentRowsComeFromTheFirstTwentyLinesNamingExistingFiles) {
    cprExisting = {"c:\\a\\song.qv", "d:\\x.y\\two.parts.qv"};
    CStrList lines, names, paths;
    // Three lines drop out: the first names a file missing from the set, "2=" has no path and the
    // junk line has no "=". A row's name loses its folder and only its last extension, so
    // two.parts.qv becomes "two.parts".
    for (const char* l : {"0=c:\\gone.qv", "1=c:\\a\\song.qv", "2=", "junk without value", "3=d:\\x.y\\two.parts.qv"})
        lines.add(CStr(l));
    recentProjectRows(lines, cprExists, &names, &paths);
    EXPECT_EQ(cprJoined(names), "song|two.parts|");
    EXPECT_EQ(cprJoined(paths), "c:\\a\\song.qv|d:\\x.y\\two.parts.qv|");

    cprExisting.clear();
    CStrList many, manyNames, manyPaths;
    // All 25 files exist, so only the limit of twenty can shorten the result; the last row kept is
    // p19.
    for (int i = 0; i < 25; ++i) {
        const std::string p = "c:\\p" + std::to_string(i) + ".qv";
        cprExisting.insert(p);
        many.add(CStr((std::to_string(i) + "=" + p).c_str()));
    }
    recentProjectRows(many, cprExists, &manyNames, &manyPaths);
    ASSERT_EQ(manyNames.count(), 20);
    EXPECT_STREQ(manyNames.getAt(19).text(), "p19");
}

TEST(CreateProjectRules, TheAnswerFollowsTheModeTheButtonAndTheChoice) {
    CStrList templates;
    for (int i = 0; i < kProjectTemplateCount; ++i) templates.add(CStr(projectTemplateName(i)));
    CStrList recent;
    recent.add(CStr("c:\\a\\song.qv"));
    CStrList none;
    struct Case {
        int mode;
        bool ok;
        int choice;
        const CStrList* names;
        int answer;
        const char* path;
    };
    // Bit 1 answers with the template's index and bit 2 answers -1 with the recent path; bits 4
    // and 8 change neither. Without OK, or with neither bit set, the answer is -2.
    const Case cases[] = {
        {1, true, 5, &templates, 5, ""},
        {1 | 4 | 8, true, 0, &templates, 0, ""},
        {1, false, 5, &templates, -2, ""},
        {1, true, -1, &templates, -1, ""},  // nothing selected: an empty path, which opens nothing
        {2, true, 0, &recent, -1, "c:\\a\\song.qv"},
        {2 | 4 | 8, true, 0, &recent, -1, "c:\\a\\song.qv"},
        {4 | 8, true, -1, &none, -2, ""},  // a mode without templates: no list, no template
        {0, true, 3, &templates, -2, ""},
    };
    for (const Case& c : cases) {
        CStr path;
        EXPECT_EQ(createProjectAnswer(c.mode, c.ok, c.choice, *c.names, &path), c.answer) << c.mode << " " << c.choice;
        EXPECT_EQ(std::string(path.text()), c.path);
    }
    EXPECT_STREQ(projectTemplateName(5), "Guitar Project");
    EXPECT_STREQ(projectTemplateName(7), "");
}
