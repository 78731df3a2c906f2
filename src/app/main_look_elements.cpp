#include "app/main_look_elements.h"

#include <cstring>

#include "arrangement/song_look_elements.h"
#include "framework/gui/view_look_elements.h"

CLookElement lookLogo, lookMainBar, lookMainDisplay, lookMainDisplayPosition, lookTransporter, lookTransporterPushed,
    lookMeter, lookMarker, lookMarkerSelected, lookPattern, lookDFT;

namespace {

// The elements without a name of their own in the code (the song
// window's are its own, song_look_elements.h; the shared views' in
// view_look_elements.h).
CLookElement lookGridFlats, lookTrackMute,
    lookTrackMutePushed, lookTrackSolo, lookTrackSoloPushed, lookLoop, lookMarkers,
    lookPatterns, lookTempoTrack, lookTempoPart, lookSamplerFader, lookSamplerFaderBkgnd;

struct Entry {
    const char* name;
    CLookElement* element;
    int32_t flags;
    int32_t cacheWidth, cacheHeight;
    CLookElement* copies;
};

const Entry kTable[kMainLookElements] = {
    {"logo", &lookLogo, 0x104, 0, 0, nullptr},
    {"mainbar", &lookMainBar, 0x117, 0, 81, nullptr},
    {"maindisplay", &lookMainDisplay, 0x167, 256, 25, nullptr},
    {"maindisplayposition", &lookMainDisplayPosition, 0x20, 0, 0, &lookValue},
    {"grid", &lookGrid, 0x4, 0, 0, nullptr},
    {"gridbeats", &lookGridBeats, 0xc, 0, 0, nullptr},
    {"gridsnap", &lookGridSnap, 0xc, 0, 0, nullptr},
    {"gridflats", &lookGridFlats, 0xc, 0, 0, nullptr},
    {"transporter", &lookTransporter, 0x107, 0, 25, nullptr},
    {"transporterpushed", &lookTransporterPushed, 0x107, 0, 25, nullptr},
    {"objectbar", &lookObjectBar, 0xe7, 0, 0, &lookPanel},
    {"objectbarvalue", &lookObjectBarValue, 0x60, 0, 0, &lookValue},
    {"track", &lookTrack, 0x27, 0, 39, nullptr},
    {"trackcontrols", &lookTrackControls, 0x77, 0, 0, nullptr},
    {"trackcontrolspushed", &lookTrackControlsPushed, 0x77, 0, 0, nullptr},
    {"tracksel", &lookTrackSel, 0x127, 0, 0, nullptr},
    {"trackmute", &lookTrackMute, 0x56, 0, 0, nullptr},
    {"trackmutepushed", &lookTrackMutePushed, 0x56, 0, 0, nullptr},
    {"tracksolo", &lookTrackSolo, 0x56, 0, 0, nullptr},
    {"tracksolopushed", &lookTrackSoloPushed, 0x56, 0, 0, nullptr},
    {"part", &lookPart, 0x66, 0, 0, nullptr},
    {"partsel", &lookPartSel, 0x166, 0, 0, nullptr},
    {"eventsel", &lookEventSel, 0x6, 0, 0, nullptr},
    {"event", &lookEvent, 0x6, 0, 0, nullptr},
    {"meter", &lookMeter, 0x24, 0, 32, nullptr},
    {"loop", &lookLoop, 0x7, 0, 0, nullptr},
    {"markers", &lookMarkers, 0x4, 0, 0, &lookMeter},
    {"marker", &lookMarker, 0x27, 0, 0, &lookLoop},
    {"markerselected", &lookMarkerSelected, 0x67, 0, 0, &lookLoop},
    {"patterns", &lookPatterns, 0x27, 0, 0, nullptr},
    {"pattern", &lookPattern, 0x67, 0, 0, nullptr},
    {"tempotrack", &lookTempoTrack, 0x4, 0, 0, &lookMarkers},
    {"tempopart", &lookTempoPart, 0x27, 0, 0, &lookMarker},
    {"FXs", &lookFXs, 0x67, 0, 0, nullptr},
    {"FXsHighlight", &lookFXsHighlight, 0x20, 0, 0, &lookFXs},
    {"FX", &lookFX, 0x6c, 0, 0, nullptr},
    {"DFT", &lookDFT, 0xc, 0, 0, nullptr},
    {"trackvu", &lookTrackVu, 0x4e, 0, 0, nullptr},
    {"comps", &lookComps, 0xc, 0, 0, nullptr},
    {"compsitems", &lookCompsItems, 0x77, 0, 0, nullptr},
    {"compsitemsselected", &lookCompsItemsSelected, 0x77, 0, 0, nullptr},
    {"compsmidi", &lookCompsMidi, 0xc, 0, 0, nullptr},
    {"compsaudio", &lookCompsAudio, 0xc, 0, 0, nullptr},
    {"mixvolknob", &lookMixVolKnob, 0x147, 18, 24, nullptr},
    {"mixvolrotary", &lookMixVolRotary, 0x124, 64, 64, nullptr},
    {"mixmute", &lookMixMute, 0x56, 0, 0, nullptr},
    {"mixmutepushed", &lookMixMutePushed, 0x56, 0, 0, nullptr},
    {"mixsolo", &lookMixSolo, 0x56, 0, 0, nullptr},
    {"mixsolopushed", &lookMixSoloPushed, 0x56, 0, 0, nullptr},
    {"samplerpanel", &lookSamplerPanel, 0x107, 0, 0, &lookPanel},
    {"samplerewave", &lookSamplerWave, 0x6e, 0, 0, nullptr},
    {"samplerfader", &lookSamplerFader, 0x47, 18, 18, nullptr},
    {"samplerfaderbkgnd", &lookSamplerFaderBkgnd, 0x57, 0, 0, nullptr},
    {"effectpanel", &lookEffectPanel, 0x107, 0, 0, &lookPanel},
    {"display", &lookDisplay, 0x6f, 0, 0, &lookListBox},
    {"displayselected", &lookDisplaySelected, 0x67, 0, 0, &lookListBoxSel},
    {"drumpad", &lookDrumPad, 0x167, 0, 0, &lookDisplay},
    {"drumpadselected", &lookDrumPadSelected, 0x20, 0, 0, &lookDisplaySelected},
    {"chordpad", &lookChordPad, 0x167, 0, 0, &lookDrumPad},
    {"chordpadselected", &lookChordPadSelected, 0x20, 0, 0, &lookDrumPadSelected},
    {"chordpadled", &lookChordPadLed, 0x4c, 0, 0, &lookSamplerWave},
    {"selection", &lookSelection, 0x16, 0, 0, nullptr},
    {"step-rec", &lookStepRec, 0xa, 0, 0, nullptr},
};

bool registered(CLookElements* look, const CLookElement* e) {
    for (int i = 0; i < look->elementCount; ++i)
        if (look->elements[i] == e) return true;
    return false;
}

void setButtonShape(CLookElement* e);

void setDefaults(CLookElement* e) {
    const Color text = colorWhite, frame = rgbColor(0x80, 0x80, 0x80), symbol = rgbColor(0xFE, 0x7F, 0x00);
    if (e == &lookMainBar) {
        e->setFillColor(-2);
    } else if (e == &lookMainDisplay) {
        e->setShape(1);
        e->setFillColor(rgbColor(48, 48, 48));
        e->setTextColor(text);
        e->setFrame(1, frame);
        e->setSymbolColor(symbol);
    } else if (e == &lookMainDisplayPosition) {
        e->setTextColor(symbol);
    } else if (e == &lookTrack || e == &lookPart || e == &lookPartSel || e == &lookPattern || e == &lookTrackSel) {
        e->setTextColor(text);
    } else if (e == &lookTrackVu) {
        e->setFrame(1, frame);
    } else if (e == &lookSamplerFaderBkgnd) {
        e->setSymbolColor(rgbColor(40, 40, 40));
    } else if (e == &lookFXs) {
        e->setShape(1);
        e->setFillColor(rgbColor(40, 40, 40));
        e->setTextColor(rgbColor(200, 200, 200));
        e->setSymbolColor(rgbColor(200, 200, 200));
    } else if (e == &lookFXsHighlight) {
        e->setTextColor(symbol);
    } else if (e == &lookFX || e == &lookMixMute || e == &lookMixSolo) {
        // The mixer's value boxes and buttons: without a look file their
        // text must not be drawn black on black.
        e->setFillColor(rgbColor(64, 64, 64));
        e->setTextColor(rgbColor(200, 200, 200));
        e->setSymbolColor(rgbColor(200, 200, 200));
    } else if (e == &lookMixMutePushed) {
        e->setFillColor(rgbColor(200, 60, 60));
        e->setSymbolColor(colorWhite);
    } else if (e == &lookMixSoloPushed) {
        e->setFillColor(rgbColor(220, 200, 40));
        e->setSymbolColor(colorBlack);
    } else if (e == &lookMixVolKnob) {
        e->setFillColor(rgbColor(150, 150, 150));
        e->setSymbolColor(colorBlack);
    } else if (e == &lookMixVolRotary) {
        e->setTextColor(rgbColor(200, 200, 200));
    } else if (e == &lookDrumPad || e == &lookDrumPadSelected || e == &lookSamplerWave) {
        // The drum window's pad tiles: name, M and S in the text colour over
        // the fill and a lamp dark at rest, never black on black without a
        // look file. A look file without them still hands them the
        // elements they copy.
        CLookElement* copies = e->copyFrom;
        if (e == &lookDrumPad) {
            e->setFillColor(rgbColor(48, 48, 48));
            e->setTextColor(rgbColor(200, 200, 200));
        } else if (e == &lookDrumPadSelected) {
            e->setTextColor(symbol);
        } else {
            e->setFillColor(rgbColor(24, 24, 24));
            e->setSymbolColor(symbol);
        }
        e->copyFrom = copies;
    } else if (e == &lookDFT) {
        e->setFillColor(symbol);
    } else if (e == &lookComps) {
        // The Modular page: grey boxes on a dark page, MIDI pins orange,
        // audio pins blue, until a look file says otherwise.
        e->setFillColor(rgbColor(36, 36, 36));
    } else if (e == &lookCompsItems || e == &lookCompsItemsSelected) {
        const bool sel = e == &lookCompsItemsSelected;
        e->setFillColor(sel ? rgbColor(120, 120, 120) : rgbColor(72, 72, 72));
        e->setFrame(1, sel ? rgbColor(230, 230, 230) : frame);
        e->setTextColor(sel ? colorWhite : rgbColor(210, 210, 210));
        e->setSymbolColor(sel ? symbol : rgbColor(230, 230, 230));
    } else if (e == &lookCompsMidi) {
        e->setFillColor(symbol);
    } else if (e == &lookCompsAudio) {
        e->setFillColor(rgbColor(80, 170, 255));
    } else if (e == &lookTransporter || e == &lookTransporterPushed) {
        e->setShape(1);
        e->setFillColor(rgbColor(48, 48, 48));
        e->setFrame(1, frame);
    }
    setButtonShape(e);
}

// The button-like elements have rounded corners.
void setButtonShape(CLookElement* e) {
    const CLookElement* rounded[] = {&lookTrackControls, &lookTrackControlsPushed, &lookTrackMute, &lookTrackMutePushed,
                                     &lookCompsItems,    &lookCompsItemsSelected,  &lookMixMute,   &lookMixMutePushed,
                                     &lookFXs,           &lookDisplay,             &lookSamplerWave, &lookSamplerFader};
    for (const CLookElement* r : rounded)
        if (r == e) e->setShape(1);
}

// The views register their own elements with the defaults they are drawn
// with; of the program's defaults these take the shape and the selection's
// fill and frame.
void setViewDefaults(CLookElement* e) {
    setButtonShape(e);
    if (e == &lookSelection) {
        e->setFillColor(rgbColor(0xFE, 0x7F, 0x00));
        e->setFrame(1, e->frameColor);
    }
}

// The look's table lists the program's elements in the order above, even
// those the views registered first: their places are dealt out again.
void putInTableOrder(CLookElements* look) {
    int places[kMainLookElements];
    int found = 0;
    for (int i = 0; i < look->elementCount && found < kMainLookElements; ++i)
        for (const Entry& t : kTable)
            if (look->elements[i] == t.element) places[found++] = i;
    if (found != kMainLookElements) return;
    for (int k = 0; k < kMainLookElements; ++k) look->elements[places[k]] = kTable[k].element;
}

}  // namespace

const char* mainLookElementName(int i) { return i >= 0 && i < kMainLookElements ? kTable[i].name : ""; }

bool registerMainLookElements(CLookElements* look) {
    if (!look) return false;
    bool fresh[kMainLookElements];
    for (int i = 0; i < kMainLookElements; ++i) fresh[i] = !registered(look, kTable[i].element);
    // The views' own elements keep the defaults they are drawn with; the
    // song window's come back with every reset here too.
    registerViewLookElements(look);
    registerSongLookElements(look);
    bool all = true;
    for (int i = 0; i < kMainLookElements; ++i) {
        const Entry& t = kTable[i];
        if (registered(look, t.element)) {
            // A look file without the element still hands it the settings
            // of the one it copies, also when a view registered it first.
            if (fresh[i]) {
                setViewDefaults(t.element);
                if (t.copies) t.element->copyFrom = t.copies;
            }
            continue;
        }
        if (!look->addElement(CStr(t.name), t.element, t.flags, t.cacheWidth, t.cacheHeight)) {
            all = false;
            continue;
        }
        t.element->copyFrom = t.copies;
        setDefaults(t.element);
    }
    putInTableOrder(look);
    return all;
}
