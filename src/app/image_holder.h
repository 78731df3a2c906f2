#pragma once
// The bitmaps the main window derives from the look at every change of
// it, attached to the look (which deletes them at its next reset): the
// logo, the transport panel's two strips and the rotary-knob filmstrip.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/gui/color.h"

class CBitmap;
class CLook;

// The knob filmstrip: frames of frameWidth x frameWidth stacked downwards.
struct CKnobFilmstrip {
    CBitmap* bitmap = nullptr;
    Color colour = 0;  // the look's text colour when it was built
    int32_t frameWidth = 0;
    int32_t frameCount = 0;
};

class CImageHolder : public CBase {
public:
    ~CImageHolder() override;
    CKnobFilmstrip* record = nullptr;  // null until the first look change
};

// The two transport strips (unlit, lit), only when the look gives both.
class CTransportStrips : public CBase {
public:
    ~CTransportStrips() override;
    CBitmap* unlit = nullptr;
    CBitmap* lit = nullptr;
};

// Slots of CLook::attached.
enum { attachedLogo = 0, attachedTransport = 1, attachedKnob = 2 };

CBitmap* lookLogoBitmap(CLook* look);
CTransportStrips* lookTransportStrips(CLook* look);
CKnobFilmstrip* lookKnobFilmstrip(CLook* look);
// Rebuilds the three from the look's images, falling back to the built-in
// logo and knob strip (a knob image no frame can be cut from included).
void buildLookImages(CLook* look);
