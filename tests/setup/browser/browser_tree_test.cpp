// The category tree's rules on a small folder tree: how a branch fills
// from the settings and the disk, what a drag carries, the context menu's
// entries per node kind and the favourites section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser_folder_tree.h"
#include "framework/base/list.h"
#include "framework/base/str_list.h"
#include "framework/gui/window.h"
#include "setup/browser/browser_drag.h"
#include "setup/browser/browser_favorites.h"
#include "setup/browser/browser_fill.h"
#include "setup/browser/browser_menu.h"
#include "setup/browser/browser_node.h"
#include "../setup_settings.h"

namespace {

// "text:kind" of each child, joined by "|".
std::string brwChildren(CTreeNode* node) {
    // The bar follows each entry, the last one too, so expected strings end in "|" and a node
    // without children gives an empty string.
    std::string s;
    CListNode* cursor = nullptr;
    while (CTreeNode* c = static_cast<CTreeNode*>(node->children->next(cursor)))
        s += std::string(c->text.text()) + ":" + std::to_string(c->kind) + "|";
    return s;
}

CBrowserNode* brwChild(CTreeNode* node, int index) {
    return browserNode(static_cast<CTreeNode*>(node->children->getAt(index)));
}

// The flag has to be set before the fill, because fillBrowserNode() leaves a collapsed branch
// unread. The fill's result is dropped here, so tests that check it call fillBrowserNode()
// themselves.
CBrowserNode* brwExpand(CTreeNode* root, int kind) {
    CBrowserNode* node = findBrowserRoot(root, kind);
    node->expanded = true;
    fillBrowserNode(node);
    return node;
}

// Gives each test its own settings, folder tree and set of roots. The roots start collapsed and a
// branch is read only when it is filled, so a test can still write its sections and add files
// after SetUp(). "lib" mixes samples, projects and plug-ins with extensions in both cases, an
// empty folder and a text file that none of the tested branches lists.
class BrowserTree : public ::testing::Test {
protected:
    void SetUp() override {
        addBrowserRoots(&root);
        disk.file("lib/Drums/kick.wav");
        disk.folder("lib/Empty");
        disk.file("lib/a.WAV");
        disk.file("lib/B.aif");
        disk.file("lib/notes.txt");
        disk.file("lib/song.qv");
        disk.file("lib/deep/er/tune.QV");
        disk.file("lib/X.DLL");
        disk.file("lib/y.dll");
        disk.file("lib/fx/z.dll");
        disk.file("other/c.wav");
    }
    // Writes the lines exactly as given, without checking them, so a test can slip in a malformed
    // one.
    void section(const std::string& name, const std::vector<std::string>& lines) {
        std::string text = "[" + name + "]\n";
        for (const std::string& l : lines) text += l + "\n";
        settings.write(text);
    }
    CSetupSettings settings;
    CBrowserTestTree disk;
    CTreeNode root;
};

}  // namespace

TEST_F(BrowserTree, TheNineRootsInOrderWithTheirFiltersAndOptions) {
    EXPECT_EQ(brwChildren(&root),
              "Disks:1|Projects:2|Favorites:22|Components:6|Presets:7|Plugins:5|Loops & clips:4|Samples:3|Audio pool:9|");
    EXPECT_STREQ(findBrowserRoot(&root, kNodePlugins)->filter.text(), ".dll");
    EXPECT_FALSE(findBrowserRoot(&root, kNodePlugins)->showExtensions);
    EXPECT_TRUE(findBrowserRoot(&root, kNodeProjects)->hideFoldersWithoutMatches);
    EXPECT_FALSE(findBrowserRoot(&root, kNodeSamples)->hideFoldersWithoutMatches);
}

TEST_F(BrowserTree, OneSectionLineListsItsFolderUnderTheCategoryAndTwoLinesGiveTwoEntries) {
    // With a single folder the level for it is left out: the content of "lib" stands right under
    // Samples and the name "Mine" appears nowhere.
    section("SampleFolders", {disk.path("lib") + "=Mine"});
    CBrowserNode* samples = brwExpand(&root, kNodeSamples);
    // Sub-folders first, then files, each without regard to case; folders
    // without matches stay.
    EXPECT_EQ(brwChildren(samples), "deep:8|Drums:8|Empty:8|fx:8|a.WAV:0|B.aif:0|");
    EXPECT_EQ(std::string(brwChild(samples, 1)->path.text()), disk.path("lib/Drums"));
    EXPECT_EQ(std::string(brwChild(samples, 4)->path.text()), disk.path("lib/a.WAV"));
    EXPECT_FALSE(brwChild(samples, 4)->expandable);
    EXPECT_TRUE(brwChild(samples, 1)->expandable);
    // A folder lists its own content when expanded, with the root's filter.
    CBrowserNode* drums = brwChild(samples, 1);
    drums->expanded = true;
    fillBrowserNode(drums);
    EXPECT_EQ(brwChildren(drums), "kick.wav:0|");

    // New roots are needed, since Samples under the first ones has children already and would not
    // be read again.
    CTreeNode again;
    addBrowserRoots(&again);
    // The middle line has no "=" and is passed over, which leaves two folders. Now each gets an
    // entry of its own, named by the text after the "=".
    section("SampleFolders", {disk.path("lib") + "=Mine", "no equals sign", disk.path("other") + "=Theirs"});
    CBrowserNode* two = brwExpand(&again, kNodeSamples);
    EXPECT_EQ(brwChildren(two), "Mine:8|Theirs:8|");
    EXPECT_EQ(std::string(brwChild(two, 1)->path.text()), disk.path("other"));
    EXPECT_STREQ(brwChild(two, 1)->filter.text(), findBrowserRoot(&again, kNodeSamples)->filter.text());
}

// Seven files more than a folder shows at once are left pending. They arrive as 4 from
// fillPendingFiles(), 2 from the first walk and 1 from the second, and the result must match a
// listing made in one go.
TEST_F(BrowserTree, ABigFoldersFilesBeyondTheFirstThousandComeInSharesInTheirOrder) {
    // Plug-ins: the kind and the bare names hold for the files added later.
    const int total = kFilesShownAtOnce + 7;
    std::vector<std::string> names;
    for (int i = 0; i < total; ++i) {
        // The numbers run down while the files are made and the prefix changes between "P" and
        // "p", so neither the order of creation nor a case-sensitive order would pass for the
        // expected one.
        char name[32];
        snprintf(name, sizeof name, "%s%04d.dll", i % 2 ? "p" : "P", total - i);
        names.push_back(name);
        disk.file(std::string("big/") + name);
    }
    // The sub-folder stands ahead of the files, hence the 1 in the counts below. It holds a
    // plug-in because Plugins leaves out folders without a match.
    disk.file("big/sub/q.dll");
    section("VSTFolders", {disk.path("big") + "=Big"});
    CBrowserNode* plugins = brwExpand(&root, kNodePlugins);
    ASSERT_EQ(plugins->children->count, 1 + kFilesShownAtOnce);
    ASSERT_TRUE(plugins->pendingFiles);
    EXPECT_TRUE(fillPendingFiles(plugins, 4));
    EXPECT_EQ(plugins->children->count, 1 + kFilesShownAtOnce + 4);
    // The idle's walk takes from its budget and says when none are left.
    int budget = 2;
    // The walk starts at the root and finds the open branch by itself. Of the 3 files still
    // pending, 2 use up the budget and 1 is left, so it returns true. The next call spends 1 of
    // its 100 on that file and returns false.
    EXPECT_TRUE(fillPendingFilesBelow(&root, &budget));
    EXPECT_EQ(budget, 0);
    budget = 100;
    EXPECT_FALSE(fillPendingFilesBelow(&root, &budget));
    EXPECT_EQ(budget, 99);
    EXPECT_FALSE(plugins->pendingFiles);
    // One order, as if all had been made at once.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // The upper-case copies live until the comparison is done, so their text pointers hold.
        // The names differ in their numbers, so no two compare equal and only one sorted order is
        // possible.
        return strcmp(CStr(a.c_str()).upper().text(), CStr(b.c_str()).upper().text()) < 0;
    });
    ASSERT_EQ(plugins->children->count, 1 + total);
    EXPECT_STREQ(brwChild(plugins, 0)->text.text(), "sub");
    for (int i = 0; i < total; ++i) {
        CBrowserNode* file = brwChild(plugins, 1 + i);
        ASSERT_EQ(std::string(file->text.text()) + ".dll", names[i]) << i;
        EXPECT_EQ(file->kind, kNodePlugin) << i;
        EXPECT_EQ(std::string(file->path.text()), disk.path("big/" + names[i])) << i;
    }
}

TEST_F(BrowserTree, ProjectsAndPluginsHideExtensionsAndFoldersWithoutMatches) {
    settings.write("[ProjectFolders]\n" + disk.path("lib") + "=P\n[VSTFolders]\n" + disk.path("lib") + "=V\n");
    CBrowserNode* projects = brwExpand(&root, kNodeProjects);
    // Drums, Empty and fx hold no project and drop out, while "deep" stays for a file two folders
    // down. Only the shown text loses ".qv"; the path keeps it.
    EXPECT_EQ(brwChildren(projects), "deep:8|song:0|");
    EXPECT_EQ(std::string(brwChild(projects, 1)->path.text()), disk.path("lib/song.qv"));
    // A plug-in file has kind 15 and no ".dll", whatever its case.
    CBrowserNode* plugins = brwExpand(&root, kNodePlugins);
    EXPECT_EQ(brwChildren(plugins), "fx:14|X:15|y:15|");
    EXPECT_EQ(std::string(brwChild(plugins, 1)->path.text()), disk.path("lib/X.DLL"));
    CBrowserNode* fx = brwChild(plugins, 0);
    fx->expanded = true;
    fillBrowserNode(fx);
    EXPECT_EQ(brwChildren(fx), "z:15|");
}

TEST_F(BrowserTree, ComponentsListTheNineBuiltInsAndBranchesReadOnce) {
    CBrowserNode* components = brwExpand(&root, kNodeComponents);
    EXPECT_EQ(brwChildren(components),
              "Sequencer:18|Synthesizer:18|Multi Effect:18|Arpeggiator:18|Group:18|MIDI In:18|MIDI Out:18|"
              "Audio In:18|Audio Out:18|");
    EXPECT_STREQ(brwChild(components, 2)->path.text(), "Multi Effect");
    section("SampleFolders", {disk.path("other") + "=O"});
    CBrowserNode* samples = brwExpand(&root, kNodeSamples);
    EXPECT_EQ(brwChildren(samples), "c.wav:0|");
    disk.file("other/d.wav");
    samples->expanded = false;
    samples->expanded = true;
    fillBrowserNode(samples);  // has children: not read again
    EXPECT_EQ(brwChildren(samples), "c.wav:0|");
    // Dropping the children is what makes the next fill read the disk again. The branch stays
    // expanded, without which the fill would do nothing.
    samples->clear();
    fillBrowserNode(samples);
    EXPECT_EQ(brwChildren(samples), "c.wav:0|d.wav:0|");
}

TEST_F(BrowserTree, PluginsWithoutAFolderAskForThePluginFolderSetup) {
    settings.write("[VSTFolders]\n\n");
    CBrowserNode* plugins = findBrowserRoot(&root, kNodePlugins);
    plugins->expanded = true;
    // The section is there but names no folder. The fill only reports that the setup is wanted and
    // leaves opening it to the caller.
    EXPECT_EQ(fillBrowserNode(plugins), kFillAskVstSetup);
    // A listed folder that holds nothing is no reason to ask.
    section("VSTFolders", {disk.path("other") + "=O"});
    EXPECT_EQ(fillBrowserNode(plugins), kFillDone);
    EXPECT_EQ(fillBrowserNode(findBrowserRoot(&root, kNodePool)), kFillDone);  // collapsed
    CBrowserNode* pool = findBrowserRoot(&root, kNodePool);
    pool->expanded = true;
    // The same node gives kFillDone while collapsed and this once expanded: the pool's content
    // does not come from this fill.
    EXPECT_EQ(fillBrowserNode(pool), kFillNotHandled);
}

TEST_F(BrowserTree, ADragCarriesTheSelectionAndTheMarkedNodesOfExpandedBranchesInTreeOrder) {
    settings.write("[SampleFolders]\n" + disk.path("lib") + "=L\n[VSTFolders]\n" + disk.path("lib") + "=V\n");
    CBrowserNode* samples = brwExpand(&root, kNodeSamples);
    CBrowserNode* plugins = brwExpand(&root, kNodePlugins);
    CBrowserNode* components = brwExpand(&root, kNodeComponents);
    CBrowserNode* drums = brwChild(samples, 1);
    drums->expanded = true;
    fillBrowserNode(drums);
    brwChild(drums, 0)->marked = true;       // kick.wav
    brwChild(samples, 5)->marked = true;     // B.aif
    brwChild(plugins, 1)->marked = true;     // X
    brwChild(components, 1)->marked = true;  // Synthesizer
    brwChild(samples, 2)->marked = true;     // a folder: not carried
    CList items;
    // The selected node is handed in apart from the marks: a.WAV is not marked, yet takes its
    // place in tree order between kick.wav and B.aif.
    collectDragItems(&root, brwChild(samples, 4), &items);  // a.WAV, selected
    std::string got;
    for (int i = 0; i < items.count; ++i) {
        CDropItem* item = static_cast<CDropItem*>(items.getAt(i));
        got += std::string(item->name.text()) + ":" + std::to_string(item->kind) + "|";
    }
    // Components come before Plugins and Samples in the tree.
    EXPECT_EQ(got, "Synthesizer:18|X:15|kick.wav:0|a.WAV:0|B.aif:0|");
    CDropItem* plugin = static_cast<CDropItem*>(items.getAt(1));
    EXPECT_EQ(std::string(plugin->path.text()), disk.path("lib/X.DLL"));
    // The items belong to the caller, so each is deleted before the list is emptied of its
    // pointers for the next use.
    for (int i = 0; i < items.count; ++i) delete static_cast<CDropItem*>(items.getAt(i));
    items.clear();

    // A marked node inside a collapsed branch stays behind.
    drums->expanded = false;
    // Five items less kick.wav make four: its mark still stands, but the walk does not enter the
    // closed "Drums".
    collectDragItems(&root, brwChild(samples, 4), &items);
    EXPECT_EQ(items.count, 4);
    for (int i = 0; i < items.count; ++i) delete static_cast<CDropItem*>(items.getAt(i));
    items.clear();

    // Folders and roots carry nothing.
    root.clearMarks();
    collectDragItems(&root, drums, &items);
    collectDragItems(&root, samples, &items);
    EXPECT_EQ(items.count, 0);
}

TEST(BrowserMenu, EntriesPerNodeKind) {
    CSetupSettings settings;
    CTreeNode root;
    addBrowserRoots(&root);
    // A file below a favourites group gets "Remove" where the same file elsewhere gets "Add to
    // favorites", so the parent makes the difference and not the kind or the path.
    CBrowserNode* group = findBrowserRoot(&root, kNodeFavorites)->addInheritingChild(CStr("Samples"), kNodeFavoriteGroup);
    struct Case {
        int kind;
        const char* path;
        bool inFavorites;
        // The expected plan in one line: "-" is a separator and ">" marks an entry of the
        // sub-menu.
        const char* entries;
    } cases[] = {
        {kNodeDisks, "", false, "Show preview"},
        {kNodeProjects, "", false, "Refresh|-|Show preview"},
        {kNodeSamples, "", false, "Refresh|-|Show preview"},
        {kNodeLoops, "", false, "Refresh|-|Show preview"},
        {kNodePresets, "", false, "Refresh|-|Show preview"},
        {kNodePlugins, "", false, "Refresh|-|Setup VST folder...|-|Show preview"},
        {kNodeComponents, "", false, "Show preview"},
        {kNodeFolder, "c:\\x", false,
         "Refresh|Add as|>Project Folder|>Plugin Folder|>Preset Folder|>Clip Folder|>Sample Folder|-|Show preview"},
        {kNodePluginFolder, "c:\\x", false, "Show preview"},
        {kNodeFile, "c:\\a.wav", false, "Add to favorites|-|Show preview"},
        {kNodeFile, "c:\\a.SF2", false, "Add to favorites|-|Show preview"},
        {kNodeFile, "c:\\a.RX2", false, "Add to favorites|-|Show preview"},
        {kNodeFile, "c:\\a.Dll", false, "Add to favorites|-|Show preview"},
        {kNodeFile, "c:\\a.qvs", false, "Show preview"},
        {kNodeFile, "c:\\a.wav", true, "Remove|-|Show preview"},
        {kNodePlugin, "c:\\p.dll", false, "Add to favorites|-|Show preview"},
        {kNodeComponent, "Group", false, "Show preview"},
        {kNodePool, "", false, "Show preview"},
    };
    CBrowserNode elsewhere(CStr("Samples"), kNodeSamples);
    for (const Case& c : cases) {
        CBrowserNode* node = (c.inFavorites ? group : &elsewhere)->addInheritingChild(CStr("n"), c.kind);
        node->path = CStr(c.path);
        std::string got;
        for (const CBrowserMenuEntry& e : planBrowserMenu(node, CBrowserMenuState())) {
            if (!got.empty()) got += "|";
            got += e.command == kMenuSeparator ? std::string("-") : std::string(e.inSubMenu ? ">" : "") + e.text;
        }
        EXPECT_EQ(got, c.entries) << "kind " << c.kind << " " << c.path;
    }
    // Without a selection only "Show preview", checked while the strip shows.
    CBrowserMenuState shown;
    shown.previewShown = true;
    // Set although no node is given: without a selection nothing about the pool may show up in the
    // plan.
    shown.poolHasUnused = true;
    std::vector<CBrowserMenuEntry> none = planBrowserMenu(nullptr, shown);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_STREQ(none[0].text, "Show preview");
    EXPECT_TRUE(none[0].checked);
    EXPECT_EQ(planBrowserMenu(findBrowserRoot(&root, kNodePool), shown).front().command, kMenuRemoveUnused);
    // The "Add as" tags are the library categories.
    CBrowserNode folder(CStr("f"), kNodeFolder);
    std::vector<int> tags;
    for (const CBrowserMenuEntry& e : planBrowserMenu(&folder, CBrowserMenuState()))
        if (e.command == kMenuAddAs) tags.push_back(e.tag);
    // The tags follow the sub-menu's order and not their value: project 11, plug-in 13, preset 20,
    // clip 21, sample 12.
    EXPECT_EQ(tags, (std::vector<int>{11, 13, 20, 21, 12}));
    EXPECT_EQ(rootKindOfLibrary(21), kNodeLoops);
    EXPECT_EQ(rootKindOfLibrary(13), kNodePlugins);
    EXPECT_EQ(rootKindOfLibrary(14), -1);
}

TEST(BrowserFavorites, AddingMovesAnEqualValueToTheTopWhateverItsCase) {
    CSetupSettings settings;
    // A key is position:category, with category 0 for plug-ins, 1 for loops and clips and 2 for
    // samples. "1:1=c:\l\loop.rx2" is thus the second entry and a loop.
    settings.write("[favorites]\n0:2=c:\\s\\Kick.wav\n1:1=c:\\l\\loop.rx2\n2:0=Synth.dll\n");
    // Kick.wav has position 0 already, so the section keeps its three entries and only the
    // spelling changes to the one just added.
    EXPECT_TRUE(addToFavorites(kNodeFile, CStr("C:\\S\\KICK.WAV")));
    EXPECT_EQ(settings.section("favorites"), "0:2=C:\\S\\KICK.WAV|1:1=c:\\l\\loop.rx2|2:0=Synth.dll|");
    // A ".dll" from the disks is kept by its file name, listed without extension.
    EXPECT_TRUE(addToFavorites(kNodeFile, CStr("d:\\any\\where\\Verb.DLL")));
    EXPECT_TRUE(addToFavorites(kNodeFile, CStr("d:\\l\\Beat.RX2")));
    EXPECT_TRUE(addToFavorites(kNodeFile, CStr("d:\\s\\Bank.SF2")));
    EXPECT_FALSE(addToFavorites(kNodeFile, CStr("d:\\p\\Pad.QVS")));
    EXPECT_FALSE(addToFavorites(kNodeFolder, CStr("d:\\s")));
    // Each addition goes in at 0 and the others are renumbered, so the last one added comes first
    // and Kick.wav has moved from 0 to 3. The two refused calls left no trace.
    EXPECT_EQ(settings.section("favorites"),
              "0:2=d:\\s\\Bank.SF2|1:1=d:\\l\\Beat.RX2|2:0=Verb.DLL|3:2=C:\\S\\KICK.WAV|4:1=c:\\l\\loop.rx2|"
              "5:0=Synth.dll|");
    CBrowserNode node(CStr("Favorites"), kNodeFavorites);
    fillFavorites(&node);
    // Groups come in the order of their categories, not of the positions: Plugins is first though
    // its top entry, Verb, has position 2. Inside a group the positions decide, so Verb (2) stands
    // before Synth (5).
    EXPECT_EQ(brwChildren(&node), "Plugins:23|Loops & clips:23|Samples:23|");
    EXPECT_EQ(brwChildren(brwChild(&node, 0)), "Verb:15|Synth:15|");
    EXPECT_STREQ(brwChild(brwChild(&node, 0), 0)->path.text(), "Verb.DLL");
    EXPECT_EQ(brwChildren(brwChild(&node, 1)), "Beat.RX2:0|loop.rx2:0|");
    EXPECT_EQ(brwChildren(brwChild(&node, 2)), "Bank.SF2:0|KICK.WAV:0|");
    EXPECT_STREQ(brwChild(brwChild(&node, 2), 1)->path.text(), "C:\\S\\KICK.WAV");
}

TEST(BrowserFavorites, RemovingTheLastEntryOfAGroupDropsTheGroup) {
    CSetupSettings settings;
    settings.write("[favorites]\n0:0=Synth.dll\n1:2=c:\\a.wav\n2:2=c:\\b.wav\n[after]\nk=v\n");
    // The value is found without regard to case, and the two entries behind it move up from 1 and
    // 2 to 0 and 1.
    removeFromFavorites(CStr("SYNTH.DLL"));
    EXPECT_EQ(settings.section("favorites"), "0:2=c:\\a.wav|1:2=c:\\b.wav|");
    CBrowserNode node(CStr("Favorites"), kNodeFavorites);
    fillFavorites(&node);
    EXPECT_EQ(brwChildren(&node), "Samples:23|");
    removeFromFavorites(CStr("c:\\a.wav"));
    removeFromFavorites(CStr("c:\\b.wav"));
    EXPECT_EQ(settings.section("favorites"), "");
    EXPECT_EQ(settings.read("after", "k"), "v");
    // The node still holds the Samples group of the earlier fill. fillFavorites() replaces what is
    // there, unlike fillBrowserNode(), which keeps a branch that has children.
    fillFavorites(&node);
    EXPECT_EQ(node.children->count, 0);
}

TEST(BrowserFavorites, JunkKeysAreSkippedAndReadingWritesNothing) {
    CSetupSettings settings;
    // Only the last line has a key of two numbers with a category from 0 to 2. Blanks are trimmed
    // around both numbers and the value, and position 9 needs no entries before it.
    const std::string junk =
        "[favorites]\n"
        "2=no colon.wav\n"
        "0:-1=negative.wav\n"
        "0:x=not a number.wav\n"
        "0:7=other category.wav\n"
        "just text\n"
        "=\n"
        ":=\n"
        " 9 : 2 = c:\\kept.wav \n";
    settings.write(junk);
    CBrowserNode node(CStr("Favorites"), kNodeFavorites);
    fillFavorites(&node);
    EXPECT_EQ(brwChildren(&node), "Samples:23|");
    EXPECT_EQ(brwChildren(brwChild(&node, 0)), "kept.wav:0|");
    // Opened as binary so that line ends are not converted and the bytes compare as written.
    std::ifstream in(settings.path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), junk);
}

// A plug-in node is category 0 whatever its path, a plain file goes by its extension without
// regard to case, and folders and components give -1, even a folder named "a.wav". The cases ".qv"
// and ".mi" check that the start of a known extension (".qvc", ".mid") is not enough.
TEST(BrowserFavorites, CategoriesByKindAndExtension) {
    struct Case {
        int kind;
        const char* path;
        int category;
    } cases[] = {
        {kNodePlugin, "Synth.dll", 0}, {kNodePlugin, "no extension", 0}, {kNodeFile, "c:\\a.DLL", 0},
        {kNodeFile, "c:\\a.qvc", 1},   {kNodeFile, "c:\\a.rex", 1},      {kNodeFile, "c:\\a.Mid", 1},
        {kNodeFile, "c:\\a.aiff", 2},  {kNodeFile, "c:\\a.mp3", 2},      {kNodeFile, "c:\\a.qv", -1},    {kNodeFile, "c:\\a.mi", -1},
        {kNodeFile, "c:\\a", -1},      {kNodeFolder, "c:\\a.wav", -1},   {kNodeComponent, "Group", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(favoriteCategory(c.kind, CStr(c.path)), c.category) << c.path;
}
