// The Shortcuts page driven by real messages: the action tree's groups, a
// key typed by name and the modifier ticks, working at once; a pressed
// function key types nothing; a name of no key takes the key away.
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "../../win/setup_fixture.h"

namespace {

class SetupShortcutsPage : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        add("save", "Save", 's', 32, -3);
        add("render", "Export Project", 0, 0, 0);
        add("play", "Play", -9, 0, -1);
        add("undo", "Undo", 'z', 32, -2);
        add("mute", "Mute", 'm', 0, 4);
        add("strange", "Context seven", 'q', 0, 7);
    }
    CKeyCommand* add(const char* command, const char* caption, int key, int mods, int context) {
        CKeyCommand* k = new CKeyCommand(CStr(command), CStr(caption), key, mods, context);
        project->keyCommands.add(k);
        return k;
    }
    CKeyCommand* command(const char* name) { return project->findCommand(CStr(name)); }
    // The group's node, unfolded, and the row of its command.
    CTreeNode* group(const char* name) {
        CListNode* n = nullptr;
        while (CTreeNode* g = static_cast<CTreeNode*>(dialog->actionTree->root->children->next(n)))
            if (g->text == name) return g;
        return nullptr;
    }
    void selectNode(CTreeNode* node) {
        if (node->parent && node->parent != dialog->actionTree->root) node->parent->expanded = true;
        dialog->actionTree->updateRanges();
        dialog->actionTree->repaint();
        pumpPending();
        const int y = dialog->actionTree->nodeY(node);
        click(dialog->actionTree, 60, y + 8 - dialog->actionTree->vbar->position);
    }
    CTreeNode* commandNode(const char* groupName, const char* caption) {
        CTreeNode* g = group(groupName);
        for (CTreeNode* n : listItems<CTreeNode>(*g->children))
            if (n->text == caption) return n;
        return nullptr;
    }
};

}  // namespace

TEST_F(SetupShortcutsPage, GroupsHoldTheCommandsOfTheirContext) {
    CSetupDialog* d = open(6);
    EXPECT_EQ(d->actionTree->x, 8);
    EXPECT_EQ(d->actionTree->width, 160);
    EXPECT_EQ(d->actionTree->height, 260);
    std::vector<std::string> seen;
    for (CTreeNode* g : listItems<CTreeNode>(*d->actionTree->root->children)) {
        std::string line = g->text.text();
        for (CTreeNode* n : listItems<CTreeNode>(*g->children)) {
            line += "|" + std::string(n->text.text());
            EXPECT_FALSE(n->expandable);
        }
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Common|Export Project", "File|Save", "Edit|Undo", "Transporter|Play",
                                              "Sequencer|Mute"}));
    // Nothing chosen yet: the key and the modifiers are empty and off.
    EXPECT_EQ(d->focused, d->actionTree);
    EXPECT_STREQ(d->keyField->text.text(), "");
    EXPECT_FALSE(d->keyField->enabled);
    EXPECT_FALSE(d->modifierList->enabled);
    EXPECT_FALSE(d->modifierList->vbar->visible);
    saveScreenshot(d, "setup_shortcuts_page");
}

TEST_F(SetupShortcutsPage, ACommandShowsItsKeyAndAGroupEmptiesTheFields) {
    CSetupDialog* d = open(6);
    selectNode(commandNode("File", "Save"));
    EXPECT_STREQ(d->keyField->text.text(), "S");
    EXPECT_TRUE(d->keyField->enabled);
    EXPECT_TRUE(d->modifierList->enabled);
    EXPECT_EQ(listRows(d->modifierList), (std::vector<std::string>{"[ ] Shift", "[x] Ctrl", "[ ] Alt"}));
    selectNode(commandNode("Transporter", "Play"));
    EXPECT_STREQ(d->keyField->text.text(), "ENTER");
    EXPECT_EQ(listRows(d->modifierList), (std::vector<std::string>{"[ ] Shift", "[ ] Ctrl", "[ ] Alt"}));
    selectNode(group("File"));
    EXPECT_STREQ(d->keyField->text.text(), "");
    EXPECT_FALSE(d->keyField->enabled);
    EXPECT_FALSE(d->modifierList->enabled);
    EXPECT_EQ(d->shortcutCommand, nullptr);
    EXPECT_EQ(settings->section("shortcuts"), "");  // looking writes nothing
}

TEST_F(SetupShortcutsPage, ATypedKeyWorksAtOnceAndIsKeptForTheNextStart) {
    CSetupDialog* d = open(6);
    selectNode(commandNode("Common", "Export Project"));
    click(d->keyField);
    ASSERT_EQ(d->focused, d->keyField);
    std::vector<int> stored;
    sendKeyDown(d, 'F');
    stored.push_back(command("render")->key);
    EXPECT_EQ(settings->read("shortcuts", "render"), "0,70");
    sendKeyDown(d, '5');
    stored.push_back(command("render")->key);
    EXPECT_EQ(stored, (std::vector<int>{70, -19}));
    EXPECT_STREQ(d->keyField->text.text(), "F5");
    EXPECT_EQ(settings->read("shortcuts", "render"), "0,-19");
    // The key dispatch finds the command by its new key at once.
    EXPECT_EQ(findKeyCommand(&project->keyCommands, -19, 0, 0), command("render"));
    // Ctrl ticked and unticked.
    tickRow(d->modifierList, 1);
    EXPECT_EQ(settings->read("shortcuts", "render"), "32,-19");
    EXPECT_EQ(findKeyCommand(&project->keyCommands, -19, 32, 0), command("render"));
    tickRow(d->modifierList, 1);
    EXPECT_EQ(settings->read("shortcuts", "render"), "0,-19");
    EXPECT_EQ(listRows(d->modifierList), (std::vector<std::string>{"[ ] Shift", "[ ] Ctrl", "[ ] Alt"}));
}

// The field reports when the focus leaves it, changed or not: the command
// keeps its key, and its line is written.
TEST_F(SetupShortcutsPage, LeavingTheFieldUnchangedWritesTheCommandsLine) {
    CSetupDialog* d = open(6);
    selectNode(commandNode("File", "Save"));
    click(d->keyField);
    sendKeyDown(d, VK_TAB);
    selectNode(commandNode("Sequencer", "Mute"));
    EXPECT_EQ(command("save")->key, 's');
    EXPECT_EQ(settings->section("shortcuts"), "save=32,115|");
}

TEST_F(SetupShortcutsPage, AStrangeSettingsLineShowsInRange) {
    CKeyCommand* k = command("undo");
    k->key = -4711;
    k->modifiers = 0x7FFFFF00 | 32;
    CSetupDialog* d = open(6);
    selectNode(commandNode("Edit", "Undo"));
    EXPECT_STREQ(d->keyField->text.text(), "");
    EXPECT_EQ(listRows(d->modifierList), (std::vector<std::string>{"[ ] Shift", "[x] Ctrl", "[ ] Alt"}));
    EXPECT_EQ(settings->section("shortcuts"), "");
    tickRow(d->modifierList, 0);
    EXPECT_EQ(settings->read("shortcuts", "undo"), "48,-4711");
}

// A name of no key ("ZZZ") left in the field, however the typing ends,
// leaves the command without a key: that is how a key is taken away.
TEST_F(SetupShortcutsPage, ATextNamingNoKeyTakesTheKeyAway) {
    CSetupDialog* d = open(6);
    auto typeZzz = [&] {
        click(d->keyField);
        ASSERT_EQ(d->focused, d->keyField);
        for (int i = 0; i < 3; ++i) sendKeyDown(d, 'Z');
        EXPECT_STREQ(d->keyField->text.text(), "ZZZ");
    };
    selectNode(commandNode("File", "Save"));
    typeZzz();
    sendKeyDown(d, VK_TAB);  // leaves the field
    EXPECT_EQ(command("save")->key, 0);
    EXPECT_EQ(settings->read("shortcuts", "save"), "32,0");
    EXPECT_EQ(findKeyCommand(&project->keyCommands, 'S', 32, -3), nullptr);
    // Chosen again, it shows no key.
    selectNode(commandNode("Sequencer", "Mute"));
    selectNode(commandNode("File", "Save"));
    EXPECT_STREQ(d->keyField->text.text(), "");

    // Left by a click on another command, then by a change of page.
    selectNode(commandNode("Transporter", "Play"));
    typeZzz();
    selectNode(commandNode("Sequencer", "Mute"));
    EXPECT_EQ(command("play")->key, 0);
    EXPECT_EQ(settings->read("shortcuts", "play"), "0,0");
    EXPECT_STREQ(d->keyField->text.text(), "M");
    typeZzz();
    clickTab(2);
    EXPECT_EQ(command("mute")->key, 0);
    EXPECT_EQ(settings->read("shortcuts", "mute"), "0,0");

    // Escape gives the typing up.
    clickTab(6);
    selectNode(commandNode("Edit", "Undo"));
    click(d->keyField);
    sendKeyDown(d, 'K');
    EXPECT_EQ(command("undo")->key, 'K');
    sendKeyDown(d, VK_ESCAPE);
    EXPECT_TRUE(d->visible);
    EXPECT_EQ(command("undo")->key, 'z');
    EXPECT_STREQ(d->keyField->text.text(), "Z");
    EXPECT_EQ(settings->read("shortcuts", "undo"), "32,122");
}

// Keys are given by name: a function, page or Insert key pressed in the
// field is no text and changes neither the field nor the command; typing
// the name sets the key, and the keys that edit the text keep doing so.
TEST_F(SetupShortcutsPage, APressedFunctionKeyTypesNothingAndItsNameSetsIt) {
    CSetupDialog* d = open(6);
    selectNode(commandNode("Common", "Export Project"));
    click(d->keyField);
    ASSERT_EQ(d->focused, d->keyField);
    for (int vk : {VK_F5, VK_F12, VK_PRIOR, VK_NEXT, VK_INSERT}) {
        sendKeyDown(d, vk);
        EXPECT_STREQ(d->keyField->text.text(), "") << vk;
        EXPECT_EQ(command("render")->key, 0) << vk;
        EXPECT_EQ(d->focused, d->keyField) << vk;
    }
    EXPECT_EQ(settings->section("shortcuts"), "");
    typeText(d, "pagedown");
    EXPECT_STREQ(d->keyField->text.text(), "PAGEDOWN");
    EXPECT_EQ(command("render")->key, -13);
    EXPECT_EQ(findKeyCommand(&project->keyCommands, -13, 0, 0), command("render"));
    sendKeyDown(d, VK_HOME);
    sendKeyDown(d, VK_DELETE);
    EXPECT_STREQ(d->keyField->text.text(), "AGEDOWN");
    sendKeyDown(d, VK_TAB);  // left with a name of no key: none
    EXPECT_EQ(command("render")->key, 0);
    EXPECT_EQ(settings->read("shortcuts", "render"), "0,0");
    // Escape after some typing gives back the key from before the edit.
    click(d->keyField);
    typeText(d, "F7");
    EXPECT_EQ(command("render")->key, -21);
    sendKeyDown(d, VK_TAB);
    click(d->keyField);
    sendKeyDown(d, 'Q');
    EXPECT_EQ(command("render")->key, 'Q');
    sendKeyDown(d, VK_ESCAPE);
    EXPECT_EQ(command("render")->key, -21);
    EXPECT_STREQ(d->keyField->text.text(), "F7");
    EXPECT_EQ(settings->read("shortcuts", "render"), "0,-21");
}
