// The share add-on against what a products service, another running
// instance or another program of the user can do to it: an older signed
// add-on offered, a library that cannot be replaced, a path through a
// link, a file swapped between the check and the load, a library planted
// beside it.
#include "test_http_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "../../setup/setup_settings.h"
#include "export/addon_install.h"
#include "export/package_install.h"
#include "export/scloud_addon.h"
#include "export/web_messages.h"
#include "export/web_request.h"
#include "framework/base/file_system.h"
#include "framework/base/locked_file.h"
#include "test_packages.h"

namespace {

std::vector<std::string> tamperMessages;
std::deque<int> tamperAnswers;

int answerTamperMessage(CWindow*, CStr title, CStr text, int) {
    tamperMessages.push_back(std::string(title.text()) + ": " + text.text());
    int a = tamperAnswers.empty() ? 2 : tamperAnswers.front();
    if (!tamperAnswers.empty()) tamperAnswers.pop_front();
    return a;
}

std::string tamperDllBytes(const char* dll) { return readFileText(testHostPath(dll)); }

std::string tamperSigText(const std::string& bytes, const char* date) {
    return signedFileText(CStr("addon:scloud"), CStr(date), CStr(testPackageSignature(bytes, "addon:scloud", date).c_str()))
        .text();
}

const char* const kTamperOlderText =
    "Error: The downloaded add-on is older than the installed one and was not installed.";

class AddonTamper : public ::testing::Test {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        setConnectRouteForTests(testOnlyLoopback);
        savedMessageBox = webMessageBox;
        webMessageBox = answerTamperMessage;
        tamperMessages.clear();
        tamperAnswers.clear();
        useProgramFolder(testTempDir());
    }
    void TearDown() override {
        drop();
        setAddonCheckedHookForTests(nullptr);
        setConnectRouteForTests(nullptr);
        setProductsServiceUrlForTests(CStr());
        setAddonProgramFolderForTests(CStr());
        webMessageBox = savedMessageBox;
        settings.reset();
    }
    void useProgramFolder(const std::string& p) {
        program = p;
        setAddonProgramFolderForTests(CStr(program.c_str()));
        folder = program + "addons\\";
    }
    // The stand-in installed as the add-on with its signature of that date.
    void install(const char* dll, const char* date = "20160510") {
        drop();
        CreateDirectoryA(folder.substr(0, folder.size() - 1).c_str(), nullptr);
        std::string bytes = tamperDllBytes(dll);
        testZipWrite(folder + "scloud.qad", bytes);
        testZipWrite(folder + "scloud.qad.sig", tamperSigText(bytes, date));
    }
    void drop() {
        if (!binding) return;
        unloadScloudAddon(binding);
        delete binding;
        binding = nullptr;
    }
    // Loads the installed add-on afresh: 0 not valid, 7 or 9 entry points.
    int loaded() {
        drop();
        binding = loadScloudAddon();
        return !binding->valid ? 0 : binding->hasParams() ? 9 : 7;
    }
    // The user agrees to install whatever the service lists: the package
    // signed for the listed date, the library for its own.
    void offer(const char* dll, const char* listedDate, const char* libraryDate) {
        std::string bytes = tamperDllBytes(dll);
        std::string package =
            testZipBytes({{"scloud.qad", bytes}, {"scloud.qad.sig", tamperSigText(bytes, libraryDate)}});
        CTestHttpServer packages({{testHttpOk(package)}});
        CTestHttpServer products({{testHttpOk(testProductsXml(
            "addon:scloud", listedDate, "http://" + testServerHost(packages.port) + "/scloud.zip",
            testPackageSignature(package, "addon:scloud", listedDate)))}});
        setProductsServiceUrlForTests(CStr(products.url("/services/1.0/products.php").c_str()));
        drop();
        tamperAnswers = {1};
        tamperMessages.clear();
        EXPECT_TRUE(ensureScloudAddon(nullptr, &binding));
    }
    std::unique_ptr<CSetupSettings> settings;
    CTestPackageKey key;
    std::string program, folder;
    CScloudAddon* binding = nullptr;
    int (*savedMessageBox)(CWindow*, CStr, CStr, int) = nullptr;
};

std::vector<std::string> tamperFolderFiles(const std::string& folder) {
    CStrList dirs, files;
    listFolder(CStr(folder.c_str()), CStr(), &dirs, &files, false);
    std::vector<std::string> v;
    for (int i = 0; i < files.count(); ++i) v.push_back(files.getAt(i).text());
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// The installed add-on (seven entry points, released 20160510) is asked to
// be updated; the service offers the nine-entry one, signed for other
// dates. Nothing older than what is installed replaces it.
TEST_F(AddonTamper, AnOlderSignedAddonNeverReplacesTheInstalledOne) {
    struct {
        const char* listed;
        const char* library;
        std::vector<std::string> messages;
        int after;
    } cases[] = {
        {"20150101", "20150101", {kTamperOlderText}, 7},
        {"20170101", "20150101", {kTamperOlderText}, 7},  // a new package around an old library
        {"20160510", "20160510", {}, 9},                  // the same release again
        {"20170101", "20170101", {}, 9},
    };
    for (auto& c : cases) {
        install(TONAVOQ_SCLOUD_STAND_IN7);
        offer(TONAVOQ_SCLOUD_STAND_IN, c.listed, c.library);
        std::vector<std::string> after(tamperMessages.begin() + (tamperMessages.empty() ? 0 : 1), tamperMessages.end());
        EXPECT_EQ(c.messages, after) << c.listed << " " << c.library;
        EXPECT_EQ(c.after, loaded()) << c.listed << " " << c.library;
    }
    // Without an add-on installed whole, any signed one is taken.
    drop();
    DeleteFileA((folder + "scloud.qad.sig").c_str());
    offer(TONAVOQ_SCLOUD_STAND_IN, "20150101", "20150101");
    EXPECT_EQ(9, loaded());
}

namespace {
void changeStagedAddon(const CStr& staged) {
    if (std::string(staged.text()).find("scloud.qad.update-new") != std::string::npos)
        testZipWrite(staged.text(), "MZ changed");
}
}  // namespace

// Another instance holds the library (or its signature file) while the
// package is installed: the old pair stays whole and still loads, and
// nothing is said beyond the question (the share page goes on with it).
TEST_F(AddonTamper, ALibraryThatCannotBeReplacedKeepsItsSignatureBesideIt) {
    for (const char* held : {"scloud.qad", "scloud.qad.sig"}) {
        install(TONAVOQ_SCLOUD_STAND_IN7);
        HANDLE h = CreateFileA((folder + held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << held;
        offer(TONAVOQ_SCLOUD_STAND_IN, "20170101", "20170101");
        CloseHandle(h);
        EXPECT_EQ((std::vector<std::string>{"Add-on update: A new version of SoundCloud add-on is available. Download "
                                            "and install now?"}),
                  tamperMessages)
            << held;
        EXPECT_EQ(7, loaded()) << held;
        EXPECT_EQ((std::vector<std::string>{"scloud.qad", "scloud.qad.sig"}), tamperFolderFiles(folder)) << held;
    }
    // The library changed on the disk before it is held: the same.
    install(TONAVOQ_SCLOUD_STAND_IN7);
    setStagedHookForTests(changeStagedAddon);
    offer(TONAVOQ_SCLOUD_STAND_IN, "20170101", "20170101");
    setStagedHookForTests(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Add-on update: A new version of SoundCloud add-on is available. Download "
                                        "and install now?"}),
              tamperMessages);
    EXPECT_EQ(7, loaded());
    EXPECT_EQ((std::vector<std::string>{"scloud.qad", "scloud.qad.sig"}), tamperFolderFiles(folder));
    // Let go, the same package goes in.
    offer(TONAVOQ_SCLOUD_STAND_IN, "20170101", "20170101");
    EXPECT_EQ(9, loaded());
    EXPECT_EQ((std::vector<std::string>{"scloud.qad", "scloud.qad.sig"}), tamperFolderFiles(folder));
}

// The add-ons folder reached through a symbolic link (a program folder in
// a synced or linked folder): the add-on loads, and what loads is the file
// whose bytes were checked, wherever the link leads at the time.
TEST_F(AddonTamper, ALibraryReachedThroughALinkLoadsTheFileChecked) {
    std::string links = testHostPath(TONAVOQ_ADDON_LINKS) + "\\";
    std::string bytes = tamperDllBytes(TONAVOQ_SCLOUD_STAND_IN);
    ASSERT_TRUE(testZipWrite(links + "real\\scloud.qad", bytes));
    ASSERT_TRUE(testZipWrite(links + "real\\scloud.qad.sig", tamperSigText(bytes, "20160510")));
    useProgramFolder(links + "linked\\");
    ASSERT_EQ(bytes, readFileText(folder + "scloud.qad"));
    EXPECT_EQ(9, loaded());
    EXPECT_NE(nullptr, binding->module);
    drop();
}

namespace {

// Between the check and the load, with the checked library held: the
// add-ons folder is renamed away and a new one holds an unsigned library.
std::string tamperUnsignedSource;
std::string tamperFolderSwap;

void swapTheAddonsFolder(const CStr& libraryPath) {
    std::string lib = libraryPath.text();
    std::string addons = lib.substr(0, lib.rfind('\\'));
    tamperFolderSwap.clear();
    if (!MoveFileExA(addons.c_str(), (addons + "-checked").c_str(), 0)) return;
    CreateDirectoryA(addons.c_str(), nullptr);
    if (CopyFileA(tamperUnsignedSource.c_str(), lib.c_str(), FALSE)) tamperFolderSwap = "swapped";
}

// The same for the folder a link to the add-ons folder leads to.
std::string tamperLinkTarget;

void swapTheLinksTarget(const CStr&) {
    tamperFolderSwap.clear();
    if (!MoveFileExA(tamperLinkTarget.c_str(), (tamperLinkTarget + "-checked").c_str(), 0)) return;
    CreateDirectoryA(tamperLinkTarget.c_str(), nullptr);
    if (CopyFileA(tamperUnsignedSource.c_str(), (tamperLinkTarget + "\\scloud.qad").c_str(), FALSE))
        tamperFolderSwap = "swapped";
}

}  // namespace

TEST_F(AddonTamper, TheModuleLoadedMustBeTheFileChecked) {
    install(TONAVOQ_SCLOUD_STAND_IN);
    tamperUnsignedSource = program + "unsigned.dll";
    testZipWrite(tamperUnsignedSource, tamperDllBytes(TONAVOQ_SCLOUD_STAND_IN7));
    setAddonCheckedHookForTests(swapTheAddonsFolder);
    int kind = loaded();
    setAddonCheckedHookForTests(nullptr);
    if (tamperFolderSwap.empty()) GTEST_SKIP() << "this file system keeps a folder with an open file in place";
    EXPECT_EQ(0, kind);
    EXPECT_EQ(nullptr, binding->module);
    // Nothing of the unsigned library stays loaded.
    EXPECT_EQ(nullptr, GetModuleHandleA((folder + "scloud.qad").c_str()));
}

// Between the check and the load the folder a link leads to is renamed
// away, the checked library in it, and a folder with an unsigned library
// takes its name: what stays loaded is the file checked, or nothing.
TEST_F(AddonTamper, ALinksTargetSwappedAfterTheCheckLeavesOnlyTheFileChecked) {
    std::string links = testHostPath(TONAVOQ_ADDON_LINKS) + "\\";
    std::string bytes = tamperDllBytes(TONAVOQ_SCLOUD_STAND_IN);
    ASSERT_TRUE(testZipWrite(links + "real\\scloud.qad", bytes));
    ASSERT_TRUE(testZipWrite(links + "real\\scloud.qad.sig", tamperSigText(bytes, "20160510")));
    useProgramFolder(links + "linked\\");
    tamperUnsignedSource = testTempDir() + "unsigned-target.dll";
    ASSERT_TRUE(testZipWrite(tamperUnsignedSource, tamperDllBytes(TONAVOQ_SCLOUD_STAND_IN7)));
    tamperLinkTarget = links + "real";
    setAddonCheckedHookForTests(swapTheLinksTarget);
    const int kind = loaded();
    setAddonCheckedHookForTests(nullptr);
    const bool swapped = !tamperFolderSwap.empty();
    const void* module = binding->module;
    bool checkedFile = false;
    if (binding->module) {
        char name[MAX_PATH * 4];
        DWORD n = GetModuleFileNameA(static_cast<HMODULE>(binding->module), name, sizeof name);
        CFileIdentity mapped, checked;
        checkedFile = n > 0 && fileIdentityOf(CStr(name), &mapped) &&
                      fileIdentityOf(CStr((tamperLinkTarget + "-checked\\scloud.qad").c_str()), &checked) &&
                      mapped == checked;
    }
    drop();
    if (swapped) {
        // The folders as they were, for the next run.
        DeleteFileA((tamperLinkTarget + "\\scloud.qad").c_str());
        RemoveDirectoryA(tamperLinkTarget.c_str());
        MoveFileExA((tamperLinkTarget + "-checked").c_str(), tamperLinkTarget.c_str(), 0);
    }
    if (!swapped) GTEST_SKIP() << "this file system keeps a folder with an open file in place";
    if (kind == 0) {
        EXPECT_EQ(nullptr, module);
    } else {
        EXPECT_EQ(9, kind);
        EXPECT_TRUE(checkedFile);
    }
}

// A signed add-on whose one import lies beside it in the add-ons folder:
// that library is no part of what was checked and must not load.
TEST_F(AddonTamper, NoLibraryBesideTheAddonIsLoaded) {
    install(TONAVOQ_SCLOUD_STAND_IN_IMPORT);
    ASSERT_TRUE(CopyFileA(testHostPath(TONAVOQ_SCLOUD_BESIDE).c_str(), (folder + "scloud_beside.dll").c_str(), FALSE));
    EXPECT_EQ(0, loaded());
    EXPECT_EQ(nullptr, GetModuleHandleA("scloud_beside.dll"));
}
