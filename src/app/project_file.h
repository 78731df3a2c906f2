#pragma once
// The project file (".qv"): the string "QVF", then flat blocks: tempo,
// loop, audio folder, the audio file table ("samples2"), the main window's
// pages, every component (the root, its children, the FX buses) with its
// pins, strips, inserts and payload, the mixer page, the cables, the MIDI
// remote controller numbers, the controller maps, "automap" and the
// Modular page's scroll position. Default projects and templates share it.
//
// The main window owns the project file's view state through a
// CProjectFileHost: its pages, the mixer page's payload and window, the
// Modular page, messages and the progress display. The base class keeps
// them as plain values (tests, the file's round trip before the main
// window exists); the main window overrides what it shows.

#include <cstdint>
#include <vector>

#include "engine/comp.h"
#include "framework/base/mem_stream.h"
#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CMixerPage;
class CProject;
class CStream;
class CWindow;

class CProjectFileHost {
public:
    virtual ~CProjectFileHost() {}

    // A modal message box (caption "" is the plain box).
    virtual void showMessage(const CStr& text, const CStr& caption);
    // The progress display: shown with a text, hidden with "" (percent -1).
    virtual void showProgress(const CStr& text, int percent) {}
    // The main bar's message text ("" clears it).
    virtual void setDisplayText(const CStr& text) {}
    // The busy cursor, while a file is copied.
    virtual void setBusy(bool busy) {}
    // Empties the pages, the mixer page and the Modular scroll position.
    virtual void clear();
    // The mixer page's payload: written after its prepare-save, read back
    // from its block (the stream stands at the payload, end is its end).
    // Through the page when one is set, else kept as bytes.
    virtual void saveMixer(CStream* s);
    virtual void loadMixer(CStream* s, int end);
    // The project root's window record read back, when it may place the
    // main window: [options] "savePosAndSize" is 1 and the root is the main
    // one (not a preview's). The base class only keeps it.
    virtual void placeMainWindow(const CEditorRect& r) {
        mainWindowPlaced = true;
        placedRect = r;
    }
    // A component whose window was open when the project was saved; called
    // after the whole project is read and relinked. The base class lists it.
    virtual void reopenEditor(CComp* c) { reopened.push_back(c); }

    CStrList pages;
    int32_t currentPage = 0;
    int32_t pageModular = 0;
    int32_t modularScroll[2] = {0, 0};
    CEditorRect mixerRect{200, 200, 300, 300, 0, 0, -1, 0, {0, 0, 0}};
    bool modularVisible = true;
    bool mixerToReopen = false;
    bool mapWindowShown = false;
    // Every message shown, in order (the base class's showMessage).
    CStrList messages;
    bool mainWindowPlaced = false;
    CEditorRect placedRect{0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}};
    std::vector<CComp*> reopened;
    // The program's Mixer page (not owned): its programs and folds are
    // what the "mixer" block carries.
    CMixerPage* mixerPage = nullptr;
    // The main window's docker (not owned): the parent of the windows of
    // components docked on a page; null leaves them floating.
    CWindow* pageFrame = nullptr;

private:
    std::vector<uint8_t> mixerPayload;
};

// True when the stream starts with the project file's magic "QVF"; the
// stream is left at its start.
bool isProjectStream(CStream* s);

// Writes the whole project; false when a write failed (then the message
// "There was an error saving " + path). Clears the modified flag.
bool writeProject(CProject* project, CProjectFileHost* host, CStream* s);
// Replaces the project with the stream's: false, and the project as it
// was, when the stream does not start with "QVF". The project's path names
// the file being read (its audio folder lies beside it). Damaged blocks
// give one message each and the rest is read; a failure inside a block
// leaves an empty project with its device components.
bool readProject(CProject* project, CProjectFileHost* host, CStream* s);

// Saves through a temporary file beside the target that replaces it only
// when the whole write succeeded; a failed save leaves the target as it was
// and the project marked modified ("There was an error writing the
// project. Free up some disk space then try again").
bool saveProjectFile(CProject* project, CProjectFileHost* host, const CStr& path);
// Reads the file into the project (the project's path becomes path); false
// when it cannot be read or is not a project file.
bool openProjectFile(CProject* project, CProjectFileHost* host, const CStr& path);

// Whether a project file lies on a removable drive: its audio is then
// played from copies in the temporary folder, deleted when the project is
// cleared. The disk's answer by default; tests replace it.
extern bool (*projectOnRemovableDrive)(const CStr& projectPath);

// After the last block: the sequencer's shared pins against its tracks,
// Audio Out defaults, pin buffers.
void rebuildPinsAfterLoad(CProject* project, const std::vector<int32_t>& sequencerPinCounts);
