// The built-in Light and Dark looks over the program's registered elements,
// their look colours and the look the program starts in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_look_elements.h"
#include "app/startup_look.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/look.h"
#include "setup/looks/builtin_looks.h"
#include "setup/looks/look_files.h"
#include "test_support.h"

namespace {

void builtinLooksRegister(CLook*, CLook* look) { registerMainLookElements(look); }

// A look as the main window keeps it: its elements come back at every reset.
struct CBuiltinLookFixture {
    // onReset must be set before reset(), or the program's own elements would be missing from the
    // look. After the reset the copy links are not yet resolved; applyAll() gives the linked
    // elements the settings of their sources.
    CBuiltinLookFixture() {
        look.onReset = new CLookDelegate(&look, &builtinLooksRegister);
        look.reset();
        look.applyAll();
    }
    CLookElement* at(const char* name) { return findLookElement(&look, name); }
    CLook look;
};

// Images are compared by pointer, so two elements are equal only when they share one image object,
// not when they show the same picture from two loads.
bool sameLookSettings(const CLookSettings& a, const CLookSettings& b) {
    return a.shape == b.shape && a.frame == b.frame && a.frameColor == b.frameColor && a.fill == b.fill &&
           a.texture == b.texture && a.fillColor == b.fillColor && a.fillColor2 == b.fillColor2 &&
           a.fillAlign == b.fillAlign && a.effect == b.effect && a.textColor == b.textColor &&
           a.symbolColor == b.symbolColor && a.separator == b.separator && a.separatorColor == b.separatorColor &&
           a.fillImage == b.fillImage;
}

// Elements for which neither look has a row. The first test below fails if a row is added for one
// of them, and the second checks what they look like after an install.
const char* const kUntouchedByBothLooks[] = {"ribbon",     "logo",         "maindisplay", "maindisplayposition",
                                             "transporterpushed", "tempotrack", "tempopart",   "samplerpanel",
                                             "samplerfaderbkgnd", "chordpad",   "chordpadselected", "chordpadled",
                                             "step-rec"};

TEST(BuiltinLooks, EveryRowNamesARegisteredElementAndReads) {
    CBuiltinLookFixture f;
    // 43 is the number of elements the toolkit registers by itself; the program's elements come on
    // top of it.
    EXPECT_EQ(f.look.elementCount, 43 + kMainLookElements);
    int count = 0, light = 0, dark = 0;
    const CBuiltinLookRow* rows = builtinLookRows(&count);
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(f.at(rows[i].element), nullptr) << rows[i].element;
        // The setting strings are tried on a loose element, so reading them leaves the look of the
        // fixture alone.
        CLookElement scratch;
        // A null string means that this look leaves the element as it is, so the two looks can
        // have different numbers of settings.
        if (rows[i].light) {
            ++light;
            EXPECT_TRUE(applyLookSettings(&scratch, rows[i].light)) << rows[i].element;
        }
        if (rows[i].dark) {
            ++dark;
            EXPECT_TRUE(applyLookSettings(&scratch, rows[i].dark)) << rows[i].element;
        }
        for (const char* untouched : kUntouchedByBothLooks) EXPECT_STRNE(rows[i].element, untouched);
    }
    EXPECT_EQ(light, 90);  // "drumpadselected" too: its copied orange is not read on the pads' light grey
    // Both counts change with the table: a setting added to or taken from a row needs its new
    // number here.
    EXPECT_EQ(dark, 93);
    CLookElement scratch;
    // A colour of five digits, an unknown word and a gradient towards "Up" must be refused.
    // Without these cases a reader that accepts everything would pass the checks above.
    EXPECT_FALSE(applyLookSettings(&scratch, "fill #12345"));
    EXPECT_FALSE(applyLookSettings(&scratch, "sparkle #123456"));
    EXPECT_FALSE(applyLookSettings(&scratch, "gradient #123456 to #654321, Up"));
}

// Takes a picture of the registered defaults and links, installs a look, and compares. An element
// that was registered as a copy must equal its source as the look has left it, and one without a
// source must still have its own defaults.
TEST(BuiltinLooks, UntouchedElementsKeepTheirDefaultsOrFollowTheirSource) {
    for (int which : {builtinLookLight, builtinLookDark}) {
        CBuiltinLookFixture f;
        f.look.reset();  // links unresolved, as registered
        CLookSettings defaults[CLookElements::maxElements];
        CLookElement* sources[CLookElements::maxElements];
        for (int i = 0; i < f.look.elementCount; ++i) {
            // Copies the settings by value, so the install cannot change them. The sources are
            // kept as pointers and followed after the install, so the test relies on the elements
            // staying at their addresses.
            defaults[i] = *f.look.elements[i];
            sources[i] = f.look.elements[i]->copyFrom;
        }
        installBuiltinLook(&f.look, which);
        for (const char* name : kUntouchedByBothLooks) {
            CLookElement* e = f.at(name);
            ASSERT_NE(e, nullptr) << name;
            int i = 0;
            while (f.look.elements[i] != e) ++i;
            // The index found above also fits the two arrays, because an install registers the
            // elements in the same order as the reset before it.
            const CLookSettings& expected = sources[i] ? *sources[i] : defaults[i];
            EXPECT_TRUE(sameLookSettings(*e, expected)) << name << " look " << which;
        }
    }
}

TEST(BuiltinLooks, ColoursArriveInTheLooksOwnOrder) {
    CBuiltinLookFixture f;
    installBuiltinLook(&f.look, builtinLookDark);
    // #FE7F00: red FE in the low byte.
    EXPECT_EQ(colorToStored(f.at("menusel")->textColor), 0x007FFE);
    EXPECT_EQ(f.at("menusel")->fillColor, rgbColor(0x28, 0x28, 0x28));
    const CLookElement* toolbar = f.at("toolbar");
    EXPECT_EQ(toolbar->fill, lookFillTexture);
    EXPECT_EQ(toolbar->texture, lookTextureGradient);
    EXPECT_EQ(toolbar->fillColor, rgbColor(0x28, 0x28, 0x28));
    EXPECT_EQ(toolbar->fillColor2, rgbColor(0x46, 0x46, 0x46));
    EXPECT_EQ(toolbar->fillAlign, 2);
    EXPECT_EQ(toolbar->shape, 1);
    const CLookElement* effect = f.at("effectpanel");
    EXPECT_EQ(effect->fillColor, rgbColor(0x46, 0x46, 0x46));
    EXPECT_EQ(effect->fillColor2, kDarkEffectPanelShade);
    EXPECT_EQ(effect->fillAlign, 4);
    EXPECT_EQ(f.at("treesel")->symbolColor, rgbColor(0x80, 0x80, 0x88));
    // An exact compare works here because both sides are the float nearest to 0.24.
    EXPECT_EQ(f.at("mixvolknob")->effect, 0.24f);

    // Installed over the dark look in the same object, so the light settings have to replace the
    // dark ones.
    installBuiltinLook(&f.look, builtinLookLight);
    // The colour #0066CC: red 00 is in the low byte, green 66 in the next and blue CC in the
    // third, which reads as 0xCC6600.
    EXPECT_EQ(colorToStored(f.at("menusel")->fillColor), 0xCC6600);
    const CLookElement* caption = f.at("caption");
    EXPECT_EQ(caption->texture, lookTextureGradient);
    EXPECT_EQ(caption->fillColor, rgbColor(0xF8, 0xF8, 0xF8));
    EXPECT_EQ(caption->fillColor2, rgbColor(0xD0, 0xD0, 0xD0));
    EXPECT_EQ(caption->fillAlign, 4);
    const CLookElement* transporter = f.at("transporter");
    EXPECT_EQ(transporter->texture, lookTextureGlossy);
    EXPECT_EQ(transporter->effect, 0.5f);
    EXPECT_EQ(transporter->frame, 1);
    EXPECT_EQ(transporter->frameColor, rgbColor(0x50, 0x50, 0x50));
    const CLookElement* menubar = f.at("menubar");
    EXPECT_EQ(menubar->fill, lookFillNone);
    EXPECT_EQ(menubar->separator, 1);
    EXPECT_EQ(menubar->separatorColor, rgbColor(0x80, 0x80, 0x80));
    EXPECT_EQ(menubar->separatorWidth, 6);
    EXPECT_EQ(f.at("menutabs")->frame, 0);
    EXPECT_EQ(f.at("panel")->textColor, rgbColor(0xFF, 0, 0));
    // The palette holds what the look uses.
    bool found = false;
    // The same #0066CC that fills "menusel" above, this time looked for among the palette entries.
    for (int i = 0; i < f.look.paletteCount; ++i) found |= f.look.paletteColors[i] == rgbColor(0x00, 0x66, 0xCC);
    EXPECT_TRUE(found);
}

// "drumpad" is registered as a copy of "display". The light look keeps that link, while the dark
// look gives the pad settings of its own and clears copyFrom, so later changes to the display no
// longer reach it.
TEST(BuiltinLooks, TheDrumPadFollowsTheDisplayOnlyInTheLightLook) {
    CBuiltinLookFixture f;
    installBuiltinLook(&f.look, builtinLookLight);
    CLookElement* display = f.at("display");
    // Both pointers are used again after the second install, which therefore has to keep the
    // element objects.
    CLookElement* pad = f.at("drumpad");
    EXPECT_TRUE(sameLookSettings(*pad, *display));
    EXPECT_EQ(pad->fillColor, rgbColor(0xD0, 0xD0, 0xD0));
    EXPECT_EQ(f.at("drumpadselected")->textColor, rgbColor(0x8A, 0x45, 0x00));

    installBuiltinLook(&f.look, builtinLookDark);
    EXPECT_EQ(pad->texture, lookTextureGlossy);
    EXPECT_EQ(pad->fillColor, rgbColor(0x28, 0x28, 0x28));
    EXPECT_EQ(pad->copyFrom, nullptr);
    const CLookSettings before = *pad;
    display->setFillColor(rgbColor(1, 2, 3));
    // The display is applied first and the pad after it, so a link that was still there would
    // bring the new colour into the pad and fail the compare.
    f.look.applyElement(display);
    f.look.applyElement(pad);
    EXPECT_TRUE(sameLookSettings(*pad, before));
}

// A look file with a PNG image filling "logo" and "maindisplay".
std::string builtinLooksFileWithImages(CBuiltinLookFixture& f, const std::string& dir) {
    // One image object serves both elements and is in the look's list before they refer to it. The
    // checks here are EXPECT and not ASSERT because an ASSERT can only be used in a function that
    // returns nothing.
    CLookImage* img = new CLookImage;
    EXPECT_TRUE(img->loadFile(CStr(testDataPath("looks/wide_100x40.png").c_str())));
    f.look.images.add(img);
    f.at("logo")->setFillImage(img);
    f.at("maindisplay")->setFillImage(img);
    const std::string path = dir + "images.qvl";
    EXPECT_TRUE(saveLookFile(&f.look, CStr(path.c_str())));
    return path;
}

// lookLineColor and lookBarColor are globals and not part of a look file. The test sets them to
// grey first, since an earlier test may have left the colours of a built-in look in them, then
// follows them through a start, two installs and a load.
TEST(BuiltinLooks, ALookColoursStayGreyUntilABuiltinLookAndSurviveLaterFiles) {
    const std::string dir = testTempDir();
    CBuiltinLookFixture f;
    const std::string file = builtinLooksFileWithImages(f, dir);

    // A start on a look file leaves them as they were at start-up.
    lookLineColor = lookBarColor = colorGray;
    CIniFile ini(CStr((dir + "tonavoQV.ini").c_str()));
    // The value -1 picks the look file named by the "theme" key.
    ini.writeInt(CStr("options"), CStr("look"), -1);
    ini.writeString(CStr("options"), CStr("theme"), CStr(file.c_str()));
    CBuiltinLookFixture started;
    EXPECT_EQ(installStartupLook(&started.look, ini.path, CStr(dir.c_str())).choice, lookThemeFile);
    EXPECT_EQ(started.look.images.count, 1);
    EXPECT_EQ(started.at("logo")->fill, lookFillImage);
    EXPECT_NE(started.at("logo")->fillImage, nullptr);
    EXPECT_EQ(lookLineColor, colorGray);
    EXPECT_EQ(lookBarColor, colorGray);

    // Light drops the images; the image-filled elements are back at their
    // defaults.
    CBuiltinLookFixture fresh;
    // Taken by value from a look of its own, so the expected defaults do not depend on anything
    // done to the started look.
    const CLookSettings logoAtReset = *fresh.at("logo");
    const CLookSettings displayAtReset = *fresh.at("maindisplay");
    installBuiltinLook(&started.look, builtinLookLight);
    EXPECT_EQ(started.look.images.count, 0);
    // The compare includes fillImage, so it also shows that the element no longer points to an
    // image that has left the list.
    EXPECT_TRUE(sameLookSettings(*started.at("logo"), logoAtReset));
    EXPECT_TRUE(sameLookSettings(*started.at("maindisplay"), displayAtReset));
    EXPECT_EQ(lookLineColor, rgbColor(0x40, 0x40, 0x40));
    EXPECT_EQ(lookBarColor, rgbColor(0x80, 0xE0, 0x80));

    // The file brings its elements back but says nothing about the two globals, so they keep the
    // light look's colours.
    EXPECT_TRUE(loadLookFile(&started.look, CStr(file.c_str())));
    EXPECT_EQ(lookLineColor, rgbColor(0x40, 0x40, 0x40));
    EXPECT_EQ(lookBarColor, rgbColor(0x80, 0xE0, 0x80));
    installBuiltinLook(&started.look, builtinLookDark);
    // This grey comes from the dark look itself, since the light look's colours were still in
    // place after the load above.
    EXPECT_EQ(lookLineColor, colorGray);
    EXPECT_EQ(lookBarColor, colorGray);
}

struct CStartupLookCase {
    const char* look;  // nullptr: no key
    int defaultFile;    // 0 none, 1 a look file, 2 a damaged one (a PNG)
    const char* theme;  // "deleted", "png", "file" or nullptr
    CLookChoice expected;
    // True when the chosen file exists but cannot be read. The choice still names that file, and
    // failedFile is then not empty.
    bool failed;
};

// Without a "look" key, or with -2, the start takes default.qvl if there is one; with no key and
// no such file it is dark. -1 takes the theme file, or dark if that file is gone. 0 is light, 1 is
// dark, and a number outside these, such as 7, is dark too. In the table, false and true stand for
// 0 and 1 of defaultFile.
TEST(BuiltinLooks, TheStartupChoiceFollowsTheSettings) {
    const CStartupLookCase cases[] = {
        {nullptr, false, nullptr, lookDark, false},
        {nullptr, true, nullptr, lookDefaultFile, false},
        {"-2", true, nullptr, lookDefaultFile, false},
        {"-1", true, "deleted", lookDark, false},
        {"-1", false, "file", lookThemeFile, false},
        {"-1", false, "png", lookThemeFile, true},
        {"-2", 2, nullptr, lookDefaultFile, true},
        {nullptr, 2, nullptr, lookDefaultFile, true},
        {"0", true, nullptr, lookLight, false},
        {"1", true, nullptr, lookDark, false},
        {"7", true, nullptr, lookDark, false},
    };
    for (const CStartupLookCase& c : cases) {
        const std::string dir = testTempDir();
        CBuiltinLookFixture maker;
        // A colour that neither built-in look gives the window background, so finding it later
        // proves that the saved file was read.
        maker.at("winbkgnd")->setFillColor(rgbColor(1, 2, 3));
        const std::string lookFile = dir + "blue.qvl";
        ASSERT_TRUE(saveLookFile(&maker.look, CStr(lookFile.c_str())));
        const std::string defaultPath = dir + "default.qvl";
        // A default.qvl left in the folder by an earlier case would change the choice.
        std::remove(defaultPath.c_str());
        if (c.defaultFile == 1) {
            ASSERT_TRUE(saveLookFile(&maker.look, CStr(defaultPath.c_str())));
        } else if (c.defaultFile == 2) {
            CMemStream png;
            ASSERT_TRUE(png.loadFromFile(CStr(testDataPath("looks/wide_100x40.png").c_str())));
            ASSERT_TRUE(png.saveToFile(CStr(defaultPath.c_str())));
        }
        const std::string iniPath = dir + "tonavoQV.ini";
        std::string theme;
        // No file of this name is written, so the setting points to nothing.
        if (c.theme && std::strcmp(c.theme, "deleted") == 0) theme = dir + "gone.qvl";
        if (c.theme && std::strcmp(c.theme, "file") == 0) theme = lookFile;
        if (c.theme && std::strcmp(c.theme, "png") == 0) theme = testDataPath("looks/wide_100x40.png");
        {
            CIniFile ini(CStr(iniPath.c_str()));
            // An unrelated key, so that the settings file also exists in the cases that set
            // neither "look" nor "theme"; it is read back below.
            ini.writeString(CStr("other"), CStr("x"), CStr("1"));
            if (c.look) ini.writeString(CStr("options"), CStr("look"), CStr(c.look));
            if (c.theme) ini.writeString(CStr("options"), CStr("theme"), CStr(theme.c_str()));
        }
        CMemStream before;
        ASSERT_TRUE(before.loadFromFile(CStr(iniPath.c_str())));

        CBuiltinLookFixture f;
        const CStartupLook got = installStartupLook(&f.look, CStr(iniPath.c_str()), CStr(dir.c_str()));
        const std::string label = std::string(c.look ? c.look : "none") + " " + (c.theme ? c.theme : "");
        EXPECT_EQ(got.choice, c.expected) << label;
        EXPECT_EQ(!got.failedFile.isEmpty(), c.failed) << label;
        const Color back = f.at("winbkgnd")->fillColor;
        // A damaged file that exists: the look is reset to its defaults and
        // takes the file's path, as a load of it does.
        if (c.failed) {
            CBuiltinLookFixture fresh;
            // Back to the state right after registration, without the applyAll() of the fixture,
            // which is what a failed file leaves behind.
            fresh.look.reset();
            EXPECT_EQ(back, fresh.at("winbkgnd")->fillColor) << label;
            EXPECT_EQ(f.look.path, CStr((c.theme ? theme : defaultPath).c_str())) << label;
            continue;
        }
        switch (c.expected) {
            case lookLight: EXPECT_EQ(back, rgbColor(0xD0, 0xD0, 0xD0)) << label; break;
            case lookDark: EXPECT_EQ(back, rgbColor(0x46, 0x46, 0x46)) << label; break;
            default: EXPECT_EQ(back, rgbColor(1, 2, 3)) << label; break;
        }
        // The settings file is read, never written.
        CMemStream after;
        ASSERT_TRUE(after.loadFromFile(CStr(iniPath.c_str())));
        // The sizes must agree before memcmp() runs, or it could read past the end of the shorter
        // buffer.
        ASSERT_EQ(after.getSize(), before.getSize()) << label;
        EXPECT_EQ(std::memcmp(after.buffer, before.buffer, before.getSize()), 0) << label;
    }
}

// Here loadLookFile() is called directly, and a refused file must leave both the colours and the
// path alone. So the refusal has to come before anything in the look is reset.
TEST(BuiltinLooks, AFileThatIsNoLookChangesNothing) {
    const std::string dir = testTempDir();
    CBuiltinLookFixture f;
    installBuiltinLook(&f.look, builtinLookLight);
    f.look.path = CStr("before.qvl");
    const std::string junk = dir + "junk.qvl";
    CMemStream s;
    // The name and the number together form a block header. It promises 100000 bytes, but the file
    // ends right after it.
    s.writeString(CStr("itemid2"));
    s.writeInt(100000);  // a block larger than the file
    ASSERT_TRUE(s.saveToFile(CStr(junk.c_str())));
    for (const std::string& path : {junk, testDataPath("looks/wide_100x40.png"), dir + "missing.qvl"}) {
        EXPECT_FALSE(loadLookFile(&f.look, CStr(path.c_str()))) << path;
        EXPECT_EQ(f.at("winbkgnd")->fillColor, rgbColor(0xD0, 0xD0, 0xD0)) << path;
        EXPECT_STREQ(f.look.path.text(), "before.qvl");
    }
    // A save into a folder that does not exist writes nothing and keeps the path.
    EXPECT_FALSE(saveLookFile(&f.look, CStr((dir + "no" + testPathSep() + "x.qvl").c_str())));
    EXPECT_STREQ(f.look.path.text(), "before.qvl");
    const std::string good = dir + "good.qvl";
    // Only now does the path change: a save that succeeds takes over the path it wrote to, while
    // the failed one above kept "before.qvl".
    EXPECT_TRUE(saveLookFile(&f.look, CStr(good.c_str())));
    EXPECT_STREQ(f.look.path.text(), good.c_str());
    // A finished save must not leave its temporary file in the folder.
    EXPECT_FALSE(fileExists(CStr((dir + "temp_file_name.qv").c_str())));
}

}  // namespace

namespace {

TEST(BuiltinLooks, ALookFileWithUnknownElementsAndTooManyColoursStaysUsable) {
    const std::string dir = testTempDir();
    CBuiltinLookFixture f;
    // Every element in colours of its own: far more than the palette holds.
    for (int i = 0; i < f.look.elementCount; ++i) {
        CLookElement* e = f.look.elements[i];
        // The element number goes into red, and green and blue tell the three uses apart: element
        // 5 gets (5, 0, 1), (5, 1, 0) and (5, 2, 2). That makes three new colours for each
        // element.
        e->setFillColor(rgbColor(i, 0, 1));
        e->setTextColor(rgbColor(i, 1, 0));
        e->setSymbolColor(rgbColor(i, 2, 2));
    }
    CMemStream s;
    f.look.saveToStream(&s);
    // A record of an element this program does not have, then one it has.
    s.writeBlockHeader(CStr("itemid2"), 4 + 11);
    s.writeString(CStr("nosuchthing"));
    s.writeBlockHeader(CStr("itemfillcol"), 4);
    s.writeInt(0x123456);
    const std::string path = dir + "many.qvl";
    ASSERT_TRUE(s.saveToFile(CStr(path.c_str())));

    // The dark look comes first, so the colours checked after the load can only be those of the
    // file.
    installBuiltinLook(&f.look, builtinLookDark);
    ASSERT_TRUE(loadLookFile(&f.look, CStr(path.c_str())));
    EXPECT_EQ(f.look.paletteCount, CLookElements::maxPaletteColors);
    EXPECT_EQ(f.look.elementCount, 43 + kMainLookElements);
    // "winbkgnd" is element 0, so its fill is (0, 0, 1).
    EXPECT_EQ(f.at("winbkgnd")->fillColor, rgbColor(0, 0, 1));
    for (int i = 0; i < f.look.elementCount; ++i) EXPECT_NE(f.look.elements[i]->fillColor, colorFromStored(0x123456));
    // A colour replaced in a full palette stays one entry.
    f.look.replaceColor(f.look.paletteColors[0], rgbColor(7, 7, 7));
    EXPECT_EQ(f.look.paletteCount, CLookElements::maxPaletteColors);
}

}  // namespace

namespace {

// A look file made before the program's own elements existed (only the
// toolkit's are in it): each program element then takes over the settings
// of the element it copies, as the file gives them.
TEST(BuiltinLooks, ElementsMissingFromALookFileTakeTheSettingsTheyCopy) {
    const std::string path = testTempDir() + "toolkit_only.qvl";
    {
        // No onReset is set here, so reset() registers the toolkit's elements alone and the saved
        // file has no record for the program's.
        CLook toolkit;
        toolkit.reset();
        // Gives each source colours of its own: the fill is (1, 2, 3) for "panel", (2, 4, 6) for
        // "value" and (3, 6, 9) for "listbox". An element that copied from the wrong source would
        // show it.
        int shade = 1;
        for (const char* name : {"panel", "value", "listbox"}) {
            CLookElement* e = findLookElement(&toolkit, name);
            ASSERT_NE(e, nullptr) << name;
            e->setFillColor(rgbColor(shade, 2 * shade, 3 * shade));
            e->setTextColor(rgbColor(4 * shade, 5 * shade, 6 * shade));
            e->setSymbolColor(rgbColor(7 * shade, 8 * shade, 9 * shade));
            ++shade;
        }
        CMemStream s;
        toolkit.saveToStream(&s);
        ASSERT_TRUE(s.saveToFile(CStr(path.c_str())));
    }
    CBuiltinLookFixture f;
    // The dark look first gives elements such as "effectpanel" settings of their own. The load has
    // to drop these and follow the registered links again, although the file does not mention
    // those elements.
    installBuiltinLook(&f.look, builtinLookDark);
    ASSERT_TRUE(loadLookFile(&f.look, CStr(path.c_str())));
    const struct {
        const char* element;
        const char* copies;
    } pairs[] = {
        {"objectbar", "panel"}, {"objectbarvalue", "value"}, {"samplerpanel", "panel"},
        {"effectpanel", "panel"}, {"display", "listbox"},
    };
    for (const auto& p : pairs) {
        CLookElement* e = f.at(p.element);
        CLookElement* source = f.at(p.copies);
        ASSERT_TRUE(e && source) << p.element;
        EXPECT_TRUE(sameLookSettings(*e, *source)) << p.element << " from " << p.copies;
    }
}

}  // namespace
