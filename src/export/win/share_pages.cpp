// The share pages of the export dialog: connecting the SoundCloud account
// (page 2), the upload's progress (page 3) and its result (page 4), and the
// "Share" button and upload step they hook into the dialog and its run.
#include "export/share_pages.h"

#include "engine/audio_file.h"
#include "export/access_code_prompt.h"
#include "export/addon_install.h"
#include "export/export_formats.h"
#include "export/export_names.h"
#include "export/scloud_addon.h"
#include "export/scloud_upload.h"
#include "export/web_messages.h"
#include "export/win/export_controls.h"
#include "export/win/export_dialog.h"
#include "framework/base/process.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "sequencer/playback/render_job.h"

namespace {

const char kAddonPage[] = "http://www.tonavoq.example/addons/scloud";

// The job's binding: the job owns the holder, the holder the binding.
class CScloudJobAddon : public CRenderAddon {
public:
    // unloadScloudAddon destroys the addon's handle and frees the library but leaves the object
    // itself, so the delete must follow it.
    ~CScloudJobAddon() override {
        if (binding) {
            unloadScloudAddon(binding);
            delete binding;
        }
    }
    CScloudAddon* binding = nullptr;
};

// Null without a job. With make set, the holder is created on first use and kept in the job;
// without it, the result is null until "Share" has made one. The cast relies on the job's addon
// slot holding nothing but a CScloudJobAddon.
CScloudJobAddon* jobAddon(CExportDialog* d, bool make) {
    if (!d->job) return nullptr;
    if (!d->job->addon && make) d->job->addon = new CScloudJobAddon;
    return static_cast<CScloudJobAddon*>(d->job->addon);
}

// Null while there is no job, no holder or no loaded addon. The button handlers test for that,
// while onSharing and uploadShare pass it on to functions that accept null.
CScloudAddon* binding(CExportDialog* d) {
    CScloudJobAddon* a = jobAddon(d, false);
    return a ? a->binding : nullptr;
}

// Hands the control back with its own type, so that callers can set anchors in the same
// expression.
template <typename T>
T* put(CExportDialog* d, T* c, int x, int y, int w, int h) {
    c->setBounds(x, y, w, h);
    d->addChild(c);
    return c;
}

CLabel* putLabel(CExportDialog* d, const CStr& text, int x, int y, int w) {
    CLabel* l = new CLabel(d);
    l->caption = text;
    l->name = text;
    l->alignment = textLeft;
    return put(d, l, x, y, w, 18);
}

CButton* putButton(CExportDialog* d, const char* text, int x, int y, void (*action)(CExportDialog*, CControl*)) {
    CButton* b = new CButton(d);
    b->caption = text;
    b->name = text;
    b->tabStop = true;
    b->onChange = new CDelegate(d, action);
    return put(d, b, x, y, 48, 24);
}

CStr askCodeOn(void* dialog) { return askAccessCode(static_cast<CWindow*>(dialog)); }

// connectScloud keeps asking for a code until the connection works or the code is empty. The
// layout is rebuilt either way, and buildSharePage then chooses the page by the new state.
void onConnect(CExportDialog* d, CControl*) {
    CScloudAddon* b = binding(d);
    if (!b) return;
    connectScloud(b, &askCodeOn, d, true);
    d->buildLayout();
}

// The connected flag is cleared only when the addon reports success, so after a refusal the
// rebuilt page can still be the connected one.
void onDisconnect(CExportDialog* d, CControl*) {
    CScloudAddon* b = binding(d);
    if (!b) return;
    disconnectScloud(b);
    d->buildLayout();
}

void onBack(CExportDialog* d, CControl*) {
    d->page = exportPageSettings;
    d->buildLayout();
}

// Keeping the title in the job lets it outlive the edit field: a rebuilt page fills the field from
// it, and uploadShare sends it.
void onTrackName(CExportDialog* d, CControl* field) {
    if (d->job) d->job->title = static_cast<CEdit*>(field)->text;
}

// The position in the list is the value passed: 0 is public, 1 is private. The items in
// buildConnectedPage must keep that order; another index changes nothing.
void onSharing(CExportDialog* d, CControl* list) { setScloudSharing(binding(d), static_cast<CComboBox*>(list)->selected); }

void onAbout(CExportDialog*, CControl*) { shareOpenPage(CStr(kAddonPage)); }

void onUpload(CExportDialog* d, CControl*) {
    // A run already under way must not be started a second time, and the steps below need a job.
    if (d->busy || !d->job) return;
    d->setFocusedChild(nullptr);
    d->page = exportPageUploading;
    // The uploading page is built before the run starts, so that its label and bar exist when
    // progress is reported.
    d->buildLayout();
    d->job->share = 1;
    d->runExport();
}

// Return or space on the share page, either variant: "Upload" (the run
// connects first, asking for the access code when it must).
void onShareKey(CExportDialog* d) {
    if (d->page == exportPageShare && binding(d)) onUpload(d, nullptr);
}

void onDoneClose(CExportDialog* d, CControl*) {
    if (d->job) d->job->cancelled = 1;
    d->close();
}

void buildConnectPage(CExportDialog* d) {
    CLabel* l = putLabel(d, CStr("You need to connect tonavoQV with your SoundCloud account."), 4, 16, 128);
    l->setAnchors(anchorStretchX, 8, 0);
    l = putLabel(d, CStr("If you dont have an acount, you will be able to sign up for free."), 4, 36, 128);
    l->setAnchors(anchorStretchX, 8, 0);
    CImageButton* connect = new CImageButton(d);
    connect->caption = "Connect";
    connect->name = "Connect";
    connect->tabStop = true;
    connect->setImage(d->connectImage);
    connect->onChange = new CDelegate(d, &onConnect);
    // The left edge is reckoned for a picture 200 wide: in a client area of 360 it is (360 - 200)
    // / 2 = 80. The size is taken from the button after setImage.
    put(d, connect, (d->client->width - 200) / 2, 84, connect->width, connect->height);
    putButton(d, "< Back", 8, 132, &onBack)->setAnchors(anchorBottom, 0, 8);
}

void buildConnectedPage(CExportDialog* d, CScloudAddon* b) {
    CImageButton* disconnect = new CImageButton(d);
    disconnect->caption = "Disconnect";
    disconnect->name = "Disconnect";
    disconnect->tabStop = true;
    disconnect->setImage(d->disconnectImage);
    disconnect->onChange = new CDelegate(d, &onDisconnect);
    put(d, disconnect, 4, 16, disconnect->width, disconnect->height)->setAnchors(anchorRight, 8, 0);
    putLabel(d, CStr("Track name"), 4, 64, 64);
    CEdit* title = put(d, new CEdit(d), 4, 88, 64, 18);
    title->name = "title";
    title->text = d->job ? d->job->title : CStr();
    title->tabStop = true;
    title->setAnchors(anchorStretchX, 8, 0);
    // Each edit reaches the job at once, so "Upload" has the full title without the field having
    // to lose the focus first.
    title->notifyEachChange = true;
    title->onChange = new CDelegate(d, &onTrackName);
    CComboBox* sharing = put(d, new CComboBox(d), 4, 112, 96, 18);
    sharing->name = "sharing";
    sharing->addItem(CStr("Public"));
    sharing->addItem(CStr("Private"));
    // Set before onChange is attached, so that showing the addon's present value does not write it
    // back. Anything but "private" shows as "Public".
    sharing->selected = scloudSharingIndex(b);
    sharing->onChange = new CDelegate(d, &onSharing);
    CLinkLabel* about = put(d, new CLinkLabel(d), 12, 112, 64, 18);
    about->caption = "About";
    about->name = "About";
    about->setAnchors(anchorBottom, 0, 56);
    about->onChange = new CDelegate(d, &onAbout);
    CLabel* as = putLabel(d, CStr("Connected as: '") + b->userName() + CStr("'"), 76, 112, 128);
    as->setAnchors(anchorStretchX | anchorBottom, 8, 56);
    putButton(d, "Upload", 76, 112, &onUpload)->setAnchors(anchorRight | anchorBottom, 8, 8);
    putButton(d, "< Back", 8, 132, &onBack)->setAnchors(anchorBottom, 0, 8);
}

// Adds the controls of the dialog's current page. The share page has two variants and stays empty
// without a binding.
void buildSharePage(CExportDialog* d) {
    CScloudAddon* b = binding(d);
    if (d->page == exportPageShare) {
        if (!b) return;
        // The flag alone is not enough: it can come from the settings file, so an account without
        // a user name still gets the connect page.
        if (b->connected && !b->userName().isEmpty())
            buildConnectedPage(d, b);
        else
            buildConnectPage(d);
    } else if (d->page == exportPageUploading) {
        // The dialog keeps this label, and the bar below, to update them during the run.
        d->progressLabel = putLabel(d, CStr("Processing..."), 4, 16, 256);
        // As on the processing page: it stops the render after its block.
        CButton* cancel = putButton(d, "Cancel", 4, 80, [](CExportDialog* dialog, CControl* b) { dialog->onCancel(b); });
        cancel->setAnchors(anchorRight | anchorBottom, 8, 8);
        CControl* bar = put(d, new CControl(d), 4, 44, 64, 16);
        bar->name = "progress";
        bar->setAnchors(anchorStretchX, 8, 0);
        bar->onPaint = new CPaintDelegate(d, &CExportDialog::paintProgress);
        d->progressBar = bar;
    } else if (d->page == exportPageDone) {
        putLabel(d, CStr("Track uploaded successfully"), 4, 16, 256);
        // Empty when there is no binding or the addon gives no address; the page then shows only
        // the message and "Close".
        CStr url = scloudTrackUrl(b);
        if (!url.isEmpty()) {
            CEdit* address = put(d, new CEdit(d), 4, 40, 128, 18);
            address->name = "address";
            address->text = url;
            address->selectAllOnFocus = true;
            address->setAnchors(anchorStretchX, 8, 0);
        }
        CButton* close = putButton(d, "Close", 4, 40, &onDoneClose);
        close->setAnchors(anchorRight | anchorBottom, 8, 8);
    }
}

// Makes the job's holder, gets the addon on the first use, and opens the share page only if the
// addon is valid. Later clicks find the binding in the holder and skip the installing and loading.
void onShare(CExportDialog* d) {
    if (!d->job) return;
    CScloudJobAddon* holder = jobAddon(d, true);
    if (!holder->binding) {
        if (!ensureScloudAddon(d, &holder->binding)) return;
        // ensureScloudAddon may have filled the binding itself; only if it did not is the addon
        // loaded here. loadScloudAddon returns an object even when loading fails, so valid has to
        // be tested, not the pointer.
        if (!holder->binding) holder->binding = loadScloudAddon();
    }
    if (holder->binding->valid) {
        d->page = exportPageShare;
        d->buildLayout();
    } else {
        webMessageBox(d, CStr("Render"), CStr("Addon not loaded"), 1);
    }
}

void setUploadProgress(void* dialog, const CStr& text) { static_cast<CExportDialog*>(dialog)->setProgressText(text); }

// Runs after the render. Without a writer the list stays empty: the account is still connected,
// but nothing is sent and the result is false.
bool uploadShare(CExportDialog* d) {
    CStrList files;
    if (d->writer) {
        // The writer is closed before its file is handed over, so that the addon does not read a
        // file still being written.
        d->writer->close();
        // An MP3 share sends what the encoder made of the render.
        CStr path = d->writer->path;
        if (d->job && d->job->fileType == exportMp3) path = exportPathStem(path) + CStr(".mp3");
        files.add(path);
    }
    CScloudUpload u;
    u.owner = d;
    u.addon = binding(d);
    u.title = d->job ? d->job->title : CStr();
    u.progress = &setUploadProgress;
    // setUploadProgress casts this context back to the dialog, so the two must be set together.
    u.context = d;
    return uploadToScloud(u, &files);
}

void openPageInShell(const CStr& address) { shellOpen(address); }

}  // namespace

// "About" opens its page through this pointer, so another function can take the shell's place.
void (*shareOpenPage)(const CStr& address) = &openPageInShell;

// Has to run before the dialog's share button, pages, upload step or key are used, as the dialog
// reaches them only through these static pointers. Calling it again sets the same values.
void registerSharePages() {
    CExportDialog::shareHandler = &onShare;
    CExportDialog::sharePageBuilder = &buildSharePage;
    CExportDialog::shareUploader = &uploadShare;
    CExportDialog::shareKey = &onShareKey;
}
