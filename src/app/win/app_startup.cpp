/*
 * Runs the program from start to exit: appStartup registers the component factory and editors,
 * builds the project, audio device and main window, configures the device and then stays in
 * app->run until the program ends. CDeviceSteps lets the audio configuration work on the real
 * device through the CStartupDevice interface. Project, device and window refer to one another, so
 * the order of creation matters, and at exit the project's pointers are cleared before the objects
 * behind them are deleted.
 */
#include "app/app_startup.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>

#include "app/audio_startup.h"
#include "app/component_factory.h"
#include "app/main_window.h"
#include "engine/audio_device.h"
#include "engine/engine_callback.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/gui/app.h"
#include "instruments/win/synth_panel.h"
#include "processors/arpeggiator/win/arp_panel.h"
#include "processors/chords/win/chord_panel.h"
#include "processors/multieffect/win/multi_effect_panel.h"
#include "processors/vst/win/vst_editor_window.h"

void* appInstance = nullptr;

namespace {

// The start-up's device steps on the real device.
class CDeviceSteps : public CStartupDevice {
public:
    // Only borrows the device and never deletes it, so the steps must not be called once
    // appStartup has deleted the device.
    explicit CDeviceSteps(CAudioDevice* d) : device(d) {}
    int driverType() override { return device->driverType; }
    void setDriverType(int type) override { device->setDriverType(type); }
    int driverCount() override { return device->deviceCount(); }
    int bufferSize() override { return device->blockFrames; }
    void setBufferSize(int frames) override { device->blockFrames = frames; }
    // The cast drops any fraction: 44100.5 would be reported as 44100.
    int sampleRate() override { return static_cast<int>(device->sampleRateHz); }
    void setSampleRate(int rate) override { device->sampleRateHz = static_cast<float>(rate); }
    void enableInput(int channel) override { device->enableInput(channel, true); }
    void enableOutput(int channel) override { device->enableOutput(channel, true); }
    void setRecordingDevice(int index) override { device->recordingDevice = index; }
    void start(int index) override { device->start(index); }
    void openMidiIn(int port) override { device->setMidiInOpen(port, true); }
    void openMidiOut(int port) override { device->setMidiOutOpen(port, true); }
    CAudioDevice* device;
};

// Has the shape FormatListener expects; the device argument is not needed because the project
// applies the format itself.
void applyFormat(CProject* project, CAudioDevice*) { project->applyDeviceFormat(); }

void noDriverMessage(void* mainWindow) {
    shellMessageBox(static_cast<CWindow*>(mainWindow), CStr("Audio driver not found"),
                    CStr("No Audio drivers found on your system?"), 1);
}

// For the tests that run the program: what the run did, in a file named
// by the environment (nothing is written without it).
void writeRunStatus(CProject* project, CAudioDevice* device) {
    const char* path = std::getenv("TONAVOQ_STATUS_FILE");
    // A variable that is set but empty counts as not set.
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "w");
    if (!f) return;
    APTTYPE apartment = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    // The first single-threaded apartment of a process reports itself as MAINSTA, so both kinds
    // count; a failed query leaves com=0.
    const bool sta = SUCCEEDED(CoGetApartmentType(&apartment, &qualifier)) &&
                     (apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA);
    std::fprintf(f, "blocks=%d\nsamples=%d\ndriver=%d\nrunning=%d\nposition=%d\nloop=%d\ncom=%d\n",
                 project->blockStamp, project->sampleCounter, device ? device->driverType : -1,
                 device && device->isRunning() ? 1 : 0, static_cast<int>(project->position), project->loopOn,
                 sta ? 1 : 0);
    std::fclose(f);
}

}  // namespace

void appStartup() {
    // The shell's ShellExecute (the Help menu's pages) may run shell
    // extensions through COM: the GUI thread is a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CIniFile ini(settingsFilePath());
    CApp* app = new CApp;
    registerComponentFactory();
    registerSynthEditor();
    registerVstEditor();
    registerMultiEffectEditor();
    registerArpeggiatorEditor();
    registerChordEditor();

    CProject* project = new CProject(nullptr, false);
    currentProject.store(project);
    project->boxX = 100;
    project->boxY = 300;

    CAudioDevice* device = new CAudioDevice(audioProcessCallback, nullptr);
    project->audioDevice = device;
    // The listener carries the project pointer, so the project has to outlive the device's use of
    // it.
    device->setFormatListener(new CAudioDevice::FormatListener(project, applyFormat));

    const CStr editor("editor");
    // A reference, so the values read below land in the project itself, before CMainWindow is
    // given that project. A missing key takes its default.
    CEditorRect& r = project->editorRect;
    r.maximised = ini.readInt(editor, CStr("maximized"), 0);
    r.x = ini.readInt(editor, CStr("left"), kDefaultLeft);
    r.y = ini.readInt(editor, CStr("top"), kDefaultTop);
    r.width = ini.readInt(editor, CStr("width"), kDefaultWidth);
    r.height = ini.readInt(editor, CStr("height"), kDefaultHeight);

    const int32_t flags = windowCaption | windowApp | windowResizable | windowMinimizeBox | windowMaximizeBox |
                          windowFrameOnly;
    registerCreateProjectDialog();
    CMainWindow* main = new CMainWindow(project, app, nullptr, flags, CStr(), 0, 0, 100, 100);
    project->mainWindow = main;
    main->show(true);
    // The device gets the window handle before configureAudioDevice below can start a driver
    // through the steps.
    device->setWindow(main->hwnd);

    CDeviceSteps steps(device);
    configureAudioDevice(&ini, &steps, noDriverMessage, main);
    // Called directly as well, so the project takes the device's format without depending on the
    // listener having been called.
    project->applyDeviceFormat();

    app->startTimer(main, 40, true);
    project->createPorts();
    app->run(main);

    app->stopTimer(main);
    // Must come before the deletes below, since it reads counters from the project and the running
    // state from the device.
    writeRunStatus(project, device);
    // Cleared first so that the project, which lives on until further down, holds no pointer to a
    // deleted device. The device goes before the project because its format listener refers to it.
    project->audioDevice = nullptr;
    delete device;
    // The main window is the root's editor in spirit only: the root's
    // clear would delete its editor, so the window goes here, before it.
    project->mainWindow = nullptr;
    delete main;
    // Unpublished before the delete, so that nobody reading currentProject afterwards gets a
    // dangling pointer.
    currentProject.store(nullptr);
    delete project;
    delete app;
    // Each successful CoInitializeEx needs one CoUninitialize, and that includes S_FALSE, which
    // SUCCEEDED accepts; a failed call must not be balanced.
    if (SUCCEEDED(com)) CoUninitialize();
}
