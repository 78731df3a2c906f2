#include <gtest/gtest.h>

#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/window.h"
#include "sequencer/model/time_sig_selector.h"

namespace {

TEST(TimeSigSelector, FieldsShowTheSignatureAndNothingForOthers) {
    CApp app;
    CWindow* w = new CWindow(&app, nullptr, 0, "sig", 100, 100, 200, 60);
    CTimeSigSelector* s = new CTimeSigSelector(w, 80, 20, 6, 8);
    EXPECT_EQ(s->numeratorField->count(), 16);
    EXPECT_EQ(s->denominatorField->count(), 6);
    EXPECT_STREQ(s->numeratorField->getItem(15).text(), "16");
    EXPECT_STREQ(s->denominatorField->getItem(5).text(), "32");
    EXPECT_EQ(s->numeratorField->width, 40);
    EXPECT_EQ(s->denominatorField->x, 40);
    EXPECT_EQ(s->numeratorField->visibleRows, 16);
    EXPECT_EQ(s->denominatorField->hint, "Time Signature");
    EXPECT_EQ(s->numeratorField->selected, 5);
    EXPECT_EQ(s->denominatorField->selected, 3);
    EXPECT_EQ(s->numerator(), 6);
    EXPECT_EQ(s->denominator(), 8);
    s->show(17, 12);
    EXPECT_EQ(s->numeratorField->selected, -1);
    EXPECT_EQ(s->denominatorField->selected, -1);
    EXPECT_EQ(s->numerator(), 0);
    EXPECT_EQ(s->denominator(), 0);
    delete w;
}

}  // namespace
