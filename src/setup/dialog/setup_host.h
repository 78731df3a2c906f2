#pragma once
// What the setup dialog needs of the program around it: the window it runs
// over and the program's audio device. The shell fills it in once at
// start-up; tests give their own.

class CAudioDevice;
class CProject;
class CWindow;

class CSetupHost {
public:
    virtual ~CSetupHost() {}
    // The main window of the project (the dialog's owner).
    virtual CWindow* ownerWindow(CProject* project) = 0;
    // The program's one audio device, or null when there is none.
    virtual CAudioDevice* audioDevice(CProject* project) = 0;
};

// Not owned; null until set (the dialog then does not open).
void setSetupHost(CSetupHost* host);
CSetupHost* setupHost();
