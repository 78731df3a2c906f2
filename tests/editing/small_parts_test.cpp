/*
 * Checks the zoom control's pixel arithmetic and the menu title's text and kind. A release gives a
 * step only in the button zone that was pressed, while a drag carries its anchor from one call to
 * the next.
 */
#include <gtest/gtest.h>

#include "editing/menu_title.h"
#include "editing/zoom_control_rules.h"

TEST(ZoomControlRules, ZonesAndReleases) {
    const struct {
        int32_t y, zone;
    } zones[] = {{-1, kZoomNone}, {0, kZoomUp}, {15, kZoomUp}, {16, kZoomHandle}, {35, kZoomHandle},
                 {36, kZoomDown}, {55, kZoomDown}, {56, kZoomNone}, {60, kZoomNone}};
    for (const auto& z : zones) EXPECT_EQ(zoomControlZone(z.y), z.zone) << z.y;
    EXPECT_EQ(zoomReleaseStep(kZoomUp, 3), -1);
    EXPECT_EQ(zoomReleaseStep(kZoomDown, 50), 1);
    EXPECT_EQ(zoomReleaseStep(kZoomUp, 50), 0);  // pressed on one button, released on the other
    EXPECT_EQ(zoomReleaseStep(kZoomHandle, 20), 0);
    // A press at 60 hits no zone, so a release at the same y steps nothing.
    EXPECT_EQ(zoomReleaseStep(zoomControlZone(60), 60), 0);
}

TEST(ZoomControlRules, OneStepPerTwelvePixels) {
    int32_t anchor = 20;
    EXPECT_EQ(zoomDragStep(&anchor, 32), 0);
    // A step needs more than 12 pixels, and the anchor advances by 12 rather than to the mouse, so
    // the spare pixel counts towards the next step.
    EXPECT_EQ(zoomDragStep(&anchor, 33), 1);
    EXPECT_EQ(anchor, 32);
    EXPECT_EQ(zoomDragStep(&anchor, 46), 1);  // 26 below the first anchor: one more step
    EXPECT_EQ(anchor, 44);
    EXPECT_EQ(zoomDragStep(&anchor, 100), 1);  // at most one step a move
    EXPECT_EQ(anchor, 56);
    EXPECT_EQ(zoomDragStep(&anchor, 0), -1);
    EXPECT_EQ(anchor, 44);
}

TEST(MenuTitle, TitleOwnerAndKind) {
    CMenuTitle t(CStr("Edit"), nullptr, kMenuEdit);
    EXPECT_EQ(t.title(), "Edit");
    EXPECT_EQ(t.menuKind, 2);
    t.items->add(&t);  // items are not owned
    t.setTitle(CStr("Part"));
    EXPECT_EQ(t.title(), "Part");
    EXPECT_EQ(t.getName(), "Part");
}
