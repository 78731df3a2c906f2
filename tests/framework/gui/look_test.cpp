/*
 * Checks that resetting a look deletes its attached objects, notifies the reset listener and
 * restores the shared window background colour, and that a look going out of scope deletes what
 * was attached after the reset.
 */
#include <gtest/gtest.h>

#include "framework/gui/look.h"

namespace {

struct Counted : CBase {
    explicit Counted(int* deleted) : deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

struct Listener {
    int resets = 0;
    int changes = 0;
    void reset(CLook*) { ++resets; }
    void change(CLook*) { ++changes; }
};

}  // namespace

TEST(Look, ResetDropsAttachedObjectsAndTellsListeners) {
    int deleted = 0;
    Listener listener;
    {
        CLook look;
        EXPECT_EQ(look.elementCount, 43);
        look.onReset = new CLookDelegate(&listener, &Listener::reset);
        look.onChanged = new CLookDelegate(&listener, &Listener::change);
        look.attached[0] = new Counted(&deleted);
        look.attached[2] = new Counted(&deleted);
        // The colour lives outside the look, so it is changed first; the grey expected below then
        // has to come from reset().
        lookWinBkgnd.setFillColor(colorRed);
        look.reset();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(look.attached[0], nullptr);
        EXPECT_EQ(listener.resets, 1);
        EXPECT_EQ(lookWinBkgnd.fillColor, rgbColor(80, 80, 80));
        look.changed();
        EXPECT_EQ(listener.changes, 1);
        look.attached[1] = new Counted(&deleted);
    }
    EXPECT_EQ(deleted, 3);
}
