/*
 * Gives new markers, patterns, time-signature and tempo changes their starting values; the copy
 * methods let CPart copy its fields first, then add their own.
 */
#include "song_parts.h"

CMarkerPart::CMarkerPart() : options{0, 0} {
    type = kPartMarker;
    name = "marker";
    length = 960;
}

CPattern::CPattern(CMarkerPart* m) : marker(m), cellWidth(-1) {}

CStr CPattern::getName() { return marker ? marker->getName() : CStr("noname"); }

CTimeSigPart::CTimeSigPart() : numerator(4), denominator(4), spareFloat(120.0f), spareInt(0) {
    type = kPartTimeSig;
    length = 960;
}

void CTimeSigPart::copyFieldsTo(CPart* p) {
    CPart::copyFieldsTo(p);
    // The cast is unchecked, so p must already be a CTimeSigPart, as newOfSameClass creates.
    CTimeSigPart* t = static_cast<CTimeSigPart*>(p);
    t->numerator = numerator;
    t->denominator = denominator;
    t->spareFloat = spareFloat;
    t->spareInt = spareInt;
}

CTempoPart::CTempoPart() : bpm(120.0f) {
    type = kPartTempo;
    name = "tempo";
    length = 960;
}

void CTempoPart::copyFieldsTo(CPart* p) {
    CPart::copyFieldsTo(p);
    static_cast<CTempoPart*>(p)->bpm = bpm;
}
