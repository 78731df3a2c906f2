/*
 * Builds a main window on a project for each test and takes it down again, with the settings file
 * in the test's temporary folder. SetUp points the shell's message box and save-path question at
 * functions here, so a test reads shownMessages and presets nextAnswer and nextSavePath. The
 * settings are written before makeWindow runs, and TearDown deletes the window before the project
 * and the app it was built with.
 */
#include "shell_fixture.h"

std::vector<ShownMessage> shownMessages;
int nextAnswer = 1;
std::string nextSavePath;

namespace {

int recordMessage(CWindow*, CStr title, CStr text, int buttons) {
    shownMessages.push_back({title.text(), text.text(), buttons});
    return nextAnswer;
}

CStr answerSavePath(CWindow*, CStr, CStr, CStr) { return CStr(nextSavePath.c_str()); }

}  // namespace

void ShellFixture::SetUp() {
    dir = testTempDir();
    setSettingsFilePath(CStr((dir + "tonavoQV.ini").c_str()));
    ini = new CIniFile(settingsFilePath());
    // No start-with dialog and no update question unless a test asks.
    ini->writeInt(CStr("options"), CStr("startwith"), 1);
    ini->writeInt(CStr("options"), CStr("check-updates"), 1);
    // Called after the two defaults above, so a derived fixture can overwrite them.
    writeSettings(*ini);
    shownMessages.clear();
    nextAnswer = 1;
    nextSavePath.clear();
    shellMessageBox = recordMessage;
    shellAskSavePath = answerSavePath;
    app = new CApp;
    project = new CProject(nullptr, true);
    currentProject.store(project);
    window = makeWindow();
    project->mainWindow = window;
    project->createPorts();
}

CMainWindow* ShellFixture::makeWindow() {
    const int32_t flags = windowCaption | windowApp | windowResizable | windowMinimizeBox | windowMaximizeBox |
                          windowFrameOnly;
    return new CMainWindow(project, app, nullptr, flags, CStr(), 0, 0, 100, 100);
}

void ShellFixture::TearDown() {
    project->mainWindow = nullptr;
    delete window;
    currentProject.store(nullptr);
    delete project;
    delete app;
    delete ini;
    setProjectFileHandlers(nullptr, nullptr);
    setSettingsFilePath(CStr());
}
