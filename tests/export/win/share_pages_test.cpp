// The export dialog's share pages driven by real clicks, over the add-on's
// stand-in: Share, Connect, the Public/Private choice, Upload and the done
// page with the track's address.
#include "export_dialog_fixture.h"

#include <deque>

#include "../../setup/setup_settings.h"
#include "export/scloud_addon.h"
#include "export/share_pages.h"
#include "export/web_messages.h"
#include "framework/gui/edit.h"
#include "test_packages.h"

using namespace exportgui;

namespace {

// Share renders in the temporary folder.
int shareRendersLeft() {
    CStrList dirs, files;
    listFolder(tempFolder(), CStr(".WAV"), &dirs, &files, false);
    int n = 0;
    for (int i = 0; i < files.count(); ++i)
        if (std::string(files.getAt(i).text()).rfind("soundcloud_export", 0) == 0) ++n;
    return n;
}

class SharePages : public ExportDialogTest {
protected:
    void SetUp() override {
        ExportDialogTest::SetUp();
        settings.reset(new CSetupSettings);
        savedMessageBox = webMessageBox;
        webMessageBox = seamMessage;
        program = testTempDir();
        setAddonProgramFolderForTests(CStr(program.c_str()));
        std::string folder = program + "addons\\";
        makeFolder(CStr((program + "addons").c_str()));
        std::string bytes = readFileText(testHostPath(TONAVOQ_SCLOUD_STAND_IN));
        testZipWrite(folder + "scloud.qad", bytes);
        testZipWrite(folder + "scloud.qad.sig",
                     signedFileText(CStr("addon:scloud"), CStr("20160510"),
                                    CStr(testPackageSignature(bytes, "addon:scloud", "20160510").c_str()))
                         .text());
        control = LoadLibraryA((folder + "scloud.qad").c_str());
        set("reset", "");
        registerSharePages();
        shareOpenPage = [](const CStr& a) { runSeams()->opened.push_back(a.text()); };
    }
    void TearDown() override {
        ExportDialogTest::TearDown();
        CExportDialog::sharePageBuilder = nullptr;
        CExportDialog::shareUploader = nullptr;
        if (control) FreeLibrary(control);
        setAddonProgramFolderForTests(CStr());
        webMessageBox = savedMessageBox;
        settings.reset();
    }
    void set(const char* key, const char* value) {
        reinterpret_cast<void (*)(const char*, const char*)>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestSet")))(key, value);
    }
    std::string callLog() { return reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestLog")))(); }
    // A left click in the middle of the dialog's control of that name.
    void press(const char* name) {
        CExportDialog* d = CExportDialog::running;
        ASSERT_NE(nullptr, d);
        CControl* c = dialogControl(d, name);
        ASSERT_NE(nullptr, c) << name;
        d->repaint();
        pumpPending();
        const CPoint o = d->controlOrigin(c);
        setTestClock(clockMs += 1000);
        sendMouse(d, WM_LBUTTONDOWN, o.x + c->width / 2, o.y + c->height / 2, MK_LBUTTON);
        sendMouse(d, WM_LBUTTONUP, o.x + c->width / 2, o.y + c->height / 2);
        pumpPending();
    }
    void shot(const char* name) {
        CExportDialog::running->repaint();
        pumpPending();
        saveScreenshot(CExportDialog::running, name);
    }
    std::unique_ptr<CSetupSettings> settings;
    CTestPackageKey key;
    std::string program;
    HMODULE control = nullptr;
    int (*savedMessageBox)(CWindow*, CStr, CStr, int) = nullptr;
    uint32_t clockMs = 1000;
};

}  // namespace

TEST_F(SharePages, ConnectChoosePrivateUploadUntitledAndShowTheAddress) {
    const int rendersBefore = shareRendersLeft();
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    std::vector<std::string> seen;
    std::string uploaded;
    CWhenReady drive(
        &app, [] { return CExportDialog::running && isShown(CExportDialog::running); },
        [&] {
            CExportDialog* d = CExportDialog::running;
            press("Share");
            EXPECT_EQ(exportPageShare, d->page);
            seen.push_back(dialogControl(d, "Connect") ? "connect" : "no connect");
            shot("share_connect");
            press("Connect");
            EXPECT_EQ(1, settings->readInt("scloud", "connected", 0));
            seen.push_back(dialogControl(d, "Disconnect") ? "connected" : "not connected");
            CLabel* as = dialogControl<CLabel>(d, "Connected as: 'tester'");
            seen.push_back(as ? "as tester" : "no name");
            shot("share_connected");
            set("reset", "");
            CComboBox* sharing = dialogControl<CComboBox>(d, "sharing");
            ASSERT_NE(nullptr, sharing);
            sharing->selected = 1;
            sharing->onChange->fire(sharing);
            EXPECT_EQ("setParam sharing private\n", callLog());
            press("About");
            press("Upload");
        },
        [] {}, 10000);
    CLoopWatchdog watchdog(&app, 30000);
    CWhenReady done(
        &app, [] { return CExportDialog::running && CExportDialog::running->page == exportPageDone; },
        [&] {
            CExportDialog* d = CExportDialog::running;
            CEdit* address = dialogControl<CEdit>(d, "address");
            uploaded = address ? address->text.text() : "<none>";
            shot("share_done");
            press("Close");
        },
        [] {}, 20000);
    runExportDialog(job.get(), CStr("Export Project"), false, nullptr);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ((std::vector<std::string>{"connect", "connected", "as tester"}), seen);
    EXPECT_EQ("http://tracks.example/t/1", uploaded);
    EXPECT_NE(std::string::npos, callLog().find("sendFile untitled\n"));
    EXPECT_EQ((std::vector<std::string>{"http://www.tonavoq.example/addons/scloud"}), seams.opened);
    EXPECT_TRUE(seams.messages.empty()) << (seams.messages.empty() ? "" : seams.messages[0].text);
    // The render went up and went away.
    EXPECT_EQ(rendersBefore, shareRendersLeft());
}

TEST_F(SharePages, WithoutTheOptionalEntryPointsTheDonePageShowsNoAddress) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    FreeLibrary(control);
    std::string folder = program + "addons\\";
    std::string bytes = readFileText(testHostPath(TONAVOQ_SCLOUD_STAND_IN7));
    testZipWrite(folder + "scloud.qad", bytes);
    testZipWrite(folder + "scloud.qad.sig",
                 signedFileText(CStr("addon:scloud"), CStr("20160510"),
                                CStr(testPackageSignature(bytes, "addon:scloud", "20160510").c_str()))
                     .text());
    control = LoadLibraryA((folder + "scloud.qad").c_str());
    set("reset", "");
    bool addressShown = true;
    std::vector<std::string> asked;
    CWhenReady drive(
        &app, [] { return CExportDialog::running && isShown(CExportDialog::running); },
        [&] {
            // Seven entry points: the "available" question, Cancel keeps it.
            runSeams()->onMessage = [&] { asked.push_back(runSeams()->messages.back().title); };
            webMessageBox = [](CWindow*, CStr title, CStr text, int) {
                runSeams()->messages.push_back({title.text(), text.text()});
                return 2;
            };
            press("Share");
            webMessageBox = seamMessage;
            EXPECT_EQ(exportPageShare, CExportDialog::running->page);
            press("Connect");
            press("Upload");
        },
        [] {}, 10000);
    CLoopWatchdog watchdog(&app, 30000);
    CWhenReady done(
        &app, [] { return CExportDialog::running && CExportDialog::running->page == exportPageDone; },
        [&] {
            addressShown = dialogControl(CExportDialog::running, "address") != nullptr;
            press("Close");
        },
        [] {}, 20000);
    runExportDialog(job.get(), CStr("Export Project"), false, nullptr);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_FALSE(addressShown);
    ASSERT_EQ(1u, seams.messages.size());
    EXPECT_EQ("Add-on update", seams.messages[0].title);
}

TEST_F(SharePages, ARefusedUploadSaysSoOnTheUploadingPageAndCloses) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    settings->write("[scloud]\nconnected=1\n");
    set("send", "0");
    std::string progress;
    int pageAtMessage = -1;
    runSeams()->onMessage = [&] {
        CExportDialog* d = CExportDialog::running;
        pageAtMessage = d->page;
        progress = d->progressLabel ? d->progressLabel->caption.text() : "<none>";
        shot("share_uploading");
    };
    CWhenReady drive(
        &app, [] { return CExportDialog::running && isShown(CExportDialog::running); },
        [&] {
            press("Share");
            CEdit* title = dialogControl<CEdit>(CExportDialog::running, "title");
            ASSERT_NE(nullptr, title);
            title->text = "My Song";
            title->onChange->fire(title);
            press("Upload");
        },
        [] {}, 10000);
    CLoopWatchdog watchdog(&app, 30000);
    runExportDialog(job.get(), CStr("Export Project"), false, nullptr);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ((std::vector<std::string>{"Render: Could not upload file"}), messageTexts());
    EXPECT_EQ(exportPageUploading, pageAtMessage);
    EXPECT_EQ("Uploading 'My Song'...", progress);
    EXPECT_NE(std::string::npos, callLog().find("sendFile My Song\n"));
}
