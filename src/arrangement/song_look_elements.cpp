#include "song_look_elements.h"

CLookElement lookPart, lookPartSel, lookTrack, lookTrackSel, lookTrackControlsPushed, lookTrackVu;

// The flags and cache sizes are those the look files know these elements by.
void registerSongLookElements(CLookElements* look) {
    if (!look) return;
    for (int i = 0; i < look->elementCount; i++)
        if (look->elements[i] == &lookPart) return;  // registered since the last reset
    CLookElement* e;
    // The Dark look's parts: a selected part is dark, so that its events
    // (grey, orange when selected) stand out on it.
    look->addElement("part", e = &lookPart, 0x66, 0, 0);
    e->setFillColor(rgbColor(0x8D, 0x85, 0x7B));
    e->setFrame(1, rgbColor(0x28, 0x28, 0x28));
    e->setTextColor(colorWhite);
    e->setSymbolColor(rgbColor(0x28, 0x28, 0x28));
    look->addElement("partsel", e = &lookPartSel, 0x166, 0, 0);
    e->setFillColor(rgbColor(0x28, 0x28, 0x28));
    e->setFrame(1, colorBlack);
    e->setTextColor(rgbColor(0xFE, 0x7F, 0x00));
    e->setSymbolColor(rgbColor(0x48, 0x48, 0x48));
    look->addElement("track", e = &lookTrack, 0x27, 0, 39);
    e->setFillColor(rgbColor(0x46, 0x46, 0x46));
    e->setFrame(1, rgbColor(0x28, 0x28, 0x28));
    e->setTextColor(rgbColor(0xDC, 0xDC, 0xDC));
    e->setSymbolColor(rgbColor(0xC8, 0xC8, 0xC8));
    look->addElement("tracksel", e = &lookTrackSel, 0x127, 0, 0);
    e->setFillColor(rgbColor(0x64, 0x64, 0x64));
    e->setFrame(1, rgbColor(0x28, 0x28, 0x28));
    e->setTextColor(colorWhite);
    e->setSymbolColor(colorWhite);
    look->addElement("trackcontrolspushed", e = &lookTrackControlsPushed, 0x77, 0, 0);
    e->setFillColor(rgbColor(0xFE, 0x7F, 0x00));
    e->setFrame(1, rgbColor(0x28, 0x28, 0x28));
    e->setTextColor(colorBlack);
    e->setSymbolColor(colorBlack);
    look->addElement("trackvu", e = &lookTrackVu, 0x4e, 0, 0);
    e->setFillColor(rgbColor(0x1E, 0x1E, 0x1E));
    e->setFrame(1, rgbColor(0x80, 0x80, 0x80));
    e->setSymbolColor(rgbColor(0x3C, 0xDC, 0x3C));
}

Color songHighlightColour() { return lookMenuSel.fillColor; }
