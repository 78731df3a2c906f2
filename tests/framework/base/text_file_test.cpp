#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/str_list.h"
#include "test_support.h"

namespace {

std::string readAll(const std::string& path) {
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    int c;
    while ((c = fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
    fclose(f);
    return s;
}

void writeAll(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::vector<std::string> itemsOf(const CStrList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.count(); ++i) v.push_back(l.getAt(i).text());
    return v;
}

TEST(TextFile, SavesLinesWithCrLfBetweenAndNoneAfterTheLast) {
    std::string path = testTempDir() + "t.txt";
    CStrList l;
    l.add(CStr("one"));
    l.add(CStr(""));
    l.add(CStr(" two "));
    ASSERT_TRUE(l.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readAll(path), "one\r\n\r\n two ");
    CStrList empty;
    ASSERT_TRUE(empty.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readAll(path), "");
}

TEST(TextFile, LoadsTrimmedLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "a\r\n b \r\nc", {"a", "b", "c"}},
        {"lf and a final break", "a\nb\n", {"a", "b"}},
        {"empty lines kept", "a\n\n\nb", {"a", "", "", "b"}},
        {"blank last line", "a\n  ", {"a", ""}},
        {"tabs stay", "\tx\t\n", {"\tx\t"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        std::string path = testTempDir() + "t.txt";
        writeAll(path, c.text);
        CStrList l;
        l.add(CStr("old"));
        ASSERT_TRUE(l.loadFromFile(CStr(path.c_str()))) << c.what;
        EXPECT_EQ(itemsOf(l), c.lines) << c.what;
    }
}

TEST(TextFile, LongLinesStayWhole) {
    std::string path = testTempDir() + "long.txt";
    std::string longLine(5000, 'x');
    longLine[300] = '=';
    writeAll(path, "short\r\n" + longLine + "\r\nend");
    CStrList l;
    ASSERT_TRUE(l.loadFromFile(CStr(path.c_str())));
    ASSERT_EQ(l.count(), 3);
    EXPECT_EQ(std::string(l.getAt(1).text()), longLine);
    ASSERT_TRUE(l.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readAll(path), "short\r\n" + longLine + "\r\nend");
}

TEST(TextFile, MissingFileKeepsTheItems) {
    CStrList l;
    l.add(CStr("keep"));
    EXPECT_FALSE(l.loadFromFile(CStr((testTempDir() + "missing.txt").c_str())));
    EXPECT_EQ(itemsOf(l), std::vector<std::string>{"keep"});
}

TEST(TextFile, SortedListSortsTheLines) {
    std::string path = testTempDir() + "s.txt";
    writeAll(path, "b\r\nC\r\na");
    CStrList l;
    l.sorted = true;
    ASSERT_TRUE(l.loadFromFile(CStr(path.c_str())));
    EXPECT_EQ(itemsOf(l), (std::vector<std::string>{"a", "b", "C"}));
}

TEST(TextFile, DeleteFilesRemovesNamedFilesAndEmptiesTheList) {
    std::string dir = testTempDir();
    writeAll(dir + "a.tmp", "x");
    writeAll(dir + "b.tmp", "y");
    CStrList l;
    l.add(CStr((dir + "a.tmp").c_str()));
    l.add(CStr((dir + "missing.tmp").c_str()));
    l.add(CStr((dir + "b.tmp").c_str()));
    l.deleteFiles();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(fopen((dir + "a.tmp").c_str(), "rb"), nullptr);
    EXPECT_EQ(fopen((dir + "b.tmp").c_str(), "rb"), nullptr);
}

}  // namespace
