// The test driver's COM server: class factory, self-registration as an
// ASIO driver (HKCR\CLSID and HKLM\SOFTWARE\ASIO, as real drivers do) and
// the test exports.
#include <cstring>
#include <new>

#include <windows.h>

#include "test_asio_driver.h"

namespace {

// Kept by DllMain so that DllRegisterServer can ask for the path of this DLL and not of the
// program that loaded it.
HMODULE module = nullptr;
std::atomic<long> objects{0};
std::atomic<long> locks{0};

// Hands out driver objects to COM. The single instance below is static, so its reference calls
// return fixed values and QueryInterface need not count.
class CTestAsioFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The driver cannot be made part of another COM object.
        if (outer) return CLASS_E_NOAGGREGATION;
        CTestAsioDriver* driver = new (std::nothrow) CTestAsioDriver();
        if (!driver) return E_OUTOFMEMORY;
        // The new driver holds one reference and a successful QueryInterface adds the caller's.
        // Release then drops the first: the caller is left with one, or, if the interface was
        // refused, the driver is deleted here.
        HRESULT hr = driver->QueryInterface(riid, object);
        driver->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        locks += lock ? 1 : -1;
        return S_OK;
    }
};

CTestAsioFactory factory;

// Creates the key if needed and writes one text value; a null name writes the key's default value.
bool setString(HKEY root, const char* path, const char* name, const char* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return false;
    // The size includes the ending null: "Apartment" is written as 10 bytes.
    LONG r = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module = instance;
    return TRUE;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_TonavoqTestAsio)) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(riid, object);
}

// Stays loaded: the test holds the control block for the whole run.
__declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

__declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    // A full buffer means the path was cut short, and a cut path must not be registered.
    if (n == 0 || n >= sizeof path) return E_FAIL;
    const char* classKey = "CLSID\\" TEST_ASIO_CLSID_TEXT;
    const char* serverKey = "CLSID\\" TEST_ASIO_CLSID_TEXT "\\InprocServer32";
    const char* asioKey = "SOFTWARE\\ASIO\\" TEST_ASIO_NAME;
    // Stops at the first value that cannot be written; those before it stay. The first three make
    // the class known to COM, the last two list it as an ASIO driver.
    bool ok = setString(HKEY_CLASSES_ROOT, classKey, nullptr, TEST_ASIO_NAME) &&
              setString(HKEY_CLASSES_ROOT, serverKey, nullptr, path) &&
              setString(HKEY_CLASSES_ROOT, serverKey, "ThreadingModel", "Apartment") &&
              setString(HKEY_LOCAL_MACHINE, asioKey, "CLSID", TEST_ASIO_CLSID_TEXT) &&
              setString(HKEY_LOCAL_MACHINE, asioKey, "Description", TEST_ASIO_NAME);
    return ok ? S_OK : E_FAIL;
}

// Keys that are already gone do not matter: the results are ignored and the answer is S_OK.
__declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\" TEST_ASIO_CLSID_TEXT);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\" TEST_ASIO_NAME);
    return S_OK;
}

__declspec(dllexport) TestAsioControl* testAsioControl() { return &testControl(); }

// Works in place, so the pointer a test got from testAsioControl() stays valid.
__declspec(dllexport) void testAsioReset() {
    TestAsioControl& c = testControl();
    c.config = TestAsioConfig();
    // Atomics cannot be copied, so the counters are destroyed and built anew at the same address
    // instead of assigned.
    c.counters.~TestAsioCounters();
    new (&c.counters) TestAsioCounters();
    // Setting the lengths to 0 is enough; the old source and capture bytes are no longer read.
    std::memset(c.inputSourceBytes, 0, sizeof c.inputSourceBytes);
    for (auto& b : c.capturedBytes) b = 0;
}

__declspec(dllexport) int testAsioRunSwitches(int n, int timeoutMs) {
    // Without a driver that has buffers the answer is -1, the same as for one that is not started.
    CTestAsioDriver* d = activeTestDriver();
    return d ? d->runSwitches(n, timeoutMs) : -1;
}

__declspec(dllexport) long testAsioAskHost(long selector, long value) {
    CTestAsioDriver* d = activeTestDriver();
    return d ? d->askHost(selector, value) : -1;
}

}  // extern "C"
