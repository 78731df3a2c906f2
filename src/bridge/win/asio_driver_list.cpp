/*
 * Builds a linked list of the installed ASIO drivers from the registry and opens them as COM
 * objects on request. The constructor walks the driver keys, and a key becomes an entry only when
 * its class id leads to a library file that exists. Later calls find an entry by its id; opening
 * stores the COM pointer in the entry and closing releases it. COM is initialised for the thread
 * that builds the list, so building, opening and destroying belong on that thread.
 */
#include "asio_driver_list.h"

#include <cstring>

#include <objbase.h>

namespace {

void lowerAscii(char* s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = static_cast<char>(*s - 'A' + 'a');
}

// A string value of at most size - 1 bytes, always terminated.
bool readString(HKEY key, const char* value, char* out, DWORD size) {
    // One byte is held back because the registry may store text without its terminator. A value
    // that does not fit makes the query fail, so it is refused, not cut.
    DWORD type = 0;
    DWORD bytes = size - 1;
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    out[bytes < size ? bytes : size - 1] = 0;
    return true;
}

}  // namespace

int findDriverDllPath(const char* clsidText, char* path, int size) {
    if (!clsidText || !path || size <= 1) return -1;
    path[0] = 0;
    char wanted[256];
    std::strncpy(wanted, clsidText, sizeof wanted - 1);
    // strncpy adds no terminator when the text fills the space it is given.
    wanted[sizeof wanted - 1] = 0;
    lowerAscii(wanted);
    HKEY clsidKey = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "clsid", 0, KEY_READ, &clsidKey) != ERROR_SUCCESS) return -1;
    // Key names compare without regard to case, so opening the class key by
    // the lower-cased text finds the subkey a case-blind search would.
    int result = -1;
    // Empty text is refused below because opening an empty subkey name yields the parent key
    // itself.
    HKEY classKey = nullptr;
    // A backslash would name a deeper key, never one subkey.
    if (wanted[0] && !std::strchr(wanted, '\\') && RegOpenKeyExA(clsidKey, wanted, 0, KEY_READ, &classKey) == ERROR_SUCCESS) {
        HKEY serverKey = nullptr;
        if (RegOpenKeyExA(classKey, "InprocServer32", 0, KEY_READ, &serverKey) == ERROR_SUCCESS) {
            // The null value name reads the key's default value, which holds the library path. The
            // path counts only if it is not empty and exists on disk.
            if (readString(serverKey, nullptr, path, static_cast<DWORD>(size)) && path[0] &&
                GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
                result = 0;
            RegCloseKey(serverKey);
        }
        RegCloseKey(classKey);
    }
    RegCloseKey(clsidKey);
    // The path may have been read and then rejected as not existing, so it is emptied again: on
    // failure the caller finds no stale text.
    if (result != 0) path[0] = 0;
    return result;
}

CAsioDriverList::CAsioDriverList() : first(nullptr), count(0), comInitialised(false) {
    HKEY asioKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\asio", 0, KEY_READ, &asioKey) == ERROR_SUCCESS) {
        char name[128];
        for (DWORD i = 0;; ++i) {
            // Reset on each pass, because the call replaces it with the length of the name it
            // returned.
            DWORD length = sizeof name;
            if (RegEnumKeyExA(asioKey, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            addDriver(asioKey, name);
        }
        RegCloseKey(asioKey);
    }
    // Counted from the list, since addDriver may skip keys.
    for (CAsioDriverEntry* e = first; e; e = e->next) ++count;
    if (count > 0) {
        // Balanced in the destructor only when this call took a reference
        // (a thread already in another apartment mode keeps its own).
        HRESULT hr = CoInitialize(nullptr);
        // S_FALSE, COM already initialised on this thread, also counts as success and also needs
        // its CoUninitialize.
        comInitialised = SUCCEEDED(hr);
    }
}

CAsioDriverList::~CAsioDriverList() {
    if (count > 0) {
        deleteEntries();
        if (comInitialised) CoUninitialize();
    }
}

void CAsioDriverList::addDriver(HKEY asioKey, const char* subkeyName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(asioKey, subkeyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    char clsidText[257];
    char path[512];
    if (!readString(key, "clsid", clsidText, sizeof clsidText) || findDriverDllPath(clsidText, path, sizeof path) != 0) {
        RegCloseKey(key);
        return;
    }
    CAsioDriverEntry* entry = new CAsioDriverEntry();
    // Clears the driver pointer, which openDriver reads as "not open", and the next link that ends
    // the list.
    std::memset(entry, 0, sizeof *entry);
    int id = 0;
    // Walks to the final null link while counting, so an id equals the position in the list. A
    // skipped key uses no number: of three keys with the second rejected, the entries get 0 and 1.
    CAsioDriverEntry** tail = &first;
    while (*tail) {
        tail = &(*tail)->next;
        ++id;
    }
    entry->id = id;
    WCHAR wide[101] = {};
    MultiByteToWideChar(CP_ACP, 0, clsidText, -1, wide, 100);
    wide[100] = 0;
    // Text that does not parse leaves an all-zero class id, and the entry stays in the list.
    if (CLSIDFromString(wide, &entry->clsid) != NOERROR) std::memset(&entry->clsid, 0, sizeof entry->clsid);
    // Copies the full size of the field, so dllPath must not be larger than the local path array.
    std::memcpy(entry->dllPath, path, sizeof entry->dllPath);
    entry->dllPath[sizeof entry->dllPath - 1] = 0;
    // A longer description is cut to the 127 characters the name holds.
    char description[257];
    // The subkey name stands in when the description is missing, is not a string or exceeds 256
    // bytes.
    const char* name = readString(key, "description", description, sizeof description) ? description : subkeyName;
    size_t length = std::strlen(name);
    if (length > sizeof entry->name - 1) length = sizeof entry->name - 1;
    std::memcpy(entry->name, name, length);
    entry->name[length] = 0;
    *tail = entry;
    RegCloseKey(key);
}

void CAsioDriverList::deleteEntries() {
    CAsioDriverEntry* e = first;
    while (e) {
        // Read before the delete, as the link goes with the entry.
        CAsioDriverEntry* next = e->next;
        delete e;
        e = next;
    }
    first = nullptr;
}

CAsioDriverEntry* CAsioDriverList::findEntry(int id) const {
    for (CAsioDriverEntry* e = first; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

int CAsioDriverList::openDriver(int id, IAsioDriver** driver) {
    if (!driver) return asioListInvalidArgument;
    CAsioDriverEntry* e = findEntry(id);
    if (!e) return asioListNoEntry;
    if (e->driver) return asioListAlreadyOpen;
    IAsioDriver* d = nullptr;
    // The class id is passed twice because an ASIO driver uses it as its interface id as well.
    HRESULT hr = CoCreateInstance(e->clsid, nullptr, CLSCTX_INPROC_SERVER, e->clsid, reinterpret_cast<void**>(&d));
    if (FAILED(hr)) return static_cast<int>(hr);
    if (!d) return asioListNoEntry;
    // The entry owns the reference and the caller gets the same pointer without one of its own, so
    // it is given back through closeDriver, not by a Release.
    e->driver = d;
    *driver = d;
    return 0;
}

int CAsioDriverList::closeDriver(int id) {
    CAsioDriverEntry* e = findEntry(id);
    // Closing twice or with an unknown id does nothing and still returns 0. After a real close the
    // pointer handed out by openDriver must not be used.
    if (e && e->driver) {
        e->driver->Release();
        e->driver = nullptr;
    }
    return 0;
}

int CAsioDriverList::getDriverName(int id, char* buffer, int n) const {
    if (!buffer) return asioListInvalidArgument;
    CAsioDriverEntry* e = findEntry(id);
    if (!e) return asioListNoEntry;
    if (n <= 0) return asioListInvalidArgument;
    int length = static_cast<int>(std::strlen(e->name));
    if (length < n) {
        std::memcpy(buffer, e->name, static_cast<size_t>(length) + 1);
    } else if (n >= 4) {
        // With n = 8, a 12-character name keeps its first 4 characters, followed by three dots and
        // the terminator, 8 bytes in all.
        std::memcpy(buffer, e->name, static_cast<size_t>(n - 4));
        std::memcpy(buffer + n - 4, "...", 4);
    } else {
        buffer[0] = 0;  // no room for even the dots
    }
    return 0;
}

int CAsioDriverList::getDriverPath(int id, char* buffer, int n) const {
    if (!buffer) return asioListInvalidArgument;
    CAsioDriverEntry* e = findEntry(id);
    if (!e) return asioListNoEntry;
    int length = static_cast<int>(std::strlen(e->dllPath));
    if (length < n) {
        std::memcpy(buffer, e->dllPath, static_cast<size_t>(length) + 1);
        return 0;
    }
    // A cut path would name another file, so unlike the name it is refused, with the buffer
    // emptied if it has any room.
    if (n > 0) buffer[0] = 0;
    return asioListInvalidArgument;
}

int CAsioDriverList::getDriverClsid(int id, CLSID* clsid) const {
    if (!clsid) return asioListInvalidArgument;
    CAsioDriverEntry* e = findEntry(id);
    if (!e) return asioListNoEntry;
    *clsid = e->clsid;
    return 0;
}
