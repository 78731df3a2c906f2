/*
 * Assembles a small channel strip from ready-made controls and paints its skinned background. The
 * constructor does all the wiring: each control is bound to the one channel, added as a child and
 * entered in the caller's refresh list. paintSelector is independent of the panel and draws a
 * chooser from its rectangle, alignment and current text.
 */
#include "mixer/win/channel_mini_strip.h"

#include "engine/channel.h"
#include "framework/base/list.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "mixer/win/param_slider.h"
#include "mixer/win/strip_controls.h"

CChannelMiniStrip::CChannelMiniStrip(CWindow* window, CLevelMeter* meter, CChannel* channel, CList* refreshList)
    : CPanel(window), channel(channel), refreshList(refreshList), meter(meter) {
    name = "mini strip";
    const int k = kKnobSize;
    // Being a child gets a control painted and laid out, while the refresh list is how the owner
    // reaches it for polling. That list may be null, and the controls are then just children.
    auto add = [&](CControl* c) {
        addChild(c);
        if (refreshList) refreshList->add(c);
    };
    CStripMeter* m = new CStripMeter(window, meter);
    m->name = "meter";
    m->channel = channel;
    m->setBounds(4, 4, 13, 80);
    add(m);
    CVolumeKnob* volume = new CVolumeKnob(window, knobImageStrip(), channel);
    volume->name = "Volume";
    volume->setBounds(24, 4, k, k);
    // The knobs hang on the bottom edge while mute and solo have no anchor set, so the y of 4 they
    // share here is just a starting point.
    volume->setAnchors(anchorBottom, 0, 4);
    add(volume);
    CPanKnob* pan = new CPanKnob(window, knobImageStrip(), channel);
    pan->name = "Pan";
    pan->setBounds(24 + k, 4, k, k);
    pan->setAnchors(anchorBottom, 0, 4);
    add(pan);
    CMuteButton* mute = new CMuteButton(window);
    mute->name = "M";
    mute->setBounds(24, 4, 16, 16);
    bindStripButton(mute, channel);
    add(mute);
    CSoloButton* solo = new CSoloButton(window);
    solo->name = "S";
    solo->setBounds(44, 4, 16, 16);
    bindStripButton(solo, channel);
    add(solo);
    CTrimBox* trim = new CTrimBox(window);
    trim->name = "Trim";
    trim->hint = "Trim";
    trim->textOnly = true;
    trim->sensitivity = 3;
    trim->setBounds(172, 4, 40, 16);
    trim->setAnchors(anchorRight, 4, 0);
    bindTrimBox(trim, channel);
    // The trim box is its own delegate target, so the panel needs no handler for it.
    trim->onChange = new CDelegate(trim, &CTrimBox::onTrimBox);
    add(trim);
}

// The skin goes first because the base class then paints over it.
void CChannelMiniStrip::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFXs, 0);
    CPanel::paint(canvas, r);
}

void paintSelector(CComboBox* chooser, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFXs, 0);
    const int h = r.bottom - r.top;
    // The two arrow squares are as wide as the field is high. In a field 100 wide and 20 high the
    // text gets 0 to 60 and the arrows 60 to 80 and 80 to 100.
    CRect text = makeRect(r.left, r.top, r.right - 2 * h, r.bottom);
    if (chooser->alignment & textLeft) text.left += 4;
    if (chooser->alignment & textRight) text.right -= 4;
    canvas->drawText(lookFX.textColor, chooser->selectedText(), text, chooser->alignment);
    drawArrow(canvas, lookFXs.symbolColor, makeRect(r.right - 2 * h, r.top, r.right - h, r.bottom), 2, 3);
    drawArrow(canvas, lookFXs.symbolColor, makeRect(r.right - h, r.top, r.right, r.bottom), 8, 3);
}
