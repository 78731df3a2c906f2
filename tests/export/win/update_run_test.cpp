// The update run against the tests' web server: the signed package is
// unpacked and put in place, the updater gets its settings file and is
// started once; anything unsigned, older or damaged changes nothing.
#include "test_http_server.h"

#include <gtest/gtest.h>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "export/package_install.h"
#include "export/update_run.h"
#include "export/web_messages.h"
#include "export/web_request.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/process.h"
#include "test_packages.h"

namespace {

std::vector<std::string> updateMessages;
std::vector<std::string> updateStarts;

int recordUpdateMessage(CWindow*, CStr title, CStr text, int) {
    updateMessages.push_back(std::string(title.text()) + ": " + text.text());
    return 1;
}

bool recordUpdateStart(const CStr& path) {
    updateStarts.push_back(path.text());
    return true;
}

class UpdateRun : public ::testing::Test {
protected:
    void SetUp() override {
        setConnectRouteForTests(testOnlyLoopback);
        savedMessageBox = webMessageBox;
        webMessageBox = recordUpdateMessage;
        updateMessages.clear();
        updateStarts.clear();
        folder = testTempDir();
        updateSeams().programFolder = CStr(folder.c_str());
        updateSeams().startProgram = recordUpdateStart;
        testZipWrite(folder + "data.txt", "old data");
        leftoversBefore = testTempLeftovers("razidazo");
    }
    void TearDown() override {
        setConnectRouteForTests(nullptr);
        setProductsServiceUrlForTests(CStr());
        webMessageBox = savedMessageBox;
        updateSeams() = CUpdateSeams();
        EXPECT_EQ(leftoversBefore, testTempLeftovers("razidazo"));
    }
    std::string folder;
    int leftoversBefore = 0;
    int (*savedMessageBox)(CWindow*, CStr, CStr, int) = nullptr;
};

std::string updatePackage(bool inFolder, const char* updater = "razidazo.exe") {
    std::string p = inFolder ? "razidazo/" : "";
    std::vector<CTestZipEntry> e;
    if (inFolder) e.push_back({"razidazo/", "", false, 0x0314, 0x41ed0000u});
    e.push_back({p + "data.txt", "new data"});
    e.push_back({p + updater, "MZ updater"});
    return testZipBytes(e);
}

// The products list's package address with the server's port.
std::string updateProducts(const char* product, const char* date, int port, const std::string& signature) {
    return testProductsXml(product, date, "http://" + testServerHost(port) + "/p.zip", signature);
}

}  // namespace

// Two servers: the packages' one, whose port the products list names.
class UpdateRunServed : public UpdateRun {
protected:
    void serve(const std::string& package, const char* product, const char* date, const std::string& signature,
               const std::string& packageAnswer = "") {
        CTestHttpServer packages({{packageAnswer.empty() ? testHttpOk(package) : packageAnswer}});
        CTestHttpServer products({{testHttpOk(updateProducts(product, date, packages.port, signature))}});
        setProductsServiceUrlForTests(CStr(products.url("/services/1.0/products.php").c_str()));
        runUpdate(nullptr, nullptr);
    }
};

TEST_F(UpdateRunServed, ASignedNewerPackageIsInstalledAndItsUpdaterStartedOnce) {
    CTestPackageKey key;
    for (bool inFolder : {false, true}) {
        updateStarts.clear();
        std::string package = updatePackage(inFolder);
        serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
        EXPECT_TRUE(updateMessages.empty()) << (updateMessages.empty() ? "" : updateMessages[0]);
        EXPECT_EQ("new data", readFileText(folder + "data.txt"));
        EXPECT_EQ("MZ updater", readFileText(folder + "razidazo.exe"));
        ASSERT_EQ(1u, updateStarts.size());
        EXPECT_EQ(folder + "razidazo.exe", updateStarts[0]);
        CIniFile ini(CStr((folder + "razidazo.ini").c_str()));
        EXPECT_STREQ("tonavoQV", ini.readString(CStr("update"), CStr("productId"), CStr()).text());
        EXPECT_STREQ("20160510", ini.readString(CStr("update"), CStr("releaseDate"), CStr()).text());
        EXPECT_STREQ(getVersionString().text(), ini.readString(CStr("update"), CStr("versionNumber"), CStr()).text());
        testZipWrite(folder + "data.txt", "old data");
    }
}

// The package's own settings file is installed like every other file and
// the run's three keys are written into it: what else it holds reaches the
// updater, and nothing of the program folder's older one stays.
TEST_F(UpdateRunServed, ThePackagesSettingsFileKeepsItsValuesBesideTheRunsKeys) {
    CTestPackageKey key;
    testZipWrite(folder + "razidazo.ini", "[old]\r\nstale=1\r\n");
    for (const char* name : {"razidazo.ini", "RAZIDAZO.INI"}) {
        std::string package = testZipBytes({{"data.txt", "new data"},
                                            {name, "[update]\r\nchannel=final\r\nproductId=x\r\n[mirror]\r\nhost=m\r\n"},
                                            {"razidazo.exe", "MZ updater"}});
        updateMessages.clear();
        updateStarts.clear();
        serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
        EXPECT_TRUE(updateMessages.empty()) << (updateMessages.empty() ? "" : updateMessages[0]);
        EXPECT_EQ(1u, updateStarts.size()) << name;
        CIniFile ini(CStr((folder + "razidazo.ini").c_str()));
        EXPECT_STREQ("final", ini.readString(CStr("update"), CStr("channel"), CStr()).text()) << name;
        EXPECT_STREQ("m", ini.readString(CStr("mirror"), CStr("host"), CStr()).text()) << name;
        EXPECT_STREQ("tonavoQV", ini.readString(CStr("update"), CStr("productId"), CStr()).text()) << name;
        EXPECT_STREQ("20160510", ini.readString(CStr("update"), CStr("releaseDate"), CStr()).text()) << name;
        EXPECT_STREQ(getVersionString().text(), ini.readString(CStr("update"), CStr("versionNumber"), CStr()).text())
            << name;
        EXPECT_STREQ("", ini.readString(CStr("old"), CStr("stale"), CStr()).text()) << name;
    }
}

namespace {
// The cursor each exchange of the run connects under.
std::vector<HCURSOR> connectCursors;
bool loopbackUnderCursor(const char* host, CStr* name, int* port) {
    connectCursors.push_back(GetCursor());
    return testOnlyLoopback(host, name, port);
}
}  // namespace

// Both exchanges run on the calling thread under the wait cursor, and the
// arrow comes back afterwards.
TEST_F(UpdateRunServed, TheExchangesRunUnderTheWaitCursor) {
    CTestPackageKey key;
    connectCursors.clear();
    setConnectRouteForTests(loopbackUnderCursor);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    std::string package = updatePackage(false);
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
    EXPECT_TRUE(updateMessages.empty()) << (updateMessages.empty() ? "" : updateMessages[0]);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    EXPECT_EQ((std::vector<HCURSOR>{wait, wait}), connectCursors);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), GetCursor());
}

TEST_F(UpdateRunServed, AnUpdaterWithoutExtensionGetsItsSettingsFile) {
    CTestPackageKey key;
    std::string package = updatePackage(false, "razidazo");
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
    EXPECT_TRUE(updateMessages.empty());
    ASSERT_EQ(1u, updateStarts.size());
    EXPECT_EQ(folder + "razidazo", updateStarts[0]);
    EXPECT_TRUE(fileExists(CStr((folder + "razidazo.ini").c_str())));
}

TEST_F(UpdateRunServed, NoConnectionReportsBothMessages) {
    int port;
    {
        CTestHttpServer gone({}, 0);
        port = gone.port;
    }
    setProductsServiceUrlForTests(CStr(("http://" + testServerHost(port) + "/services/1.0/products.php").c_str()));
    runUpdate(nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Error: Could not download product info...", "Error: Could not check for update..."}),
              updateMessages);
    EXPECT_TRUE(updateStarts.empty());
}

// A package listed at an address the client does not fetch is listed all
// the same: its download fails, and only that no update was found is told.
TEST_F(UpdateRunServed, APackageAtAnAddressThatIsNotFetchedIsListedAndItsDownloadFails) {
    CTestPackageKey key;
    std::string package = updatePackage(false);
    for (const char* url : {"https://h/p.zip", "ftp://h/p.zip"}) {
        updateMessages.clear();
        CTestHttpServer products({{testHttpOk(testProductsXml(
            "razidazo", "20170101", url, testPackageSignature(package, "razidazo", "20170101")))}});
        setProductsServiceUrlForTests(CStr(products.url("/services/1.0/products.php").c_str()));
        runUpdate(nullptr, nullptr);
        EXPECT_EQ((std::vector<std::string>{"Error: Could not check for update..."}), updateMessages) << url;
        EXPECT_EQ("old data", readFileText(folder + "data.txt")) << url;
        EXPECT_TRUE(updateStarts.empty()) << url;
    }
}

TEST_F(UpdateRunServed, UnverifiedPackagesChangeNothing) {
    CTestPackageKey key;
    std::string package = updatePackage(false);
    std::string flipped = package;
    flipped[flipped.size() / 2] ^= 1;
    struct {
        const char* what;
        std::string served;
        const char* listed;
        const char* date;
        std::string signature;
    } cases[] = {
        {"flipped byte", flipped, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101")},
        {"other product", package, "razidazo", "20170101", testPackageSignature(package, "addon:scloud", "20170101")},
        {"older release", package, "razidazo", "20150101", testPackageSignature(package, "razidazo", "20150101")},
        {"no signature", package, "razidazo", "20170101", ""},
    };
    for (auto& c : cases) {
        updateMessages.clear();
        serve(c.served, c.listed, c.date, c.signature);
        EXPECT_EQ((std::vector<std::string>{"Error: Could not check for update..."}), updateMessages) << c.what;
        EXPECT_EQ("old data", readFileText(folder + "data.txt")) << c.what;
        EXPECT_FALSE(fileExists(CStr((folder + "razidazo.exe").c_str()))) << c.what;
        EXPECT_TRUE(updateStarts.empty()) << c.what;
    }
}

TEST_F(UpdateRunServed, APlantedFolderAndA404InstallNothing) {
    CTestPackageKey key;
    // What an earlier run or another user left under the fixed name.
    std::string planted = std::string(tempFolder().text()) + "razidazo";
    makeFolder(CStr(planted.c_str()));
    testZipWrite(planted + "\\razidazo.exe", "planted");
    testZipWrite(std::string(tempFolder().text()) + "razidazo.zip", updatePackage(false));
    std::string package = updatePackage(false);
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"),
          "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnot");
    EXPECT_EQ((std::vector<std::string>{"Error: Could not check for update..."}), updateMessages);
    EXPECT_EQ("old data", readFileText(folder + "data.txt"));
    EXPECT_FALSE(fileExists(CStr((folder + "razidazo.exe").c_str())));
    EXPECT_TRUE(updateStarts.empty());
    deleteFile(CStr((planted + "\\razidazo.exe").c_str()));
    RemoveDirectoryA(planted.c_str());
    deleteFile(CStr((std::string(tempFolder().text()) + "razidazo.zip").c_str()));
}

namespace {

// What another program of the user managed against the files the run had
// checked: writing over one, renaming it away and putting its own in its
// place, deleting it.
std::string updateSwapSource;
std::vector<std::string> updateSwapsDone;
std::string updateStartedBytes;

void trySwappingCheckedFiles(const CStrList& paths) {
    for (int i = 0; i < paths.count(); ++i) {
        const std::string path = paths.getAt(i).text();
        if (CopyFileA(updateSwapSource.c_str(), path.c_str(), FALSE)) updateSwapsDone.push_back("copied over " + path);
        if (MoveFileExA(path.c_str(), (path + ".away").c_str(), MOVEFILE_REPLACE_EXISTING)) {
            updateSwapsDone.push_back("renamed " + path);
            CopyFileA(updateSwapSource.c_str(), path.c_str(), FALSE);
        }
        HANDLE w = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (w != INVALID_HANDLE_VALUE) {
            updateSwapsDone.push_back("opened for writing " + path);
            CloseHandle(w);
        }
        if (DeleteFileA(path.c_str())) {
            updateSwapsDone.push_back("deleted " + path);
            CopyFileA(updateSwapSource.c_str(), path.c_str(), FALSE);
        }
    }
}

// Read as the system's loader opens a program: sharing reading and deleting.
bool recordStartedBytes(const CStr& path) {
    updateStarts.push_back(path.text());
    updateStartedBytes = "<not opened>";
    HANDLE h = CreateFileA(path.text(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    char buf[256];
    DWORD got = 0;
    updateStartedBytes = ReadFile(h, buf, sizeof buf, &got, nullptr) ? std::string(buf, got) : "<not read>";
    CloseHandle(h);
    return true;
}

}  // namespace

// Between the check of the package and the start of its updater another
// program of the same user tries to put its own updater in, at every file
// the run has checked: before they are moved in and before the start.
TEST_F(UpdateRunServed, NoOtherProgramCanSwapTheCheckedFilesBeforeTheyAreUsed) {
    CTestPackageKey key;
    updateSwapSource = folder + "evil.exe";
    testZipWrite(updateSwapSource, "MZ evil");
    updateSwapsDone.clear();
    updateStartedBytes.clear();
    updateSeams().checked = trySwappingCheckedFiles;
    updateSeams().startProgram = recordStartedBytes;
    std::string package = updatePackage(false);
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
    EXPECT_EQ(std::vector<std::string>(), updateSwapsDone);
    EXPECT_TRUE(updateMessages.empty()) << (updateMessages.empty() ? "" : updateMessages[0]);
    ASSERT_EQ(1u, updateStarts.size());
    EXPECT_EQ("MZ updater", updateStartedBytes);
    EXPECT_EQ("MZ updater", readFileText(folder + "razidazo.exe"));
    EXPECT_EQ("new data", readFileText(folder + "data.txt"));
    // Once the updater has started the files are no longer held.
    EXPECT_TRUE(DeleteFileA((folder + "razidazo.exe").c_str()));
}

namespace {

void removeUpdateFiles(const std::string& dir) {
    for (const char* name : {"razidazo.exe", "razidazo.ini", "data.txt"}) DeleteFileA((dir + name).c_str());
}

}  // namespace

// The program folder reached through a link (a program kept in a linked
// folder): the updater is started by the path its held file has with the
// link resolved, which no one can change while the file is held, not by a
// path through the link, which can be pointed elsewhere meanwhile.
TEST_F(UpdateRunServed, TheUpdaterIsStartedByItsPathWithTheLinkResolved) {
    CTestPackageKey key;
    const std::string links = testHostPath(TONAVOQ_ADDON_LINKS) + "\\";
    updateSeams().programFolder = CStr((links + "linked\\addons\\").c_str());
    updateSeams().startProgram = recordStartedBytes;
    updateStartedBytes.clear();
    std::string package = updatePackage(false);
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
    // The link's target as the system resolves it: the clone itself may be
    // reached through another link.
    const std::string real = testResolvedPath(links + "real");
    removeUpdateFiles(links + "real\\");
    EXPECT_TRUE(updateMessages.empty()) << (updateMessages.empty() ? "" : updateMessages[0]);
    ASSERT_EQ(1u, updateStarts.size());
    ASSERT_FALSE(real.empty());
    EXPECT_STREQ(CStr((real + "\\razidazo.exe").c_str()).upper().text(), CStr(updateStarts[0].c_str()).upper().text());
    EXPECT_EQ("MZ updater", updateStartedBytes);
}

namespace {
CProcessResult updaterRun;
bool runHeldUpdater(const CStr& path) {
    updateStarts.push_back(path.text());
    updaterRun = runProcessAndWait(path, CStrList(), 20000, nullptr);
    return updaterRun.end == kProcessExited;
}
}  // namespace

// The updater is started while the run still holds it: the system opens a
// held program to run it. (The stand-in encoder exits with 9 when it is
// given no files.)
TEST_F(UpdateRunServed, TheHeldUpdaterRuns) {
    CTestPackageKey key;
    std::string package = testZipBytes({{"razidazo.exe", readFileText(testHostPath(TONAVOQ_MP3_STAND_IN))}});
    updateSeams().startProgram = runHeldUpdater;
    updaterRun = CProcessResult();
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
    EXPECT_TRUE(updateMessages.empty()) << (updateMessages.empty() ? "" : updateMessages[0]);
    ASSERT_EQ(1u, updateStarts.size());
    EXPECT_EQ(int32_t(kProcessExited), updaterRun.end) << updaterRun.error;
    EXPECT_EQ(9u, updaterRun.exitCode);
}

namespace {
void changeStagedUpdater(const CStr& staged) {
    if (std::string(staged.text()).find("razidazo.exe") != std::string::npos) testZipWrite(staged.text(), "MZ evil");
}
}  // namespace

// The updater is changed after it was written and before it is held: its
// bytes are not the ones unpacked, so nothing is installed or started.
TEST_F(UpdateRunServed, AFileChangedBeforeItIsHeldIsNeverInstalled) {
    CTestPackageKey key;
    std::string package = updatePackage(false);
    setStagedHookForTests(changeStagedUpdater);
    serve(package, "razidazo", "20170101", testPackageSignature(package, "razidazo", "20170101"));
    setStagedHookForTests(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Error: Could not save downloaded file"}), updateMessages);
    EXPECT_EQ("old data", readFileText(folder + "data.txt"));
    EXPECT_FALSE(fileExists(CStr((folder + "razidazo.exe").c_str())));
    EXPECT_FALSE(fileExists(CStr((folder + "razidazo.exe.update-new").c_str())));
    EXPECT_TRUE(updateStarts.empty());
}

// Another program holds b.dll open (without letting it be renamed) while
// the run puts a.dll and b.dll in place: a.dll goes back as it was.
TEST(UpdateReplace, AFileThatCannotBeReplacedPutsBackThoseAlreadyReplaced) {
    std::string dir = testTempDir();
    testZipWrite(dir + "a.dll", "old a");
    testZipWrite(dir + "b.dll", "old b");
    testZipWrite(dir + "p.zip", testZipBytes({{"a.dll", "new a"}, {"b.dll", "new b"}, {"n.dll", "new n"}}));
    CZipArchive* zip = openZipArchive(CStr((dir + "p.zip").c_str()));
    ASSERT_NE(nullptr, zip);
    HANDLE held = CreateFileA((dir + "b.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    {
        CPackageInstall install;
        ASSERT_TRUE(install.stage(zip, 0, CStr((dir + "a.dll").c_str())));
        ASSERT_TRUE(install.stage(zip, 1, CStr((dir + "b.dll").c_str())));
        EXPECT_FALSE(install.commit());
        EXPECT_EQ("old a", readFileText(dir + "a.dll"));
    }
    CloseHandle(held);
    EXPECT_EQ("old b", readFileText(dir + "b.dll"));
    EXPECT_FALSE(fileExists(CStr((dir + "a.dll.update-new").c_str())));
    EXPECT_FALSE(fileExists(CStr((dir + "b.dll.update-new").c_str())));
    // Let go, all goes in; the old files are not kept.
    {
        CPackageInstall install;
        ASSERT_TRUE(install.stage(zip, 0, CStr((dir + "a.dll").c_str())));
        ASSERT_TRUE(install.stage(zip, 2, CStr((dir + "n.dll").c_str())));
        EXPECT_TRUE(install.commit());
    }
    EXPECT_EQ("new a", readFileText(dir + "a.dll"));
    EXPECT_EQ("new n", readFileText(dir + "n.dll"));
    EXPECT_FALSE(fileExists(CStr((dir + "a.dll.update-old").c_str())));
    closeZipArchive(zip);
}
