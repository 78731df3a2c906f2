#pragma once
// The program's own look elements (63, registered after the toolkit's on
// every reset of the look) with their built-in defaults; the built-in
// looks then set every element. The time-line views' elements among them
// are the objects the views already draw with.

#include "framework/gui/look_elements.h"

constexpr int kMainLookElements = 63;

extern CLookElement lookLogo, lookMainBar, lookMainDisplay, lookMainDisplayPosition, lookTransporter,
    lookTransporterPushed, lookMeter, lookMarker, lookMarkerSelected, lookPattern, lookFXs, lookDFT,
    lookMixVolKnob, lookMixVolRotary;

// Registers the elements missing from the look, in table order; true
// when all 63 are registered afterwards.
bool registerMainLookElements(CLookElements* look);
// The registered name of element i of the table (0..62).
const char* mainLookElementName(int i);
