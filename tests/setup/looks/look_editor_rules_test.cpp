// What the looks editors offer for an element by its flags, the element
// tree of the Looks page, and the look's images as the editors change them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "framework/base/mem_stream.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/picture.h"
#include "setup/looks/look_editor_rules.h"
#include "setup/looks/look_image_files.h"
#include "test_support.h"

namespace {

std::string lookRulesJoined(const CStrList& list) {
    std::string s;
    for (int i = 0; i < list.count(); ++i) s += std::string(i ? "," : "") + list.getAt(i).text();
    return s;
}

struct CLookFillCase {
    int32_t flags;
    const char* entries;
    int32_t kind;
    int position;
};

TEST(LookEditorRules, FillEntriesAndPositionsFollowTheFlags) {
    const CLookFillCase cases[] = {
        {0xb7, "None,Solid,Texture", 1, 1},        // "menubar"
        {0xb7, "None,Solid,Texture", 0, 0},
        {0xf, "Solid", 3, 0},                      // "panel": Solid only, whatever is stored
        {0xf, "Solid", 0, 0},
        {0x167, "Solid,Texture,Image", 3, 2},      // "drumpad"
        {0x167, "Solid,Texture,Image", 0, 0},      // no "None" to show: the first entry
        {0x117, "None,Solid,Texture,Image", 3, 3}, // "mainbar"
        {0x37, "None,Solid,Texture", 2, 2},        // "caption"
        {0x27, "Solid,Texture", 2, 1},
        {0x27, "Solid,Texture", 3, 0},             // an image the list cannot show
    };
    for (const CLookFillCase& c : cases) {
        CStrList entries;
        lookFillEntries(c.flags, &entries);
        EXPECT_EQ(lookRulesJoined(entries), c.entries) << std::hex << c.flags;
        EXPECT_EQ(lookFillPosition(c.flags, c.kind), c.position) << std::hex << c.flags << " " << c.kind;
    }
    EXPECT_EQ(lookFillKindAt(0xf, 0), lookFillSolid);
    EXPECT_EQ(lookFillKindAt(0xb7, 0), lookFillNone);
    EXPECT_EQ(lookFillKindAt(0xb7, 2), lookFillTexture);
    EXPECT_EQ(lookFillKindAt(0x167, 2), lookFillImage);
    EXPECT_EQ(lookFillKindAt(0x117, 3), lookFillImage);
}

TEST(LookEditorRules, DirectionsAndEffects) {
    EXPECT_EQ(lookDirectionPosition(2), 0);
    EXPECT_EQ(lookDirectionPosition(4), 1);
    EXPECT_EQ(lookDirectionPosition(2048), 2);
    EXPECT_EQ(lookDirectionPosition(4096), 3);
    EXPECT_EQ(lookDirectionPosition(7), 0);  // shown as "Left"
    EXPECT_STREQ(kLookDirectionNames[0], "Left");
    EXPECT_EQ(lookEffectPercent(0.25f), 25);
    EXPECT_EQ(lookEffectPercent(0.1f), 10);
    EXPECT_EQ(lookEffectPercent(0.24f), 24);
    EXPECT_EQ(lookEffectPercent(1.0f), 100);
}

TEST(LookEditorRules, TheTreeNamesEveryElementButTenOnce) {
    int count = 0;
    const CLookTreeEntry* entries = lookTreeEntries(&count);
    std::set<std::string> named;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            EXPECT_EQ(entries[i].depth, 0);
        }
        if (i > 0) {
            EXPECT_LE(entries[i].depth, entries[i - 1].depth + 1) << entries[i].text;
        }
        if (!entries[i].element) {
            // A group without an element always has children.
            ASSERT_LT(i + 1, count);
            EXPECT_GT(entries[i + 1].depth, entries[i].depth) << entries[i].text;
            continue;
        }
        EXPECT_TRUE(named.insert(entries[i].element).second) << entries[i].element;
    }
    EXPECT_EQ(named.size(), 106u - 10u);
    for (const char* missing : {"ribbon", "ribbonbar", "trackmute", "trackmutepushed", "tracksolo", "tracksolopushed",
                                "tempotrack", "tempopart", "samplerpanel", "samplerfaderbkgnd"})
        EXPECT_EQ(named.count(missing), 0u) << missing;
    EXPECT_STREQ(entries[0].text, "Application");
    EXPECT_STREQ(entries[count - 1].element, "displayselected");
}

// A PNG header claiming a size, with nothing after it.
std::string lookRulesFakePng(const std::string& dir, uint32_t w, uint32_t h) {
    const uint8_t header[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                (uint8_t)(w >> 24), (uint8_t)(w >> 16), (uint8_t)(w >> 8), (uint8_t)w,
                                (uint8_t)(h >> 24), (uint8_t)(h >> 16), (uint8_t)(h >> 8), (uint8_t)h};
    const std::string path = dir + "big.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    return path;
}

// Any PNG joins, whatever its sides (a knob filmstrip is 8192 high): the
// decoder's pixel bound guards what a picture may cost. A file that does
// not begin as a PNG, or cannot be read, does not join.
TEST(LookEditorRules, PngFilesJoinALookWhateverTheirSides) {
    const std::string dir = testTempDir();
    CStr error;
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {{"looks/wide_100x40.png", 100, 40}, {"looks/knob_64x8192.png", 64, 8192}};
    for (const Case& c : cases) {
        CLookImage* image = loadLookImageFile(CStr(testDataPath(c.file).c_str()), &error);
        ASSERT_NE(image, nullptr) << c.file << ": " << error.text();
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->kind, 1);
        ASSERT_NE(image->picture(), nullptr);
        EXPECT_TRUE(image->picture()->ok) << c.file;
        delete image;
    }
    CLookImage* named = loadLookImageFile(CStr(testDataPath("looks/wide_100x40.png").c_str()), &error);
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->getName().text(), "wide_100x40");
    delete named;
    // A header that claims more pixels than the decoder takes: it joins
    // and shows nothing.
    CLookImage* huge = loadLookImageFile(CStr(lookRulesFakePng(dir, 50000, 50000).c_str()), &error);
    ASSERT_NE(huge, nullptr);
    ASSERT_NE(huge->picture(), nullptr);
    EXPECT_EQ(huge->picture()->width, 0);
    EXPECT_EQ(huge->picture()->height, 0);
    delete huge;

    EXPECT_EQ(loadLookImageFile(CStr((dir + "missing.png").c_str()), &error), nullptr);
    EXPECT_EQ(loadLookImageFile(CStr(testDataPath("looks/README").c_str()), &error), nullptr);
    int32_t w = 0, h = 0;
    const uint8_t junk[30] = {1, 2, 3};
    EXPECT_FALSE(pngHeaderSize(junk, sizeof junk, &w, &h));
}

TEST(LookEditorRules, DeletingOrReplacingAnImageRepointsEveryElementFirst) {
    CLookElements look;
    CLookImage* first = loadLookImageFile(CStr(testDataPath("looks/wide_100x40.png").c_str()), nullptr);
    CLookImage* second = loadLookImageFile(CStr(testDataPath("looks/transport_130x25.png").c_str()), nullptr);
    ASSERT_TRUE(first && second);
    look.images.add(first);
    look.images.add(second);
    lookCaption.setFillImage(first);
    lookButton.setFillImage(first);
    lookPanel.setFillImage(second);

    CLookImage* replacement = loadLookImageFile(CStr(testDataPath("looks/knob_48x1440.png").c_str()), nullptr);
    replaceLookImage(&look, second, replacement);
    EXPECT_EQ(look.images.indexOf(replacement), 1);
    EXPECT_EQ(lookPanel.fillImage, replacement);

    deleteLookImage(&look, first);
    EXPECT_EQ(look.images.count, 1);
    for (CLookElement* e : {&lookCaption, &lookButton}) {
        EXPECT_EQ(e->fillImage, nullptr);
        EXPECT_EQ(e->fill, lookFillImage);  // no picture, the kind stays
        EXPECT_EQ(e->cache, nullptr);
    }
    EXPECT_EQ(lookPanel.fillImage, replacement);
    deleteLookImage(&look, first);  // no longer in the list: nothing
    EXPECT_EQ(look.images.count, 1);
}

}  // namespace
