#include "song_look_elements.h"

CLookElement lookPart, lookPartSel, lookTrack, lookTrackSel, lookTrackControlsPushed, lookTrackVu;

// The flags and cache sizes are those the look files know these elements by.
void registerSongLookElements(CLookElements* look) {
    if (!look) return;
    for (int i = 0; i < look->elementCount; i++)
        if (look->elements[i] == &lookPart) return;  // registered since the last reset
    CLookElement* e;
    look->addElement("part", e = &lookPart, 0x66, 0, 0);
    e->setFillColor(rgbColor(0x5A, 0x78, 0x96));
    e->setFrame(1, rgbColor(0x1E, 0x1E, 0x1E));
    e->setTextColor(colorWhite);
    look->addElement("partsel", e = &lookPartSel, 0x166, 0, 0);
    e->setFillColor(rgbColor(0xFE, 0x7F, 0x00));
    e->setFrame(1, colorWhite);
    e->setTextColor(colorBlack);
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
