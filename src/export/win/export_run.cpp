// The export run behind "Save": targets, range, the render with its
// message pump, MP3 encoding, the folder opened afterwards.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "export/export_formats.h"
#include "export/export_names.h"
#include "export/export_range.h"
#include "export/scloud_upload.h"
#include "export/export_targets.h"
#include "export/mp3_codec.h"
#include "export/win/export_dialog.h"
#include "export/win/export_run_seams.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/process.h"
#include "framework/base/safe_save.h"
#include "engine/comp_panel.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/gui/app.h"
#include "framework/gui/file_window.h"
#include "framework/gui/keyboard_layout.h"
#include "framework/gui/message_box.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/playback/render_job.h"

namespace {

const char* const kRenderCaption = "Render";
const char* const kEncodeFailedText = "Could not encode file - make sure mp3 encoder is installed properly";

CStr defaultChooseFolder(CWindow* owner) {
    CFileWindow w(owner, CStr("Select folder"));
    w.showFiles = false;
    if (!w.runModal()) return CStr();
    return w.getFolder();
}

// The file window of "Save as", which asks before the file the export
// writes (the chosen name with the format's extension) is replaced.
class CExportSaveWindow : public CFileWindow {
public:
    CExportSaveWindow(CWindow* owner, const CStr& ext) : CFileWindow(owner, CStr("Save as")), ext(ext) {}
    bool canClose() override {
        if (!CFileWindow::canClose()) return false;
        if (result != resultOk) return true;
        const CStr written = exportPathStem(getPath()) + ext;
        if (!fileExists(written)) return true;
        const CStr question = CStr("'") + written + "' already exists. Do you want to replace it?";
        if (messageBox(this, name, question, resultOk | resultCancel) == resultOk) return true;
        result = resultCancel;
        return false;
    }

private:
    CStr ext;
};

CStr defaultChooseSavePath(CWindow* owner, const CStr& name, const CStr& ext) {
    CExportSaveWindow w(owner, ext);
    w.iniPath = settingsFilePath();
    w.mustExist = false;
    w.setFilter(ext);
    w.setPath(name, false);
    if (!w.runModal()) return CStr();
    return w.getPath();
}

bool isPress(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK ||
           m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
}

// Messages held back while a run renders: a close of another window
// (the main window would save the song with the parts muted for the
// render) waits for the run's end.
std::vector<MSG>& heldMessages() {
    static std::vector<MSG> held;
    return held;
}

bool isCloseRequest(const MSG& m) {
    return m.message == WM_CLOSE || m.message == WM_QUIT || m.message == WM_ENDSESSION ||
           (m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_CLOSE);
}

void repostHeldMessages() {
    std::vector<MSG> held;
    held.swap(heldMessages());
    for (const MSG& m : held) {
        if (m.message == WM_QUIT) PostQuitMessage(static_cast<int>(m.wParam));
        else PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

// One pass over the queue as the dialog's modal loop makes it: presses on
// other windows are dropped, keys go to the dialog, closes of other windows
// wait.
void pumpForDialog(CExportDialog* d) {
    HWND own = d->hwnd;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const bool elsewhere = !own || (msg.hwnd != own && !IsChild(own, msg.hwnd));
        if (isCloseRequest(msg) && (elsewhere || msg.message == WM_QUIT)) {
            heldMessages().push_back(msg);
            continue;
        }
        if (elsewhere && isPress(msg.message)) continue;
        if (own && (msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_SYSKEYDOWN))
            msg.hwnd = own;
        translateKeyMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Adds the time from its making to its end to the dialog's pump time.
class CPumpTimer {
public:
    explicit CPumpTimer(CExportDialog* d) : dialog(d), start(std::chrono::steady_clock::now()) {}
    ~CPumpTimer() {
        dialog->pumpSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    CExportDialog* dialog;
    std::chrono::steady_clock::time_point start;
};

// Called after every block. Even an empty look at the queue costs Wine
// its server and display round trips (up to half a millisecond on a busy
// machine, two blocks' render), and a repaint of the bar waits a
// millisecond or two for the display, so both happen at most every 40 ms:
// Cancel and Escape act within a blink, the bar moves at 25 steps a
// second, and the dialog stays a small share of the render however fast
// it runs.
constexpr DWORD kPumpMs = 40;

void pumpHook(CRenderJob* job) {
    static DWORD last = 0;
    const DWORD now = GetTickCount();
    CExportDialog* d = static_cast<CExportDialog*>(job->context);
    if (d->pumpsTaken > 0 && now - last < kPumpMs) return;
    last = now;
    ++d->pumpsTaken;
    CPumpTimer timer(d);
    if (d->progressUnshown && d->progressBar && d->visible) d->progressBar->repaint();
    d->progressUnshown = false;
    pumpForDialog(d);
}

void progressHook(CRenderJob* job, int64_t, int64_t) {
    static_cast<CExportDialog*>(job->context)->progressUnshown = true;
}

// The distinct writers of the captured channels, in capture order.
std::vector<CAudioFile*> distinctWriters(CRenderJob* job) {
    std::vector<CAudioFile*> writers;
    for (CChannel* ch : listItems<CChannel>(job->channels))
        if (ch->renderFile && std::find(writers.begin(), writers.end(), ch->renderFile) == writers.end())
            writers.push_back(ch->renderFile);
    return writers;
}

CStr joinPaths(const std::vector<CStr>& paths) {
    CStr s;
    for (const CStr& p : paths) s = s + (s.isEmpty() ? CStr() : CStr(", ")) + p;
    return s;
}

// A new file beside the target stem for the render to go into first:
// "<name>-render" + ext, numbered while that name, or the name with
// alsoExt, is taken. Made here, so no other file is ever written over; ""
// when the folder takes no new file.
CStr reserveRenderPath(const CStr& stem, const CStr& ext, const CStr& alsoExt) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const CStr path =
            uniqueExportPath(pathFileName(stem) + CStr("-render"), ext, alsoExt, pathFolder(stem), fileExists);
        if (path.isEmpty()) return path;
        CFileStream made(path, 2);
        if (made.isOpen()) return path;
        if (!made.existed) return CStr();
    }
    return CStr();
}

// False for an existing file the export may not write over: one that is
// write-protected (as the move finds it), a folder, or a file another
// program holds without sharing it for writing. Opened without truncating
// and closed at once, so the file stays as it is.
bool targetWritable(const CStr& path) {
    const DWORD attributes = GetFileAttributesA(path.text());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
    HANDLE h = CreateFileA(path.text(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    CloseHandle(h);
    return true;
}

// Puts a finished render (or encode) in place of the user's file. False
// after telling why it could not; a render the move refused stays under
// its own name, and the message says where.
bool commitExport(CExportDialog* d, const CStr& made, const CStr& target) {
    switch (commitSavedFile(made, target)) {
        case saveDone: return true;
        case saveNotOverwritten: exportMessageBox(d, CStr(kRenderCaption), notOverwrittenText(target), 1); break;
        case saveLeftInTemp:
            exportMessageBox(d, CStr(kRenderCaption),
                             notOverwrittenText(target) + CStr("\nThe rendered file is kept: ") + made, 1);
            break;
        default: exportMessageBox(d, CStr(kRenderCaption), CStr("Could not write file ") + target, 1); break;
    }
    return false;
}

// Encoder time-out: 30 s, or four times the audio's length when longer.
uint32_t encoderTimeout(const CAudioFile* f) {
    const double seconds = f->sampleRate > 0 ? f->frameCount / static_cast<double>(f->sampleRate) : 0.0;
    const double ms = std::max(30000.0, seconds * 4000.0);
    return ms > 4.0e9 ? 4000000000u : static_cast<uint32_t>(ms);
}

}  // namespace

int (*exportMessageBox)(CWindow* owner, CStr title, CStr text, int buttons) = messageBox;
int (*exportShellOpen)(const CStr& path) = shellOpen;
CStr (*exportChooseFolder)(CWindow* owner) = defaultChooseFolder;
CStr (*exportChooseSavePath)(CWindow* owner, const CStr& name, const CStr& ext) = defaultChooseSavePath;
CStr exportMp3Program;
CAudioFile* (*exportCreateWriter)(const CStr& path) = createAudioFileForWriting;

void CExportDialog::prepareTargets() {
    if (!job || !job->multitrack) return;
    const CStr folder = exportChooseFolder(this);
    if (folder.isEmpty()) {
        job->cancelled = 1;
        return;
    }
    const CExportTargets made = captureExportTargets(job, folder, fileExists);
    if (!made.failed.empty())
        exportMessageBox(this, CStr(kRenderCaption), CStr("Could not create file ") + joinPaths(made.failed), 1);
}

void CExportDialog::runExport() {
    if (busy || !job) return;
    ++runsStarted;
    job->cancelled = 0;
    if (job->share) job->multitrack = 0;
    if (prepared) job->multitrack = 0;
    prepareTargets();
    if (job->cancelled) {
        page = exportPageSettings;
        buildLayout();
        return;
    }
    // A one-file export renders under a name of its own beside the user's
    // file, which it replaces only once the render is whole and on the
    // disk: a Cancel or a failure leaves the old file as it was.
    CStr mp3Path;    // a one-file MP3 export's target
    CStr finalPath;  // a one-file WAV or AIFF export's target (or an MP3's WAV, below)
    CStr renderPath;
    if (prepared || job->multitrack) {
        CChannel* first = firstItem<CChannel>(job->channels);
        writer = first ? first->renderFile : nullptr;
        if (!writer) {
            if (!prepared) exportMessageBox(this, CStr("Export"), CStr("Nothing to export"), 1);
            job->cancelled = 1;
            close();
            return;
        }
    } else {
        // No Audio Out: nothing carries the mix.
        if (job->channels.count == 0) {
            exportMessageBox(this, CStr("Export"), CStr("Nothing to export"), 1);
            job->cancelled = 1;
            close();
            return;
        }
        CStr path;
        if (job->share) {
            // The one name a share renders under; an earlier share's file
            // goes first.
            path = shareRenderPath();
            if (!path.isEmpty()) deleteFile(path);
        } else {
            path = exportChooseSavePath(this, job->targetPath, CStr(exportExtension(job->fileType)));
        }
        if (path.isEmpty()) {
            page = exportPageSettings;
            buildLayout();
            return;
        }
        job->targetPath = exportPathStem(path);
        const CStr ext(job->fileType == exportAiff ? ".aif" : ".wav");
        // An MP3 export renders a WAV first, and a failure names that file.
        const CStr target = job->targetPath + ext;
        if (job->share) {
            renderPath = target;
        } else if (job->fileType == exportMp3) {
            // The WAV the encoder reads, and the MP3 it writes, go under
            // names no file has: a file the user named "song.mp3.wav" or
            // "song.wav" stays.
            mp3Path = job->targetPath + CStr(".mp3");
            renderPath = reserveRenderPath(job->targetPath, CStr(".wav"), CStr(".mp3"));
        } else {
            finalPath = target;
            // A file the render could not be moved over is told now, not
            // after the whole song; one that turns protected meanwhile is
            // told at the move.
            if (targetWritable(target)) renderPath = reserveRenderPath(job->targetPath, ext, CStr());
        }
        CAudioFile* w = renderPath.isEmpty() ? nullptr : exportCreateWriter(renderPath);
        if (!w) {
            if (!renderPath.isEmpty() && !job->share) deleteFile(renderPath);
            exportMessageBox(this, CStr(kRenderCaption), CStr("Could not create file ") + target, 1);
            // The run ends here; the page stays until the user closes the
            // dialog, and nothing was rendered.
            job->cancelled = 1;
            return;
        }
        // A share's render stays in the temporary folder; every other is a
        // file of the run's own until it is moved over its target or
        // encoded.
        w->keepFile = job->share ? 1 : 0;
        writer = w;
        for (CChannel* ch : listItems<CChannel>(job->channels)) ch->renderFile = w;
    }
    // The name the user knows a file by in a message.
    auto userPath = [&](const CStr& p) { return !finalPath.isEmpty() && p == renderPath ? finalPath : p; };
    // An export's files are not shown here; a bounce or freeze becomes a part.
    if (!prepared)
        for (CAudioFile* f : distinctWriters(job)) f->collectPeaks = 0;
    if (job->mixDown())
        for (CAudioFile* f : distinctWriters(job)) {
            f->setFormat(job->sampleRate, job->bits, job->channelCount);
            f->writeHeader();
        }
    busy = true;
    CSelectedPartsScope selection;
    const CExportRange range = exportRange(sequencer, job->source, &selection);
    job->startTick = static_cast<int32_t>(range.start);
    bool rendered = false;
    bool cancelledInRender = false;
    if (!range.empty()) {
        setProgressText(CStr("Processing..."));
        job->context = this;
        pumpsTaken = 0;
        pumpSeconds = 0.0;
        job->pump = pumpHook;
        job->progress = progressHook;
        rendered = renderOffline(job, static_cast<int32_t>(range.start), static_cast<int32_t>(range.end + 0.5));
        cancelledInRender = job->cancelled != 0;
        job->pump = nullptr;
        job->progress = nullptr;
        lastPumpSeconds = pumpSeconds;
        if (progressBar && visible) progressBar->repaint();
    } else {
        job->cancelled = 1;
    }
    selection.restore();
    if (range.empty()) exportMessageBox(this, CStr(kRenderCaption), CStr("Nothing to render"), 1);
    // A bounce or freeze tells its own failures.
    if (!prepared && job->failure == renderWriteFailed)
        exportMessageBox(this, CStr(kRenderCaption), CStr("Could not write file ") + userPath(job->failedPath), 1);
    else if (!prepared && job->failure == renderTooLarge)
        exportMessageBox(this, CStr(kRenderCaption),
                         CStr("The file would be larger than 4 GB: ") + userPath(job->failedPath), 1);
    if (!prepared) {
        // The builder finishes its own writers (bounce, freeze).
        std::vector<CStr> unfinished;
        for (CAudioFile* f : distinctWriters(job)) {
            // The file a write failed on stays as far as it reached the
            // disk, its header saying so.
            if (job->failure == renderWriteFailed && f->path == job->failedPath) f->finishTake();
            else if (!f->finishWriting() && job->failure == renderNoFailure && rendered)
                unfinished.push_back(userPath(f->path));
        }
        if (!unfinished.empty()) {
            rendered = false;
            exportMessageBox(this, CStr(kRenderCaption), CStr("Could not write file ") + joinPaths(unfinished), 1);
        }
    }
    // An MP3 export cancelled while it renders, or with nothing to render,
    // encodes nothing and keeps what it made: the one file as the WAV it
    // was made as, under the rules of a WAV export's.
    if ((cancelledInRender || range.empty()) && !mp3Path.isEmpty()) finalPath = job->targetPath + CStr(".wav");
    if (!finalPath.isEmpty() && writer) {
        // The render takes the target's place once whole. One cut short
        // (Cancel, a full disk), or the header alone of an empty range, goes
        // there only where no file is lost by it. A file whose last writes
        // failed is no file at all (a full disk's is: its header counts what
        // reached the disk).
        const bool whole = rendered && !job->cancelled;
        const bool usable = !writer->writeFailed();
        writer->close();
        if (usable && (whole || !fileExists(finalPath))) {
            if (commitExport(this, renderPath, finalPath)) {
                writer->path = finalPath;
                writer->keepFile = 1;
                writer->removeUnkept = 0;
            } else {
                rendered = false;
                // Kept under its own name when the move was refused.
                if (fileExists(renderPath)) writer->keepFile = 1;
                else writer->path = CStr();
            }
        } else {
            deleteFile(renderPath);
            writer->path = CStr();
        }
    }
    if (rendered && !job->cancelled && job->fileType == exportMp3 && !prepared) {
        setProgressText(CStr("Encoding..."));
        bool told = false;
        for (CAudioFile* f : distinctWriters(job)) {
            const CStr wav = f->path;
            // A one-file export's encoder writes beside its target first.
            const CStr mp3 = exportPathStem(wav) + CStr(".mp3");
            deleteFile(mp3);
            CMp3Codec codec;
            codec.bitRate = job->bitrate;
            codec.program = exportMp3Program;
            codec.timeoutMs = encoderTimeout(f);
            f->close();
            // Runs to its end (or its time-out): Cancel and Escape stop a
            // render, not an encode.
            setCursor(2);
            codec.run(CMp3Codec::encode, wav, mp3);
            setCursor(1);
            const bool encoded = fileExists(mp3);
            if (!encoded && !told) {
                told = true;
                exportMessageBox(this, CStr(kRenderCaption), CStr(kEncodeFailedText), 1);
            }
            // The WAV was only the encoder's input: it goes, encoded or not.
            f->keepFile = 0;
            deleteFile(wav);
            if (encoded && !mp3Path.isEmpty() && !commitExport(this, mp3, mp3Path)) rendered = false;
        }
    } else if (job->fileType == exportMp3 && !prepared && !cancelledInRender && !range.empty()) {
        // Nothing to encode after a failed render: the WAVs made for the
        // encoder go.
        for (CAudioFile* f : distinctWriters(job)) {
            f->keepFile = 0;
            f->close();
            deleteFile(f->path);
        }
    }
    if (rendered && !job->cancelled && !prepared && job->multitrack) exportShellOpen(job->folder);
    bool uploaded = false;
    if (rendered && !job->cancelled && job->share && shareUploader) uploaded = shareUploader(this);
    busy = false;
    job->context = nullptr;
    repostHeldMessages();
    if (!rendered) job->cancelled = 1;
    if (uploaded && !closeAfterRun) {
        page = exportPageDone;
        buildLayout();
        return;
    }
    close();
}

bool runExportDialog(CRenderJob* job, const CStr& caption, bool prepared, CAudioFile* writer) {
    if (!job) return false;
    CWindow* owner = job->project && job->project->mainWindow ? static_cast<CWindow*>(job->project->mainWindow)
                                                                : CExportDialog::fallbackOwner;
    if (!owner || !owner->app) return false;
    CExportDialog* d = new CExportDialog(owner, caption, job, prepared, job->sequencer, writer);
    CExportDialog* outer = CExportDialog::running;
    CExportDialog::running = d;
    d->showModal();
    CExportDialog::running = outer;
    const bool rendered = d->runsStarted > 0 && !job->cancelled;
    delete d;
    return rendered;
}

void registerExportDialog() { setRenderDialog(runExportDialog); }
