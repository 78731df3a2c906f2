// The driver list read from the registry of the test prefix, with a few
// broken registrations beside the test driver's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <windows.h>

#include "bridge/win/asio_driver_list.h"
#include "bridge/test_driver/test_asio_client.h"

namespace {

// Named by an ASIO entry, but no class key is ever written for it.
const char* const kUnregistered = "{00000000-1111-2222-3333-444444444444}";
// Has a class key, whose server path leads to a file that does not exist.
const char* const kMissingFile = "{00000000-1111-2222-3333-555555555555}";
const char* const kNotAClsid = "{not a clsid}";

// A failed assertion here ends only this helper; the failure is recorded and SetUp goes on.
void setValue(HKEY root, const std::string& path, const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// Puts seven extra entries beside the test driver's own before each test and removes them after
// it. Four of the seven are usable, the other three must be left out of the list.
class AsioDriverListTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = &testAsioDriver();
        // Must come before reset, which may be null when the driver failed to load or register.
        ASSERT_NE(driver->control, nullptr);
        driver->reset();
        driverPath = testProgramFolder() + TEST_ASIO_FILE;
        const std::string asio = "SOFTWARE\\ASIO\\";
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq no clsid", "Description", "No Clsid");
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq unregistered", "CLSID", kUnregistered);
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq missing file", "CLSID", kMissingFile);
        setValue(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kMissingFile + "\\InprocServer32", nullptr,
                 "C:\\no such folder\\driver.dll");
        // This entry and the next two point at the test driver's own class, so they differ only in
        // their description: none, one of 19 characters and one of 200.
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq no description", "CLSID", TEST_ASIO_CLSID_TEXT);
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq nineteen", "CLSID", TEST_ASIO_CLSID_TEXT);
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq nineteen", "Description", "Nineteen Chars Name");
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq long", "CLSID", TEST_ASIO_CLSID_TEXT);
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq long", "Description", std::string(200, 'L'));
        // A class text that is no CLSID but names a registered server.
        setValue(HKEY_LOCAL_MACHINE, asio + "zz Tonavoq bad clsid", "CLSID", kNotAClsid);
        setValue(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kNotAClsid + "\\InprocServer32", nullptr, driverPath);
    }
    void TearDown() override {
        // Only what SetUp wrote is removed; the test driver's own registration stays for the next
        // test.
        for (const char* name : {"zz Tonavoq no clsid", "zz Tonavoq unregistered", "zz Tonavoq missing file",
                                 "zz Tonavoq no description", "zz Tonavoq nineteen", "zz Tonavoq long",
                                 "zz Tonavoq bad clsid"})
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string("SOFTWARE\\ASIO\\") + name).c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kMissingFile).c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kNotAClsid).c_str());
    }
    // Finds an entry by its shown name, or gives -1. The 128-byte buffer takes 127 characters,
    // enough for the longest name looked up here.
    static int idOf(const CAsioDriverList& list, const std::string& name) {
        for (int i = 0; i < list.getCount(); ++i) {
            char text[128];
            if (list.getDriverName(i, text, 128) == 0 && name == text) return i;
        }
        return -1;
    }

    TestAsioDriver* driver = nullptr;
    std::string driverPath;
};

TEST_F(AsioDriverListTest, UsableDriversOnlyWithContiguousIds) {
    CAsioDriverList list;
    // The test driver and the four usable extras make five; the prefix may hold other drivers as
    // well.
    ASSERT_GE(list.getCount(), 5);
    for (int i = 0; i < list.getCount(); ++i) {
        // Ids must match positions without gaps, although entries were left out while the list was
        // read.
        CAsioDriverEntry* e = list.findEntry(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, i);
    }
    EXPECT_EQ(list.findEntry(list.getCount()), nullptr);
    EXPECT_EQ(list.findEntry(-1), nullptr);
    EXPECT_GE(idOf(list, TEST_ASIO_NAME), 0);
    EXPECT_GE(idOf(list, "zz Tonavoq no description"), 0);  // listed under its key's name
    EXPECT_GE(idOf(list, "Nineteen Chars Name"), 0);
    EXPECT_GE(idOf(list, "zz Tonavoq bad clsid"), 0);
    // Missing for three reasons in turn: no class id, a class that is not registered, a server
    // file that does not exist.
    EXPECT_EQ(idOf(list, "No Clsid"), -1);
    EXPECT_EQ(idOf(list, "zz Tonavoq unregistered"), -1);
    EXPECT_EQ(idOf(list, "zz Tonavoq missing file"), -1);
    // A description longer than the name holds keeps its first 127 characters.
    EXPECT_GE(idOf(list, std::string(127, 'L')), 0);
}

TEST_F(AsioDriverListTest, NamesPathsAndClassIds) {
    CAsioDriverList list;
    int id = idOf(list, "Nineteen Chars Name");
    ASSERT_GE(id, 0);
    char text[512];
    // The size counts the ending null: 10 leaves 9 characters, six of the name and three dots.
    EXPECT_EQ(list.getDriverName(id, text, 10), 0);
    EXPECT_STREQ(text, "Ninete...");
    // 19 characters and the null just fit in 20; one byte less, below, leaves 15 characters and
    // the dots.
    EXPECT_EQ(list.getDriverName(id, text, 20), 0);
    EXPECT_STREQ(text, "Nineteen Chars Name");
    EXPECT_EQ(list.getDriverName(id, text, 19), 0);
    EXPECT_STREQ(text, "Nineteen Chars ...");
    EXPECT_EQ(list.getDriverName(id, nullptr, 10), asioListInvalidArgument);
    EXPECT_EQ(list.getDriverName(list.getCount(), text, 10), asioListNoEntry);

    EXPECT_EQ(list.getDriverPath(id, text, sizeof text), 0);
    EXPECT_STREQ(text, driverPath.c_str());
    // Filled beforehand, so the empty text checked below shows that the refused call cleared the
    // buffer.
    std::strcpy(text, "x");
    // The path's length leaves no room for the null. Unlike a name, a path is refused and not
    // shortened.
    EXPECT_EQ(list.getDriverPath(id, text, static_cast<int>(driverPath.size())), asioListInvalidArgument);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(list.getDriverPath(id, nullptr, 10), asioListInvalidArgument);
    EXPECT_EQ(list.getDriverPath(-1, text, 10), asioListNoEntry);

    CLSID clsid;
    EXPECT_EQ(list.getDriverClsid(id, &clsid), 0);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_TonavoqTestAsio));
    // A class text that cannot be read as a CLSID is no error here; it gives the null id.
    EXPECT_EQ(list.getDriverClsid(idOf(list, "zz Tonavoq bad clsid"), &clsid), 0);
    EXPECT_TRUE(IsEqualCLSID(clsid, GUID_NULL));
    EXPECT_EQ(list.getDriverClsid(id, nullptr), asioListInvalidArgument);
}

// Opens the test driver through the list and checks through its counters that closing really lets
// it go.
TEST_F(AsioDriverListTest, OpeningAndClosingByIndex) {
    CAsioDriverList list;
    int id = idOf(list, TEST_ASIO_NAME);
    ASSERT_GE(id, 0);
    IAsioDriver* d = nullptr;
    ASSERT_EQ(list.openDriver(id, &d), 0);
    ASSERT_NE(d, nullptr);
    char name[64] = {};
    d->getDriverName(name);
    EXPECT_STREQ(name, TEST_ASIO_NAME);
    IAsioDriver* again = nullptr;
    // An entry can be open only once; the second try leaves the caller's pointer null.
    EXPECT_EQ(list.openDriver(id, &again), asioListAlreadyOpen);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(list.closeDriver(id), 0);
    // The counter started at 0 in SetUp, so 1 means closeDriver dropped the last reference and the
    // object was deleted.
    EXPECT_EQ(driver->counters().destroyed.load(), 1);
    EXPECT_EQ(list.closeDriver(id), 0);  // not open: nothing
    // An id that is not in the list is also accepted and does nothing.
    EXPECT_EQ(list.closeDriver(-7), 0);
    EXPECT_EQ(list.openDriver(id, nullptr), asioListInvalidArgument);
    EXPECT_EQ(list.openDriver(list.getCount(), &d), asioListNoEntry);
    // No class id: COM's own failure comes back unchanged.
    int r = list.openDriver(idOf(list, "zz Tonavoq bad clsid"), &d);
    // COM failures are negative; the next two checks make sure it is not one of the list's own
    // codes.
    EXPECT_LT(r, 0);
    EXPECT_NE(r, asioListInvalidArgument);
    EXPECT_NE(r, asioListNoEntry);
}

}  // namespace
