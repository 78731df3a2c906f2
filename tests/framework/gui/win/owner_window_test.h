#pragma once
// Dialogs need an owner window: a fixture that gives them one.

#include <gtest/gtest.h>

#include "gui_test_support.h"

class OwnerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 300, 200);
        owner->show(true);
    }
    void TearDown() override {
        delete owner;
        holdKeys({});
    }
    CApp app;
    CWindow* owner = nullptr;
};
