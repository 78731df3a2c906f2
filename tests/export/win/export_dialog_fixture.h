#pragma once
// The export dialog over a stand-in main window, on a song of audio parts
// (a 440 Hz clip per part) mixed into an Audio Out; the run's message
// boxes, shell, folder and save windows answered by the test.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "../../sequencer/playback/song_fixture.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "export/export_formats.h"
#include "export/win/export_controls.h"
#include "export/win/export_dialog.h"
#include "export/win/export_run_seams.h"
#include "framework/base/file_system.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/list_box.h"
#include "sequencer/playback/render_job.h"
#include "test_support.h"

namespace exportgui {

constexpr int kGuiRate = 44100;

struct ShownMessage {
    std::string title, text;
};

// What the seams saw; set by the fixture.
struct RunSeams {
    std::vector<ShownMessage> messages;
    std::vector<std::string> opened;
    std::string folder;    // the folder window's answer
    std::string savePath;  // the save window's answer
    std::string askedName, askedExt;
    std::function<void()> onSave;    // runs when the save window is asked
    std::function<void()> onFolder;  // runs when the folder window is asked
    std::function<void()> onMessage;
};
inline RunSeams*& runSeams() {
    static RunSeams* s = nullptr;
    return s;
}

inline int seamMessage(CWindow*, CStr title, CStr text, int) {
    runSeams()->messages.push_back({title.text(), text.text()});
    if (runSeams()->onMessage) runSeams()->onMessage();
    return 1;
}
inline int seamOpen(const CStr& path) {
    runSeams()->opened.push_back(path.text());
    return 33;
}
inline CStr seamFolder(CWindow*) {
    if (runSeams()->onFolder) runSeams()->onFolder();
    return CStr(runSeams()->folder.c_str());
}
inline CStr seamSave(CWindow*, const CStr& name, const CStr& ext) {
    runSeams()->askedName = name.text();
    runSeams()->askedExt = ext.text();
    if (runSeams()->onSave) runSeams()->onSave();
    return CStr(runSeams()->savePath.c_str());
}

// A 440 Hz sine of the given frames at 0.5.
inline CAudioFile* toneFile(int frames) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++)
        v[i] = static_cast<int16_t>(std::lround(0.5 * 32767.0 * std::sin(6.283185307179586 * 440.0 * i / kGuiRate)));
    return seqtest::memoryFile(v, kGuiRate);
}

// The main window stand-in: a close that reaches it is recorded with the
// state the song was in then.
class CExportOwner : public CWindow {
public:
    explicit CExportOwner(CApp* a) : CWindow(a, nullptr, windowNoFrame, "Owner", 0, 0, 1024, 768) {}
    void close() override {
        ++closes;
        closedWhileRunning = closedWhileRunning || (CExportDialog::running && CExportDialog::running->busy);
        if (onClose) onClose();
    }
    int closes = 0;
    bool closedWhileRunning = false;
    std::function<void()> onClose;
};

class ExportDialogTest : public GuiTest {
protected:
    void SetUp() override {
        runSeams() = &seams;
        exportMessageBox = seamMessage;
        exportShellOpen = seamOpen;
        exportChooseFolder = seamFolder;
        exportChooseSavePath = seamSave;
        owner = keep(new CExportOwner(&app));
        owner->show(true);
        CExportDialog::fallbackOwner = owner;
        song.root->masterVolume = 1.0f;
        song.program()->loopOn = 0;
        out = new CAudioOut(song.root);
        out->channelEnabled[0] = out->channelEnabled[1] = 1;
        out->createPorts();
        out->allocPinBuffers(256);
        song.root->children.insert(0, out);
        dir = testTempDir();
    }
    void TearDown() override {
        releaseWriters();
        song.root->children.remove(out);
        delete out;
        CExportDialog::fallbackOwner = nullptr;
        CExportDialog::shareHandler = nullptr;
        exportMp3Program = CStr();
        exportCreateWriter = createAudioFileForWriting;
        runSeams() = nullptr;
        GuiTest::TearDown();
    }
    // An audio track (cabled to the Audio Out as a new track is) whose
    // parts each hold a 2 s (3840 ticks) clip.
    CTrack* audioTrack(const char* name) {
        CTrack* t = song.addTrack(kTrackAudio);
        t->setName(CStr(name));
        return t;
    }
    CPart* clipPart(CTrack* t, int32_t tick, bool selected = false) {
        song.clip(t, tick, toneFile(2 * kGuiRate), 3840);
        CPart* p = static_cast<CPart*>(song.lane(t)->parts.last());
        if (selected) p->flags |= kPartSelected;
        return p;
    }
    // A job as the export command makes it: the Audio Out's channel.
    CRenderJob* exportJob() {
        job.reset(new CRenderJob(song.root, song.seq));
        job->channels.add(out->firstOutputChannel());
        return job.get();
    }
    // Writers left on the captured channels go, each once, as the export
    // command deletes them.
    void releaseWriters() {
        if (!job) return;
        std::vector<CAudioFile*> gone;
        for (CChannel* ch : listItems<CChannel>(job->channels)) {
            if (ch->renderFile && std::find(gone.begin(), gone.end(), ch->renderFile) == gone.end())
                gone.push_back(ch->renderFile);
            ch->renderFile = nullptr;
        }
        for (CAudioFile* f : gone) delete f;
    }
    // Runs the dialog as the builders do, Return pressed once it shows
    // (unless pressSave is off); a watchdog ends a hung loop.
    bool run(const char* caption, bool prepared = false, CAudioFile* writer = nullptr, bool pressSave = true) {
        CLoopWatchdog watchdog(&app, 20000);
        std::unique_ptr<CWhenReady> save;
        if (pressSave)
            save.reset(new CWhenReady(
                &app, [] { return CExportDialog::running && isShown(CExportDialog::running); },
                [] { postKey(CExportDialog::running, VK_RETURN); }, [] {}, 10000));
        const bool ok = runExportDialog(job.get(), CStr(caption), prepared, writer);
        EXPECT_FALSE(watchdog.fired);
        return ok;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> v;
        for (const ShownMessage& m : seams.messages) v.push_back(m.title + ": " + m.text);
        return v;
    }

    RunSeams seams;
    CExportOwner* owner = nullptr;
    seqtest::Song song{256, static_cast<float>(kGuiRate)};
    CAudioOut* out = nullptr;
    std::unique_ptr<CRenderJob> job;
    std::string dir;
};

// The control of that name on the dialog (or its options panel).
template <typename T = CControl>
T* dialogControl(CExportDialog* d, const char* name) {
    std::vector<CControl*> all;
    collect(d->client, all);
    for (CControl* c : all)
        if (c->name == name && c->visible) return dynamic_cast<T*>(c);
    return nullptr;
}

inline std::vector<std::string> comboEntries(CComboBox* c) {
    std::vector<std::string> v;
    for (int i = 0; c && i < c->count(); i++) v.push_back(c->getItem(i).text());
    return v;
}

// Every frame's left sample of a file.
inline std::vector<float> exportedLeft(const std::string& path) {
    CAudioFile f;
    if (!f.open(CStr(path.c_str()))) return {};
    std::vector<float> raw(static_cast<size_t>(f.frameCount + 5) * f.channels);
    f.readRaw(raw.data(), 0, f.frameCount, 1.0);
    std::vector<float> left(f.frameCount);
    for (int i = 0; i < f.frameCount; i++) left[i] = raw[static_cast<size_t>(i + 1) * f.channels];
    return left;
}

inline float exportPeak(const std::vector<float>& v, size_t from, size_t to) {
    float p = 0.0f;
    for (size_t i = from; i < to && i < v.size(); i++) p = std::max(p, std::fabs(v[i]));
    return p;
}

}  // namespace exportgui
