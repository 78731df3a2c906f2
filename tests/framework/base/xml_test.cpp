/*
 * Reads XML text into a tree of nodes, writes trees back as lines and checks the log kept while
 * reading. parseText feeds a string to a document, and shape flattens the resulting tree so that a
 * whole document compares as one short string. Input that is not well formed still gives a tree:
 * text or tags that cannot be placed are dropped, and an end tag without its start tag adds an
 * error line to the log. The expected trees therefore record exactly how each tolerated form is
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"
#include "test_support.h"
#include "test_files.h"

namespace {

const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The stream is handed over as the write left it, with no seek back to the start, so every test
// that uses this helper relies on parse reading from the beginning by itself.
void parseText(CXmlDoc& doc, const std::string& text) {
    CMemStream s;
    s.write(text.data(), static_cast<int>(text.size()));
    doc.parse(&s);
}

// The tree as one line: name(text)[children...].
std::string shape(const CXmlNode* n) {
    // The root has neither name nor text, so each expected tree begins with "()". The function
    // calls itself once per level and suits shallow trees only; the test with 50000 levels counts
    // written lines instead.
    std::string s = std::string(n->name.text()) + "(" + n->text.text() + ")";
    if (n->children.count == 0) return s;
    s += "[";
    for (int i = 0; i < n->children.count; ++i) s += (i ? "," : "") + shape(n->childAt(i));
    return s + "]";
}

// Text given to a node that has children is not written, as "ignored" shows. A leaf takes a single
// line even when it is empty, and writeNode gives the node alone, without the XML header.
TEST(CXmlDoc, WritesOneElementPerLine) {
    CXmlDoc doc;
    CXmlNode* a = doc.addNode(CStr("a"), CStr("ignored"));
    a->addChild(CStr("b"), CStr("x"));
    a->addChild(CStr("c"), CStr(""));
    doc.addNode(CStr("d"), CStr("y z"));
    CStrList lines;
    doc.write(&lines);
    EXPECT_EQ(itemsOf(lines),
              (std::vector<std::string>{kHeader, "<a>", "<b>x</b>", "<c></c>", "</a>", "<d>y z</d>"}));
    CStrList one;
    doc.writeNode(&one, a->childAt(0));
    EXPECT_EQ(itemsOf(one), std::vector<std::string>{"<b>x</b>"});
}

TEST(CXmlDoc, FileRoundTrip) {
    CXmlDoc doc;
    CXmlNode* list = doc.addNode(CStr("projectList"), CStr(""));
    list->addChild(CStr("project"), CStr("C:\\songs\\one.qv"));
    list->addChild(CStr("project"), CStr("two words"));
    CStrList lines;
    doc.write(&lines);
    std::string path = testTempDir() + "map.qvf";
    ASSERT_TRUE(lines.saveToFile(CStr(path.c_str())));

    CMemStream s;
    ASSERT_TRUE(s.loadFromFile(CStr(path.c_str())));
    CXmlDoc back;
    // Parsing must replace the old tree: if this node survived, it would show up in the shape
    // below.
    back.addNode(CStr("stale"), CStr(""));
    back.parse(&s);
    EXPECT_EQ(shape(back.root),
              "("
              ")[projectList()[project(C:\\songs\\one.qv),project(two words)]]");
    // The dots give the depth of the element. A start tag is logged when it opens, and the text
    // appears only with the end tag that completes it.
    EXPECT_EQ(itemsOf(*back.log),
              (std::vector<std::string>{".<projectList>", "..<project>", "..C:\\songs\\one.qv</project>",
                                        "..<project>", "..two words</project>", ".</projectList>"}));
    // Names are matched without regard to case, and without a second argument the search covers
    // the children of the root.
    ASSERT_NE(back.findChild(CStr("PROJECTLIST")), nullptr);
    EXPECT_EQ(back.findChild(CStr("project"), back.findChild(CStr("projectlist")))->text,
              "C:\\songs\\one.qv");
    EXPECT_EQ(back.findChild(CStr("missing")), nullptr);
}

// An element gets its text only when its own end tag arrives. In "<a><x>1</y>2</a>" the tag </y>
// does not match the open x, so x stays open; </a> then meets x as well, which makes two errors
// and leaves both elements without text.
TEST(CXmlDoc, TolerantReading) {
    const std::string h = std::string(kHeader) + "\r\n";
    struct Case {
        const char* what;
        // A std::string, because two cases carry a zero byte: their explicit lengths, 12 and 10,
        // keep the characters behind it.
        std::string text;
        const char* tree;
        // Counts end tags that did not match the open element. Without a header, "<a><b>1</b></a>"
        // loses <a> as the prolog, so the final </a> is the one error.
        int errors;
    } cases[] = {
        {"text before a child is lost", h + "<a>one<b>two</b>three</a>", "()[a(three)[b(two)]]", 0},
        {"attributes dropped", h + "<a  x=\"1\">v</a>", "()[a(v)]", 0},
        {"tabs and line breaks dropped", h + "<a>x\ty\r\nz w</a>", "()[a(xyz w)]", 0},
        {"apostrophe entity only", h + "<a>it&apos;s &amp;</a>", "()[a(it's &amp;)]", 0},
        {"no header: first tag is the prolog", "<a><b>1</b></a>", "()[b(1)]", 1},
        {"mismatched end tags", h + "<a><x>1</y>2</a>", "()[a()[x()]]", 2},
        {"self-closing reads as an end tag", h + "<a><b/></a>", "()[a()]", 1},
        {"cdata without markup", h + "<a><![CDATA[x y]]> z</a>", "()[a(x y z)]", 0},
        {"unterminated", h + "<a><b>open", "()[a()[b()]]", 0},
        {"end tag at the top", h + "</>" + "</a>", "()", 2},
        {"instruction skipped", h + "<?pi x?><a>v</a>", "()[a(v)]", 0},
        {"comment starts an element", h + "<!-- c --><a>v</a>", "()[!--()[a(v)]]", 0},
        {"declaration starts an element", h + "<!DOCTYPE x><a>v</a>", "()[!DOCTYPE()[a(v)]]", 0},
        {"broken cdata opener keeps its characters", h + "<a><!x[y]>v</a>", "()[a()[!x[y]()]]", 1},
        {"slash after a broken cdata opener ends the tag", h + "<a><![/x>v</a>", "()[a(v)]", 1},
        {"empty input", "", "()", 0},
        {"attributes in both quote kinds dropped", h + "<a x=\"1\" y='2'>v</a>", "()[a(v)]", 0},
        {"a slash in an attribute makes an end tag", h + "<a x='1/2'>v</a>", "()", 2},
        {"a question mark in an attribute makes an instruction", h + "<a x=\"?\">v</a><b>w</b>", "()[b(w)]", 1},
        {"a quoted > ends the tag", h + "<a x=\">\">v</a>", "()[a(v)]", 0},
        {"blanks in tags", h + "<a ><b  /></a >", "()[a()]", 2},
        {"brackets inside cdata", h + "<a><![CDATA[x]y]]>z</a>", "()[a(xy]z)]", 0},
        {"brackets before the cdata end", h + "<a><![CDATA[x]]]]>y</a>", "()[a(x]]y)]", 0},
        {"a tag inside cdata", h + "<a><![CDATA[<b>]]></a>", "()[a()[b()]]", 1},
        {"entities other than apostrophe kept", h + "<a>x&apos;&apos&amp;apos;y</a>", "()[a(x'&apos&amp;apos;y)]",
         0},
        {"cut inside cdata", h + "<a><![CDATA[open", "()[a()]", 0},
        {"cut inside an attribute", h + "<a x=\"1", "()", 0},
        {"cut inside an end tag", h + "<a>v</", "()[a()]", 0},
        {"a zero byte ends a name", h + std::string("<a\0b>v</a\0c>", 12), "()[a(v)]", 0},
        {"a zero byte ends a text", h + std::string("<a>x\0y</a>", 10), "()[a(x)]", 0},
    };
    for (const Case& c : cases) {
        CXmlDoc doc;
        parseText(doc, c.text);
        EXPECT_EQ(shape(doc.root), c.tree) << c.what;
        int errors = 0;
        for (const std::string& line : itemsOf(*doc.log))
            if (line.rfind("xml decode error: no start tag found for '</", 0) == 0) ++errors;
        EXPECT_EQ(errors, c.errors) << c.what;
    }
}

// The reader takes its stream in pieces: a document read with each of its
// characters at a piece's edge builds the same tree and log. Leading line
// breaks are dropped, so they only move the edges.
TEST(CXmlDoc, PieceEdgesChangeNothing) {
    // Each item mixes both quote kinds, an entity, CDATA, a declaration, an instruction and an end
    // tag that matches nothing, so the compared log holds error lines too.
    std::string body = std::string(kHeader) + "<list>";
    for (int i = 0; i < 8; ++i)
        body += "<item kind='x' n=\"" + std::to_string(i) + "\">it&apos;s <![CDATA[a]b]]> #" + std::to_string(i) +
                "</item><!x><?pi?></y>";
    body += "</list>";
    ASSERT_GT(body.size(), 600u);
    CXmlDoc first;
    parseText(first, body);
    const std::string tree = shape(first.root);
    const std::vector<std::string> log = itemsOf(*first.log);
    // Makes sure the reference tree is worth comparing with. A bracket inside CDATA comes out
    // behind the character that follows it, so "a]b" reads as "ab]".
    ASSERT_NE(tree.find("item(it's ab] #7)"), std::string::npos) << tree;
    // Every round moves the whole body one character further along the stream, up to a shift of
    // its own length.
    for (size_t shift = 1; shift <= body.size(); ++shift) {
        CXmlDoc doc;
        parseText(doc, std::string(shift, '\n') + body);
        ASSERT_EQ(shape(doc.root), tree) << shift;
        ASSERT_EQ(itemsOf(*doc.log), log) << shift;
    }
}

// The stray end tag leaves a open, so the text after it still belongs to a. Error lines carry no
// depth dots.
TEST(CXmlDoc, MismatchLogLine) {
    CXmlDoc doc;
    parseText(doc, std::string(kHeader) + "<a></x>v</a>");
    EXPECT_EQ(itemsOf(*doc.log), (std::vector<std::string>{
                                     ".<a>", "xml decode error: no start tag found for '</x>'", ".v</a>"}));
    EXPECT_EQ(doc.findChild(CStr("A"))->text, "v");
}

TEST(CXmlDoc, DeepDocumentsNeitherOverflowNorBlowUpTheLog) {
    const int depth = 50000;
    std::string text = kHeader;
    for (int i = 0; i < depth; ++i) text += "<n>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</n>";
    CXmlDoc doc;
    parseText(doc, text);
    CStrList lines;
    doc.write(&lines);
    // The header takes one line, each of the depth - 1 outer elements two and the innermost one.
    // With two levels that is 1 + 2 + 1 = 4, which equals 1 + 2 * 2 - 1.
    EXPECT_EQ(lines.count(), 1 + 2 * depth - 1);
    EXPECT_LE(doc.log->getAt(depth - 1).length(), 70);
}

TEST(CXmlDoc, DecodeEntities) {
    EXPECT_STREQ(CXmlDoc::decodeEntities(CStr("&apos;&apos;x&apos")).text(), "''x&apos");
    // The first & stands alone and is kept; the entity begins at the second one, and the "apos;"
    // left behind it is plain text.
    EXPECT_STREQ(CXmlDoc::decodeEntities(CStr("&&apos;apos;")).text(), "&'apos;");
}

}  // namespace

// Without tag lines the tree is the same and only the errors are logged.
TEST(CXmlDoc, ALogWithoutTagLinesKeepsTheErrors) {
    CXmlDoc doc;
    // Has to be set before parsing. Tag lines are on by default, as MismatchLogLine shows.
    doc.logTags = false;
    parseText(doc, std::string(kHeader) + "<a><b>x&apos;</b></x>v</a>");
    ASSERT_NE(doc.findChild(CStr("a")), nullptr);
    EXPECT_EQ(doc.findChild(CStr("b"), doc.findChild(CStr("a")))->text, "x'");
    ASSERT_EQ(doc.log->count(), 1);
    EXPECT_EQ(doc.log->getAt(0), "xml decode error: no start tag found for '</x>'");
}
