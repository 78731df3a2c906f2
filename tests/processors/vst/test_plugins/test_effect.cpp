// The test effect: a VST 2 plug-in with a stereo input and output that
// multiplies by twice its "Gain" parameter (0.5 passes the signal as it
// is), ten parameters in all (with "Idle" at 0.5 or above it does no work
// at all, for timing the host; with "Ask" at 0.5 or above each processing
// call asks the host to size its editor to 500 x 350 and to idle it, as a
// plug-in that follows its sound in its editor may), its state as an opaque chunk, and, unless
// built with TEST_EFFECT_NO_EDITOR, an editor: a child window that a left
// click sets "Gain" from (reported to the host as automation) and a right
// click grows to 400 x 300 (asking the host to size its window).
//
// Exported as "VSTPluginMain" only, or under TEST_PLUGIN_ENTRY and
// TEST_PLUGIN_CLOSED_PROBE when linked into a test program. Built with
// TEST_EFFECT_BAD_MAGIC it hands out an AEffect with a wrong magic; with
// TEST_EFFECT_DEPENDENCY it takes its gain from a library of its own.
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstring>

#include "processors/vst/vst_interface.h"
#include "test_plugin_common.h"
#include "test_plugin_probe.h"

#ifdef TEST_EFFECT_DEPENDENCY
// From the library shipped beside the plug-in (test_dependency.cpp).
extern "C" __declspec(dllimport) float tonavoqTestDependencyGain();
#endif

#ifndef TEST_PLUGIN_ENTRY
// Only TEST_PLUGIN_ENTRY is tested, so a build that defines it must define
// TEST_PLUGIN_CLOSED_PROBE as well; otherwise the getter at the end would be exported under the
// macro's own name.
#define TEST_PLUGIN_ENTRY VSTPluginMain
#define TEST_PLUGIN_CLOSED_PROBE testPluginClosedProbe
#endif

namespace {

using namespace testplugin;

// The chunk size follows from this count, so changing it makes effSetChunk ignore chunks saved
// with the old count. kAsk and kIdle must stay below it, since both index params directly.
constexpr int kParams = 10;
constexpr int kGain = 0;
constexpr int kAsk = 8;
constexpr int kIdle = 9;
constexpr uint32_t kChunkMagic = 0x58465154;  // "TQFX"
// The magic, then one 4-byte float per parameter: 4 + 4 * 10 = 44 bytes.
constexpr int kChunkBytes = 4 + 4 * kParams;

struct Effect {
    // Must stay the first member: the host only hands back an AEffect pointer, and effectOf casts
    // that address straight to the whole Effect.
    AEffect effect;
    CTestPluginProbe probe;
    audioMasterCallback host;
    float params[kParams];
    char programName[32];
    // Lives in the instance because effGetChunk gives the host a pointer to it instead of a copy;
    // the next effGetChunk overwrites it and effClose frees it.
    unsigned char chunk[kChunkBytes];
    ERect rect;
};

// Outlives the instances, so a test can still read what was recorded after effClose has deleted
// the Effect. There is one per module, overwritten by each close.
CTestPluginProbe closedProbe;

Effect* effectOf(AEffect* e) { return static_cast<Effect*>(static_cast<void*>(e)); }



#if defined(_WIN32) && !defined(TEST_EFFECT_NO_EDITOR)
HINSTANCE moduleHandle() {
    HMODULE m = nullptr;
    // Looks the module up by the address of a function inside it, which gives the plug-in's own
    // library even when the host is another executable. The reference count is left alone, so
    // nothing has to be released.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&moduleHandle), &m);
    return m;
}

LRESULT CALLBACK editorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until openEditor has stored the instance, which happens after CreateWindowExA returns;
    // messages sent during creation arrive here without one, hence the checks on s below.
    Effect* s = reinterpret_cast<Effect*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The BeginPaint and EndPaint pair marks the area as painted; without it Windows would
        // keep sending WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // Green darkens with the gain; a white frame and the name.
        const int g = s ? 255 - static_cast<int>(s->params[kGain] * 200.0f) : 128;
        HBRUSH fill = CreateSolidBrush(RGB(40, g, 60));
        FillRect(dc, &r, fill);
        DeleteObject(fill);
        HBRUSH frame = CreateSolidBrush(RGB(255, 255, 255));
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        char text[64];
        std::snprintf(text, sizeof text, "Test Effect  gain %d%%", s ? static_cast<int>(s->params[kGain] * 100.0f + 0.5f) : 0);
        DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (s) {
            ++s->probe.editorClicks;
            RECT r;
            GetClientRect(hwnd, &r);
            // The click's position across the window becomes the value: x = 75 in a 300 wide
            // window gives 0.25. The cast to short keeps a negative coordinate negative, and a
            // window of no width gives 0 instead of a division by zero.
            const float v = r.right > 0 ? static_cast<float>(static_cast<short>(LOWORD(lp))) / r.right : 0.0f;
            s->params[kGain] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            // The value is stored first, so a host that answers by calling getParameter already
            // gets the new one. The click does not pass through setParameter, so no recordParam
            // call is made for it.
            s->host(&s->effect, audioMasterAutomate, kGain, 0, nullptr, s->params[kGain]);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (s) {
            // The rectangle changes before the host is called, so an effEditGetRect made during
            // that call already reports 400 x 300. It also keeps that size for the next
            // openEditor.
            s->rect.right = 400;
            s->rect.bottom = 300;
            SetWindowPos(hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            s->host(&s->effect, audioMasterSizeWindow, 400, 300, nullptr, 0.0f);
        }
        return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void openEditor(Effect* s, HWND parent) {
    // The window class is registered once per module and shared by its instances; a failed
    // registration leaves this false, so the next opening tries again.
    static bool registered = false;
    HINSTANCE instance = moduleHandle();
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = editorProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "TonavoqTestEffectEditor";
        registered = RegisterClassA(&wc) != 0;
    }
    HWND w = CreateWindowExA(0, "TonavoqTestEffectEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, s->rect.right,
                             s->rect.bottom, parent, nullptr, instance, nullptr);
    if (w) SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    // Stays 0 when the window could not be created, and closeEditor then has nothing to destroy.
    s->probe.editorWindow = reinterpret_cast<intptr_t>(w);
}

void closeEditor(Effect* s) {
    if (s->probe.editorWindow) DestroyWindow(reinterpret_cast<HWND>(s->probe.editorWindow));
    s->probe.editorWindow = 0;
}
#else
// Lets the dispatcher call closeEditor without conditions in builds that have no editor window.
void closeEditor(Effect*) {}
#endif

void fillChunk(Effect* s) {
    std::memcpy(s->chunk, &kChunkMagic, 4);
    std::memcpy(s->chunk + 4, s->params, sizeof s->params);
}

intptr_t VSTCALL dispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    Effect* s = effectOf(e);
    // Recorded before the switch, so opcodes that are not handled are noted too, and effClose is
    // already in the probe when it is copied.
    recordCall(s->probe, opcode);
    switch (opcode) {
    case effClose:
        // The order matters: the window goes while its Effect still exists, the probe is copied
        // with editorWindow back at 0, and only then is the instance deleted. The host's AEffect
        // pointer is invalid from here on.
        closeEditor(s);
        closedProbe = s->probe;
        delete s;
        return 0;
    case effGetProgram: return 0;
    case effSetProgram: s->probe.program = static_cast<int32_t>(value); return 0;
    case effGetProgramName: copyText(ptr, s->programName, 25); return 0;
    case effGetProgramNameIndexed:
        // There is a single program, so only index 0 has a name.
        if (index != 0) return 0;
        copyText(ptr, s->programName, 25);
        return 1;
    case effSetProgramName:
        if (ptr) {
            std::snprintf(s->programName, sizeof s->programName, "%s", static_cast<const char*>(ptr));
            std::snprintf(s->probe.lastProgramName, sizeof s->probe.lastProgramName, "%s", static_cast<const char*>(ptr));
        }
        return 0;
    case effGetParamName: {
        char text[16];
        if (index == kGain) std::snprintf(text, sizeof text, "Gain");
        else if (index == kIdle) std::snprintf(text, sizeof text, "Idle");
        else if (index == kAsk) std::snprintf(text, sizeof text, "Ask");
        else std::snprintf(text, sizeof text, "Param %d", static_cast<int>(index));
        copyText(ptr, text, 9);
        return 0;
    }
    case effGetParamLabel: copyText(ptr, index == kGain ? "x" : "", 9); return 0;
    case effGetParamDisplay: {
        char text[16];
        const float v = index >= 0 && index < kParams ? s->params[index] : 0.0f;
        // Gain is shown as the factor applied to the signal, not as the stored value: 0.5 reads
        // "1.00". The other parameters show their value as it is.
        std::snprintf(text, sizeof text, "%.2f", index == kGain ? v * 2.0f : v);
        copyText(ptr, text, 9);
        return 0;
    }
    case effSetSampleRate: s->probe.sampleRate = opt; return 0;
    case effSetBlockSize: s->probe.blockSize = static_cast<int32_t>(value); return 0;
    case effMainsChanged: s->probe.mains = static_cast<int32_t>(value); return 0;
    case effEditGetRect:
        if (ptr) *static_cast<ERect**>(ptr) = &s->rect;
        return 1;
    case effEditOpen:
        s->probe.editorParent = reinterpret_cast<intptr_t>(ptr);
        // Noted even in builds that create no window, so a test can still see that the host opened
        // the editor and with which parent.
        s->probe.editorOpen = 1;
#if defined(_WIN32) && !defined(TEST_EFFECT_NO_EDITOR)
        openEditor(s, static_cast<HWND>(ptr));
#endif
        return 1;
    case effEditClose:
        s->probe.editorOpen = 0;
        closeEditor(s);
        return 0;
    case effGetChunk:
        fillChunk(s);
        if (ptr) *static_cast<void**>(ptr) = s->chunk;
        return kChunkBytes;
    case effSetChunk: {
        ++s->probe.setChunkCalls;
        s->probe.lastChunkSize = static_cast<int32_t>(value);
        s->probe.lastChunkIndex = index;
        // Stays 0 unless the chunk is present and exactly 44 bytes long, so a chunk of another
        // size or with another magic leaves the parameters untouched. The call itself is recorded
        // in the probe either way.
        uint32_t magic = 0;
        if (ptr && value == kChunkBytes) std::memcpy(&magic, ptr, 4);
        if (magic == kChunkMagic) std::memcpy(s->params, static_cast<const char*>(ptr) + 4, sizeof s->params);
        return 0;
    }
    case effProcessEvents: {
        const VstEvents* list = static_cast<const VstEvents*>(ptr);
        for (int32_t i = 0; list && i < list->numEvents; ++i) {
            const VstEvent* ev = list->events[i];
            // Only MIDI events may be read as VstMidiEvent; others are skipped. rangeCount goes
            // along to tell how many processing calls had been recorded when the event came: 0
            // before the first.
            if (ev && ev->type == kVstMidiType)
                recordEvent(s->probe, *reinterpret_cast<const VstMidiEvent*>(ev), s->probe.rangeCount);
        }
        return 1;
    }
    case effGetInputProperties:
    case effGetOutputProperties: {
        if (!ptr || index != 0) return 0;
        VstPinProperties* p = static_cast<VstPinProperties*>(ptr);
        // Pin 0 is declared stereo and so covers both channels; any other index gets 0.
        p->flags = kVstPinIsStereo | kVstPinIsActive;
        return 1;
    }
    // Answers no to every question, "sendVstMidiEvent" included.
    case effCanDo: return -1;
    default: return 0;
    }
}

void VSTCALL setParameter(AEffect* e, int32_t index, float value) {
    Effect* s = effectOf(e);
    // An index out of range changes nothing here, but it is still passed to recordParam, so a test
    // can see what the host sent.
    if (index >= 0 && index < kParams) s->params[index] = value;
    recordParam(s->probe, index, value);
}

float VSTCALL getParameter(AEffect* e, int32_t index) {
    Effect* s = effectOf(e);
    return index >= 0 && index < kParams ? s->params[index] : 0.0f;
}

void VSTCALL processReplacing(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    Effect* s = effectOf(e);
    // Returns before anything is recorded or written: the output buffers keep what the host had in
    // them, and the call is missing from ranges.
    if (s->params[kIdle] >= 0.5f) return;
    CTestPluginProbe& p = s->probe;
    // Keeps the block sizes in call order; once kMaxRanges are stored, further ones are dropped
    // and rangeCount stands still.
    if (p.rangeCount < CTestPluginProbe::kMaxRanges) p.ranges[p.rangeCount++] = frames;
    p.usedReplacing = 1;
    if (s->params[kAsk] >= 0.5f) {
        // Both requests are made from inside the processing call, before any sample is written, so
        // the host has to cope with them on the thread it processes on.
        s->host(&s->effect, audioMasterSizeWindow, 500, 350, nullptr, 0.0f);
        s->host(&s->effect, audioMasterIdle, 0, 0, nullptr, 0.0f);
    }
    // The default 0.5 gives a factor of 1. Samples overwrite the output instead of being added to
    // it.
    const float g = s->params[kGain] * 2.0f;
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * g;
}

}  // namespace

extern "C" AEffect* VSTCALL TEST_PLUGIN_ENTRY(audioMasterCallback host) {
#ifdef TEST_EFFECT_BAD_MAGIC
    // Never opened, so never closed: nothing to free.
    static Effect refused;
    Effect* s = &refused;
#else
    Effect* s = new Effect();
#endif
    // The refused instance is static and handed out again at each entry, so it has to be cleared
    // here. AEffect fields not set below stay zero.
    std::memset(&s->effect, 0, sizeof s->effect);
    std::memset(&s->probe, 0, sizeof s->probe);
    s->host = host;
    s->probe.entry = 2;
    // Tells "never switched" apart from the 0 and 1 that effMainsChanged stores.
    s->probe.mains = -1;
    for (float& v : s->params) v = 0.0f;
#ifdef TEST_EFFECT_DEPENDENCY
    s->params[kGain] = tonavoqTestDependencyGain();
#else
    s->params[kGain] = 0.5f;
#endif
    std::snprintf(s->programName, sizeof s->programName, "Default");
    s->rect.top = 0;
    s->rect.left = 0;
    s->rect.bottom = 200;
    s->rect.right = 300;
    AEffect& e = s->effect;
#ifdef TEST_EFFECT_BAD_MAGIC
    e.magic = 0x50747356;  // the magic's bytes the wrong way round
#else
    e.magic = kEffectMagic;
#endif
    e.dispatcher = dispatcher;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 1;
    e.numParams = kParams;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing | effFlagsProgramChunks;
#ifndef TEST_EFFECT_NO_EDITOR
    e.flags |= effFlagsHasEditor;
#endif
    e.uniqueID = kTestEffectId;
    e.version = 1;
    // Gives a test access to the live probe through the AEffect. The pointer ends with the
    // instance; after effClose the copy in closedProbe is the one to read.
    e.object = &s->probe;
    return &e;
}

// The probe of the instance closed last.
extern "C" CTestPluginProbe* TEST_PLUGIN_CLOSED_PROBE() { return &closedProbe; }
