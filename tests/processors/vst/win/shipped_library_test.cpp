// A plug-in that ships its own libraries beside it: the system finds them
// in the plug-in's folder, outside the program's folder, as it does for
// plug-ins installed in folders of their own on Windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../vst_test_rig.h"

using namespace vsttest;

namespace {

const char* const kShippedEffect = "tonavoq_test_shipped_effect.dll";
const char* const kShippedLibrary = "tonavoq_test_dependency.dll";

std::string shippedBuilt(const char* name) {
    return testHostPath(std::string(TONAVOQ_TEST_SHIPPED_PLUGIN_DIR) + "/" + name);
}

}  // namespace

TEST(ShippedLibraries, APluginLoadsTheLibrariesBesideItAndFailsWithoutThem) {
    CRig rig;
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    // Both in a folder of their own below the plug-in folder, far from the
    // program's folder and the current one.
    const std::string vendor = rig.folder("plugins") + "\\Vendor\\";
    makeFolders(vendor + "x");
    rig.setFolders({rig.dir + "plugins"});
    ASSERT_TRUE(copyFile(CStr(shippedBuilt(kShippedEffect).c_str()), CStr((vendor + kShippedEffect).c_str())));
    ASSERT_TRUE(copyFile(CStr(shippedBuilt(kShippedLibrary).c_str()), CStr((vendor + kShippedLibrary).c_str())));

    CVstPlugin* p = makePlugin(project.get(), vendor + kShippedEffect, true, false);
    EXPECT_TRUE(p->isOpen) << (rig.messages.empty() ? "" : rig.messages[0]);
    EXPECT_TRUE(rig.messages.empty());
    // Its gain came from the shipped library.
    EXPECT_FLOAT_EQ(p->getParam(0), 0.5f);
    delete p;

    // Without the library beside it the plug-in cannot open: told, closed.
    const std::string alone = rig.folder("plugins") + "\\Alone\\";
    makeFolders(alone + "x");
    ASSERT_TRUE(copyFile(CStr(shippedBuilt(kShippedEffect).c_str()), CStr((alone + kShippedEffect).c_str())));
    p = makePlugin(project.get(), alone + kShippedEffect, true, false);
    EXPECT_FALSE(p->isOpen);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0], "VST|Failed to open tonavoq_test_shipped_effect");
    delete p;
}
