/*
 * Exercises the table of drawable elements that makes up a look, and the file format that stores
 * it. The elements are global objects that a CLookElements registers by pointer; constructing one
 * puts them back to their built-in settings, and two looks alive at once share them. A look is
 * edited through the elements, then applied, which resolves copies and collects the palette, then
 * saved; loading starts again from the built-in look and applies at its end. Several tests build
 * files byte by byte to pin down the layout and what damaged or absurd values turn into.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/mem_stream.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/picture.h"
#include "test_support.h"

namespace {

// One expected registration: the name as files store it, the bits telling which settings the
// element has, and the size of its cache.
struct Registered {
    const char* stored;
    int flags, cacheWidth, cacheHeight;
};

// The order counts, since row i is compared with element i. A name longer than 16 characters is
// kept as its first 16 plus one character whose code equals the flags: "winclosemouseoveV" ends in
// V because its flags are 86. Changing the flags of such an element therefore changes the name its
// settings are found by.
const Registered table[43] = {
    {"winbkgnd", 47, 0, 0},
    {"winclose", 86, 0, 0},
    {"winclosemouseoveV", 86, 0, 0},
    {"winmin", 86, 0, 0},
    {"winminmouseover", 86, 0, 0},
    {"winmax", 86, 0, 0},
    {"winmaxmouseover", 86, 0, 0},
    {"caption", 55, 0, 20},
    {"menubar", 183, 0, 20},
    {"menubarsel", 39, 20, 0},
    {"menu", 103, 0, 0},
    {"menusel", 103, 0, 0},
    {"menutabs", 151, 0, 0},
    {"menutab", 55, 0, 0},
    {"menutabsel", 55, 0, 0},
    {"ribbon", 119, 0, 0},
    {"ribbonbar", 247, 0, 0},
    {"toolbar", 7, 0, 22},
    {"toolbarcontrols", 119, 0, 0},
    {"toolbarcontrolsp@", 64, 0, 0},
    {"panel", 15, 0, 0},
    {"button", 39, 0, 0},
    {"speedbutton", 119, 0, 0},
    {"speedbuttonpushew", 119, 0, 0},
    {"speedbuttonmouse\x17", 23, 0, 0},
    {"dropdown", 119, 0, 0},
    {"dropdownmenu", 39, 0, 0},
    {"dropdownmenusele'", 39, 0, 0},
    {"listbox", 39, 0, 0},
    {"listboxsel", 39, 0, 0},
    {"tabs", 55, 0, 0},
    {"tabssel", 39, 0, 0},
    {"tree", 102, 0, 0},
    {"treesel", 103, 0, 18},
    {"value", 39, 0, 0},
    {"scrollbarhorz", 4, 0, 16},
    {"scrollbarvert", 4, 16, 0},
    {"scrollbarhorzthu\x07", 7, 0, 16},
    {"scrollbarvertthu\x07", 7, 16, 0},
    {"scrollbarleft", 71, 16, 16},
    {"scrollbarup", 71, 16, 16},
    {"scrollbarright", 71, 16, 16},
    {"scrollbardown", 71, 16, 16},
};

// Every saved setting of every element, for comparing two states of a look.
std::vector<std::string> settingsOf(const CLookElements& look) {
    std::vector<std::string> out;
    for (int i = 0; i < look.elementCount; i++) {
        const CLookElement* e = look.elements[i];
        char line[400];
        // The fill image is printed as its index in the list instead of its address, so that two
        // states compare equal when the same image has been loaded into another object.
        snprintf(line, sizeof line,
                 "%s mode %d cache %dx%d shape %d frame %d/%06x fill %d tex %d col %06x/%06x align %d fx %g "
                 "text %06x symb %06x sep %d/%06x/%d img %d",
                 e->name, e->mode, e->cacheWidth, e->cacheHeight, e->shape, e->frame, e->frameColor, e->fill,
                 e->texture, e->fillColor, e->fillColor2, e->fillAlign, e->effect, e->textColor, e->symbolColor,
                 e->separator, e->separatorColor, e->separatorWidth, look.images.indexOf(e->fillImage));
        out.push_back(line);
    }
    return out;
}

// The size is passed explicitly because the files contain zero bytes.
std::string fileBytes(const std::string& path) {
    CMemStream s;
    s.loadFromFile(path.c_str());
    return std::string((const char*)s.buffer, s.size);
}

// The bytes of one setting as the file holds it: name length, name, payload size 4 and the value.
// For "itemfill" that makes 4 + 8 + 4 + 4 = 20 bytes.
std::string block(const char* name, int32_t v) {
    CMemStream s;
    s.writeBlockHeader(name, 4);
    s.writeInt(v);
    return std::string((const char*)s.buffer, s.size);
}

// The payload is a string with its own length in front, hence the 4 added to the size.
std::string nameBlock(const char* key, const char* name) {
    CMemStream s;
    s.writeBlockHeader(key, (int)strlen(name) + 4);
    s.writeString(name);
    return std::string((const char*)s.buffer, s.size);
}

// Loads a look file made of the given bytes.
bool loadBytes(CLookElements& look, const std::string& bytes) {
    std::string path = testTempDir() + "look.qvl";
    CMemStream s;
    s.write(bytes.data(), (int)bytes.size());
    s.saveToFile(path.c_str());
    return look.load(path.c_str());
}

TEST(LookElements, ResetRegistersTheTableInOrder) {
    CLookElements look;
    ASSERT_EQ(look.elementCount, 43);
    for (int i = 0; i < 43; i++) {
        SCOPED_TRACE(table[i].stored);
        EXPECT_STREQ(look.elements[i]->name, table[i].stored);
        EXPECT_EQ(look.elements[i]->flags, table[i].flags);
        EXPECT_EQ(look.elements[i]->cacheWidth, table[i].cacheWidth);
        EXPECT_EQ(look.elements[i]->cacheHeight, table[i].cacheHeight);
    }
    // The look holds pointers to the global elements, not copies, so the tests can change a
    // setting through the global.
    EXPECT_EQ(look.elements[0], &lookWinBkgnd);
    EXPECT_EQ(look.elements[42], &lookScrollBarDown);
    // Registering alone collects no colours; the palette fills when the look is applied.
    EXPECT_EQ(look.paletteCount, 0);

    EXPECT_EQ(lookWinBkgnd.fillColor, colorGray80);
    EXPECT_EQ(lookWinBkgnd.frame, 1);
    EXPECT_EQ(lookWinBkgnd.shape, 1);
    EXPECT_EQ(lookWinClose.fill, lookFillNone);
    EXPECT_EQ(lookCaption.fill, lookFillTexture);
    EXPECT_EQ(lookCaption.texture, lookTextureGlossy);
    EXPECT_FLOAT_EQ(lookCaption.effect, 0.25f);
    EXPECT_EQ(lookMenuTabs.texture, lookTextureGradient);
    EXPECT_EQ(lookMenuTabs.fillColor2, colorGray40);
    EXPECT_EQ(lookMenuTabs.fillAlign, 4);
    EXPECT_EQ(lookTreeSel.fillColor, colorBlue);
    EXPECT_EQ(lookButton.textColor, rgbColor(192, 192, 192));
    // Unlisted settings keep their registration values.
    EXPECT_EQ(lookButton.frame, 0);
    EXPECT_EQ(lookButton.fillAlign, 2);
    EXPECT_EQ(lookScrollBarUp.symbolColor, colorBlack);
}

// The copy is pending until applyAll, which takes the menu bar's settings, including its cache
// height, and clears copyFrom. Name and flags remain the ribbon's own, because files find the
// element by that name.
TEST(LookElements, RibbonTakesTheMenuBarOnlyWhenApplied) {
    CLookElements look;
    EXPECT_EQ(lookRibbon.copyFrom, &lookMenuBar);
    EXPECT_EQ(lookRibbon.fillColor, colorBlack);
    EXPECT_EQ(lookRibbon.cacheHeight, 0);
    look.applyAll();
    EXPECT_EQ(lookRibbon.copyFrom, nullptr);
    EXPECT_EQ(lookRibbon.fillColor, rgbColor(64, 64, 64));
    EXPECT_EQ(lookRibbon.cacheHeight, 20);
    EXPECT_STREQ(lookRibbon.name, "ribbon");
    EXPECT_EQ(lookRibbon.flags, 119);
    EXPECT_EQ(lookRibbonBar.fillColor, rgbColor(64, 64, 64));
    EXPECT_EQ(lookRibbonBar.separatorWidth, 6);
    EXPECT_GT(look.paletteCount, 3);
    // The first palette entry comes from the first element, the window background.
    EXPECT_EQ(look.paletteColors[0], colorGray80);
}

TEST(LookElements, ApplyingSetsTheSeparatorWidthToSix) {
    CLookElements look;
    lookMenuBar.separatorWidth = 13;
    lookButton.separatorWidth = 13;  // flags 39: no separator
    look.applyAll();
    EXPECT_EQ(lookMenuBar.separatorWidth, 6);
    EXPECT_EQ(lookButton.separatorWidth, 13);
}

TEST(LookElements, ReplaceColorTouchesFillTextAndSymbolOnly) {
    CLookElements look;
    // Applied first, so that the ribbon's pending copy is already settled when the colours are
    // replaced.
    look.applyAll();
    look.replaceColor(colorBlack, colorRed);
    EXPECT_EQ(lookMenu.fillColor, colorRed);
    EXPECT_EQ(lookMenu.fill, lookFillSolid);
    EXPECT_EQ(lookMenu.textColor, colorWhite);
    EXPECT_EQ(lookMenu.frameColor, colorGray40);
    EXPECT_EQ(lookListBox.frameColor, colorBlack);
    EXPECT_EQ(lookScrollBarUp.symbolColor, colorRed);
    // No applyAll follows the replacement here, so the red found in the palette was put there by
    // replaceColor itself.
    bool black = false, red = false;
    for (int i = 0; i < look.paletteCount; i++) {
        black |= look.paletteColors[i] == colorBlack;
        red |= look.paletteColors[i] == colorRed;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(black);  // the list box frame is still black and applying put it back
}

// The element's own text colour is kept when it reads well on the fill; otherwise the fallback is
// tried, and black is the result when that does not read either.
TEST(LookElements, ReadableTextStandsOutFromTheElementsFill) {
    struct Case {
        int32_t fill;
        Color fillColor, text, fallback, want;
    } cases[] = {
        {lookFillSolid, rgbColor(0xD0, 0xD0, 0xD0), rgbColor(0x40, 0x40, 0x40), colorWhite, rgbColor(0x40, 0x40, 0x40)},
        // Grey on light grey (2.6:1): the fallback would not read either.
        {lookFillSolid, rgbColor(0xD0, 0xD0, 0xD0), rgbColor(0x80, 0x80, 0x80), rgbColor(220, 220, 220), colorBlack},
        // Dark on dark: a light fallback reads.
        {lookFillSolid, rgbColor(0x28, 0x28, 0x28), rgbColor(0x50, 0x50, 0x50), rgbColor(224, 224, 224),
         rgbColor(224, 224, 224)},
        // No fill of its own: what lies below is not known here.
        {lookFillNone, rgbColor(0x28, 0x28, 0x28), rgbColor(0x30, 0x30, 0x30), colorWhite, rgbColor(0x30, 0x30, 0x30)},
    };
    for (const Case& c : cases) {
        CLookElement e;
        e.setFillColor(c.fillColor);
        // Set after setFillColor, so that the kind of fill given in the case is the one that
        // counts.
        e.fill = c.fill;
        e.setTextColor(c.text);
        EXPECT_EQ(readableText(&e, c.fallback), c.want) << std::hex << c.text << " on " << c.fillColor;
    }
}

TEST(LookElements, PaletteHoldsAtMost128Colours) {
    CLookElements look;
    // Adding a new colour returns the count after it, from 1 to 128.
    for (int i = 0; i < 128; i++) EXPECT_EQ(look.addPaletteColor(rgbColor(i, 1, 2)), i + 1);
    // A colour already present is found even in a full palette, and its index is returned: this
    // one is at 5, although adding it returned 6. Only a new colour fails with -1.
    EXPECT_EQ(look.addPaletteColor(rgbColor(5, 1, 2)), 5);
    EXPECT_EQ(look.addPaletteColor(rgbColor(200, 1, 2)), -1);
    EXPECT_EQ(look.paletteCount, 128);
}

TEST(LookElements, AtMost127Elements) {
    CLookElements look;
    // Static, so the elements outlive the look that points at them.
    static CLookElement extra[90];
    int added = 0;
    // Each accepted element counts as one: of the 90 offered, 84 fit beside the 43 built-in ones.
    // The shared name is no reason to refuse them.
    for (auto& e : extra) added += look.addElement("extra", &e, 4, 0, 0);
    EXPECT_EQ(added, 127 - 43);
    EXPECT_EQ(look.elementCount, 127);
    look.reset();
    EXPECT_EQ(look.elementCount, 43);
}

// Changes every setting the look file carries for each element.
void editEverything(CLookElements& look, CLookImage* image) {
    for (int i = 0; i < look.elementCount; i++) {
        CLookElement* e = look.elements[i];
        // The index goes into each channel, so settings stored under the wrong element would show.
        // With 43 elements the largest values are 210, 255 and 127, so nothing is clamped here.
        Color c = rgbColor(i * 5, 255 - i, i * 3 + 1);
        if (e->flags & lookHasShape) e->setShape(i % 2);
        if (e->flags & lookHasFrame) e->setFrame(1 - i % 2, brightenColor(c, 7));
        if (e->flags & lookHasFill) {
            // Gradient, glossy and plain fills take turns, so that files with each of the three
            // are read back.
            if (i % 3 == 0) e->setGradient(c, brightenColor(c, 40), i % 2 ? 2048 : 4096);
            else if (i % 3 == 1) e->setGlossy(c, -0.375f);
            else e->setFillColor(c);
        }
        if (e->flags & lookHasText) e->setTextColor(brightenColor(c, 20));
        if (e->flags & lookHasSymbol) e->setSymbolColor(brightenColor(c, 30));
        // Comparing with >= tests for the separator only as long as its flag is the highest bit in
        // use.
        if (e->flags >= lookHasSeparator) e->setSeparator(i, brightenColor(c, 50), 6);
        // Elements with and without a mode must both occur, since a mode of 0 is not written.
        e->mode = i % 4 == 0 ? i : 0;
    }
    // Comes after the loop, which would otherwise replace the image with a colour fill.
    lookPanel.setFillImage(image);
}

TEST(LookFile, SaveAndLoadKeepEverySetting) {
    CLookElements look;
    CLookImage* image = new CLookImage;
    ASSERT_TRUE(image->loadFile(testDataPath("png/rgba8.png").c_str()));
    EXPECT_EQ(image->getName(), "rgba8");
    EXPECT_EQ(image->kind, 1);
    EXPECT_EQ(image->width, 21);
    EXPECT_EQ(image->height, 17);
    look.images.add(image);
    editEverything(look, image);
    // Loading applies the look as well, so the state to compare with has to be taken after the
    // same step; the ribbon's copy and the separator widths change in it.
    look.applyAll();
    std::vector<std::string> before = settingsOf(look);
    std::vector<Color> palette(look.paletteColors, look.paletteColors + look.paletteCount);
    // Copied before the reset, because from then on the image is read only through the look's
    // list.
    std::string imageBytes((const char*)image->bytes.buffer, image->bytes.size);

    std::string path = testTempDir() + "all.qvl";
    ASSERT_TRUE(look.save(path.c_str()));
    EXPECT_EQ(look.path, path.c_str());
    look.reset();
    // Proves that the reset undid the edits; otherwise the comparison after the load could pass
    // although nothing was read.
    ASSERT_NE(settingsOf(look), before);
    ASSERT_TRUE(look.load(path.c_str()));

    EXPECT_EQ(settingsOf(look), before);
    EXPECT_EQ(std::vector<Color>(look.paletteColors, look.paletteColors + look.paletteCount), palette);
    ASSERT_EQ(look.images.count, 1);
    CLookImage* loaded = (CLookImage*)look.images.getAt(0);
    // The file refers to the image by index, and loading has to turn that back into a pointer to
    // the newly listed image.
    EXPECT_EQ(lookPanel.fillImage, loaded);
    EXPECT_EQ(loaded->getName(), "rgba8");
    EXPECT_EQ(loaded->width, 21);
    EXPECT_EQ(loaded->kind, 1);
    // The stream has to stand at its start, ready for whoever reads the image bytes next.
    EXPECT_EQ(loaded->bytes.tell(), 0);
    EXPECT_EQ(std::string((const char*)loaded->bytes.buffer, loaded->bytes.size), imageBytes);
    ASSERT_NE(loaded->picture(), nullptr);
    EXPECT_EQ(loaded->picture()->width, 21);

    // The written file reads back to the same bytes.
    std::string again = testTempDir() + "again.qvl";
    ASSERT_TRUE(look.save(again.c_str()));
    EXPECT_EQ(fileBytes(again), fileBytes(path));
}

// Fixes the order and the bytes of what is written, so that existing look files stay readable.
// Every element is stored twice: as one small block per setting, then as a single old record of
// 128 words.
TEST(LookFile, ByteLayoutOfTheFirstElementAndOfStoredNames) {
    CLookElements look;
    look.applyAll();
    std::string path = testTempDir() + "builtin.qvl";
    ASSERT_TRUE(look.save(path.c_str()));
    std::string bytes = fileBytes(path);

    // winbkgnd, flags 47: shape, frame, fill and text records, then the old record.
    std::string want = nameBlock("itemid2", "winbkgnd") + block("itemshape", 1) + block("itemframe", 1) +
                       block("itemframecol", 0xffffff) + block("itemfill", 1) + block("itemfilltex", 0) +
                       block("itemfillcol", 0x505050) + block("itemfillcol2", 0) + block("itemfillalign", 2) +
                       block("itemfilleffect", 0x3f000000) + block("itemtextcol", 0xffffff) +
                       nameBlock("itemid", "winbkgnd");
    ASSERT_EQ(bytes.substr(0, want.size()), want);
    // The old record is the name length, the eight characters of "itemdata", the payload size and
    // 128 words of 4 bytes.
    std::string record = bytes.substr(want.size(), 4 + 8 + 4 + 512);
    ASSERT_EQ(record.substr(0, 16), std::string("\x08\0\0\0itemdata\0\x02\0\0", 16));
    int32_t words[128];
    // Copied into an int array, since the bytes inside a string need not be aligned for one.
    std::memcpy(words, record.data() + 16, 512);
    // Pairs of word index and expected value. Word 14 holds the bits of a float: 0x3f000000 is
    // 0.5. The zero entries show that words without a setting here are cleared.
    const int32_t expectWords[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 0xffffff}, {7, 1}, {8, 0}, {9, 0x505050},
                                      {10, 0}, {11, 2}, {14, 0x3f000000}, {17, 0xffffff}, {21, 0}, {35, 0}, {38, 0}, {127, 0}};
    for (auto& w : expectWords) EXPECT_EQ(words[w[0]], w[1]) << "word " << w[0];

    // Long names are stored as 16 characters and the flags character.
    EXPECT_NE(bytes.find(nameBlock("itemid2", "toolbarcontrolsp@")), std::string::npos);
    // The payload size 0x15 is 21: 4 bytes of length and the 17 characters counted by 0x11.
    EXPECT_EQ(nameBlock("itemid2", "toolbarcontrolsp@").substr(11, 8), std::string("\x15\0\0\0\x11\0\0\0", 8));
    EXPECT_NE(bytes.find(nameBlock("itemid2", "scrollbarhorzthu\x07")), std::string::npos);
    EXPECT_EQ(bytes.find("toolbarcontrolspushed"), std::string::npos);
    // No mode record while every mode is 0.
    EXPECT_EQ(bytes.find("itemmode"), std::string::npos);
    lookPanel.mode = 3;
    ASSERT_TRUE(look.save(path.c_str()));
    // The mode block follows the name directly, before any other setting of the element.
    EXPECT_NE(fileBytes(path).find(nameBlock("itemid2", "panel") + block("itemmode", 3)), std::string::npos);
}

TEST(LookFile, ElementsAreFoundByTheirStoredNameOnly) {
    CLookElements look;
    // Three names in a row: the full one, which no element is stored under, a stored one, and an
    // unknown one. Settings that follow an unmatched name must be dropped and not fall to the
    // element found before it, so the green must survive and 0xabcdef must appear nowhere.
    std::string f = nameBlock("itemid2", "toolbarcontrolspushed") + block("itemsymbcol", 0x0000ff) +
                    nameBlock("itemid2", "speedbuttonpushew") + block("itemsymbcol", 0x00ff00) +
                    nameBlock("itemid2", "nosuchelement") + block("itemsymbcol", 0xff0000) +
                    block("itemfillcol", 0xabcdef);
    ASSERT_TRUE(loadBytes(look, f));
    EXPECT_EQ(lookToolBarControlsPushed.symbolColor, colorBlack);
    EXPECT_EQ(lookSpeedButtonPushed.symbolColor, rgbColor(0, 255, 0));
    for (int i = 0; i < look.elementCount; i++) EXPECT_NE(look.elements[i]->fillColor, 0xabcdef);

    f = nameBlock("itemid2", "toolbarcontrolsp@") + block("itemsymbcol", 0x0000ff);
    ASSERT_TRUE(loadBytes(look, f));
    // The value 0x0000ff is red, because red is the lowest byte of a colour.
    EXPECT_EQ(lookToolBarControlsPushed.symbolColor, colorRed);
}

// The word indexes are those of the written record: 3 for the shape, 4 and 5 for the frame, 7 and
// 9 for the fill, 17 for the text and 37 for the separator width.
TEST(LookFile, OldRecordsAreReadUntilTheFirstNewRecord) {
    int32_t words[128] = {};
    words[3] = 1;          // shape
    words[4] = 1;          // frame
    words[5] = 0x00ff00;   // frame colour
    words[7] = 1;          // solid
    words[9] = 0x123456;   // fill colour
    words[17] = 0x0000ff;  // text
    words[37] = 9;         // separator width
    CMemStream s;
    // The size 11 is the 7 characters of "menubar" and the 4 bytes of their length.
    s.writeBlockHeader("itemid", 11);
    s.writeString("menubar");
    s.writeBlockHeader("itemdata", 512);
    s.write(words, 512);
    std::string oldFile((const char*)s.buffer, s.size);

    CLookElements look;
    ASSERT_TRUE(loadBytes(look, oldFile));
    EXPECT_EQ(lookMenuBar.fillColor, 0x123456);
    EXPECT_EQ(lookMenuBar.frame, 1);
    EXPECT_EQ(lookMenuBar.frameColor, 0x00ff00);
    EXPECT_EQ(lookMenuBar.separatorWidth, 6);  // applying sets it
    EXPECT_EQ(lookRibbon.fillColor, 0x123456);  // the copy is taken after the load

    // Once an "itemid2" has been read, old records are skipped.
    ASSERT_TRUE(loadBytes(look, nameBlock("itemid2", "panel") + oldFile));
    // This is the built-in colour, not the 0x123456 read just before, so each load starts from a
    // fresh look.
    EXPECT_EQ(lookMenuBar.fillColor, rgbColor(64, 64, 64));
}

TEST(LookFile, FillImageIndexBeyondTheImagesGivesNone) {
    CLookElements look;
    // The file contains no image, so index 0 is already one too many, and -1 means none.
    std::string f = nameBlock("itemid2", "panel") + block("itemfill", 3) + block("itemfillImg", 0) +
                    nameBlock("itemid2", "button") + block("itemfill", 3) + block("itemfillImg", -1);
    ASSERT_TRUE(loadBytes(look, f));
    // The fill stays of the image kind, so whoever reads the element has to expect a null image
    // with it.
    EXPECT_EQ(lookPanel.fill, lookFillImage);
    EXPECT_EQ(lookPanel.fillImage, nullptr);
    EXPECT_EQ(lookButton.fillImage, nullptr);
}

// A failed load is not without effect: it returns false, but the edited red is gone and the ribbon
// has taken the menu bar's colour, as after applying.
TEST(LookFile, MissingFileLeavesTheAppliedBuiltInLook) {
    CLookElements look;
    lookButton.textColor = colorRed;
    EXPECT_FALSE(look.load((testTempDir() + "none.qvl").c_str()));
    EXPECT_EQ(lookButton.textColor, rgbColor(192, 192, 192));
    EXPECT_EQ(lookRibbon.fillColor, rgbColor(64, 64, 64));
}

TEST(LookFile, ManyColoursFillThePaletteAndStop) {
    // Old records apply each element as it is read, so three rounds over
    // the elements offer far more than 128 colours.
    CMemStream s;
    for (int round = 0; round < 3; round++) {
        for (const Registered& r : table) {
            int32_t words[128] = {};
            words[4] = 1;
            words[7] = 2;
            words[8] = 1;
            // Round, word and row make each colour different, so up to 3 * 43 * 5 = 645 are
            // offered. The row index comes from the address of r, which is why the loop has to
            // take the rows by reference.
            for (int w : {5, 9, 10, 17, 21}) words[w] = rgbColor(round, w, (int)(&r - table));
            s.writeBlockHeader("itemid", (int)strlen(r.stored) + 4);
            s.writeString(r.stored);
            s.writeBlockHeader("itemdata", 512);
            s.write(words, 512);
        }
    }
    CLookElements look;
    ASSERT_TRUE(loadBytes(look, std::string((const char*)s.buffer, s.size)));
    EXPECT_EQ(look.paletteCount, 128);
    // A full palette does not stop the reading: the last round still reaches the last element,
    // with round 2, word 9 and row 42.
    EXPECT_EQ(lookScrollBarDown.fillColor, rgbColor(2, 9, 42));
    EXPECT_EQ(look.addPaletteColor(rgbColor(1, 2, 3)), -1);
}

// A cache size is held between 0 and 256, a colour loses its top byte, and an effect that is not a
// finite number becomes 0.5.
TEST(LookFile, AbsurdValuesAreClamped) {
    int32_t words[128] = {};
    words[1] = 1000000000;
    words[2] = -5;
    words[5] = (int32_t)0xff00ff00;  // a top byte that is no part of a colour
    words[7] = 2;
    const float nan = std::nanf("");
    std::memcpy(&words[14], &nan, 4);
    CMemStream s;
    s.writeBlockHeader("itemid", 12);
    s.writeString("treesel");
    s.writeBlockHeader("itemdata", 512);
    s.write(words, 512);
    // The block states size 0 although its fields follow: a name, the kind, width, height, the
    // number of bytes and the bytes themselves. The reader takes an image by these fields and not
    // by the block size.
    s.writeBlockHeader("img", 0);
    s.writeString("big");
    s.writeInt(1);
    s.writeInt(1 << 30);
    s.writeInt(-7);
    s.writeInt(1 << 30);  // more bytes than the file holds
    s.write("abc", 3);
    CLookElements look;
    ASSERT_TRUE(loadBytes(look, std::string((const char*)s.buffer, s.size)));
    EXPECT_EQ(lookTreeSel.cacheWidth, 256);
    EXPECT_EQ(lookTreeSel.cacheHeight, 0);
    EXPECT_EQ(lookTreeSel.frameColor, 0x00ff00);
    EXPECT_FLOAT_EQ(lookTreeSel.effect, 0.5f);
    ASSERT_EQ(look.images.count, 1);
    CLookImage* img = (CLookImage*)look.images.getAt(0);
    EXPECT_EQ(img->width, 0);  // its bytes are no picture
    EXPECT_EQ(img->height, 0);
    // Of the 1 << 30 bytes claimed, only the three left in the file are kept.
    EXPECT_EQ(img->bytes.size, 3);
    EXPECT_EQ(img->picture()->ok, false);

    CLookElements effects;
    // The value 0x7f800000 is a float infinity, which gets the same 0.5 as the NaN above. This
    // route goes through a single setting instead of an old record.
    ASSERT_TRUE(loadBytes(effects, nameBlock("itemid2", "button") + block("itemfilleffect", 0x7f800000)));
    EXPECT_FLOAT_EQ(lookButton.effect, 0.5f);
}

// What a look file can make the program build is bounded by its bytes: an
// old record asks for a cache of at most 256 x 256 (no element registers a
// larger one, so no file the program writes holds one), and an image is as
// large as the picture its bytes decode to, not as its block claims.
TEST(LookFile, ALookFileCannotAskForCachesBeyondItsBytes) {
    int32_t words[128] = {};
    words[1] = 4096;
    words[2] = 4096;
    words[7] = 2;  // a gradient
    words[8] = 1;
    CMemStream s;
    s.writeBlockHeader("itemid", 12);
    s.writeString("treesel");
    s.writeBlockHeader("itemdata", 512);
    s.write(words, 512);
    // A PNG header claiming 4096 x 4096, in a block that says so too.
    const uint8_t png[] = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 16, 0, 0, 0, 16,
                           0, 8, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0};
    s.writeBlockHeader("img", 0);
    s.writeString("huge");
    s.writeInt(1);
    s.writeInt(4096);
    s.writeInt(4096);
    s.writeInt((int32_t)sizeof png);
    s.write(png, (int)sizeof png);
    // A real picture whose block states its size.
    CLookImage real;
    // Serves as the counterpart: a file that decodes must keep its true size, so the checks cannot
    // pass by refusing every image.
    ASSERT_TRUE(real.loadFile(testDataPath("png/pal4.png").c_str()));
    ASSERT_GT(real.width, 0);
    s.writeBlockHeader("img", 0);
    s.writeString("real");
    s.writeInt(1);
    s.writeInt(real.width);
    s.writeInt(real.height);
    s.writeInt(real.bytes.getSize());
    s.write(real.bytes.buffer, real.bytes.getSize());
    CLookElements look;
    ASSERT_TRUE(loadBytes(look, std::string((const char*)s.buffer, s.size)));
    EXPECT_EQ(lookTreeSel.cacheWidth, 256);
    EXPECT_EQ(lookTreeSel.cacheHeight, 256);
    ASSERT_EQ(look.images.count, 2);
    // Images are listed in the order of the file, so index 0 is the header without pixel data.
    CLookImage* huge = (CLookImage*)look.images.getAt(0);
    EXPECT_EQ(huge->width, 0);
    EXPECT_EQ(huge->height, 0);
    // No pixel buffer exists for the claimed 4096 x 4096 picture.
    EXPECT_EQ(huge->picture()->image.pixels, nullptr);
    CLookImage* back = (CLookImage*)look.images.getAt(1);
    EXPECT_EQ(back->width, real.width);
    EXPECT_EQ(back->height, real.height);
    ASSERT_TRUE(back->picture()->ok);
    EXPECT_EQ(back->picture()->width, real.width);
}

TEST(LookFile, DamagedFilesLoadWithoutHarm) {
    CLookElements look;
    look.applyAll();
    std::string path = testTempDir() + "full.qvl";
    CLookImage* image = new CLookImage;
    image->loadFile(testDataPath("png/pal4.png").c_str());
    look.images.add(image);
    // With an image and a reference to it in the file, cuts can fall inside these blocks as well.
    lookPanel.setFillImage(image);
    ASSERT_TRUE(look.save(path.c_str()));
    std::string bytes = fileBytes(path);
    // Every cut, and a negative block size that would step backwards.
    for (size_t n = 0; n < bytes.size(); n += 61) {
        CMemStream s;
        s.write(bytes.data(), (int)n);
        // The write left the position at the end, so the stream is set back before it is read.
        s.seek(0, 0);
        // Clears what the previous cut had loaded, so each one starts from the built-in look.
        look.reset();
        look.loadFromStream(&s);
    }
    // An image without bytes saves and loads again.
    CMemStream empty;
    empty.writeBlockHeader("img", 0);
    empty.writeString("none");
    // Kind, width, height and byte count, all zero, so no image bytes follow.
    for (int i = 0; i < 4; i++) empty.writeInt(0);
    ASSERT_TRUE(loadBytes(look, std::string((const char*)empty.buffer, empty.size)));
    ASSERT_EQ(look.images.count, 1);
    ASSERT_TRUE(look.save(path.c_str()));
    ASSERT_TRUE(look.load(path.c_str()));
    EXPECT_EQ(look.images.count, 1);

    CLookElements other;
    // The last size, e0 ff ff ff, is -32. Its header ends at byte 19 + 11 = 30, so following it
    // would lead back before the start, and the same blocks could be read over and over. The load
    // has to end and still report success.
    std::string loop = block("unknown", 0) + std::string("\x03\0\0\0xyz\xe0\xff\xff\xff", 11);
    EXPECT_TRUE(loadBytes(other, loop));
    EXPECT_EQ(other.elementCount, 43);
}

}  // namespace
