// The update run against the tests' web server: the signed package is
// unpacked and put in place, the updater gets its settings file and is
// started once; anything unsigned, older or damaged changes nothing.
#include "test_http_server.h"

#include <gtest/gtest.h>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "export/update_run.h"
#include "export/web_messages.h"
#include "export/web_request.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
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
        setConnectCheckForTests(testOnlyLoopback);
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
        setConnectCheckForTests(nullptr);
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
    return testProductsXml(product, date, "http://127.0.0.1:" + std::to_string(port) + "/p.zip", signature);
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
    setProductsServiceUrlForTests(CStr(("http://127.0.0.1:" + std::to_string(port) + "/services/1.0/products.php").c_str()));
    runUpdate(nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Error: Could not download product info...", "Error: Could not check for update..."}),
              updateMessages);
    EXPECT_TRUE(updateStarts.empty());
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

TEST(UpdateReplace, AFileThatCannotBeReplacedPutsBackThoseAlreadyReplaced) {
    std::string dir = testTempDir();
    testZipWrite(dir + "a.dll", "old a");
    testZipWrite(dir + "b.dll", "old b");
    testZipWrite(dir + "a.dll.new", "new a");
    CStrList staged, targets;
    staged.add(CStr((dir + "a.dll.new").c_str()));
    targets.add(CStr((dir + "a.dll").c_str()));
    staged.add(CStr((dir + "c.missing").c_str()));  // cannot be moved in
    targets.add(CStr((dir + "b.dll").c_str()));
    EXPECT_FALSE(replaceStagedFiles(staged, targets));
    EXPECT_EQ("old a", readFileText(dir + "a.dll"));
    EXPECT_EQ("old b", readFileText(dir + "b.dll"));
    testZipWrite(dir + "a.dll.new", "new a");
    testZipWrite(dir + "n.dll.new", "new n");
    CStrList staged2, targets2;
    staged2.add(CStr((dir + "a.dll.new").c_str()));
    targets2.add(CStr((dir + "a.dll").c_str()));
    staged2.add(CStr((dir + "n.dll.new").c_str()));
    targets2.add(CStr((dir + "n.dll").c_str()));
    EXPECT_TRUE(replaceStagedFiles(staged2, targets2));
    EXPECT_EQ("new a", readFileText(dir + "a.dll"));
    EXPECT_EQ("new n", readFileText(dir + "n.dll"));
    EXPECT_FALSE(fileExists(CStr((dir + "a.dll.update-old").c_str())));
}
