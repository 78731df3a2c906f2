#pragma once
// The export dialog: the settings page (range, format, multi-track), the
// processing page with its progress bar and Cancel, and the run behind
// "Save" (export_run.cpp). Built on a render job by the export, bounce and
// freeze commands, shown modally and deleted by its builder. Pages 2 to 4
// (share, uploading, done) are the share add-on's.

#include "framework/gui/window.h"

class CAudioFile;
class CBitmap;
class CButton;
class CComboBox;
class CLabel;
class CListBox;
class CRenderJob;
class CSequencer;

enum {
    exportPageSettings = 0,
    exportPageProcessing = 1,
    exportPageShare = 2,
    exportPageUploading = 3,
    exportPageDone = 4,
};

// The format lists of the settings page; their handlers write the job.
class CExportOptionsPanel : public CPanel {
public:
    CExportOptionsPanel(CWindow* window, CRenderJob* job);
    // Deletes its controls and makes them again for the job's format.
    void build();
    void onFormat(CControl* sender);
    void onBitRate(CControl* sender);
    void onRate(CControl* sender);
    void onBits(CControl* sender);
    void onChannels(CControl* sender);

    CRenderJob* job;
    CComboBox* formatBox = nullptr;
    CComboBox* bitRateBox = nullptr;  // MP3 only
    CComboBox* rateBox = nullptr;     // WAV and AIFF only
    CComboBox* bitsBox = nullptr;
    CComboBox* channelsBox = nullptr;
};

class CExportDialog : public CWindow {
public:
    CExportDialog(CWindow* owner, const CStr& caption, CRenderJob* job, bool prepared, CSequencer* sequencer,
                  CAudioFile* writer);
    ~CExportDialog() override;

    void timer() override;
    void show(bool activate) override;
    void close() override;

    // Deletes the controls and makes those of the current page.
    void buildLayout();
    void setProgressText(const CStr& text);
    // The share page's pictures (export_dialog_images.cpp).
    void makeImages();

    void onExport(CControl* sender);
    void onShareButton(CControl* sender);
    void onCloseButton(CControl* sender);
    void onCancel(CControl* sender);
    void onSourceSelect(CControl* sender);
    void onMultiTrack(CControl* sender);
    bool onKey(CControl* sender, int* key, int modifiers);
    void paintProgress(CControl* sender, CCanvas* canvas, CRect r);

    // The run (export_run.cpp).
    void runExport();
    void prepareTargets();

    CRenderJob* job;
    bool prepared;
    CSequencer* sequencer;
    CAudioFile* writer;
    int32_t page = exportPageSettings;
    bool busy = false;
    // Set by Escape, the close box and Cancel while a render runs: the run
    // closes the dialog when it ends.
    bool closeAfterRun = false;
    CLabel* progressLabel = nullptr;
    CControl* progressBar = nullptr;
    CExportOptionsPanel* optionsPanel = nullptr;
    CListBox* sourceList = nullptr;
    CBitmap* connectImage = nullptr;
    CBitmap* disconnectImage = nullptr;
    // Runs started (tests: Return twice starts one).
    int32_t runsStarted = 0;
    // Message pumps the current render took.
    int32_t pumpsTaken = 0;
    // The render reported progress that the bar does not show yet.
    bool progressUnshown = false;
    // Seconds the current render spent in its message pumps and progress
    // repaints, and the last render's (the benchmark's figure).
    double pumpSeconds = 0.0;
    static double lastPumpSeconds;

    // Set by the share add-on at start-up: "Share" on the settings page
    // (none while null), and the controls of the pages 2 to 4.
    static void (*shareHandler)(CExportDialog* dialog);
    static void (*sharePageBuilder)(CExportDialog* dialog);
    // The upload after a share run's render; true when it went up (the
    // done page follows), false: the dialog closes.
    static bool (*shareUploader)(CExportDialog* dialog);
    // Return or space on the share page (its "Upload").
    static void (*shareKey)(CExportDialog* dialog);
    // The dialog that runs now (tests drive it from here); null otherwise.
    static CExportDialog* running;
    // The owner when the project has no main window (tests).
    static CWindow* fallbackOwner;
};

// The builders' entry: shows the dialog modally on the job and deletes it;
// false when nothing was rendered (cancelled, or nothing to render).
bool runExportDialog(CRenderJob* job, const CStr& caption, bool prepared, CAudioFile* writer);
// Makes runExportDialog the render dialog of the sequencer's commands.
void registerExportDialog();
