// Library folders whose paths hold "=" (legal in a folder name): every
// reader of the folder sections gets the whole path back, adding the folder
// again keeps one line, removing it finds it, and the lines that settings
// files hold already read as before.
#include <gtest/gtest.h>

#include <string>

#include "../browser/browser_folder_tree.h"
#include "editing/library_settings.h"
#include "engine/project_options.h"
#include "framework/base/str_list.h"
#include "processors/vst/plugin_folders.h"
#include "setup/browser/browser_fill.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/browser_search.h"
#include "setup/folders/folder_rules.h"
#include "../setup_settings.h"

namespace {

std::string lflJoined(const CStrList& list) {
    std::string s;
    for (int i = 0; i < list.count(); ++i) s += std::string(list.getAt(i).text()) + "|";
    return s;
}

std::string lflRows(int32_t category) {
    CStrList rows;
    libraryFolderRows(category, &rows);
    return lflJoined(rows);
}

// The path of each child of the expanded branch.
std::string lflBranch(int32_t kind) {
    CTreeNode root;
    addBrowserRoots(&root);
    CBrowserNode* node = findBrowserRoot(&root, kind);
    node->expanded = true;
    fillBrowserNode(node);
    std::string s;
    CListNode* cursor = nullptr;
    while (CTreeNode* c = static_cast<CTreeNode*>(node->children->next(cursor)))
        s += std::string(browserNode(c)->path.text()) + "|";
    return s;
}

}  // namespace

TEST(LibraryFolderLines, APathWithEqualsSignsComesBackWholeFromEveryReader) {
    CSetupSettings settings;
    CBrowserTestTree disk;
    disk.file("a=b/kick.wav");
    disk.file("a/wrong.wav");
    disk.file("c=d=e/snare.wav");
    disk.file("vst=1/fx.dll");
    const std::string ab = disk.path("a=b"), cde = disk.path("c=d=e"), vst = disk.path("vst=1");
    addLibraryFolder(kLibrarySamples, CStr(ab.c_str()), CStr("a=b"));
    addLibraryFolder(kLibrarySamples, CStr(cde.c_str()), CStr("c=d=e"));
    addLibraryFolder(kLibraryPlugins, CStr(vst.c_str()), CStr("vst=1"));

    // The Browser page's rows.
    EXPECT_EQ(lflRows(kLibrarySamples), ab + "|" + cde + "|");
    EXPECT_EQ(lflRows(kLibraryPlugins), vst + "|");
    // The engine's list (the project's samples folder) and the plug-in list.
    CStrList names, folders;
    readLibraryFolders(CStr("SampleFolders"), &names, &folders);
    EXPECT_EQ(lflJoined(folders), ab + "|" + cde + "|");
    EXPECT_EQ(lflJoined(names), "a=b|c=d=e|");
    CStrList plugins;
    readPluginFolders(&plugins);
    EXPECT_EQ(lflJoined(plugins), vst + "|");
    EXPECT_EQ(std::string(findInPluginFolders(CStr("FX.DLL"), plugins).text()), vst + testPathSep() + "FX.DLL");
    // The browser's branches and the search's folders.
    EXPECT_EQ(lflBranch(kNodeSamples), ab + "|" + cde + "|");
    CSearchFolders search;
    readSearchFolders(&search);
    std::string searched;
    for (const auto& category : search.folders)
        for (const CStr& f : category) searched += std::string(f.text()) + "|";
    EXPECT_EQ(searched, vst + "|" + ab + "|" + cde + "|");
    // A single folder fills the branch with its own files.
    removeLibraryFolder(kLibrarySamples, CStr(cde.c_str()));
    EXPECT_EQ(lflBranch(kNodeSamples), disk.path("a=b/kick.wav") + "|");
}

TEST(LibraryFolderLines, AddingAgainKeepsOneLineAndRemovingFindsIt) {
    CSetupSettings settings;
    const CStr folder("D:\\Samples\\a=b");
    addLibraryFolder(kLibrarySamples, folder, CStr("a=b"));
    addLibraryFolder(kLibrarySamples, CStr("d:\\samples\\A=B"), CStr("renamed"));
    EXPECT_EQ(lflRows(kLibrarySamples), "D:\\Samples\\a=b|");
    CStrList names, folders;
    readLibraryFolders(CStr("SampleFolders"), &names, &folders);
    EXPECT_EQ(lflJoined(names), "renamed|");
    // A folder whose path is the first part of it is another folder.
    addLibraryFolder(kLibrarySamples, CStr("D:\\Samples\\a"), CStr("a"));
    EXPECT_EQ(lflRows(kLibrarySamples), "D:\\Samples\\a|D:\\Samples\\a=b|");
    removeLibraryFolder(kLibrarySamples, CStr("D:\\SAMPLES\\A=B"));
    EXPECT_EQ(lflRows(kLibrarySamples), "D:\\Samples\\a|");
    // The engine's forms (the plug-in setup dialog's) the same way.
    addLibraryFolder(CStr("VSTFolders"), CStr("C:\\x=y"), CStr("x=y"));
    addLibraryFolder(CStr("VSTFolders"), CStr("C:\\x=y"), CStr("x=y"));
    EXPECT_EQ(lflRows(kLibraryPlugins), "C:\\x=y|");
    removeLibraryFolder(CStr("VSTFolders"), CStr("c:\\X=Y"));
    EXPECT_EQ(lflRows(kLibraryPlugins), "");
}

TEST(LibraryFolderLines, LinesSettingsFilesHoldReadAsBefore) {
    CSetupSettings settings;
    settings.write(
        "[SampleFolders]\nC:\\Samples\\Drums=Drums\nLoops=D:\\Loops=old\nno equals sign\n"
        "[VSTFolders]\nE:\\VST = My plug-ins\n");
    EXPECT_EQ(lflRows(kLibrarySamples), "C:\\Samples\\Drums|Loops|");
    CStrList names, folders;
    readLibraryFolders(CStr("SampleFolders"), &names, &folders);
    // A display name before the path, as older lists have it.
    EXPECT_EQ(lflJoined(folders), "C:\\Samples\\Drums|D:\\Loops=old|");
    EXPECT_EQ(lflJoined(names), "Drums|Loops|");
    CStrList plugins;
    readPluginFolders(&plugins);
    EXPECT_EQ(lflJoined(plugins), "E:\\VST|");
    // What is written keeps the old lines as they were.
    addLibraryFolder(kLibrarySamples, CStr("C:\\a=b"), CStr("a=b"));
    EXPECT_EQ(settings.section("SampleFolders"),
              "C:\\Samples\\Drums=Drums|Loops=D:\\Loops=old|no equals sign|C:\\a|b=a=b|");
}
