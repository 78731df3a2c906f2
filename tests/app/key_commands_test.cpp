/*
 * Checks the command table that buildKeyCommands puts into a project, and how shortcut lines of
 * the form name=modifiers,key change it. SetUp fills a new project for each test, so a change made
 * by one test cannot reach another. The tests find commands by position or by name, hand over
 * override lines singly or as a list, and read the new modifiers and key from the same command
 * objects.
 */
#include <gtest/gtest.h>

#include "app/key_commands.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/base/str_list.h"

namespace {

class KeyCommands : public testing::Test {
protected:
    void SetUp() override { buildKeyCommands(&project); }
    CKeyCommand* named(const char* name) {
        CListNode* n = nullptr;
        // The walk stops at the first command of that name, so a duplicate further on is not
        // found.
        while (CKeyCommand* k = static_cast<CKeyCommand*>(project.keyCommands.next(n)))
            if (k->command == name) return k;
        return nullptr;
    }
    CProject project{nullptr, true};
};

TEST_F(KeyCommands, DefaultTableHasItsRowsInOrder) {
    ASSERT_EQ(project.keyCommands.count, kDefaultKeyCommands);
    auto at = [&](int i) { return static_cast<CKeyCommand*>(project.keyCommands.getAt(i)); };
    EXPECT_EQ(at(0)->command, "mixer");
    EXPECT_EQ(at(0)->key, -23);
    EXPECT_EQ(at(16)->command, "saveas");
    EXPECT_EQ(at(16)->caption, "Save as...");
    EXPECT_EQ(at(16)->modifiers, 48);
    EXPECT_EQ(at(16)->context, -3);
    EXPECT_EQ(at(78)->command, "showparams");
    EXPECT_EQ(at(78)->caption, "Show track params");
    EXPECT_EQ(named("tempo-track")->key, 0);
    EXPECT_EQ(named("rewindToPlay")->caption, "Rewind to last play");
}

struct OverrideCase {
    const char* line;
    int mods, key;  // of "save" afterwards
};

TEST_F(KeyCommands, ShortcutLinesOverrideByExactName) {
    const OverrideCase cases[] = {
        {"save=32,83", 32, 83},
        {"Save=16,83", 32, 's'},   // the name is compared exactly
        {"save=16", 32, 's'},      // no comma: nothing
        {"save 16,83", 32, 's'},   // no "=": nothing
        {"save=x,83", 32, 83},     // an unparsable number keeps the old value
        {"save=16,y", 16, 's'},
        {"save=64,-20", 64, -20},
    };
    for (const OverrideCase& c : cases) {
        CKeyCommand* save = named("save");
        // The cases share one table, so both fields are reset first; otherwise a line that changes
        // nothing would show the values of the case before it.
        save->modifiers = 32;
        save->key = 's';
        applyShortcutLine(&project.keyCommands, CStr(c.line));
        EXPECT_EQ(save->modifiers, c.mods) << c.line;
        EXPECT_EQ(save->key, c.key) << c.line;
    }
}

TEST_F(KeyCommands, EveryCommandOfTheNameTakesTheOverride) {
    // Since named gives back just one match, the added command is checked through its own pointer.
    CKeyCommand* second = addKeyCommand(&project, 4, "save", CStr("Save too"), 'q', 0);
    CStrList lines;
    lines.add(CStr("save=64,120"));
    lines.add(CStr("nosuchcommand=1,2"));
    applyShortcutOverrides(&project.keyCommands, &lines);
    EXPECT_EQ(named("save")->key, 120);
    EXPECT_EQ(named("save")->modifiers, 64);
    EXPECT_EQ(second->key, 120);
    EXPECT_EQ(second->modifiers, 64);
}

}  // namespace
