// The export dialog's share pages driven by real clicks, over the add-on's
// stand-in: Share, Connect, the Public/Private choice, Upload and the done
// page with the track's address.
// Sockets before <windows.h>.
#include "test_http_server.h"
#include "export_dialog_fixture.h"

#include <deque>
#include <functional>

#include "../../setup/setup_settings.h"
#include "export/scloud_addon.h"
#include "export/share_pages.h"
#include "export/web_messages.h"
#include "export/web_request.h"
#include "framework/gui/edit.h"
#include "test_packages.h"

using namespace exportgui;

namespace {

// The share render's one name in the temporary folder, with ext.
std::string shareRenderFile(const char* ext) {
    return std::string(tempFolder().text()) + "soundcloud_export" + ext;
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
        makeFolder(CStr((program + "addons").c_str()));
        installStandIn(TONAVOQ_SCLOUD_STAND_IN);
        registerSharePages();
        shareOpenPage = [](const CStr& a) { runSeams()->opened.push_back(a.text()); };
    }
    void TearDown() override {
        ExportDialogTest::TearDown();
        CExportDialog::sharePageBuilder = nullptr;
        CExportDialog::shareUploader = nullptr;
        CExportDialog::shareKey = nullptr;
        if (control) FreeLibrary(control);
        setAddonProgramFolderForTests(CStr());
        webMessageBox = savedMessageBox;
        settings.reset();
    }
    // The add-on in the add-ons folder becomes that stand-in, signed; its
    // script and log start empty. The last one's binding must be gone.
    void installStandIn(const char* library) {
        if (control) FreeLibrary(control);
        const std::string folder = program + "addons\\";
        const std::string bytes = readFileText(testHostPath(library));
        testZipWrite(folder + "scloud.qad", bytes);
        testZipWrite(folder + "scloud.qad.sig",
                     signedFileText(CStr("addon:scloud"), CStr("20160510"),
                                    CStr(testPackageSignature(bytes, "addon:scloud", "20160510").c_str()))
                         .text());
        control = LoadLibraryA((folder + "scloud.qad").c_str());
        set("reset", "");
    }
    void set(const char* key, const char* value) {
        reinterpret_cast<void (*)(const char*, const char*)>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestSet")))(key, value);
    }
    std::string callLog() { return reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestLog")))(); }
    // What the add-on's last sc_sendFile found: extension and size.
    std::string sent() { return reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestSent")))(); }
    // The path the add-on's last sc_sendFile was given.
    std::string sentPath() {
        return reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestSentPath")))();
    }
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
    // Presses "Share" once the dialog shows and closes it; gives the page
    // it was left on. The web services' seams go back to their defaults.
    int shareThenClose() {
        int pageAfter = -1;
        CWhenReady drive(
            &app, [] { return CExportDialog::running && isShown(CExportDialog::running); },
            [&] {
                press("Share");
                pageAfter = CExportDialog::running->page;
                CExportDialog::running->close();
            },
            [] {}, 10000);
        CLoopWatchdog watchdog(&app, 30000);
        runExportDialog(job.get(), CStr("Export Project"), false, nullptr);
        setConnectRouteForTests(nullptr);
        setProductsServiceUrlForTests(CStr());
        EXPECT_FALSE(watchdog.fired);
        return pageAfter;
    }
    // Runs the dialog: `onShown` once it shows, "Close" on the done page;
    // gives whether the done page came.
    bool runShareDialog(const std::function<void()>& onShown) {
        bool donePage = false;
        CWhenReady drive(
            &app, [] { return CExportDialog::running && isShown(CExportDialog::running); }, [&] { onShown(); },
            [] {}, 10000);
        CWhenReady done(
            &app, [] { return CExportDialog::running && CExportDialog::running->page == exportPageDone; },
            [&] {
                donePage = true;
                press("Close");
            },
            [] {}, 20000);
        CLoopWatchdog watchdog(&app, 30000);
        runExportDialog(job.get(), CStr("Export Project"), false, nullptr);
        EXPECT_FALSE(watchdog.fired);
        return donePage;
    }
    // Presses "Share" and then "Upload" once the dialog shows, and "Close"
    // on the done page; gives whether the done page came.
    bool shareUploadAndClose() {
        return runShareDialog([&] {
            press("Share");
            press("Upload");
        });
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
            CLabel* name = dialogControl<CLabel>(d, "Track name");
            ASSERT_NE(nullptr, name);
            EXPECT_EQ((std::vector<int>{4, 64, 64, 18}), (std::vector<int>{name->x, name->y, name->width, name->height}));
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
    EXPECT_EQ(shareRenderFile(".wav"), sentPath());
}

TEST_F(SharePages, WithoutTheOptionalEntryPointsTheDonePageShowsNoAddress) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    installStandIn(TONAVOQ_SCLOUD_STAND_IN7);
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

// The Public/Private list asks the add-on only for what it has: its choice
// goes out through sc_setParam alone, and "Private" is preselected from
// sc_getParam alone.
TEST_F(SharePages, ThePublicPrivateListUsesEachOptionalEntryPointTheAddonHas) {
    struct Case {
        const char* name;
        const char* library;
        int preselected;
        const char* logAfterPrivate;
    };
    const Case cases[] = {
        {"both", TONAVOQ_SCLOUD_STAND_IN, 1, "setParam sharing private\n"},
        {"sc_setParam only", TONAVOQ_SCLOUD_STAND_IN_SET, 0, "setParam sharing private\n"},
        {"sc_getParam only", TONAVOQ_SCLOUD_STAND_IN_GET, 1, ""},
        {"neither", TONAVOQ_SCLOUD_STAND_IN7, 0, ""},
    };
    clipPart(audioTrack("Tone"), 0);
    settings->write("[scloud]\nconnected=1\n");
    for (const Case& c : cases) {
        exportJob();  // the last case's binding goes with its job
        installStandIn(c.library);
        set("sharing", "private");
        int preselected = -1;
        std::string log = "<no list>";
        CWhenReady drive(
            &app, [] { return CExportDialog::running && isShown(CExportDialog::running); },
            [&] {
                // An add-on short of an optional entry point is offered an
                // update: Cancel keeps it.
                webMessageBox = [](CWindow*, CStr, CStr, int) { return 2; };
                press("Share");
                webMessageBox = seamMessage;
                CComboBox* sharing = dialogControl<CComboBox>(CExportDialog::running, "sharing");
                if (sharing) {
                    preselected = sharing->selected;
                    set("reset", "");
                    sharing->selected = 1;
                    sharing->onChange->fire(sharing);
                    log = callLog();
                }
                CExportDialog::running->close();
            },
            [] {}, 10000);
        CLoopWatchdog watchdog(&app, 30000);
        runExportDialog(job.get(), CStr("Export Project"), false, nullptr);
        EXPECT_FALSE(watchdog.fired) << c.name;
        EXPECT_EQ(c.preselected, preselected) << c.name;
        EXPECT_EQ(c.logAfterPrivate, log) << c.name;
    }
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

namespace {
CExportDialog* cancelDuring = nullptr;
std::string uploadingPage;
CAudioFile* writerThenCancel(const CStr& path) {
    // The render's first block is made before the pump takes the click.
    CExportDialog* d = CExportDialog::running;
    CLabel* label = d ? d->progressLabel : nullptr;
    CButton* cancel = d ? dialogControl<CButton>(d, "Cancel") : nullptr;
    if (label && cancel) {
        char text[160];
        std::snprintf(text, sizeof text, "%s %d,%d %dx%d|Cancel %d,%d %dx%d", label->caption.text(), label->x, label->y,
                      label->width, label->height, d->client->width - cancel->x - cancel->width,
                      d->client->height - cancel->y - cancel->height, cancel->width, cancel->height);
        uploadingPage = text;
        const CPoint o = d->controlOrigin(cancel);
        postClick(d, o.x + cancel->width / 2, o.y + cancel->height / 2);
    }
    return createAudioFileForWriting(path);
}
}  // namespace

// The uploading page: "Processing..." at (4, 16), 256 x 18, and "Cancel" at
// the bottom right, which stops the render: nothing is uploaded and the
// dialog closes.
TEST_F(SharePages, CancelOnTheUploadingPageStopsTheRunBeforeTheUpload) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    settings->write("[scloud]\nconnected=1\n");
    uploadingPage.clear();
    exportCreateWriter = writerThenCancel;
    const bool donePage = shareUploadAndClose();
    EXPECT_EQ("Processing... 4,16 256x18|Cancel 8,8 48x24", uploadingPage);
    EXPECT_TRUE(job->cancelled);
    EXPECT_FALSE(donePage);
    EXPECT_EQ(std::string::npos, callLog().find("sendFile")) << callLog();
    EXPECT_TRUE(seams.messages.empty()) << (seams.messages.empty() ? "" : seams.messages[0].text);
}

// Return on the page for connecting starts "Upload" as on the connected
// page: the run connects on its own and uploads. Only "Connect" and
// "Disconnect" write [scloud] connected; the run's connect does not.
TEST_F(SharePages, ReturnOnThePageForConnectingStartsTheUpload) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    settings->write("[scloud]\nconnected=0\n");
    bool connectShown = false;
    const bool donePage = runShareDialog([&] {
        CExportDialog* d = CExportDialog::running;
        press("Share");
        connectShown = dialogControl(d, "Connect") != nullptr;
        postKey(d, VK_RETURN);
    });
    EXPECT_TRUE(connectShown);
    EXPECT_TRUE(donePage);
    EXPECT_NE(std::string::npos, callLog().find("connect 0\nsendFile untitled\n")) << callLog();
    EXPECT_EQ(0, settings->readInt("scloud", "connected", -1));
}

#ifdef TONAVOQ_MP3_STAND_IN
// The format MP3: the add-on gets the encoder's "soundcloud_export.mp3",
// whatever it answers; the WAV it was made from goes, the MP3 stays.
TEST_F(SharePages, AnMp3ShareSendsTheMp3AndLeavesItWhateverTheAnswer) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    exportMp3Program = CStr(testHostPath(TONAVOQ_MP3_STAND_IN).c_str());
    settings->write("[scloud]\nconnected=1\n");
    for (const char* answer : {"1", "0"}) {
        SCOPED_TRACE(answer);
        seams.messages.clear();
        job->fileType = exportMp3;
        set("reset", "");
        set("send", answer);
        EXPECT_EQ(std::string(answer) == "1", shareUploadAndClose());
        // The stand-in encoder's output (a short WAV under the MP3's name),
        // there when the add-on was handed it.
        EXPECT_EQ(0u, sent().find(".mp3 ")) << sent();
        EXPECT_EQ(std::string::npos, sent().find("missing")) << sent();
        EXPECT_EQ(shareRenderFile(".mp3"), sentPath());
        EXPECT_EQ(std::string(answer) == "1" ? std::vector<std::string>{}
                                             : std::vector<std::string>{"Render: Could not upload file"},
                  messageTexts());
        releaseWriters();
        EXPECT_FALSE(fileExists(CStr(shareRenderFile(".wav").c_str())));
        EXPECT_TRUE(fileExists(CStr(shareRenderFile(".mp3").c_str())));
    }
}
#endif

// A share renders one WAV, "soundcloud_export.wav" in the temporary folder,
// also with the multi-track option set: a file of that name goes first, and
// the render stays there after the upload, sent or refused.
TEST_F(SharePages, AShareRendersSoundcloudExportWavInTheTemporaryFolderAndLeavesIt) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    job->multitrack = 1;
    settings->write("[scloud]\nconnected=1\n");
    const std::string wav = shareRenderFile(".wav");
    for (const char* answer : {"1", "0"}) {
        SCOPED_TRACE(answer);
        testZipWrite(wav, "an earlier share's file");
        seams.messages.clear();
        set("reset", "");
        set("send", answer);
        shareUploadAndClose();
        EXPECT_EQ(wav, sentPath());
        EXPECT_TRUE(seams.opened.empty());
        releaseWriters();
        CAudioFile back;
        ASSERT_TRUE(back.open(CStr(wav.c_str())));
        EXPECT_EQ(2 * kGuiRate, back.frameCount);
    }
}

// A share with nothing to render leaves the file it made for the render in
// the temporary folder, a header and no frames, and uploads nothing; an
// earlier share's file went first.
TEST_F(SharePages, AShareWithNothingToRenderLeavesItsEmptyFileInTheTemporaryFolder) {
    audioTrack("Silent");
    exportJob();
    job->sampleRate = 48000;
    settings->write("[scloud]\nconnected=1\n");
    const std::string wav = shareRenderFile(".wav");
    testZipWrite(wav, "an earlier share's file");
    set("reset", "");
    EXPECT_FALSE(shareUploadAndClose());
    EXPECT_EQ((std::vector<std::string>{"Render: Nothing to render"}), messageTexts());
    EXPECT_EQ(std::string::npos, callLog().find("sendFile"));
    releaseWriters();
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(wav.c_str())));
    EXPECT_EQ(0, back.frameCount);
    EXPECT_EQ(48000.0f, back.sampleRate);
}

// Return and space on the connected share page act as "Upload"; a space
// typed into the track name is the name's.
TEST_F(SharePages, ReturnAndSpaceUploadAndASpaceTypedIntoTheNameStaysThere) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    settings->write("[scloud]\nconnected=1\n");
    struct {
        int key;
        const char* typed;  // into the track name first, or null
        const char* title;
    } cases[] = {{VK_RETURN, "My Song", "My Song"}, {VK_SPACE, nullptr, "untitled"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        set("reset", "");
        job->title = CStr();
        std::string typed;
        const bool donePage = runShareDialog([&] {
            CExportDialog* d = CExportDialog::running;
            press("Share");
            if (c.typed) {
                press("title");
                typeText(d, c.typed);
                CEdit* title = dialogControl<CEdit>(d, "title");
                typed = title ? title->text.text() : "<none>";
                if (c.key == VK_RETURN) shot("share_typed_name");
            }
            EXPECT_EQ(exportPageShare, d->page);
            postKey(d, c.key);
        });
        EXPECT_TRUE(donePage);
        if (c.typed) {
            EXPECT_EQ(c.typed, typed);
        }
        EXPECT_NE(std::string::npos, callLog().find(std::string("sendFile ") + c.title + "\n")) << callLog();
        EXPECT_TRUE(seams.messages.empty()) << (seams.messages.empty() ? "" : seams.messages[0].text);
    }
}

// No network and no add-on: the user agrees to the download, is told that
// it failed, and then that no add-on is loaded.
TEST_F(SharePages, WithoutANetworkTheFailedDownloadIsFollowedByAddonNotLoaded) {
    clipPart(audioTrack("Tone"), 0);
    exportJob();
    FreeLibrary(control);
    control = nullptr;
    deleteFile(CStr((program + "addons\\scloud.qad").c_str()));
    deleteFile(CStr((program + "addons\\scloud.qad.sig").c_str()));
    int port;
    {
        CTestHttpServer gone({}, 0);
        port = gone.port;
    }
    setConnectRouteForTests(testOnlyLoopback);
    setProductsServiceUrlForTests(
        CStr(("http://" + testServerHost(port) + "/services/1.0/products.php").c_str()));
    const int pageAfter = shareThenClose();
    EXPECT_EQ(exportPageSettings, pageAfter);
    ASSERT_EQ(3u, seams.messages.size()) << messageTexts().back();
    EXPECT_EQ("Add-on required", seams.messages[0].title);
    EXPECT_EQ("Error: Could not download add-on", messageTexts()[1]);
    EXPECT_EQ("Render: Addon not loaded", messageTexts()[2]);
}
