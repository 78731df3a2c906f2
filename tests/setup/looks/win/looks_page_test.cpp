// The Looks page driven by real messages: its buttons and the settings
// they write, the element tree, the property editor's rows, colour boxes,
// palette and dropped images, and the image list editor.
#include <algorithm>

#include "arrangement/song_look_elements.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/color_dialog.h"
#include "framework/gui/divider.h"
#include "framework/gui/file_window.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "framework/gui/view_look_elements.h"
#include "setup/looks/builtin_looks.h"
#include "setup/looks/look_files.h"
#include "setup/looks/win/image_list_editor.h"
#include "setup/looks/win/look_install.h"
#include "setup/looks/win/look_property_panel.h"
#include "../../win/setup_fixture.h"

namespace {

// The main window's elements the toolkit does not register, with their
// editing flags: stand-ins, as the setup library has no main window.
struct CLooksTestElement {
    // The key that findLookElement() looks up and the name the element is registered under.
    const char* name;
    // Handed to addElement() unchanged. The flags decide which rows and fill kinds the property
    // editor offers.
    int32_t flags;
};
// The order is free, as a name that is already registered is skipped. A name added here raises the
// element count that the tree test compares with.
const CLooksTestElement kLooksMainElements[] = {
    {"logo", 0x104},           {"mainbar", 0x117},       {"maindisplay", 0x167},     {"maindisplayposition", 0x20},
    {"gridsnap", 0xc},         {"gridflats", 0xc},       {"transporter", 0x107},     {"transporterpushed", 0x107},
    {"trackmute", 0x56},       {"trackmutepushed", 0x56}, {"tracksolo", 0x56},       {"tracksolopushed", 0x56},
    {"meter", 0x24},           {"loop", 0x7},            {"markers", 0x4},           {"marker", 0x27},
    {"markerselected", 0x67},  {"patterns", 0x27},       {"pattern", 0x67},          {"tempotrack", 0x4},
    {"tempopart", 0x27},       {"FXs", 0x67},            {"FXsHighlight", 0x20},     {"FX", 0x6c},
    {"DFT", 0xc},              {"comps", 0xc},           {"compsitems", 0x77},       {"compsitemsselected", 0x77},
    {"compsmidi", 0xc},        {"compsaudio", 0xc},      {"mixvolknob", 0x147},      {"mixvolrotary", 0x124},
    {"mixmute", 0x56},         {"mixmutepushed", 0x56},  {"mixsolo", 0x56},          {"mixsolopushed", 0x56},
    {"samplerpanel", 0x107},   {"samplerewave", 0x6e},   {"samplerfader", 0x47},     {"samplerfaderbkgnd", 0x57},
    {"effectpanel", 0x107},    {"display", 0x6f},        {"displayselected", 0x67},  {"drumpad", 0x167},
    {"drumpadselected", 0x20}, {"chordpad", 0x167},      {"chordpadselected", 0x20}, {"chordpadled", 0x4c},
};
// Taken from the table itself, so the array of elements below keeps the same length and index i
// means the same entry in both.
constexpr int kLooksMainCount = sizeof(kLooksMainElements) / sizeof(kLooksMainElements[0]);
// Static storage keeps the registered pointers valid through every reset and from one test to the
// next. What a test writes into an element can outlive that test, so tests set the fields they
// depend on.
CLookElement looksStandIns[kLooksMainCount];

// Runs as the look's onReset handler. The two library calls come first so that the loop can see
// which names they have taken. The first parameter is not used; everything is registered on the
// second.
void looksRegisterStandIns(CLook*, CLook* look) {
    registerViewLookElements(look);
    registerSongLookElements(look);
    for (int i = 0; i < kLooksMainCount; ++i) {
        // A name found here already belongs to a real element. Skipping it keeps each name
        // registered once, and the table entry at that index simply stays out of the look.
        if (findLookElement(look, kLooksMainElements[i].name)) continue;
        look->addElement(CStr(kLooksMainElements[i].name), &looksStandIns[i], kLooksMainElements[i].flags, 0, 0);
        // Gives every element added here the same known dark grey after registration.
        looksStandIns[i].setFillColor(rgbColor(0x40, 0x40, 0x40));
    }
}

// Kept at file level because the program folder hook is a plain function pointer and cannot carry
// a fixture object with it.
std::string looksProgramDir;
CStr looksTestProgramFolder() { return CStr(looksProgramDir.c_str()); }

// The page's controls of a kind in painting order.
template <typename T>
std::vector<T*> looksControls(CPanel* panel) {
    // collect() takes its filter from the vector's element type, so classes derived from T are
    // gathered as well. This is why buttonXs() has to sort labels out of a list of buttons.
    std::vector<T*> out;
    collect(panel, out);
    return out;
}

class LooksPage : public SetupDialogTest {
protected:
    // The base class runs first, as app.look is used right after it. The folder is stored before
    // its hook is installed, and onReset is set before reset(), so that the elements exist by the
    // time a test asks for them by name.
    void SetUp() override {
        SetupDialogTest::SetUp();
        looksProgramDir = testTempDir();
        looksProgramFolder = &looksTestProgramFolder;
        app.look->onReset = new CLookDelegate(app.look, &looksRegisterStandIns);
        app.look->reset();
        app.look->applyAll();
    }
    // The hook goes back to programFolder only after the base teardown, so whatever that teardown
    // still runs sees the test's folder and not the real one.
    void TearDown() override {
        SetupDialogTest::TearDown();
        looksProgramFolder = &programFolder;
    }
    // Gives null for a name that is not registered, which looksRegisterStandIns() also relies on.
    CLookElement* named(const char* name) { return findLookElement(app.look, name); }
    // Fetched through the dialog on each call, because a rebuild of the page replaces the editor
    // and a kept pointer would then refer to the old one.
    CLookPropertyPanel* editor() { return dialog ? dialog->lookEditor : nullptr; }
    // The editor showing the element, after its rebuild came.
    void show(const char* name) {
        CLookPropertyPanel* e = editor();
        ASSERT_NE(e, nullptr);
        // Read before setElement(), since the rebuild comes with a later tick and is recognised
        // only by the count having moved past this value.
        const int before = e->buildCount;
        // A null name empties the editor, which is a rebuild too and is waited for in the same
        // way.
        e->setElement(name ? named(name) : nullptr);
        waitForRebuild(before);
    }
    // The caller passes the count it read before its action. The wait ends with the first tick
    // that changes the count; after 100 ticks without a change the assertion fails instead of the
    // test hanging.
    void waitForRebuild(int before) {
        for (int i = 0; i < 100 && editor()->buildCount == before; ++i) tick();
        ASSERT_GT(editor()->buildCount, before);
    }
    // The editor's row labels, top to bottom.
    std::string rowLabels() {
        std::string s;
        // Joins the captions with commas, for example "Shape,Fill,Frame", so that one comparison
        // checks both which rows there are and their order.
        for (CLabel* l : looksControls<CLabel>(editor())) s += std::string(s.empty() ? "" : ",") + l->caption.text();
        return s;
    }
    // Null when the page has no such drop-down at present, as many of them exist only for certain
    // fill kinds.
    CComboBox* list(const char* name) { return pageControl<CComboBox>(dialog, name); }
    // A missing drop-down gives an empty string just as an empty one does; the row cases use ""
    // for elements without a fill row.
    std::string entries(const char* name) {
        CComboBox* c = list(name);
        std::string s;
        for (int i = 0; c && i < c->count(); ++i) s += std::string(i ? "," : "") + c->getItem(i).text();
        return s;
    }
    // Sets the drop-down's choice as a user's pick does: the position, then its change.
    void pick(const char* name, int position) {
        // The assertion leaves only this helper, not the calling test. The helper does not wait
        // either: a caller whose choice changes the rows reads buildCount first and calls
        // waitForRebuild() afterwards.
        CComboBox* c = list(name);
        ASSERT_NE(c, nullptr) << name;
        const int before = editor()->buildCount;
        choose(c, position);
        (void)before;
    }
    std::vector<int> buttonXs() {
        std::vector<int> xs;
        // The page content also holds the property editor, whose own buttons have another parent,
        // and labels can turn up among the buttons. Both are left out, so only the page's row of
        // buttons remains.
        for (CButton* b : looksControls<CButton>(dialog->content))
            if (b->parent == dialog->content && !dynamic_cast<CLabel*>(b)) xs.push_back(b->x);
        return xs;
    }
    // Answers the next message box, keeping its text.
    std::string answerMessage() { return messageText; }
    // Empty means that no message box appeared. The Open test's watcher stores the word "shown"
    // here, not the text of the box, and the test clears it between two files.
    std::string messageText;
};

}  // namespace

TEST_F(LooksPage, ButtonsSitAtFixedStepsWithDefaultOnlyWhenTheFileExists) {
    // Page 5 is the Looks page. The temporary program folder has no default.qvl yet, so four
    // buttons are expected.
    CSetupDialog* d = open(5);
    EXPECT_EQ(pageTexts(d)[0], "Light");
    // The step is 72: a button 64 wide and a gap of 8, so 8, 80, 152 and 224.
    EXPECT_EQ(buttonXs(), (std::vector<int>{8, 80, 152, 224}));
    EXPECT_NE(pageControl<CButton>(d, "Open"), nullptr);
    EXPECT_EQ(pageControl<CButton>(d, "Open")->x, 152);
    EXPECT_EQ(pageControl<CButton>(d, "Light")->width, 64);
    EXPECT_EQ(pageControl<CButton>(d, "Light")->height, 18);

    // The name is appended without a separator, so testTempDir() has to end in one. The file is
    // written before the page is opened again because an open page does not gain the button.
    ASSERT_TRUE(saveLookFile(app.look, CStr((looksProgramDir + "default.qvl").c_str())));
    d = open(5);
    EXPECT_EQ(buttonXs(), (std::vector<int>{8, 80, 152, 224, 296}));
    // "Default" takes the third place, where "Open" stood before, and "Save" ends up at 8 + 4 * 72
    // = 296.
    EXPECT_EQ(pageControl<CButton>(d, "Default")->x, 152);
    EXPECT_EQ(pageControl<CButton>(d, "Save")->x, 296);
    CTreeView* tree = pageControl<CTreeView>(d, "elements");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->x, 8);
    EXPECT_EQ(tree->y, 40);
    EXPECT_EQ(tree->width, 128);
    // From the top at 40 down to a margin of 8 above the content's bottom edge; the editor beside
    // it has the same height.
    EXPECT_EQ(tree->height, d->content->height - 40 - 8);
    EXPECT_EQ(editor()->x, 152);
    EXPECT_EQ(editor()->width, 208);
    EXPECT_EQ(editor()->height, d->content->height - 40 - 8);

    // "Default" loads the file and records it with an empty theme.
    named("winbkgnd")->setFillColor(rgbColor(9, 9, 9));
    // Both values start out different from what the button must write, so neither check can pass
    // on what was there before.
    settings->write("[options]\nlook=1\ntheme=c:\\x.qvl\n");
    click(pageControl<CButton>(d, "Default"));
    // The tests of this page show four codes: 0 for Light, 1 for Dark, -1 for a file the user
    // chose and -2 for the default file.
    EXPECT_EQ(settings->readInt("options", "look", 0), -2);
    EXPECT_EQ(settings->read("options", "theme"), "");
    // The file was saved before the colour was changed to 9, 9, 9, so any other colour proves that
    // the file was loaded.
    EXPECT_NE(named("winbkgnd")->fillColor, rgbColor(9, 9, 9));
}

TEST_F(LooksPage, TheTreeHoldsEveryEditableElementOnceAndGroupsEmptyTheEditor) {
    CSetupDialog* d = open(5);
    CTreeView* tree = pageControl<CTreeView>(d, "elements");
    ASSERT_NE(tree, nullptr);
    std::vector<CLookElement*> seen;
    // A std::function, because the lambda calls itself for the children and needs a name it can
    // capture by reference.
    std::function<void(CTreeNode*)> walk = [&](CTreeNode* n) {
        // A null cursor starts at the first child; next() moves it on and returns null after the
        // last.
        CListNode* it = nullptr;
        while (CTreeNode* c = static_cast<CTreeNode*>(n->children->next(it))) {
            EXPECT_FALSE(c->expanded);
            // A node can be opened exactly when it has children, so a leaf offers nothing to
            // expand.
            EXPECT_EQ(c->expandable, c->children->count > 0) << c->text.text();
            // Only nodes standing for an element carry user data. Groups have null there and are
            // not counted.
            if (c->userData) seen.push_back(static_cast<CLookElement*>(c->userData));
            walk(c);
        }
    };
    walk(tree->root);
    // Ten registered elements have no node in the tree; five of them are checked by name below.
    EXPECT_EQ((int)seen.size(), app.look->elementCount - 10);
    // Sorting the pointers puts duplicates side by side for adjacent_find and is also required by
    // the binary_search calls that follow.
    std::sort(seen.begin(), seen.end());
    EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    for (const char* missing : {"ribbon", "ribbonbar", "trackmute", "tempotrack", "samplerfaderbkgnd"})
        EXPECT_FALSE(std::binary_search(seen.begin(), seen.end(), named(missing))) << missing;

    // Searches a single level, not the whole tree, so a path such as Sequencer, Markers, Bkgnd is
    // followed step by step. Returns null when no child has the text.
    auto nodeNamed = [](CTreeNode* parent, const char* text) -> CTreeNode* {
        CListNode* it = nullptr;
        while (CTreeNode* c = static_cast<CTreeNode*>(parent->children->next(it)))
            if (c->text == text) return c;
        return nullptr;
    };
    CTreeNode* sequencer = nodeNamed(tree->root, "Sequencer");
    CTreeNode* markers = sequencer ? nodeNamed(sequencer, "Markers") : nullptr;
    ASSERT_NE(markers, nullptr);
    CTreeNode* bkgnd = nodeNamed(markers, "Bkgnd");
    ASSERT_NE(bkgnd, nullptr);
    // Elements and groups alternate, so each selection differs from the one before: the editor has
    // to fill and empty itself in turn. "Markers" is a group although an element has the same
    // name; that element hangs on its "Bkgnd" child.
    const std::pair<CTreeNode*, CLookElement*> cases[] = {
        {bkgnd, named("markers")}, {sequencer, nullptr}, {nodeNamed(tree->root, "Window"), named("winbkgnd")},
        {markers, nullptr}};
    for (const auto& c : cases) {
        const int before = editor()->buildCount;
        // Setting the field alone tells nobody. The select() call after it reports the new
        // selection, and the editor follows with a later tick.
        tree->selected = c.first;
        tree->select(false);
        waitForRebuild(before);
        EXPECT_EQ(editor()->element, c.second) << c.first->text.text();
        // For a group the editor must hold no controls at all, not just a null element.
        EXPECT_EQ(editor()->children->count == 0, c.second == nullptr) << c.first->text.text();
    }
}

TEST_F(LooksPage, LightAndDarkInstallRecordAndRebuildThePageAfterTheirHandler) {
    // A theme path is stored first to show that the Light button writes the look number and leaves
    // the path alone.
    settings->write("[options]\ntheme=c:\\looks\\blue.qvl\n");
    CSetupDialog* d = open(5);
    // Marked, not compared by address: a new editor may take the freed
    // one's memory.
    editor()->name = "the editor before the rebuild";
    // Counts builds of the whole page; the editor has a buildCount of its own that the other tests
    // use.
    const int builds = d->buildCount;
    click(pageControl<CButton>(d, "Light"));
    // The fallback of -9 is no valid look number, so a missing entry cannot be mistaken for 0.
    EXPECT_EQ(settings->readInt("options", "look", -9), 0);
    EXPECT_EQ(settings->read("options", "theme"), "c:\\looks\\blue.qvl");
    EXPECT_EQ(named("winbkgnd")->fillColor, rgbColor(0xD0, 0xD0, 0xD0));
    // The rebuild deletes the clicked button, so it waits for a tick after the handler has
    // returned. The loop allows 20 ticks, and the check after it wants exactly one build.
    for (int i = 0; i < 20 && d->buildCount == builds; ++i) tick();
    EXPECT_EQ(d->buildCount, builds + 1);
    EXPECT_NE(std::string(editor()->name.text()), "the editor before the rebuild");
    EXPECT_EQ(editor()->element, nullptr);
    // The button is looked up again, as the one from before the rebuild went with the old page.
    click(pageControl<CButton>(d, "Dark"));
    for (int i = 0; i < 20 && d->buildCount == builds + 1; ++i) tick();
    EXPECT_EQ(settings->readInt("options", "look", -9), 1);
    EXPECT_EQ(named("winbkgnd")->fillColor, rgbColor(0x46, 0x46, 0x46));
    EXPECT_EQ(d->buildCount, builds + 2);
}

TEST_F(LooksPage, OpenRecordsOnlyALookFileAndSaveStartsBesideIt) {
    // The result is ignored on purpose of reuse: the call fails harmlessly when the folder is
    // still there from an earlier run.
    CreateDirectoryA("c:\\looks", nullptr);
    // Marks blue.qvl with a colour of its own. The Dark look installed before the page opens
    // replaces it, so seeing 1, 2, 3 again later proves that the file was read.
    named("winbkgnd")->setFillColor(rgbColor(1, 2, 3));
    ASSERT_TRUE(saveLookFile(app.look, CStr("c:\\looks\\blue.qvl")));
    // A PNG under the look extension gets past the file window by its name, so the refusal has to
    // come from its content. FALSE lets the copy overwrite an older one.
    CopyFileA(testDataPath("looks/wide_100x40.png").c_str(), "c:\\looks\\picture.qvl", FALSE);
    installBuiltinLook(app.look, builtinLookDark);
    CSetupDialog* d = open(5);

    // Both watchers are set up before the click, because the click returns only when the file
    // window has closed. The second one fires only if a message box appears, which the caller
    // tells by messageText.
    auto openFile = [&](const char* file) {
        CWhenReady choose(&app, [&] { return d->runningChild && isShown(d->runningChild); }, [&] {
            CFileWindow* w = static_cast<CFileWindow*>(d->runningChild);
            EXPECT_EQ(w->name, "Open...");
            // Moves the window to the folder first, so the bare file name typed next is found
            // there.
            w->fillList(CStr("c:\\looks\\"), true);
            w->nameField->text = file;
            // Return is posted, not sent, so the window handles it after this callback has ended.
            postKey(w, VK_RETURN);
        });
        CWhenReady message(&app, [&] { return dynamic_cast<CMessageBox*>(shownAbove(&app, d)) != nullptr; }, [&] {
            messageText = "shown";
            postKey(shownAbove(&app, d), VK_RETURN);
        });
        click(pageControl<CButton>(d, "Open"));
        EXPECT_TRUE(choose.done);
    };
    // Not a look: a message; the look and the settings as they were.
    openFile("picture.qvl");
    EXPECT_EQ(messageText, "shown");
    // Still the fallback, so the refused file left no look number behind.
    EXPECT_EQ(settings->readInt("options", "look", -9), -9);
    EXPECT_EQ(named("winbkgnd")->fillColor, rgbColor(0x46, 0x46, 0x46));

    // Without this the word from the refused file would remain and the next check would fail.
    messageText.clear();
    openFile("blue.qvl");
    EXPECT_EQ(messageText, "");
    EXPECT_EQ(settings->readInt("options", "look", -9), -1);
    EXPECT_EQ(settings->read("options", "theme"), "c:\\looks\\blue.qvl");
    EXPECT_EQ(named("winbkgnd")->fillColor, rgbColor(1, 2, 3));

    CWhenReady save(&app, [&] { return d->runningChild && isShown(d->runningChild); }, [&] {
        CFileWindow* w = static_cast<CFileWindow*>(d->runningChild);
        EXPECT_EQ(w->name, "Save as");
        // The starting folder comes from the theme path that opening blue.qvl has just recorded.
        EXPECT_STRCASEEQ(w->getFolder().text(), "c:\\looks\\");
        // The whole path without its extension, as a typed absolute name.
        EXPECT_STRCASEEQ(w->nameField->text.text(), "c:\\looks\\blue");
        // Typed without an extension; the settings and the file on disk are then expected to have
        // .qvl added.
        w->nameField->text = "green";
        postKey(w, VK_RETURN);
    });
    click(pageControl<CButton>(d, "Save"));
    EXPECT_TRUE(save.done);
    EXPECT_EQ(settings->readInt("options", "look", -9), -1);
    EXPECT_STRCASEEQ(settings->read("options", "theme").c_str(), "c:\\looks\\green.qvl");
    CMemStream written;
    EXPECT_TRUE(written.loadFromFile(CStr("c:\\looks\\green.qvl")));
    // Loading succeeds for any file, so the content is tested as well.
    EXPECT_TRUE(isLookFileData(&written));
    // A file left behind would let the load above succeed in a later run even if nothing had been
    // saved.
    DeleteFileA("c:\\looks\\green.qvl");
}

struct CLooksRowCase {
    const char* element;
    // Captions as rowLabels() joins them, top to bottom.
    const char* labels;
    // Entries of the fill drop-down in order, or "" for an element that has no such drop-down.
    const char* fills;
};

TEST_F(LooksPage, TheEditorShowsTheRowsTheFlagsAllow) {
    open(5);
    const CLooksRowCase cases[] = {
        {"menubar", "Shape,Fill,Frame,Separator,Text", "None,Solid,Texture"},
        {"panel", "Shape,Fill,Frame", "Solid"},
        {"drumpad", "Shape,Fill,Frame,Text,Decoration", "Solid,Texture,Image"},
        {"winclose", "Fill,Frame,Decoration", "None,Solid,Texture"},
        {"maindisplayposition", "Text", ""},
        {"step-rec", "Frame", ""},
    };
    for (const CLooksRowCase& c : cases) {
        show(c.element);
        EXPECT_EQ(rowLabels(), c.labels) << c.element;
        EXPECT_EQ(entries("fill"), c.fills) << c.element;
    }

    // Solid only shows at position 0 whatever is stored.
    named("panel")->fill = lookFillImage;
    show("panel");
    EXPECT_EQ(list("fill")->selected, 0);
    EXPECT_EQ(list("fill")->x, 64);
    // The first row stands at 8 and the fill row 32 further down, with a divider between them at
    // 32.
    EXPECT_EQ(list("fill")->y, 40);
    EXPECT_NE(pageControl<CButton>(dialog, "images"), nullptr);
    EXPECT_EQ(list("shape")->y, 8);
    std::vector<CDivider*> dividers = looksControls<CDivider>(editor());
    ASSERT_FALSE(dividers.empty());
    EXPECT_EQ(dividers[0]->y, 32);
    // The divider ends 8 pixels before the editor's right edge.
    EXPECT_EQ(dividers[0]->x + dividers[0]->width, editor()->width - 8);
    show(nullptr);
    EXPECT_EQ(editor()->children->count, 0);
}

// A solid-only element offers only "Solid", yet paints the fill it holds
// (a look file's, or one copied from another element): the row beside the
// list shows that fill's controls, so they can be edited.
TEST_F(LooksPage, ASolidOnlyElementShowsTheControlsOfTheFillItHolds) {
    open(5);
    struct Case {
        const char* element;
        int32_t fill, texture;
        const char* controls;  // the editor's named controls, in order
    } cases[] = {
        {"panel", lookFillNone, 0, "shape,fill,frame"},
        {"panel", lookFillSolid, 0, "shape,fill,fillcolor,frame"},
        {"panel", lookFillTexture, lookTextureGlossy, "shape,fill,texture,fillcolor,effect,frame"},
        {"panel", lookFillTexture, lookTextureGradient, "shape,fill,texture,fillcolor,fillcolor2,direction,frame"},
        {"panel", lookFillImage, 0, "shape,fill,images,frame"},
        {"display", lookFillTexture, lookTextureGradient,
         "shape,fill,texture,fillcolor,fillcolor2,direction,frame,textcolor,symbolcolor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " fill " + std::to_string(c.fill) + "/" + std::to_string(c.texture));
        CLookElement* e = named(c.element);
        ASSERT_NE(e, nullptr);
        // Written straight into the element, past the editor, so show() is needed afterwards to
        // build the rows for the new values.
        e->fill = c.fill;
        e->texture = c.texture;
        // Fixes the frame at 0 for every case, so the frame row contributes the same single name
        // whatever the element held before.
        e->frame = 0;
        show(c.element);
        std::string names;
        std::vector<CControl*> all;
        collect(editor(), all);
        for (CControl* k : all)
            if (!k->name.isEmpty()) names += std::string(names.empty() ? "" : ",") + k->name.text();
        EXPECT_EQ(names, c.controls);
        EXPECT_EQ(entries("fill"), "Solid");
        EXPECT_EQ(list("fill")->selected, 0);
        // The list of the fill row's second column stands at 136 on that row.
        if (CComboBox* texture = list("texture")) {
            EXPECT_EQ(texture->x, 136);
            EXPECT_EQ(texture->y, list("fill")->y);
        }
    }
}

TEST_F(LooksPage, TexturesGlossyAndGradientRowsWriteIntoTheElement) {
    open(5);
    CLookElement* caption = named("caption");
    // A known colour to start from, set before the editor reads the element.
    caption->setFillColor(rgbColor(10, 20, 30));
    show("caption");
    int before = editor()->buildCount;
    // The entries are "None,Solid,Texture", so position 2 is the texture fill. The element changes
    // at once, but the texture list exists only after the rebuild.
    pick("fill", 2);  // "Texture"
    EXPECT_EQ(caption->fill, lookFillTexture);
    waitForRebuild(before);
    ASSERT_NE(list("texture"), nullptr);
    EXPECT_EQ(entries("texture"), "Glossy,Gradient");
    EXPECT_EQ(list("texture")->x, 136);

    // Changes the element behind the editor's back, so the rows are built again before the slider
    // is read.
    caption->setGlossy(rgbColor(10, 20, 30), 0.25f);
    show("caption");
    CLookSlider* slider = pageControl<CLookSlider>(dialog, "effect");
    ASSERT_NE(slider, nullptr);
    // The slider works in hundredths of the element's value: 0.25 shows as 25, and 40 is written
    // back as 0.4.
    EXPECT_EQ(slider->value, 25);
    EXPECT_EQ(slider->x, 104);
    // Rows belonging to one group follow each other in steps of 24.
    EXPECT_EQ(slider->y, list("fill")->y + 24);
    slider->setValue(40);
    EXPECT_FLOAT_EQ(caption->effect, 0.4f);

    // Read anew, because the rebuilds since the last wait have already moved the count.
    before = editor()->buildCount;
    pick("texture", 1);
    EXPECT_EQ(caption->texture, lookTextureGradient);
    waitForRebuild(before);
    CColorBox* c1 = pageControl<CColorBox>(dialog, "fillcolor");
    CColorBox* c2 = pageControl<CColorBox>(dialog, "fillcolor2");
    ASSERT_TRUE(c1 && c2);
    const int fillY = list("fill")->y;
    EXPECT_EQ(c1->x, 64);
    EXPECT_EQ(c2->x, 100);
    EXPECT_EQ(c1->y, fillY + 24);
    // A gradient takes three lines: the kind, the two colours 24 below it and the direction 48
    // below it.
    EXPECT_EQ(list("direction")->y, fillY + 48);
    EXPECT_EQ(entries("direction"), "Left,Top,Horz,Vert");

    // 7 matches none of the four directions. The list then shows its first entry but must not
    // write it back, so just looking at an element leaves its value as it was.
    caption->fillAlign = 7;
    show("caption");
    EXPECT_EQ(list("direction")->selected, 0);
    EXPECT_EQ(caption->fillAlign, 7);
    // The value is written by the time the pick returns, so there is no rebuild to wait for.
    pick("direction", 3);
    EXPECT_EQ(caption->fillAlign, 4096);
}

TEST_F(LooksPage, ReplaceChangesFillsTextsAndDecorationsButNoFrameOrSeparator) {
    installBuiltinLook(app.look, builtinLookDark);
    open(5);
    // The colour to be replaced and its successor; both are plain greys, so red, green and blue
    // are equal in each.
    const Color old = rgbColor(0x28, 0x28, 0x28), fresh = rgbColor(0x30, 0x30, 0x30);
    // Pairs each element with a copy of its settings, as the element itself is overwritten by the
    // replacement.
    struct Before {
        CLookElement* e;
        CLookSettings s;
    };
    std::vector<Before> before;
    // Copies only the settings part of the element, which is all the comparison needs.
    for (int i = 0; i < app.look->elementCount; ++i) before.push_back({app.look->elements[i], *app.look->elements[i]});
    show("menusel");  // fill #282828
    CColorBox* box = pageControl<CColorBox>(dialog, "fillcolor");
    ASSERT_NE(box, nullptr);
    int rows = 0, menuHeight = 0, colours = 0;
    // The palette and the colour dialog each run inside the click below, so both watchers must
    // stand ready before it.
    CWhenReady palette(&app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; }, [&] {
        CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
        rows = menu->items->count;
        // Counted while the menu is open, before the replacement can change the palette.
        colours = app.look->paletteCount;
        menuHeight = menu->getSize().y;
        EXPECT_EQ(menu->itemAt(0)->text, "Replace");
        menu->activate(menu->itemAt(0), true);
    });
    CWhenReady colour(&app, [&] { return dynamic_cast<CColorDialog*>(shownAbove(&app, dialog)) != nullptr; }, [&] {
        CColorDialog* c = static_cast<CColorDialog*>(shownAbove(&app, dialog));
        EXPECT_EQ(c->name, "Color");
        // The dialog must start from the box's present colour; that is also the colour looked for
        // in the other elements.
        EXPECT_EQ(rgbColor(c->red, c->green, c->blue), old);
        c->setColor(0x30, 0x30, 0x30);
        c->closeWithResult(resultOk);
    });
    click(box, box->width - 4, 9);
    EXPECT_TRUE(palette.done);
    EXPECT_TRUE(colour.done);
    // One row for each colour, plus "Replace" and a separator.
    EXPECT_EQ(rows, colours + 2);
    EXPECT_LE(menuHeight, 768);
    int changed = 0;
    for (const Before& b : before) {
        const CLookElement* e = b.e;
        // Pointers to members let one loop check the four colours that take part. A field that did
        // not hold the old colour is not checked here.
        for (auto field : {&CLookSettings::fillColor, &CLookSettings::fillColor2, &CLookSettings::textColor,
                           &CLookSettings::symbolColor}) {
            if (b.s.*field == old) {
                EXPECT_EQ(e->*field, fresh) << e->name;
                ++changed;
            }
        }
        // Compared with the copy for every element, including those whose frame or separator held
        // the old colour.
        EXPECT_EQ(e->frameColor, b.s.frameColor) << e->name;
        EXPECT_EQ(e->separatorColor, b.s.separatorColor) << e->name;
    }
    // Makes sure that the loop met enough matching fields; with none it would pass without
    // checking anything.
    EXPECT_GT(changed, 10);
    EXPECT_EQ(named("menusel")->fillColor, fresh);
}

TEST_F(LooksPage, TwoPngsDroppedOnTheEditorJoinTheLookAndTheSecondShows) {
    CSetupDialog* d = open(5);
    show("transporter");
    // The new images are appended, so this count is also the index of the first one dropped.
    const int images = app.look->images.count;
    // The editor's corner within the dialog; the drop point is given in the dialog's coordinates
    // and must fall inside the editor.
    const CPoint at = d->controlOrigin(editor());
    dropFiles(d, {testDataPath("looks/wide_100x40.png"), testDataPath("looks/transport_130x25.png")}, at.x + 100,
              at.y + 150);
    pumpPending();
    ASSERT_EQ(app.look->images.count, images + 2);
    CLookElement* t = named("transporter");
    EXPECT_EQ(t->fill, lookFillImage);
    // Index images + 1 is the second file, so with several files the last one becomes the fill.
    EXPECT_EQ(t->fillImage, app.look->images.getAt(images + 1));
    // An image is named after its file, without folder and extension.
    EXPECT_STREQ(t->fillImage->getName().text(), "transport_130x25");
    // Not on an element without the image flag.
    show("caption");
    dropFiles(d, {testDataPath("looks/wide_100x40.png")}, at.x + 100, at.y + 150);
    pumpPending();
    // The drop is refused as a whole: the picture does not even join the look's list.
    EXPECT_EQ(app.look->images.count, images + 2);
}

TEST_F(LooksPage, EveryFillKindShowsItsListsAt64By18) {
    open(5);
    CLookElement* e = named("caption");
    struct Case {
        int32_t fill, texture;
    } cases[] = {{lookFillSolid, 0}, {lookFillTexture, lookTextureGlossy}, {lookFillTexture, lookTextureGradient},
                 {lookFillImage, 0}};
    for (const Case& c : cases) {
        // Fill and texture folded into one number, to tell in a failure message which case it was.
        SCOPED_TRACE(c.fill * 10 + c.texture);
        e->fill = c.fill;
        e->texture = c.texture;
        show("caption");
        // Every drop-down 64 x 18, whatever its longest entry ("Gradient"),
        // in the first column at 64 or the second at 136, clear of its
        // neighbours.
        std::vector<CComboBox*> lists = looksControls<CComboBox>(editor());
        ASSERT_FALSE(lists.empty());
        for (CComboBox* l : lists) {
            EXPECT_EQ(l->width, 64) << l->name.text();
            EXPECT_EQ(l->height, 18) << l->name.text();
            EXPECT_TRUE(l->x == 64 || l->x == 136) << l->name.text() << " at " << l->x;
        }
        std::vector<CControl*> all;
        collect(editor(), all);
        // Compares visible neighbours on the same line. Taking only pairs with a left of b checks
        // each pair once. A list at 64 that is 64 wide ends at 128, clear of the second column at
        // 136.
        for (CControl* a : all)
            for (CControl* b : all)
                if (a != b && a->parent == editor() && b->parent == editor() && a->visible && b->visible &&
                    a->y == b->y && a->x < b->x && !dynamic_cast<CLabel*>(a) && !dynamic_cast<CLabel*>(b)) {
                    EXPECT_LE(a->x + a->width, b->x) << a->name.text() << " runs into " << b->name.text();
                }
    }
}

class ImageListEditorTest : public LooksPage {
protected:
    CImageListEditor* make(CLookElement* e) {
        // Created directly rather than through the editor's button, so the window does not run
        // modally and the test goes on while it is open.
        CImageListEditor* w = keep(new CImageListEditor(&app, owner, app.look, e));
        w->show(true);
        pumpPending();
        return w;
    }
    CLookImage* addImage(const char* file) {
        // Handed to the look's list by pointer and not deleted here. Images are appended, so the
        // order of the calls gives their row numbers.
        CLookImage* img = new CLookImage;
        EXPECT_TRUE(img->loadFile(CStr(testDataPath(file).c_str())));
        app.look->images.add(img);
        return img;
    }
};

TEST_F(ImageListEditorTest, SixImagesInAThreeHundredPixelAreaAndClicksByRow) {
    // Each row is 96 high, so six images make the total of 576 that the scroll bar must report.
    for (int i = 0; i < 6; ++i) addImage("looks/wide_100x40.png");
    CImageListEditor* w = make(named("transporter"));
    EXPECT_EQ(w->name, "Image list");
    // All three bits of the mask have to be set, not just one of them.
    EXPECT_EQ(w->flags & 0x64, 0x64);
    EXPECT_EQ(w->getSize().x, 256);
    EXPECT_EQ(w->getSize().y, 512);
    EXPECT_EQ(w->minWidth, 256);
    EXPECT_EQ(w->minHeight, 256);
    // Assumes that the area grows by as much as the window does. If it were 440 high, the window
    // would become 512 + 300 - 440 = 372 high and the area exactly 300.
    w->setSize(w->getSize().x, 512 + 300 - w->area->height);
    pumpPending();
    ASSERT_EQ(w->area->height, 300);
    EXPECT_EQ(w->scroll->total, 576);
    // The furthest position puts the last row at the bottom of the area: 576 - 300 = 276.
    EXPECT_EQ(w->scroll->maximum, 576 - 300);
    // With the list scrolled by 100, a click 200 down the area hits 300 in the list, and 300 / 96
    // falls in row 3.
    w->scroll->setPosition(100);
    const CPoint a = w->controlOrigin(w->area);
    // A full second later by the test clock, so the press cannot count as the second half of a
    // double click.
    setTestClock(clock += 1000);
    sendMouse(w, WM_LBUTTONDOWN, a.x + 20, a.y + 200, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, a.x + 20, a.y + 200);
    EXPECT_EQ(w->selected, 3);
    // The wheel stays within the list.
    sendWheel(w, a.x + 20, a.y + 20, -120 * 50);
    EXPECT_EQ(w->scroll->position, 276);
    sendWheel(w, a.x + 20, a.y + 20, 120 * 50);
    EXPECT_EQ(w->scroll->position, 0);
    // The buttons, 40 x 24, 8 from the bottom at x 8, 56, 104, 152 and 200,
    // however wide their captions.
    int x = 8;
    for (const char* b : {"OK", "Cancel", "Add", "Replace", "Delete"}) {
        CButton* button = nullptr;
        for (CButton* c : looksControls<CButton>(w))
            if (c->caption == b) button = c;
        ASSERT_NE(button, nullptr) << b;
        EXPECT_EQ(button->x, x) << b;
        EXPECT_EQ(button->width, 40) << b;
        EXPECT_EQ(button->height, 24) << b;
        EXPECT_EQ(button->y + button->height, w->client->height - 8) << b;
        // 40 for the button and 8 for the gap; the fifth one ends at 240 in the window's width of
        // 256.
        x += 48;
    }
}

// The editor stands just below the "..." button, also low on the screen,
// where it then reaches past the work area's bottom.
TEST_F(ImageListEditorTest, OpenedLowOnTheScreenItStandsJustBelowItsButton) {
    CSetupDialog* d = open(5);
    show("transporter");
    // The button that opens the image list exists only for an image fill, so the element is
    // changed and then shown once more.
    named("transporter")->fill = lookFillImage;
    show("transporter");
    CButton* dots = pageControl<CButton>(d, "images");
    ASSERT_NE(dots, nullptr);
    const CRect work = getWorkArea();
    const CPoint dotsAt = d->controlOrigin(dots);
    // Places the dialog so that the button's top lies 60 pixels above the work area's bottom, far
    // too little for a window 512 high.
    d->move(d->getPosition(false).x, work.bottom - dotsAt.y - 60);
    // Read after the move, as the expected place is worked out from where the dialog really
    // stands.
    const CPoint dialogAt = d->getPosition(false);
    // Filled in by the watcher, because the window has closed by the time click() returns.
    CPoint at = {0, 0}, size = {0, 0};
    CWhenReady run(&app, [&] { return dynamic_cast<CImageListEditor*>(editor()->runningChild) != nullptr; }, [&] {
        CImageListEditor* w = static_cast<CImageListEditor*>(editor()->runningChild);
        at = w->getPosition(false);
        size = w->getSize();
        // Ends the modal run; without it the click below would not return.
        w->onCancel(nullptr);
    });
    click(dots);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(size.x, 256);
    EXPECT_EQ(size.y, 512);
    EXPECT_EQ(at.x, dialogAt.x + dotsAt.x);
    EXPECT_EQ(at.y, dialogAt.y + dotsAt.y + dots->height);
    EXPECT_GT(at.y + size.y, work.bottom);
}

// A device change while the editor's image list runs rebuilds the Looks
// page only once the list has closed and its button's handler returned.
TEST_F(ImageListEditorTest, ADeviceChangeWaitsForTheImageListToClose) {
    CSetupDialog* d = open(5);
    named("transporter")->fill = lookFillImage;
    show("transporter");
    CButton* dots = pageControl<CButton>(d, "images");
    ASSERT_NE(dots, nullptr);
    const int before = d->buildCount;
    // A start value that no build count can have, so the later check fails if the watcher never
    // ran.
    int buildsWhileOpen = -1;
    CWhenReady run(&app, [&] { return dynamic_cast<CImageListEditor*>(editor()->runningChild) != nullptr; }, [&] {
        CImageListEditor* w = static_cast<CImageListEditor*>(editor()->runningChild);
        setupDeviceChanged();
        // Gives a waiting rebuild the chance to happen while the list is still open; the count
        // must not move.
        tick();
        buildsWhileOpen = d->buildCount;
        w->onCancel(nullptr);
    });
    click(dots);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(buildsWhileOpen, before);
    // One tick after the handler has returned is enough for the postponed rebuild.
    tick();
    EXPECT_EQ(d->buildCount, before + 1);
    EXPECT_NE(pageControl<CButton>(d, "Light"), nullptr);
}

TEST_F(ImageListEditorTest, AddThenCancelKeepsTheImageOnTheElement) {
    CSetupDialog* d = open(5);
    show("transporter");
    CLookElement* t = named("transporter");
    t->fill = lookFillImage;
    show("transporter");
    CButton* dots = pageControl<CButton>(d, "images");
    ASSERT_NE(dots, nullptr);
    const std::string folder = testDataPath("looks/");
    bool shown = false;
    CWhenReady run(&app, [&] { return dynamic_cast<CImageListEditor*>(editor()->runningChild) != nullptr; }, [&] {
        CImageListEditor* w = static_cast<CImageListEditor*>(editor()->runningChild);
        shown = true;
        // Set up inside the outer watcher, since the window it observes exists only now. onAdd()
        // runs the file window and returns when that has closed.
        CWhenReady file(&app, [&] { return w->runningChild && isShown(w->runningChild); }, [&] {
            CFileWindow* f = static_cast<CFileWindow*>(w->runningChild);
            f->fillList(CStr(folder.c_str()), true);
            f->nameField->text = "wide_100x40.png";
            postKey(f, VK_RETURN);
        });
        w->onAdd(nullptr);
        EXPECT_TRUE(file.done);
        // The image just added is last in the list and becomes the selected row.
        EXPECT_EQ(w->selected, app.look->images.count - 1);
        w->onCancel(nullptr);
    });
    click(dots);
    EXPECT_TRUE(shown);
    // The look starts without images, so the count of 1 is the one added here, and Cancel has not
    // taken it away.
    ASSERT_EQ(app.look->images.count, 1);
    EXPECT_EQ(t->fillImage, app.look->images.getAt(0));
    // The editor must have let go of the closed window, or it would still seem to be running a
    // child.
    EXPECT_EQ(editor()->runningChild, nullptr);
}

// A knob filmstrip 8192 pixels high dropped on the editor joins the look's
// images like any other PNG, and shows its first frame's rows.
TEST_F(ImageListEditorTest, ATallFilmstripDroppedOnTheEditorJoinsTheList) {
    CImageListEditor* w = make(named("transporter"));
    const int before = app.look->images.count;
    const CPoint a = w->controlOrigin(w->area);
    // Set by the watcher below if any window appears above the list, as a refusal would. The
    // watcher also answers it, so the drop cannot get stuck.
    bool refused = false;
    CWhenReady box(&app, [&] { return shownAbove(&app, w) != nullptr; }, [&] {
        refused = true;
        postKey(shownAbove(&app, w), VK_RETURN);
    }, nullptr, 3000);
    dropFiles(w, {testDataPath("looks/knob_64x8192.png")}, a.x + 20, a.y + 20);
    pumpPending();
    EXPECT_FALSE(refused);
    ASSERT_EQ(app.look->images.count, before + 1);
    CLookImage* knob = static_cast<CLookImage*>(app.look->images.getAt(before));
    EXPECT_EQ(knob->width, 64);
    EXPECT_EQ(knob->height, 8192);
    // The scroll total grows by one row of 96 whatever the picture's height; 8192 pixels do not
    // make a taller row.
    EXPECT_EQ(w->scroll->total, (before + 1) * 96);
    w->repaint();
    pumpPending();
    // Thumbnails are made on timer ticks after the painting, so the test ticks until none is
    // missing, at most 50 times.
    for (int i = 0; i < 50 && w->missingThumbnails() > 0; ++i) tick();
    CBitmap* thumb = nullptr;
    // Only reports whether the thumbnail is there already and hands it out; it does not make one.
    ASSERT_TRUE(w->madeThumbnail(knob, &thumb));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width, 64);
    EXPECT_EQ(pixelAt(*thumb, 10, 0), rgbColor(255, 165, 0));  // the strip's top
    w->repaint();
    pumpPending();
    saveScreenshot(w, "image_list_tall_filmstrip");
}

TEST_F(ImageListEditorTest, DeletingAnImageUsedByTwoElementsClearsBoth) {
    // This image becomes row 0 and the next one row 1, the row deleted below.
    CLookImage* a = addImage("looks/wide_100x40.png");
    CLookImage* b = addImage("looks/transport_130x25.png");
    named("transporter")->setFillImage(b);
    named("logo")->setFillImage(b);
    named("drumpad")->setFillImage(a);
    CImageListEditor* w = make(named("transporter"));
    w->selected = 1;
    w->onDelete(nullptr);
    EXPECT_EQ(app.look->images.count, 1);
    EXPECT_EQ(named("transporter")->fillImage, nullptr);
    EXPECT_EQ(named("logo")->fillImage, nullptr);
    // Only the picture is cleared. The fill kind stays at image, so the element has an image fill
    // without an image.
    EXPECT_EQ(named("logo")->fill, lookFillImage);
    EXPECT_EQ(named("drumpad")->fillImage, a);
    EXPECT_EQ(w->scroll->total, 96);
    w->repaint();
    pumpPending();
    // A double click confirms the row.
    const CPoint o = w->controlOrigin(w->area);
    // Far enough from any earlier click to count as a first press; the 100 added later keep the
    // second press within the double click time.
    setTestClock(clock += 1000);
    sendMouse(w, WM_LBUTTONDOWN, o.x + 10, o.y + 10, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, o.x + 10, o.y + 10);
    setTestClock(clock += 100);
    sendMouse(w, WM_LBUTTONDOWN, o.x + 10, o.y + 10, MK_LBUTTON);
    // The second press alone confirms, before its button is released.
    EXPECT_TRUE(w->confirmed);
    EXPECT_EQ(w->selected, 0);
}

// "Replace", a separator and every colour one below the other; a palette
// taller than the screen scrolls in the menu, and its last colours are
// chosen as the first.
TEST_F(LooksPage, AFullPaletteIsOneScrollingColumn) {
    open(5);
    // Bound to the palette's count and not to i, so the loop ends only when the palette is full.
    // The red part follows i, which keeps the colours distinct.
    for (int i = 0; app.look->paletteCount < CLookElements::maxPaletteColors; ++i)
        app.look->addPaletteColor(rgbColor(i & 0xFF, (i * 7) & 0xFF, 200));
    show("menusel");
    CColorBox* box = pageControl<CColorBox>(dialog, "textcolor");
    ASSERT_NE(box, nullptr);
    CPoint size = {0, 0};
    int chosen = -1, scrollRange = 0;
    CWhenReady palette(&app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; }, [&] {
        CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
        size = menu->getSize();
        scrollRange = menu->scrollRange;
        // 128 colours, "Replace" and the separator.
        EXPECT_EQ(menu->items->count, 130);
        int columns = 0, lastY = -1;
        for (int i = 0; i < menu->items->count; ++i) {
            CMenuItem* item = menu->itemAt(i);
            if (item->x != 0) ++columns;
            // Strictly growing y together with x at 0 for every item means a single column.
            EXPECT_GT(item->y, lastY) << i;
            lastY = item->y;
        }
        EXPECT_EQ(columns, 0);
        saveScreenshot(menu, "looks_palette");
        // The last colour, out of sight at first, by the keys.
        chosen = 127;
        postKey(menu, VK_END);
        postKey(menu, VK_RETURN);
    });
    click(box, box->width - 4, 9);
    EXPECT_TRUE(palette.done);
    const CRect work = getWorkArea();
    // A positive range shows that the menu could not fit all its items and has to scroll.
    EXPECT_GT(scrollRange, 0);
    // The work area's height, framed (the toolkit's tall menu).
    EXPECT_LE(size.y, work.bottom - work.top + 6);
    EXPECT_LE(size.x, work.right - work.left);
    EXPECT_EQ(named("menusel")->textColor, app.look->paletteColors[chosen]);
}

TEST_F(ImageListEditorTest, AThumbnailHoldsOnlyWhatARowShows) {
    CLookImage* knob = addImage("looks/knob_48x1440.png");
    CLookImage* wide = addImage("looks/wide_100x40.png");
    CImageListEditor* w = make(named("transporter"));
    // 88 is the height a row leaves for its picture: 96 less 4 above and 4 below. The strip is cut
    // to its top 88 lines and not scaled, so its width stays 48.
    CBitmap* k = w->thumbnail(knob, 88);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->width, 48);
    EXPECT_EQ(k->height, 88);
    EXPECT_EQ(pixelAt(*k, 10, 0), rgbColor(255, 165, 0));  // the gradient's top
    CBitmap* o = w->thumbnail(wide, 88);
    ASSERT_NE(o, nullptr);
    // A picture lower than the limit keeps its size; the pixel at 99, 39 checks its far corner.
    EXPECT_EQ(o->width, 100);
    EXPECT_EQ(o->height, 40);
    EXPECT_EQ(pixelAt(*o, 99, 39), rgbColor(255, 165, 0));
    EXPECT_EQ(w->thumbnail(wide, 88), o);  // made once

    // A window opened on images not seen yet shows at once and makes the
    // thumbnails in sight afterwards, one a timer tick.
    CLookImage* later = addImage("looks/transport_130x25.png");
    CImageListEditor* fresh = make(named("transporter"));
    CBitmap* made = nullptr;
    // Asked straight after opening, before any tick, so the image must not have a thumbnail yet.
    EXPECT_FALSE(fresh->madeThumbnail(later, &made));
    for (int i = 0; i < 50 && fresh->missingThumbnails() > 0; ++i) tick();
    EXPECT_EQ(fresh->missingThumbnails(), 0);
    ASSERT_TRUE(fresh->madeThumbnail(later, &made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 130);
    saveScreenshot(fresh, "looks_image_list");
}

// A picture wider than the rows keeps its whole width: a wider window shows
// more of it, always clipped 4 pixels inside the row's right edge.
TEST_F(ImageListEditorTest, AWiderWindowShowsMoreOfAWidePicture) {
    addImage("looks/wide_100x40.png");  // row 0, selected and framed
    addImage("looks/wide_600x40.png");  // orange, blue from its column 300 on
    CImageListEditor* w = make(named("transporter"));
    // The rows can show the pictures only once their thumbnails exist, so all are made before the
    // first capture.
    for (int i = 0; i < 50 && w->missingThumbnails() > 0; ++i) tick();
    ASSERT_EQ(w->missingThumbnails(), 0);
    const Color orange = rgbColor(255, 165, 0), blue = rgbColor(32, 80, 160);
    // Narrow, medium and wide: the right edge of the visible part falls in the orange half first
    // and in the blue half once more than 300 columns show.
    for (int width : {256, 500, 800}) {
        SCOPED_TRACE(width);
        w->setSize(width, 512);
        pumpPending();
        w->repaint();
        pumpPending();
        const CPoint a = w->controlOrigin(w->area);
        // The row leaves 4 pixels free on each side, hence the 8; a picture of 600 columns cannot
        // show more than that however wide the window is.
        const int shown = std::min(600, w->area->width - 8);  // picture columns the row shows
        // Row 1 begins 96 down, its picture 4 further, and 20 is half of the picture's height of
        // 40.
        const int left = a.x + 4, y = a.y + 96 + 4 + 20;      // row 1's picture, halfway down
        std::unique_ptr<CBitmap> screen(captureWindow(w));
        EXPECT_EQ(pixelAt(*screen, left, y), orange);
        EXPECT_EQ(pixelAt(*screen, left + shown - 1, y), shown > 300 ? blue : orange);
        // The first column past the picture must show the window's background, which proves that
        // the clipping is exact to the pixel.
        EXPECT_EQ(pixelAt(*screen, left + shown, y), lookWinBkgnd.fillColor);
        if (width == 500) saveScreenshot(w, "image_list_wide_picture");
    }
}
