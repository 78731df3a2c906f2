// The share add-on: its binding to the stand-in library (nine or seven
// entry points), the connect loop and parameters, and its installation
// from signed packages of the tests' web server.
#include "test_http_server.h"

#include <gtest/gtest.h>

#include <deque>

#include "../../setup/setup_settings.h"
#include "export/addon_install.h"
#include "export/scloud_addon.h"
#include "export/scloud_upload.h"
#include "export/web_messages.h"
#include "export/web_request.h"
#include "framework/base/file_system.h"
#include "test_packages.h"

namespace {

// Shared between the tests and the message box function below; SetUp empties both before each
// test.
std::vector<std::string> addonMessages;
std::deque<int> addonAnswers;

// Takes the place of the real message box: it records "title: text" and takes the next answer from
// the queue. 1 stands for OK and 2 for Cancel; an empty queue gives 2, so a question nobody
// planned for is declined and still shows up in the record.
int answerAddonMessage(CWindow*, CStr title, CStr text, int) {
    addonMessages.push_back(std::string(title.text()) + ": " + text.text());
    int a = addonAnswers.empty() ? 2 : addonAnswers.front();
    if (!addonAnswers.empty()) addonAnswers.pop_front();
    return a;
}

std::string addonBytes(const char* dll) { return readFileText(testHostPath(dll)); }

// Asked when no library is installed.
const char* const kAddonRequiredText =
    "Add-on required: The SoundCloud add-on is required for uploading your tracks. Download and install now?";
// Asked when the installed library works but has only seven entry points; Cancel keeps it in use.
const char* const kAddonAvailableText =
    "Add-on update: A new version of SoundCloud add-on is available. Download and install now?";
// Asked when a library is there but not valid; Cancel then leaves no usable add-on.
const char* const kAddonNeededText =
    "Add-on update: A new version of SoundCloud add-on is required for uploading your tracks. Download and install now?";

// Gives each test its own program folder, settings and message box. The test works on the same
// library twice: through binding, as the program does, and through control, a second load of the
// same file. Windows keeps one instance per loaded file, so what is set through control is seen by
// the binding, and the log still reads after the binding has been unloaded.
class ScloudAddon : public ::testing::Test {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        setConnectRouteForTests(testOnlyLoopback);
        savedMessageBox = webMessageBox;
        webMessageBox = answerAddonMessage;
        addonMessages.clear();
        addonAnswers.clear();
        program = testTempDir();
        setAddonProgramFolderForTests(CStr(program.c_str()));
        folder = program + "addons\\";
    }
    // The binding goes first, while its library is certainly still loaded, then the test's own
    // hold on it. The global hooks are put back last, so that the next test starts without them.
    void TearDown() override {
        if (binding) {
            // Unloading leaves the object itself alive, so it is deleted separately. A test that
            // deletes the binding early has to set the pointer to null or to a new binding, or it
            // would be deleted again here.
            unloadScloudAddon(binding);
            delete binding;
        }
        if (control) FreeLibrary(control);
        setConnectRouteForTests(nullptr);
        setProductsServiceUrlForTests(CStr());
        setAddonProgramFolderForTests(CStr());
        webMessageBox = savedMessageBox;
        settings.reset();
    }
    // The stand-in installed as the add-on, signed unless told otherwise.
    void install(const char* dll, bool sign = true) {
        // The folder name is kept with its trailing backslash, which is cut off for creating it.
        // Whoever installs a second time frees control first: a loaded library's file cannot be
        // overwritten, and the old handle would be lost.
        makeFolder(CStr(folder.substr(0, folder.size() - 1).c_str()));
        std::string bytes = addonBytes(dll);
        testZipWrite(folder + "scloud.qad", bytes);
        if (sign)
            testZipWrite(folder + "scloud.qad.sig",
                         signedFileText(CStr("addon:scloud"), CStr("20160510"),
                                        CStr(testPackageSignature(bytes, "addon:scloud", "20160510").c_str()))
                             .text());
        // Held by the test too, so its script outlives the binding's loads.
        control = LoadLibraryA((folder + "scloud.qad").c_str());
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(nullptr, control);
        set("reset", "");
    }
    void set(const char* key, const char* value) {
        reinterpret_cast<void (*)(const char*, const char*)>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestSet")))(key, value);
    }
    std::string callLog() {
        return reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(control, "scTestLog")))();
    }
    std::unique_ptr<CSetupSettings> settings;
    CTestPackageKey key;
    std::string program, folder;
    HMODULE control = nullptr;
    // Owned by the test, and handed to TearDown when it is not null.
    CScloudAddon* binding = nullptr;
    int (*savedMessageBox)(CWindow*, CStr, CStr, int) = nullptr;
};

std::vector<std::string> askedCodes;
// The context is a queue of codes to answer with. Each question is counted, including the one that
// finds the queue empty and gets an empty text, which ends the connect loop.
CStr answerCode(void* context) {
    auto* codes = static_cast<std::deque<std::string>*>(context);
    askedCodes.push_back("ask");
    if (codes->empty()) return CStr();
    std::string c = codes->front();
    codes->pop_front();
    return CStr(c.c_str());
}

}  // namespace

TEST_F(ScloudAddon, NineOrSevenEntryPointsBind) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    binding = loadScloudAddon();
    EXPECT_TRUE(binding->valid);
    EXPECT_TRUE(binding->hasParams());
    EXPECT_EQ(7, binding->handle);
    EXPECT_STREQ("tester", binding->userName().text());
    unloadScloudAddon(binding);
    EXPECT_FALSE(binding->valid);
    delete binding;
    binding = nullptr;
    // The binding is gone by now, but control keeps the library loaded, so the log can still be
    // read.
    EXPECT_EQ("create\ndisconnect\ndestroy 7\n", callLog());
    // The last hold on the nine-entry library, released so that the next install can overwrite its
    // file.
    FreeLibrary(control);
    install(TONAVOQ_SCLOUD_STAND_IN7);
    binding = loadScloudAddon();
    EXPECT_TRUE(binding->valid);
    // Without the parameter functions the binding stays valid. The track address is empty, the
    // sharing index is 0 and setting it does nothing, as the log without "setParam" shows.
    EXPECT_FALSE(binding->hasParams());
    EXPECT_STREQ("", scloudTrackUrl(binding).text());
    EXPECT_EQ(0, scloudSharingIndex(binding));
    setScloudSharing(binding, 1);
    EXPECT_EQ(std::string::npos, callLog().find("setParam"));
}

TEST_F(ScloudAddon, AnUnsignedOrAlteredLibraryIsNeverLoaded) {
    install(TONAVOQ_SCLOUD_STAND_IN, false);
    binding = loadScloudAddon();
    EXPECT_FALSE(binding->valid);
    EXPECT_EQ(nullptr, binding->module);
    // The library refused here is loaded by the test itself, which is how the log can show that
    // the binding did not even call create.
    EXPECT_EQ("", callLog());
    delete binding;
    FreeLibrary(control);
    // Set to null because install may stop before it stores a new handle, and TearDown would then
    // free the old one twice.
    control = nullptr;
    install(TONAVOQ_SCLOUD_STAND_IN);
    // The test's own hold has to go before the file can be rewritten below.
    FreeLibrary(control);
    control = nullptr;
    std::string bytes = readFileText(folder + "scloud.qad");
    // Changed after signing and with the length kept, so the signature file is present and well
    // formed but no longer fits.
    bytes[bytes.size() - 10] ^= 1;
    testZipWrite(folder + "scloud.qad", bytes);
    binding = loadScloudAddon();
    EXPECT_FALSE(binding->valid);
    EXPECT_EQ(nullptr, binding->module);
}

namespace {

// What the swap between the check and the load managed: each attempt that
// got through.
std::string addonSwapSource;
// Stays empty when every attempt is turned away; otherwise it names those that went through, which
// makes a failed test readable.
std::string addonSwapsDone;

// Called by the loader once the library has passed its check. Copying over, renaming away, moving
// in, opening for writing and deleting are tried in turn, without stopping at the first that
// succeeds.
void trySwappingTheCheckedAddon(const CStr& libraryPath) {
    const std::string path = libraryPath.text();
    addonSwapsDone.clear();
    if (CopyFileA(addonSwapSource.c_str(), path.c_str(), FALSE)) addonSwapsDone += "copied over ";
    if (MoveFileExA(path.c_str(), (path + ".old").c_str(), MOVEFILE_REPLACE_EXISTING)) addonSwapsDone += "renamed ";
    if (MoveFileExA(addonSwapSource.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) addonSwapsDone += "moved in ";
    // This side allows sharing of every kind, so a refusal can only come from how the file is held
    // elsewhere.
    HANDLE w = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (w != INVALID_HANDLE_VALUE) {
        addonSwapsDone += "opened for writing ";
        CloseHandle(w);
    }
    if (DeleteFileA(path.c_str())) addonSwapsDone += "deleted ";
}

}  // namespace

// The signed library with nine entry points is checked; between the check
// and the load the unsigned one with seven tries to take its place.
TEST_F(ScloudAddon, NothingCanSwapTheLibraryBetweenItsCheckAndItsLoad) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    // A library loaded by the test would itself block the attempts. After this only the loader's
    // own hold stands between the check and the load.
    FreeLibrary(control);
    control = nullptr;
    addonSwapSource = program + "unsigned.dll";
    // Placed in the program folder, on the same volume as the add-on's folder below it, so a move
    // between the two is a plain rename.
    testZipWrite(addonSwapSource, addonBytes(TONAVOQ_SCLOUD_STAND_IN7));
    setAddonCheckedHookForTests(trySwappingTheCheckedAddon);
    binding = loadScloudAddon();
    setAddonCheckedHookForTests(nullptr);
    // The hook cleared this text when it ran, and none of its attempts added to it.
    EXPECT_EQ("", addonSwapsDone);
    ASSERT_TRUE(binding->valid);
    EXPECT_TRUE(binding->hasParams());  // the nine-entry library, as checked
    // The file on disk is compared as well, since a swap after the load would not show in the
    // binding.
    EXPECT_EQ(addonBytes(TONAVOQ_SCLOUD_STAND_IN), readFileText(folder + "scloud.qad"));
    // Once loaded the file is no longer held by the check.
    unloadScloudAddon(binding);
    delete binding;
    binding = nullptr;
    // The same move that failed in the hook now succeeds, so the earlier refusals came from the
    // hold and not from the paths or rights.
    EXPECT_TRUE(MoveFileExA(addonSwapSource.c_str(), (folder + "scloud.qad").c_str(), MOVEFILE_REPLACE_EXISTING));
}

TEST_F(ScloudAddon, ConnectedWithoutAUserNameSignsOut) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    // The settings claim a connection, and loading has to test that claim against the user name
    // the library gives.
    settings->write("[scloud]\nconnected=1\n");
    set("username", "");
    binding = loadScloudAddon();
    EXPECT_FALSE(binding->connected);
    // Loading turned the stale claim into a sign-out by calling disconnect right after create.
    EXPECT_EQ("create\ndisconnect\n", callLog());
    unloadScloudAddon(binding);
    delete binding;
    set("reset", "");
    set("username", "<null>");  // a null text reads as ""
    binding = loadScloudAddon();
    EXPECT_FALSE(binding->connected);
    EXPECT_STREQ("", binding->userName().text());
    unloadScloudAddon(binding);
    delete binding;
    set("reset", "");
    binding = loadScloudAddon();  // "tester"
    EXPECT_TRUE(binding->connected);
    // With a user name present the stored connection is taken over without another call, so create
    // is the only line.
    EXPECT_EQ("create\n", callLog());
}

// The script "1,1,0" lists the results of successive connect calls, where 0 is success. Each
// failure asks for a code, hands it over and tries again, so two failures use up both codes and
// the third call succeeds.
TEST_F(ScloudAddon, FailingTwiceThenAcceptingAsksTwiceAndWritesConnectedOnce) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    binding = loadScloudAddon();
    set("reset", "");
    set("connect", "1,1,0");
    std::deque<std::string> codes{"first", "second"};
    askedCodes.clear();
    EXPECT_TRUE(connectScloud(binding, answerCode, &codes, true));
    EXPECT_EQ(2u, askedCodes.size());
    EXPECT_TRUE(binding->connected);
    EXPECT_EQ("connect 1\nsetCode first\nconnect 1\nsetCode second\nconnect 0\n", callLog());
    // The section holds this one key alone.
    EXPECT_EQ("connected=1|", settings->section("scloud"));
    EXPECT_EQ(1, settings->readInt("scloud", "connected", 0));
    // An empty answer gives up.
    set("reset", "");
    set("connect", "1");
    std::deque<std::string> none;
    binding->connected = false;
    // The queue is empty, so the first question gets an empty answer: the log has one connect and
    // no setCode.
    EXPECT_FALSE(connectScloud(binding, answerCode, &none, true));
    EXPECT_EQ("connect 1\n", callLog());
    // Disconnect refused: still connected, and written so.
    binding->connected = true;
    set("disconnect", "1");
    // The library answers 1, a refusal, and only an answer of 0 clears the flag and the setting.
    disconnectScloud(binding);
    EXPECT_TRUE(binding->connected);
    EXPECT_EQ(1, settings->readInt("scloud", "connected", 0));
    set("disconnect", "0");
    disconnectScloud(binding);
    EXPECT_FALSE(binding->connected);
    // The default is the opposite of the value expected, so a missing key could not pass for a
    // stored 0.
    EXPECT_EQ(0, settings->readInt("scloud", "connected", 1));
}

TEST_F(ScloudAddon, SharingTitleAndTrackAddress) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    binding = loadScloudAddon();
    set("reset", "");
    setScloudSharing(binding, 1);
    setScloudSharing(binding, 0);
    setScloudSharing(binding, 2);
    // Index 1 is sent as "private" and 0 as "public"; index 2 is out of range and sends nothing,
    // which is why three calls leave two lines.
    EXPECT_EQ("setParam sharing private\nsetParam sharing public\n", callLog());
    set("sharing", "private");
    EXPECT_EQ(1, scloudSharingIndex(binding));
    set("sharing", "Private");
    // The comparison is exact to the letter, so "Private" is not recognised and counts as public.
    EXPECT_EQ(0, scloudSharingIndex(binding));
    EXPECT_STREQ("untitled", scloudTitle(CStr("")).text());
    EXPECT_STREQ("Song", scloudTitle(CStr("Song")).text());
    EXPECT_STREQ("http://tracks.example/t/1", scloudTrackUrl(binding).text());
    set("url", "<null>");
    EXPECT_STREQ("", scloudTrackUrl(binding).text());
    std::string endless(100000, 'u');
    set("url", endless.c_str());
    // An address of 100000 characters is cut at kMaxAddonText, so the length of what the library
    // returns is bounded.
    EXPECT_EQ(kMaxAddonText, scloudTrackUrl(binding).length());
}

namespace {

// A package of the add-on as the server hands it out.
std::string addonPackage(const char* dll, const char* name, bool inFolder, bool withSig = true) {
    // The library's own signature is made over its bytes and travels inside the archive. It is
    // separate from the signature over the whole archive, which the products reply carries.
    std::string bytes = addonBytes(dll);
    std::string p = inFolder ? "scloud/" : "";
    std::vector<CTestZipEntry> e;
    e.push_back({p + name, bytes});
    if (withSig)
        e.push_back({p + name + ".sig", signedFileText(CStr("addon:scloud"), CStr("20160510"),
                                                       CStr(testPackageSignature(bytes, "addon:scloud", "20160510").c_str()))
                                            .text()});
    return testZipBytes(e);
}

}  // namespace

class AddonInstall : public ScloudAddon {
protected:
    // Runs one installation against two local servers. The signature "-" means a fitting one made
    // for this package and date; other texts, the empty one included, are passed on as they are.
    bool ensure(const std::string& package, std::string signature = "-", const char* date = "20160510") {
        if (signature == "-") signature = testPackageSignature(package, "addon:scloud", date);
        // This server has to come first, because the products reply contains its port. Both are
        // local objects and stay up until ensureScloudAddon has returned.
        CTestHttpServer packages({{testHttpOk(package)}});
        CTestHttpServer products({{testHttpOk(testProductsXml(
            "addon:scloud", date, "http://" + testServerHost(packages.port) + "/scloud.zip", signature))}});
        setProductsServiceUrlForTests(CStr(products.url("/services/1.0/products.php").c_str()));
        return ensureScloudAddon(nullptr, &binding);
    }
    // Drops a binding that may be left and loads again from the folder, so the answer describes
    // what is on disk now. The new binding stays in the member for the test or TearDown to
    // release.
    bool installedHasParams() {
        if (binding) {
            unloadScloudAddon(binding);
            delete binding;
        }
        binding = loadScloudAddon();
        return binding->valid && binding->hasParams();
    }
};

TEST_F(AddonInstall, ThePromptTable) {
    // Nothing installed, Cancel: no binding, the page stays closed.
    addonAnswers = {2};
    // Cancel with nothing installed gives false and makes no binding.
    EXPECT_FALSE(ensureScloudAddon(nullptr, &binding));
    EXPECT_EQ(nullptr, binding);
    EXPECT_EQ((std::vector<std::string>{kAddonRequiredText}), addonMessages);
    // Seven entry points, Cancel: kept and bound.
    install(TONAVOQ_SCLOUD_STAND_IN7);
    addonMessages.clear();
    addonAnswers = {2};
    // Cancel gives true here, since the older library is good enough to go on with.
    EXPECT_TRUE(ensureScloudAddon(nullptr, &binding));
    ASSERT_NE(nullptr, binding);
    EXPECT_TRUE(binding->valid);
    EXPECT_EQ((std::vector<std::string>{kAddonAvailableText}), addonMessages);
    // Nine: no question.
    unloadScloudAddon(binding);
    delete binding;
    binding = nullptr;
    FreeLibrary(control);
    control = nullptr;
    install(TONAVOQ_SCLOUD_STAND_IN);
    addonMessages.clear();
    // No answer is queued; the up-to-date library must be bound without a question.
    EXPECT_TRUE(ensureScloudAddon(nullptr, &binding));
    EXPECT_TRUE(binding->valid);
    EXPECT_TRUE(addonMessages.empty());
    // Not valid (no signature), Cancel: false.
    unloadScloudAddon(binding);
    delete binding;
    binding = nullptr;
    FreeLibrary(control);
    control = nullptr;
    // The library file stays as it was; taking away its signature alone makes it invalid.
    deleteFile(CStr((folder + "scloud.qad.sig").c_str()));
    addonAnswers = {2};
    EXPECT_FALSE(ensureScloudAddon(nullptr, &binding));
    EXPECT_EQ(kAddonNeededText, addonMessages.back());
}

TEST_F(AddonInstall, PackagesInstallWithTheLibraryAtTheTopOrInAFolderScloud) {
    for (bool inFolder : {false, true}) {
        if (binding) {
            unloadScloudAddon(binding);
            delete binding;
            binding = nullptr;
        }
        // Each round starts without a library, so the question is the one for a missing add-on
        // both times.
        deleteFile(CStr((folder + "scloud.qad").c_str()));
        addonAnswers = {1};
        addonMessages.clear();
        EXPECT_TRUE(ensure(addonPackage(TONAVOQ_SCLOUD_STAND_IN, "scloud.qad", inFolder)));
        // An accepted installation returns true but leaves the binding null; the new library is
        // loaded by a separate call.
        EXPECT_EQ(nullptr, binding);
        EXPECT_EQ((std::vector<std::string>{kAddonRequiredText}), addonMessages);
        EXPECT_TRUE(installedHasParams()) << inFolder;
    }
    // Seven installed, OK: replaced by the package's nine.
    unloadScloudAddon(binding);
    delete binding;
    binding = nullptr;
    install(TONAVOQ_SCLOUD_STAND_IN7);
    // The test must let go of the seven-entry library, or its file could not be replaced.
    FreeLibrary(control);
    control = nullptr;
    addonAnswers = {1};
    EXPECT_TRUE(ensure(addonPackage(TONAVOQ_SCLOUD_STAND_IN, "scloud.qad", true)));
    EXPECT_EQ(nullptr, binding);
    EXPECT_TRUE(installedHasParams());
    // Neither installation leaves its working files behind in the temporary folder.
    EXPECT_EQ(0, testTempLeftovers("scloud"));
}

// The rows fail at different stages. "flipped byte", "other product" and "unsigned package" fail
// at the signature over the archive. "letter case", "library without its signature" and "not a
// zip" carry a fitting archive signature, so they pass that check and are turned away by what is
// inside.
TEST_F(AddonInstall, WhatIsNotCopied) {
    std::string good = addonPackage(TONAVOQ_SCLOUD_STAND_IN, "scloud.qad", false);
    std::string flipped = good;
    flipped[flipped.size() / 3] ^= 1;
    struct {
        const char* what;
        std::string package;
        std::string signature;
        const char* date;
    } cases[] = {
        {"letter case", addonPackage(TONAVOQ_SCLOUD_STAND_IN, "SCLOUD.QAD", false), "-", "20160510"},
        {"flipped byte", flipped, testPackageSignature(good, "addon:scloud", "20160510"), "20160510"},
        {"other product", good, testPackageSignature(good, "razidazo", "20160510"), "20160510"},
        {"unsigned package", good, "", "20160510"},
        {"library without its signature", addonPackage(TONAVOQ_SCLOUD_STAND_IN, "scloud.qad", false, false), "-",
         "20160510"},
        {"not a zip", "<html>error</html>", "-", "20160510"},
    };
    for (auto& c : cases) {
        addonAnswers = {1};
        addonMessages.clear();
        // True even though nothing was installed: the result says that the user went ahead, not
        // that a library is there. The question is the only message shown.
        EXPECT_TRUE(ensure(c.package, c.signature, c.date)) << c.what;
        EXPECT_EQ((std::vector<std::string>{kAddonRequiredText}), addonMessages) << c.what;
        EXPECT_FALSE(fileExists(CStr((folder + "scloud.qad").c_str()))) << c.what;
        EXPECT_FALSE(fileExists(CStr((folder + "SCLOUD.QAD").c_str()))) << c.what;
    }
    EXPECT_EQ(0, testTempLeftovers("scloud"));
}

// A package listed at an address the client does not fetch: its download
// fails, which the installation passes over (the share page tells).
TEST_F(AddonInstall, APackageAtAnAddressThatIsNotFetchedFailsAsADownload) {
    std::string package = addonPackage(TONAVOQ_SCLOUD_STAND_IN, "scloud.qad", false);
    // Only the products service runs. The reply is in order and its signature fits, which leaves
    // the https address as the reason for the failure.
    CTestHttpServer products({{testHttpOk(testProductsXml(
        "addon:scloud", "20160510", "https://h/scloud.zip", testPackageSignature(package, "addon:scloud", "20160510")))}});
    setProductsServiceUrlForTests(CStr(products.url("/services/1.0/products.php").c_str()));
    addonAnswers = {1};
    EXPECT_TRUE(ensureScloudAddon(nullptr, &binding));
    // No error box follows the question, unlike the case where the products service itself cannot
    // be reached.
    EXPECT_EQ((std::vector<std::string>{kAddonRequiredText}), addonMessages);
    EXPECT_EQ(nullptr, binding);
    EXPECT_FALSE(fileExists(CStr((folder + "scloud.qad").c_str())));
}

TEST_F(AddonInstall, NoConnectionSaysSo) {
    int port;
    {
        // Opened only to learn a port number and closed at the end of the block, so that nothing
        // listens there when the client connects.
        CTestHttpServer gone({}, 0);
        port = gone.port;
    }
    setProductsServiceUrlForTests(CStr(("http://" + testServerHost(port) + "/services/1.0/products.php").c_str()));
    addonAnswers = {1};
    EXPECT_TRUE(ensureScloudAddon(nullptr, &binding));
    // Failing to reach the products service does bring an error box after the question, yet the
    // call still returns true with no binding.
    EXPECT_EQ((std::vector<std::string>{kAddonRequiredText, "Error: Could not download add-on"}), addonMessages);
    EXPECT_EQ(nullptr, binding);
}

namespace {
std::vector<std::string> uploadProgress;
void recordUploadProgress(void*, const CStr& text) { uploadProgress.push_back(text.text()); }
// An empty code makes the connect loop give up after its first failure.
CStr noUploadCode(void*) { return CStr(); }
}  // namespace

// The render's one name in the temporary folder, which the upload leaves
// there whatever becomes of it.
TEST_F(ScloudAddon, TheUploadSendsTheRenderUnderItsTitleAndLeavesIt) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    binding = loadScloudAddon();
    const std::string path = shareRenderPath().text();
    EXPECT_EQ(path, std::string(tempFolder().text()) + "soundcloud_export.wav");
    // One upload object serves all the cases; only its title changes from round to round.
    CScloudUpload u;
    u.addon = binding;
    u.progress = recordUploadProgress;
    u.askCode = noUploadCode;
    // The two scripted numbers read in opposite ways: for send 1 is success, for connect 0 is. An
    // empty title goes out as "untitled" in both the progress text and the log. When connecting
    // fails, neither the "Uploading" text nor a sendFile call follows.
    struct {
        const char* send;
        const char* connect;
        const char* title;
        bool sent;
        std::vector<std::string> messages, progress;
        const char* log;
    } cases[] = {
        {"1", "0", "", true, {}, {"Authorizing...", "Uploading 'untitled'..."}, "connect 0\nsendFile untitled\n"},
        {"1", "0", "My Song", true, {}, {"Authorizing...", "Uploading 'My Song'..."}, "connect 0\nsendFile My Song\n"},
        {"0", "0", "x", false, {"Render: Could not upload file"}, {"Authorizing...", "Uploading 'x'..."},
         "connect 0\nsendFile x\n"},
        {"1", "1", "x", false, {}, {"Authorizing..."}, "connect 1\n"},  // the code prompt left empty
    };
    for (auto& c : cases) {
        set("reset", "");
        set("send", c.send);
        set("connect", c.connect);
        addonMessages.clear();
        uploadProgress.clear();
        // The render is written afresh each round, so the check at the end of the round speaks for
        // that round alone.
        testZipWrite(path, "RIFF");
        CStrList files;
        files.add(CStr(path.c_str()));
        u.title = CStr(c.title);
        EXPECT_EQ(c.sent, uploadToScloud(u, &files)) << c.title;
        EXPECT_EQ(c.messages, addonMessages) << c.title;
        EXPECT_EQ(c.progress, uploadProgress) << c.title;
        EXPECT_EQ(c.log, callLog()) << c.title;
        EXPECT_TRUE(fileExists(CStr(path.c_str()))) << c.title;
    }
    // No add-on: the render stays for the user.
    u.addon = nullptr;
    addonMessages.clear();
    CStrList files;
    files.add(CStr(path.c_str()));
    EXPECT_FALSE(uploadToScloud(u, &files));
    EXPECT_EQ((std::vector<std::string>{"Render: Addon not loaded"}), addonMessages);
    EXPECT_TRUE(fileExists(CStr(path.c_str())));
    // The upload leaves the render in the temporary folder, so the test removes it.
    deleteFile(CStr(path.c_str()));
}
