// The setup dialog's frame: the window, the tab row, page building and the
// rebuild that waits for a quiet moment; openSetupDialog.
#include "setup/dialog/win/setup_dialog.h"

#include "editing/library_settings.h"
#include "engine/audio_device.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/edit.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "setup/dialog/setup_host.h"
#include "setup/dialog/setup_pages.h"
#include "setup/looks/win/look_property_panel.h"

CSetupDialog* CSetupDialog::current = nullptr;

namespace {

constexpr int kDialogSize = 400;
constexpr int kBarX = 8, kBarY = 8, kBarHeight = 18;
constexpr int kContentY = 34, kMargin = 8;
constexpr int kTimerPeriod = 10;  // ms: a deferred rebuild comes within a tick

const CStr kOptions("options");
const Color kTabText = rgbColor(176, 176, 176);
const Color kTabChosenText = rgbColor(255, 255, 255);

}  // namespace

CSetupDialog::CHandlerScope::~CHandlerScope() { --dialog->handlerDepth; }

CSetupDialog::CSetupDialog(CWindow* owner, CProject* p)
    : CWindow(owner ? owner->app : nullptr, owner, windowCaption | windowCentre | windowEscapeCloses, CStr("Setup"), 0,
              0, kDialogSize, kDialogSize),
      project(p), device(setupHost() ? setupHost()->audioDevice(p) : nullptr) {
    name = "Setup";
    current = this;
    buildPageBar();
    resize();
    buildPage();
    if (app) app->startTimer(this, kTimerPeriod, true);
}

CSetupDialog::~CSetupDialog() {
    if (app) app->stopTimer(this);
    writeSettingInt(kOptions, CStr("page"), page);
    if (current == this) current = nullptr;
}

void CSetupDialog::close() {
    // Closing takes the focus without the field's report.
    if (keyField && keyField->isFocused()) finishShortcutEdit();
    if (visible) saveAudioSettings();
    CWindow::close();
}

void CSetupDialog::buildPageBar() {
    pageBar = new CControl(this);
    pageBar->name = "pages";
    pageBar->setBounds(kBarX, kBarY, kSetupPageCount * kSetupTabWidth, kBarHeight);
    pageBar->onPaint = new CPaintDelegate(this, &CSetupDialog::paintPageBar);
    pageBar->onMouseUp = new CMouseDelegate(this, &CSetupDialog::onPageClick);
    addChild(pageBar);
    content = new CPanel(this);
    content->name = "content";
    content->setBounds(kMargin, kContentY, kDialogSize - 2 * kMargin, kDialogSize - kContentY - kMargin);
    content->setAnchors(anchorStretch, kMargin, kMargin);
    addChild(content);
    // Taken unchanged: a page outside 0..6 shows an empty panel until a
    // tab is chosen.
    page = readSettingInt(kOptions, CStr("page"), kSetupDefaultPage);
}

void CSetupDialog::paintPageBar(CControl*, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookTabs, 0);
    for (int i = 0; i < kSetupPageCount; ++i) {
        const CRect tab = makeRect(r.left + kSetupTabWidth * i, r.top, r.left + kSetupTabWidth * (i + 1), r.bottom);
        // The built-in look draws both elements black with black text: the
        // names fall back to light colours, and the chosen tab is framed.
        Color colour = readableText(&lookTabs, kTabText);
        if (i == page) {
            const CRect lit = makeRect(tab.left + 1, tab.top, tab.right - 1, tab.bottom);
            drawSkinItem(canvas, lit, &lookTabsSel, 0);
            if (lookTabsSel.fillColor == lookTabs.fillColor) canvas->frameRect(kTabText, lit);
            colour = readableText(&lookTabsSel, kTabChosenText);
        }
        // A name a little wider than its tab ("Shortcuts") stays centred
        // and runs into the gap beside the next name rather than being cut.
        canvas->drawText(colour, CStr(setupPageName(i)), tab, textNoClip);
    }
}

void CSetupDialog::onPageClick(CControl* bar, int x, int y, int) {
    const int chosen = setupPageAt(x, y, kSetupPageCount * kSetupTabWidth, bar->height, page);
    if (chosen < 0) return;
    page = chosen;
    // The tab row is no control of a page: the page goes at once.
    buildPage();
}

void CSetupDialog::setPage(int newPage) {
    page = newPage;
    buildPage();
}

void CSetupDialog::clearPageFields() {
    bufferSizeField = audioFolderField = tempFolderField = keyField = nullptr;
    modifierList = inputList = outputList = midiInList = midiOutList = folderList = nullptr;
    actionTree = lookTree = nullptr;
    lookEditor = nullptr;
    sampleRateList = recordFormatList = nullptr;
    applyButton = nullptr;
    shortcutCommand = nullptr;
    refocusTempFolder = false;
}

void CSetupDialog::buildPage() {
    rebuildPending = false;
    ++buildCount;
    if (keyField && keyField->isFocused()) finishShortcutEdit();
    content->deleteChildren();
    clearPageFields();
    const int y = 8;
    switch (page) {
        case kSetupProject: buildProjectPage(y); break;
        case kSetupGlobal: buildGlobalPage(y); break;
        case kSetupAudio: buildAudioPage(y); break;
        case kSetupMidi: buildMidiPage(y); break;
        case kSetupBrowser: buildBrowserPage(y); break;
        case kSetupLooks: buildLooksPage(y); break;
        case kSetupShortcuts: buildShortcutsPage(y); break;
        default: break;
    }
    resize();
    repaint();
}

bool CSetupDialog::canRebuildNow() const {
    if (handlerDepth > 0 || runningChild || pressed) return false;
    // The look editor's own handlers run the image list and the colour
    // dialog: its panel stands until they have returned.
    if (lookEditor && (lookEditor->busy > 0 || lookEditor->runningChild)) return false;
    return !app || !app->popups || app->popups->count == 0;
}

void CSetupDialog::requestRebuild() {
    rebuildPending = true;
    if (canRebuildNow()) buildPage();
}

void CSetupDialog::deviceChanged() { requestRebuild(); }

void CSetupDialog::timer() {
    if (!canRebuildNow()) return;
    if (rebuildPending) buildPage();
    if (refocusTempFolder && tempFolderField) {
        refocusTempFolder = false;
        setFocusedChild(tempFolderField);
        tempFolderField->selectAll();
        tempFolderField->repaint();
    }
}

bool CSetupDialog::deviceBusy() const { return project->recording != 0 || project->offlineActive.load() != 0; }

void openSetupDialog(CProject* project, int page) {
    CSetupHost* host = setupHost();
    if (!project || !host || CSetupDialog::current) return;
    CWindow* owner = host->ownerWindow(project);
    if (!owner || !owner->app) return;
    CSetupDialog* d = new CSetupDialog(owner, project);
    if (page != -1) d->setPage(page);
    d->showModal();
    delete d;
}

void setupDeviceChanged() {
    if (CSetupDialog::current) CSetupDialog::current->deviceChanged();
}
