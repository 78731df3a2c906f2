#pragma once
// The look elements of the song window: part boxes (plain and selected),
// track header rows (plain and selected), the pushed face of the track
// header buttons and the headers' level meters and activity lamps. Registered beside the time-line views' elements, with the
// built-in dark look's values as defaults.

#include "framework/gui/look_elements.h"

extern CLookElement lookPart, lookPartSel, lookTrack, lookTrackSel, lookTrackControlsPushed, lookTrackVu;

// Registers "part", "partsel", "track", "tracksel", "trackcontrolspushed"
// and "trackvu" once per reset of the look.
void registerSongLookElements(CLookElements* look);

// The look's highlight colour of the song window (the current strip page,
// a held object-bar arrow): the selection fill of "menusel".
Color songHighlightColour();
