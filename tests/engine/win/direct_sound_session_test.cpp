// The test session must give DirectSound a device to open (ALSA's null
// device), or every later output test would fail for the wrong reason.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

namespace {

typedef HRESULT(WINAPI* DirectSoundCreateProc)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

TEST(DirectSoundSession, OpensAndPlaysALoopingBuffer) {
    HMODULE lib = LoadLibraryA("dsound.dll");
    ASSERT_NE(lib, nullptr);
    auto create = reinterpret_cast<DirectSoundCreateProc>(reinterpret_cast<void*>(GetProcAddress(lib, "DirectSoundCreate")));
    ASSERT_NE(create, nullptr);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(create(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = 2 * 1024 * 4;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // The null device has no clock of its own, but the play cursor moves.
    DWORD first = 0, play = 0, write = 0;
    buffer->GetCurrentPosition(&first, &write);
    bool moved = false;
    for (int i = 0; i < 1000 && !moved; ++i) {
        Sleep(10);
        buffer->GetCurrentPosition(&play, &write);
        moved = play != first;
    }
    EXPECT_TRUE(moved);
    buffer->Stop();
    buffer->Release();
    ds->Release();
    FreeLibrary(lib);
}

}  // namespace
