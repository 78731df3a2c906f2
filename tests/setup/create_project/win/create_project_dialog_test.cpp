// The create-project dialog driven from inside its modal loop: templates,
// OK, double-click, Cancel with "Show at Startup" cleared, the recent list
// and the place of its controls with and without a logo.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../win/owner_window_fixture.h"
#include "framework/base/file_system.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/list_box.h"
#include "framework/gui/look_elements.h"
#include "setup/create_project/win/create_project_dialog.h"

namespace {

class CreateProjectDialogTest : public OwnerWindowTest {
protected:
    // Runs the dialog with the mode; script acts once it is shown.
    int run(int mode, std::function<void(CCreateProjectDialog*)> script, CBitmap* logo = nullptr) {
        CWhenReady go(
            &app, [] { return CCreateProjectDialog::running && isShown(CCreateProjectDialog::running); },
            [&] { script(CCreateProjectDialog::running); },
            [] {
                if (CCreateProjectDialog::running) CCreateProjectDialog::running->closeWithResult(resultCancel);
            });
        CLoopWatchdog guard(&app, 10000);
        path = CStr();
        const int answer = runCreateProjectDialog(owner, project, mode, CStr("New project"), &path, logo);
        EXPECT_TRUE(go.done);
        return answer;
    }
    // Two presses at one clock time: a double click.
    void doubleClick(CControl* c, int x, int y) {
        const CPoint o = c->window->controlOrigin(c);
        setTestClock(clock += 1000);
        for (int i = 0; i < 2; ++i) {
            sendMouse(c->window, WM_LBUTTONDOWN, o.x + x, o.y + y, MK_LBUTTON);
            sendMouse(c->window, WM_LBUTTONUP, o.x + x, o.y + y);
        }
    }
    static CButton* button(CCreateProjectDialog* d, const char* caption) {
        std::vector<CButton*> all;
        collect(d->content, all);
        for (CButton* b : all)
            if (b->caption == CStr(caption)) return b;
        return nullptr;
    }
    // Chooses the recent list's row by keys inside its drop-down.
    void chooseRecent(CCreateProjectDialog* d, int row) {
        postKey(d, VK_HOME);
        for (int i = 0; i < row; ++i) postKey(d, VK_DOWN);
        postKey(d, VK_RETURN);
        click(d->recentBox, 8);
    }
    std::string touch(const std::string& name) {
        const std::string p = folder + name;
        std::ofstream(p, std::ios::binary) << "x";
        return p;
    }

    CStr path;
    std::string folder = testTempDir();
};

TEST_F(CreateProjectDialogTest, TheLastTemplateIsSelectedAndOkAnswersAndRemembersTheChoice) {
    settings->write("[last]\ntemplate=3\n");
    int shownSelected = -1;
    std::string shownRow;
    const int answer = run(1, [&](CCreateProjectDialog* d) {
        shownSelected = d->templateList->selected;
        shownRow = d->templateList->getItem(shownSelected)->text.text();
        EXPECT_EQ(d->templateList->rowCount(), 7);
        savePaintedWindow(d, "create_project_dialog");
        click(d->templateList, 20, 1 + 5 * listRowHeight + 8);
        click(button(d, "OK"));
    });
    EXPECT_EQ(shownSelected, 3);
    EXPECT_EQ(shownRow, "MIDI sequencer");
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(settings->readInt("last", "template", -9), 5);
}

TEST_F(CreateProjectDialogTest, ADoubleClickedTemplateEndsTheDialogAsOk) {
    const int answer = run(1 | 4 | 8, [&](CCreateProjectDialog* d) { doubleClick(d->templateList, 20, 1 + 2 * listRowHeight + 8); });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(settings->readInt("last", "template", -9), 2);
}

TEST_F(CreateProjectDialogTest, ClearingShowAtStartupIsWrittenAtOnceEvenWhenCancelled) {
    settings->write("[options]\nstartwith=-1\n");
    bool tickedFirst = false, tickedAfter = true;
    const int answer = run(1, [&](CCreateProjectDialog* d) {
        tickedFirst = d->startupBox->ticked;
        click(d->startupBox, 10, 12);
        tickedAfter = d->startupBox->ticked;
        click(button(d, "Cancel"));
    });
    EXPECT_TRUE(tickedFirst);
    EXPECT_FALSE(tickedAfter);
    EXPECT_EQ(answer, -2);
    EXPECT_EQ(settings->readInt("options", "startwith", 9), 2);
}

// Any button's release inside the box toggles it and writes the option: a
// right release as a left one; a release outside the box leaves it alone.
TEST_F(CreateProjectDialogTest, ARightReleaseTogglesShowAtStartupAsALeftOneDoes) {
    settings->write("[options]\nstartwith=-1\n");
    std::vector<std::pair<bool, int>> seen;
    run(1, [&](CCreateProjectDialog* d) {
        CStartupCheckBox* box = d->startupBox;
        const CPoint o = d->controlOrigin(box);
        auto rightClick = [&](int x, int y) {
            setTestClock(clock += 1000);
            sendMouse(d, WM_RBUTTONDOWN, o.x + x, o.y + y, MK_RBUTTON);
            sendMouse(d, WM_RBUTTONUP, o.x + x, o.y + y);
            seen.push_back({box->ticked, settings->readInt("options", "startwith", 9)});
        };
        rightClick(10, 12);
        rightClick(60, 12);
        click(box, 10, 12);
        seen.push_back({box->ticked, settings->readInt("options", "startwith", 9)});
        // Pressed inside, released outside: no toggle.
        setTestClock(clock += 1000);
        sendMouse(d, WM_RBUTTONDOWN, o.x + 10, o.y + 12, MK_RBUTTON);
        sendMouse(d, WM_RBUTTONUP, o.x + 10, o.y - 20);
        seen.push_back({box->ticked, settings->readInt("options", "startwith", 9)});
        click(button(d, "Cancel"));
    });
    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{false, 2}, {true, -1}, {false, 2}, {false, 2}}));
}

TEST_F(CreateProjectDialogTest, RecentRowsListExistingFilesAndTheChosenRowOpensItsOwnPath) {
    std::string text = "[recent]\n0=" + folder + "deleted.qv\n1=" + touch("song.qv") + "\n2=" + touch("gone.qv") +
                       "\n3=" + touch("third.qv") + "\n";
    settings->write(text);
    std::string firstRow;
    int rows = 0;
    const int answer = run(1, [&](CCreateProjectDialog* d) {
        rows = d->recentBox->count();
        firstRow = d->recentBox->getItem(0).text();
        EXPECT_EQ(std::string(d->recentBox->selectedText().text()), "Open recent");
        // A file that goes after the list was built: the rows keep their paths.
        deleteFile(CStr((folder + "gone.qv").c_str()));
        chooseRecent(d, 2);
    });
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(firstRow, "song");
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(std::string(path.text()), folder + "third.qv");
    EXPECT_EQ(settings->read("last", "template"), "<none>");

    run(1, [&](CCreateProjectDialog* d) { chooseRecent(d, 0); });
    EXPECT_EQ(std::string(path.text()), folder + "song.qv");
}

TEST_F(CreateProjectDialogTest, OnlyTheFirstTwentyRecentLinesAreListed) {
    std::string text = "[recent]\n";
    for (int i = 0; i < 25; ++i) text += std::to_string(i) + "=" + touch("p" + std::to_string(i) + ".qv") + "\n";
    text += "junk line\n=\n99=" + std::string(5000, 'x') + "\n";
    settings->write(text);
    int rows = 0;
    run(1, [&](CCreateProjectDialog* d) {
        rows = d->recentBox->count();
        click(button(d, "Cancel"));
    });
    EXPECT_EQ(rows, 20);
}

TEST_F(CreateProjectDialogTest, AModeWithoutTemplatesHasNoListAndOkChoosesNothing) {
    settings->write("[last]\ntemplate=4\n");
    bool hasList = true;
    const int answer = run(4 | 8, [&](CCreateProjectDialog* d) {
        hasList = d->templateList != nullptr;
        click(button(d, "OK"));
    });
    EXPECT_FALSE(hasList);
    EXPECT_EQ(answer, -2);
    EXPECT_EQ(settings->readInt("last", "template", -9), 4);
}

// Without a logo the recent panel stands at y 72; the built-in logo's
// 269 x 58 shows at its own size at (16, 8) and the panel at y 98, and so
// does one wider than the dialog, cut at its edge. Only a logo too tall to
// leave the recent list above the check box is made smaller, keeping its
// proportions.
TEST_F(CreateProjectDialogTest, TheLogoShowsAtItsOwnSizeAboveTheRecentPanel) {
    struct Shot {
        int width, height;
        const char* name;
    };
    const Shot shots[] = {{0, 0, "create_project_no_logo"}, {269, 58, "create_project_logo"},
                          {600, 40, "create_project_wide_logo"}, {900, 700, "create_project_huge_logo"}};
    for (const Shot& s : shots) {
        std::unique_ptr<CBitmap> logo;
        if (s.width) {
            logo.reset(new CBitmap(s.width, s.height, 32));
            logo->canvas->fillRect(rgbColor(200, 40, 40), makeRect(0, 0, s.width, s.height));
            logo->canvas->fillRect(rgbColor(40, 40, 200), makeRect(0, 0, s.width / 2, s.height));
        }
        run(1, [&](CCreateProjectDialog* d) {
            CControl* panel = d->recentPanel;
            CControl* box = d->startupBox;
            if (!s.width) {
                EXPECT_EQ(panel->y, 72);
                EXPECT_EQ(d->logoControl, nullptr);
            } else {
                ASSERT_NE(d->logoControl, nullptr);
                CControl* l = d->logoControl;
                EXPECT_EQ(l->x, 16);
                EXPECT_EQ(l->y, 8);
                EXPECT_EQ(panel->y, l->y + l->height + 16 + 16) << s.name;
                if (s.width == 269) {
                    EXPECT_EQ(l->width, 269);
                    EXPECT_EQ(l->height, 58);
                    EXPECT_EQ(panel->y, 98);
                    // The template list lies over the logo's right part and
                    // takes the clicks there.
                    CListBox* list = d->templateList;
                    ASSERT_LT(list->x + 10, l->x + l->width);
                    click(list, 10, listRowHeight + 8);
                    EXPECT_EQ(list->selected, 1);
                } else if (s.width == 600) {
                    EXPECT_EQ(l->width, 600);
                    EXPECT_EQ(l->height, 40);
                    EXPECT_EQ(panel->y, 80);
                    // Unscaled: its blue half ends 300 pixels in, past
                    // where a logo shrunk to the dialog's width would turn red.
                    d->repaint();
                    pumpPending();
                    std::unique_ptr<CBitmap> shot(captureWindow(d));
                    ASSERT_NE(shot, nullptr);
                    const CPoint o = d->controlOrigin(l);
                    EXPECT_EQ(pixelAt(*shot, o.x + 250, o.y + 2), rgbColor(40, 40, 200));
                    EXPECT_EQ(pixelAt(*shot, o.x + 350, o.y + 2), rgbColor(200, 40, 40));
                } else {
                    EXPECT_LE(l->x + l->width, d->content->width) << s.name;
                    EXPECT_LE(l->height * s.width, (l->width + 1) * s.height + s.width) << "proportions of " << s.name;
                }
            }
            EXPECT_EQ(panel->x, 16);
            EXPECT_EQ(panel->width, 152);
            EXPECT_EQ(panel->height, 34);
            EXPECT_LE(d->controlOrigin(d->recentBox).y + d->recentBox->height, d->controlOrigin(box).y) << s.name;
            EXPECT_LE(box->y + box->height, d->content->height) << s.name;
            EXPECT_EQ(box->y, d->content->height - 34);
            savePaintedWindow(d, s.name);
            click(button(d, "Cancel"));
        }, logo.get());
    }
}

// A logo is drawn at its own size as long as the recent list then ends
// above "Show at Startup" (at most H - 100 tall); only a taller one is made
// smaller, to just that height. The panel's empty bottom margin may slip
// behind the box: each control still takes the clicks on its own edge row.
TEST_F(CreateProjectDialogTest, OnlyALogoThatWouldPushTheRecentListUnderTheCheckBoxIsShrunk) {
    CCreateProjectDialog* probe = new CCreateProjectDialog(owner, project, CStr("New project"), nullptr);
    const int H = probe->content->height;
    delete probe;
    ASSERT_GT(H, 200);
    const std::string recent = touch("edge.qv");
    for (int height : {H - 101, H - 100, H - 99, H + 300}) {
        settings->write("[recent]\n0=" + recent + "\n[options]\nstartwith=-1\n");
        CBitmap logo(100, height, 32);
        logo.canvas->fillRect(rgbColor(40, 40, 200), makeRect(0, 0, 100, height));
        bool tickedBefore = false, tickedAfter = false;
        const int answer = run(1, [&](CCreateProjectDialog* d) {
            ASSERT_EQ(d->content->height, H);
            ASSERT_NE(d->logoControl, nullptr);
            CControl* l = d->logoControl;
            const int most = H - 100;
            EXPECT_EQ(l->height, std::min(height, most)) << height;
            EXPECT_EQ(l->width, height <= most ? 100 : 100 * most / height) << height;
            CControl* panel = d->recentPanel;
            CStartupCheckBox* box = d->startupBox;
            EXPECT_EQ(panel->y, l->height + 40) << height;
            EXPECT_EQ(box->y, H - 34);
            const int listBottom = d->controlOrigin(d->recentBox).y + d->recentBox->height;
            EXPECT_LE(listBottom, d->controlOrigin(box).y) << height;
            if (height == H - 100) savePaintedWindow(d, "create_project_tallest_logo");
            // The box's top row toggles it; the list's bottom row opens the
            // list, whose first row then opens the recent project.
            tickedBefore = box->ticked;
            click(box, 10, 0);
            tickedAfter = box->ticked;
            postKey(d, VK_HOME);
            postKey(d, VK_RETURN);
            click(d->recentBox, 8, d->recentBox->height - 1);
        }, &logo);
        EXPECT_TRUE(tickedBefore) << height;
        EXPECT_FALSE(tickedAfter) << height;
        EXPECT_EQ(answer, -1) << height;
        EXPECT_EQ(std::string(path.text()), recent) << height;
    }
}

// "Show at Startup" paints a frame with curved corners, one pixel in from
// (4, 4) 16 x 16, in the panel's fill colour: the box's inside stays the
// dialog's ground until the check mark is drawn in it.
TEST_F(CreateProjectDialogTest, ShowAtStartupIsAFramedBox) {
    // A panel colour apart from the dialog's ground, as the built-in looks have.
    const Color panelFill = lookPanel.fillColor;
    lookPanel.setFillColor(rgbColor(200, 40, 40));
    run(1, [&](CCreateProjectDialog* d) {
        CStartupCheckBox* box = d->startupBox;
        box->ticked = false;
        d->repaint();
        pumpPending();
        CBitmap* shot = captureWindow(d);
        ASSERT_NE(shot, nullptr);
        const CPoint o = d->controlOrigin(box);
        EXPECT_EQ(pixelAt(*shot, o.x + 12, o.y + 5), lookPanel.fillColor);   // top edge
        EXPECT_EQ(pixelAt(*shot, o.x + 5, o.y + 12), lookPanel.fillColor);   // left edge
        EXPECT_EQ(pixelAt(*shot, o.x + 18, o.y + 12), lookPanel.fillColor);  // right edge
        EXPECT_EQ(pixelAt(*shot, o.x + 12, o.y + 12), pixelAt(*shot, o.x + 2, o.y + 2));  // inside: the ground
        EXPECT_NE(pixelAt(*shot, o.x + 12, o.y + 12), lookPanel.fillColor);
        delete shot;
        savePaintedWindow(d, "create_project_startup_box");
        click(button(d, "Cancel"));
    });
    lookPanel.setFillColor(panelFill);
}

}  // namespace
