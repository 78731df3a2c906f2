// The main window's looks: the logo, transport strips and knob filmstrip
// built from the look (with the built-in fallbacks), the caption icon and
// the About box, driven by real messages and looked at.
#include <string>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/image_holder.h"
#include "app/main_bar.h"
#include "app/main_look_elements.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/dialog.h"
#include "framework/gui/look.h"
#include "framework/gui/look_image.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu_bar.h"
#include "shell_fixture.h"
#include "test_support.h"

namespace {

int redOf(Color c) { return c & 0xFF; }

class MainWindowLooks : public ShellFixture {
protected:
    void TearDown() override {
        for (CLookElement* e : {&lookTransporter, &lookTransporterPushed, &lookMixVolRotary, &lookLogo})
            e->setFillImage(nullptr);
        for (CLookImage* i : images) delete i;
        ShellFixture::TearDown();
    }
    CLookImage* image(const char* file) {
        CLookImage* i = new CLookImage;
        EXPECT_TRUE(i->loadFile(CStr(testDataPath(std::string("looks/") + file).c_str())));
        images.push_back(i);
        return i;
    }
    // The shown window painted with the main bar's fill as the test set it
    // and then without a fill; each shot is handed to check with whether
    // the fill was there.
    template <typename Check>
    void paintWithAndWithoutMainBarFill(Check check) {
        for (bool fill : {true, false}) {
            if (!fill) lookMainBar.setFillColor(-2);
            window->repaint();
            pumpPending();
            CBitmap* shot = captureWindow(window);
            EXPECT_NE(shot, nullptr) << fill;
            if (shot) check(*shot, fill);
            delete shot;
        }
    }
    std::vector<CLookImage*> images;
};

TEST_F(MainWindowLooks, WithoutALogoImageTheBuiltinLogoStandsAtTheLeft) {
    CBitmap* logo = lookLogoBitmap(app->look);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width, 269);
    EXPECT_EQ(logo->height, 58);
    const Color centre = pixelAt(*logo, 29, 29), right = pixelAt(*logo, 200, 29);
    EXPECT_EQ(redOf(centre), 255);  // orange
    EXPECT_EQ(right, lookWinBkgnd.fillColor);
}

TEST_F(MainWindowLooks, TransportStripsNeedBothImages) {
    lookTransporter.setFillImage(image("transport_130x25.png"));
    window->updateImages();
    EXPECT_EQ(lookTransportStrips(app->look), nullptr);  // element mode stays
    lookTransporterPushed.setFillImage(image("transport_130x25.png"));
    window->updateImages();
    CTransportStrips* s = lookTransportStrips(app->look);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lit->width, 130);
    EXPECT_EQ(s->unlit->height, 25);
}

TEST_F(MainWindowLooks, TheKnobFilmstripFallsBackOnAnImageWithoutFrames) {
    CKnobFilmstrip* builtin = lookKnobFilmstrip(app->look);
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(builtin->frameWidth, 64);
    EXPECT_EQ(builtin->frameCount, 30);
    lookMixVolRotary.setFillImage(image("knob_48x1440.png"));
    window->updateImages();
    CKnobFilmstrip* k = lookKnobFilmstrip(app->look);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->frameWidth, 48);
    EXPECT_EQ(k->frameCount, 30);
    EXPECT_EQ(k->bitmap->height, 1440);
    lookMixVolRotary.setFillImage(image("wide_100x40.png"));  // no frame: the built-in strip
    window->updateImages();
    k = lookKnobFilmstrip(app->look);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->frameWidth, 64);
    EXPECT_EQ(k->frameCount, 30);
}

TEST_F(MainWindowLooks, TheCaptionCarriesTheIconAndTheBarOneSurface) {
    window->show(true);
    window->setSize(700, 300);
    pumpPending();
    window->resize();
    savePaintedWindow(window, "main_window_caption");
    CBitmap probe(20, 20, 32);
    window->paintIcon(window, probe.canvas, makeRect(0, 0, 20, 20));
    GdiFlush();
    EXPECT_EQ(redOf(pixelAt(probe, 10, 10)), 255);  // orange in the middle
    EXPECT_NE(window->iconActive != nullptr || window->iconInactive != nullptr, false);
    window->updateImages();  // a look change drops them
    EXPECT_EQ(window->iconActive, nullptr);
    EXPECT_EQ(window->iconInactive, nullptr);
}

// The main bar's fill runs under the caption of the active window: the
// caption element is drawn only for a main bar without a fill.
TEST_F(MainWindowLooks, TheActiveCaptionShowsTheMainBarsFill) {
    const CLookSettings mainBar = lookMainBar, caption = lookCaption;
    lookMainBar.setFillColor(rgbColor(10, 200, 30));
    lookCaption.setFillColor(rgbColor(200, 20, 20));
    window->show(true);
    window->setSize(700, 300);
    window->focus(true);
    pumpPending();
    ASSERT_TRUE(window->hasFocus());
    paintWithAndWithoutMainBarFill([&](const CBitmap& shot, bool fill) {
        EXPECT_EQ(pixelAt(shot, 400, 3 + 10), fill ? rgbColor(10, 200, 30) : rgbColor(200, 20, 20)) << fill;
    });
    static_cast<CLookSettings&>(lookMainBar) = mainBar;
    static_cast<CLookSettings&>(lookCaption) = caption;
}

// The menu bar stands on the main bar's fill as the caption does: its own
// background shows only for a main bar without a fill; its titles are
// drawn either way.
TEST_F(MainWindowLooks, TheMenuBarShowsTheMainBarsFillBehindItsTitles) {
    const CLookSettings mainBar = lookMainBar, menuBar = lookMenuBar;
    const Color green = rgbColor(10, 200, 30), purple = rgbColor(90, 20, 160);
    lookMainBar.setFillColor(green);
    lookMenuBar.setFillColor(purple);
    window->show(true);
    window->setSize(700, 300);
    pumpPending();
    window->resize();
    CMenuBar* bar = window->mainMenuBar;
    ASSERT_NE(bar, nullptr);
    paintWithAndWithoutMainBarFill([&](const CBitmap& shot, bool fill) {
        const Color want = fill ? green : purple;
        const CPoint o = window->controlOrigin(bar);
        // Right of the titles, left of the (hidden) window buttons.
        EXPECT_EQ(pixelAt(shot, o.x + bar->width - 60, o.y + bar->height / 2), want) << fill;
        // "File" is written on it.
        CMenuBarItem* file = bar->itemAt(0);
        ASSERT_TRUE(file && file->caption == CStr("File"));
        int written = 0;
        for (int y = 0; y < file->height; ++y)
            for (int x = 0; x < file->width; ++x)
                if (pixelAt(shot, o.x + file->x + x, o.y + file->y + y) != want) ++written;
        EXPECT_GT(written, 5) << fill;
        if (fill) saveScreenshot(shot, "menu_bar_on_main_bar_fill");
    });
    static_cast<CLookSettings&>(lookMainBar) = mainBar;
    static_cast<CLookSettings&>(lookMenuBar) = menuBar;
}

TEST_F(MainWindowLooks, TheAboutBoxShowsItsLinesAndClosesWithOk) {
    window->show(true);
    pumpPending();
    bool seen = false;
    CWhenReady look(
        app, [&] { return dynamic_cast<CDialog*>(lastShownWindow(app)) && isShown(lastShownWindow(app)); },
        [&] {
            CDialog* d = static_cast<CDialog*>(lastShownWindow(app));
            EXPECT_EQ(d->getName(), CStr("About"));
            // 288 wide, whatever its lines need (a longer line is cut).
            EXPECT_EQ(d->getSize().x, 288);
            EXPECT_EQ(d->getSize().y, 236);
            std::vector<CLabel*> labels;
            collect(d->client, labels);
            std::string all;
            for (CLabel* l : labels) {
                all += std::string(l->caption.text()) + "|";
                EXPECT_EQ(l->x, 8) << l->caption.text();
                EXPECT_LE(l->x + l->width, d->client->width) << l->caption.text();
            }
            EXPECT_NE(all.find("ASIO and VST are trademarks of their respective owners"), std::string::npos);
            EXPECT_NE(all.find("tonavoQ"), std::string::npos);
            savePaintedWindow(d, "about_box");
            std::vector<CButton*> buttons;
            collect(d->client, buttons);
            CButton* ok = nullptr;
            for (CButton* b : buttons)
                if (!dynamic_cast<CLabel*>(b) && !dynamic_cast<CCaptionButton*>(b)) ok = b;
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->x, 104);
            EXPECT_EQ(ok->y, 176);
            EXPECT_EQ(ok->width, 64);
            EXPECT_EQ(ok->height, 24);
            const CPoint at = d->controlOrigin(ok);
            postClick(d, at.x + 10, at.y + 10);
            seen = true;
        },
        [&] {
            if (CWindow* w = lastShownWindow(app)) postKey(w, VK_ESCAPE);
        });
    CLoopWatchdog watchdog(app, 8000);
    showAboutBox(window);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(watchdog.fired);
}

}  // namespace
