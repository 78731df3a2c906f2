/*
 * Builds the export dialog's pages and turns clicks and keys into changes of the render job. To
 * change page, code sets page and then calls buildLayout, which replaces the controls. Save
 * switches to the processing page and calls runExport, which does the whole run before it returns.
 * The render pumps messages meanwhile, so these handlers can be entered while runExport is still
 * on the stack, and busy tells them so. A stop is asked for through job->cancelled, which the run
 * and runExportDialog read.
 */
#include "export/win/export_dialog.h"

#include "engine/audio_file.h"
#include "export/export_names.h"
#include "export/win/export_controls.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/edit.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/list_box.h"
#include "framework/gui/look_elements.h"
#include "sequencer/playback/render_job.h"

void (*CExportDialog::shareHandler)(CExportDialog*) = nullptr;
void (*CExportDialog::sharePageBuilder)(CExportDialog*) = nullptr;
bool (*CExportDialog::shareUploader)(CExportDialog*) = nullptr;
void (*CExportDialog::shareKey)(CExportDialog*) = nullptr;
CExportDialog* CExportDialog::running = nullptr;
CWindow* CExportDialog::fallbackOwner = nullptr;
double CExportDialog::lastPumpSeconds = 0.0;

namespace {

constexpr int kDialogWidth = 376, kDialogHeight = 256;
constexpr int kButtonWidth = 48, kButtonHeight = 24;
constexpr int kTimerMs = 1000;

template <typename T>
T* placeControl(CExportDialog* d, T* c, int x, int y, int w, int h) {
    c->setBounds(x, y, w, h);
    d->addChild(c);
    return c;
}

CLabel* placeLabel(CExportDialog* d, const char* text, int x, int y, int w) {
    CLabel* l = new CLabel(d);
    l->caption = text;
    l->alignment = textLeft;
    return placeControl(d, l, x, y, w, 18);
}

CButton* placeButton(CExportDialog* d, const char* text, int x, int y) {
    CButton* b = new CButton(d);
    b->caption = text;
    b->name = text;
    b->tabStop = true;
    return placeControl(d, b, x, y, kButtonWidth, kButtonHeight);
}

}  // namespace

CExportDialog::CExportDialog(CWindow* owner, const CStr& caption, CRenderJob* j, bool prep, CSequencer* seq,
                             CAudioFile* w)
    : CWindow(owner ? owner->app : nullptr, owner, windowCaption | windowCentre | windowEscapeCloses | windowResizable,
              caption, 0, 0, kDialogWidth, kDialogHeight),
      job(j),
      prepared(prep),
      sequencer(seq),
      writer(w) {
    onWindowKey = new CKeyDelegate(this, &CExportDialog::onKey);
    // The save window proposes the bare name: no folder, no extension.
    if (job) {
        // For "C:\songs\mix.wav" the last separator is at index 8, so cut ends as 9 and the name
        // left is "mix". A path without a separator keeps cut at 0.
        const CStr stem = job->targetPath;
        int cut = 0;
        for (int i = 0; i < stem.length(); i++)
            if (stem.text()[i] == '\\' || stem.text()[i] == '/') cut = i + 1;
        job->targetPath = exportPathStem(stem.mid(cut, -1));
    }
    buildLayout();
    // Without an owner there is no app and so no timer; the destructor makes the same test before
    // it stops it.
    if (app) app->startTimer(this, kTimerMs, true);
    makeImages();
}

CExportDialog::~CExportDialog() {
    // The dialog owns both pictures, which makeImages creates.
    delete connectImage;
    delete disconnectImage;
    if (app) app->stopTimer(this);
    // Dialogs can nest: runExportDialog puts the outer one back in running before it deletes this
    // one, and that entry must stay.
    if (running == this) running = nullptr;
}

void CExportDialog::timer() { repaint(); }

void CExportDialog::show(bool activate) {
    CWindow::show(activate);
    // A job that starts at once skips the settings page. The window is shown first because the run
    // repaints its bar only while the dialog is visible; busy keeps a second show from starting
    // another run.
    if (job && job->startAtOnce() && !busy) {
        job->mode[2] = 0;
        page = exportPageProcessing;
        buildLayout();
        runExport();
    }
}

void CExportDialog::close() {
    if (busy) {
        // The render sees it after its block; the run closes the dialog.
        if (job) job->cancelled = 1;
        // After an upload, runExport reads this to close the dialog where it would otherwise show
        // the done page.
        closeAfterRun = true;
    }
    CWindow::close();
}

void CExportDialog::buildLayout() {
    client->deleteChildren();
    // These pointed at controls just deleted. They stay null on pages that do not make them, which
    // the handlers and the run test for.
    progressLabel = nullptr;
    progressBar = nullptr;
    optionsPanel = nullptr;
    sourceList = nullptr;
    if (page == exportPageSettings && job) {
        const bool atOnce = job->startAtOnce();
        // The buttons sit at y + 72. With the options shown, y is 76: the panel ends at 68, the
        // list runs from 96 to 146 and the buttons start at 148.
        int y = atOnce ? 4 : 76;
        if (!atOnce) {
            optionsPanel = new CExportOptionsPanel(this, job);
            optionsPanel->setBounds(4, 4, 384, 64);
            optionsPanel->setAnchors(anchorStretchX, 8, 0);
            addChild(optionsPanel);
            optionsPanel->build();
            placeLabel(this, "Selection", 8, y, 64);
            sourceList = placeControl(this, new CListBox(this), 8, y + 20, 160, 50);
            sourceList->name = "source";
            // The order of the rows is the meaning of job->source: onSourceSelect stores the row's
            // index unchanged, from 0 to 2.
            for (const char* row : {"All tracks and parts", "Left - Right locator", "Selected parts only"})
                sourceList->addItem(CStr(row));
            sourceList->selected = job->source;
            sourceList->tabStop = true;
            sourceList->onChange = new CDelegate(this, &CExportDialog::onSourceSelect);
            // A prepared job has no such choice, since runExport sets its multitrack to 0.
            if (!prepared) {
                CCheckBox* multi = placeControl(this, new CCheckBox(this), 208, y, 128, 18);
                multi->caption = "Multi-track export";
                multi->name = multi->caption;
                multi->ticked = job->multitrack == 1;
                multi->onChange = new CDelegate(this, &CExportDialog::onMultiTrack);
            }
        }
        CButton* save = placeButton(this, "Save", 208, y + 72);
        save->setAnchors(anchorRight | anchorBottom, 8, 8);
        save->onChange = new CDelegate(this, &CExportDialog::onExport);
        if (!prepared && shareHandler) {
            CButton* share = placeButton(this, "Share", 208, y + 72);
            // Share and Save are placed on the same spot and parted by their anchors: 72 less 8 is
            // 64, the button's width of 48 and a gap of 16.
            share->setAnchors(anchorRight | anchorBottom, 72, 8);
            share->onChange = new CDelegate(this, &CExportDialog::onShareButton);
        }
        CButton* closeButton = placeButton(this, "Close", 8, y + 72);
        closeButton->setAnchors(anchorBottom, 0, 8);
        closeButton->onChange = new CDelegate(this, &CExportDialog::onCloseButton);
    } else if (page == exportPageProcessing) {
        placeLabel(this, "Processing", 4, 16, 64);
        CButton* cancel = placeButton(this, "Cancel", 4, 40);
        cancel->setAnchors(anchorRight | anchorBottom, 8, 8);
        cancel->onChange = new CDelegate(this, &CExportDialog::onCancel);
        progressBar = placeControl(this, new CControl(this), 4, 44, 64, 16);
        progressBar->name = "progress";
        progressBar->setAnchors(anchorStretchX, 8, 0);
        progressBar->onPaint = new CPaintDelegate(this, &CExportDialog::paintProgress);
    } else if (sharePageBuilder) {
        // Pages 2 to 4 get their controls from this hook; without it they stay empty.
        sharePageBuilder(this);
    }
    client->layout();
    if (sourceList) setFocusedChild(sourceList);
    repaint();
}

void CExportDialog::setProgressText(const CStr& text) {
    if (!progressLabel) return;
    progressLabel->caption = text;
    progressLabel->repaint();
}

void CExportDialog::onExport(CControl*) {
    if (busy) return;
    // Changed before the run, so a second Return fails onKey's test of the page as well as the one
    // of busy. If the user picks no folder or file, runExport goes back to the settings page.
    page = exportPageProcessing;
    buildLayout();
    runExport();
}

void CExportDialog::onShareButton(CControl*) {
    if (!busy && shareHandler) shareHandler(this);
}

void CExportDialog::onCloseButton(CControl*) {
    // This makes runExportDialog return false to its caller, even if no run was started.
    if (job) job->cancelled = 1;
    close();
}

void CExportDialog::onCancel(CControl*) {
    // Only asks for the stop. The dialog closes when the render has returned and runExport reaches
    // its end.
    if (job) job->cancelled = 1;
}

void CExportDialog::onSourceSelect(CControl*) {
    // With no row selected the job keeps its last source.
    if (job && sourceList && sourceList->selected >= 0 && sourceList->selected <= 2) job->source = sourceList->selected;
}

void CExportDialog::onMultiTrack(CControl* sender) {
    if (job) job->multitrack = static_cast<CCheckBox*>(sender)->ticked ? 1 : 0;
}

// True means the key is used up, false passes it on. Return and space count as used even while
// busy or on a page where they start nothing.
bool CExportDialog::onKey(CControl*, int* key, int) {
    if (*key == keyReturn || *key == ' ') {
        // A space typed into a text field (the track name) is the field's.
        if (*key == ' ' && focused && dynamic_cast<CEdit*>(focused)) return false;
        if (!busy && page == exportPageSettings) onExport(nullptr);
        else if (!busy && page == exportPageShare && shareKey) shareKey(this);
        return true;
    }
    if (*key == keyEscape) {
        // The window's own Escape closes the dialog (and close stops a run).
        if (job) job->cancelled = 1;
        return false;
    }
    return false;
}

void CExportDialog::paintProgress(CControl*, CCanvas* canvas, CRect r) {
    // The bar in the look's bar colour over a list's ground.
    fillRoundRect(canvas, lookListBox.fillColor, r);
    // Without a job only the empty ground is drawn.
    if (!job) return;
    float p = job->progressValue;
    // Keeps the bar inside its ground should the progress fall outside 0 to 1.
    p = p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
    // One pixel is left free at each side and the half rounds to the nearest pixel: a control 102
    // wide at 0.256 gives 25.6 + 0.5, so 26 pixels.
    const int w = static_cast<int>((r.right - r.left - 2) * p + 0.5f);
    if (w > 0) canvas->fillRect(lookBarColor, makeRect(r.left + 1, r.top + 2, r.left + 1 + w, r.bottom - 2));
}
