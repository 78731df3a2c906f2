// A settings file with values of any size and a folder list of thousands of
// lines: every page shows them in range and writes nothing until a control
// changes.
#include <fstream>
#include <sstream>

#include "../../win/setup_fixture.h"

namespace {

std::string settingsBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(SetupDialogTest, ValuesOfAnySizeAreShownInRangeAndNothingIsWritten) {
    std::string text =
        "[options]\npage=-2147483648\nstartwith=99999999999\nsavePrompt=-1\nrec-latency=999999\nmulticore=77\n"
        "[audio]\nbuffersize=99999999999\nsamplerate=-3\nrecbits=123\ndevice=4000000000\n"
        "[shortcuts]\nsave=abc,-\n=1,2\n"
        "[SampleFolders]\n";
    for (int i = 0; i < 4000; ++i) text += "D:\\samples\\kit" + std::to_string(4000 - i) + "=kit\n";
    settings->write(text);
    project->readOption("rec-latency", 0);
    project->readOption("multicore", 1);
    CSetupDialog* d = open();
    EXPECT_EQ(d->content->children->count, 0);  // page -2147483648: none
    for (int page : {0, 1, 3, 4, 5, 6, 2}) {
        clickTab(page);
        EXPECT_EQ(d->page, page);
    }
    ASSERT_NE(pageControl<CValueBox>(d, "latency"), nullptr);
    EXPECT_EQ(pageControl<CValueBox>(d, "latency")->getValue(), 8192);
    EXPECT_EQ(pageControl<CComboBox>(d, "cpu")->selected, 1);
    EXPECT_STREQ(pageControl<CComboBox>(d, "format")->selectedText().text(), "16-bits");
    clickTab(1);
    // A start-up value the list has no entry for selects none.
    EXPECT_EQ(pageControl<CComboBox>(d, "startup")->selected, -1);
    EXPECT_STREQ(pageControl<CComboBox>(d, "startup")->selectedText().text(), "");
    clickTab(4);
    CComboBox* category = pageControl<CComboBox>(d, "category");
    choose(category, 4);
    tick();
    CListBox* folders = pageControl<CListBox>(d, "folders");
    ASSERT_EQ(folders->rowCount(), 4000);
    // In the order of the whole lines: "kit1000=" before "kit1=".
    EXPECT_STREQ(folders->getItem(0)->text.text(), "D:\\samples\\kit1000");
    EXPECT_STREQ(folders->getItem(3999)->text.text(), "D:\\samples\\kit9");
    d->repaint();
    pumpPending();
    EXPECT_EQ(settingsBytes(settings->path), text);
}
