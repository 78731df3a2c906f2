/*
 * Defines the global look elements shared by the views and fills in the dark defaults for the
 * time-line ones. Registration hands the look pointers to these globals, so drawing code and the
 * look work on the same objects. The remaining elements are only defined here and get neither a
 * name nor colours from the function below.
 */
#include "framework/gui/view_look_elements.h"

CLookElement lookGrid, lookGridBeats, lookObjectBar, lookObjectBarValue, lookTrackControls, lookEventSel, lookEvent,
    lookSelection, lookStepRec;
CLookElement lookFXs, lookFXsHighlight, lookFX, lookMixVolKnob, lookMixVolRotary, lookMixMute, lookMixMutePushed,
    lookMixSolo, lookMixSoloPushed;
CLookElement lookDrumPad, lookDrumPadSelected, lookSamplerWave;
CLookElement lookChordPad, lookChordPadSelected, lookChordPadLed;
CLookElement lookSamplerPanel, lookEffectPanel, lookDisplay, lookDisplaySelected;
CLookElement lookComps, lookCompsItems, lookCompsItemsSelected, lookCompsMidi, lookCompsAudio;
CLookElement lookGridSnap;
// A plain colour, not an element: registering does not set it back, so it keeps whatever was last
// assigned.
Color lookRowShadingColor = rgbColor(0x36, 0x36, 0x36);

// The flags are those the looks editor and the look files know the
// elements by.
void registerViewLookElements(CLookElements* look) {
    if (!look) return;
    // The grid's address in the table stands for the whole set, since all nine are added together.
    // Leaving here keeps a repeated call from adding them twice and from overwriting colours
    // changed since with the defaults.
    for (int i = 0; i < look->elementCount; i++)
        if (look->elements[i] == &lookGrid) return;  // registered since the last reset
    const Color orange = rgbColor(0xFE, 0x7F, 0x00);
    CLookElement* e;
    // The argument also points e at the element being added, so the setters that follow belong to
    // it until the next addElement. A setter moved past that call would change the wrong element.
    look->addElement("grid", e = &lookGrid, lookHasFill, 0, 0);
    e->setFillColor(rgbColor(0x3E, 0x3E, 0x3E));
    look->addElement("gridbeats", e = &lookGridBeats, lookHasFill | lookSolidOnly, 0, 0);
    e->setFillColor(rgbColor(0x28, 0x28, 0x28));
    e->setSymbolColor(rgbColor(0x80, 0x80, 0x80));
    look->addElement("objectbar", e = &lookObjectBar,
                     lookHasShape | lookHasFrame | lookHasFill | lookHasText | lookHasSymbol | lookHasSeparator, 0, 0);
    e->setFillColor(rgbColor(0x28, 0x28, 0x28));
    e->setShape(1);
    e->setSeparator(1, rgbColor(0x46, 0x46, 0x46), 6);
    e->setTextColor(rgbColor(0x80, 0x80, 0x80));
    e->setSymbolColor(orange);
    look->addElement("objectbarvalue", e = &lookObjectBarValue, lookHasText | lookHasSymbol, 0, 0);
    e->setFillColor(rgbColor(0x46, 0x46, 0x46));
    e->setTextColor(colorWhite);
    e->setSymbolColor(rgbColor(0x80, 0x80, 0x80));
    look->addElement("trackcontrols", e = &lookTrackControls,
                     lookHasShape | lookHasFrame | lookHasFill | lookOffersNone | lookHasText | lookHasSymbol, 0, 0);
    e->setFillColor(rgbColor(0x50, 0x50, 0x50));
    e->setFrame(1, rgbColor(0x28, 0x28, 0x28));
    e->setTextColor(colorWhite);
    e->setSymbolColor(colorBlack);
    // Selected and plain events get the same flags and differ by default only in their fill,
    // orange against grey.
    look->addElement("eventsel", e = &lookEventSel, lookHasFrame | lookHasFill, 0, 0);
    e->setFillColor(orange);
    look->addElement("event", e = &lookEvent, lookHasFrame | lookHasFill, 0, 0);
    e->setFillColor(rgbColor(0x80, 0x80, 0x88));
    look->addElement("selection", e = &lookSelection, lookHasFrame | lookHasFill | lookOffersNone, 0, 0);
    e->setFillColor(rgbColor(0x28, 0x28, 0x28));
    e->setFrame(1, colorBlack);
    look->addElement("step-rec", e = &lookStepRec, lookHasFrame | lookSolidOnly, 0, 0);
    e->setFillColor(-2);
    e->setFrame(1, rgbColor(0xFF, 0x00, 0x00));
}
