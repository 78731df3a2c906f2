// The key command table as the program's windows use it: a key no control
// and no window took goes through the component window's dispatch, which
// runs the first command of the table for the key, the modifiers and the
// window's component type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_commands.h"
#include "engine/comp.h"
#include "engine/comp_panel.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/gui/app.h"

namespace {

// A component window that records the commands handed to it.
class CRecordingPanel : public CCompPanel {
public:
    CRecordingPanel(CComp* c, CApp* app) : CCompPanel(c, app, nullptr, windowCaption, "Keys", 700, 520, 200, 120) {}
    bool runCommand(CKeyCommand* k) override {
        ran = k->command.text();
        return handles;
    }
    std::string ran;
    bool handles = true;
};

class KeyDispatch : public testing::Test {
protected:
    void SetUp() override { buildKeyCommands(&project); }
    // What the key runs in a window of a component of that type.
    std::string run(int key, int mods, int type) {
        CComp comp(&project);
        comp.type = type;
        CRecordingPanel panel(&comp, &app);
        const bool taken = panel.keyDown(key, mods);
        EXPECT_EQ(taken, !panel.ran.empty());
        return panel.ran.empty() ? "(none)" : panel.ran;
    }
    CApp app;
    CProject project{nullptr, true};
};

struct KeyCase {
    int key, mods, type;
    const char* command;
};

TEST_F(KeyDispatch, KeysRunTheFirstMatchingCommandOfTheWindowsType) {
    const KeyCase cases[] = {
        {'f', 32, compSequencer, "find"},      // find comes before freeze
        {'F', 32, compSynth, "find"},          // either case of the letter
        {'x', 16, compSequencer, "snapNext"},  // before crossfade
        {'s', 0, compSequencer, "solo"},       // sequencer windows only
        {'S', 0, compSequencer, "solo"},
        {'s', 0, compSynth, "(none)"},
        {'s', 0, 0, "(none)"},
        {'s', 32, compSequencer, "save"},      // the file context applies everywhere
        {'s', 32, compSynth, "save"},
        {'s', 32 | 64, compSequencer, "(none)"},  // an extra modifier matches nothing
        {'s', 48, compSynth, "saveas"},
        {'0', 0, compSynth, "stop"},           // digit 0, not the letter O
        {'o', 0, compSequencer, "objectbar"},
        {'o', 0, compSynth, "(none)"},
        {-9, 0, compSynth, "play"},
        {-9, 16, compSynth, "playselection"},
        {'+', 32, compSequencer, "trackzoomin"},
        {0, 0, compSequencer, "(none)"},       // tempo-track has no key
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(run(c.key, c.mods, c.type), c.command) << c.key << "/" << c.mods << "/" << c.type;
}

// The first match is the only one tried, even when its window declines it;
// the lookup the windows use is the one the table's callers get.
TEST_F(KeyDispatch, OnlyTheFirstMatchRuns) {
    CComp comp(&project);
    comp.type = compSequencer;
    CRecordingPanel panel(&comp, &app);
    panel.handles = false;
    EXPECT_FALSE(panel.dispatchKeyCommand('f', 32));
    EXPECT_EQ(panel.ran, "find");
    CKeyCommand* k = findKeyCommand(&project.keyCommands, 'f', 32, compSequencer);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->command, "find");
}

// Menus and hints show a command's key only where that key runs it: in the
// sequencer's windows Ctrl+F is "find", so "freeze" shows none; a command
// of another window's type shows none; a key given on the Shortcuts page
// shows once nothing before it takes the key.
TEST_F(KeyDispatch, AMenuShowsOnlyAKeyThatRunsItsCommand) {
    struct ShownKey {
        const char* command;
        int type;
        const char* keys;
    };
    const ShownKey cases[] = {
        {"freeze", compSequencer, ""},
        {"find", compSequencer, "CTRL+F"},
        {"glue", compSequencer, "CTRL+G"},
        {"crossfade", compSequencer, ""},     // Shift+X is "snapNext"
        {"snapNext", compSequencer, "SHIFT+X"},
        {"solo", compSequencer, "S"},
        {"solo", compProject, ""},             // a sequencer window's command
        {"save", compProject, "CTRL+S"},
        {"mixer", compProject, "F9"},
        {"tempo-track", compSequencer, ""},  // no key
        {"nothing", compSequencer, ""},
    };
    for (const ShownKey& c : cases)
        EXPECT_EQ(std::string(keyCommandName(commandWithKey(&project.keyCommands, CStr(c.command), c.type), "+").text()),
                  c.keys)
            << c.command << "/" << c.type;
    project.findCommand(CStr("freeze"))->modifiers = 32 | 16;
    EXPECT_EQ(std::string(keyCommandName(commandWithKey(&project.keyCommands, CStr("freeze"), compSequencer), "+").text()),
              "CTRL+SHIFT+F");
}

}  // namespace
