#pragma once
// The entry points of the share add-on library "scloud.qad", as the program
// calls them: plain C functions of the C calling convention (__cdecl on
// 32-bit Windows), exported by these names. Texts are NUL-terminated 8-bit
// strings owned by their side; "handle" is the result of sc_create.

#ifdef _WIN32
#define SCLOUD_CALL __cdecl
#else
#define SCLOUD_CALL
#endif

extern "C" {
typedef int(SCLOUD_CALL* ScCreateFn)(void);
typedef void(SCLOUD_CALL* ScDestroyFn)(int handle);
typedef int(SCLOUD_CALL* ScSetCodeFn)(int handle, const char* code);
typedef int(SCLOUD_CALL* ScSendFileFn)(int handle, const char* path, const char* title);
typedef int(SCLOUD_CALL* ScConnectFn)(int handle);
typedef int(SCLOUD_CALL* ScDisconnectFn)(int handle);
typedef const char*(SCLOUD_CALL* ScGetUsernameFn)(int handle);
typedef void(SCLOUD_CALL* ScSetParamFn)(int handle, const char* key, const char* value);
typedef const char*(SCLOUD_CALL* ScGetParamFn)(int handle, const char* key);
}
