// The notice strip driven by real clicks: stacking, closing, the check box
// and the answers, the buttons' outline colours.
#include "../../framework/gui/win/gui_test_support.h"
#include "../../setup/setup_settings.h"
#include "engine/project.h"
#include "export/notice_panel.h"
#include "export/win/export_controls.h"

namespace {

// A stand-in main window that counts its layouts.
class CNoticeOwner : public CWindow {
public:
    CNoticeOwner(CApp* app) : CWindow(app, nullptr, windowNoFrame, "Owner", 0, 0, 640, 200) {}
    // The count goes up before the base class does its normal layout, so the window still behaves
    // like a real one.
    void resize() override {
        ++layouts;
        CWindow::resize();
    }
    int layouts = 0;
};

// Each test gets a fresh 640 x 200 owner window with the panel as its child, and a project to hold
// the stored answers. Tests show notices through the panel, find controls with button() or
// checkBox(), and press them with click(), which sends mouse messages to the owner rather than
// calling handlers.
class NoticePanel : public GuiTest {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        project = new CProject(nullptr, true);
        owner = keep(new CNoticeOwner(&app));
        panel = new CNoticePanel(owner, project);
        // The strip fills the bottom of the owner: 136 + 64 = 200, the full window height, and 640
        // is its full width.
        panel->setBounds(0, 136, 640, 64);
        panel->setAnchors(anchorStretchX | anchorBottom, 0, 0);
        panel->updateRun = [](CWindow*, CProject*) { ++updateRuns; };
        // The counter is static and outlives each fixture, so it must be zeroed here or runs from
        // an earlier test would carry over.
        updateRuns = 0;
        owner->addChild(panel);
        owner->show(true);
        pumpPending();
    }
    void TearDown() override {
        // The base tear-down comes first because the panel was given a raw pointer to the project,
        // which is deleted only afterwards.
        GuiTest::TearDown();
        delete project;
        settings.reset();
    }
    // Finds a button by its tag, or returns null. Several notices can hold the same id, such as
    // kNoticeLater, so a button counts only if its parent is visible too. Check boxes are skipped.
    CButton* button(int id) {
        std::vector<CButton*> all;
        collect(panel, all);
        for (CButton* b : all)
            if (b->tag == id && b->visible && b->parent->visible && !dynamic_cast<CCheckBox*>(b)) return b;
        return nullptr;
    }
    CCheckBox* checkBox() {
        std::vector<CCheckBox*> all;
        collect(panel, all);
        for (CCheckBox* b : all)
            if (b->parent->visible) return b;
        return nullptr;
    }
    void click(CControl* c) {
        // A null control fails the test but returns only from this helper; the calling test
        // carries on with its next line.
        ASSERT_NE(nullptr, c);
        // Repainting and pumping first lets pending layout finish, so the origin read below is the
        // final one.
        owner->repaint();
        pumpPending();
        const CPoint o = owner->controlOrigin(c);
        // Each click is a full second after the last on the test clock, the first at 2000, so
        // repeated clicks on one control stay apart in time.
        setTestClock(clockMs += 1000);
        sendMouse(owner, WM_LBUTTONDOWN, o.x + c->width / 2, o.y + c->height / 2, MK_LBUTTON);
        sendMouse(owner, WM_LBUTTONUP, o.x + c->width / 2, o.y + c->height / 2);
        pumpPending();
    }
    std::unique_ptr<CSetupSettings> settings;
    CProject* project = nullptr;
    CNoticeOwner* owner = nullptr;
    CNoticePanel* panel = nullptr;
    uint32_t clockMs = 1000;
    static int updateRuns;
};
int NoticePanel::updateRuns = 0;

}  // namespace

TEST_F(NoticePanel, LaterOnTheOnlyNoticeHidesThePanelAndLaysOutTheWindow) {
    EXPECT_FALSE(panel->visible);
    showUpdateAvailableNotice(panel);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(1, panel->noticeCount());
    EXPECT_STREQ(updateAvailableNoticeText, panel->noticeText(0).text());
    // Buttons 64 x 24 at the right and bottom: m = (64 - 24 - 8) / 2 = 16.
    CButton* later = button(kNoticeLater);
    CButton* yes = button(kNoticeUpdateYes);
    ASSERT_NE(nullptr, later);
    ASSERT_NE(nullptr, yes);
    EXPECT_EQ(64, later->width);
    EXPECT_EQ(24, later->height);
    EXPECT_EQ(16, later->marginX);
    // The second button sits one width and an 8 pixel gap further in: 64 + 8 = 72, giving a margin
    // of 88.
    EXPECT_EQ(16 + 72, yes->marginX);
    EXPECT_EQ(16, yes->marginY);
    // Showing the window and notice may already have caused layouts, so only a rise from this
    // point counts.
    int layouts = owner->layouts;
    click(later);
    EXPECT_EQ(0, panel->noticeCount());
    EXPECT_FALSE(panel->visible);
    EXPECT_GT(owner->layouts, layouts);
    EXPECT_EQ(0, updateRuns);
}

TEST_F(NoticePanel, ClosingOneOfTwoMakesTheOtherCurrent) {
    askAutoUpdateNotice(panel);
    showUpdatedNotice(panel);
    ASSERT_EQ(2, panel->noticeCount());
    EXPECT_FALSE(panel->noticeAt(0)->current);
    // Index -1 means the last notice, here the one added second.
    EXPECT_TRUE(panel->noticeAt(-1)->current);
    click(button(kNoticeLater));  // "OK" of the updated notice
    ASSERT_EQ(1, panel->noticeCount());
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(panel->noticeAt(0)->current);
    EXPECT_STREQ(askAutoUpdateNoticeText, panel->noticeText(0).text());
    click(button(kNoticeAskNo));
    EXPECT_EQ(0, panel->noticeCount());
    // The fallback 7 is neither answer, so reading 0 proves that No was really stored.
    EXPECT_EQ(0, project->optionValue("check-updates", 7));
    askAutoUpdateNotice(panel);
    click(button(kNoticeAskYes));
    EXPECT_EQ(1, project->optionValue("check-updates", 7));
}

TEST_F(NoticePanel, TheCheckBoxStartsTickedWithoutAValueAndUntickedStoresZero) {
    showUpdateAvailableNotice(panel);
    CCheckBox* box = checkBox();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Always check for updates", box->caption.text());
    EXPECT_TRUE(box->ticked);
    click(box);
    EXPECT_FALSE(box->ticked);
    // The click stores the value at once, before the notice is answered.
    EXPECT_EQ(0, project->optionValue("check-updates", 7));
    click(box);
    EXPECT_EQ(1, project->optionValue("check-updates", 7));
    click(button(kNoticeUpdateYes));
    EXPECT_EQ(1, updateRuns);
    EXPECT_EQ(0, panel->noticeCount());
}

TEST_F(NoticePanel, ButtonsAreOutlinedInTheirColours) {
    struct {
        void (*show)(CNoticePanel*);
        int id;
        Color colour;
        const char* shot;
    } cases[] = {
        {showUpdateAvailableNotice, kNoticeUpdateYes, rgbColor(254, 127, 0), "notice_update"},
        {showUpdateAvailableNotice, kNoticeLater, rgbColor(128, 128, 128), "notice_update"},
        {showUpdatedNotice, kNoticeLater, rgbColor(128, 128, 128), "notice_updated"},
        {askAutoUpdateNotice, kNoticeAskYes, rgbColor(127, 254, 0), "notice_question"},
        {askAutoUpdateNotice, kNoticeAskNo, rgbColor(254, 127, 0), "notice_question"},
    };
    for (auto& c : cases) {
        c.show(panel);
        owner->repaint();
        pumpPending();
        CButton* b = button(c.id);
        ASSERT_NE(nullptr, b);
        CBitmap* shot = captureWindow(owner);
        const CPoint o = owner->controlOrigin(b);
        // Samples the middle of the button's top row, where the outline runs.
        EXPECT_EQ(c.colour, pixelAt(*shot, o.x + b->width / 2, o.y)) << c.shot << " " << c.id;
        EXPECT_EQ(colorGray48, pixelAt(*shot, 1, o.y));  // the panel's own fill
        delete shot;
        saveScreenshot(owner, c.shot);
        while (panel->noticeCount()) panel->closeNotice();
    }
    askAutoUpdateNotice(panel);
    // The update notice is added last, so its button must be the visible one, outlined as it is
    // when alone.
    showUpdatedNotice(panel);
    showUpdateAvailableNotice(panel);
    owner->repaint();
    pumpPending();
    saveScreenshot(owner, "notice_stacked");
    CBitmap* shot = captureWindow(owner);
    CButton* yes = button(kNoticeUpdateYes);
    const CPoint o = owner->controlOrigin(yes);
    EXPECT_EQ(rgbColor(254, 127, 0), pixelAt(*shot, o.x + yes->width / 2, o.y));
    delete shot;
}
