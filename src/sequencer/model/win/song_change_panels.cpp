/*
 * Builds a row with an add button beside a strip of changes, for time signatures or for tempos.
 * Both panels share buildRow, and onAdd reads the strip's timeSignatures flag to pick the kind of
 * change. Building comes first; place and setScrollX then adjust the strip it made.
 */
#include "sequencer/model/song_change_panels.h"

#include "framework/gui/button.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {
constexpr int32_t kRowHeight = 32, kButtonSize = 18, kStripWidth = 256, kStripHeight = 24;
}  // namespace

void CTimeSigPanel::buildRow(CSequencer* seq, CTimeScale* scale, bool timeSignatures, const char* hintText) {
    installSongChangeDialogs();
    // A width not yet set falls back to 4 + 18 + 4 + 256 = 282 pixels, which ends exactly at the
    // strip's right edge.
    setBounds(x, y, width > 0 ? width : 4 + kButtonSize + 4 + kStripWidth, kRowHeight);
    addButton = new CButton(window);
    addButton->caption = "+";
    addButton->hint = hintText;
    addButton->setBounds(4, (kRowHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
    addButton->onChange = new CDelegate(this, &CTimeSigPanel::onAdd);
    addChild(addButton);
    strip = new CChangeStrip(window, seq, scale, timeSignatures);
    strip->setBounds(4 + kButtonSize + 4, (kRowHeight - kStripHeight) / 2, kStripWidth, kStripHeight);
    strip->setAnchors(anchorStretchX, 4, 0);
    addChild(strip);
}

void CTimeSigPanel::build(CSequencer* seq, CTimeScale* scale) {
    buildRow(seq, scale, true, "Add Time Signature change");
}

void CTempoPanel::build(CSequencer* seq, CTimeScale* scale) { buildRow(seq, scale, false, "Add tempo change"); }

void CTimeSigPanel::setScrollX(int32_t sx) {
    if (strip && strip->scrollX != sx) {
        strip->scrollX = sx;
        strip->repaint();
    }
}

void CTimeSigPanel::place(int32_t listX, int32_t listWidth, int32_t rowHeight) {
    if (!addButton || !strip) return;
    addButton->setBounds(4, (rowHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
    // Drops the stretch set in buildRow, because the caller now gives the strip's exact place and
    // width.
    strip->setAnchors(0, 0, 0);
    strip->setBounds(listX, 0, listWidth, rowHeight);
}

void CTimeSigPanel::onAdd(CControl*) {
    if (!strip || !strip->seq) return;
    // At the song position.
    if (strip->timeSignatures)
        addTimeSigChange(window, strip->seq, -1);
    else
        addTempoChange(window, strip->seq, -1);
    strip->repaint();
}
