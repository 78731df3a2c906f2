#include <gtest/gtest.h>

#include "engine/engine_links.h"
#include "setup/dialog/shortcut_rules.h"
#include "../setup_settings.h"

TEST(ShortcutRules, GroupsHoldTheirContexts) {
    const char* names[] = {"Common", "File", "Edit", "Transporter", "Sequencer"};
    const int contexts[] = {0, -3, -2, -1, 4};
    for (int g = 0; g < kShortcutGroups; ++g) {
        EXPECT_STREQ(shortcutGroupName(g), names[g]);
        EXPECT_EQ(shortcutGroupContext(g), contexts[g]);
        EXPECT_EQ(shortcutGroupOf(contexts[g]), g);
    }
    for (int context : {7, 14, 1, -4}) EXPECT_EQ(shortcutGroupOf(context), -1) << context;
}

TEST(ShortcutRules, TypingFThenFiveStoresTheLetterThenF5) {
    CSetupSettings settings;
    CKeyCommand k(CStr("render"), CStr("Export Project"), 0, 0, 0);
    EXPECT_TRUE(takeShortcutKeyText(&k, CStr("F")));
    EXPECT_EQ(k.key, 70);
    EXPECT_EQ(settings.read("shortcuts", "render"), "0,70");
    EXPECT_TRUE(takeShortcutKeyText(&k, CStr("F5")));
    EXPECT_EQ(k.key, -19);
    EXPECT_EQ(settings.read("shortcuts", "render"), "0,-19");
    // An unfinished name is no key.
    EXPECT_TRUE(takeShortcutKeyText(&k, CStr("PAGE")));
    EXPECT_EQ(k.key, 0);
    EXPECT_EQ(settings.read("shortcuts", "render"), "0,0");
    EXPECT_FALSE(takeShortcutKeyText(&k, CStr("")));
    EXPECT_EQ(k.key, 0);
}

// The field reports when the focus leaves it, changed or not, and the line
// is written each time. The name of the key the command has keeps the key
// as it is held (a letter in either case, the character "*").
TEST(ShortcutRules, TheNameOfTheKeyTheCommandHasKeepsItAndWritesItsLine) {
    CSetupSettings settings;
    CKeyCommand save(CStr("save"), CStr("Save"), 's', 32, -3);
    CKeyCommand pad(CStr("mul"), CStr("Pad"), '*', 0, 0);
    EXPECT_FALSE(takeShortcutKeyText(&save, CStr("S")));
    EXPECT_FALSE(takeShortcutKeyText(&pad, CStr("*")));
    EXPECT_EQ(save.key, 's');
    EXPECT_EQ(pad.key, '*');
    EXPECT_EQ(settings.read("shortcuts", "save"), "32,115");
    EXPECT_EQ(settings.read("shortcuts", "mul"), "0,42");
}

// Typed letter by letter, the text left in the field is the key: one that
// names no key leaves the command without a key, which is how a key is
// taken away; an emptied field changes nothing.
TEST(ShortcutRules, TheTextLeftInTheFieldIsTheKeyAndNoKeyNameRemovesIt) {
    CSetupSettings settings;
    CKeyCommand k(CStr("render"), CStr("Export Project"), -19, 0, 0);
    struct Case {
        const char* typed;  // letter by letter
        int key;
        const char* line;  // "<none>" when nothing is written
    };
    const Case cases[] = {
        {"ZZZ", 0, "0,0"},
        {"PAGE", 0, "0,0"},
        {"", -19, "<none>"},
        {"PAGEUP", -12, "0,-12"},
        {"F5", -19, "0,-19"},
        {"X", 'X', "0,88"},
    };
    for (const Case& c : cases) {
        k.key = -19;
        settings.write("");
        CStr text;
        for (const char* p = c.typed; *p; ++p) {
            text = text + CStr(*p);
            takeShortcutKeyText(&k, text);
        }
        takeShortcutKeyText(&k, text);  // the focus leaves
        EXPECT_EQ(k.key, c.key) << c.typed;
        EXPECT_EQ(settings.read("shortcuts", "render"), c.line) << c.typed;
    }
}

TEST(ShortcutRules, ModifierTicksToggleTheirBit) {
    CSetupSettings settings;
    CKeyCommand k(CStr("render"), CStr("Export Project"), -19, 0, 0);
    toggleShortcutModifier(&k, 32);
    EXPECT_EQ(settings.read("shortcuts", "render"), "32,-19");
    toggleShortcutModifier(&k, 16);
    EXPECT_EQ(settings.read("shortcuts", "render"), "48,-19");
    toggleShortcutModifier(&k, 32);
    EXPECT_EQ(settings.read("shortcuts", "render"), "16,-19");
    toggleShortcutModifier(&k, 16);
    EXPECT_EQ(settings.read("shortcuts", "render"), "0,-19");
    // A damaged line's other bits go with the first toggle.
    k.modifiers = 0x7FFFFF00 | 64;
    toggleShortcutModifier(&k, 16);
    EXPECT_EQ(k.modifiers, 80);
    toggleShortcutModifier(&k, 8);  // not a modifier: nothing
    EXPECT_EQ(k.modifiers, 80);
}
