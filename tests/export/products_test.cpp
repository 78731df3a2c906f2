// The products service's reply read into entries, newest first.
#include <gtest/gtest.h>


#include "export/products.h"
#include "framework/base/mem_stream.h"
#include "framework/base/xml.h"
#include "test_support.h"

namespace {

// A null date, url or betaDate leaves its element out, while an empty text writes the element with
// nothing in it; the tests need both forms. The final release carries a signature, the beta does
// not.
std::string productXml(const char* element, const char* id, const char* date, const char* url,
                       const char* betaDate = nullptr) {
    std::string s = std::string("<") + element + ">\n<id>" + id + "</id>\n<download>\n<final>\n<version>1.2</version>\n";
    if (date) s += std::string("<releaseDate>") + date + "</releaseDate>\n";
    if (url) s += std::string("<win-url>") + url + "</win-url>\n";
    s += "<signature>ab</signature>\n</final>\n";
    if (betaDate)
        s += std::string("<beta>\n<releaseDate>") + betaDate + "</releaseDate>\n<win-url>http://h/beta.zip</win-url>\n</beta>\n";
    s += "</download>\n</" + std::string(element) + ">\n";
    return s;
}

// Wraps the products in a list element, parses them and gives back each entry as "id@date", with a
// "b" at the end for a beta. An empty id asks for no particular product. Order in the result is
// the order of the parsed list.
std::vector<std::string> productDates(const std::string& products, const char* id, const char* date,
                                      bool beta = false, const char* listName = "products") {
    std::string xml = std::string("<?xml version=\"1.0\"?>\n<") + listName + ">\n" + products + "</" + listName + ">\n";
    CMemStream s;
    s.write(xml.data(), int(xml.size()));
    CXmlDoc doc;
    CList entries;
    CProductQuery q;
    q.productId = CStr(id);
    q.date = CStr(date);
    q.includeBeta = beta;
    parseProducts(&s, q, &doc, &entries);
    std::vector<std::string> out;
    // The list's walk starts from a null cursor, which next moves on until it returns null.
    CListNode* c = nullptr;
    while (void* it = entries.next(c)) {
        CProductEntry* e = static_cast<CProductEntry*>(it);
        out.push_back(std::string(e->productId.text()) + "@" + e->releaseDate.text() + (e->beta ? "b" : ""));
    }
    // The texts have been copied into strings by now, so the entries can be released here.
    clearProductEntries(&entries);
    return out;
}

}  // namespace

TEST(Products, LaterThanTheDateAskedFor) {
    std::string p = productXml("product", "razidazo", "20160510", "http://h/r.zip");
    EXPECT_EQ((std::vector<std::string>{"razidazo@20160510"}), productDates(p, "razidazo", "20090101"));
    EXPECT_TRUE(productDates(p, "razidazo", "20160510").empty());  // an equal date is not later
    // The date would do, but the id asked for is another one.
    EXPECT_TRUE(productDates(p, "addon:scloud", "20090101").empty());
}

// An entry needs a url and a release date that sorts after the one asked
// for, byte by byte, whatever its form; the url's scheme is the download's
// concern, not the list's.
TEST(Products, WhichEntriesAreKept) {
    // The first four rows each lack something: the url element, its text, the release date, or the
    // date asked for. The next three vary only the scheme. The rest vary the form of the date:
    // "2016-05-10" is kept against "20090101" since '1' sorts after '0' at the third character,
    // and "1999-12-31" falls at the first.
    struct Case {
        const char* date;
        const char* url;
        const char* asked;
        bool kept;
    } cases[] = {
        {"20160510", nullptr, "20000101", false},
        {"20160510", "", "20000101", false},
        {nullptr, "http://h/a.zip", "20000101", false},
        {"20160510", "http://h/a.zip", "", false},
        {"20160510", "https://h/a.zip", "20000101", true},
        {"20160510", "ftp://h/a.zip", "20000101", true},
        {"20160510", "h/a.zip", "20000101", true},
        {"2016051", "http://h/a.zip", "20000101", true},
        {"2016051x", "http://h/a.zip", "20000101", true},
        {"2016-05-10", "http://h/a.zip", "20090101", true},
        {"1999-12-31", "http://h/a.zip", "20000101", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = productDates(productXml("product", "a", c.date, c.url), "a", c.asked);
        // Null texts are replaced by "(none)" because a null char pointer must not be streamed.
        EXPECT_EQ(c.kept ? 1u : 0u, got.size()) << (c.date ? c.date : "(none)") << " " << (c.url ? c.url : "(none)")
                                                << " asked " << c.asked;
    }
}

TEST(Products, NewestFirstAndEqualDatesKeepTheirOrder) {
    std::string p = productXml("product", "one", "20090101", "http://h/1.zip") +
                    productXml("product", "two", "20160510", "http://h/2.zip") +
                    productXml("product", "three", "20090101", "http://h/3.zip") +
                    productXml("product", "four", "20160510", "http://h/4.zip");
    // Two and four share the later date, one and three the earlier; within each pair the reply's
    // order stays, so the sort has to be stable.
    EXPECT_EQ((std::vector<std::string>{"two@20160510", "four@20160510", "one@20090101", "three@20090101"}),
              productDates(p, "", "20000101"));
    // Dates of another form take their place by their bytes.
    std::string q = productXml("product", "one", "20150101", "http://h/1.zip") +
                    productXml("product", "two", "2016-05-10", "http://h/2.zip") +
                    productXml("product", "three", "2015", "http://h/3.zip");
    // "2016-05-10" leads because '6' beats '5' at the fourth character, before the dash matters.
    // "2015" is a prefix of "20150101" and so sorts below it.
    EXPECT_EQ((std::vector<std::string>{"two@2016-05-10", "one@20150101", "three@2015"}), productDates(q, "", "20000101"));
}

// The list element is found in capitals too, but an entry named "Product" is not taken. With no id
// asked for, the program's own product is left out although its date is the newest; it is given
// when asked for by its id.
TEST(Products, ElementNamesAndTheProgramsOwnId) {
    std::string p = productXml("product", "a", "20160510", "http://h/a.zip") +
                    productXml("Product", "b", "20160510", "http://h/b.zip") +
                    productXml("product", "razidazo", "20170101", "http://h/r.zip");
    EXPECT_EQ((std::vector<std::string>{"a@20160510"}), productDates(p, "", "20000101", false, "PRODUCTS"));
    EXPECT_EQ((std::vector<std::string>{"razidazo@20170101"}), productDates(p, "razidazo", "20000101"));
}

// One product can give two entries: its beta of 2017 and its final release of 2016, which are then
// sorted like the rest.
TEST(Products, BetasOnlyWhenAskedFor) {
    std::string p = productXml("product", "a", "20160510", "http://h/a.zip", "20170101");
    EXPECT_EQ((std::vector<std::string>{"a@20160510"}), productDates(p, "a", "20000101"));
    EXPECT_EQ((std::vector<std::string>{"a@20170101b", "a@20160510"}), productDates(p, "a", "20000101", true));
}

// The question is whether b comes after a, so the first row is true. An empty text on either side
// gives false. "2009010" comes before "20090101" as its prefix, and "2009-12-31" comes before
// "20090101" because '-' sorts below '0'.
TEST(Products, DateComparison) {
    struct Case {
        const char* a;
        const char* b;
        bool later;
    } cases[] = {
        {"20090101", "20160510", true},
        {"20160510", "20160510", false},
        {"20160510", "20090101", false},
        {"", "20160510", false},
        {"20160510", "", false},
        {"", "", false},
        // Other forms compare byte by byte too, without any date reading.
        {"20090101", "2016051a", true},
        {"2009010", "20160510", true},
        {"2009010", "20090101", true},
        {"20090101", "2009-12-31", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.later, isDateLater(CStr(c.a), CStr(c.b))) << c.a << " / " << c.b;
}

// An empty reply, a page that is not XML of this kind, a list cut off in the middle, a lone
// closing tag and plain garbage must each leave the list empty.
TEST(Products, BrokenRepliesGiveNothing) {
    for (const char* text : {"", "<html><body>404</body></html>", "<products><product><id>a</id>", "</products>",
                             "\x01\x02\xff<<<>>>"}) {
        CMemStream s;
        s.write(text, int(strlen(text)));
        CXmlDoc doc;
        CList entries;
        CProductQuery q;
        q.date = CStr("20000101");
        parseProducts(&s, q, &doc, &entries);
        EXPECT_EQ(0, entries.count) << text;
    }
}

// A hostile reply of many products sorts in n log n, not by restarting
// its scan after each swap.
TEST(Products, FiveThousandEntriesSortQuickly) {
    std::string p;
    for (int i = 0; i < 5000; ++i) {
        char date[16];
        // Months run from 01 to 12 and days from 01 to 28, which gives 84 different dates for 5000
        // entries. About sixty entries therefore share each date, so equal keys are plentiful.
        snprintf(date, sizeof date, "2010%02d%02d", 1 + i % 12, 1 + i % 28);
        p += productXml("product", ("p" + std::to_string(i)).c_str(), date, "http://h/p.zip");
    }
    // Processor time, which a loaded machine does not stretch.
    const double t0 = threadCpuSeconds();
    std::vector<std::string> d = productDates(p, "", "20000101");
    const double ms = (threadCpuSeconds() - t0) * 1000.0;
    ASSERT_EQ(5000u, d.size());
    // Only the part from '@' on is compared, since the ids in front differ; equal neighbours are
    // allowed.
    for (size_t i = 1; i < d.size(); ++i) EXPECT_GE(d[i - 1].substr(d[i - 1].find('@')), d[i].substr(d[i].find('@')));
    EXPECT_LT(ms, 5000.0);  // the cubic sort took minutes
}
