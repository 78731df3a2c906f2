// What the setup dialog reaches of the shell: the project's main window as
// its owner and the program's audio device.
#include "app/main_window.h"
#include "engine/audio_device.h"
#include "engine/project.h"
#include "setup/dialog/setup_host.h"

namespace {

class CShellSetupHost : public CSetupHost {
public:
    CWindow* ownerWindow(CProject* project) override { return project ? project->mainWindow : nullptr; }
    CAudioDevice* audioDevice(CProject* project) override {
        return project ? dynamic_cast<CAudioDevice*>(project->audioDevice) : nullptr;
    }
};

CShellSetupHost shellSetupHost;

}  // namespace

void registerSetupHost() { setSetupHost(&shellSetupHost); }
