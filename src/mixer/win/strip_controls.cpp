/*
 * Draws a mixer strip's controls and carries values between them and one channel, whose pointer
 * may be null. Outside changes come in by polling: pollChanged compares the channel with what was
 * remembered, stores the new state and answers true. User input goes the other way, through
 * handlers that write to the channel. The bind functions set the pointer together with the value
 * to show, so a control does not start from an old channel's state. The trim box has no poll here
 * and paints the channel's gain directly.
 */
#include "mixer/win/strip_controls.h"

#include <initializer_list>

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/level_meter.h"
#include "engine/project.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_image.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "mixer/strip_values.h"

namespace {

// The pan box's and the trim box's bar look: text and a bar from the
// centre, or the word and a centre line at 0.
void paintBar(CCanvas* canvas, CRect r, float v, const CStr& text, Color textColour, Color barColour) {
    // The bar's ends come from panBar, already in canvas coordinates. The text keeps 4 pixels from
    // the edge it is aligned to, the bar 4 pixels from top and bottom.
    const CPanBar bar = panBar(v, r.left, r.right - r.left);
    if (v < 0.0f)
        canvas->drawText(textColour, text, makeRect(r.left, r.top, r.right - 4, r.bottom), textRight);
    else
        canvas->drawText(textColour, text, makeRect(r.left + 4, r.top, r.right, r.bottom), textLeft);
    canvas->fillRect(barColour, makeRect(bar.from, r.top + 4, bar.to, r.bottom - 4));
}

}  // namespace

CFaderLabel::CFaderLabel(CWindow* window) : CLabel(window) { enabled = false; }

bool CFaderLabel::pollChanged() {
    if (!channel || channel->volume == lastVolume) return false;
    lastVolume = channel->volume;
    return true;
}

void CFaderLabel::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    // Draws the volume stored by the last poll, not the channel's own, so the text moves only
    // after pollChanged has run.
    canvas->drawText(lookWinBkgnd.textColor, faderReadout(lastVolume), r, 0);
}

CChannelFader::CChannelFader(CWindow* window) : CSlider(window) {
    type = 3;
    vertical = true;
    reversed = true;
    arrowSize = arrowSize2 = 0;
    thumbLength = 24;
    minimum = 0;
    maximum = 100;
}

bool CChannelFader::pollChanged() {
    if (!channel || channel->volume == lastVolume) return false;
    lastVolume = channel->volume;
    // A volume of 0.734 gives position 73. The exact volume stays in lastVolume, so the rounding
    // does not make the next poll see a change.
    setPosition(roundToInt(lastVolume * maximum));
    return true;
}

void CChannelFader::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    if (plainLook) {
        setPosition(position);
        CSlider::paint(canvas, r);
        return;
    }
    const int centre = r.left + width / 2;
    canvas->fillRect(rgbColor(40, 40, 40), makeRect(centre - 1, r.top, centre + 1, r.bottom));
    CRect thumb = r;
    if (minimum != maximum) {
        // Reversed counts thumbPos from the bottom: with bottom 200, thumbPos 50 and length 24 the
        // thumb's top is 126. With an empty range the thumb stays the whole rectangle and no knob
        // is drawn.
        const int t = reversed ? r.bottom - thumbPos - thumbLength : r.top + thumbPos;
        thumb = makeRect(r.left + 3, t, r.right - 3, t + thumbLength);
        CBitmap* image = lookMixVolKnob.fill == lookFillImage && lookMixVolKnob.fillImage ? lookCache(&lookMixVolKnob)
                                                                                          : nullptr;
        if (image) {
            // A look's own knob picture stands for the whole thumb, at its size.
            canvas->blit(image, thumb.left, thumb.top, 0, 0, minInt(image->width, lookMixVolKnob.fillImage->width),
                         minInt(image->height, lookMixVolKnob.fillImage->height));
        } else {
            drawSkinItem(canvas, thumb, &lookMixVolKnob, 0);
            canvas->setPenColor(lookMixVolKnob.symbolColor);
            // The middle grip line halves the 24-pixel thumb and the others lie 7 pixels to either
            // side.
            for (int dy : {5, 12, 19}) canvas->line(thumb.left + 4, thumb.top + dy, thumb.right - 4, thumb.top + dy);
        }
    }
    if (!channel) canvas->drawText(colorWhite, intToStr(position), thumb, 0);
}

CPanBox::CPanBox(CWindow* window) : CValueBox(window) {
    type = 4;
    minValue = -64;
    maxValue = 64;
}

bool CPanBox::pollChanged() {
    if (!channel || channel->pan == lastPan) return false;
    lastPan = channel->pan;
    // A pan of -0.5 becomes -32, a pan of 1 becomes 64.
    value = roundToInt(lastPan * maxValue);
    return true;
}

void CPanBox::paint(CCanvas* canvas, CRect r) {
    // While focused the box is being edited, so the base class paints it instead of the bar.
    if (isFocused()) {
        CValueBox::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookValue, 0);
    if (!channel) return;
    const float p = channel->pan;
    const CStr text = panBoxText(p, maxValue, textOnly);
    if (textOnly)
        canvas->drawText(lookValue.textColor, text, r, 0);
    else
        paintBar(canvas, r, p, text, lookValue.textColor, lookValue.textColor);
}

CTrimBox::CTrimBox(CWindow* window) : CValueBox(window) {
    type = 7;
    minValue = -100;
    maxValue = 100;
}

void CTrimBox::paint(CCanvas* canvas, CRect r) {
    if (isFocused()) {
        CValueBox::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookValue, 0);
    if (!channel) return;
    const float g = channel->inputGain;
    const CStr text = trimReadout(g);
    if (textOnly)
        canvas->drawText(lookFX.textColor, text, r, 0);
    else
        paintBar(canvas, r, g, text, lookFX.textColor, lookValue.textColor);
}

void CTrimBox::focus(bool gained) {
    CValueBox::focus(gained);
    // Written after the base class has handled the focus, so that the dB text is what the user
    // gets to edit.
    if (gained && channel) text = trimEditText(channel->inputGain);
}

bool CTrimBox::keyDown(int key, int modifiers) {
    // Return is handled wholly here because the typed text is in dB, while value counts steps up
    // to maxValue. Without a channel it still ends the edit but writes nothing.
    if (key != keyReturn) return CValueBox::keyDown(key, modifiers);
    if (channel) {
        const float g = trimFromText(text.text());
        channel->inputGain = g;
        value = roundToInt(g * maxValue);
        // The project's modified mark stays as it was; the meter's peak
        // holds too.
        channel->touch();
    }
    // The focus goes without the value box's own reading of the text.
    text = valueText();
    giveUpFocus();
    return true;
}

void CTrimBox::onTrimBox(CControl*) {
    if (!channel || maxValue == 0) return;
    // The box holds whole steps: a typed gain between two steps stays as
    // typed while the box reports the step it already shows.
    if (roundToInt(channel->inputGain * maxValue) == value) return;
    // With maxValue 100, a typed gain of 0.333 shows as 33 and returns above unchanged, while a
    // step to 34 stores 0.34. The cast keeps the division from being done in integers.
    channel->inputGain = static_cast<float>(value) / maxValue;
    // Neither the controller map nor the project's modified mark hears of
    // a trim.
    channel->touch();
    channel->requestHoldClear();
}

CStripButton::CStripButton(CWindow* window, bool solo) : CButton(window), solo(solo) {
    type = solo ? 6 : 5;
    caption = solo ? "S" : "M";
    onChange = new CDelegate(this, &CStripButton::onToggle);
}

bool CStripButton::state() const { return channel && (solo ? channel->solo : channel->mute); }

bool CStripButton::pollChanged() {
    if (!channel || state() == lastState) return false;
    lastState = state();
    return true;
}

void CStripButton::paint(CCanvas* canvas, CRect r) {
    CLookElement* e = solo ? (lastState ? &lookMixSoloPushed : &lookMixSolo)
                           : (lastState ? &lookMixMutePushed : &lookMixMute);
    // An element without a fill does not cover what was drawn before, so the window colour is laid
    // down first.
    if (e->fill == lookFillNone) canvas->fillRect(lookWinBkgnd.fillColor, r);
    drawSkinItem(canvas, r, e, 0);
    canvas->drawText(e->symbolColor, caption, r, 0);
}

void CStripButton::onToggle(CControl*) {
    if (!channel) return;
    if (solo)
        channel->toggleSolo();
    else
        channel->toggleMute();
    // Read back from the channel and remembered, so the next poll does not report the button's own
    // click as an outside change.
    lastState = state();
    repaint();
}

CStripMeter::CStripMeter(CWindow* window, CLevelMeter* painter) : CControl(window), painter(painter) { type = 2; }

void CStripMeter::paint(CCanvas* canvas, CRect r) {
    if (!painter || !channel) {
        canvas->fillRect(meterDarkColour(), r);
        return;
    }
    painter->paint(canvas, r.left, r.top, r.right, r.bottom, channel->peakL, channel->peakR, channel->holdL,
                   channel->holdR);
}

bool CStripMeter::pollChanged() {
    CMeterPicture now;
    // Without a painter or channel the picture stays the default one. The polled flag makes the
    // first answer true even if that equals the initial picture.
    if (painter && channel) now = painter->picture(channel->peakL, channel->peakR, channel->holdL, channel->holdR);
    const bool changed = !polled || now != shown;
    shown = now;
    polled = true;
    return changed;
}

void CStripMeter::mouseUp(int x, int y, int buttons) {
    if (channel) channel->requestHoldClear();
    CControl::mouseUp(x, y, buttons);
}

void bindFader(CChannelFader* f, CChannel* c) {
    f->channel = c;
    // A new fader's lastVolume is -1, so this poll takes over any volume from 0 up. With a null
    // channel the position stays as it was.
    f->pollChanged();
}

void bindPanBox(CPanBox* b, CChannel* c) {
    b->channel = c;
    // Setting lastPan along with value keeps the next poll from reporting a pan that is already
    // shown; no channel means centre.
    b->lastPan = c ? c->pan : 0.0f;
    b->value = roundToInt(b->lastPan * b->maxValue);
}

void bindTrimBox(CTrimBox* b, CChannel* c) {
    b->channel = c;
    b->value = c ? roundToInt(c->inputGain * b->maxValue) : 0;
}

void bindStripButton(CStripButton* b, CChannel* c) {
    b->channel = c;
    // The state is false without a channel, so unbinding also leaves the button unlit at its next
    // paint.
    b->lastState = b->state();
}
