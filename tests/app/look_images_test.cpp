// The main window's derived images: the built-in icon, its blend and the
// knob filmstrip's frames, and the built-in PNG images decoding.
#include <gtest/gtest.h>

#include <vector>

#include "app/builtin_images.h"
#include "app/look_images.h"
#include "app/main_look_elements.h"
#include "arrangement/song_look_elements.h"
#include "framework/gui/look.h"
#include "framework/gui/picture.h"
#include "framework/gui/view_look_elements.h"

namespace {

TEST(LookImages, BlendingFollowsTheAlphaAndOpaqueColoursAreWritten) {
    CPaletteRunImage img;
    img.width = 3;
    img.height = 1;
    img.paletteCount = 3;
    img.palette[0] = 0x800000FFu;  // red 255 at alpha 128
    img.palette[1] = 0xFF00FF00u;  // opaque green
    img.palette[2] = 0x00FFFFFFu;  // transparent white
    img.runCount = 3;
    img.runs[0] = 1u | (0u << 16);
    img.runs[1] = 1u | (1u << 16);
    img.runs[2] = 1u | (2u << 16);
    std::vector<uint8_t> px(3 * 4, 0);
    px[8] = px[9] = px[10] = 77;
    blendPaletteImage(img, px.data(), 12, 3, 1);
    EXPECT_EQ(px[2], 128);  // 255 at alpha 128 over 0
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[4], 0);  // blue, green, red
    EXPECT_EQ(px[5], 255);
    EXPECT_EQ(px[6], 0);
    EXPECT_EQ(px[8], 77);  // alpha 0 leaves the background
    EXPECT_EQ(px[10], 77);
}

TEST(LookImages, RunsBeyondTheImageOrPaletteArePassedOver) {
    CPaletteRunImage img;
    img.width = 2;
    img.height = 2;
    img.paletteCount = 1;
    img.palette[0] = 0xFF0000FFu;
    img.runCount = 2;
    img.runs[0] = 1u | (5u << 16);  // no such colour
    img.runs[1] = 0xFFFFu;          // far longer than the image
    std::vector<uint8_t> px(2 * 2 * 4, 9);
    blendPaletteImage(img, px.data(), 8, 2, 2);
    EXPECT_EQ(px[2], 9);
    EXPECT_EQ(px[6], 255);
    EXPECT_EQ(px[14], 255);
}

TEST(LookImages, TheBuiltinIconIsTwentySquareInOrangeShades) {
    CPaletteRunImage icon;
    makeBuiltinIcon(&icon);
    EXPECT_EQ(icon.format, 16);
    EXPECT_EQ(icon.width, 20);
    EXPECT_EQ(icon.height, 20);
    EXPECT_EQ(icon.paletteCount, 31);
    EXPECT_EQ(icon.runCount, 400);
    int pixels = 0;
    for (int i = 0; i < icon.runCount; ++i) pixels += icon.runs[i] & 0xFFFF;
    EXPECT_EQ(pixels, 400);
    for (int i = 1; i < icon.paletteCount; ++i) EXPECT_EQ(icon.palette[i] & 0xFF, 255u) << i;  // red 255
    std::vector<uint8_t> px(20 * 20 * 4, 0);
    blendPaletteImage(icon, px.data(), 80, 20, 20);
    EXPECT_EQ(px[(10 * 20 + 10) * 4 + 2], 255);  // the centre is orange
    EXPECT_EQ(px[2], 0);                          // a corner stays the background
}

TEST(LookImages, KnobFramesComeFromSquareFramesOrNone) {
    EXPECT_EQ(knobFrameCount(48, 1440), 30);
    EXPECT_EQ(knobFrameCount(64, 1920), 30);
    EXPECT_EQ(knobFrameCount(0, 1440), 0);  // no width
    EXPECT_EQ(knobFrameCount(-4, 1440), 0);
    EXPECT_EQ(knobFrameCount(100, 40), 0);  // wider than high
    EXPECT_EQ(knobFrameCount(40, 40), 1);
}

TEST(LookImages, TheBuiltinPngImagesDecodeToTheirSizes) {
    CPicture logo(kBuiltinLogoPng, kBuiltinLogoPngSize);
    ASSERT_TRUE(logo.ok);
    EXPECT_EQ(logo.width, 58);
    EXPECT_EQ(logo.height, 58);
    CPicture knob(kBuiltinKnobPng, kBuiltinKnobPngSize);
    ASSERT_TRUE(knob.ok);
    EXPECT_EQ(knob.width, 64);
    EXPECT_EQ(knob.height, 1920);
    EXPECT_EQ(knobFrameCount(knob.width, knob.height), 30);
    EXPECT_EQ(logo.pixelWord(29, 29) >> 24, 255u);  // opaque inside, clear outside
    EXPECT_EQ(logo.pixelWord(0, 0) >> 24, 0u);
}

TEST(LookImages, TheProgramsElementsAreRegisteredOnceAfterTheToolkits) {
    CLook look;
    look.reset();
    const int before = look.elementCount;
    ASSERT_TRUE(registerMainLookElements(&look));
    EXPECT_EQ(look.elementCount, before + kMainLookElements);
    EXPECT_TRUE(registerMainLookElements(&look));
    EXPECT_EQ(look.elementCount, before + kMainLookElements);
    EXPECT_NE(look.findStoredName("maindisplay"), nullptr);
    EXPECT_NE(look.findStoredName("step-rec"), nullptr);
    EXPECT_EQ(lookMainDisplay.fillColor, rgbColor(48, 48, 48));
    EXPECT_EQ(lookMarker.copyFrom, look.findStoredName("loop"));  // takes over another's settings
    EXPECT_EQ(lookMainDisplayPosition.copyFrom, nullptr);  // its own text colour ends the copy
    // The drum window's tiles show their names and lamps without a look
    // file, and a look file without them still hands them "display"'s.
    EXPECT_NE(lookDrumPad.textColor, lookDrumPad.fillColor);
    EXPECT_NE(lookDrumPadSelected.textColor, lookDrumPad.textColor);
    EXPECT_NE(lookSamplerWave.symbolColor, lookSamplerWave.fillColor);
    EXPECT_EQ(lookDrumPad.copyFrom, look.findStoredName("display"));
    // The song window draws with the elements a look file sets.
    EXPECT_EQ(look.findStoredName("part"), &lookPart);
    EXPECT_EQ(look.findStoredName("tracksel"), &lookTrackSel);
    EXPECT_EQ(look.findStoredName("trackvu"), &lookTrackVu);
    EXPECT_EQ(std::string(mainLookElementName(0)), "logo");
    EXPECT_EQ(std::string(mainLookElementName(62)), "step-rec");
    // In the table's order after the toolkit's, those the views register
    // themselves included.
    for (int i = 0; i < kMainLookElements; ++i)  // long names are stored cut to 16 characters
        EXPECT_EQ(std::string(look.elements[before + i]->name).substr(0, 16),
                  std::string(mainLookElementName(i)).substr(0, 16));
    // The button-like elements are rounded, the others not.
    EXPECT_EQ(look.findStoredName("trackcontrols")->shape, 1);
    EXPECT_EQ(look.findStoredName("trackmutepushed")->shape, 1);
    EXPECT_EQ(lookCompsItemsSelected.shape, 1);
    EXPECT_EQ(look.findStoredName("FXs")->shape, 1);
    EXPECT_EQ(look.findStoredName("tracksolo")->shape, 0);
    EXPECT_EQ(lookMixSoloPushed.shape, 0);
    EXPECT_EQ(look.findStoredName("part")->shape, 0);
    // The selection: filled in the symbol colour, framed.
    EXPECT_EQ(lookSelection.fillColor, rgbColor(0xFE, 0x7F, 0x00));
    EXPECT_EQ(lookSelection.frame, 1);
}

}  // namespace
