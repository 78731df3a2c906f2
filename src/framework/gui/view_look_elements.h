#pragma once
// The look elements of the time-line views (song view, part editors) and
// the look's row-shading colour. The main window registers them on every
// reset of the look (after the toolkit's own), with the built-in dark
// look's values as defaults.

#include "framework/gui/look_elements.h"

// Events are drawn in "event" and, selected, in "eventsel"; "selection"
// fills and frames rubber bands and marked ranges.
extern CLookElement lookGrid, lookGridBeats, lookObjectBar, lookObjectBarValue, lookTrackControls, lookEventSel,
    lookEvent, lookSelection, lookStepRec;
// The mixer's elements ("FXs", "FXsHighlight", "FX", "mixvolknob",
// "mixvolrotary", "mixmute", "mixmutepushed", "mixsolo", "mixsolopushed"):
// the main window registers them with its own table.
extern CLookElement lookFXs, lookFXsHighlight, lookFX, lookMixVolKnob, lookMixVolRotary, lookMixMute,
    lookMixMutePushed, lookMixSolo, lookMixSoloPushed;
// The drum track window's elements ("drumpad", "drumpadselected",
// "samplerewave"), registered with the main window's table too.
extern CLookElement lookDrumPad, lookDrumPadSelected, lookSamplerWave;
// The chord window's pads ("chordpad", the selected pad's highlight
// "chordpadselected") and their lights ("chordpadled", fill dark, symbol
// lit), registered with the main window's table too.
extern CLookElement lookChordPad, lookChordPadSelected, lookChordPadLed;
// The synthesizer editor's panels ("samplerpanel"), expanded effect strips
// ("effectpanel"), program bank and compact strips ("display",
// "displayselected"), registered with the main window's table too.
extern CLookElement lookSamplerPanel, lookEffectPanel, lookDisplay, lookDisplaySelected;
// The Modular page's elements ("comps" the page, "compsitems" and
// "compsitemsselected" the boxes, "compsmidi" and "compsaudio" the pins and
// cables by their fill), registered with the main window's table too.
extern CLookElement lookComps, lookCompsItems, lookCompsItemsSelected, lookCompsMidi, lookCompsAudio;
// The part editor's step lines ("gridsnap"), registered with the main
// window's table.
extern CLookElement lookGridSnap;
// Black-key rows of the piano roll and the row separators of the keyboard column.
extern Color lookRowShadingColor;

// Registers "grid", "gridbeats", "objectbar", "objectbarvalue",
// "trackcontrols", "eventsel", "event", "selection" and "step-rec" in the
// look.
void registerViewLookElements(CLookElements* look);
