#pragma once
// The browser's preview strip: the preview player's info lines above a
// volume fader whose text shows the player's gain in dB. Rebuilt whenever
// the player reports new info lines; it holds the project and reads its
// player (when one exists) each time it paints or the fader moves.

#include "framework/gui/control.h"
#include "framework/gui/slider.h"

class CPreviewPlayer;
class CProject;

// The volume fader: 0..100 (the volume x 100), a 24-pixel thumb, its dB
// text on the side away from the thumb.
class CVolumeSlider : public CSlider {
public:
    explicit CVolumeSlider(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;

    float lastVolume = 0.0f;  // the player volume last shown
    CStr text;                // as last painted
};

class CPreviewStrip : public CPanel {
public:
    CPreviewStrip(CWindow* window, CProject* project);
    void paint(CCanvas* canvas, CRect r) override;
    // Deletes the children and makes the info area and the fader again.
    void build();
    void paintInfo(CControl* info, CCanvas* canvas, CRect r);
    void onVolumeChange(CControl* slider);

    CPreviewPlayer* player() const;

    CProject* project;
    CControl* info = nullptr;
    CVolumeSlider* slider = nullptr;
};
