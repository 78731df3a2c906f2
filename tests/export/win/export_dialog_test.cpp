// The export dialog's pages driven by real messages: the format lists as
// the format changes, the bounce and freeze forms, the keys (Return twice
// starts one run, Escape mid-render stops after the block and closes), the
// progress bar's pixels, the share pictures and the anchors on a resize.
#include "export_dialog_fixture.h"

#include "framework/gui/frame_zones.h"
#include "framework/gui/window_skin.h"

using namespace exportgui;

namespace {

// A dialog on the job, shown without its modal loop.
CExportDialog* showDialog(CWindow* owner, CRenderJob* job, const char* caption, bool prepared) {
    CExportDialog* d = new CExportDialog(owner, CStr(caption), job, prepared, job->sequencer, nullptr);
    d->show(true);
    pumpPending();
    return d;
}

// A click on the right spin arrow of a box in spin mode.
void clickSpinRight(CExportDialog* d, CComboBox* box) {
    const CRect r = box->getRectInWindow();
    clickAt(d, r.right - 4, (r.top + r.bottom) / 2);
    pumpPending();
}

}  // namespace

TEST_F(ExportDialogTest, TheFormatListShowsTheRateListsForWavAndOnlyTheBitRatesForMp3) {
    CRenderJob* j = exportJob();
    j->sampleRate = 11025;  // off the list: shows the first entry, stays
    j->bits = 24;
    j->channelCount = 1;
    j->bitrate = 100;
    CExportDialog* d = keep(showDialog(owner, j, "Export Project", false));
    CComboBox* format = dialogControl<CComboBox>(d, "format");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(comboEntries(format), (std::vector<std::string>{"wav", "aif", "mp3"}));
    CComboBox* rate = dialogControl<CComboBox>(d, "rate");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->selected, 0);
    EXPECT_EQ(rate->getItem(0), "22050 Hz");
    EXPECT_EQ(j->sampleRate, 11025);
    EXPECT_EQ(dialogControl<CComboBox>(d, "bits")->selected, 1);
    EXPECT_EQ(dialogControl<CComboBox>(d, "channels")->selected, 0);
    EXPECT_EQ(dialogControl<CComboBox>(d, "bitrate"), nullptr);
    ASSERT_NE(dialogControl<CCheckBox>(d, "Multi-track export"), nullptr);
    EXPECT_EQ(dialogControl<CButton>(d, "Share"), nullptr);  // no share add-on
    saveScreenshot(d, "export_settings_wav");

    // The spin arrow steps to "aif", then "mp3": only the bit rates.
    clickSpinRight(d, format);
    EXPECT_EQ(j->fileType, exportAiff);
    clickSpinRight(d, dialogControl<CComboBox>(d, "format"));
    EXPECT_EQ(j->fileType, exportMp3);
    EXPECT_EQ(dialogControl<CComboBox>(d, "rate"), nullptr);
    EXPECT_EQ(dialogControl<CComboBox>(d, "bits"), nullptr);
    EXPECT_EQ(dialogControl<CComboBox>(d, "channels"), nullptr);
    CComboBox* bitRate = dialogControl<CComboBox>(d, "bitrate");
    ASSERT_NE(bitRate, nullptr);
    EXPECT_EQ(bitRate->count(), 14);
    EXPECT_EQ(bitRate->selected, 0);  // 100 kbps is on no entry
    EXPECT_EQ(bitRate->visibleRows, 16);
    EXPECT_EQ(bitRate->getRectInWindow().left - dialogControl<CComboBox>(d, "format")->getRectInWindow().left, 128);
    saveScreenshot(d, "export_settings_mp3");
    bitRate->selected = 13;
    bitRate->onChange->fire(bitRate);
    EXPECT_EQ(j->bitrate, 320);

    // Back to "wav": the stored rate, bits and channels.
    CComboBox* f = dialogControl<CComboBox>(d, "format");
    f->selected = 0;
    f->onChange->fire(f);
    EXPECT_EQ(dialogControl<CComboBox>(d, "rate")->selected, 0);
    EXPECT_EQ(dialogControl<CComboBox>(d, "bits")->selected, 1);
    EXPECT_EQ(dialogControl<CComboBox>(d, "channels")->selected, 0);
    EXPECT_EQ(j->sampleRate, 11025);
    CComboBox* r = dialogControl<CComboBox>(d, "rate");
    r->selected = 3;
    r->onChange->fire(r);
    EXPECT_EQ(j->sampleRate, 48000);

    // The multi-track box and the range list write the job.
    CCheckBox* multi = dialogControl<CCheckBox>(d, "Multi-track export");
    const CRect box = multi->getRectInWindow();
    clickAt(d, box.left + 8, box.top + 8);
    pumpPending();
    EXPECT_EQ(j->multitrack, 1);
    EXPECT_TRUE(multi->ticked);
    CListBox* source = dialogControl<CListBox>(d, "source");
    const CRect rows = source->getRectInWindow();
    clickAt(d, rows.left + 20, rows.top + 16 * 2 + 8);
    pumpPending();
    EXPECT_EQ(j->source, 2);
}

TEST_F(ExportDialogTest, ABounceOffersWavAndAifOnlyWithoutMultiTrackOrShare) {
    CExportDialog::shareHandler = [](CExportDialog*) {};
    CRenderJob* j = exportJob();
    j->mode[0] = 0;  // no MP3
    j->fileType = exportMp3;  // stored by an export: shows as "wav"
    CExportDialog* d = keep(showDialog(owner, j, "Bounce to new track", true));
    EXPECT_EQ(comboEntries(dialogControl<CComboBox>(d, "format")), (std::vector<std::string>{"wav", "aif"}));
    EXPECT_NE(dialogControl<CComboBox>(d, "rate"), nullptr);
    EXPECT_EQ(dialogControl<CCheckBox>(d, "Multi-track export"), nullptr);
    EXPECT_EQ(dialogControl<CButton>(d, "Share"), nullptr);
    ASSERT_NE(dialogControl<CButton>(d, "Save"), nullptr);
    saveScreenshot(d, "export_bounce");
    // An export dialog with the add-on has its "Share" button.
    CExportDialog* e = keep(showDialog(owner, exportJob(), "Export Project", false));
    EXPECT_NE(dialogControl<CButton>(e, "Share"), nullptr);
}

TEST_F(ExportDialogTest, AFreezeDialogRendersWhenShownAndCloses) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    CRenderJob* j = exportJob();
    j->channels.clear();
    j->mode[0] = 1;
    j->mode[1] = 0;
    j->mode[2] = 1;
    const std::string path = dir + "freeze.wav";
    CAudioFile* w = createAudioFileForWriting(CStr(path.c_str()));
    ASSERT_NE(w, nullptr);
    w->setFormat(kGuiRate, 16, 2);
    w->writeHeader();
    t->firstOutputChannel()->renderFile = w;
    j->channels.add(t->firstOutputChannel());
    EXPECT_TRUE(run("Freeze", true, nullptr, false));
    // The builder finishes its writer, as freeze does.
    EXPECT_TRUE(w->finishWriting());
    EXPECT_EQ(w->frameCount, 2 * kGuiRate);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_FALSE(j->startAtOnce());
}

TEST_F(ExportDialogTest, ReturnTwiceStartsOneRun) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    exportJob();
    seams.savePath = dir + "once.wav";
    int asked = 0;
    seams.onSave = [&] { ++asked; };
    CWhenReady go(
        &app, [&] { return CExportDialog::running && isShown(CExportDialog::running); },
        [&] {
            postKey(CExportDialog::running, VK_RETURN);
            postKey(CExportDialog::running, VK_RETURN);
        });
    EXPECT_TRUE(run("Export Project", false, nullptr, false));
    EXPECT_TRUE(go.done);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(exportedLeft(seams.savePath).size(), static_cast<size_t>(2 * kGuiRate));
}

TEST_F(ExportDialogTest, EscapeMidRenderStopsAfterTheBlockAndCloses) {
    CTrack* t = audioTrack("Vox");
    clipPart(t, 0);
    exportJob();
    seams.savePath = dir + "escaped.wav";
    // Pressed while the first block renders: the pump takes it after it.
    seams.onSave = [&] { postKey(CExportDialog::running, VK_ESCAPE); };
    EXPECT_FALSE(run("Export Project"));
    EXPECT_TRUE(job->cancelled);
    CAudioFile f;
    ASSERT_TRUE(f.open(CStr(seams.savePath.c_str())));
    EXPECT_EQ(f.frameCount, 256);  // the one block, under a valid header
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(ExportDialogTest, TheProcessingPageShowsTheJobsProgress) {
    CRenderJob* j = exportJob();
    CExportDialog* d = keep(showDialog(owner, j, "Export Project", false));
    d->page = exportPageProcessing;
    d->buildLayout();
    j->progressValue = 0.5f;
    pumpPending();
    d->repaint();
    pumpPending();
    ASSERT_NE(d->progressBar, nullptr);
    ASSERT_NE(dialogControl<CButton>(d, "Cancel"), nullptr);
    const CRect bar = d->progressBar->getRectInWindow();
    EXPECT_EQ(bar.right - bar.left, d->client->width - 4 - 8);
    CBitmap* shot = captureWindow(d);
    saveScreenshot(*shot, "export_processing_half");
    const int y = (bar.top + bar.bottom) / 2;
    const int filled = (bar.right - bar.left - 2) / 2;
    const Color done = pixelAt(*shot, bar.left + 1 + filled / 2, y);
    const Color left = pixelAt(*shot, bar.left + 1 + filled + filled / 2, y);
    EXPECT_NE(done, left);
    EXPECT_EQ(pixelAt(*shot, bar.left + 1 + filled - 2, y), done);
    EXPECT_EQ(pixelAt(*shot, bar.left + 1 + filled + 2, y), left);
    delete shot;
}

TEST_F(ExportDialogTest, TheSharePicturesAreMadeOverTheDialogsBackground) {
    CExportDialog* d = keep(showDialog(owner, exportJob(), "Export Project", false));
    ASSERT_NE(d->connectImage, nullptr);
    ASSERT_NE(d->disconnectImage, nullptr);
    EXPECT_EQ(d->connectImage->width, 200);
    EXPECT_EQ(d->connectImage->height, 24);
    EXPECT_EQ(d->disconnectImage->width, 220);
    // The rounded corner shows the background; the face's middle does not.
    EXPECT_EQ(pixelAt(*d->connectImage, 0, 0), windowFillColor());
    EXPECT_NE(pixelAt(*d->connectImage, 100, 2), windowFillColor());
    CImageButton* b = new CImageButton(d);
    b->setBounds(8, 8, 10, 10);
    b->setImage(d->connectImage);
    EXPECT_EQ(b->width, 200);
    EXPECT_EQ(b->height, 24);
    delete b;
}

TEST_F(ExportDialogTest, ResizedLargerAndBackTheButtonsKeepTheirCorners) {
    CExportDialog* d = keep(showDialog(owner, exportJob(), "Export Project", false));
    auto where = [&](const char* name) {
        CControl* c = dialogControl(d, name);
        return c ? c->getRectInWindow() : CRect{0, 0, 0, 0};
    };
    const CRect save = where("Save"), close = where("Close");
    const int clientW = d->client->width, clientH = d->client->height;
    d->setSize(376 + 200, 256 + 120);
    pumpPending();
    saveScreenshot(d, "export_settings_large");
    EXPECT_EQ(where("Save").left, save.left + (d->client->width - clientW));
    EXPECT_EQ(where("Save").top, save.top + (d->client->height - clientH));
    EXPECT_EQ(where("Close").left, close.left);
    EXPECT_EQ(where("Close").top, close.top + (d->client->height - clientH));
    EXPECT_EQ(d->optionsPanel->width, d->client->width - 4 - 8);
    d->setSize(376, 256);
    pumpPending();
    EXPECT_EQ(where("Save").left, save.left);
    EXPECT_EQ(where("Save").top, save.top);
    EXPECT_EQ(where("Close").top, close.top);
}

// The save window proposes the project's bare name: no folder, and no
// extension (the last dot of the name; a dot in a folder's name is no
// extension).
TEST_F(ExportDialogTest, TheProposedNameLosesItsFolderAndExtension) {
    struct Case {
        const char* target;
        const char* proposed;
    };
    const Case cases[] = {
        {"C:\\songs\\My Song", "My Song"},
        {"C:\\songs\\My.Song", "My"},
        {"C:\\songs\\v1.2\\Take", "Take"},
        {"D:/mixes/Demo.v2.final", "Demo.v2"},
        {"Bare", "Bare"},
        {"C:\\songs\\.hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        CRenderJob* j = exportJob();
        j->targetPath = CStr(c.target);
        CExportDialog* d = new CExportDialog(owner, CStr("Export Project"), j, false, j->sequencer, nullptr);
        EXPECT_STREQ(j->targetPath.text(), c.proposed) << c.target;
        delete d;
    }
}

// The format lists stand where the settings page puts them, each 8 pixels
// after the one before it, at their own widths.
TEST_F(ExportDialogTest, TheFormatListsStandAtTheirPlacesAndWidths) {
    CRenderJob* j = exportJob();
    CExportDialog* d = keep(showDialog(owner, j, "Export Project", false));
    struct Place {
        const char* name;
        int x, y, width, height;
    };
    const std::vector<Place> wav = {{"format", 4, 24, 96, 18},
                                    {"rate", 132, 24, 80, 18},
                                    {"bits", 220, 24, 48, 18},
                                    {"channels", 276, 24, 64, 18}};
    const std::vector<Place> mp3 = {{"format", 4, 24, 96, 18}, {"bitrate", 132, 24, 80, 18}};
    for (int format : {exportWav, exportMp3}) {
        CComboBox* f = dialogControl<CComboBox>(d, "format");
        f->selected = format;
        f->onChange->fire(f);
        pumpPending();
        for (const Place& p : format == exportMp3 ? mp3 : wav) {
            CComboBox* box = dialogControl<CComboBox>(d, p.name);
            ASSERT_NE(box, nullptr) << p.name;
            EXPECT_EQ(box->parent, d->optionsPanel) << p.name;
            EXPECT_EQ((std::vector<int>{box->x, box->y, box->width, box->height}),
                      (std::vector<int>{p.x, p.y, p.width, p.height}))
                << p.name;
        }
    }
}

// The dialog's frame takes it below its first size: a drag of the
// bottom-right corner, as the user does it.
TEST_F(ExportDialogTest, TheFrameMakesTheDialogSmallerThanItsFirstSize) {
    CExportDialog* d = keep(showDialog(owner, exportJob(), "Export Project", false));
    ASSERT_EQ(d->getSize().x, 376);
    ASSERT_EQ(d->getSize().y, 256);
    sendMouse(d, WM_LBUTTONDOWN, 374, 254, MK_LBUTTON);
    EXPECT_EQ(d->frameZone, zoneBottomRight);
    sendMouse(d, WM_MOUSEMOVE, 174, 104, MK_LBUTTON);
    sendMouse(d, WM_LBUTTONUP, 174, 104);
    pumpPending();
    EXPECT_EQ(d->getSize().x, 176);
    EXPECT_EQ(d->getSize().y, 106);
}
