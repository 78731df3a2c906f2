/*
 * Fills the settings page's format lists from the render job and writes each choice straight back
 * to it, so the run finds its settings there. Which lists exist depends on the format: MP3 has a
 * bit rate, the others have sample rate, bits and channels. A change of format therefore rebuilds
 * the panel, while the other handlers only store a value.
 */
#include "export/export_formats.h"
#include "export/win/export_dialog.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "sequencer/playback/render_job.h"

namespace {

constexpr int kListGap = 8;
constexpr int kListTop = 24;
constexpr int kBitsListWidth = 48;
constexpr int kListHeight = 18;

// The selection is set before the caller attaches onChange, so filling a list calls no handler.
CComboBox* addList(CExportOptionsPanel* p, int x, int w, const char* const* names, int n, int selected) {
    CComboBox* c = new CComboBox(p->window);
    for (int i = 0; i < n; i++) c->addItem(CStr(names[i]));
    c->selected = selected;
    c->tabStop = true;
    c->setBounds(x, kListTop, w, kListHeight);
    p->addChild(c);
    return c;
}

}  // namespace

CExportOptionsPanel::CExportOptionsPanel(CWindow* w, CRenderJob* j) : CPanel(w), job(j) {}

void CExportOptionsPanel::build() {
    deleteChildren();
    // Lists that the current format lacks stay null, and their handlers then read -1 and store
    // nothing.
    formatBox = bitRateBox = rateBox = bitsBox = channelsBox = nullptr;
    // No job means no lists, which is why the handlers use job without testing it.
    if (!job) return;
    addTextLabel(this, 4, 4, 64, CStr("Export to"));
    // The index in the list is the file type itself, so leaving out MP3 only shortens the list at
    // its end.
    const int formats = job->mp3Allowed() ? 3 : 2;
    // A bounce offers no MP3: a stored "mp3" shows as "wav".
    const int format = job->fileType >= 0 && job->fileType < formats ? job->fileType : exportWav;
    formatBox = addList(this, 4, 96, exportFormatNames, formats, format);
    formatBox->name = "format";
    formatBox->mode = comboSpin;
    formatBox->onChange = new CDelegate(this, &CExportOptionsPanel::onFormat);
    // Each column starts 8 pixels after the one before it.
    int x = 4 + 96 + 32;
    addTextLabel(this, x, 4, 64, CStr("Format"));
    if (format == exportMp3) {
        bitRateBox = addList(this, x, 80, exportBitRateNames, kExportBitRateCount, bitRateToIndex(job->bitrate));
        bitRateBox->name = "bitrate";
        bitRateBox->visibleRows = 16;
        bitRateBox->onChange = new CDelegate(this, &CExportOptionsPanel::onBitRate);
    } else {
        rateBox = addList(this, x, 80, exportRateNames, kExportRateCount, sampleRateToIndex(job->sampleRate));
        rateBox->name = "rate";
        rateBox->onChange = new CDelegate(this, &CExportOptionsPanel::onRate);
        // From x at 132 the bits list starts at 220 and the channels list at 276, ending at 340.
        x += 80 + kListGap;
        bitsBox = addList(this, x, kBitsListWidth, exportBitsNames, kExportBitsCount, bitsToIndex(job->bits));
        bitsBox->name = "bits";
        bitsBox->onChange = new CDelegate(this, &CExportOptionsPanel::onBits);
        x += kBitsListWidth + kListGap;
        channelsBox = addList(this, x, 64, exportChannelNames, 2, channelsToIndex(job->channelCount));
        channelsBox->name = "channels";
        channelsBox->onChange = new CDelegate(this, &CExportOptionsPanel::onChannels);
    }
    layout();
    repaint();
}

void CExportOptionsPanel::onFormat(CControl*) {
    const int i = formatBox ? formatBox->selected : -1;
    // Picking the format the job already has returns here and spares a rebuild. The upper limit
    // matches the number of rows build offered.
    if (i < 0 || i > (job->mp3Allowed() ? 2 : 1) || i == job->fileType) return;
    job->fileType = i;
    build();
}

void CExportOptionsPanel::onBitRate(CControl*) {
    const int i = bitRateBox ? bitRateBox->selected : -1;
    // The row is an index into the table of rates, so it is checked against the table's count
    // first.
    if (i >= 0 && i < kExportBitRateCount) job->bitrate = exportBitRates[i];
}

void CExportOptionsPanel::onRate(CControl*) {
    const int i = rateBox ? rateBox->selected : -1;
    if (i >= 0 && i < kExportRateCount) job->sampleRate = exportSampleRates[i];
}

void CExportOptionsPanel::onBits(CControl*) {
    const int i = bitsBox ? bitsBox->selected : -1;
    // Computed, not looked up: row 0 gives 16 bits and row 1 gives 24, so the names in the list
    // must keep to steps of 8.
    if (i >= 0 && i < kExportBitsCount) job->bits = 16 + 8 * i;
}

void CExportOptionsPanel::onChannels(CControl*) {
    const int i = channelsBox ? channelsBox->selected : -1;
    // Row 0 stores one channel and row 1 two.
    if (i == 0 || i == 1) job->channelCount = i + 1;
}
