#pragma once
// The installed ASIO drivers, from HKLM\SOFTWARE\ASIO: one entry per
// subkey whose "clsid" names a class registered with an existing
// in-process server file. Ids run 0..count-1 in registry order.

#include <windows.h>

#include "asio_driver_interface.h"

enum : int {
    asioListInvalidArgument = -5001,
    asioListAlreadyOpen = -5002,
    asioListNoEntry = -5003,
};

struct CAsioDriverEntry {
    int id;
    CLSID clsid;
    char dllPath[512];
    char name[128];
    IAsioDriver* driver;
    CAsioDriverEntry* next;
};

class CAsioDriverList {
public:
    CAsioDriverList();
    ~CAsioDriverList();
    CAsioDriverList(const CAsioDriverList&) = delete;
    CAsioDriverList& operator=(const CAsioDriverList&) = delete;

    int getCount() const { return count; }
    CAsioDriverEntry* findEntry(int id) const;
    // Creates the driver in process; its interface id is its class id.
    int openDriver(int id, IAsioDriver** driver);
    // Releases a driver the entry holds; 0 also when it holds none.
    int closeDriver(int id);
    // A name of n characters or more is cut to n - 4 and "...".
    int getDriverName(int id, char* buffer, int n) const;
    int getDriverPath(int id, char* buffer, int n) const;
    int getDriverClsid(int id, CLSID* clsid) const;

private:
    void addDriver(HKEY asioKey, const char* subkeyName);
    void deleteEntries();

    CAsioDriverEntry* first;
    int count;
    bool comInitialised;
};

// The lower-cased CLSID text's in-process server file: 0 when it is
// registered and the file exists, else -1.
int findDriverDllPath(const char* clsidText, char* path, int size);
